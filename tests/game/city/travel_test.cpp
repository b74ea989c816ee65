// The bus between the districts, played as a player plays it: walk into the
// office's bus stop, press TRAVEL, choose a destination, pay 800 or watch an
// ad, sit through the 3-second ride held still, and step out at the
// district's point. And the bus lesson of a first launch, which only the
// junkyard ride ends, on arrival.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ga_manager.h"
#include "game/city/game_manager.h"
#include "game/city/travel.h"
#include "game/city/tutorial.h"
#include "game/state/keys.h"
#include "platform/analytics_sdk/analytics_runtime.h"
#include "scenes/prefabs/ad_layer_prefab.h"
#include "tests/support/city_harness.h"
#include "tests/support/city_walk.h"

namespace {

using engine::Vector3;

// Wildcard paths passed to IsShown and Click; kept here because most of the tests in the file
// check the same three objects.
constexpr const char* kChooser = "**/transportPanel";
constexpr const char* kRide = "**/travelingPanel";
constexpr const char* kTravelButton = "**/busTravelButton";

// The city with the analytics service and the ad layer beside it.
class Bus : public testing_support::CityHarness {
 public:
  // Registering the scene makes it loadable by name. EnterWith loads it before the city, so
  // GAManager is up before anything Sent or SentProgression looks for can happen.
  Bus() {
    AddScene("Analytics", [](engine::Scene& s) { s.CreateObject("GAManager")->AddComponent<GAManager>(); });
  }
  // Puts the player in the city with a known balance. The cash is written before Enter, so the
  // city opens on it. A failed ASSERT here returns from this helper only; the calling test goes
  // on.
  void EnterWith(int cash) {
    ASSERT_TRUE(Load("Analytics"));
    prefs().SetInt(keys::TotalCoins, cash);
    Enter();
    Tick(0.2);
  }
  Vector3 PlayerAt() { return gm().player->transform()->position(); }
  // Reads the kinematic flag of the player's body. It shows the hold itself, while the position
  // checks in the ride test show its effect.
  bool Frozen() { return gm().player->GetComponent<engine::Rigidbody>()->isKinematic(); }
  int Cash() { return prefs().GetInt(keys::TotalCoins); }
  // From where the city put him, walked into the office's bus stop.
  void WalkToTheStop() {
    // The button must be hidden first, so that its appearance below is the work of the walk. This
    // also means the helper can't be called while the player already stands at a stop.
    ASSERT_FALSE(IsShown(kTravelButton));
    ASSERT_TRUE(testing_support::WalkRoute(*this, {StopAt()}));
    ASSERT_TRUE(IsShown(kTravelButton)) << "the stop offers the bus";
  }
  Vector3 StopAt() { return Find("**/BusStops/BusStop_Office")->transform()->position(); }
  // Gives false both for a path without a Button and for a button that is switched off.
  bool Interactable(const std::string& path) {
    auto* b = Get<engine::Button>(path);
    return b && b->interactable();
  }
  // Scans the logged events of one kind for a field with this value. An event lacking the field
  // reads as empty, so it can't match a non-empty value.
  bool Sent(const std::string& kind, const std::string& field, const std::string& value) {
    for (auto& e : analytics_sdk::AnalyticsRuntime::Of(engine()).Events(analytics_sdk::kGameAnalyticsLibrary, kind))
      if (e.fields.value(field, "") == value) return true;
    return false;
  }
  // All three values must sit on the same event; three separate Sent calls could each be satisfied
  // by a different one.
  bool SentProgression(const std::string& status, const std::string& lesson, const std::string& phase) {
    for (auto& e : analytics_sdk::AnalyticsRuntime::Of(engine()).Events(analytics_sdk::kGameAnalyticsLibrary,
                                                                         "progression"))
      if (e.fields.value("status", "") == status && e.fields.value("progression02", "") == lesson &&
          e.fields.value("progression03", "") == phase)
        return true;
    return false;
  }
  // Ground distance only: both points are flattened to y = 0, so a spawn point set higher or lower
  // than the player's own origin still counts as reached.
  float Distance(Vector3 a, engine::Transform* b) { return Vector3::Distance(Flat(a), Flat(b->position())); }
  static Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
};

// The tutorial flags have to be set before the city is entered, since on entry it resumes at the
// first lesson left unset.
void FreePlay(Bus& h, int cash) {
  h.FinishTutorial();
  h.EnterWith(cash);
}

// ---- paying -------------------------------------------------------------------------

TEST(BusRide, PayingTheFareTakesExactlyEightHundredAndRidesWhatTooLittleCashRefuses) {
  struct Case {
    const char* name;
    int cash;
    bool rides;
  };
  // 800 and 799 sit on either side of the fare, so a comparison that is off by one in either
  // direction fails a row.
  const Case cases[] = {
      {"exactly the fare, leaving nothing", 800, true},
      {"plenty", 5000, true},
      {"one short", 799, false},
      {"nothing", 0, false},
  };
  // A new harness for each row gives it its own balance, position and event log; a Travel event
  // from a paid row can't leak into a refused one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bus h;
    FreePlay(h, c.cash);
    h.WalkToTheStop();
    ASSERT_TRUE(h.Click(kTravelButton));
    EXPECT_TRUE(h.IsShown(kChooser));
    EXPECT_TRUE(h.IsShown("**/transportPanel/neighbourhoodBtn"));
    EXPECT_FALSE(h.IsShown("**/transportPanel/junkyardBtn")) << "the junkyard is the lesson's alone";
    EXPECT_FALSE(h.IsShown("**/map")) << "the chooser takes the map's place";
    ASSERT_TRUE(h.Click("**/transportPanel/OfficeDestinationBtn"));
    ASSERT_TRUE(h.Click("**/transportPanel/TransportBtn"));
    if (!c.rides) {
      EXPECT_TRUE(h.IsShown("**/player_InsufficiantCash"));
      EXPECT_TRUE(h.IsShown(kChooser)) << "the chooser stays open";
      EXPECT_FALSE(h.IsShown(kRide));
      EXPECT_EQ(h.Cash(), c.cash);
      // Longer than the 3-second ride, so a ride started by mistake would have moved him by the
      // time the position is checked.
      h.Tick(4);
      EXPECT_LT(h.Distance(h.PlayerAt(), h.Find("**/BusStops/BusStop_Office")->transform()), 2.5f) << "no ride";
      EXPECT_FALSE(h.Sent("resource", "itemType", "Travel"));
      continue;
    }
    EXPECT_EQ(h.Cash(), c.cash - 800);
    EXPECT_EQ(h.TextOf("**/decCoins"), "-800");
    EXPECT_TRUE(h.IsShown(kRide));
    EXPECT_FALSE(h.IsShown(kChooser));
    EXPECT_FALSE(h.IsShown("**/player_InsufficiantCash"));
    EXPECT_TRUE(h.Sent("resource", "itemType", "Travel"));
    EXPECT_TRUE(h.Sent("design", "eventId", "Travel_To_Office"));
    // Just past the end of the ride. The cash is read again afterwards to catch a second charge
    // made during the ride or on arrival.
    h.Tick(3.2);
    EXPECT_LT(h.Distance(h.PlayerAt(), h.gm().ofc_SpawnPoint.get()), 0.1f);
    EXPECT_EQ(h.Cash(), c.cash - 800) << "paid once";
  }
}

