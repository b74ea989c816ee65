// Parking tests played as a player plays them: the car driven by the
// controls onto the parking challenge point, a level picked in the list,
// the course driven into its bay (forward, or reversed and refused), cones
// hit by driving into them, the result panels' buttons, the pause menu's
// restart -- read back from the screen and the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/ads/ad_networks.h"
#include "game/ads/ga_manager.h"
#include "game/cars/car_col_detection.h"
#include "game/city/game_manager.h"
#include "game/city/parking.h"
#include "game/state/keys.h"
#include "game/state/reward_manager.h"
#include "game/state/session_state.h"
#include "platform/analytics_sdk/analytics_runtime.h"
#include "platform/tween/tween.h"
#include "tests/support/city_harness.h"
#include "tests/support/parking_drive.h"

namespace {

using engine::Vector3;
using testing_support::Leg;

// The same number indexes gm().allCars, picks the controller and the record, and forms the
// ownership key, so the car marked as owned is the car driven. The licence tests use car 9
// instead.
constexpr int kCar = 3;  // the coupe, the player's own
constexpr const char* kComplete = "**/parking_LvlComplete";
constexpr const char* kFailed = "**/parking_LvlFailed";
constexpr const char* kSkip = "**/parkingSkipLvlPanel";

// Drives the city for these tests. A free-play test goes through EnterOwningTheCar,
// DriveToThePicker and Play in that order, or through StartLevel, which chains them; the licence
// tests call Enter after setting the tutorial's progress. An ASSERT in one of these void helpers
// leaves that helper alone, so the calling test runs on and may report further failures; the first
// one reported is the one to look at.
class ParkingCity : public testing_support::CityHarness {
 public:
  // The ad layer's dispatcher comes up with the services.
  ParkingCity() {
    // The start-up scene's dispatcher and analytics, kept across loads.
    AddScene("Dispatcher", [](engine::Scene& s) {
      s.CreateObject("RewardManager")->AddComponent<RewardManager>();
      s.CreateObject("GAManager")->AddComponent<GAManager>();
    });
  }
  // Saved values a test depends on are written before this call, so the city loads with them
  // already in the store. The services and the dispatcher are loaded ahead of the city scene, and
  // the short tick lets the first frames run.
  void Enter() {
    ASSERT_TRUE(Load("Services"));
    ASSERT_TRUE(Load("Dispatcher"));
    ASSERT_TRUE(Load("DADodi"));
    Tick(0.1);
  }
  city::Parking& parking() { return gm().parking(); }
  // Stands for the coupe whatever car the player sits in, and dereferences the controller without
  // a check, so it needs the city to be loaded. Tests with another car fetch its controller by
  // number.
  vehicle::CarController& Car() { return *Controller(kCar); }
  Car_Col_Detection* World() { return Car_(kCar)->GetComponent<Car_Col_Detection>(); }
  engine::SceneObject* Car_(int i) { return gm().allCars.at(static_cast<size_t>(i)).get(); }
  int Cash() { return prefs().GetInt(keys::TotalCoins); }

  // Free play with the coupe owned and `unlocked` levels open.
  void EnterOwningTheCar(int unlocked) {
    // The tutorial is finished first, which makes this free play; ownership, open levels and cash
    // then go into the store before the city loads. Tests on rewards compare cash before and
    // after, so they do not rest on the 5000.
    FinishTutorial();
    prefs().SetInt(keys::CarMine(kCar), 1);
    prefs().SetInt(keys::UnlockedParkingLevel, unlocked);
    prefs().SetInt(keys::TotalCoins, 5000);
    Enter();
    Tick(0.5);
  }
  // In the coupe, driven by the controls onto the parking challenge point:
  // the level list opens.
  void DriveToThePicker() {
    WalkUpTo(kCar);
    ASSERT_TRUE(Click("**/getIncarButton"));
    Tick(0.5);
    ASSERT_EQ(gm().car.get(), Car_(kCar));
    // Down the avenue, a few car lengths north of the point.
    Record(kCar)->PlaceAt(Vector3{4, 0, -128}, engine::Quaternion::Euler(0, 180, 0));
    // Lets the placed car settle before it drives. It stands at z = -128 turned by 180 degrees, so
    // the leg's target at z = -150 lies 22 units straight ahead.
    Tick(0.3);
    // The drive ends when the list appears, which can happen before the car reaches the target.
    // The flag in the middle of a leg is false for driving forward and true for backing up.
    ASSERT_TRUE(testing_support::DriveLegs(*this, Car(), {{{4, 0, -150}, false, 1.f}},
                                           {14.f, 20.0, [&] { return IsShown("**/parkingSelectionPanel"); }}));
    ASSERT_TRUE(IsShown("**/parkingSelectionPanel"));
  }
  // The level picked in the list; the test runs once the fade is over.
  void Play(int level) {
    ASSERT_TRUE(Click("**/parkingSelectionPanel/LoadLevel_" + std::to_string(level)));
    Tick(2.0 + 1.3);
    // Both the running flag and the level number are checked, so a pick that started nothing, or
    // started another level, is reported here and not as a puzzling failure during the drive.
    ASSERT_TRUE(parking().isParkingLevelStart);
    ASSERT_EQ(parking().parkingLvlNo, level);
  }
  // With the default of 50 open levels, each course from 1 to 50 can be picked. Pass `unlocked`
  // when the test is about which level opens next, since passing a level below the highest open
  // one opens nothing.
  void StartLevel(int level, int unlocked = 50) {
    EnterOwningTheCar(unlocked);
    DriveToThePicker();
    Play(level);
  }

