#pragma once
// AppLovin's two banner slots. They hold no ad object: the library is
// addressed by the slot's ad unit id, and its banner events are filtered by
// that id.
#include <string>

#include "engine/core/behaviour.h"
#include "platform/ads_sdk/applovin_client.h"

namespace TavrenRemoteAds {

class AppLovinBanner : public engine::Behaviour {
 public:
  std::string bannerAdUnitID;
  ads_sdk::applovin::BannerAnchor bannerPosition = ads_sdk::applovin::BannerAnchor::BottomCenter;
  bool IsBannerLoaded() const { return isBannerLoaded_; }
  bool isBannerShowing = false;
  bool isAlreadyRequesting = false;

  void RequestNewAd();
  void ShowBanner();
  void HideBanner();
  void DestroyBannerAd();

 protected:
  explicit AppLovinBanner(bool rect) : rect_(rect) {}
  void OnEnable() override;
  void OnDisable() override;

 private:
  ads_sdk::applovin::FormatEvents& Events();
  void OnLoaded(std::string unitId, ads_sdk::applovin::AdDetails details);
  void OnLoadFailed(std::string unitId, ads_sdk::applovin::Issue issue);
  const bool rect_;
  bool isBannerLoaded_ = false;
  int loadedToken_ = 0, failedToken_ = 0;
};

class AppLovinBannerSimple : public AppLovinBanner {
 public:
  AppLovinBannerSimple() : AppLovinBanner(false) {}
};

class AppLovinBannerRect : public AppLovinBanner {
 public:
  AppLovinBannerRect() : AppLovinBanner(true) {}
};

}  // namespace TavrenRemoteAds
