/*
 * Loads, shows and replaces one full-screen ad. RequestNewAd drops the current ad and starts a
 * load; OnLoadResult takes ownership of the result and subscribes the handlers, each tied to that
 * one ad object. When the player closes the ad, OnClosed requests the next one, so the slot
 * refills itself. It then restarts the gameplay-break or idle countdown if that kind of ad had
 * been triggered.
 */
#include "game/ads/admob/admob_interstitial.h"

#include "engine/core/engine.h"
#include "game/ads/ad_networks.h"
#include "game/ads/main_thread.h"

namespace TavrenRemoteAds {

namespace admob = ads_sdk::admob;

void AdmobInterstitial::RequestNewAd() {
  // Tested before DestroyAd, so a missing id does not cost the slot an ad it already holds.
  if (interstitialAdID.empty()) {
    log().Error("(AdNetworks) Admob Interstitial: ID is missing!");
    return;
  }
  DestroyAd();
  auto& client = admob::Client::Of(engine());
  client.LoadInterstitial(interstitialAdID, admob::LoadOptions{},
                          PostToMain(client.executor(), this, &AdmobInterstitial::OnLoadResult));
}

void AdmobInterstitial::OnLoadResult(std::shared_ptr<admob::Interstitial> ad, std::optional<admob::Failure> failure) {
  // An ad delivered together with a failure counts as failed and is not stored.
  if (!ad || failure) {
    if (failure)
      log().Debug(Prefix() + " loading failed with message: " + failure->message);
    else
      log().Debug(Prefix() + " loading failed.");
    SetIsLoaded(false);
    return;
  }
  // Nothing stops two requests from overlapping. If both succeed, the first result is already
  // stored when the second arrives, and it must be destroyed before it is replaced.
  DestroyAd();
  interstitialAd = std::move(ad);
  SetIsLoaded(true);
  auto q = admob::Client::Of(engine()).executor();
  // Read from the member, because ad is empty after the move above.
  const admob::Interstitial* mine = interstitialAd.get();
  // Drops a queued event whose ad has since been destroyed or replaced, so an old ad's close
  // cannot clear the flag of a newer one.
  auto same = std::function<bool(AdmobInterstitial&)>([mine](AdmobInterstitial& s) { return s.interstitialAd.get() == mine; });
  interstitialAd->onClosed.Add(PostToMain(q, this, &AdmobInterstitial::OnClosed, same));
  interstitialAd->onShowFailed.Add(PostToMain(q, this, &AdmobInterstitial::OnShowFailed, same));
  interstitialAd->onImpression.Add(PostToMain(q, this, &AdmobInterstitial::OnImpression, same));
  interstitialAd->onClicked.Add(PostToMain(q, this, &AdmobInterstitial::OnClicked, same));
  interstitialAd->onOpened.Add(PostToMain(q, this, &AdmobInterstitial::OnOpened, same));
  interstitialAd->onPaid.Add(PostToMain(q, this, &AdmobInterstitial::OnPaid, same));
  log().Debug(Prefix() + " loaded");
}

// Returns true once Show has been called; the outcome arrives later through the handlers.
bool AdmobInterstitial::ShowInterstitialAd() {
  if (!interstitialAd) return false;
  if (!interstitialAd->CanShow()) {
    log().Debug(Prefix() + " is not ready yet.");
    return false;
  }
  log().Debug(Prefix() + " showing");
  interstitialAd->Show();
  return true;
}

void AdmobInterstitial::OnClosed() {
  log().Debug(Prefix() + ": Closed");
  SetIsLoaded(false);
  // Also destroys the ad that was just closed, since a request begins by emptying the slot.
  RequestNewAd();
  if (AdNetworks* ads = AdNetworks::Instance(engine())) {
    // Each countdown restarts only if its own trigger is set, so closing an ad shown for another
    // reason leaves both alone.
    if (ads->IsGameplayBreakAdTriggered()) ads->StartGameplayBreakTimeCounting();
    if (ads->IsIdleTimeAdTriggered()) ads->StartIdleTimeCounting();
  }
}

void AdmobInterstitial::OnShowFailed(admob::Failure failure) {
  log().Debug(Prefix() + ": failed to open full screen content with error: " + failure.message);
}
void AdmobInterstitial::OnImpression() { log().Debug(Prefix() + ": recorded an impression."); }
void AdmobInterstitial::OnClicked() { log().Debug(Prefix() + ": was clicked."); }
void AdmobInterstitial::OnOpened() { log().Debug(Prefix() + ": full screen content opened."); }
void AdmobInterstitial::OnPaid(admob::Revenue revenue) {
  log().Debugf("(AdNetworks) ADMOB: {}: paid {} {}.", interstitialName, revenue.micros, revenue.currency);
}

// Handlers go first so that Destroy cannot report back to this slot. Events already queued are
// stopped by the check made in OnLoadResult.
void AdmobInterstitial::DestroyAd() {
  if (!interstitialAd) return;
  interstitialAd->onClosed.Clear();
  interstitialAd->onShowFailed.Clear();
  interstitialAd->onImpression.Clear();
  interstitialAd->onClicked.Clear();
  interstitialAd->onOpened.Clear();
  interstitialAd->onPaid.Clear();
  interstitialAd->Destroy();
  interstitialAd.reset();
}

}  // namespace TavrenRemoteAds
