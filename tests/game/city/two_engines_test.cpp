// Two games in one process, as the tests make them: each engine finds only
// its own city, and what the player does in one is not seen by the other.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/ads/ad_networks.h"
#include "game/ads/ga_manager.h"
#include "game/ads/remote_config_manager.h"
#include "game/city/bargain_manager.h"
#include "game/city/car_sale_manager.h"
#include "game/city/game_manager.h"
#include "game/city/travel.h"
#include "game/frontend/loading_manager.h"
#include "game/frontend/main_menu.h"
#include "game/state/reward_manager.h"
#include "game/state/reward_pop_ups.h"
#include "game/state/session_state.h"
#include "game/state/xp_manager.h"
#include "tests/support/city_harness.h"

namespace {

using testing_support::CityHarness;
using TavrenRemoteAds::AdNetworks;

// The services a game keeps for as long as it runs (the start-up scene's),
// and the menu's controller.
struct Services {
  AdNetworks* ads;
  LoadingManager* loading;
  TavrenRemoteAds::RemoteConfigManager* remoteConfig;
  GAManager* analytics;
  RewardManager* dispatcher;
  MainMenu* menu;
};
Services Of(engine::Engine& e) {
  return {AdNetworks::Instance(e),   LoadingManager::Instance(e), TavrenRemoteAds::RemoteConfigManager::Instance(e),
          GAManager::Instance(e),    RewardManager::Instance(e),  MainMenu::Instance(e)};
}

// A launch as the player makes it: the start-up scene, on to the menu.
void LaunchToMenu(CityHarness& g) {
  ASSERT_TRUE(g.Load("Startup"));
  ASSERT_TRUE(g.engine().RunUntil([&] { return g.SceneName() == "MainMenu"; }, 60 * 30));
  g.Tick(0.5);
}

// The destination chooser: the panel the travel payout answers.
GameManager::ObjectRef& TransportPanel(GameManager& gm) { return gm.travel().transportPanel; }

TEST(TwoEngines, EachCityIsFoundOnlyThroughItsOwnEngine) {
  auto first = std::make_unique<CityHarness>();
  first->FinishTutorial();
  first->Enter();
  GameManager* firstCity = GameManager::Instance(first->engine());
  ASSERT_NE(firstCity, nullptr);

  // A second game started while the first still runs has no city until it
  // loads one, and then only its own.
  CityHarness second;
  second.FinishTutorial();
  EXPECT_EQ(GameManager::Instance(second.engine()), nullptr) << "the first game's city leaked into the second";
  second.Enter();
  GameManager* secondCity = GameManager::Instance(second.engine());
  ASSERT_NE(secondCity, nullptr);
  EXPECT_NE(secondCity, firstCity);
  EXPECT_EQ(secondCity->gameObject()->scene(), second.engine().scenes().activeScene());
  EXPECT_EQ(GameManager::Instance(first->engine()), firstCity) << "the second city took the first one's place";
  // So are the city's own displays and panels.
  for (auto [mine, theirs] : {std::pair<engine::Object*, engine::Object*>{RewardPopUps::Instance(second.engine()),
                                                                          RewardPopUps::Instance(first->engine())},
                              {XPManager::Instance(second.engine()), XPManager::Instance(first->engine())},
                              {BargainManager::Instance(second.engine()), BargainManager::Instance(first->engine())},
                              {CarSaleManager::Instance(second.engine()), CarSaleManager::Instance(first->engine())}}) {
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, theirs);
  }

  // The player walks in the second game: the second city's player moves,
  // the first one's stands where the first game left him.
  const engine::Vector3 firstAt = firstCity->player->transform()->position();
  const engine::Vector3 secondAt = secondCity->player->transform()->position();
  ASSERT_TRUE(second.RunScript("walk-to 40,0,20 20\n", "walk").ok());
  EXPECT_GT(engine::Vector3::Distance(secondAt, secondCity->player->transform()->position()), 5.f);
  EXPECT_LT(engine::Vector3::Distance(firstAt, firstCity->player->transform()->position()), 0.01f);

  // The first game ends; the second goes on with its city.
  first.reset();
  second.Tick(0.5);
  EXPECT_EQ(GameManager::Instance(second.engine()), secondCity);
  EXPECT_TRUE(GameManager::IsShown(secondCity->fp_Canvas));

  // A game started after both ends with nothing of theirs.
  {
    CityHarness third;
    EXPECT_EQ(GameManager::Instance(third.engine()), nullptr);
  }
}

