/*
 * Keeps one rewarded ad, the id and name it is requested under, and a wish to show it once loaded.
 * A request leads to OnLoadResult, then ShowRewardedAd, and the reward arrives in its own
 * callback.
 */
#pragma once
// AdMob's rewarded slot.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "platform/ads_sdk/admob_client.h"

namespace TavrenRemoteAds {

class AdmobRewarded : public engine::Behaviour {
 public:
  std::string rewardedAdID;
  std::string rewardedName;
  // Used up by the next load result, whether it succeeds or fails.
  bool showAfterLoaded = false;
  std::shared_ptr<ads_sdk::admob::Rewarded> rewardedAd;
  bool IsLoaded() const { return isLoaded_; }

  void RequestNewAd();
  void RequestNewAd(bool showAfterLoad);
  bool ShowRewardedAd();
  // Asks the ad object itself, whereas IsLoaded returns the flag kept by the load and close
  // handlers.
  bool CanShow() const { return rewardedAd && rewardedAd->CanShow(); }
  void DestroyAd();

 protected:
  void OnDestroy() override { DestroyAd(); }

 private:
  void OnLoadResult(std::shared_ptr<ads_sdk::admob::Rewarded> ad, std::optional<ads_sdk::admob::Failure> failure);
  void OnUserEarnedReward(ads_sdk::admob::RewardItem reward);
  void OnClosed();
  void OnShowFailed(ads_sdk::admob::Failure failure);
  void OnImpression();
  void OnClicked();
  void OnOpened();
  void OnPaid(ads_sdk::admob::Revenue revenue);
  std::string Prefix() const { return "(AdNetworks) ADMOB: " + rewardedName; }
  bool isLoaded_ = false;
};

}  // namespace TavrenRemoteAds