TEST(BusRide, TheChooserWithNoDestinationChosenTakesNothingAndItsBackButtonGivesTheStreetBack) {
  Bus h;
  FreePlay(h, 5000);
  ASSERT_TRUE(h.IsShown("**/map"));
  h.WalkToTheStop();
  ASSERT_TRUE(h.Click(kTravelButton));
  // 5000 covers the fare, so only the missing destination can be what stops this ride.
  ASSERT_TRUE(h.Click("**/transportPanel/TransportBtn"));
  EXPECT_EQ(h.Cash(), 5000) << "no destination, nothing to pay for";
  EXPECT_FALSE(h.IsShown(kRide));
  EXPECT_FALSE(h.IsShown("**/fp_Canvas")) << "the walking controls make way";
  ASSERT_TRUE(h.Click("**/transportPanel/TransportPanelBackBtn"));
  EXPECT_TRUE(h.IsShown("**/fp_Canvas"));
  EXPECT_FALSE(h.IsShown(kChooser));
  EXPECT_TRUE(h.IsShown("**/map")) << "the map the chooser hid comes back";
  // He never left the stop, so the button has to return without him walking in again.
  EXPECT_TRUE(h.IsShown(kTravelButton)) << "still at the stop";
}

// ---- the ride -----------------------------------------------------------------------

