/*
 * Declares what the ad layer asks of a network adapter and of an interstitial slot, so callers can
 * walk a list without knowing which network they hold. Each base keeps one private flag that
 * outsiders can read and only subclasses can set.
 */
#pragma once
// The two bases of the ad layer: a network adapter (`AdNetwork`) and an
// interstitial slot (`BaseInterstitialAd`). The operations are listed in
// their slot order.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "game/ads/ad_settings.h"

namespace TavrenRemoteAds {

class BaseInterstitialAd : public engine::Behaviour {
 public:
  std::string interstitialAdID;
  std::string interstitialName;
  bool IsLoaded() const { return isLoaded_; }

  // True means an ad was shown; on false the caller moves on to its next slot.
  virtual bool ShowInterstitialAd() = 0;
  virtual void RequestNewAd() = 0;
  virtual bool IsAdAvailable() = 0;

 protected:
  void SetIsLoaded(bool on) { isLoaded_ = on; }

 private:
  bool isLoaded_ = false;
};

class AdNetwork : public engine::Behaviour {
 public:
  bool IsInitialized() const { return isInitialized_; }
  // Game time before which the SDK is not started again.
  float lastInitRequestTime = -1.f;
  engine::Ref<AdSettings> adSettings;

  // Comes before InitializeSDK, which relies on the adapter having its settings.
  virtual void InitializeData(AdSettings* settings) = 0;
  virtual void InitializeSDK() = 0;
  // These three have empty bodies, so an adapter without such a screen need not override them.
  virtual void LoadAndShowCmpFlow() {}
  virtual void ShowDebugger() {}
  virtual void ShowAdInspector() {}
  // May be null when the adapter has no slot; callers leave it out of their list.
  virtual BaseInterstitialAd* GetInterstitialAd() = 0;
  virtual BaseInterstitialAd* GetInterstitialAdStatic() = 0;
  virtual void RequestNewAppOpenAd() = 0;
  // False tells the caller to ask this adapter for a new ad and try the next one.
  virtual bool ShowAppOpenAd() = 0;
  virtual bool IsAppOpenAvailable() = 0;
  virtual void RequestNewBannerSimple() = 0;
  virtual void ShowBannerSimple() = 0;
  virtual void HideBannerSimple() = 0;
  virtual bool IsBannerSimpleAvailable() = 0;
  virtual void RequestNewBannerRect() = 0;
  virtual void ShowBannerRect() = 0;
  virtual void HideBannerRect() = 0;
  virtual bool IsBannerRectAvailable() = 0;
  virtual void RequestNewInterstitial() = 0;
  virtual bool IsInterstitialAvailable() = 0;
  virtual bool ShowInterstitial() = 0;
  virtual void RequestNewRewarded() = 0;
  virtual bool ShowRewarded() = 0;
  virtual bool IsRewardedAvailable() = 0;
  virtual void DestroyAllAdObjects() = 0;

 protected:
  void SetIsInitialized(bool on) { isInitialized_ = on; }

 private:
  bool isInitialized_ = false;
};

}  // namespace TavrenRemoteAds
