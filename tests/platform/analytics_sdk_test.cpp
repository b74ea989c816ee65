// The analytics client stand-ins: what they accept, when their callbacks
// come, what the event log file holds and what never reaches any log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/engine.h"
#include "platform/analytics_sdk/analytics_runtime.h"
#include "platform/analytics_sdk/firebase.h"
#include "platform/analytics_sdk/game_analytics.h"

namespace fs = std::filesystem;
using namespace analytics_sdk;

namespace {

// A fresh data directory per test, removed afterwards.
struct TempDir {
  fs::path path;
  // The test name and process id go into the path, so test processes running side by side do not
  // share a directory.
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = fs::temp_directory_path() /
           (std::string("dealership-analytics-") + info->name() + "-" + std::to_string(::getpid()));
    // A leftover from an earlier process with the same id would add lines to the counts, since the
    // event log is appended to.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

// A missing file gives an empty list. A line that is not valid JSON makes parse throw, which fails
// the test.
std::vector<nlohmann::json> ReadLines(const fs::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Members are built in declaration order, so the engine exists before the runtime is looked up
// from it. Firebase starts out not ready; a test that needs it calls MakeFirebaseReady first.
struct AnalyticsSdkTest : ::testing::Test {
  engine::Engine e;
  AnalyticsRuntime& sdk = AnalyticsRuntime::Of(e);

  // Runs the dependency check to its end.
  void MakeFirebaseReady() {
    sdk.firebaseApp().CheckAndFixDependenciesAsync(nullptr);
    // The answer comes after as many frames as the setting says; one frame more makes sure that
    // point is past.
    e.RunFrames(sdk.settings().dependencyCheckFrames + 1);
    ASSERT_TRUE(sdk.firebaseApp().ready());
  }
};

}  // namespace

TEST_F(AnalyticsSdkTest, EventsGoToTheLogFileOneJsonLineEachFlushedByTheFrame) {
  TempDir dir;
  e.application().SetPersistentDataPath(dir.path.string());
  auto& ga = sdk.gameAnalytics();
  ga.Initialize();
  e.RunFrames(3);
  // Ids are passed through as given, spelling included, so the log has to hold exactly this text.
  ga.NewDesignEvent("Car_3_Pruchased");
  ga.NewResourceEvent(GAResourceFlowType::Sink, "Cash", 1500.f, "Car", "Car3_Purchased");
  const fs::path file = dir.path / "analytics.jsonl";
  EXPECT_FALSE(fs::exists(file)) << "nothing is written before the frame ends";

  e.RunFrames(1);
  auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["library"], "gameanalytics");
  EXPECT_EQ(lines[0]["kind"], "design");
  EXPECT_EQ(lines[0]["fields"]["eventId"], "Car_3_Pruchased");
  // The clock is read a frame after the event was sent, hence the tolerance.
  EXPECT_NEAR(lines[0]["time"].get<double>(), e.time().realtimeSinceStartup(), 0.1);
  EXPECT_EQ(lines[1]["kind"], "resource");
  // Comparing the whole object also catches an extra field. The enum is written by name, and 1500
  // is exact as a float, so the amount needs no tolerance.
  EXPECT_EQ(lines[1]["fields"], (nlohmann::json{{"flowType", "Sink"}, {"currency", "Cash"}, {"amount", 1500.0},
                                                {"itemType", "Car"}, {"itemId", "Car3_Purchased"}}));

  // Later frames append; a new session appends to the same file.
  ga.NewDesignEvent("InGarage");
  e.RunFrames(1);
  EXPECT_EQ(ReadLines(file).size(), 3u);
  EXPECT_EQ(sdk.events().size(), 3u) << "the in-memory record holds the same events";
}

TEST_F(AnalyticsSdkTest, WithoutADataDirectoryEventsStayInMemoryOnly) {
  sdk.gameAnalytics().Initialize();
  // No data path is set in this test, so the event can only be found in the runtime's own record.
  sdk.gameAnalytics().NewDesignEvent("InGarage");
  e.RunFrames(2);
  EXPECT_EQ(sdk.logFilePath(), "");
  ASSERT_EQ(sdk.Events(kGameAnalyticsLibrary, "design").size(), 1u);
}

TEST_F(AnalyticsSdkTest, GameAnalyticsHoldsEventsUntilItIsInitialised) {
  auto& ga = sdk.gameAnalytics();
  ga.NewDesignEvent("Parking_Quit");
  ga.NewProgressionEvent(GAProgressionStatus::Start, "Parking_Lvl_", "2", "_Start");
  // Passing frames release nothing; Initialize does, at once and in the order of the calls.
  e.RunFrames(2);
  EXPECT_TRUE(sdk.events().empty());
  ga.Initialize();
  ASSERT_EQ(sdk.events().size(), 2u);
  EXPECT_EQ(sdk.events()[0].fields["eventId"], "Parking_Quit");
  EXPECT_EQ(sdk.events()[1].fields, (nlohmann::json{{"status", "Start"},
                                                     {"progression01", "Parking_Lvl_"},
                                                     {"progression02", "2"},
                                                     {"progression03", "_Start"}}));
}

TEST_F(AnalyticsSdkTest, DependencyCheckAnswersOnTheMainThreadFramesLater) {
  struct Case {
    DependencyStatus status;
    bool ready;
  };
  for (Case c : {Case{DependencyStatus::Available, true}, Case{DependencyStatus::UnavailableMissing, false}}) {
    // A new engine per case starts the frame count afresh and carries no ready state over from the
    // case before.
    engine::Engine e2;
    AnalyticsRuntime& rt = AnalyticsRuntime::Of(e2);
    rt.settings().dependencyStatus = c.status;
    rt.settings().dependencyCheckFrames = 3;
    std::vector<DependencyStatus> got;
    std::thread::id thread;
    int frame = -1;
    rt.firebaseApp().CheckAndFixDependenciesAsync([&](DependencyStatus s) {
      got.push_back(s);
      thread = std::this_thread::get_id();
      frame = e2.time().frameCount();
    });
    // After two frames there is no answer yet; after five there is exactly one, stamped with frame
    // 3 as set above.
    e2.RunFrames(2);
    EXPECT_TRUE(got.empty());
    e2.RunFrames(3);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.status);
    // The callback ran on the thread that called RunFrames, so it can write the locals here
    // without a hand-over.
    EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_EQ(frame, 3);
    // An answer alone does not make the app ready: UnavailableMissing also reaches the callback
    // but leaves ready false.
    EXPECT_EQ(rt.firebaseApp().ready(), c.ready);
  }
}

