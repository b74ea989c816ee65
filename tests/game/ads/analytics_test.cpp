// The analytics facade as the game uses it: GameAnalytics events through
// GAManager with the catalogue's names, Firebase's start-up and its generic
// event, ad-revenue impressions, and the push token that never reaches a log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/ads/analytics_events.h"
#include "game/ads/firebase_analytics_manager.h"
#include "game/ads/firebase_manager.h"
#include "game/ads/ga_manager.h"
#include "platform/analytics_sdk/analytics_runtime.h"
#include "platform/analytics_sdk/firebase.h"
#include "scenes/startup_scene.h"

using nlohmann::json;
namespace ae = analytics_events;
namespace sdk = analytics_sdk;
namespace fs = std::filesystem;

namespace {

// Each test has its own engine, and the analytics runtime is looked up from it, so recorded events
// do not carry over between tests. Runtime settings are changed before Launch, so that they are in
// place when the managers start. Launch only loads the scene; frames must be run before events
// come out, one for GameAnalytics and several for Firebase, which waits for its dependency check.
struct AnalyticsTest : ::testing::Test {
  engine::Engine e;
  // Must stay below e: members are initialised in the order they are declared, and this reference
  // is obtained from the engine.
  sdk::AnalyticsRuntime& rt = sdk::AnalyticsRuntime::Of(e);

