#pragma once
// The AdMob network adapter: six slots, each a component of its own on a
// child object, over the AdMob client library. Every library callback is
// handed to the library's main-thread executor before it touches a slot.
#include <optional>

#include "engine/core/object.h"
#include "game/ads/ad_network.h"
#include "game/ads/admob/admob_app_open_ad.h"
#include "game/ads/admob/admob_banner.h"
#include "game/ads/admob/admob_interstitial.h"
#include "game/ads/admob/admob_rewarded.h"
#include "platform/ads_sdk/admob_client.h"

namespace TavrenRemoteAds {

class AdmobHandler : public AdNetwork {
 public:
  engine::Ref<AdmobBanner> bannerSimpleAd;
  engine::Ref<AdmobBanner> bannerRectAd;
  engine::Ref<AdmobAppOpenAd> appOpenAd;
  engine::Ref<AdmobInterstitial> interstitialAd;
  engine::Ref<AdmobInterstitial> interstitialAdStatic;
  engine::Ref<AdmobRewarded> rewardedAd;

  void InitializeData(AdSettings* settings) override;
  void InitializeSDK() override;
  void ShowAdInspector() override;
  BaseInterstitialAd* GetInterstitialAd() override { return interstitialAd.get(); }
  BaseInterstitialAd* GetInterstitialAdStatic() override { return interstitialAdStatic.get(); }
  void RequestNewAppOpenAd() override;
  bool ShowAppOpenAd() override;
  bool IsAppOpenAvailable() override;
  void RequestNewBannerSimple() override;
  void ShowBannerSimple() override;
  void HideBannerSimple() override;
  bool IsBannerSimpleAvailable() override;
  void RequestNewBannerRect() override;
  void ShowBannerRect() override;
  void HideBannerRect() override;
  bool IsBannerRectAvailable() override;
  void RequestNewInterstitial() override;
  bool IsInterstitialAvailable() override;
  bool ShowInterstitial() override;
  void RequestNewInterstitialStatic();
  bool ShowInterstitialStatic();
  bool IsInterstitialStaticAvailable();
  void RequestNewRewarded() override;
  bool ShowRewarded() override;
  bool IsRewardedAvailable() override;
  void DestroyAllAdObjects() override;

 protected:
  void Awake() override;

 private:
  void OnInitializationComplete(ads_sdk::admob::StartupReport report);
  void OnAdInspectorClosed(std::optional<ads_sdk::admob::Failure> failure);
  // Starts the SDK when it is not running yet; false then.
  bool Ready();
  bool wiringReported_ = false;
};

}  // namespace TavrenRemoteAds
