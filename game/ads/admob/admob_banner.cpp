/*
 * Runs one banner through request, load, show, hide and destroy. RequestNewAd replaces any banner
 * the slot holds, subscribes the handlers through the client's executor and starts the load; the
 * handlers then keep the loaded, showing and requesting flags in step with the banner. Showing is
 * a separate call, because a loaded banner is hidden first. DestroyBannerAdObject puts the slot
 * back to its empty state and also runs when the component is destroyed.
 */
#include "game/ads/admob/admob_banner.h"

#include "engine/core/engine.h"
#include "game/ads/admob/admob_handler.h"
#include "game/ads/main_thread.h"

namespace TavrenRemoteAds {

namespace admob = ads_sdk::admob;

std::string_view ToString(BannerType t) { return t == BannerType::SimpleBanner ? "SimpleBanner" : "BannerRect"; }

// Looks the handler up among the parents only when the scene has not already set it.
void AdmobBanner::Start() {
  if (!admobHandler) admobHandler = GetComponentInParent<AdmobHandler>();
}

void AdmobBanner::RequestNewAd() {
  // One load at a time: a second call during a load would destroy the banner that is about to
  // answer.
  if (isAlreadyRequesting) return;
  // Checked before anything is torn down, so a slot without an id keeps whatever state it had.
  if (bannerAdID.empty()) {
    log().Errorf("(AdNetworks) ADMOB Banner: {} ID is missing!", ToString(bannerType));
    return;
  }
  // Cleared here as well because DestroyBannerAdObject returns early when there is no banner.
  isBannerLoaded_ = false;
  DestroyBannerAdObject();
  auto& client = admob::Client::Of(engine());
  admob::Size size = bannerType == BannerType::SimpleBanner ? admob::Size::Standard() : admob::Size::MediumRectangle();
  bannerView = client.CreateBanner(bannerAdID, size, static_cast<admob::Position>(bannerPosition));
  // A late answer for a banner this slot has since replaced is dropped.
  const admob::Banner* view = bannerView.get();
  // The raw pointer is only compared, never dereferenced. Once the slot is emptied or refilled the
  // comparison fails and the queued call does nothing.
  auto same = std::function<bool(AdmobBanner&)>([view](AdmobBanner& s) { return s.bannerView.get() == view; });
  auto q = client.executor();
  bannerView->onLoaded.Add(PostToMain(q, this, &AdmobBanner::OnBannerLoaded, same));
  bannerView->onLoadFailed.Add(PostToMain(q, this, &AdmobBanner::OnBannerLoadFailed, same));
  bannerView->onClosed.Add(PostToMain(q, this, &AdmobBanner::OnBannerClosed, same));
  bannerView->onClicked.Add(PostToMain(q, this, &AdmobBanner::OnBannerClicked, same));
  bannerView->onOpened.Add(PostToMain(q, this, &AdmobBanner::OnBannerOpened, same));
  bannerView->onPaid.Add(PostToMain(q, this, &AdmobBanner::OnBannerPaid, same));
  bannerView->Load(admob::LoadOptions{});
  // Has to follow DestroyBannerAdObject, which resets this flag; set earlier, it would be lost and
  // the guard at the top would not hold.
  isAlreadyRequesting = true;
}

void AdmobBanner::OnBannerLoaded() {
  log().Debug("(AdNetworks) ADMOB " + bannerName + " Loaded");
  isBannerLoaded_ = true;
  // Hidden on arrival, so that only ShowBanner makes it visible, and the showing flag is reset to
  // match.
  if (bannerView) bannerView->Hide();
  isBannerShowing = false;
  isAlreadyRequesting = false;
}

void AdmobBanner::OnBannerLoadFailed(admob::Failure failure) {
  log().Debug("(AdNetworks) ADMOB " + bannerName + " failed to load: " + failure.message);
  isBannerLoaded_ = false;
  isAlreadyRequesting = false;
}

// Leaves the banner object in place but marks it as not loaded, so the handler's next request or
// show call starts a new load, which destroys the old object.
void AdmobBanner::OnBannerClosed() {
  log().Debug("(AdNetworks) ADMOB " + bannerName + " Closed");
  isBannerLoaded_ = false;
  isBannerShowing = false;
}

void AdmobBanner::OnBannerOpened() { log().Debug("(AdNetworks) ADMOB " + bannerName + " Opened"); }
void AdmobBanner::OnBannerClicked() { log().Debug("(AdNetworks) ADMOB " + bannerName + " Clicked"); }

void AdmobBanner::OnBannerPaid(admob::Revenue revenue) {
  log().Debugf("(AdNetworks) ADMOB {}: paid {} {}.", bannerName, revenue.micros, revenue.currency);
}

// Checks only that a banner exists; AdmobHandler tests IsBannerLoaded before it calls this.
void AdmobBanner::ShowBanner() {
  if (!bannerView) return;
  isBannerShowing = true;
  log().Debug("(AdNetworks) ADMOB " + bannerName + " called for showing!");
  bannerView->Show();
}

void AdmobBanner::HideBanner() {
  if (!bannerView) return;
  isBannerShowing = false;
  bannerView->Hide();
  log().Debug("(AdNetworks) ADMOB " + bannerName + " called for hiding!");
}

// Handlers are removed before Destroy so the dying banner cannot call back into the slot. Calling
// it on an empty slot does nothing.
void AdmobBanner::DestroyBannerAdObject() {
  if (!bannerView) return;
  bannerView->onLoaded.Clear();
  bannerView->onLoadFailed.Clear();
  bannerView->onClosed.Clear();
  bannerView->onClicked.Clear();
  bannerView->onOpened.Clear();
  bannerView->onPaid.Clear();
  isBannerLoaded_ = false;
  isBannerShowing = false;
  // A destroyed request will never answer, so the slot may ask again.
  isAlreadyRequesting = false;
  bannerView->Destroy();
  bannerView.reset();
}

}  // namespace TavrenRemoteAds
