// Two games in one process, as the tests make them: each engine finds only
// its own city, and what the player does in one is not seen by the other.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/city/bargain_manager.h"
#include "game/city/car_sale_manager.h"
#include "game/city/game_manager.h"
#include "game/state/reward_pop_ups.h"
#include "game/state/xp_manager.h"
#include "tests/support/city_harness.h"

namespace {

using testing_support::CityHarness;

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

}  // namespace
