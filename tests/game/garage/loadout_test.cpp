// The loadout as it is stored: the record of a fresh car, its JSON text,
// a damaged text replaced by the defaults with one line, and the stored
// look and tuning put on the same car when the city starts.
#include <gtest/gtest.h>

#include <string>

#include "engine/media/mesh_renderer.h"
#include "game/garage/customization_loadout.h"
#include "platform/vehicle_customization/upgrade_manager.h"
#include "platform/vehicle_customization/wheel_manager.h"
#include "tests/support/city_harness.h"

namespace {

using testing_support::CityHarness;
constexpr int kSedan = 1;
constexpr int kPickup = 2;

TEST(CustomizationLoadoutRecord, AFreshCarIsWhiteWithNoAlphaNothingFittedAndLevelZero) {
  const CustomizationLoadout fresh;
  EXPECT_EQ(LoadoutToJson(fresh),
            R"({"paint":{"r":1.0,"g":1.0,"b":1.0,"a":0.0},"spoiler":-1,"siren":-1,"wheel":-1,)"
            R"("engineLevel":0,"handlingLevel":0,"brakeLevel":0})");
  CustomizationLoadout l;
  l.paint = {0.75f, 0.f, 0.f, 1.f};
  l.wheel = 2;
  l.spoiler = 1;
  l.engineLevel = 3;
  l.brakeLevel = 5;
  auto back = LoadoutFromJson(LoadoutToJson(l));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, l);
}

struct Damaged {
  const char* name;
  const char* text;
};
const Damaged kDamaged[] = {
    {"NotJson", "{paint: red"},
    {"Empty", ""},
    {"AList", "[1, 2, 3]"},
    {"PaintAsText", R"({"paint":"red","wheel":1})"},
    {"PaintPartAsText", R"({"paint":{"r":"x","g":0,"b":0,"a":1}})"},
    {"LevelWithAFraction", R"({"engineLevel":2.5})"},
    {"WheelAsBool", R"({"wheel":true})"},
    {"NullSpoiler", R"({"spoiler":null})"},
};

class DamagedLoadout : public ::testing::TestWithParam<Damaged> {};

// A damaged record of one car: that car comes into the city as built, with
// one line naming it; the next car's good record is still put on it, and
// neither stored text is rewritten.
TEST_P(DamagedLoadout, IsReplacedByTheDefaultsWithOneLineAndTheOtherCarsKeepTheirs) {
  CityHarness h;
  h.FinishTutorial();
  CustomizationLoadout good;
  good.paint = {0.f, 0.75f, 0.f, 1.f};
  good.engineLevel = 5;
  h.prefs().SetString("Car_1_Sedan", GetParam().text);
  h.prefs().SetString("Car_2_Pickup", LoadoutToJson(good));
  h.Enter();
  EXPECT_EQ(h.engine().log().Count("Car_1_Sedan: the stored customization cannot be read"), 1);
  auto* sedanBody = h.Car(kSedan)->Find("Body")->GetComponent<engine::MeshRenderer>();
  EXPECT_NEAR(sedanBody->color().r, 0.35f, 1e-3) << "the sedan keeps its factory paint";
  EXPECT_NEAR(sedanBody->color().b, 0.6f, 1e-3);
  auto* upgrades = h.Car(kSedan)->GetComponentInChildren<vehicle_customization::UpgradeManager>(true);
  EXPECT_EQ(upgrades->engineLevel, 0);
  auto* pickupBody = h.Car(kPickup)->Find("Body")->GetComponent<engine::MeshRenderer>();
  EXPECT_NEAR(pickupBody->color().g, 0.75f, 1e-3);
  EXPECT_EQ(h.prefs().GetString("Car_1_Sedan"), GetParam().text);
  EXPECT_EQ(h.prefs().GetString("Car_2_Pickup"), LoadoutToJson(good));
}

INSTANTIATE_TEST_SUITE_P(Texts, DamagedLoadout, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

// What was bought in the garage is on the same car in the city: its paint,
// its wheel, and an engine that pulls it faster.
TEST(LoadoutInTheCity, TheStoredLookAndTuningAreOnTheCarWhenTheCityStarts) {
  CityHarness plain;
  plain.FinishTutorial();
  plain.prefs().SetInt(keys::CarMine(kSedan), 1);
  plain.Enter();
  const float factoryTop = plain.Controller(kSedan)->maxspeed;
  const float factoryTorque = plain.Controller(kSedan)->engineTorque;

  CityHarness h;
  h.FinishTutorial();
  h.prefs().SetInt(keys::CarMine(kSedan), 1);
  CustomizationLoadout l;
  l.paint = {0.75f, 0.f, 0.f, 1.f};
  l.wheel = 1;
  l.engineLevel = 3;
  h.prefs().SetString("Car_1_Sedan", LoadoutToJson(l));
  h.Enter();
  const engine::Color body = h.Car(kSedan)->Find("Body")->GetComponent<engine::MeshRenderer>()->color();
  EXPECT_NEAR(body.r, 0.75f, 1e-3);
  EXPECT_NEAR(body.g, 0.f, 1e-3);
  EXPECT_GT(h.Controller(kSedan)->maxspeed, factoryTop);
  EXPECT_GT(h.Controller(kSedan)->engineTorque, factoryTorque);
  EXPECT_EQ(h.Controller(kSedan)->wheelModelName(), vehicle_customization::ChangeableWheels().at(1).name);
}

}  // namespace