TEST(BusRide, TheRideTakesThreeSecondsMovesAfterOneAndHoldsThePlayerStillThroughout) {
  Bus h;
  FreePlay(h, 5000);
  h.WalkToTheStop();
  ASSERT_TRUE(h.Click(kTravelButton));
  ASSERT_TRUE(h.Click("**/transportPanel/neighbourhoodBtn"));
  ASSERT_TRUE(h.Click("**/transportPanel/TransportBtn"));
  // Taken after paying and before any tick, as the reference for the first second, when he must
  // not move.
  const Vector3 boarded = h.PlayerAt();
  engine::Transform* hood = h.gm().neigbourHood_SpawnPoint.get();
  // The player pushes the stick all the way the whole ride.
  h.engine().input().SetAxis("Vertical", 1.f);
  struct Moment {
    double at;  // seconds into the ride
    bool moved, riding;
  };
  // The times come in pairs around each change: 0.95 and 1.1 around the move, 2.95 and 3.1 around
  // the end.
  const Moment moments[] = {{0.5, false, true}, {0.95, false, true}, {1.1, true, true},
                            {2.0, true, true},  {2.95, true, true},  {3.1, true, false}};
  double now = 0;
  Vector3 movedTo{};
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.at);
    // Tick takes a duration, not a point in time, so each step runs the difference: from 0.5 to
    // 0.95 it ticks 0.45.
    h.Tick(m.at - now);
    now = m.at;
    EXPECT_EQ(h.IsShown(kRide), m.riding);
    EXPECT_EQ(h.Frozen(), m.riding) << "held still while riding, free after";
    EXPECT_EQ(h.IsShown("**/cashCanvas"), !m.riding);
    EXPECT_EQ(h.IsShown("**/fp_Canvas"), !m.riding);
    if (!m.moved) {
      EXPECT_LT(Vector3::Distance(h.PlayerAt(), boarded), 0.01f) << "not a step at the stop";
    } else if (m.riding) {
      EXPECT_LT(h.Distance(h.PlayerAt(), hood), 0.01f) << "not a step at the destination";
      // Ends up holding the position at 2.95, the last moment he is still held; the walk after the
      // ride is measured from there.
      movedTo = h.PlayerAt();
    }
  }
  EXPECT_TRUE(h.IsShown("**/map"));
  EXPECT_TRUE(h.IsShown("**/cashCanvas/XpBar"));
  // Free again: the held stick walks him off.
  h.Tick(0.5);
  EXPECT_GT(Vector3::Distance(h.PlayerAt(), movedTo), 0.5f);
  h.engine().input().SetAxis("Vertical", 0.f);
}

TEST(BusRide, EachMarketRideStepsOutAtOneOfTheMarketPointsEveryOneOfThemReachable) {
  // The draw of each ride, queued: every point, and a draw beyond the last
  // point still lands on one.
  struct Case {
    double draw;
    int point;
  };
  // With three points the last index is 2. A draw of 7 must be clamped to 2; wrapping it round
  // would give 7 % 3 = 1 and fail the row.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}};
  Bus h;
  FreePlay(h, 100000);
  // The cases index up to point 2, so the test stops here if the list has another size.
  ASSERT_EQ(h.gm().market_SpawnPoint.size(), 3u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    h.WalkToTheStop();
    ASSERT_TRUE(h.Click(kTravelButton));
    ASSERT_TRUE(h.Click("**/transportPanel/MarketDestinationBtn"));
    // Queued after the walk and the choice, right before the click that starts the ride, so that
    // no earlier draw uses it up.
    h.engine().random().QueueNext(c.draw);
    ASSERT_TRUE(h.Click("**/transportPanel/TransportBtn"));
    h.Tick(3.1);
    EXPECT_EQ(h.gm().travel().randomSpawnPoint, c.point);
    EXPECT_LT(h.Distance(h.PlayerAt(), h.gm().market_SpawnPoint[c.point].get()), 0.01f);
    // Back to the office by bus for the next ride.
    ASSERT_TRUE(h.Place("**/player", 40, 0, 36));
    // The next pass starts with WalkToTheStop, which requires the travel button to be hidden; the
    // tick lets the city take in the new position.
    h.Tick(0.2);
  }
}

