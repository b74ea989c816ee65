/*
 * Loads, shows and replaces one AdMob app-open ad. A request's result comes back through
 * PostToMain to OnLoadResult, which stores the ad and marks it loaded. Showing subscribes the
 * handlers to that ad's events, and closing it starts the next request, so the cycle feeds itself.
 */
#include "game/ads/admob/admob_app_open_ad.h"

#include "engine/core/engine.h"
#include "game/ads/main_thread.h"

namespace TavrenRemoteAds {

namespace admob = ads_sdk::admob;

void AdmobAppOpenAd::RequestNewAd() {
  if (appopenAdID.empty()) {
    log().Error("(AdNetworks) ADMOB AppOpen: " + appopenAdName + " ID is missing!");
    return;
  }
  auto& client = admob::Client::Of(engine());
  client.LoadAppOpen(appopenAdID, admob::LoadOptions{}, PostToMain(client.executor(), this, &AdmobAppOpenAd::OnLoadResult));
}

// A failure or a null ad only clears the loaded flag; the previous ad object stays held until a
// successful load replaces it.
void AdmobAppOpenAd::OnLoadResult(std::shared_ptr<admob::AppOpen> ad, std::optional<admob::Failure> failure) {
  if (failure) {
    log().Debug(Prefix() + " Failed to load. (reason: " + failure->message + ")");
    isLoaded_ = false;
    return;
  }
  if (!ad) {
    log().Debug(Prefix() + " not loaded");
    isLoaded_ = false;
    return;
  }
  DestroyAd();
  appOpenAd = std::move(ad);
  log().Debug(Prefix() + " loaded");
  isLoaded_ = true;
}

// True means the show was requested, not that the ad appeared: isShowingAd turns true only in
// OnOpened.
bool AdmobAppOpenAd::ShowAppOpenAd() {
  if (!CanShow()) return false;
  auto& client = admob::Client::Of(engine());
  auto q = client.executor();
  // Kept only to compare addresses, never dereferenced, so it may outlive the ad.
  const admob::AppOpen* shown = appOpenAd.get();
  auto same = std::function<bool(AdmobAppOpenAd&)>([shown](AdmobAppOpenAd& s) { return s.appOpenAd.get() == shown; });
  appOpenAd->onClicked.Add(PostToMain(q, this, &AdmobAppOpenAd::OnClicked, same));
  appOpenAd->onClosed.Add(PostToMain(q, this, &AdmobAppOpenAd::OnClosed, same));
  appOpenAd->onShowFailed.Add(PostToMain(q, this, &AdmobAppOpenAd::OnShowFailed, same));
  appOpenAd->onOpened.Add(PostToMain(q, this, &AdmobAppOpenAd::OnOpened, same));
  appOpenAd->onImpression.Add(PostToMain(q, this, &AdmobAppOpenAd::OnImpression, same));
  appOpenAd->onPaid.Add(PostToMain(q, this, &AdmobAppOpenAd::OnPaid, same));
  appOpenAd->Show();
  return true;
}

void AdmobAppOpenAd::OnOpened() {
  log().Debug(Prefix() + " OnAdDidPresentFullScreenContent");
  isShowingAd = true;
}

void AdmobAppOpenAd::OnClosed() {
  log().Debug(Prefix() + " OnAdDidDismissFullScreenContent");
  isShowingAd = false;
  // Cleared before the request, since the closed ad is spent but still held in appOpenAd.
  isLoaded_ = false;
  RequestNewAd();
}

void AdmobAppOpenAd::OnShowFailed(admob::Failure failure) {
  log().Debug(Prefix() + " OnAdFullScreenContentFailed: " + failure.message);
  isShowingAd = false;
}

void AdmobAppOpenAd::OnImpression() { log().Debug(Prefix() + " OnAdDidRecordImpression"); }
void AdmobAppOpenAd::OnClicked() { log().Debug(Prefix() + " OnAdClicked"); }
void AdmobAppOpenAd::OnPaid(admob::Revenue revenue) {
  // The amount is logged raw in millionths of the currency unit: 2500 means 0.0025.
  log().Debugf("(AdNetworks) ADMOB: {}: paid {} {}.", appopenAdName, revenue.micros, revenue.currency);
}

void AdmobAppOpenAd::DestroyAd() {
  if (!appOpenAd) return;
  appOpenAd->Destroy();
  appOpenAd.reset();
}

}  // namespace TavrenRemoteAds
