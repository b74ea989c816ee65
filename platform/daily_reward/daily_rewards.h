#pragma once
// The daily-reward package: a seven-day calendar of gifts, one claim per
// calendar day. The panel keeps the day count and the claim button; what a
// day's gift is worth is the game's business, so claiming only raises
// `onClaim` with the day (1 to 7) and the game pays it out.
//
// Days follow the real calendar (the device's local date), not play time:
// the first claim can be made at once, the next one on any later date. After
// the seventh day the calendar starts again at day 1. A missed day does not
// break the run; the next claim simply pays the next day.
//
// On a day already claimed, the panel offers an ad instead: `WatchAdForReward`
// marks the panel as waiting and raises `onWatchAd`; when the game's reward
// dispatcher reports the ad watched (`MarkAdWatched`), the watch-ad button
// gives way to the claim button and the next day can be claimed early.
//
// Tests replace `today` to step through dates.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace daily_reward {

// The package's own keys in the preference store.
inline constexpr std::string_view kNextDayKey = "DailyRewardNextDay";          // int: 0-based day the next claim pays
inline constexpr std::string_view kLastClaimKey = "DailyRewardLastClaimDate";  // int: days since 1970-01-01

inline constexpr int kDays = 7;

// What one day of the calendar shows (its worth is the game's).
struct DayReward {
  std::string label;
  int amount = 0;
};

// Today's date on the device's own calendar.
std::chrono::sys_days LocalToday();

class DailyRewards : public engine::Behaviour {
 public:
  // Seven entries, day 1 first (scene data).
  std::vector<DayReward> rewards;
  // One view per day: children 0 the "today" highlight, 1 the claimed tick,
  // 2 the label text.
  std::vector<engine::Ref<engine::SceneObject>> dayViews;
  engine::Ref<engine::SceneObject> claimButton;
  engine::Ref<engine::SceneObject> watchAdButton;
  engine::Ref<engine::Text> statusText;

  // The calendar the package reads; null reads the application's local
  // clock, or LocalToday() when the program set none.
  std::function<std::chrono::sys_days()> today;

  // Raised with the day just claimed (1 to 7), after the claim is stored.
  engine::Event<int> onClaim;
  // Raised when the player asks to watch an ad for an early claim.
  engine::Event<> onWatchAd;

  // ---- buttons
  void OpenDailyReward();
  void CloseDailyReward();
  void ClaimReward();
  void WatchAdForReward();

  // ---- for the game
  // The day (1 to 7) the next claim pays.
  int CurrentDay() const;
  // Whether a claim would pay now.
  bool CanClaim() const;
  bool IsWaitingForAd() const { return waitingForAd_; }
  // The ad asked for by WatchAdForReward was watched: the next day can be
  // claimed now. Ignored unless the panel is waiting for one.
  void MarkAdWatched();
  // The ad did not come (none available, closed early): stop waiting.
  void CancelWaitingForAd();
  // The reward a day shows (1 to 7); null outside the calendar.
  const DayReward* RewardOf(int day) const;
  // Redraws the day views and buttons from the stored state.
  void Refresh();

 protected:
  void OnEnable() override { Refresh(); }
  void OnDisable() override { waitingForAd_ = false; }

 private:
  std::chrono::sys_days Today() const;
  bool waitingForAd_ = false;
  bool adUnlocked_ = false;
};

}  // namespace daily_reward