  // The level's bay: its middle and the way a car faces parked in it.
  Vector3 BayAt(int level) { return parking().parkingLvls.at(static_cast<size_t>(level - 1))->transform()->position(); }
  // Levels count from 1 and the list from 0: level 16 reads index 15. Level 0 turns into a huge
  // index after the cast, which at() refuses, so a wrong level stops the test at once.
  Vector3 BayForward(int level) {
    return parking().parkingLvls.at(static_cast<size_t>(level - 1))->transform()->forward();
  }
  // The coupe's collision component holds the collider of the bay it is parked in, and null means
  // not parked. A car merely standing over the bay, or one that reversed in, does not count.
  bool Parked() { return World()->parkedCollider.get() != nullptr; }

  // Forward into the bay: lined up in front of it, then in. A car that
  // starts facing away turns round to the left first.
  bool ParkForward(int level) {
    // Builds the whole route before moving: an optional turn, then three points on the bay's
    // centre line. The bay's own forward direction sets the line, so the same route works for a
    // bay turned any way.
    const Vector3 bay = BayAt(level), f = BayForward(level);
    std::vector<Leg> legs;
    const engine::Transform* car = Car().transform();
    // A negative dot product means the car points more than 90 degrees away from the parking
    // direction. Without the turn it would have to reach the approach points from the wrong side
    // and could not enter nose first.
    if (engine::Vector3::Dot(car->forward(), f) < 0.f) {
      // The zero term only gives a vector to subtract from, so `left` is minus the car's right.
      // For a car at the origin with ahead (0,0,1) and right (1,0,0), the three points are
      // (-6,0,8), (-12,0,2) and (-8,0,-8): a wide left-hand U-turn ending behind the start.
      const Vector3 at = car->position(), ahead = car->forward(), left = ahead * 0.f - car->right();
      legs.push_back({at + ahead * 8.f + left * 6.f, false, 2.f});
      legs.push_back({at + ahead * 2.f + left * 12.f, false, 2.f});
      legs.push_back({at - ahead * 8.f + left * 8.f, false, 2.f});
    }
    // For a bay at the origin facing +z these are z = -15, -7 and 1.5. The first two straighten
    // the car while it is still outside; the last lies beyond the middle so that the car keeps
    // rolling until it counts as parked. The last number of each leg shrinks from 2 to 0.6 as the
    // car gets closer.
    for (const Leg& l : std::vector<Leg>{{bay - f * 15.f, false, 2.f}, {bay - f * 7.f, false, 1.2f}, {bay + f * 1.5f, false, 0.6f}})
      legs.push_back(l);
    return testing_support::DriveLegs(*this, Car(), legs, {12.f, 30.0, [&] { return Parked(); }});
  }
  // A cone of the course, driven into; the car backs off again.
  engine::SceneObject* Cone(int level, int k) {
    // The cone is looked up inside the level's own object, so equal cone names on different
    // courses do not clash. HitCone uses the result without a check, so `k` must exist on that
    // level; the tests here use 9 and 10.
    return parking().parkingLvls.at(static_cast<size_t>(level - 1))->Find("Obstacles/Cone_" + std::to_string(k));
  }
  void HitCone(int level, int k) {
    // The count is taken before the drive, so the helper also works on a level that has crashes
    // already. The car's position is kept as the place to back off to.
    const int before = parking().crashesCount;
    const Vector3 at = Car().transform()->position();
    const Vector3 cone = Cone(level, k)->transform()->position();
    ASSERT_TRUE(testing_support::DriveLegs(*this, Car(), {{cone, false, 0.3f}},
                                           {12.f, 15.0, [&] { return parking().crashesCount > before; }}));
    // Pushing on against it is the same contact.
    engine().input().SetAxis("Vertical", 0.6f);
    // Holds the throttle for 0.6 s with the car against the cone; a count that went up on every
    // frame of contact would show in the check below.
    Tick(0.6);
    // The axis keeps its value between frames, so it must go back to zero or the car would push on
    // through the steps that follow.
    engine().input().SetAxis("Vertical", 0.f);
    EXPECT_EQ(parking().crashesCount, before + 1) << "one contact, one crash";
    // A hit that reaches the crash limit brings up the fail panel, and then the car stays where it
    // is. Otherwise it backs away, so that the next hit is a new contact. The result of backing
    // off is not checked.
    if (!IsShown(kFailed)) testing_support::DriveLegs(*this, Car(), {{at, true, 1.5f}}, {10.f, 10.0, {}});
  }
  // Whether the analytics saw the progression `status` of "Parking_Lvl_" + level.
  bool SentProgression(const std::string& status, int level) {
    // Looks through the progression events recorded so far and needs status, name and level to
    // match in one event. The level is compared as text, and a missing field reads as empty and so
    // does not match. An event sent earlier in the same test also counts.
    for (auto& e : analytics_sdk::AnalyticsRuntime::Of(engine()).Events(analytics_sdk::kGameAnalyticsLibrary,
                                                                       "progression"))
      if (e.fields.value("status", "") == status && e.fields.value("progression01", "") == "Parking_Lvl_" &&
          e.fields.value("progression02", "") == std::to_string(level))
        return true;
    return false;
  }
  // Raises the networks' reward event directly, as if an ad had been watched to its end, then runs
  // one frame so that the result can be seen. Click the button that asks for the ad first, since
  // the payout goes to whatever was asked for.
  void AdPays() {
    TavrenRemoteAds::AdNetworks::OnRewardGiven(engine()).Invoke();
    Frames(1);
  }
};

// ---- the level list ----------------------------------------------------------

TEST(ParkingLevels, TheListOpensTheUnlockedLevelsOnlyAndBackGivesTheCarBack) {
  ParkingCity h;
  // With 3 levels open, level 3 is the last that can be picked and level 4 the first that is
  // locked, so the two checks below sit on either side of the limit.
  h.EnterOwningTheCar(3);
  h.DriveToThePicker();
  EXPECT_TRUE(h.CanClick("**/parkingSelectionPanel/LoadLevel_3"));
  EXPECT_FALSE(h.IsShown("**/parkingSelectionPanel/LoadLevel_3/Lock"));
  EXPECT_FALSE(h.CanClick("**/parkingSelectionPanel/LoadLevel_4"));
  EXPECT_TRUE(h.IsShown("**/parkingSelectionPanel/LoadLevel_4/Lock"));
  EXPECT_TRUE(h.Exists("**/parkingSelectionPanel/LoadLevel_50"));
  ASSERT_TRUE(h.Click("**/parkingSelectionPanel/BackButton"));
  EXPECT_FALSE(h.IsShown("**/parkingSelectionPanel"));
  // Choosing a level would hold the car for the test; going back must leave it simulated and
  // enabled, or the player would sit in a car that cannot move.
  EXPECT_FALSE(h.Car().isKinematic());
  EXPECT_TRUE(h.Car().enabled());
  EXPECT_TRUE(h.IsShown("**/map"));
  // Standing in the entrance the list stays closed; driven out and back in,
  // it opens again.
  h.Tick(1.0);
  EXPECT_FALSE(h.IsShown("**/parkingSelectionPanel"));
  // Backing out to z = -130 ends the stay at the point, and driving in again is a new arrival. It
  // is the arrival that opens the list, not standing there.
  ASSERT_TRUE(testing_support::DriveLegs(h, h.Car(), {{{4, 0, -130}, true, 1.5f}}));
  ASSERT_TRUE(testing_support::DriveLegs(h, h.Car(), {{{4, 0, -150}, false, 1.f}},
                                         {14.f, 20.0, [&] { return h.IsShown("**/parkingSelectionPanel"); }}));
  EXPECT_TRUE(h.IsShown("**/parkingSelectionPanel"));
}

// ---- the finish ----------------------------------------------------------------

struct PassCase {
  const char* name;
  int level, unlocked;
  // The highest open level expected after passing. It rises by one when the level passed was the
  // highest open one, as 1 of 1 gives 2, and stays otherwise, as level 1 with 4 open stays at 4.
  int unlockedAfter;
  // Kept as text because it is compared with the panel's label; the total is worked out from its
  // number.
  const char* crashReward;
};

class Passing : public ::testing::TestWithParam<PassCase> {};

// Follows one level from the start through the reward panel to the next level. The reward must
// reach the cash once, through the Next button, and the next course must replace the finished one.
TEST_P(Passing, DrivenForwardIntoTheBayTheLevelPaysAndNextStartsTheNextLevel) {
  const PassCase& c = GetParam();
  ParkingCity h;
  h.StartLevel(c.level, c.unlocked);
  EXPECT_TRUE(h.IsShown("**/timerImage"));
  // A minute or more shows as minutes and seconds ("1:29").
  const std::string clock = h.TextOf("**/timerTxt");
  // Checks the form and not the digits, since the clock has been running since the level began:
  // "1:29" passes, while a time shown in seconds, such as "20Sec", does not.
  EXPECT_TRUE(clock.size() == 4 && clock[1] == ':') << clock;
  EXPECT_EQ(h.TextOf("**/parking_LvlNoTxt"), "LEVEL : " + std::to_string(c.level));
  EXPECT_TRUE(h.IsShown("**/parking_LvlNoImage"));
  const int xp = h.prefs().GetInt(keys::XPLevelCounter);
  ASSERT_TRUE(h.ParkForward(c.level));
  EXPECT_FALSE(h.parking().isTimerOn) << "the clock stops in the bay";
  // Read after the clock has stopped, so this is the same time that the reward is worked out from,
  // however long the panel takes to appear.
  const float left = h.parking().Timer;
  h.Tick(3.0);
  ASSERT_TRUE(h.IsShown(kComplete));
  EXPECT_EQ(h.TextOf("**/BaseRewardsTxt"), "1120");
  // The number after the slash is the crash limit: three crashes up to level 15, a single one from
  // level 16.
  EXPECT_EQ(h.TextOf("**/CrashCountRewardsTxt"), std::string("0/") + (c.level <= 15 ? "3" : "1"));
  EXPECT_EQ(h.TextOf("**/CrashRewardsTxt"), c.crashReward);
  // Five coins a second, with the fraction cut off and not rounded: 12.7 s gives 63.5 and pays 63.
  const int timeReward = static_cast<int>(left * 5);
  EXPECT_EQ(h.TextOf("**/TimerRewardsTxt"), std::to_string(timeReward));
  const int total = 1120 + std::stoi(c.crashReward) + timeReward;
  EXPECT_EQ(h.TextOf("**/TotalRewardsTxt"), std::to_string(total));
  EXPECT_EQ(h.prefs().GetInt(keys::UnlockedParkingLevel), c.unlockedAfter);
  EXPECT_EQ(h.prefs().GetInt(keys::XPLevelCounter), xp + 10);

  // Taken with the panel already open, so the later difference shows what pressing Next paid.
  const int cash = h.Cash();
  ASSERT_TRUE(h.Click("**/parking_LvlComplete/Parking_NextBtn"));
  h.Click("**/parking_LvlComplete/Parking_NextBtn");  // a second tap pays nothing more
  // The first wait covers the payment and the closing of the panel; the further 2 s below let the
  // next level start and its clock run.
  h.Tick(2.5);
  EXPECT_EQ(h.Cash(), cash + total);
  EXPECT_FALSE(h.IsShown(kComplete));
  h.Tick(2.0);
  EXPECT_EQ(h.prefs().GetInt(keys::ParkingLevels), c.level + 1);
  EXPECT_EQ(h.TextOf("**/parking_LvlNoTxt"), "LEVEL : " + std::to_string(c.level + 1));
  EXPECT_TRUE(h.parking().isTimerOn);
  EXPECT_TRUE(h.IsShown("**/parkingLvl_" + std::to_string(c.level + 1)));
  EXPECT_FALSE(h.IsShown("**/parkingLvl_" + std::to_string(c.level)));
  // Checked again with the next level under way, so that a late second payment would be caught
  // too.
  EXPECT_EQ(h.Cash(), cash + total);
}

// The first two cases compare passing the highest open level with passing an earlier one; the last
// two stand on either side of the change in crash limit and reward between levels 15 and 16. The
// names become parts of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Parking, Passing,
    ::testing::Values(PassCase{"HighestUnlockedLevelOneOpensTheNext", 1, 1, 2, "150"},
                      PassCase{"AnEarlierLevelOpensNothing", 1, 4, 4, "150"},
                      PassCase{"LevelFifteenPaysOneFiftyForNoCrash", 15, 15, 16, "150"},
                      PassCase{"LevelSixteenPaysFiftyForNoCrash", 16, 20, 20, "50"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every course can be driven with the coupe, by the controls, without a
// crash, and in its time.
class EveryLevel : public ::testing::TestWithParam<int> {};

// Nobody is meant to touch a cone on this route, so moving a cone, a bay or a start point, or
// changing how the coupe steers, can break single levels here. The number in the test's name tells
// which course to look at.
TEST_P(EveryLevel, IsDrivenIntoItsBayWithoutACrashInTime) {
  const int level = GetParam();
  ParkingCity h;
  h.StartLevel(level);
  ASSERT_TRUE(h.ParkForward(level));
  EXPECT_EQ(h.parking().crashesCount, 0);
  EXPECT_GT(h.parking().Timer, 0.f);
  h.Tick(3.0);
  EXPECT_TRUE(h.IsShown(kComplete));
}

// Range leaves out its end, so this runs levels 1 to 50.
INSTANTIATE_TEST_SUITE_P(Parking, EveryLevel, ::testing::Range(1, 51),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(ParkingFinish, ReversedIntoTheBayOnlyAsksForAForwardParking) {
  ParkingCity h;
  // Level 2 starts facing away from its bay: straight back is the short way.
  h.StartLevel(2);
  const Vector3 bay = h.BayAt(2), f = h.BayForward(2);
  // Below -0.9 the car is within about 26 degrees of pointing exactly the other way. If the start
  // were turned round, the reversed legs below would no longer bring it in tail first.
  ASSERT_LT(engine::Vector3::Dot(h.Car().transform()->forward(), f), -0.9f) << "the car starts facing away";
  const float before = h.parking().Timer;
  // Both legs are driven backwards, the last to just past the middle of the bay, where a car
  // facing the right way would be parked. The drive stops when the message appears, and the text
  // itself is checked next.
  testing_support::DriveLegs(h, h.Car(), {{bay - f * 6.f, true, 1.5f}, {bay + f * 0.6f, true, 0.6f}},
                             {10.f, 30.0, [&] {
                                return h.TextOf("**/comeCloserTxt/Text") == "MAKE A FORWARD PARKING";
                              }});
  EXPECT_EQ(h.TextOf("**/comeCloserTxt/Text"), "MAKE A FORWARD PARKING");
  h.Tick(3.0);
  EXPECT_FALSE(h.Parked());
  EXPECT_FALSE(h.IsShown(kComplete));
  EXPECT_TRUE(h.parking().isTimerOn) << "the test goes on";
  EXPECT_LT(h.parking().Timer, before);
}

// Level 50 has no successor, so Next has to pay and then end the parking mode: the course is
// hidden, the map returns, the car can be driven and the stored level stays at 50.
TEST(ParkingFinish, AfterTheLastLevelNextPaysAndBringsThePlayerBackToTheCity) {
  ParkingCity h;
  h.StartLevel(50, 50);
  ASSERT_TRUE(h.ParkForward(50));
  h.Tick(3.0);
  ASSERT_TRUE(h.IsShown(kComplete));
  EXPECT_EQ(h.prefs().GetInt(keys::UnlockedParkingLevel), 50) << "no level beyond the last";
  const int cash = h.Cash(), total = h.parking().currentTotalRewards;
  ASSERT_TRUE(h.Click("**/parking_LvlComplete/Parking_NextBtn"));
  // A longer wait than after other levels, since the payment and the way back to the city must
  // both be over before the checks.
  h.Tick(10.0);
  EXPECT_EQ(h.Cash(), cash + total);
  EXPECT_FALSE(h.parking().isParkingLevelStart);
  EXPECT_EQ(h.prefs().GetInt(keys::ParkingLevels), 50);
  EXPECT_FALSE(h.IsShown("**/parkingLvl_50"));
  EXPECT_TRUE(h.IsShown("**/map"));
  EXPECT_FALSE(h.Car().isKinematic());
  EXPECT_TRUE(h.Car().enabled());
}

TEST(ParkingFinish, TwelvePointSevenSecondsLeftEarnSixtyThree) {
  ParkingCity h;
  h.StartLevel(1);
  const Vector3 bay = h.BayAt(1), f = h.BayForward(1);
  // Stops 7 units short of the bay's middle, before the car is parked, so that the clock can still
  // be set before the reward is worked out.
  ASSERT_TRUE(testing_support::DriveLegs(h, h.Car(), {{bay - f * 15.f, false, 2.f}, {bay - f * 7.f, false, 1.2f}}));
  // The clock stood at 12.7 s as the car rolled in.
  h.parking().Timer = 12.7f;
  // The clock is stopped before the last leg, or the seconds spent rolling in would come off the
  // 12.7. The reward is then 12.7 x 5 = 63.5, cut to 63, while the seconds shown are rounded to
  // 13. With 1120 for the level and 150 for no crash the total is 1333.
  h.parking().isTimerOn = false;
  ASSERT_TRUE(testing_support::DriveLegs(h, h.Car(), {{bay + f * 1.5f, false, 0.6f}},
                                         {12.f, 30.0, [&] { return h.Parked(); }}));
  h.Tick(3.0);
  EXPECT_EQ(h.TextOf("**/TimerRewardsTxt"), "63");
  EXPECT_EQ(h.TextOf("**/TimerCountRewardsTxt"), "13");
  EXPECT_EQ(h.TextOf("**/TotalRewardsTxt"), "1333");
}

TEST(ParkingFinish, TheAdDoublesTheRewardOnceAndNextPaysTheDoubledAmount) {
  ParkingCity h;
  h.StartLevel(1, 1);
  ASSERT_TRUE(h.ParkForward(1));
  h.Tick(3.0);
  ASSERT_TRUE(h.IsShown(kComplete));
  const int total = h.parking().currentTotalRewards;
  ASSERT_TRUE(h.Click("**/parking_LvlComplete/doubleRewardBtn"));
  h.AdPays();
  EXPECT_EQ(h.TextOf("**/TotalRewardsTxt"), std::to_string(total * 2));
  EXPECT_FALSE(h.CanClick("**/parking_LvlComplete/doubleRewardBtn"));
  h.AdPays();  // an ad that pays again doubles nothing more
  EXPECT_EQ(h.parking().currentTotalRewards, total * 2);
  // Taken after the doubling, so the check below proves that the doubled sum is paid by Next and
  // not by the ad itself.
  const int cash = h.Cash();
  ASSERT_TRUE(h.Click("**/parking_LvlComplete/Parking_NextBtn"));
  h.Tick(5.0);
  EXPECT_EQ(h.Cash(), cash + total * 2);
  EXPECT_TRUE(h.CanClick("**/parking_LvlComplete/doubleRewardBtn") || !h.IsShown(kComplete));
}

// ---- crashes -------------------------------------------------------------------

struct CrashCase {
  const char* name;
  int level;
  int hits;
  bool fails;
  // Read for levels from 3 up; the test does not look at the counter below that, which is why the
  // level 1 case leaves it empty.
  const char* shown;  // the crash counter after the hits
};

class Crashes : public ::testing::TestWithParam<CrashCase> {};

// Counts contacts, not frames or cones: hitting the same cone again after backing off is a new
// crash. Four hits go to cones 9, 10, 9 and 10.
TEST_P(Crashes, EachConeHitCountsOnceAndTheLimitFailsTheLevel) {
  const CrashCase& c = GetParam();
  ParkingCity h;
  h.StartLevel(c.level);
  // The corridor's first cone, then its neighbour across (levels 1, 15, 16
  // have one).
  for (int i = 0; i < c.hits; ++i) h.HitCone(c.level, 9 + (i % 2));
  EXPECT_EQ(h.parking().crashesCount, c.hits);
  EXPECT_EQ(h.IsShown(kFailed), c.fails);
  if (c.fails) EXPECT_EQ(h.TextOf("**/failReasonTxt"), "CRASHED");
  if (c.level >= 3) EXPECT_EQ(h.TextOf("**/crashesImage/crashesTxt"), c.shown);
}

// Level 15 is tried one below its limit and at it, and level 16 at its limit of one. Level 1 takes
// four hits, more than the limit of three shown for it, and still goes on.
INSTANTIATE_TEST_SUITE_P(
    Parking, Crashes,
    ::testing::Values(CrashCase{"LevelOneNeverFailsByCrashes", 1, 4, false, ""},
                      CrashCase{"LevelFifteenTakesTwo", 15, 2, false, "2/3"},
                      CrashCase{"LevelFifteenFailsOnTheThird", 15, 3, true, "3/3"},
                      CrashCase{"LevelSixteenFailsOnTheFirst", 16, 1, true, "1/1"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- failing, retrying, skipping ---------------------------------------------

TEST(ParkingFailures, TheThirdFailureOffersTheSkipAcrossACityRestartAndTheSixthOffersItAgain) {
  ParkingCity h;
  // The count of failures in a row belongs to the engine and outlives a city load, so it is set to
  // a known start.
  GameManager::lvlFailAttempt(h.engine()) = 0;
  h.StartLevel(16);
  // One cone is enough, because level 16 allows a single crash. The lambdas return nothing, as
  // ASSERT requires, and a failed ASSERT ends the lambda but not the test.
  auto failOnce = [&] {
    h.HitCone(16, 9);
    ASSERT_TRUE(h.IsShown(kFailed));
  };
  auto retry = [&] {
    ASSERT_TRUE(h.Click("**/parking_LvlFailed/ParkingRetryBtn"));
    // Waits until the retried level has its clock running again; a cone hit before that would not
    // be a failure of a running level.
    h.Tick(5.2);
    ASSERT_TRUE(h.parking().isTimerOn);
  };
  failOnce();
  EXPECT_FALSE(h.IsShown(kSkip));
  retry();
  failOnce();
  EXPECT_FALSE(h.IsShown(kSkip));
  // The game goes on in a new city: the count stays.
  ASSERT_TRUE(h.Load("DADodi"));
  h.Tick(0.5);
  h.DriveToThePicker();
  h.Play(16);
  failOnce();
  EXPECT_TRUE(h.IsShown(kSkip)) << "the third failure in a row";
  // Offering the skip starts the count afresh. Failures 4 and 5 then count as 1 and 2, and failure
  // 6 is the third again, which the loop below checks.
  EXPECT_EQ(GameManager::lvlFailAttempt(h.engine()), 0);
  ASSERT_TRUE(h.Click("**/parkingSkipLvlPanel/SkipCloseBtn"));
  for (int i = 4; i <= 6; ++i) {
    retry();
    failOnce();
    EXPECT_EQ(h.IsShown(kSkip), i == 6) << "failure " << i;
  }
  // Skipped with an ad: on to the next level, which opens.
  const int unlocked = h.prefs().GetInt(keys::UnlockedParkingLevel);
  // The skip takes effect once the ad pays: the panels close and level 17 follows. All 50 levels
  // were open already, so the stored highest level must not change.
  ASSERT_TRUE(h.Click("**/parkingSkipLvlPanel/SkipParkingLvlBtn"));
  h.AdPays();
  EXPECT_FALSE(h.IsShown(kSkip));
  EXPECT_FALSE(h.IsShown(kFailed));
  h.Tick(2.5);
  EXPECT_EQ(h.parking().parkingLvlNo, 17);
  EXPECT_EQ(h.prefs().GetInt(keys::UnlockedParkingLevel), unlocked) << "level 16 was not the highest unlocked";
}

TEST(ParkingFailures, TheClockCountsDownInMinutesThenSecondsAndTimeUpFailsOnceThenAnAdGivesTheTimeAgain) {
  ParkingCity h;
  h.StartLevel(50);
  const float full = static_cast<float>(h.parking().parkingLvlsTimer.at(49));
  // The waits below work back from 20.5 s before the end, so the level's time must be long enough
  // for that first wait to make sense.
  ASSERT_GE(full, 30.f);
  EXPECT_TRUE(h.SentProgression("Start", 50));
  // Standing still in front of the course while the time runs.
  h.Tick(full - 20.5);
  EXPECT_EQ(h.TextOf("**/timerTxt"), "20Sec");
  h.Tick(12.0);
  EXPECT_EQ(h.TextOf("**/timerTxt"), "8Sec");
  EXPECT_TRUE(h.Find("**/timerTxt")->GetComponent<tween::Tween>()->isPlaying()) << "the last ten seconds pulse";
  float biggest = 1.f;
  // The largest scale over 30 frames is kept, because a single frame could catch the text at the
  // small end of its pulse.
  for (int i = 0; i < 30; ++i) {
    h.Frames(1);
    biggest = std::max(biggest, h.Find("**/timerTxt")->transform()->localScale().x);
  }
  EXPECT_GT(biggest, 1.1f) << "the pulse is seen, not restarted from its start every frame";
  h.Tick(9.0);
  ASSERT_TRUE(h.IsShown(kFailed));
  EXPECT_EQ(h.TextOf("**/failReasonTxt"), "TIME'S UP");
  EXPECT_FALSE(h.Car().enabled()) << "the car waits under the panel";
  EXPECT_EQ(GameManager::lvlFailAttempt(h.engine()), 1) << "one failure, however long the panel stays";
  h.Tick(3.0);
  EXPECT_EQ(GameManager::lvlFailAttempt(h.engine()), 1);
  EXPECT_TRUE(h.SentProgression("Fail", 50));

  ASSERT_TRUE(h.Click("**/parking_LvlFailed/Parking_ContinueBtn"));
  h.AdPays();
  EXPECT_FALSE(h.IsShown(kFailed));
  // After running out of time, continuing gives the whole time back. After a crash it keeps the
  // time left, as the next test shows.
  EXPECT_NEAR(h.parking().Timer, full, 0.1f);
  EXPECT_TRUE(h.parking().isTimerOn);
  EXPECT_TRUE(h.Car().enabled());
  ASSERT_TRUE(h.ParkForward(50));
  h.Tick(3.0);
  EXPECT_TRUE(h.IsShown(kComplete));
  EXPECT_TRUE(h.SentProgression("Complete", 50));
}

TEST(ParkingFailures, ContinueWithAnAdClearsTheCrashesAndTheLevelGoesOn) {
  ParkingCity h;
  h.StartLevel(16);
  h.HitCone(16, 9);
  ASSERT_TRUE(h.IsShown(kFailed));
  const float left = h.parking().Timer;
  ASSERT_TRUE(h.Click("**/parking_LvlFailed/Parking_ContinueBtn"));
  h.AdPays();
  EXPECT_FALSE(h.IsShown(kFailed));
  EXPECT_EQ(h.parking().crashesCount, 0);
  EXPECT_TRUE(h.parking().isTimerOn);
  EXPECT_NEAR(h.parking().Timer, left, 0.1f) << "the time left stays";
  // Off the cone, then into the bay.
  const Vector3 start = h.parking().parkingCarStartPoints.at(15)->position();
  testing_support::DriveLegs(h, h.Car(), {{start, true, 2.f}}, {10.f, 10.0, {}});
  ASSERT_TRUE(h.ParkForward(16));
}

TEST(ParkingFailures, RestartFromThePauseMenuKeepsTheTimeLeftAndRetryRestoresTheWholeTime) {
  ParkingCity h;
  h.StartLevel(16);
  const float full = static_cast<float>(h.parking().parkingLvlsTimer.at(15));
  const Vector3 start = h.parking().parkingCarStartPoints.at(15)->position();
  // Driving 12 units from the start makes the return to it measurable, and the time used here
  // makes the time left clearly differ from the full time. Without both, the checks after the
  // restart would prove nothing.
  testing_support::DriveLegs(h, h.Car(), {{start + Vector3{-12, 0, 0}, false, 2.f}});
  h.Tick(3.0);
  const float before = h.parking().Timer;
  ASSERT_LT(before, full - 3.f);
  ASSERT_TRUE(h.Click("**/PauseBtn"));
  ASSERT_TRUE(h.Click("**/pausePanel/Menu/RestartBtn"));
  h.Tick(4.2);
  EXPECT_LT(engine::Vector3::Distance(h.Car().transform()->position(), start), 0.5f) << "back at the start";
  EXPECT_NEAR(h.parking().Timer, before, 0.25f) << "the time left is kept";
  EXPECT_TRUE(h.parking().isTimerOn);
  EXPECT_EQ(h.parking().crashesCount, 0);

  h.HitCone(16, 9);
  ASSERT_TRUE(h.IsShown(kFailed));
  ASSERT_TRUE(h.Click("**/parking_LvlFailed/ParkingRetryBtn"));
  h.Tick(4.1);
  // The same level started over in two ways: the pause menu kept the remaining time, while Retry
  // after a failure gives all of it. Both put the car back on its start point.
  EXPECT_NEAR(h.parking().Timer, full, 0.2f) << "the whole time again";
  EXPECT_LT(engine::Vector3::Distance(h.Car().transform()->position(), start), 0.5f);
}

TEST(ParkingFailures, QuitGivesTheCarBackWithItsEngineAndTheCity) {
  ParkingCity h;
  h.EnterOwningTheCar(50);
  // Remembered before the level begins, because the level gives the car a torque of 300 and turns
  // its fuel use off. Quitting must undo both.
  const float torque = h.Controller(kCar)->engineTorque;
  h.DriveToThePicker();
  h.Play(16);
  EXPECT_FLOAT_EQ(h.Car().engineTorque, 300.f);
  EXPECT_FALSE(h.Car().useFuelConsumption);
  h.HitCone(16, 9);
  ASSERT_TRUE(h.Click("**/parking_LvlFailed/QuitParkingLvlBtn"));
  h.Tick(4.0);
  EXPECT_FALSE(h.parking().isParkingLevelStart);
  EXPECT_FALSE(h.IsShown(kFailed));
  EXPECT_FALSE(h.IsShown("**/parkingLvl_16"));
  EXPECT_FLOAT_EQ(h.Car().engineTorque, torque);
  EXPECT_TRUE(h.Car().useFuelConsumption);
  EXPECT_TRUE(h.IsShown("**/map"));
  EXPECT_TRUE(h.IsShown("**/cashCanvas"));
  EXPECT_TRUE(h.IsShown("**/exitCarButton"));
}

// ---- the licence test ------------------------------------------------------------

TEST(LicenceTest, LevelOneWithoutTimerOrCrashLimitThenTheFormGrantsTheLicence) {
  ParkingCity h;
  // Puts the tutorial at the licence lesson, so entering the city starts the test by itself,
  // without the list and without owning a car.
  h.FinishLessonsBefore(keys::Tut_GetLicense);
  h.Enter();
  h.Tick(2.0);
  city::Parking& p = h.parking();
  ASSERT_TRUE(p.isParkingLevelStart) << "seated in car 9, the licence test runs";
  EXPECT_EQ(p.parkingLvlNo, 1);
  EXPECT_EQ(h.TextOf("**/instructionText"), "PASS THIS TEST TO GET YOUR DRIVING LICENSE");
  EXPECT_FALSE(h.IsShown("**/timerImage"));
  EXPECT_TRUE(h.IsShown("**/tut_RaceHand"));
  EXPECT_TRUE(h.IsShown("**/AccelBtn")) << "the hand points at the gas pedal";
  EXPECT_FALSE(h.IsShown("**/BrakeBtn")) << "the brake comes with its marker";
  EXPECT_TRUE(h.IsShown("**/tut_BrakeCollider"));
  vehicle::CarController& car = *h.Controller(9);
  const float timer = p.Timer;
  h.Tick(5.0);
  EXPECT_FALSE(p.isTimerOn);
  // Compared exactly: a stopped clock must not move at all during the 5 s.
  EXPECT_EQ(p.Timer, timer);

  const Vector3 bay = h.BayAt(1), f = h.BayForward(1);
  // World, Parked and ParkForward look at the coupe, so for car 9 the collision component is
  // fetched here and the same three approach legs are written out.
  auto* world = h.Car_(9)->GetComponent<Car_Col_Detection>();
  ASSERT_TRUE(testing_support::DriveLegs(
      h, car, {{bay - f * 15.f, false, 2.f}, {bay - f * 7.f, false, 1.2f}, {bay + f * 1.5f, false, 0.6f}},
      {12.f, 30.0, [&] { return world->parkedCollider.get() != nullptr; }}));
  // Rolling over the brake marker on the way in gave the brake back (its
  // group goes with the driving HUD while the car stands parked) and its hand.
  EXPECT_TRUE(h.Find("**/BrakeBtn")->activeSelf());
  EXPECT_TRUE(h.IsShown("**/tut_BrakeHand"));
  EXPECT_FALSE(h.IsShown("**/tut_RaceHand"));
  h.Tick(3.5);
  EXPECT_FALSE(h.IsShown(kComplete)) << "no reward in the licence test";
  ASSERT_TRUE(h.IsShown("**/licensePanel"));
  ASSERT_TRUE(h.Click("**/licensePanel/TakePhotoBtn"));
  EXPECT_TRUE(h.IsShown("**/licensePanel")) << "the photo button does nothing";
  // Done is what grants the licence: it stores the lesson as finished, closes the form and brings
  // up the next instruction. The car is handed back a little later, hence the wait before the last
  // checks.
  ASSERT_TRUE(h.Click("**/licensePanel/LicenseDoneBtn"));
  EXPECT_EQ(h.Pref(keys::Tut_GetLicense), "1");
  EXPECT_FALSE(h.IsShown("**/licensePanel"));
  EXPECT_TRUE(h.IsShown("**/tut_instructionBG"));
  EXPECT_EQ(h.TextOf("**/tut_instructionBGText"),
            "YOU'VE GOT YOUR DRIVING LICENSE. NOW LET'S RACE WITH OTHER RACERS TO PROVE YOURSELF WORTHY OF A WORLD "
            "CHAMPION TITLE.");
  EXPECT_TRUE(h.IsShown("**/cashCanvas"));
  EXPECT_FALSE(h.IsShown("**/cashCanvas/CashBar"));
  h.Tick(1.0);
  EXPECT_FALSE(p.isParkingLevelStart);
  EXPECT_FALSE(car.isKinematic());
  EXPECT_TRUE(car.enabled());
}

TEST(LicenceTest, ConesHitInTheLicenceTestNeverFailIt) {
  ParkingCity h;
  h.FinishLessonsBefore(keys::Tut_GetLicense);
  h.Enter();
  h.Tick(2.0);
  ASSERT_TRUE(h.parking().isParkingLevelStart);
  vehicle::CarController& car = *h.Controller(9);
  const Vector3 cone = h.Cone(1, 9)->transform()->position();
  const Vector3 start = car.transform()->position();
  // HitCone drives the coupe, so the hits are written out for car 9. Each round takes the count
  // afresh, stops on a new crash and backs to the start to break the contact. Four rounds exceed
  // the three crashes that fail level 15 in free play.
  for (int i = 0; i < 4; ++i) {
    const int before = h.parking().crashesCount;
    testing_support::DriveLegs(h, car, {{cone, false, 0.3f}}, {12.f, 15.0, [&] { return h.parking().crashesCount > before; }});
    testing_support::DriveLegs(h, car, {{start, true, 2.f}}, {10.f, 10.0, {}});
  }
  EXPECT_EQ(h.parking().crashesCount, 4);
  EXPECT_FALSE(h.IsShown(kFailed));
}

}  // namespace