  // The three managers come from the start-up scene itself, so the tests use them wired as that
  // scene wires them. A failed ASSERT here ends Launch, not the test that called it. No frame is
  // run, which lets a test act before the libraries have started.
  void Launch() {
    e.scenes().Register(0, "Startup", scenes::BuildStartupScene);
    e.scenes().LoadNow(0);
    ASSERT_TRUE(GAManager::Instance(e));
    ASSERT_TRUE(FirebaseManager::Instance(e));
    ASSERT_TRUE(TavrenRemoteAds::FirebaseAnalyticsManager::Instance(e));
  }
  // Without a kind nothing is filtered out, so GA().empty() says that no event of any kind was
  // recorded.
  std::vector<sdk::RecordedEvent> GA(std::string_view kind = {}) { return rt.Events(sdk::kGameAnalyticsLibrary, kind); }
  std::vector<sdk::RecordedEvent> Firebase(std::string_view kind = {}) { return rt.Events(sdk::kFirebaseLibrary, kind); }
};

TEST_F(AnalyticsTest, EachEventKindCarriesItsFields) {
  Launch();
  e.RunFrames(1);  // GAManager starts the library
  // One call through GAManager per case, with the exact kind and fields it must record. Fields are
  // compared as a whole, so an extra key fails just as a missing one does: the design event sent
  // without a value must have no value key at all, not a zero.
  struct Case {
    const char* what;
    std::function<void(GAManager&)> send;
    const char* kind;
    // Amounts are passed as float and compared for equality, so the cases use numbers a float
    // holds exactly: 2.5f equals 2.5, whereas 0.1f would not equal 0.1.
    json fields;
  };
  const Case cases[] = {
      {"design", [](GAManager& g) { g.CustomDesignEvent("InGarage"); }, "design", {{"eventId", "InGarage"}}},
      {"design with a value", [](GAManager& g) { g.CustomDesignEvent("Stunt_2XReward", 2.5f); }, "design",
       {{"eventId", "Stunt_2XReward"}, {"value", 2.5}}},
      {"progression", [](GAManager& g) { g.NewProgressionEvent(GAProgressionStatus::Fail, "Stunt_Lvl_", "4", "_Fail"); },
       "progression",
       {{"status", "Fail"}, {"progression01", "Stunt_Lvl_"}, {"progression02", "4"}, {"progression03", "_Fail"}}},
      {"resource",
       [](GAManager& g) { g.NewResourceEvent(GAResourceFlowType::Source, "Cash", 7500.f, "Car", "Car_4_Sold"); },
       "resource",
       {{"flowType", "Source"}, {"currency", "Cash"}, {"amount", 7500.0}, {"itemType", "Car"}, {"itemId", "Car_4_Sold"}}},
      {"ad",
       [](GAManager& g) {
         g.RewardAdEvent(GAAdAction::RewardReceived, GAAdType::RewardedVideo, "APPLOVIN", ae::ad_placement::kTravel);
       },
       "ad",
       {{"adAction", "RewardReceived"}, {"adType", "RewardedVideo"}, {"adSdkName", "APPLOVIN"}, {"adPlacement", "Travel"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so the size of 1 below counts this event alone; otherwise the second
    // case would find two.
    rt.ClearRecord();
    c.send(*GAManager::Instance(e));
    auto got = GA();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, c.kind);
    EXPECT_EQ(got[0].fields, c.fields);
  }
}

// Takes catalogue entries all the way to the record, where other tests check the names and the
// sending apart. The paint comes before the car in the arguments, so (7, 3) reads
// Color_7_Of_Car_3. Paint is money spent, so its flow is Sink while the amount stays a positive
// 1200.
TEST_F(AnalyticsTest, BuyingPaint7ForCar3SendsTheCatalogueEvents) {
  Launch();
  e.RunFrames(1);
  GAManager& ga = *GAManager::Instance(e);
  ga.CustomDesignEvent(ae::design::ColorPurchased(7, 3));
  ga.NewResourceEvent(ae::resource::Paint(7, 1200.f));
  auto design = GA("design");
  ASSERT_EQ(design.size(), 1u);
  EXPECT_EQ(design[0].fields["eventId"], "Color_7_Of_Car_3_Purchased");
  auto res = GA("resource");
  ASSERT_EQ(res.size(), 1u);
  EXPECT_EQ(res[0].fields, (json{{"flowType", "Sink"}, {"currency", "Cash"}, {"amount", 1200.0}, {"itemType", "Color"},
                                 {"itemId", "7"}}));
}

// A plain TEST, since the catalogue functions need no engine. The expected names are written out
// in full instead of being joined from the same parts, so a change to a joining rule shows up
// here.
TEST(AnalyticsCatalogue, NamesAreJoinedFromTheirPartsAsTheDashboardsExpect) {
  using ae::Upgrade;
  // The car is the last argument where there are several: (4, 1) is wheel 4 of car 1, and (Speed,
  // 3, 1) is speed level 3 of car 1. The two numbers differ in each such row, so swapped arguments
  // would be noticed. Zero is an ordinary car number: CarOnSale(0) gives Car_0_OnSale.
  const std::pair<std::string, std::string> design[] = {
      {ae::design::CarPurchased(3), "Car_3_Pruchased"},
      {ae::design::CarSold(12), "Car_12_Sold"},
      {ae::design::CarOnSale(0), "Car_0_OnSale"},
      {ae::design::CarRemoveFromSale(5), "Car_5_RemoveFromSale"},
      {ae::design::CarWashed(9), "Car_9_Washed"},
      {ae::design::CarFuelRefilled(9), "Car_9_FuelRefilled"},
      {ae::design::BargainingWithSellerStarted(2), "BargainingWithSeller_Of_Car2_Started"},
      {ae::design::BargainingWithBuyerStarted(2), "BargainingWithBuyer_Of_Car2_Started"},
      {ae::design::WheelPurchased(4, 1), "Wheel_4_Of_Car_1_Purchased"},
      {ae::design::SpoilerPurchased(2, 6), "Spoiler_2_Of_Car_6_Purchased"},
      {ae::design::UpgradePurchased(Upgrade::Speed, 3, 1), "Upgrade_Speed_Lvl_3_Of_Car_1_Purchased"},
      {ae::design::UpgradePurchased(Upgrade::Handling, 2, 1), "Upgrade_Handling_Lvl_2_Of_Car_1_Purchased"},
      {ae::design::UpgradePurchased(Upgrade::Brake, 1, 8), "Upgrade_Brake_Lvl_1_Of_Car_8_Purchased"},
  };
  for (auto& [got, want] : design) EXPECT_EQ(got, want);

  using S = GAProgressionStatus;
  using L = ae::TutorialLesson;
  // The three parts are kept apart because the place of the cuts matters too: the same joined text
  // split elsewhere would be a different event.
  struct P {
    ae::Progression got;
    S status;
    const char *a, *b, *c;
  };
  // The third part ends with the status, so Start for parking level 4 gives Parking_Lvl_, 4 and
  // _Start. A tutorial lesson supplies both its number and its name: Junkyard gives _3 and
  // _Junkyard_Start. Renumbering the lessons would therefore change the names sent.
  const P progression[] = {
      {ae::progression::ParkingLevel(S::Start, 4), S::Start, "Parking_Lvl_", "4", "_Start"},
      {ae::progression::ParkingLevel(S::Complete, 4), S::Complete, "Parking_Lvl_", "4", "_Complete"},
      {ae::progression::StuntLevel(S::Fail, 2), S::Fail, "Stunt_Lvl_", "2", "_Fail"},
      {ae::progression::EndlessMode(S::Start), S::Start, "Endless", "_Mode", "_Start"},
      {ae::progression::Tutorial(S::Start, L::Controls), S::Start, "Tutorial", "_1", "_Controls_Start"},
      {ae::progression::Tutorial(S::Complete, L::BusStop), S::Complete, "Tutorial", "_2", "_Bus_Stop_Complete"},
      {ae::progression::Tutorial(S::Start, L::Junkyard), S::Start, "Tutorial", "_3", "_Junkyard_Start"},
      {ae::progression::Tutorial(S::Complete, L::CarCustomization), S::Complete, "Tutorial", "_5",
       "_Car_Customization_Complete"},
      {ae::progression::Tutorial(S::Start, L::BuyAnotherCar), S::Start, "Tutorial", "_9", "_Buy_Another_Car_Start"},
      {ae::progression::Tutorial(S::Complete, L::Map), S::Complete, "Tutorial", "_10", "_Map_Complete"},
      {ae::progression::Tutorial(S::Complete, L::TowTruck), S::Complete, "Tutorial", "_12", "_Tow_Truck_Complete"},
      {ae::progression::Race(S::Complete, ae::RaceKind::LapKnockout, "Race_Harbour"), S::Complete, "Race_LapKnockout_",
       "Race_Harbour", "_Complete"},
  };
  for (const P& p : progression) {
    // Names the failing row, which the separate checks on status and parts would not do.
    SCOPED_TRACE(std::string(p.a) + p.b + p.c);
    EXPECT_EQ(p.got.status, p.status);
    EXPECT_EQ(p.got.progression01, p.a);
    EXPECT_EQ(p.got.progression02, p.b);
    EXPECT_EQ(p.got.progression03, p.c);
  }

  using F = GAResourceFlowType;
  // Currency is no column here, because each row is expected to carry Cash.
  struct R {
    ae::Resource got;
    F flow;
    float amount;
    const char *type, *id;
  };
  // Spending is Sink and earning is Source, with the amount positive either way: buying Car3 for
  // 5000 and selling it for 9000 differ by flow and id, not by sign. For upgrades the type holds
  // the kind and the id only the level. A racing reward has nothing to identify it, so its id is a
  // dash.
  const R resources[] = {
      {ae::resource::CarPurchase("Car3", 5000), F::Sink, 5000, "Car", "Car3_Purchased"},
      {ae::resource::CarSale("Car3", 9000), F::Source, 9000, "Car", "Car3_Sold"},
      {ae::resource::CarWash("Car3", 1000), F::Sink, 1000, "Car_Wash", "Car3"},
      {ae::resource::FuelRefill("DustBody_7", 300), F::Sink, 300, "Fuel_Of", "DustBody_7_Is_Refilled"},
      {ae::resource::UpgradePurchase(Upgrade::Brake, 2, 800), F::Sink, 800, "Upgrade_Brake_Lvl_", "2"},
      {ae::resource::ParkingLevelReward(3, 1500), F::Source, 1500, "In_Parking_Lvl", "3"},
      {ae::resource::RacingReward(2000), F::Source, 2000, "In_Racing", "-"},
      {ae::resource::StuntLevelReward(5, 700), F::Source, 700, "In_Stunt_Lvl", "5"},
  };
  for (const R& r : resources) {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(r.got.flow, r.flow);
    EXPECT_EQ(r.got.currency, "Cash");
    EXPECT_FLOAT_EQ(r.got.amount, r.amount);
    EXPECT_EQ(r.got.itemType, r.type);
    EXPECT_EQ(r.got.itemId, r.id);
  }
}

// No frame has run since Launch, so the library is not started and the event has to wait inside;
// the first frame starts the library and sends it once. Firebase's LogEvent behaves the other way
// and drops what comes too early.
TEST_F(AnalyticsTest, EventsSentBeforeGameAnalyticsStartsAreHeldAndThenSent) {
  Launch();
  GAManager::Instance(e)->CustomDesignEvent(ae::design::kInGarage);  // before the first frame: not started
  EXPECT_TRUE(GA().empty());
  e.RunFrames(1);
  ASSERT_EQ(GA().size(), 1u);
  EXPECT_EQ(GA()[0].fields["eventId"], "InGarage");
}

TEST_F(AnalyticsTest, AnAppLovinPaidImpressionLogsAdImpressionInUSD) {
  Launch();
  e.RunFrames(5);
  // Asserted first, so a start-up that has not finished is reported as such and not as a missing
  // impression.
  ASSERT_TRUE(FirebaseManager::isFirebaseInit(e));
  TavrenRemoteAds::FirebaseAnalyticsManager::Instance(e)->LogAdImpressionEvent("AppLovin", "AppLovin Exchange",
                                                                              "Main_Interstitial", "INTER", 0.0125);
  auto got = Firebase("event");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].fields["name"], "ad_impression");
  const json& p = got[0].fields["parameters"];
  // The caller passes no currency; the manager adds USD itself, so the value handed in has to be
  // in dollars already.
  EXPECT_EQ(p, (json{{"ad_platform", "AppLovin"}, {"ad_source", "AppLovin Exchange"}, {"ad_unit_name", "Main_Interstitial"},
                     {"ad_format", "INTER"}, {"value", 0.0125}, {"currency", "USD"}}));
  EXPECT_TRUE(p["value"].is_number_float());
}

TEST_F(AnalyticsTest, LogEventSendsNothingBeforeInitialisationAndOneFrameLaterAfter) {
  // Four frames keep Firebase down after the first two and let it come up within the next five: 2
  // is short of 4, and 7 is past it.
  rt.settings().dependencyCheckFrames = 4;
  Launch();
  e.RunFrames(2);
  ASSERT_FALSE(FirebaseManager::isFirebaseInit(e));
  FirebaseManager::Instance(e)->LogEvent("level_up", "level", "5");
  e.RunFrames(5);
  ASSERT_TRUE(FirebaseManager::isFirebaseInit(e));
  EXPECT_TRUE(Firebase().empty()) << "an event before the dependency check is dropped, not kept";

  FirebaseManager::Instance(e)->LogEvent("level_up", "level", "6");
  EXPECT_TRUE(Firebase().empty()) << "not in the same frame";
  e.RunFrames(1);
  auto got = Firebase();
  // One LogEvent call leaves two records in a fixed order: the parameter is set as a user property
  // first, then the event goes out carrying the same parameter.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, "user_property");
  EXPECT_EQ(got[0].fields, (json{{"name", "level"}, {"value", "6"}}));
  EXPECT_EQ(got[1].kind, "event");
  EXPECT_EQ(got[1].fields, (json{{"name", "level_up"}, {"parameters", {{"level", "6"}}}}));
  e.RunFrames(3);
  EXPECT_EQ(Firebase().size(), 2u) << "sent once";
}

TEST_F(AnalyticsTest, TheDependencyCheckDecidesWhetherFirebaseRuns) {
  struct Case {
    sdk::DependencyStatus status;
    bool init;
    const char* line;
  };
  const Case cases[] = {
      {sdk::DependencyStatus::Available, true, "Firebase: Successfully resolved all Firebase dependencies: Available"},
      {sdk::DependencyStatus::UnavailableMissing, false,
       "Firebase: Could not resolve all Firebase dependencies: UnavailableMissing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh engine for each case, because the status has to be set before the scene loads and
    // the second case must not meet the managers of the first.
    engine::Engine e2;
    auto& r = sdk::AnalyticsRuntime::Of(e2);
    r.settings().dependencyStatus = c.status;
    e2.scenes().Register(0, "Startup", scenes::BuildStartupScene);
    e2.scenes().LoadNow(0);
    e2.RunFrames(5);
    EXPECT_EQ(FirebaseManager::isFirebaseInit(e2), c.init);
    EXPECT_TRUE(e2.log().Contains(c.line));
    // The listeners are attached only when the check succeeds. An exact count of 1 also catches a
    // manager that subscribes twice.
    EXPECT_EQ(r.messaging().tokenListenerCount(), c.init ? 1 : 0);
    EXPECT_EQ(r.messaging().messageListenerCount(), c.init ? 1 : 0);
    if (c.init) {
      EXPECT_EQ(r.firebaseApp().logLevel(), sdk::LogLevel::Debug);
    }
    FirebaseManager::Instance(e2)->LogEvent("level_up", "level", "1");
    // LogEvent sends a frame after the call, so two frames leave time for it. After a failed check
    // nothing at all may be recorded.
    e2.RunFrames(2);
    EXPECT_EQ(r.Events(sdk::kFirebaseLibrary).empty(), !c.init);
  }
}

TEST_F(AnalyticsTest, ThePushTokenNeverReachesALogAndMessagesAreReported) {
  // The process id keeps test runs at the same time apart. The directory is removed first because
  // an earlier run with the same id could have left a file that satisfies the non-empty check
  // below.
  const fs::path dir = fs::temp_directory_path() / ("dealership-push-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Set before Launch, so the analytics file lands in this directory.
  e.application().SetPersistentDataPath(dir.string());
  const std::string secret = "fcm-7d2a91c0e5b34f68a1d0";
  rt.settings().messagingToken = secret;
  Launch();
  e.RunFrames(6);
  ASSERT_TRUE(FirebaseManager::isFirebaseInit(e));
  // The arrival of the token is logged, without the token. This also proves that the token was
  // delivered, without which the searches at the end would show nothing.
  EXPECT_TRUE(e.log().Contains("Firebase: Received Registration Token"));
  // These two events give the analytics file some content to search.
  TavrenRemoteAds::FirebaseAnalyticsManager::Instance(e)->LogAdImpressionEvent("AppLovin", "x", "y", "BANNER", 0.001);
  GAManager::Instance(e)->CustomDesignEvent("InGarage");

  rt.messaging().DeliverMessage({"promo-service", "m-1", {}});
  e.RunFrames(2);
  EXPECT_TRUE(e.log().Contains("Firebas: Received a new message from => promo-service"));

  // Switched off, the manager hears no more messages.
  FirebaseManager::Instance(e)->SetEnabled(false);
  // Switching off unsubscribes at once, with no frame in between, so the message delivered next
  // has no listener.
  EXPECT_EQ(rt.messaging().messageListenerCount(), 0);
  rt.messaging().DeliverMessage({"late-sender", "m-2", {}});
  e.RunFrames(2);
  EXPECT_FALSE(e.log().Contains("late-sender"));

  for (const auto& line : e.log().Entries()) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
  std::ifstream in(dir / "analytics.jsonl");
  // The empty braces build a default iterator, which marks the end of the stream, so the whole
  // file is read.
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  // A file that could not be opened also reads as empty, so this guards the search below against
  // passing on nothing.
  EXPECT_FALSE(file.empty());
  EXPECT_EQ(file.find(secret), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
