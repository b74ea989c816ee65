#include "game/state/reward_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/store/store.h"
#include "game/ads/ad_networks.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/city/car_entry.h"
#include "game/city/fuel.h"
#include "game/city/game_manager.h"
#include "game/city/haggling.h"
#include "game/city/parking.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/scene_names.h"
#include "game/state/reward_pop_ups.h"
#include "game/state/wallet.h"

namespace {

namespace placement = analytics_events::ad_placement;
constexpr int kCashReward = 2500;

bool Shown(const GameManager::ObjectRef& o) { return GameManager::IsShown(o); }

}  // namespace

void RewardManager::SetScenePayout(int buildIndex, std::function<void()> payout) {
  scenePayouts_[buildIndex] = std::move(payout);
}

void RewardManager::ClearScenePayout(int buildIndex) { scenePayouts_.erase(buildIndex); }

void RewardManager::OnEnable() {
  if (subscribed_) return;
  token_ = TavrenRemoteAds::AdNetworks::OnRewardGiven.AddListener([this] { OnRewardGiven(); });
  subscribed_ = true;
}

void RewardManager::OnDisable() {
  if (!subscribed_) return;
  TavrenRemoteAds::AdNetworks::OnRewardGiven.RemoveListener(token_);
  subscribed_ = false;
}

// The event is class-wide: a manager that goes away with its engine must not
// stay subscribed.
void RewardManager::OnDestroy() { OnDisable(); }
RewardManager::~RewardManager() { OnDisable(); }

void RewardManager::OnRewardGiven() {
  const int scene = sceneManager().activeBuildIndex();
  if (scene == frontend::kMainMenuBuildIndex) return MainMenuReward();
  if (scene == frontend::kCityBuildIndex) {
    GameManager* gm = GameManager::Instance(engine());
    if (!gm) return Missing("the city controller");
    CityReward(*gm);
    if (RewardPopUps* popUps = RewardPopUps::Instance(engine())) popUps->PayShownOffer();
    return;
  }
  auto it = scenePayouts_.find(scene);
  if (it != scenePayouts_.end() && it->second)
    it->second();
  else
    log().Warningf("RewardManager: scene {} pays no reward for an ad", scene);
}

void RewardManager::MainMenuReward() {
  MainMenu* menu = MainMenu::Instance.get();
  if (!menu) return Missing("the main menu");
  Report(menu->RewardMenuAd());
}

void RewardManager::CityReward(GameManager& gm) {
  const wallet::Labels labels{gm.decCoins, gm.incCoins};
  if (Shown(gm.player_InsufficiantCash) || Shown(gm.car_InsufficiantCash)) {
    wallet::Earn(prefs(), labels, kCashReward);
    GameManager::SetShown(Shown(gm.player_InsufficiantCash) ? gm.player_InsufficiantCash : gm.car_InsufficiantCash,
                          false);
    return Report(placement::k2500CashReceived);
  }
  if (Shown(gm.refillPetrolPanel)) {
    gm.fuel().RefillWithAd();
    return Report(placement::kFuelRefilling);
  }
  if (Shown(gm.callTowTruckPanel)) {
    gm.fuel().CallTowTruckWithAd();
    return Report(placement::kTowTruckOn);
  }
  if (Shown(gm.insuffCoinsForRace)) {
    GameManager::SetShown(gm.insuffCoinsForRace, false);
    wallet::Earn(prefs(), labels, kCashReward);
    return Report(placement::k2500CashReceived);
  }
  if (Shown(gm.transportPanel)) {
    if (travel)
      travel();
    else
      Missing("the travel payout");
    return Report(placement::kTravel);
  }
  if (!Shown(gm.purchaseChatPanel) && !Shown(gm.sellChatPanel)) {
    // The parking payouts report themselves.
    if (Shown(gm.parking_LvlComplete)) {
      gm.parking().DoubleRewardWithAd();
    } else if (!Shown(gm.parking_LvlFailed) || Shown(gm.parkingSkipLvlPanel)) {
      if (Shown(gm.carResetBtn))
        gm.carEntry().ResetCar();
      else if (Shown(gm.parkingSkipLvlPanel))
        gm.parking().SkipLevelWithAd();
    } else {
      gm.parking().ContinueLevelWithAd();
    }
    return;
  }
  gm.haggling().Bargain_AfterWatchAd();
  Report(placement::kBargain);
}

void RewardManager::Report(std::string_view where) {
  GAManager* ga = GAManager::Instance();
  if (!ga) return;
  auto* ads = TavrenRemoteAds::AdNetworks::Instance();
  ga->RewardAdEvent(ads ? std::string_view(ads->adName) : std::string_view{}, where);
}

void RewardManager::Missing(std::string_view what) {
  log().Warningf("RewardManager: {} is not there; the ad's reward is skipped", what);
}