// The persistent services are the engine's too: a game started after
// another one in the same process finds none of the first one's ad layer,
// loading manager, dispatcher, menu or session values, brings up its own
// from its own start-up scene, and a rewarded ad it plays pays through its
// own city's features only.
TEST(TwoEngines, ASecondGameFindsNoneOfTheFirstOnesServicesAndItsAdsPayOnlyItsOwnCity) {
  CityHarness first;
  first.FinishTutorial();
  LaunchToMenu(first);
  const Services firsts = Of(first.engine());
  for (engine::Object* s : {static_cast<engine::Object*>(firsts.ads), static_cast<engine::Object*>(firsts.loading),
                            static_cast<engine::Object*>(firsts.remoteConfig),
                            static_cast<engine::Object*>(firsts.analytics),
                            static_cast<engine::Object*>(firsts.dispatcher), static_cast<engine::Object*>(firsts.menu)})
    ASSERT_NE(s, nullptr);
  // The first game remembers a failed parking attempt and a control choice.
  GameManager::lvlFailAttempt(first.engine()) = 2;
  SessionState::Of(first.engine()).controllerIndex = 1;

  CityHarness second;
  second.FinishTutorial();
  {
    const Services seen = Of(second.engine());
    EXPECT_EQ(seen.ads, nullptr) << "the first game's ad layer leaked into the second";
    EXPECT_EQ(seen.loading, nullptr) << "the first game's loading manager leaked into the second";
    EXPECT_EQ(seen.remoteConfig, nullptr);
    EXPECT_EQ(seen.analytics, nullptr);
    EXPECT_EQ(seen.dispatcher, nullptr) << "the first game's reward dispatcher leaked into the second";
    EXPECT_EQ(seen.menu, nullptr) << "the first game's menu leaked into the second";
  }
  EXPECT_EQ(GameManager::lvlFailAttempt(second.engine()), 0);
  EXPECT_EQ(SessionState::Of(second.engine()).controllerIndex, 0);
  EXPECT_EQ(RewardManager::CityPayoutsOf(second.engine()).count(), 0);
  EXPECT_EQ(AdNetworks::OnRewardGiven(second.engine()).listenerCount(), 0)
      << "the first game's listeners hear the second one's ads";

  // The second game's own start-up is kept, not dropped as a copy of the
  // first one's, and the first game keeps its own.
  LaunchToMenu(second);
  const Services seconds = Of(second.engine());
  ASSERT_NE(seconds.ads, nullptr);
  EXPECT_FALSE(seconds.ads->isDuplicate());
  EXPECT_EQ(seconds.ads->gameObject()->scene(), &second.engine().scenes().persistentScene());
  const std::pair<engine::Object*, engine::Object*> pairs[] = {
      {seconds.ads, firsts.ads},
      {seconds.loading, firsts.loading},
      {seconds.remoteConfig, firsts.remoteConfig},
      {seconds.analytics, firsts.analytics},
      {seconds.dispatcher, firsts.dispatcher},
      {seconds.menu, firsts.menu}};
  for (auto [mine, theirs] : pairs) {
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, theirs);
  }
  const Services firstsNow = Of(first.engine());
  EXPECT_EQ(firstsNow.ads, firsts.ads);
  EXPECT_EQ(firstsNow.dispatcher, firsts.dispatcher);
  EXPECT_EQ(GameManager::lvlFailAttempt(first.engine()), 2);

  // Both play on into their cities, each with the destination chooser open.
  for (CityHarness* game : {&first, &second}) {
    ASSERT_TRUE(game->Load("DADodi"));
    game->Tick(0.5);
    GameManager& gm = game->gm();
    gm.travel().travelDestinationNo = city::Travel::kOffice;
    GameManager::SetShown(TransportPanel(gm), true);
  }
  EXPECT_GT(RewardManager::CityPayoutsOf(second.engine()).count(), 0);

  // A rewarded ad watched to its end in the second game.
  int given = 0;
  const int token = AdNetworks::OnRewardGiven(second.engine()).AddListener([&] { ++given; });
  seconds.ads->ShowRewardedAd();
  const bool rewarded = second.engine().RunUntil([&] { return given > 0; }, 60 * 60);
  AdNetworks::OnRewardGiven(second.engine()).RemoveListener(token);
  ASSERT_TRUE(rewarded) << "the simulated ad pays out";
  second.Frames(2);
  first.Frames(2);
  EXPECT_TRUE(second.gm().travel().riding()) << "the second city's travel pays";
  EXPECT_FALSE(first.gm().travel().riding()) << "the first city was paid for the second one's ad";
}

}  // namespace
