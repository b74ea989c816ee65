// The store's key schema: keys built at run time keep their exact literal
// form, and no two of them can ever name the same entry.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "game/state/keys.h"

namespace {

// Pins the spelling, uniqueness and reading of store keys in three independent tests. The first
// compares builder output with literal strings, the second feeds the index-taking builders into
// one map over ranges of indices, and the third writes values to an in-memory store and reads them
// back through the flag helpers. The literals are the contract: a builder whose output changes
// looks up a different entry from the one saved under the old spelling.
TEST(KeysTest, BuildersGiveTheStoredSpellings) {
  struct Case {
    std::string built;
    const char* stored;
  };
  // Index placement differs between builders: CarMine(12) writes 12 twice, CarIsParked(4) writes 4
  // once in the middle, and SpeedGetCar(3, 11) puts one index in each place. Rows with several
  // indices use different values, so swapped arguments would show. Odd spellings such as
  // TorqeInCarNo and CamberInCaNo are part of the key.
  const Case cases[] = {
      {keys::CarMine(12), "Car12Car_Mine12"},
      {keys::CarMine(0), "Car0Car_Mine0"},
      {keys::CarOnSale(3), "Car3CarOnSale3"},
      {keys::CarSaleValue(3), "Car3SaleValue3"},
      {keys::CarSellPrice(10), "Car10CarSellPrice10"},
      {keys::CarFuel(7), "Car7Car_Fuel7"},
      {keys::CarFuelSet(7), "Car7FuelSet7"},
      {keys::CarIsParked(4), "Car4IsParked"},
      {keys::CarPOSX(4), "Car4POSX"},
      {keys::CarPOSY(4), "Car4POSY"},
      {keys::CarPOSZ(4), "Car4POSZ"},
      {keys::CarROTX(4), "Car4ROTX"},
      {keys::CarROTY(4), "Car4ROTY"},
      {keys::CarROTZ(4), "Car4ROTZ"},
      {keys::CarROTW(4), "Car4ROTW"},
      {keys::CarCustomization(2), "Car2Customization2"},
      {keys::SpeedGetCar(3, 11), "Speed3GetCar11"},
      {keys::HandlingGetCar(0, 2), "Handling0GetCar2"},
      {keys::BrakeGetCar(4, 9), "Brake4GetCar9"},
      {keys::ColorGetCar(1, 9), "Color1GetCar9"},
      {keys::WheelGetCar(5, 9), "Wheel5GetCar9"},
      {keys::SpoilerGetCar(2, 9), "Spoiler2GetCar9"},
      {keys::FrontCamber("Car_3"), "Car_3_FrontCamber"},
      {keys::RearSuspensionsDamper("Car_3"), "Car_3_RearSuspensionsDamper"},
      {keys::LoadoutPurchased("Car_3"), "Car_3Purchased"},
      {keys::BodyColorOwned(7, 2), "BodyColor7InCarNo2"},
      {keys::BodyColorInCarNo(2), "BodyColorInCarNo2"},
      {keys::WheelOwnedInCar(3, 1), "Wheel3InCar1"},
      {keys::WheelInCar(1), "WheelInCar1"},
      {keys::LastSelectedIndexOfWheelInCarNo(1), "LastSelectedIndexOfWheelInCarNo1"},
      {keys::RimColorIn(1, 4), "RimColorIn1InWheelNo4"},
      {keys::RimColorOwned(6, 1, 4), "RimColor6InCarNo1InWheelNo4"},
      {keys::FirstTimeInWheelNo(1, 4), "FirstTimeIn1InWheelNo4"},
      {keys::CamberOwned(5), "CamberOwned5"},
      {keys::SuspensionOwned(5), "SuspensionOwned5"},
      {keys::CamberInCaNo(5), "CamberInCaNo5"},
      {keys::SuspensionInCaNo(5), "SuspensionInCaNo5"},
      {keys::TorqeInCarNo(5), "TorqeInCarNo5"},
      {keys::MaxSpeedInCarNo(5), "MaxSpeedInCarNo5"},
      {keys::BrakesInCarNo(5), "BrakesInCarNo5"},
      {keys::MaxBoostInCarNo(5), "MaxBoostInCarNo5"},
      {keys::MultiplayerValueInCarNo(5), "MultiplayerValueInCarNo5"},
      {keys::MissionUnlocked(12), "MISSION 12Unlocked"},
      {keys::MissionStuntUnlocked(3), "MISSIONSS 3StuntUnlocked"},
      {keys::MissionHurdlesUnlocked(3), "MISSIONSS 3HurdlesUnlocked"},
      {keys::StarsInMission(8), "StarsInMission8"},
      {keys::StarsInMissionStunt(8), "StarsInMissionStunt8"},
      {keys::StarsInMissionHurdles(8), "StarsInMissionHurdles8"},
      {keys::ChallengeVehicleOwned(0), "Car0"},
  };
  // The left side is a std::string, so this compares characters and not pointers.
  for (const Case& c : cases) EXPECT_EQ(c.built, c.stored);
}

// Every run-time key of every car, paint, wheel and level up to 120 is its
// own entry: no index is padded or run into the next piece, so car 1 and
// car 10 (or paint 1 of car 11 and paint 11 of car 1) never share a value.
TEST(KeysTest, NoTwoBuiltKeysCollide) {
  using One = std::function<std::string(int)>;
  using Two = std::function<std::string(int, int)>;
  // A new builder with one index is covered only once it is listed here. Builders that take a text
  // prefix, such as FrontCamber, do not fit this signature and stay out.
  const std::vector<One> ones = {
      keys::CarMine, keys::CarOnSale, keys::CarSaleValue, keys::CarSellPrice, keys::CarFuel, keys::CarFuelSet,
      keys::CarIsParked, keys::CarPOSX, keys::CarPOSY, keys::CarPOSZ, keys::CarROTX, keys::CarROTY, keys::CarROTZ,
      keys::CarROTW, keys::CarCustomization, keys::BodyColorInCarNo, keys::WheelInCar,
      keys::LastSelectedIndexOfWheelInCarNo, keys::CamberOwned, keys::SuspensionOwned, keys::CamberInCaNo,
      keys::SuspensionInCaNo, keys::TorqeInCarNo, keys::MaxSpeedInCarNo, keys::BrakesInCarNo, keys::MaxBoostInCarNo,
      keys::MultiplayerValueInCarNo, keys::MissionUnlocked, keys::MissionStuntUnlocked, keys::MissionHurdlesUnlocked,
      keys::StarsInMission, keys::StarsInMissionStunt, keys::StarsInMissionHurdles, keys::ChallengeVehicleOwned};
  const std::vector<Two> twos = {keys::SpeedGetCar,    keys::HandlingGetCar,  keys::BrakeGetCar,
                                 keys::ColorGetCar,    keys::WheelGetCar,     keys::SpoilerGetCar,
                                 keys::BodyColorOwned, keys::WheelOwnedInCar, keys::RimColorIn,
                                 keys::FirstTimeInWheelNo};
  std::map<std::string, std::string> seen;  // key -> who built it
  // emplace leaves an existing entry alone, so after a clash it->second still names the first
  // builder. All the loops share the one map, which also exposes clashes between builders with
  // different numbers of indices.
  auto add = [&](std::string key, std::string who) {
    auto [it, fresh] = seen.emplace(key, who);
    EXPECT_TRUE(fresh) << key << " built by both " << it->second << " and " << who;
  };
  // The label gives the builder's position in the list: one#4(10) is CarFuel(10). The range takes
  // in indices of one, two and three digits.
  for (size_t b = 0; b < ones.size(); ++b)
    for (int i = 0; i <= 120; ++i) add(ones[b](i), "one#" + std::to_string(b) + "(" + std::to_string(i) + ")");
  // 26 x 26 pairs per builder include mirrored ones, such as Wheel1InCar11 against Wheel11InCar1.
  for (size_t b = 0; b < twos.size(); ++b)
    for (int i = 0; i <= 25; ++i)
      for (int j = 0; j <= 25; ++j)
        add(twos[b](i, j), "two#" + std::to_string(b) + "(" + std::to_string(i) + "," + std::to_string(j) + ")");
  // The label carries no indices here, but the failure message starts with the key, which spells
  // them out.
  for (int r = 0; r <= 12; ++r)
    for (int c = 0; c <= 12; ++c)
      for (int w = 0; w <= 12; ++w) add(keys::RimColorOwned(r, c, w), "RimColorOwned");
}

TEST(KeysTest, FlagReadersFollowTheStoredSpellings) {
  engine::Log log;
  auto store = engine::Store::InMemory(log);
  engine::Store& s = *store;

  // Has to run before the first write: it checks the result for an absent entry, which matches the
  // one for 1, while 0 and 2 both read as off.
  EXPECT_TRUE(keys::AutoModeOn(s)) << "a fresh install starts with automatic drive on";
  s.SetInt(keys::AUTO_MODE, 0);
  EXPECT_FALSE(keys::AutoModeOn(s));
  s.SetInt(keys::AUTO_MODE, 1);
  EXPECT_TRUE(keys::AutoModeOn(s));
  s.SetInt(keys::AUTO_MODE, 2);
  EXPECT_FALSE(keys::AutoModeOn(s));

  s.SetInt(keys::Tutorial, 2);
  EXPECT_FALSE(keys::IsSet(s, keys::Tutorial)) << "only 1 sets an int flag";
  s.SetInt(keys::Tutorial, 1);
  EXPECT_TRUE(keys::IsSet(s, keys::Tutorial));

  s.SetString(keys::CarOnSale(10), "true");
  EXPECT_FALSE(keys::IsTrue(s, keys::CarOnSale(10))) << "string flags compare exactly";
  s.SetString(keys::CarOnSale(10), keys::kTrue);
  EXPECT_TRUE(keys::IsTrue(s, keys::CarOnSale(10)));
  // Car1CarOnSale1 was never written, so the value under Car10CarOnSale10 must not show through.
  EXPECT_FALSE(keys::IsTrue(s, keys::CarOnSale(1)));

  EXPECT_FALSE(keys::FeedbackSaved(s));
  s.SetString(keys::RATE_US_PANAL_PREFS, keys::kFeedbackSaved);
  EXPECT_TRUE(keys::FeedbackSaved(s));
  // Writer and reader share the constant, so only this literal notices a change to the stored text
  // itself.
  EXPECT_EQ(s.GetString(keys::RATE_US_PANAL_PREFS), "Feedback_Saved");

  // The entry is absent, so the fallback comes back; W = 1 with X, Y and Z at 0 is the identity
  // quaternion.
  EXPECT_FLOAT_EQ(s.GetFloat(keys::CarROTW(3), keys::kRotWDefault), 1.f) << "a car never parked reads no rotation";
}

}  // namespace
