#include "game/ads/applovin/app_lovin_slots.h"

#include "engine/core/engine.h"
#include "game/ads/ad_networks.h"
#include "game/ads/applovin/app_lovin_handler.h"
#include "game/ads/main_thread.h"

namespace TavrenRemoteAds {

namespace applovin = ads_sdk::applovin;

// ---- app-open ------------------------------------------------------------------

void AppLovinAppOpen::OnEnable() {
  auto& client = applovin::Client::Of(engine());
  auto q = client.executor();
  listeners_.Add(client.appOpens.loaded, PostToMain(q, this, &AppLovinAppOpen::OnLoaded));
  listeners_.Add(client.appOpens.loadFailed, PostToMain(q, this, &AppLovinAppOpen::OnLoadFailed));
  listeners_.Add(client.appOpens.displayed, PostToMain(q, this, &AppLovinAppOpen::OnDisplayed));
  listeners_.Add(client.appOpens.displayFailed, PostToMain(q, this, &AppLovinAppOpen::OnDisplayFailed));
  listeners_.Add(client.appOpens.hidden, PostToMain(q, this, &AppLovinAppOpen::OnHidden));
}

void AppLovinAppOpen::OnDisable() {
  if (applovin::Client::Existing(engine()))
    listeners_.RemoveAll();
  else
    listeners_.Forget();
}

void AppLovinAppOpen::RequestNewAd() {
  if (appOpenAdUnitID.empty()) {
    log().Error("(AdNetworks) Applovin AppOpen: ID is missing!");
    return;
  }
  applovin::Client::Of(engine()).LoadAppOpen(appOpenAdUnitID);
}

bool AppLovinAppOpen::IsAppOpenAvailable() {
  return !appOpenAdUnitID.empty() && applovin::Client::Of(engine()).AppOpenReady(appOpenAdUnitID);
}

bool AppLovinAppOpen::ShowAppOpenAd() {
  if (!IsAppOpenAvailable()) return false;
  applovin::Client::Of(engine()).ShowAppOpen(appOpenAdUnitID);
  return true;
}

void AppLovinAppOpen::OnLoaded(std::string unitId, applovin::AdDetails d) {
  if (unitId != appOpenAdUnitID) return;
  log().Debug("(AdNetworks) APPLOVIN: AppOpen ad loaded from network => " + d.network);
}
void AppLovinAppOpen::OnLoadFailed(std::string unitId, applovin::Issue issue) {
  if (unitId != appOpenAdUnitID) return;
  log().Debug("(AdNetworks) APPLOVIN: AppOpen ad failed to load => " + issue.ToString());
}
void AppLovinAppOpen::OnDisplayed(std::string unitId, applovin::AdDetails d) {
  if (unitId != appOpenAdUnitID) return;
  log().Debug("(AdNetworks) APPLOVIN: AppOpen ad displayed sucessfully from network => " + d.network);
}
void AppLovinAppOpen::OnDisplayFailed(std::string unitId, applovin::Issue issue, applovin::AdDetails d) {
  if (unitId != appOpenAdUnitID) return;
  log().Debug("(AdNetworks) APPLOVIN: AppOpen ad failed to display from network => " + d.network + ", " +
             issue.ToString());
}
void AppLovinAppOpen::OnHidden(std::string unitId, applovin::AdDetails) {
  if (unitId != appOpenAdUnitID) return;
  log().Debug("(AdNetworks) APPLOVIN: AppOpen ad closed.");
  RequestNewAd();
}

// ---- interstitial ------------------------------------------------------------------

void AppLovinInterstitial::OnEnable() {
  auto& client = applovin::Client::Of(engine());
  auto q = client.executor();
  listeners_.Add(client.interstitials.loaded, PostToMain(q, this, &AppLovinInterstitial::OnLoaded));
  listeners_.Add(client.interstitials.loadFailed, PostToMain(q, this, &AppLovinInterstitial::OnLoadFailed));
  listeners_.Add(client.interstitials.displayed, PostToMain(q, this, &AppLovinInterstitial::OnDisplayed));
  listeners_.Add(client.interstitials.displayFailed, PostToMain(q, this, &AppLovinInterstitial::OnDisplayFailed));
  listeners_.Add(client.interstitials.hidden, PostToMain(q, this, &AppLovinInterstitial::OnHidden));
}

void AppLovinInterstitial::OnDisable() {
  if (applovin::Client::Existing(engine()))
    listeners_.RemoveAll();
  else
    listeners_.Forget();
}

void AppLovinInterstitial::RequestNewAd() {
  if (interstitialAdID.empty()) {
    log().Error("(AdNetworks) Applovin Interstitial: ID is missing!");
    return;
  }
  applovin::Client::Of(engine()).LoadInterstitial(interstitialAdID);
}

bool AppLovinInterstitial::IsAdAvailable() {
  return !interstitialAdID.empty() && applovin::Client::Of(engine()).InterstitialReady(interstitialAdID);
}

bool AppLovinInterstitial::ShowInterstitialAd() {
  if (IsAdAvailable()) {
    log().Debug("(AdNetworks) APPLOVIN: interstitial is ready and showing.");
    applovin::Client::Of(engine()).ShowInterstitial(interstitialAdID);
    return true;
  }
  log().Debug("(AdNetworks) APPLOVIN: interstitial is not ready yet.");
  return false;
}

void AppLovinInterstitial::OnLoaded(std::string unitId, applovin::AdDetails) {
  if (unitId != interstitialAdID) return;
  SetIsLoaded(true);
  log().Debug("(AdNetworks) APPLOVIN: Interstitial ad is ((( ready ))) for you to show.");
}
void AppLovinInterstitial::OnLoadFailed(std::string unitId, applovin::Issue issue) {
  if (unitId != interstitialAdID) return;
  SetIsLoaded(false);
  log().Debug("(AdNetworks) APPLOVIN: Interstitial ad is ((( NOT ready ))) for you to show.\n " + issue.ToString());
}
void AppLovinInterstitial::OnDisplayed(std::string unitId, applovin::AdDetails d) {
  if (unitId != interstitialAdID) return;
  log().Debug("(AdNetworks) APPLOVIN: Interstitial is being shown from " + d.network + ".");
}
void AppLovinInterstitial::OnDisplayFailed(std::string unitId, applovin::Issue issue, applovin::AdDetails) {
  if (unitId != interstitialAdID) return;
  log().Debug("(AdNetworks) APPLOVIN: Interstitial ad failed to display.\n " + issue.ToString());
  AppLovinHandler::OnInterstitialAdFailedToShow(engine()).Invoke();
}
void AppLovinInterstitial::OnHidden(std::string unitId, applovin::AdDetails) {
  if (unitId != interstitialAdID) return;
  log().Debug("(AdNetworks) APPLOVIN: Interstitial ad closed.");
  SetIsLoaded(false);
  RequestNewAd();
  if (AdNetworks* ads = AdNetworks::Instance(engine())) {
    if (ads->IsGameplayBreakAdTriggered()) ads->StartGameplayBreakTimeCounting();
    if (ads->IsIdleTimeAdTriggered()) ads->StartIdleTimeCounting();
  }
}

// ---- rewarded --------------------------------------------------------------------------

void AppLovinRewarded::OnEnable() {
  auto& client = applovin::Client::Of(engine());
  auto q = client.executor();
  listeners_.Add(client.rewardeds.loaded, PostToMain(q, this, &AppLovinRewarded::OnLoaded));
  listeners_.Add(client.rewardeds.loadFailed, PostToMain(q, this, &AppLovinRewarded::OnLoadFailed));
  listeners_.Add(client.rewardeds.displayFailed, PostToMain(q, this, &AppLovinRewarded::OnDisplayFailed));
  listeners_.Add(client.rewardeds.rewardReceived, PostToMain(q, this, &AppLovinRewarded::OnRewardReceived));
  listeners_.Add(client.rewardeds.revenuePaid, PostToMain(q, this, &AppLovinRewarded::OnRevenuePaid));
  listeners_.Add(client.rewardeds.hidden, PostToMain(q, this, &AppLovinRewarded::OnHidden));
}

void AppLovinRewarded::OnDisable() {
  if (applovin::Client::Existing(engine()))
    listeners_.RemoveAll();
  else
    listeners_.Forget();
}

void AppLovinRewarded::RequestNewAd() {
  if (rewardedAdID.empty()) {
    log().Error("(AdNetworks) Applovin Rewarded: ID is missing!");
    return;
  }
  applovin::Client::Of(engine()).LoadRewarded(rewardedAdID);
}

bool AppLovinRewarded::IsRewardedAvailable() {
  return !rewardedAdID.empty() && applovin::Client::Of(engine()).RewardedReady(rewardedAdID);
}

bool AppLovinRewarded::ShowRewardedAd() {
  if (IsRewardedAvailable()) {
    log().Debug("APPLOVIN: rewarded is ready and showing.");
    applovin::Client::Of(engine()).ShowRewarded(rewardedAdID);
    if (AdNetworks* ads = AdNetworks::Instance(engine())) ads->adName = "APPLOVIN";
    return true;
  }
  log().Debug("APPLOVIN: rewarded is not ready yet.");
  return false;
}

void AppLovinRewarded::OnLoaded(std::string unitId, applovin::AdDetails) {
  if (unitId != rewardedAdID) return;
  isLoaded_ = true;
  log().Debug("(AdNetworks) APPLOVIN: Rewarded ad is ((( ready ))) for you to show.");
}
void AppLovinRewarded::OnLoadFailed(std::string unitId, applovin::Issue issue) {
  if (unitId != rewardedAdID) return;
  isLoaded_ = false;
  log().Debug("(AdNetworks) APPLOVIN: Rewarded ad is ((( NOT ready ))) for you to show.\n " + issue.ToString());
}
void AppLovinRewarded::OnDisplayFailed(std::string unitId, applovin::Issue issue, applovin::AdDetails) {
  if (unitId != rewardedAdID) return;
  log().Debug("(AdNetworks) APPLOVIN: Rewarded ad failed to display.\n " + issue.ToString());
  AppLovinHandler::OnRewardedAdFailedToShow(engine()).Invoke();
}
void AppLovinRewarded::OnRewardReceived(std::string unitId, applovin::Reward, applovin::AdDetails) {
  if (unitId != rewardedAdID) return;
  log().Debug("(AdNetworks) APPLOVIN: Rewarded ad completed for reward.");
  if (AdNetworks* ads = AdNetworks::Instance(engine())) ads->RewardUser();
}
void AppLovinRewarded::OnRevenuePaid(std::string unitId, applovin::AdDetails) {
  if (unitId != rewardedAdID) return;
  log().Debug("(AdNetworks) APPLOVIN: Rewarded ad revenue paid event.");
}
void AppLovinRewarded::OnHidden(std::string unitId, applovin::AdDetails d) {
  if (unitId != rewardedAdID) return;
  isLoaded_ = false;
  log().Debug("(AdNetworks) APPLOVIN: Rewarded ad closed.\n " + d.network);
  RequestNewAd();
  if (AdNetworks::Instance(engine())) AdNetworks::OnRewardedAdClosed(engine()).Invoke();
}

}  // namespace TavrenRemoteAds
