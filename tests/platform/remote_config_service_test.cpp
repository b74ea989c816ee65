// The remote configuration service stand-in: its asynchronous start-up, the
// fetch with its latency and outcomes, where the document comes from, the
// typed look-ups and what a bad document does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "platform/remote_config_service/remote_config_service.h"

namespace fs = std::filesystem;
using namespace remote_config_service;

namespace {

// Gives a test a directory of its own: the path joins the running test's name and the process id,
// so test processes running side by side don't share files. It has to be built inside a running
// test, because current_test_info() returns null outside one.
struct TempDir {
  fs::path path;
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = fs::temp_directory_path() / (std::string("dealership-rcs-") + info->name() + "-" + std::to_string(::getpid()));
    // A process id can come round again, so a directory left by an earlier run is cleared first
    // and its files can't be taken for this test's.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path Write(const std::string& name, const std::string& text) const {
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the path is handed back.
    std::ofstream(path / name) << text;
    return path / name;
  }
};

// The members are built in the order they are declared, so `e` has to stay above `svc`, which is
// obtained from it. The listener fills `answers` and `answerThreads` together: the same index in
// both means the same answer.
struct RemoteConfigServiceTest : ::testing::Test {
  engine::Engine e;
  RemoteConfigService& svc = RemoteConfigService::Of(e);
  std::vector<ConfigResponse> answers;
  std::vector<std::thread::id> answerThreads;

  void SetUp() override {
    svc.FetchCompleted.AddListener([this](const ConfigResponse& r) {
      answers.push_back(r);
      answerThreads.push_back(std::this_thread::get_id());
    });
  }
  // Initialises and signs in, as the game's start sequence does.
  void SignIn() {
    // Sign-in starts once initialisation is done, and each step gets at most 20 frames. An ASSERT
    // here ends this helper alone; the failure is recorded, but the calling test goes on.
    auto init = svc.InitializeAsync();
    ASSERT_TRUE(e.RunUntil([&] { return init->done; }, 20));
    auto signIn = svc.SignInAnonymouslyAsync();
    ASSERT_TRUE(e.RunUntil([&] { return signIn->done; }, 20));
    ASSERT_TRUE(svc.IsSignedIn());
  }
  // Fetches and runs until the answer (or `seconds` of real time).
  void Fetch(double seconds = 2.0) {
    svc.FetchConfigs({}, {});
    // Counted after the request is made, so the wait ends on an answer that arrives while frames
    // run. An answer given inside FetchConfigs itself would already be counted, and the loop would
    // then run to its limit.
    size_t before = answers.size();
    // The limit is in frames at 60 to the second, so the default 2.0 gives 120.
    e.RunUntil([&] { return answers.size() > before; }, static_cast<int>(seconds * 60));
  }
};

}  // namespace

TEST_F(RemoteConfigServiceTest, StartUpStepsCompleteFramesLaterAndCanFail) {
  // With three frames asked for, the step is still open after two and done after four. The spare
  // frame keeps the test from depending on exactly which frame completes it.
  svc.settings().initializeFrames = 3;
  auto init = svc.InitializeAsync();
  e.RunFrames(2);
  EXPECT_FALSE(init->done);
  e.RunFrames(2);
  EXPECT_TRUE(init->done);
  EXPECT_FALSE(init->faulted);
  EXPECT_TRUE(svc.isInitialized());

  // Set after initialisation has succeeded, so it is the sign-in that gets refused. A refused step
  // ends with both `done` and `faulted` set: code that waits for `done` doesn't hang, but must
  // then look at `faulted`.
  svc.settings().signInFails = true;
  auto refused = svc.SignInAnonymouslyAsync();
  e.RunFrames(5);
  EXPECT_TRUE(refused->done && refused->faulted);
  EXPECT_FALSE(svc.IsSignedIn());

  // Without a network neither step succeeds.
  engine::Engine offline;
  // A second engine has a service of its own, so nothing that `svc` reached above counts here.
  offline.application().SetInternetReachability(engine::NetworkReachability::NotReachable);
  auto& svc2 = RemoteConfigService::Of(offline);
  EXPECT_FALSE(svc2.CheckForInternetConnection());
  auto init2 = svc2.InitializeAsync();
  offline.RunFrames(5);
  EXPECT_TRUE(init2->faulted);
}

