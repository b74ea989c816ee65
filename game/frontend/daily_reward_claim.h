#pragma once
// What the main menu's daily gifts are worth: the seventh day hands over
// city car 3, days 2 and 5 are check-ins that pay nothing, every other day
// pays its amount from the calendar's table into the city cash. The early
// claim of the calendar is paid for with a rewarded ad; the reward
// dispatcher reports the ad watched to the calendar.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace daily_reward {
class DailyRewards;
}

class DailyRewardClaim : public engine::Behaviour {
 public:
  // The claim code of `engine`'s loaded menu; null once its scene is gone.
  static DailyRewardClaim* Instance(engine::Engine& engine);

  // The city car the seventh day hands over.
  static constexpr int kSeventhDayCar = 3;

  engine::Ref<daily_reward::DailyRewards> dailyReward;

  // Pays day `day` (1 to 7) of the calendar.
  void ClaimDay(int day);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RequestAd();
  int claimToken_ = 0;
  int watchToken_ = 0;
  int noAdToken_ = 0;
  engine::Ref<daily_reward::DailyRewards> subscribed_;
  bool warned_ = false;
};
