#pragma once
// What a completed rewarded ad pays. Every offer in the game asks the ad
// layer for the same rewarded ad without saying what for; when it pays, the
// ad layer raises its class-wide reward event once and this dispatcher works
// out the reward from the active scene and the offer panel on screen, then
// calls the feature that owns the reward.
//
// In the city the checks run in a fixed order and the first match wins; the
// timed reward pop-ups' offer panels are paid after that, independently, so
// a refuel offer and a cash offer open together both pay.
//
// One lives in the start-up scene and survives every load; a copy a later
// scene brings is dropped.
#include <functional>
#include <map>
#include <string_view>

#include "game/ads/singleton.h"

class GameManager;

class RewardManager : public TavrenRemoteAds::Singleton<RewardManager> {
 public:
  // Payouts of features whose scenes or panels register them: travelling
  // with the transport panel, and the payout of a whole scene other than
  // the menu and the city (the garage, the stunt and race scenes), by build
  // index. Unset, the reward is logged and skipped.
  static inline std::function<void()> travel;
  static void SetScenePayout(int buildIndex, std::function<void()> payout);
  static void ClearScenePayout(int buildIndex);

  ~RewardManager() override;

  // The ad layer paid out a rewarded ad.
  void OnRewardGiven();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void MainMenuReward();
  void CityReward(GameManager& gm);
  void Report(std::string_view placement);
  void Missing(std::string_view what);

  static inline std::map<int, std::function<void()>> scenePayouts_;
  int token_ = 0;
  bool subscribed_ = false;
};