TEST(BusRide, TheMarketPointsAreDrawnEvenly) {
  // The seeded generator's own draws over many rides: each of the three
  // points about a third of the time.
  Bus h;
  // 45 rides cost 45 * 800 = 36000, so the cash can't run out halfway.
  FreePlay(h, 1000000);
  std::array<int, 3> arrivals{};
  constexpr int kRides = 45;
  // Walked once only. Later passes put the player beside the market stop, where the button is
  // already up and WalkToTheStop would fail.
  h.WalkToTheStop();
  for (int i = 0; i < kRides; ++i) {
    ASSERT_TRUE(h.Click(kTravelButton));
    ASSERT_TRUE(h.Click("**/transportPanel/MarketDestinationBtn"));
    ASSERT_TRUE(h.Click("**/transportPanel/TransportBtn"));
    h.Tick(3.05);
    for (int p = 0; p < 3; ++p)
      if (h.Distance(h.PlayerAt(), h.gm().market_SpawnPoint[p].get()) < 0.01f) ++arrivals[p];
    // The stop again (the market's own stop is as good as any).
    const Vector3 stop = h.Find("**/BusStops/BusStop_Market")->transform()->position();
    // One unit from the stop's centre is close enough for its button, which the next pass clicks
    // at once after the short tick.
    ASSERT_TRUE(h.Place("**/player", stop.x, 0, stop.z + 1.f));
    h.Tick(0.1);
  }
  // A ride that ends at none of the points adds nothing, which leaves the sum short of 45.
  EXPECT_EQ(arrivals[0] + arrivals[1] + arrivals[2], kRides);
  // For a fair draw the standard deviation is sqrt(45 * 1/3 * 2/3), about 3.2, so 7 and 24 lie
  // roughly two and a half to three deviations from 15.
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    // 15 expected; a point never or nearly always drawn fails.
    EXPECT_GE(arrivals[p], 7);
    EXPECT_LE(arrivals[p], 24);
  }
}

// ---- the ad -------------------------------------------------------------------------

TEST(BusRide, AWatchedAdPaysTheRideThroughTheDispatcherAndTakesNoCash) {
  // The plain harness is enough, because this test checks no analytics events and starts from the
  // Startup scene instead of the Analytics one.
  testing_support::CityHarness h;
  h.FinishTutorial();
  h.prefs().SetInt(keys::ProfileSubmitted, 1);
  // The start-up scene brings the ad layer and the dispatcher up.
  ASSERT_TRUE(h.Load("Startup"));
  h.Tick(10);
  ASSERT_EQ(h.SceneName(), "MainMenu");
  // 300 is less than the fare of 800, so only the ad can get him on the bus.
  h.prefs().SetInt(keys::TotalCoins, 300);
  ASSERT_TRUE(h.Load("DADodi"));
  h.Tick(1);
  const Vector3 stop = h.Find("**/BusStops/BusStop_Office")->transform()->position();
  ASSERT_TRUE(testing_support::WalkRoute(h, {stop}));
  ASSERT_TRUE(h.Click(kTravelButton));
  ASSERT_TRUE(h.Click("**/transportPanel/MarketDestinationBtn"));
  ASSERT_TRUE(h.Click("**/transportPanel/WatchAdForTravel"));
  // Waits for the ride panel rather than a fixed time, so the test doesn't depend on how long the
  // ad runs. The 3.2 seconds below are counted from that moment.
  ASSERT_TRUE(h.engine().RunUntil([&] { return h.IsShown(kRide); }, 60 * 30)) << "the ad plays, then the ride";
  EXPECT_FALSE(h.IsShown(kChooser));
  EXPECT_EQ(h.prefs().GetInt(keys::TotalCoins), 300) << "the ad paid";
  h.Tick(3.2);
  // The draw isn't queued here, so arriving at any of the market points will do.
  bool atMarket = false;
  for (const auto& p : h.gm().market_SpawnPoint)
    atMarket |= Vector3::Distance(h.gm().player->transform()->position(), p->position()) < 0.1f;
  EXPECT_TRUE(atMarket);
}

