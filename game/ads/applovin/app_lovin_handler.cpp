#include "game/ads/applovin/app_lovin_handler.h"

#include "engine/core/engine.h"
#include "game/ads/ad_networks.h"
#include "game/ads/firebase_analytics_manager.h"
#include "game/ads/main_thread.h"

namespace TavrenRemoteAds {

namespace applovin = ads_sdk::applovin;

namespace {
constexpr float kInitRetryAfter = 0.5f;
constexpr std::string_view kAdPlatform = "AppLovin";
}  // namespace

namespace {
struct AppLovinEvents {
  engine::Event<> interstitialFailedToShow, rewardedFailedToShow;
};
}  // namespace

engine::Event<>& AppLovinHandler::OnInterstitialAdFailedToShow(engine::Engine& e) {
  return e.services().State<AppLovinEvents>().interstitialFailedToShow;
}
engine::Event<>& AppLovinHandler::OnRewardedAdFailedToShow(engine::Engine& e) {
  return e.services().State<AppLovinEvents>().rewardedFailedToShow;
}

void AppLovinHandler::Awake() {
  if (!appOpenAd) appOpenAd = GetComponentInChildren<AppLovinAppOpen>(true);
  if (!bannerSimpleAd) bannerSimpleAd = GetComponentInChildren<AppLovinBannerSimple>(true);
  if (!bannerRectAd) bannerRectAd = GetComponentInChildren<AppLovinBannerRect>(true);
  if (!interstitialAd) interstitialAd = GetComponentInChildren<AppLovinInterstitial>(true);
  if (!rewardedAd) rewardedAd = GetComponentInChildren<AppLovinRewarded>(true);
  if (!appOpenAd || !bannerSimpleAd || !bannerRectAd || !interstitialAd || !rewardedAd)
    log().Error("(AdNetworks) Applovin: an ad slot of the AppLovinHandler is not wired; that slot shows nothing");
}

void AppLovinHandler::OnEnable() {
  auto& client = applovin::Client::Of(engine());
  auto q = client.executor();
  listeners_.Add(client.onSdkStarted, PostToMain(q, this, &AppLovinHandler::OnSdkInitialized));
  for (applovin::FormatEvents* ev : {&client.appOpens, &client.banners, &client.mediumRects, &client.interstitials,
                                     &client.rewardeds})
    listeners_.Add(ev->revenuePaid, PostToMain(q, this, &AppLovinHandler::OnAdRevenuePaid));
}

void AppLovinHandler::OnDisable() {
  if (applovin::Client::Existing(engine()))
    listeners_.RemoveAll();
  else
    listeners_.Forget();
}

void AppLovinHandler::InitializeData(AdSettings* settings) {
  adSettings = settings;
  if (!settings) return;
  const bool iPhone = application().platform() == engine::RuntimePlatform::IPhonePlayer;
  const TargetPlatform target = settings->targetPlatform;
  // Which id of each slot applies here; an iOS build off an iPhone keeps
  // the ids it had.
  auto pick = [&](std::string& out, const std::string& ios, const std::string& google, const std::string& amazon) {
    if (iPhone)
      out = ios;
    else if (target == TargetPlatform::GooglePlay)
      out = google;
    else if (target == TargetPlatform::AMAZON)
      out = amazon;
  };
  if (AppLovinBannerSimple* b = bannerSimpleAd.get()) {
    pick(b->bannerAdUnitID, settings->bannerSimpleApplovinIOSAdID, settings->bannerSimpleApplovinGoogleAdID,
         settings->bannerSimpleAmazonAdID);
    b->bannerPosition = settings->bannerSimplePosition;
    b->isAlreadyRequesting = false;
  }
  if (AppLovinBannerRect* b = bannerRectAd.get()) {
    pick(b->bannerAdUnitID, settings->bannerRectApplovinIOSAdID, settings->bannerRectApplovinGoogleAdID,
         settings->bannerRectAmazonAdID);
    b->bannerPosition = settings->bannerRectPosition;
    b->isAlreadyRequesting = false;
  }
  if (AppLovinInterstitial* i = interstitialAd.get()) {
    i->interstitialName = "Interstitial_Applovin";
    pick(i->interstitialAdID, settings->interstitialApplovinIOSAdID, settings->interstitialApplovinGoogleAdID,
         settings->interstitialAmazonAdID);
  }
  if (AppLovinRewarded* r = rewardedAd.get()) {
    pick(r->rewardedAdID, settings->rewardedApplovinIOSAdID, settings->rewardedApplovinGoogleAdID,
         settings->rewardedAmazonAdID);
  }
  if (AppLovinAppOpen* a = appOpenAd.get()) {
    // No app-open ad on Amazon.
    if (iPhone)
      a->appOpenAdUnitID = settings->appOpenApplovinIOSAdID;
    else if (target != TargetPlatform::AMAZON)
      a->appOpenAdUnitID = settings->appOpenApplovinGoogleAdID;
  }
}

void AppLovinHandler::InitializeSDK() {
  if (IsInitialized()) return;
  const float now = static_cast<float>(time().time());
  if (now <= lastInitRequestTime) return;
  lastInitRequestTime = now + kInitRetryAfter;
  applovin::Client::Of(engine()).StartSdk();
}

void AppLovinHandler::OnSdkInitialized(applovin::Configuration config) {
  SetIsInitialized(config.started);
  log().Debugf("(AdNetworks) APPLOVIN: SDK initialization status => {}\n(AdNetworks) APPLOVIN: Consent Status => {}\n",
              config.started ? "True" : "False", applovin::ToString(config.geography));
  AdNetworks* ads = AdNetworks::Instance(engine());
  if (!ads) return;
  ads->RequestSimpleBannerAd(true, false);
  ads->RequestBannerRectAd(true, false);
  ads->RequestNewInterstitialAd(true, false);
  ads->RequestNewRewardedAd(true, false);
  if (!adSettings || adSettings->targetPlatform != TargetPlatform::AMAZON) ads->RequestNewAppOpenAd(true, false);
  ads->InitializeAdmobHandler();
}

void AppLovinHandler::OnAdRevenuePaid(std::string unitId, applovin::AdDetails details) {
  if (FirebaseAnalyticsManager* fa = FirebaseAnalyticsManager::Instance(engine())) {
    fa->LogAdImpressionEvent(kAdPlatform, details.network, unitId, details.format, details.revenue);
  } else if (!analyticsWarned_) {
    analyticsWarned_ = true;
    log().Warning("(AdNetworks) APPLOVIN: FirebaseAnalyticsManager is missing; ad revenue is not reported");
  }
}

void AppLovinHandler::LoadAndShowCmpFlow() {
  auto& client = applovin::Client::Of(engine());
  client.consent().ShowForExistingUser(PostToMain(client.executor(), this, &AppLovinHandler::OnCmpCompleted));
}

void AppLovinHandler::OnCmpCompleted(std::optional<applovin::Issue> issue) {
  if (issue)
    log().Debug("APPLOVIN: GDPR consent error => " + issue->message);
  else
    log().Debug("APPLOVIN: Successfully shown GDPR consent to user!");
}

void AppLovinHandler::ShowDebugger() { applovin::Client::Of(engine()).OpenMediationDebugger(); }

bool AppLovinHandler::Ready() {
  if (IsInitialized()) return true;
  InitializeSDK();
  return false;
}

// ---- banners ----------------------------------------------------------------

void AppLovinHandler::RequestNewBannerSimple() {
  if (!Ready() || !bannerSimpleAd) return;
  if (!bannerSimpleAd->IsBannerLoaded()) bannerSimpleAd->RequestNewAd();
}
void AppLovinHandler::ShowBannerSimple() {
  if (!Ready() || !bannerSimpleAd) return;
  if (bannerSimpleAd->IsBannerLoaded())
    bannerSimpleAd->ShowBanner();
  else
    bannerSimpleAd->RequestNewAd();
}
void AppLovinHandler::HideBannerSimple() {
  if (bannerSimpleAd) bannerSimpleAd->HideBanner();
}
bool AppLovinHandler::IsBannerSimpleAvailable() { return Ready() && bannerSimpleAd && bannerSimpleAd->IsBannerLoaded(); }

void AppLovinHandler::RequestNewBannerRect() {
  if (!Ready() || !bannerRectAd) return;
  if (!bannerRectAd->IsBannerLoaded()) bannerRectAd->RequestNewAd();
}
void AppLovinHandler::ShowBannerRect() {
  if (!Ready() || !bannerRectAd) return;
  if (bannerRectAd->IsBannerLoaded())
    bannerRectAd->ShowBanner();
  else
    bannerRectAd->RequestNewAd();
}
void AppLovinHandler::HideBannerRect() {
  if (bannerRectAd) bannerRectAd->HideBanner();
}
bool AppLovinHandler::IsBannerRectAvailable() { return Ready() && bannerRectAd && bannerRectAd->IsBannerLoaded(); }

// ---- full-screen ----------------------------------------------------------------

void AppLovinHandler::RequestNewAppOpenAd() {
  if (!Ready() || !appOpenAd) return;
  log().Debug("(AdNetworks) Applovin: requesting new AppOpen Ad!");
  appOpenAd->RequestNewAd();
}

bool AppLovinHandler::ShowAppOpenAd() {
  if (!Ready() || !appOpenAd) return false;
  if (appOpenAd->IsAppOpenAvailable()) {
    log().Debug("(AdNetworks) Applovin: showing AppOpen Ad!");
    return appOpenAd->ShowAppOpenAd();
  }
  log().Debug("(AdNetworks) Applovin: AppOpen Ad NOT_AVAILABLE!");
  return false;
}

bool AppLovinHandler::IsAppOpenAvailable() { return Ready() && appOpenAd && appOpenAd->IsAppOpenAvailable(); }

void AppLovinHandler::RequestNewInterstitial() {
  if (!Ready() || !interstitialAd) return;
  log().Debug("(AdNetworks) Applovin: requesting new interstitial Ad!");
  interstitialAd->RequestNewAd();
}

bool AppLovinHandler::IsInterstitialAvailable() { return Ready() && interstitialAd && interstitialAd->IsAdAvailable(); }

bool AppLovinHandler::ShowInterstitial() {
  if (!Ready() || !interstitialAd) return false;
  if (interstitialAd->IsAdAvailable()) {
    log().Debug("(AdNetworks) Applovin: showing interstitial Ad!");
    return interstitialAd->ShowInterstitialAd();
  }
  log().Debug("(AdNetworks) Applovin: interstitial Ad NOT_AVAILABLE!");
  return false;
}

void AppLovinHandler::RequestNewRewarded() {
  if (!Ready() || !rewardedAd) return;
  log().Debug("(AdNetworks) Applovin: requesting new rewarded Ad!");
  rewardedAd->RequestNewAd();
}

bool AppLovinHandler::ShowRewarded() {
  if (!Ready() || !rewardedAd) return false;
  if (rewardedAd->IsRewardedAvailable()) {
    log().Debug("(AdNetworks) Applovin: showing rewarded Ad!");
    return rewardedAd->ShowRewardedAd();
  }
  log().Debug("(AdNetworks) Applovin: rewarded Ad NOT_AVAILABLE!");
  return false;
}

bool AppLovinHandler::IsRewardedAvailable() { return Ready() && rewardedAd && rewardedAd->IsRewardedAvailable(); }

void AppLovinHandler::DestroyAllAdObjects() {
  for (AppLovinBanner* b : {static_cast<AppLovinBanner*>(bannerSimpleAd.get()), static_cast<AppLovinBanner*>(bannerRectAd.get())}) {
    if (!b) continue;
    b->HideBanner();
    b->DestroyBannerAd();
  }
}

}  // namespace TavrenRemoteAds