TEST_F(RemoteConfigServiceTest, FetchAnswersAfterItsLatencyInRealTimeOnTheMainThread) {
  SignIn();
  svc.settings().fetchLatency = 1.0;
  svc.settings().document = R"({"flag": true})";
  e.time().SetTimeScale(0.f);  // the game is paused; the network is not
  svc.FetchConfigs({}, {});
  EXPECT_EQ(svc.requestStatus(), ConfigRequestStatus::Pending);
  // 0.9 s is short of the 1.0 s latency, and the next 0.2 s makes 1.1 s, just past it. The time
  // scale is zero throughout, so a latency counted in game time would not run out.
  e.RunFor(0.9);
  EXPECT_TRUE(answers.empty());
  e.RunFor(0.2);
  // Has to be an ASSERT: the lines below index the first element.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].requestStatus, ConfigRequestStatus::Success);
  EXPECT_EQ(answers[0].requestOrigin, ConfigOrigin::Remote);
  // The test's own thread drives the frames, so equal ids show that the listener ran inside a
  // frame and not on a worker thread.
  EXPECT_EQ(answerThreads[0], std::this_thread::get_id());
  EXPECT_TRUE(svc.GetBool("flag", false));
}

TEST_F(RemoteConfigServiceTest, OutcomesOfAFetch) {
  struct Case {
    const char* name;
    FetchOutcome outcome;
    bool signIn;
    bool online;
    std::optional<ConfigRequestStatus> answer;  // none: never answers
  };
  // The last row is neither signed in nor online, yet its outcome is set to a server that stays
  // silent. Its Failed answer shows that a fetch refused for those reasons is still answered,
  // whatever outcome is set.
  const Case cases[] = {
      {"success", FetchOutcome::Success, true, true, ConfigRequestStatus::Success},
      {"server error", FetchOutcome::Failure, true, true, ConfigRequestStatus::Failed},
      {"never answers", FetchOutcome::NeverAnswers, true, true, std::nullopt},
      {"not signed in", FetchOutcome::Success, false, true, ConfigRequestStatus::Failed},
      {"offline fails even a hanging server", FetchOutcome::NeverAnswers, false, false, ConfigRequestStatus::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh engine per case, so no value, status or sign-in carries over from the row before.
    engine::Engine e2;
    auto& s = RemoteConfigService::Of(e2);
    s.settings().document = R"({"flag": true})";
    s.settings().fetchOutcome = c.outcome;
    if (c.signIn) {
      auto init = s.InitializeAsync();
      e2.RunUntil([&] { return init->done; }, 20);
      auto in = s.SignInAnonymouslyAsync();
      e2.RunUntil([&] { return in->done; }, 20);
    }
    // The network goes away after the sign-in steps, since those need it themselves.
    if (!c.online) e2.application().SetInternetReachability(engine::NetworkReachability::NotReachable);
    std::vector<ConfigResponse> got;
    s.FetchCompleted.AddListener([&](const ConfigResponse& r) { got.push_back(r); });
    s.FetchConfigs({}, {});
    // Thirty seconds leave ample time for a late or a second answer, so both the silence and the
    // count of one below mean something.
    e2.RunFor(30);
    if (!c.answer) {
      // A fetch that is not answered leaves the status at Pending, so a caller that must go on
      // needs its own time limit.
      EXPECT_TRUE(got.empty());
      EXPECT_EQ(s.requestStatus(), ConfigRequestStatus::Pending);
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].requestStatus, *c.answer);
    EXPECT_EQ(s.requestStatus(), *c.answer);
    // Only a successful fetch brings values.
    EXPECT_EQ(s.GetBool("flag", false), *c.answer == ConfigRequestStatus::Success);
    // These services start with nothing cached, so after a failure the origin is still Default.
    // With cached values a failed fetch reports Cached instead.
    EXPECT_EQ(got[0].requestOrigin, *c.answer == ConfigRequestStatus::Success ? ConfigOrigin::Remote : ConfigOrigin::Default);
  }
}

