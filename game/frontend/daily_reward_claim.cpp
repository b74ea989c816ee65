/*
 * Pays the calendar's gifts and connects its early claim to the rewarded ads. While enabled, it
 * listens to the calendar's claim and watch-ad events and to the ad layer's no-ad event. A claim
 * ends in a car flag, a cash credit or nothing, while an ad request that cannot be met cancels the
 * calendar's wait.
 */
#include "game/frontend/daily_reward_claim.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/store.h"
#include "game/ads/ad_networks.h"
#include "game/state/coins.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"
#include "platform/daily_reward/daily_rewards.h"

void DailyRewardClaim::Awake() {
  engine().services().Claim(this);
}

void DailyRewardClaim::OnEnable() {
  daily_reward::DailyRewards* calendar = dailyReward.get();
  if (!calendar) {
    if (!warned_) log().Error("DailyRewardClaim: no daily-reward panel wired; its gifts are not paid");
    warned_ = true;
    return;
  }
  // The listeners look the object up through the Ref at each call, so an event raised after it is
  // gone does nothing.
  engine::Ref<DailyRewardClaim> self(this);
  claimToken_ = calendar->onClaim.AddListener([self](int day) {
    if (DailyRewardClaim* c = self.get()) c->ClaimDay(day);
  });
  watchToken_ = calendar->onWatchAd.AddListener([self] {
    if (DailyRewardClaim* c = self.get()) c->RequestAd();
  });
  // No ad to show: the calendar must not keep waiting, or the next reward of
  // the menu (a cash offer) would be taken for its early claim.
  noAdToken_ = TavrenRemoteAds::AdNetworks::OnRewardedAdNotAvailable(engine()).AddListener([self] {
    if (DailyRewardClaim* c = self.get())
      if (auto* cal = c->dailyReward.get()) cal->CancelWaitingForAd();
  });
  // Remembers which calendar issued the tokens, since `dailyReward` is public and may point
  // elsewhere by the time OnDisable runs.
  subscribed_ = calendar;
}

void DailyRewardClaim::OnDisable() {
  if (auto* calendar = subscribed_.get()) {
    calendar->onClaim.RemoveListener(claimToken_);
    calendar->onWatchAd.RemoveListener(watchToken_);
  }
  if (noAdToken_) TavrenRemoteAds::AdNetworks::OnRewardedAdNotAvailable(engine()).RemoveListener(noAdToken_);
  // Zero means not subscribed, so a second OnDisable removes nothing.
  noAdToken_ = 0;
  subscribed_.reset();
}

void DailyRewardClaim::ClaimDay(int day) {
  if (day == 7) {
    prefs().SetInt(keys::CarMine(kSeventhDayCar), 1);
  } else if (day != 2 && day != 5) {
    // Days 1, 3, 4 and 6 get here. Without a calendar or a table entry the method returns before
    // the coin display is touched.
    const daily_reward::DayReward* reward = nullptr;
    if (auto* calendar = dailyReward.get()) reward = calendar->RewardOf(day);
    if (!reward) {
      log().Errorf("DailyRewardClaim: day {} has no entry in the reward table; nothing paid", day);
      return;
    }
    wallet::Credit(prefs(), reward->amount);
  }
  if (Coins* coins = Coins::Instance(engine())) coins->ShowCoins();
}

void DailyRewardClaim::RequestAd() {
  auto* ads = TavrenRemoteAds::AdNetworks::Instance(engine());
  if (ads && ads->isInitialized) {
    ads->ShowRewardedAd();
    return;
  }
  log().Warning("DailyRewardClaim: the ad layer is not running; the early claim cannot be paid for");
  if (auto* calendar = dailyReward.get()) calendar->CancelWaitingForAd();
}

DailyRewardClaim* DailyRewardClaim::Instance(engine::Engine& engine) { return engine.services().Get<DailyRewardClaim>(); }