TEST_F(AnalyticsSdkTest, TheDependencyCheckFailsOnTheLaunchSetting) {
  // The setting goes onto a second engine before its runtime is first fetched; the fixture has
  // already fetched the one for e.
  engine::Engine e2;
  e2.application().SetSetting("analytics-dependency-check", "fail");
  AnalyticsRuntime& rt = AnalyticsRuntime::Of(e2);
  std::optional<DependencyStatus> got;
  rt.firebaseApp().CheckAndFixDependenciesAsync([&](DependencyStatus s) { got = s; });
  e2.RunFrames(5);
  ASSERT_TRUE(got);
  // Any status but Available will do; which one the setting picks is left open.
  EXPECT_NE(*got, DependencyStatus::Available);
  EXPECT_FALSE(rt.firebaseApp().ready());
}

TEST_F(AnalyticsSdkTest, FirebaseRefusesEventsBeforeItIsReadyAndBadNames) {
  sdk.firebaseAnalytics().LogEvent("ad_impression", {{"value", 0.5}});
  EXPECT_TRUE(sdk.events().empty());
  EXPECT_TRUE(e.log().Contains("not initialised"));

  MakeFirebaseReady();
  // Two rules for names: this one starts with a digit, and the next, at 47 characters, is over the
  // length limit.
  sdk.firebaseAnalytics().LogEvent("2fast", {});
  sdk.firebaseAnalytics().LogEvent("a_name_that_is_far_longer_than_forty_characters", {});
  EXPECT_TRUE(sdk.events().empty());
  sdk.firebaseAnalytics().SetAnalyticsCollectionEnabled(false);
  sdk.firebaseAnalytics().LogEvent("ad_impression", {});
  EXPECT_TRUE(sdk.events().empty()) << "collection off drops events";
  sdk.firebaseAnalytics().SetAnalyticsCollectionEnabled(true);
  sdk.firebaseAnalytics().LogEvent("ad_impression", {{"ad_platform", "AppLovin"}, {"value", 0.25}, {"count", 2}});
  // Only one event is there: those refused earlier were dropped and not queued, unlike
  // GameAnalytics, which holds early events until Initialize.
  ASSERT_EQ(sdk.events().size(), 1u);
  EXPECT_EQ(sdk.events()[0].fields,
            (nlohmann::json{{"name", "ad_impression"},
                            {"parameters", {{"ad_platform", "AppLovin"}, {"value", 0.25}, {"count", 2}}}}));
}

TEST_F(AnalyticsSdkTest, MessagingDeliversTokenAndMessagesOnTheMainThreadAndNeverLogsTheToken) {
  TempDir dir;
  e.application().SetPersistentDataPath(dir.path.string());
  const std::string secret = "device-token-7f1e2d3c4b5a";
  sdk.settings().messagingToken = secret;
  MakeFirebaseReady();
  sdk.gameAnalytics().Initialize();
  // Puts an event in the log file, so that the search for the token at the end has text to go
  // through.
  sdk.gameAnalytics().NewDesignEvent("InGarage");

  std::vector<std::string> tokens;
  std::vector<std::string> senders;
  std::thread::id thread;
  int handle = sdk.messaging().AddTokenReceived([&](const TokenReceivedEventArgs& t) {
    tokens.push_back(t.Token);
    thread = std::this_thread::get_id();
  });
  sdk.messaging().AddMessageReceived([&](const MessageReceivedEventArgs& m) { senders.push_back(m.Message.From); });
  EXPECT_TRUE(tokens.empty()) << "the token comes later, from the library's thread";
  e.RunFrames(2);
  EXPECT_EQ(tokens, std::vector<std::string>{secret});
  EXPECT_EQ(thread, std::this_thread::get_id());

  sdk.messaging().DeliverMessage({"sender-42", "m1", {{"k", "v"}}});
  e.RunFrames(2);
  EXPECT_EQ(senders, std::vector<std::string>{"sender-42"});

  // A listener removed before its token arrives gets nothing.
  sdk.messaging().RemoveTokenReceived(handle);
  // Added and removed with no frame between, so a delivery in the frames that follow must find it
  // gone; the count stays at the one token from before.
  int late = sdk.messaging().AddTokenReceived([&](const TokenReceivedEventArgs& t) { tokens.push_back(t.Token); });
  sdk.messaging().RemoveTokenReceived(late);
  e.RunFrames(2);
  EXPECT_EQ(tokens.size(), 1u);

  // The token is a distinctive text, so a match would mean that the token itself was logged.
  for (const auto& entry : e.log().Entries()) EXPECT_EQ(entry.text.find(secret), std::string::npos) << entry.text;
  EXPECT_EQ(ReadAll(dir.path / "analytics.jsonl").find(secret), std::string::npos);
}
