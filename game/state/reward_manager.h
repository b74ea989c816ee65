#pragma once
// What a completed rewarded ad pays. Every offer in the game asks the ad
// layer for the same rewarded ad without saying what for; when it pays, the
// ad layer raises its reward event once and this dispatcher works out the
// reward from the active scene and the offer panel on screen, then calls
// the feature that owns the reward.
//
// In the city the features register their own payouts (CityPayouts): each
// says where it sits in the dispatcher's fixed order (reward_order), when
// its panel is on screen, and what it pays. The first registered payout
// whose panel is shown wins; the timed reward pop-ups' offer panels are
// paid after that, independently, so a refuel offer and a cash offer open
// together both pay. Other scenes (the garage, the stunt and race scenes)
// register one payout each, by build index.
//
// The payouts belong to the engine, not to the dispatcher object, so a
// feature may register before the dispatcher exists and a second engine
// in the process pays only through its own features. One dispatcher lives
// in the start-up scene and survives every load; a copy a later scene
// brings is dropped.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "game/ads/singleton.h"

// The city's fixed order: lower pays first. A feature takes the slot of
// its panel; a new payout gets a slot of its own between these.
namespace reward_order {
constexpr int kInsufficientCash = 100;  // on foot, then driving
constexpr int kRefuel = 200;
constexpr int kTowTruck = 300;
constexpr int kRaceCash = 400;
constexpr int kTravel = 500;
// With a chat open, a haggle; without one, the parking and car-reset
// payouts below. The two never apply together, so a chat checked first
// leaves the order as the player sees it.
constexpr int kHaggle = 600;
constexpr int kParkingDouble = 700;    // a finished level
constexpr int kParkingContinue = 710;  // a failed level with no skip offer
constexpr int kCarReset = 720;
constexpr int kParkingSkip = 730;
}  // namespace reward_order

// The payouts of one engine's city.
class CityPayouts {
 public:
  struct Payout {
    int order;
    std::string placement;  // reported after paying; empty: none (or the payout reports itself)
    std::function<bool()> shown;
    std::function<void()> pay;
  };

  // Registers a payout while `owner` lives (a city feature passes its
  // city controller: the payout goes with its scene).
  void Register(engine::Object& owner, int order, std::string_view placement, std::function<bool()> shown,
                std::function<void()> pay);
  // The live payout that pays now, or null.
  const Payout* Due();
  // Live payouts registered.
  int count();

 private:
  struct Entry {
    engine::Ref<engine::Object> owner;
    Payout payout;
  };
  void Prune();
  std::vector<Entry> entries_;  // by order, then registration
};

class RewardManager : public TavrenRemoteAds::Singleton<RewardManager> {
 public:
  // The city payouts of `engine`.
  static CityPayouts& CityPayoutsOf(engine::Engine& engine);
  // The payout of a whole scene other than the menu and the city, by build
  // index. Unset, the reward is logged and skipped.
  static void SetScenePayout(engine::Engine& engine, int buildIndex, std::function<void()> payout);
  static void ClearScenePayout(engine::Engine& engine, int buildIndex);

  ~RewardManager() override;

  // The ad layer paid out a rewarded ad.
  void OnRewardGiven();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void MainMenuReward();
  void CityReward();
  void Report(std::string_view placement);
  void Missing(std::string_view what);

  int token_ = 0;
  bool subscribed_ = false;
};