// ---- the bus lesson -----------------------------------------------------------------

void BusLesson(Bus& h) {
  // Sets the flags of the earlier lessons only, which makes the bus lesson the first unset one and
  // so the one the city resumes at.
  h.FinishLessonsBefore(keys::Tut_GoToBusStop);
  h.EnterWith(15000);
  ASSERT_TRUE(h.IsShown("**/tut_GoToBusStopArrows"));
  ASSERT_EQ(h.TextOf("**/instructionPanel/instructionText"), "GO TO BUS STOP");
}

TEST(BusLesson, TheChooserOffersOnlyTheJunkyardWithItsHandsAndTheRideThereEndsTheLessonOnArrival) {
  Bus h;
  BusLesson(h);
  h.WalkToTheStop();
  ASSERT_TRUE(h.Click(kTravelButton));
  EXPECT_FALSE(h.IsShown("**/tut_GoToBusStopArrows"));
  EXPECT_FALSE(h.IsShown("**/instructionPanel"));
  EXPECT_TRUE(h.IsShown("**/tut_Panel"));
  EXPECT_TRUE(h.IsShown("**/tut_JunkyardHand"));
  EXPECT_TRUE(h.IsShown("**/transportPanel/junkyardBtn"));
  EXPECT_FALSE(h.IsShown("**/transportPanel/neighbourhoodBtn"));
  // The other destinations are locked, not removed, so the check is on the button's state and not
  // on its visibility.
  EXPECT_FALSE(h.Interactable("**/transportPanel/OfficeDestinationBtn"));
  EXPECT_FALSE(h.Interactable("**/transportPanel/MarketDestinationBtn"));
  EXPECT_TRUE(h.IsShown("**/transportPanel/ChooseHint"));
  EXPECT_FALSE(h.IsShown("**/transportPanel/PayHint"));

  ASSERT_TRUE(h.Click("**/transportPanel/junkyardBtn"));
  EXPECT_FALSE(h.IsShown("**/tut_JunkyardHand"));
  EXPECT_TRUE(h.IsShown("**/transportPanel/PayHint"));
  EXPECT_FALSE(h.IsShown("**/transportPanel/ChooseHint"));
  EXPECT_FALSE(h.IsShown("**/tut_GoHand"));
  // The hand appears with a delay: still hidden right after the choice, it must be there 0.7
  // seconds later.
  h.Tick(0.7);
  EXPECT_TRUE(h.IsShown("**/tut_GoHand")) << "the hand moves to the pay button";

  ASSERT_TRUE(h.Click("**/transportPanel/TransportBtn"));
  // The lesson's ride costs the normal fare: 15000 - 800 = 14200.
  EXPECT_EQ(h.Cash(), 14200);
  // Two seconds in, he has been moved but the ride still runs; the 1.2 seconds after it bring the
  // total to 3.2, past the end.
  h.Tick(2.0);
  // Compared with "1" by inequality because a flag that was never written passes too.
  EXPECT_NE(h.Pref(keys::Tut_GoToBusStop), "1") << "written on arrival only";
  h.Tick(1.2);
  EXPECT_EQ(h.Pref(keys::Tut_GoToBusStop), "1");
  EXPECT_LT(h.Distance(h.PlayerAt(), h.gm().junkyard_Point.get()), 0.1f);
  EXPECT_TRUE(h.Sent("design", "eventId", "Travel_To_Junkyard"));
  EXPECT_FALSE(h.Frozen());
  EXPECT_FALSE(h.IsShown("**/tut_GoHand"));
  EXPECT_FALSE(h.IsShown("**/tut_Panel"));
  EXPECT_TRUE(h.IsShown("**/tut_PurchaseCarArrows"));
  EXPECT_EQ(h.TextOf("**/instructionPanel/instructionText"), "GO TO THE JUNKYARD & BUY YOUR FIRST CAR");
  EXPECT_TRUE(h.IsShown("**/instructionPanel"));
  EXPECT_FALSE(h.IsShown("**/map"));
  EXPECT_TRUE(h.IsShown("**/ActionRow/RunBtn"));
  EXPECT_TRUE(h.IsShown("**/ActionRow/JumpBtn"));
  EXPECT_TRUE(h.SentProgression("Complete", "_2", "_Bus_Stop_Complete"));
  EXPECT_TRUE(h.SentProgression("Start", "_3", "_Junkyard_Start"));
  // The chooser's second destination is the neighbourhood for good.
  EXPECT_TRUE(h.Find("**/transportPanel/neighbourhoodBtn")->activeSelf());
  EXPECT_FALSE(h.Find("**/transportPanel/junkyardBtn")->activeSelf());
}

