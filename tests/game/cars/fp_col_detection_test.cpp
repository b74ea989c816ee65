// The player on foot walking up to the city's interaction points: the
// buttons each point shows and hides, which car the city takes as at hand,
// the volumes that show the cars on offer only while the player is near, and
// the guidance arrow's fade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/sprite_renderer.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/car_on_off.h"
#include "game/city/game_manager.h"
#include "game/city/haggling.h"
#include "game/presentation/arrow.h"
#include "game/state/keys.h"
#include "scenes/prefabs/ad_layer_prefab.h"
#include "tests/support/city_harness.h"
#include "tests/support/game_harness.h"

namespace {

using engine::Vector3;

class City : public testing_support::CityHarness {
 public:
  void WalkToSeller(int i) {
    const engine::Transform* t = Car(i)->transform();
    const Vector3 p = t->position() + t->right() * 2.6f;
    ASSERT_TRUE(Place("**/player", p.x, p.y, p.z));
    Tick(0.1);
  }
  void WalkAway() {
    const Vector3 p = gm().ofc_SpawnPoint->position();
    ASSERT_TRUE(Place("**/player", p.x, p.y, p.z));
    Tick(0.1);
  }
};

// ---- a car at hand ----------------------------------------------------------------

struct CarCase {
  const char* name;
  bool bought, onSale, parked;
  bool getIn, putOnSale, removeFromSale;
};

const CarCase kCarCases[] = {
    {"NotBought", false, false, false, false, false, false},
    {"BoughtAndOnSale", true, true, true, false, false, true},
    {"BoughtInASlot", true, false, true, true, true, false},
    {"BoughtOutsideAnySlot", true, false, false, true, false, false},
};

class CarAtHand : public ::testing::TestWithParam<CarCase> {};

TEST_P(CarAtHand, AfterTheTutorialTheButtonsFollowTheCarsDeal) {
  const CarCase& k = GetParam();
  City c;
  c.FinishTutorial();
  c.Enter();
  CarCustomizationProcess* r = c.Record(3);
  r->isCarPurchased = k.bought;
  r->isOnSale = k.onSale;
  r->isCarParked = k.parked;
  c.gm().car = nullptr;

  c.WalkUpTo(3);
  EXPECT_EQ(c.gm().car.get(), c.Car(3));
  EXPECT_EQ(c.IsShown("**/getIncarButton"), k.getIn);
  EXPECT_EQ(c.IsShown("**/putItOnSaleButton"), k.putOnSale);
  EXPECT_EQ(c.IsShown("**/removeItFromSaleButton"), k.removeFromSale);

  // Walking off takes every car button away; the car stays the current one.
  c.WalkAway();
  EXPECT_FALSE(c.IsShown("**/getIncarButton"));
  EXPECT_FALSE(c.IsShown("**/putItOnSaleButton"));
  EXPECT_FALSE(c.IsShown("**/removeItFromSaleButton"));
  EXPECT_EQ(c.gm().car.get(), c.Car(3));
}

INSTANTIATE_TEST_SUITE_P(FP_Col_Detection, CarAtHand, ::testing::ValuesIn(kCarCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FP_Col_Detection, DuringTheSellLessonTheCarPointsAtPutItOnSale) {
  City c;
  c.FinishLessonsBefore(keys::Tut_SellCar);
  c.Enter();
  c.Record(3)->isCarPurchased = true;
  // Walking buttons back, as they are outside a lesson that hides them.
  c.gm().FpActionItem(0)->SetActive(true);
  c.gm().FpActionItem(2)->SetActive(true);
  c.gm().FpActionItem(4)->SetActive(true);
  c.gm().fp_Canvas->SetActive(true);

  c.WalkUpTo(3);
  EXPECT_TRUE(c.IsShown("**/getIncarButton"));
  EXPECT_TRUE(c.IsShown("**/putItOnSaleButton"));
  EXPECT_TRUE(c.IsShown("**/putItOnSaleButton/Hand"));
  EXPECT_FALSE(c.gm().FpActionItem(0)->activeSelf());
  EXPECT_FALSE(c.gm().FpActionItem(2)->activeSelf());
  EXPECT_FALSE(c.gm().FpActionItem(4)->activeSelf());
  // During the tutorial the buttons stay up when the player walks off.
  c.WalkAway();
  EXPECT_TRUE(c.IsShown("**/getIncarButton"));
}

// ---- sellers ------------------------------------------------------------------------

TEST(FP_Col_Detection, ASellerMakesHisCarCurrentAndFramesTheDeal) {
  City c;
  c.FinishTutorial();
  c.Enter();
  c.gm().car = nullptr;
  c.WalkToSeller(4);
  EXPECT_EQ(c.gm().car.get(), c.Car(4));
  EXPECT_TRUE(c.IsShown("**/buyCarButton"));
  ASSERT_TRUE(c.gm().haggling().buy_Sell_CarCamTarget);
  EXPECT_EQ(c.gm().haggling().buy_Sell_CarCamTarget->gameObject()->parent()->tag(), "Seller");
  EXPECT_EQ(c.gm().haggling().buy_Sell_CarCamTarget->gameObject(), c.gm().haggling().buy_Sell_CarCamTarget->gameObject()->parent()->GetChild(2));
  c.WalkAway();
  EXPECT_FALSE(c.IsShown("**/buyCarButton"));
}

// ---- cars shown only near the player ------------------------------------------------

TEST(CarOn_Off, ABoughtCarStaysWhenThePlayerLeavesTheOthersGo) {
  City c;
  c.FinishTutorial();
  c.Enter();
  auto* group = c.Get<CarOn_Off>("**/JunkyardCars");
  ASSERT_NE(group, nullptr);
  ASSERT_GE(group->objects.size(), 2u);
  engine::SceneObject* bought = group->objects[0].get();
  engine::SceneObject* offered = group->objects[1].get();

  // In among the cars: all show.
  offered->SetActive(false);
  const Vector3 inside = group->transform()->position();
  ASSERT_TRUE(c.Place("**/player", inside.x, inside.y + 0.1f, inside.z));
  c.Tick(0.1);
  EXPECT_TRUE(offered->activeSelf());
  // The player buys one while near it, then leaves.
  bought->GetComponent<CarCustomizationProcess>()->isCarPurchased = true;
  ASSERT_TRUE(c.Place("**/player", inside.x + 500, inside.y + 0.1f, inside.z + 500));
  c.Tick(0.1);
  EXPECT_TRUE(bought->activeSelf());
  EXPECT_FALSE(offered->activeSelf());
}

// ---- the guidance arrow --------------------------------------------------------------

struct ArrowRig {
  engine::Engine e;
  Arrow* arrow = nullptr;
  engine::SceneObject* target = nullptr;
  ArrowRig(float minD, float maxD) {
    e.scenes().Register(0, "Arrow", [this, minD, maxD](engine::Scene& s) {
      target = s.CreateObject("car");
      engine::SceneObject* o = s.CreateObject("arrow");
      o->AddComponent<engine::SpriteRenderer>()->color = engine::Color(1.f, 0.5f, 0.f, 1.f);
      arrow = o->AddComponent<Arrow>();
      arrow->minDistance = minD;
      arrow->maxDistance = maxD;
    });
    e.scenes().LoadNow(0);
    arrow->car = target;
  }
  float AlphaAt(float distance) {
    target->transform()->SetPosition({distance, 0, 0});
    e.RunFrames(1);
    return arrow->sprite->color.a;
  }
};

TEST(Arrow, FadesWithTheDistanceAndStaysOnceReached) {
  ArrowRig rig(1.f, 10.f);
  EXPECT_FLOAT_EQ(rig.AlphaAt(20.f), 1.f);
  EXPECT_FLOAT_EQ(rig.AlphaAt(5.5f), 0.5f);
  EXPECT_FALSE(rig.arrow->hasFadedOut);
  EXPECT_FLOAT_EQ(rig.AlphaAt(0.5f), 0.f);
  EXPECT_TRUE(rig.arrow->hasFadedOut);
  // Reached: walking off again does not bring it back.
  EXPECT_FLOAT_EQ(rig.AlphaAt(8.f), 0.f);
  // Its colour is kept.
  EXPECT_FLOAT_EQ(rig.arrow->sprite->color.g, 0.5f);
}

TEST(Arrow, EqualDistancesDrawItInvisible) {
  ArrowRig rig(4.f, 4.f);
  EXPECT_EQ(rig.AlphaAt(9.f), 0.f);
  EXPECT_FALSE(std::isnan(rig.arrow->sprite->color.a));
}

}  // namespace
