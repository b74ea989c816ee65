/*
 * Keeps a looping reward calendar in the preference store and draws it on a panel. Two stored
 * integers carry the state between sessions: the index of the day to pay next and the date of the
 * last claim. CanClaim compares that date with Today, ClaimReward rewrites both and raises
 * onClaim, and Refresh redraws the panel from them. The ad route runs from WatchAdForReward to
 * MarkAdWatched or CancelWaitingForAd, and its two flags live only in memory.
 */
#include "platform/daily_reward/daily_rewards.h"

#include <ctime>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/core/shown.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"

namespace daily_reward {

namespace {

using engine::SetShown;

int DayNumber(std::chrono::sys_days d) { return static_cast<int>(d.time_since_epoch().count()); }

}  // namespace

std::chrono::sys_days LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets: 124 and 0 give January 2024.
  return std::chrono::sys_days(std::chrono::year(local.tm_year + 1900) /
                               std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)) /
                               std::chrono::day(static_cast<unsigned>(local.tm_mday)));
}

std::chrono::sys_days DailyRewards::Today() const {
  if (today) return today();
  // The clock the program read at launch, moved on by the engine's own time:
  // a replayed session sees the days its recording saw.
  if (auto local = application().LocalClockNow()) {
    int64_t days = *local / 86400;
    // Integer division truncates toward zero, so a time before 1970 has to be rounded down: -1
    // second gives 0, then -1, which is 31 December 1969.
    if (*local < 0 && *local % 86400 != 0) --days;
    return std::chrono::sys_days(std::chrono::days(days));
  }
  return LocalToday();
}

int DailyRewards::CurrentDay() const {
  const int next = prefs().GetInt(kNextDayKey);
  // A value from a damaged or older store restarts the calendar.
  return (next >= 0 && next < kDays ? next : 0) + 1;
}

bool DailyRewards::CanClaim() const {
  if (adUnlocked_) return true;
  if (!prefs().HasKey(kLastClaimKey)) return true;
  // Only a later date pays: turning the device's clock back gives nothing.
  return DayNumber(Today()) > prefs().GetInt(kLastClaimKey);
}

const DayReward* DailyRewards::RewardOf(int day) const {
  if (day < 1 || day > static_cast<int>(rewards.size())) return nullptr;
  return &rewards[static_cast<size_t>(day - 1)];
}

void DailyRewards::OpenDailyReward() {
  gameObject()->SetActive(true);
  Refresh();
}

void DailyRewards::CloseDailyReward() { gameObject()->SetActive(false); }

void DailyRewards::ClaimReward() {
  if (!CanClaim()) return;
  const int day = CurrentDay();
  // The day is 1-based and the stored index 0-based, so claiming day 3 stores 3 (day 4 is next)
  // and claiming day 7 stores 0 (back to day 1).
  prefs().SetInt(kNextDayKey, day % kDays);
  prefs().SetInt(kLastClaimKey, DayNumber(Today()));
  // One claim spends the unlock. An early claim has also stored today's date, so another needs a
  // new ad or a later date.
  adUnlocked_ = false;
  waitingForAd_ = false;
  onClaim.Invoke(day);
  Refresh();
}

void DailyRewards::WatchAdForReward() {
  if (CanClaim()) return;
  // Set before the event is raised, so a listener that reports the ad watched at once still passes
  // the check in MarkAdWatched.
  waitingForAd_ = true;
  Refresh();
  onWatchAd.Invoke();
}

void DailyRewards::MarkAdWatched() {
  if (!waitingForAd_) return;
  waitingForAd_ = false;
  adUnlocked_ = true;
  Refresh();
}

void DailyRewards::CancelWaitingForAd() {
  if (!waitingForAd_) return;
  waitingForAd_ = false;
  Refresh();
}

void DailyRewards::Refresh() {
  const int current = CurrentDay();
  const bool ready = CanClaim();
  for (size_t i = 0; i < dayViews.size(); ++i) {
    engine::SceneObject* view = dayViews[i].get();
    if (!view) continue;
    const int day = static_cast<int>(i) + 1;
    if (view->childCount() > 0) view->GetChild(0)->SetActive(day == current);
    if (view->childCount() > 1) view->GetChild(1)->SetActive(day < current);
    if (view->childCount() > 2)
      if (auto* label = view->GetChild(2)->GetComponent<engine::Text>())
        if (const DayReward* r = RewardOf(day)) label->SetText("DAY " + std::to_string(day) + "\n" + r->label);
  }
  SetShown(claimButton, ready);
  SetShown(watchAdButton, !ready && !waitingForAd_);
  if (engine::Text* status = statusText.get()) {
    const std::string day = std::to_string(current);
    if (ready)
      status->SetText("Your day " + day + " reward is ready!");
    else if (waitingForAd_)
      status->SetText("Watch the ad to unlock day " + day + " now.");
    else
      status->SetText("Come back tomorrow for day " + day + ", or watch an ad to claim it now.");
  }
}

}  // namespace daily_reward
