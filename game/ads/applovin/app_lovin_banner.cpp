#include "game/ads/applovin/app_lovin_banner.h"

#include "engine/core/engine.h"
#include "game/ads/main_thread.h"

namespace TavrenRemoteAds {

namespace applovin = ads_sdk::applovin;

applovin::FormatEvents& AppLovinBanner::Events() {
  auto& client = applovin::Client::Of(engine());
  return rect_ ? client.mediumRects : client.banners;
}

void AppLovinBanner::OnEnable() {
  auto q = applovin::Client::Of(engine()).executor();
  loadedToken_ = Events().loaded.Add(PostToMain(q, this, &AppLovinBanner::OnLoaded));
  failedToken_ = Events().loadFailed.Add(PostToMain(q, this, &AppLovinBanner::OnLoadFailed));
}

void AppLovinBanner::OnDisable() {
  if (auto* client = applovin::Client::Existing(engine())) {
    auto& ev = rect_ ? client->mediumRects : client->banners;
    ev.loaded.Remove(loadedToken_);
    ev.loadFailed.Remove(failedToken_);
  }
  loadedToken_ = failedToken_ = 0;
}

void AppLovinBanner::RequestNewAd() {
  if (bannerAdUnitID.empty()) {
    log().Error(rect_ ? "(AdNetworks) Applovin BannerRect: ID is missing!" : "(AdNetworks) Applovin BannerSimple: ID is missing!");
    return;
  }
  if (isAlreadyRequesting) return;
  isBannerLoaded_ = false;
  auto& client = applovin::Client::Of(engine());
  if (rect_) {
    log().Debug("(AdNetworks) Applovin: requesting new MRect banner!");
    client.CreateMediumRect(bannerAdUnitID, bannerPosition);
  } else {
    log().Debug("(AdNetworks) Applovin: requesting new simple banner!");
    client.CreateBanner(bannerAdUnitID, bannerPosition);
    client.SetBannerBackground(bannerAdUnitID, engine::Color::Black());
  }
  isAlreadyRequesting = true;
}

void AppLovinBanner::OnLoaded(std::string unitId, applovin::AdDetails details) {
  if (unitId != bannerAdUnitID) return;
  log().Debug(std::string(rect_ ? "(AdNetworks) Applovin: Banner Rect ad loaded from network => "
                               : "(AdNetworks) Applovin: Banner Simple ad loaded from network => ") +
             details.network);
  isBannerLoaded_ = true;
  isBannerShowing = false;
  isAlreadyRequesting = false;
  HideBanner();
}

void AppLovinBanner::OnLoadFailed(std::string unitId, applovin::Issue issue) {
  if (unitId != bannerAdUnitID) return;
  log().Debug(std::string(rect_ ? "(AdNetworks) Applovin: Banner Rect ad failed to load => "
                               : "(AdNetworks) Applovin: Banner Simple ad failed to load => ") +
             issue.ToString());
  isBannerLoaded_ = false;
  isBannerShowing = false;
  isAlreadyRequesting = false;
}

void AppLovinBanner::ShowBanner() {
  log().Debug(rect_ ? "(AdNetworks) Applovin: called for showing MRect banner!"
                   : "(AdNetworks) Applovin: called for showing simple banner!");
  auto& client = applovin::Client::Of(engine());
  if (rect_)
    client.ShowMediumRect(bannerAdUnitID);
  else
    client.ShowBanner(bannerAdUnitID);
  isBannerShowing = true;
}

void AppLovinBanner::HideBanner() {
  if (bannerAdUnitID.empty()) return;
  if (auto* client = applovin::Client::Existing(engine())) {
    if (rect_)
      client->HideMediumRect(bannerAdUnitID);
    else
      client->HideBanner(bannerAdUnitID);
  }
  isBannerShowing = false;
}

void AppLovinBanner::DestroyBannerAd() {
  if (bannerAdUnitID.empty()) return;
  if (auto* client = applovin::Client::Existing(engine())) {
    if (rect_)
      client->DestroyMediumRect(bannerAdUnitID);
    else
      client->DestroyBanner(bannerAdUnitID);
  }
  isBannerLoaded_ = false;
  isBannerShowing = false;
  isAlreadyRequesting = false;
}

}  // namespace TavrenRemoteAds
