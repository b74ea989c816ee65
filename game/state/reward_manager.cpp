/*
 * Turns the ad network's reward event into one payout path, chosen by the active scene. The main
 * menu pays through its own object, the city through an ordered list of payouts, and other scenes
 * through a callback stored by build index. Those registrations belong to the engine's services,
 * not to a RewardManager, so they can be made before one exists and outlast it. The manager holds
 * only its subscription, which must end before it does.
 */
#include "game/state/reward_manager.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/store/store.h"
#include "game/ads/ad_networks.h"
#include "game/ads/ga_manager.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/scene_names.h"
#include "game/state/reward_pop_ups.h"

namespace {

// What the dispatcher knows of one engine.
struct Payouts {
  CityPayouts city;
  std::map<int, std::function<void()>> scenes;
};

Payouts& PayoutsOf(engine::Engine& e) { return e.services().State<Payouts>(); }

}  // namespace

// ---- the city's payouts --------------------------------------------------------

void CityPayouts::Register(engine::Object& owner, int order, std::string_view placement,
                           std::function<bool()> shown, std::function<void()> pay) {
  Prune();
  // upper_bound places a new entry after those of equal order, so ties keep registration order:
  // adding a 2 to 1, 2, 3 puts it just before the 3.
  auto at = std::upper_bound(entries_.begin(), entries_.end(), order,
                             [](int o, const Entry& e) { return o < e.payout.order; });
  entries_.insert(at, Entry{engine::Ref<engine::Object>(&owner),
                            Payout{order, std::string(placement), std::move(shown), std::move(pay)}});
}

// The first entry in order whose shown() is true wins. The pointer leads into entries_, so it
// holds only until the list next changes, and a shown() callback must not register payouts during
// the walk.
const CityPayouts::Payout* CityPayouts::Due() {
  Prune();
  for (const Entry& e : entries_)
    if (e.payout.shown && e.payout.shown()) return &e.payout;
  return nullptr;
}

int CityPayouts::count() {
  // Pruned first, so payouts of vanished owners don't count.
  Prune();
  return static_cast<int>(entries_.size());
}

// A city that went with its scene takes its payouts along.
void CityPayouts::Prune() {
  std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
}

// ---- the dispatcher ------------------------------------------------------------

CityPayouts& RewardManager::CityPayoutsOf(engine::Engine& engine) { return PayoutsOf(engine).city; }

void RewardManager::SetScenePayout(engine::Engine& engine, int buildIndex, std::function<void()> payout) {
  // A second payout for the same scene replaces the first.
  PayoutsOf(engine).scenes[buildIndex] = std::move(payout);
}

void RewardManager::ClearScenePayout(engine::Engine& engine, int buildIndex) {
  PayoutsOf(engine).scenes.erase(buildIndex);
}

void RewardManager::OnEnable() {
  // A second listener would pay each reward twice.
  if (subscribed_) return;
  token_ = TavrenRemoteAds::AdNetworks::OnRewardGiven(engine()).AddListener([this] { OnRewardGiven(); });
  subscribed_ = true;
}

void RewardManager::OnDisable() {
  // Makes repeated calls harmless: disable, destroy and the destructor may all come through here,
  // and only the first removes the listener.
  if (!subscribed_) return;
  TavrenRemoteAds::AdNetworks::OnRewardGiven(engine()).RemoveListener(token_);
  subscribed_ = false;
}

// The event outlives the manager (it is its engine's): a manager that goes
// away must not stay subscribed.
void RewardManager::OnDestroy() { OnDisable(); }
RewardManager::~RewardManager() { OnDisable(); }

void RewardManager::OnRewardGiven() {
  const int scene = sceneManager().activeBuildIndex();
  if (scene == frontend::kMainMenuBuildIndex) return MainMenuReward();
  if (scene == frontend::kCityBuildIndex) {
    CityReward();
    // Runs even when CityReward found nothing due, so an offer on display is handled independently
    // of the city's list.
    if (RewardPopUps* popUps = RewardPopUps::Instance(engine())) popUps->PayShownOffer();
    return;
  }
  auto& scenes = PayoutsOf(engine()).scenes;
  // find is used because operator[] would add an empty entry for each unknown scene. The check on
  // it->second matters too, as calling an empty std::function throws.
  auto it = scenes.find(scene);
  if (it != scenes.end() && it->second)
    it->second();
  else
    log().Warningf("RewardManager: scene {} pays no reward for an ad", scene);
}

void RewardManager::MainMenuReward() {
  MainMenu* menu = MainMenu::Instance(engine());
  if (!menu) return Missing("the main menu");
  Report(menu->RewardMenuAd());
}

void RewardManager::CityReward() {
  CityPayouts& payouts = CityPayoutsOf(engine());
  // An empty list is worth a warning, whereas registered payouts with none currently shown end
  // quietly below.
  if (payouts.count() == 0) {
    log().Warning("RewardManager: the city registered no payouts; the ad's reward is skipped");
    return;
  }
  const CityPayouts::Payout* due = payouts.Due();
  if (!due) return;
  // Copied: paying may register or drop payouts.
  const std::string placement = due->placement;
  const std::function<void()> pay = due->pay;
  if (pay) pay();
  // An empty placement means the payout is made but not reported.
  if (!placement.empty()) Report(placement);
}

void RewardManager::Report(std::string_view where) {
  GAManager* ga = GAManager::Instance(engine());
  if (!ga) return;
  auto* ads = TavrenRemoteAds::AdNetworks::Instance(engine());
  // Without an AdNetworks instance the event still goes out, with an empty ad name.
  ga->RewardAdEvent(ads ? std::string_view(ads->adName) : std::string_view{}, where);
}

void RewardManager::Missing(std::string_view what) {
  log().Warningf("RewardManager: {} is not there; the ad's reward is skipped", what);
}
