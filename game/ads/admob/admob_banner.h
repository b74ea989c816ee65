#pragma once
// One AdMob banner slot (the simple banner or the rectangle banner). Banners
// load hidden; the ad layer shows them.
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "platform/ads_sdk/admob_client.h"

namespace TavrenRemoteAds {

class AdmobHandler;

enum class BannerType { SimpleBanner = 0, BannerRect = 1 };

class AdmobBanner : public engine::Behaviour {
 public:
  std::shared_ptr<ads_sdk::admob::Banner> bannerView;
  std::string bannerAdID;
  std::string bannerName;
  bool IsBannerLoaded() const { return isBannerLoaded_; }
  bool isBannerShowing = false;
  int bannerPosition = 0;  // the library's position code
  BannerType bannerType = BannerType::SimpleBanner;
  engine::Ref<AdmobHandler> admobHandler;
  bool isAlreadyRequesting = false;

  void RequestNewAd();
  void ShowBanner();
  void HideBanner();
  void DestroyBannerAdObject();

 protected:
  void Start() override;
  void OnDestroy() override { DestroyBannerAdObject(); }

 private:
  void OnBannerLoaded();
  void OnBannerLoadFailed(ads_sdk::admob::Failure failure);
  void OnBannerClosed();
  void OnBannerOpened();
  void OnBannerClicked();
  void OnBannerPaid(ads_sdk::admob::Revenue revenue);
  bool isBannerLoaded_ = false;
};

std::string_view ToString(BannerType t);

}  // namespace TavrenRemoteAds