TEST_F(RemoteConfigServiceTest, TypedLookUpsGiveTheCallersDefaultForMissingKeysAndWrongTypes) {
  SignIn();
  // The values sit on the edges of the types: 9000000000 is beyond the 32-bit maximum of
  // 2147483647, 3.0 is whole though written as a fraction, and "yes" is a text that a lenient
  // reader might take for true.
  svc.settings().document = R"({
    "text": "admob,applovin", "flag": true, "ratio": 2.5, "count": 42, "big": 9000000000,
    "whole": 3.0, "doc": {"mainMenu": {"enabledAndroid": false}}, "yes": "yes", "list": [1, 2]
  })";
  Fetch();
  EXPECT_EQ(svc.GetString("text"), "admob,applovin");
  EXPECT_EQ(svc.GetString("missing", "fallback"), "fallback");
  EXPECT_EQ(svc.GetString("flag", "d"), "d");
  EXPECT_TRUE(svc.GetBool("flag", false));
  EXPECT_TRUE(svc.GetBool("yes", true)) << "a text is no bool";
  // Asking with both defaults proves the point: the result follows the default, true then false,
  // so the text is not converted to either.
  EXPECT_FALSE(svc.GetBool("yes", false));
  EXPECT_FLOAT_EQ(svc.GetFloat("ratio", 0), 2.5f);
  // Numbers widen freely, so 42 reads as 42.0. The other way round a number must be whole and fit:
  // 2.5 gives the default and 3.0 gives 3.
  EXPECT_FLOAT_EQ(svc.GetFloat("count", 0), 42.f);
  EXPECT_EQ(svc.GetInt("count", 0), 42);
  EXPECT_EQ(svc.GetInt("ratio", 7), 7) << "2.5 is not a whole number";
  EXPECT_EQ(svc.GetInt("whole", 0), 3);
  EXPECT_EQ(svc.GetInt("big", -1), -1) << "too large for 32 bits";
  EXPECT_EQ(svc.GetLong("big", 0), 9000000000LL);
  // Both sides are parsed before comparing, so spacing and key order in the returned text don't
  // matter.
  EXPECT_EQ(nlohmann::json::parse(svc.GetJson("doc")), nlohmann::json::parse(R"({"mainMenu": {"enabledAndroid": false}})"));
  EXPECT_EQ(svc.GetJson("flag"), "{}");
  EXPECT_EQ(svc.GetJson("missing"), "{}");
  EXPECT_EQ(svc.GetString("doc"), svc.GetJson("doc")) << "a JSON value reads as its text";
  // One warning per key, however often it is read.
  svc.GetBool("yes", false);
  // By now "yes" has been read as a bool three times, and the log holds a single line for it.
  EXPECT_EQ(e.log().Count("the value of 'yes' is not a bool"), 1);
}

TEST_F(RemoteConfigServiceTest, ABadDocumentFailsTheFetchWithOneLineAndKeepsTheValues) {
  SignIn();
  svc.settings().document = R"({"flag": true})";
  Fetch();
  ASSERT_TRUE(svc.GetBool("flag", false));
  // Covers text that breaks off in the middle of a value as well as text that is valid JSON but
  // has an array, not an object, at its root.
  for (const char* bad : {"{\"flag\": fal", "[true]", ""}) {
    SCOPED_TRACE(bad);
    // Cleared on each round, so the count below is one error for this document and not a running
    // total.
    e.log().Clear();
    svc.settings().document = bad;
    Fetch();
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back().requestStatus, ConfigRequestStatus::Failed);
    EXPECT_EQ(e.log().Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(svc.GetBool("flag", false)) << "the values held stay";
  }
}