TEST(BusLesson, LeavingTheChooserPointsAtTheStopAgain) {
  Bus h;
  BusLesson(h);
  h.WalkToTheStop();
  ASSERT_TRUE(h.Click(kTravelButton));
  ASSERT_TRUE(h.Click("**/transportPanel/junkyardBtn"));
  ASSERT_TRUE(h.Click("**/transportPanel/TransportPanelBackBtn"));
  // Longer than the 0.7 seconds the pay hand is given to appear above, so a hand still pending
  // after the back button would show up here.
  h.Tick(1);
  EXPECT_FALSE(h.IsShown(kChooser));
  for (const char* hint : {"**/tut_Panel", "**/tut_JunkyardHand", "**/tut_GoHand"}) EXPECT_FALSE(h.IsShown(hint)) << hint;
  EXPECT_TRUE(h.IsShown("**/tut_GoToBusStopArrows"));
  EXPECT_TRUE(h.IsShown("**/instructionPanel"));
  EXPECT_EQ(h.Cash(), 15000);
}

TEST(BusLesson, AQuitDuringTheJunkyardRideLeavesTheLessonOpenForTheNextStart) {
  Bus h;
  BusLesson(h);
  h.WalkToTheStop();
  ASSERT_TRUE(h.Click(kTravelButton));
  ASSERT_TRUE(h.Click("**/transportPanel/junkyardBtn"));
  ASSERT_TRUE(h.Click("**/transportPanel/TransportBtn"));
  h.Tick(1.5);  // moved, not yet arrived
  // Makes sure the quit falls between the move and the arrival; at an earlier moment the unset
  // flag would prove less.
  ASSERT_LT(h.Distance(h.PlayerAt(), h.gm().junkyard_Point.get()), 0.1f);
  // The stored prefs outlive the restart but the loaded scenes don't, hence Analytics is loaded
  // again. Enter is called directly because EnterWith would overwrite the saved cash.
  h.Restart();
  EXPECT_NE(h.Pref(keys::Tut_GoToBusStop), "1");
  ASSERT_TRUE(h.Load("Analytics"));
  h.Enter();
  h.Tick(0.2);
  EXPECT_TRUE(h.IsShown("**/tut_GoToBusStopArrows"));
  EXPECT_EQ(h.TextOf("**/instructionPanel/instructionText"), "GO TO BUS STOP");
  // He starts the lesson over at its own spawn point and not at the junkyard, where the
  // interrupted ride had already put him.
  EXPECT_LT(h.Distance(h.PlayerAt(), h.gm().tutorial().tut_OfcSpawnPoint.get()), 0.1f);
  EXPECT_FALSE(h.Frozen());
  EXPECT_FALSE(h.IsShown(kRide));
}

}  // namespace
