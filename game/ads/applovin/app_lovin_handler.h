#pragma once
// The AppLovin network adapter: the first network the ad layer starts. When
// its SDK reports readiness it requests its own ads and then starts AdMob.
// It also forwards every paid impression to Firebase Analytics, runs the
// consent flow for existing users and opens the mediation debugger.
#include <optional>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/ads/ad_network.h"
#include "game/ads/applovin/app_lovin_banner.h"
#include "game/ads/applovin/app_lovin_slots.h"
#include "platform/ads_sdk/applovin_client.h"

namespace TavrenRemoteAds {

class AppLovinHandler : public AdNetwork {
 public:
  engine::Ref<AppLovinAppOpen> appOpenAd;
  engine::Ref<AppLovinBannerSimple> bannerSimpleAd;
  engine::Ref<AppLovinBannerRect> bannerRectAd;
  engine::Ref<AppLovinInterstitial> interstitialAd;
  engine::Ref<AppLovinRewarded> rewardedAd;

  // Raised in engine `e` when a loaded AppLovin ad could not be shown.
  static engine::Event<>& OnInterstitialAdFailedToShow(engine::Engine& e);
  static engine::Event<>& OnRewardedAdFailedToShow(engine::Engine& e);

  void InitializeData(AdSettings* settings) override;
  void InitializeSDK() override;
  void LoadAndShowCmpFlow() override;
  void ShowDebugger() override;
  BaseInterstitialAd* GetInterstitialAd() override { return interstitialAd.get(); }
  BaseInterstitialAd* GetInterstitialAdStatic() override { return nullptr; }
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
  void RequestNewRewarded() override;
  bool ShowRewarded() override;
  bool IsRewardedAvailable() override;
  void DestroyAllAdObjects() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnSdkInitialized(ads_sdk::applovin::Configuration config);
  void OnAdRevenuePaid(std::string unitId, ads_sdk::applovin::AdDetails details);
  void OnCmpCompleted(std::optional<ads_sdk::applovin::Issue> issue);
  // Starts the SDK when it is not running yet; false then.
  bool Ready();
  AppLovinListeners listeners_;
  bool analyticsWarned_ = false;
};

}  // namespace TavrenRemoteAds