// Sources are added from the weakest to the strongest while the weaker ones stay in place, so each
// new value proves that its source wins. `svc` exists before the paths are set, so they have to be
// read at fetch time.
TEST_F(RemoteConfigServiceTest, DocumentSourcesInOrderOfPrecedence) {
  TempDir dir;
  const fs::path shipped = dir.path / "shipped";
  const fs::path player = dir.path / "player";
  fs::create_directories(shipped);
  fs::create_directories(player);
  // The two directories use different file names: remote_config_values.json beside the shipped
  // data, remote_config.json in the player's directory.
  std::ofstream(shipped / "remote_config_values.json") << R"({"from": "shipped"})";
  e.application().SetDataPath(shipped.string());
  e.application().SetPersistentDataPath(player.string());
  SignIn();

  Fetch();
  EXPECT_EQ(svc.GetString("from"), "shipped");

  std::ofstream(player / "remote_config.json") << R"({"from": "data directory"})";
  Fetch();
  EXPECT_EQ(svc.GetString("from"), "data directory");

  const fs::path option = dir.Write("option.json", R"({"from": "command line"})");
  e.application().SetSetting("remote-config", option.string());
  Fetch();
  EXPECT_EQ(svc.GetString("from"), "command line");

  svc.settings().document = R"({"from": "test"})";
  Fetch();
  EXPECT_EQ(svc.GetString("from"), "test");

  // A named file that is not there fails the fetch and names the file.
  svc.settings().document.reset();
  // The player's file and the shipped one are both still there, but a named file that is missing
  // does not fall back to them. The fetch fails and the value from the last good one, "test",
  // stays.
  e.application().SetSetting("remote-config", (dir.path / "nope.json").string());
  Fetch();
  EXPECT_EQ(answers.back().requestStatus, ConfigRequestStatus::Failed);
  EXPECT_TRUE(e.log().Contains("nope.json"));
  EXPECT_EQ(svc.GetString("from"), "test");
}

TEST_F(RemoteConfigServiceTest, ASuccessfulFetchIsCachedForTheNextLaunch) {
  TempDir dir;
  {
    // The first engine lives in its own block and is gone before the second starts, so the values
    // can reach the second only through the directory they share.
    engine::Engine first;
    first.application().SetPersistentDataPath(dir.path.string());
    auto& s = RemoteConfigService::Of(first);
    s.settings().document = R"({"flag": true})";
    auto init = s.InitializeAsync();
    first.RunUntil([&] { return init->done; }, 20);
    auto in = s.SignInAnonymouslyAsync();
    first.RunUntil([&] { return in->done; }, 20);
    s.FetchConfigs({}, {});
    first.RunFor(1);
    ASSERT_EQ(s.origin(), ConfigOrigin::Remote);
  }
  engine::Engine second;
  // The path has to be set before Of(): the cached values are expected as soon as the service
  // exists, with no initialisation, sign-in or fetch.
  second.application().SetPersistentDataPath(dir.path.string());
  second.application().SetInternetReachability(engine::NetworkReachability::NotReachable);
  auto& s = RemoteConfigService::Of(second);
  EXPECT_EQ(s.origin(), ConfigOrigin::Cached);
  EXPECT_TRUE(s.GetBool("flag", false));
  std::vector<ConfigResponse> got;
  s.FetchCompleted.AddListener([&](const ConfigResponse& r) { got.push_back(r); });
  s.FetchConfigs({}, {});
  second.RunFor(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].requestStatus, ConfigRequestStatus::Failed);
  // The failed fetch leaves the cached values in use and names them as the origin.
  EXPECT_EQ(got[0].requestOrigin, ConfigOrigin::Cached);
  EXPECT_TRUE(s.GetBool("flag", false));
}
