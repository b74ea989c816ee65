/*
 * Loads and shows one rewarded ad and passes the earned reward on to AdNetworks. A request may ask
 * for the ad to be shown as soon as it loads; OnLoadResult carries that wish out once and then
 * forgets it. The reward callback is handed over with Show, apart from the other handlers, which
 * are subscribed at load time. Closing the ad requests the next one whether or not a reward was
 * earned.
 */
#include "game/ads/admob/admob_rewarded.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "game/ads/ad_networks.h"
#include "game/ads/main_thread.h"

namespace TavrenRemoteAds {

namespace admob = ads_sdk::admob;

// Sets the wish before the load starts, so OnLoadResult finds it. The version without an argument
// leaves an earlier wish as it was.
void AdmobRewarded::RequestNewAd(bool showAfterLoad) {
  showAfterLoaded = showAfterLoad;
  RequestNewAd();
}

void AdmobRewarded::RequestNewAd() {
  if (rewardedAdID.empty()) {
    log().Error("(AdNetworks) Admob Rewarded: ID is missing!");
    return;
  }
  DestroyAd();
  auto& client = admob::Client::Of(engine());
  client.LoadRewarded(rewardedAdID, admob::LoadOptions{}, PostToMain(client.executor(), this, &AdmobRewarded::OnLoadResult));
}

void AdmobRewarded::OnLoadResult(std::shared_ptr<admob::Rewarded> ad, std::optional<admob::Failure> failure) {
  if (!ad || failure) {
    isLoaded_ = false;
    if (failure)
      log().Debug(Prefix() + " loading failed with message: " + failure->message);
    else
      log().Debug(Prefix() + " loading failed.");
    // A failed load cancels the wish; otherwise a later background load would open an ad the
    // player no longer expects.
    showAfterLoaded = false;
    return;
  }
  // Another request may have delivered an ad in the meantime; it is released before this one takes
  // its place.
  DestroyAd();
  rewardedAd = std::move(ad);
  isLoaded_ = true;
  auto q = admob::Client::Of(engine()).executor();
  const admob::Rewarded* mine = rewardedAd.get();
  // Ties the handlers below to this ad object, so events from an ad the slot no longer holds are
  // ignored.
  auto same = std::function<bool(AdmobRewarded&)>([mine](AdmobRewarded& s) { return s.rewardedAd.get() == mine; });
  rewardedAd->onClosed.Add(PostToMain(q, this, &AdmobRewarded::OnClosed, same));
  rewardedAd->onShowFailed.Add(PostToMain(q, this, &AdmobRewarded::OnShowFailed, same));
  rewardedAd->onImpression.Add(PostToMain(q, this, &AdmobRewarded::OnImpression, same));
  rewardedAd->onClicked.Add(PostToMain(q, this, &AdmobRewarded::OnClicked, same));
  rewardedAd->onOpened.Add(PostToMain(q, this, &AdmobRewarded::OnOpened, same));
  rewardedAd->onPaid.Add(PostToMain(q, this, &AdmobRewarded::OnPaid, same));
  log().Debug(Prefix() + " loaded");
  if (showAfterLoaded) {
    // Cleared before showing, so the reload that follows closing does not open another ad by
    // itself.
    showAfterLoaded = false;
    ShowRewardedAd();
  }
}

bool AdmobRewarded::ShowRewardedAd() {
  if (!rewardedAd) return false;
  if (!rewardedAd->CanShow()) {
    log().Debug(Prefix() + " is not ready yet.");
    return false;
  }
  log().Debug(Prefix() + " showing");
  auto q = admob::Client::Of(engine()).executor();
  // Unlike the other handlers, this one has no check on the current ad. If the close is handled
  // first, OnClosed has already destroyed the ad, and such a check would throw the player's reward
  // away.
  rewardedAd->Show(PostToMain(q, this, &AdmobRewarded::OnUserEarnedReward));
  // Records which network showed the ad, and only after Show has been called.
  if (AdNetworks* ads = AdNetworks::Instance(engine())) ads->adName = "ADMOB";
  return true;
}

// The amount is only logged; what the player receives is decided by RewardUser.
void AdmobRewarded::OnUserEarnedReward(admob::RewardItem reward) {
  if (AdNetworks* ads = AdNetworks::Instance(engine())) ads->RewardUser();
  log().Debug(Prefix() + " OnUserEarnedReward: " + fmt::format("{}", reward.amount));
}

// Grants nothing: a player who closes the ad early gets no reward from here.
void AdmobRewarded::OnClosed() {
  log().Debug(Prefix() + ": Closed");
  isLoaded_ = false;
  RequestNewAd();
}

void AdmobRewarded::OnShowFailed(admob::Failure failure) {
  if (failure.message.empty())
    log().Debug(Prefix() + " failed to show.");
  else
    log().Debug(Prefix() + " failed to show with message: " + failure.message + ".");
}
void AdmobRewarded::OnImpression() { log().Debug(Prefix() + ": recorded an impression."); }
void AdmobRewarded::OnClicked() { log().Debug(Prefix() + ": was clicked."); }
void AdmobRewarded::OnOpened() { log().Debug(Prefix() + ": full screen content opened."); }
void AdmobRewarded::OnPaid(admob::Revenue revenue) {
  log().Debugf("(AdNetworks) ADMOB: {}: paid {} {}.", rewardedName, revenue.micros, revenue.currency);
}

// Does nothing on an empty slot. Otherwise it removes the handlers before Destroy, so the ad
// cannot call back while it is being released.
void AdmobRewarded::DestroyAd() {
  if (!rewardedAd) return;
  rewardedAd->onClosed.Clear();
  rewardedAd->onShowFailed.Clear();
  rewardedAd->onImpression.Clear();
  rewardedAd->onClicked.Clear();
  rewardedAd->onOpened.Clear();
  rewardedAd->onPaid.Clear();
  rewardedAd->Destroy();
  rewardedAd.reset();
}

}  // namespace TavrenRemoteAds
