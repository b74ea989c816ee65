// Remote configuration as the game lives it: the start-up scene fetches the
// remote values once, applies them to the shared entries, starts the ad layer
// and raises its event once; the internet watcher stops the game behind its
// overlay while there is no network.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/ads/internet_handler.h"
#include "game/ads/remote_config.h"
#include "game/ads/remote_config_manager.h"
#include "platform/remote_config_service/remote_config_service.h"
#include "scenes/startup_scene.h"

#if __has_include("game/ads/ad_networks.h")
#include "game/ads/ad_networks.h"
// The header decides at compile time which proof of a started ad layer the tests use: AdNetworks'
// own isInitialized flag where the header is found, the manager's configsLoaded flag otherwise.
// The suite builds either way.
#define HAVE_AD_LAYER 1
#else
#define HAVE_AD_LAYER 0
#endif

using namespace TavrenRemoteAds;
namespace rcs = remote_config_service;
namespace fs = std::filesystem;

namespace {

constexpr auto kOffline = engine::NetworkReachability::NotReachable;
constexpr auto kOnline = engine::NetworkReachability::ReachableViaLocalAreaNetwork;

// ---- the entries themselves ----------------------------------------------

TEST(RemoteConfigEntry, UpdateRulesKeepTheCurrentValueForEmptyInput) {
  // One entry serves the whole table of cases, so a value taken in one row is the current value of
  // the next. The rows therefore depend on their order.
  RemoteConfig e;
  e.name = e.key = "dynamicAdsRC";
  e.jsonValue.defaultValue = R"({"mainMenu":{}})";
  e.stringValue.defaultValue = "applovin,admob";
  engine::Log log;
  e.Init(log);
  struct Case {
    std::string text;
    bool jsonTaken;
    bool stringTaken;
  };
  // The JSON check goes by the text and not by its meaning: "{ }" is an empty object just as "{}"
  // is, yet it is taken. As plain text even "{}" and "[]" are accepted; there the empty row alone
  // is refused.
  const Case cases[] = {
      {"", false, false},
      {"{}", false, true},
      {"[]", false, true},
      {"{ }", true, true},
      {R"({"pause":{"enabledAndroid":false}})", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both values are read before the updates, so a refused update is compared with what the entry
    // held at that moment and not merely with its default.
    const std::string json = e.GetJSONValue(), text = e.GetStringValue();
    EXPECT_EQ(e.UpdateJSONValue(c.text), c.jsonTaken);
    EXPECT_EQ(e.GetJSONValue(), c.jsonTaken ? c.text : json);
    EXPECT_EQ(e.UpdateStringValue(c.text), c.stringTaken);
    EXPECT_EQ(e.GetStringValue(), c.stringTaken ? c.text : text);
  }
  // The other types take whatever comes.
  e.UpdateBoolValue(false);
  e.UpdateFloatValue(0.f);
  e.UpdateIntegerValue(-3);
  e.UpdateLongValue(0);
  EXPECT_FALSE(e.GetBoolValue());
  EXPECT_EQ(e.GetIntValue(), -3);
}

TEST(RemoteConfigEntry, InitStartsFromTheDefaultsAndAKeylessEntryStaysUnset) {
  engine::Log log;
  // The echo level is changed for the messages this test provokes; they are still recorded, which
  // the Contains checks below depend on.
  log.SetEchoLevel(static_cast<engine::LogLevel>(3));
  RemoteConfig e;
  e.name = "showBannerRectRCIOS";
  // A default of true makes the missing copy visible: after the first Init the entry still reads
  // false, so Init stopped at the missing key.
  e.boolValue.defaultValue = true;
  e.stringValue.defaultValue = "admob";
  e.Init(log);
  EXPECT_FALSE(e.GetBoolValue()) << "no key: nothing is copied";
  EXPECT_TRUE(log.Contains("RemoteConfig: Key is null!)"));
  EXPECT_TRUE(log.Contains("showBannerRectRCIOS"));
  e.key = "showBannerRectRCIOS";
  // The value is moved away from its default first. If Init merely filled unset values, "applovin"
  // would survive the second call; reading "admob" afterwards shows that Init resets the current
  // value.
  e.UpdateStringValue("applovin");
  e.Init(log);
  EXPECT_TRUE(e.GetBoolValue());
  EXPECT_EQ(e.GetStringValue(), "admob");
}

TEST(RemoteConfigEntry, ArrayValueSplitsAndKeepsEmptyItems) {
  struct Case {
    std::string text, separator;
    std::vector<std::string> items;
  };
  // N separators give N + 1 items: "static,,applovin," holds three commas and yields four items,
  // two of them empty. An empty text therefore gives a list of one empty item and not an empty
  // list, which a caller looping over the result has to expect.
  const Case cases[] = {
      {"admob,applovin", ",", {"admob", "applovin"}},
      {"static,,applovin,", ",", {"static", "", "applovin", ""}},
      {"", ",", {""}},
      {"admob", ",", {"admob"}},
      {"a::b", "::", {"a", "b"}},
  };
  for (const Case& c : cases) {
    RemoteConfig e;
    // The text is written straight into remoteValue because UpdateStringValue refuses an empty
    // text, so the row with no text could not be set up through it. Neither a key nor Init is
    // needed for the split.
    e.stringValue.remoteValue = c.text;
    EXPECT_EQ(e.GetArrayValue(c.separator), c.items) << c.text;
  }
}

// ---- the table of entries: a configuration file of the game ---------------

TEST(RemoteConfigTableFile, TheShippedFileDefinesEveryEntryCleanly) {
  engine::Engine e;
  RemoteConfigTable shipped = scenes::LoadRemoteConfigTable(e);
  // This check carries the test: a bad entry in the file is logged as an error and replaced by its
  // built-in default, so the comparisons below could still match for a broken file.
  EXPECT_EQ(e.log().Count(engine::LogLevel::Error), 0);
  RemoteConfigTable builtIn = RemoteConfigTable::BuiltIn();
  ASSERT_TRUE(shipped.dynamicAdsRC);
  // Parsed documents are compared, so spacing and the order of keys may differ between the file
  // and the code.
  EXPECT_EQ(nlohmann::json::parse(shipped.dynamicAdsRC->jsonValue.defaultValue),
            nlohmann::json::parse(builtIn.dynamicAdsRC->jsonValue.defaultValue));
  // An entry unknown to the game is added to the table instead of being refused. The equal sizes
  // catch such an extra, which the loop over the built-in names would not see.
  ASSERT_EQ(shipped.allRemoteConfigs.size(), builtIn.allRemoteConfigs.size());
  for (auto& b : builtIn.allRemoteConfigs) {
    SCOPED_TRACE(b->name);
    RemoteConfigPtr s = shipped.Find(b->name);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->key, b->key);
    EXPECT_EQ(s->remoteConfigType, b->remoteConfigType);
    EXPECT_EQ(s->boolValue.defaultValue, b->boolValue.defaultValue);
    EXPECT_EQ(s->stringValue.defaultValue, b->stringValue.defaultValue);
  }
  // Every switch and sequence of every platform, and the watcher's switches.
  for (std::string_view p : remote_entries::kPlatforms) {
    EXPECT_TRUE(shipped.Find(remote_entries::Name(remote_entries::kAllAdsRC, p)));
    EXPECT_TRUE(shipped.Find(remote_entries::Name(remote_entries::kRewardedSequenceRC, p)));
  }
  EXPECT_TRUE(shipped.Find(remote_entries::kInternetCheckIOSRC));
}

TEST(RemoteConfigTableFile, BadEntriesAreNamedAndKeepTheirBuiltInDefaults) {
  struct Case {
    const char* what;
    std::string doc;
    std::string entry;       // the entry the message names ("" = the whole file)
    std::string fragment;    // what the message says
  };
  // The first two rows spoil the file as a whole, the others one entry. Entries a row leaves out
  // are reported as missing too, so the check below looks for a matching line and does not count
  // errors.
  const Case cases[] = {
      {"not JSON", "{\"entries\": [", "", "not a JSON object"},
      {"no entries list", R"({"items": []})", "", "not a JSON object"},
      {"missing entry", R"({"entries": []})", "allAdsRCAndroid", "is missing"},
      {"wrong default type", R"({"entries": [{"name": "allAdsRCAndroid", "key": "k", "type": "BOOLEAN", "default": "no"}]})",
       "allAdsRCAndroid", "not a BOOLEAN value"},
      {"type changed", R"({"entries": [{"name": "allAdsRCAndroid", "key": "k", "type": "STRING", "default": "x"}]})",
       "allAdsRCAndroid", "must be of type BOOLEAN"},
      {"no key", R"({"entries": [{"name": "allAdsRCAndroid", "type": "BOOLEAN", "default": false}]})", "allAdsRCAndroid",
       "has no text \"key\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Log log;
    log.SetEchoLevel(static_cast<engine::LogLevel>(3));  // expected errors: keep the run quiet
    RemoteConfigTable t = RemoteConfigTable::FromJson(c.doc, "remote_config_defaults.json", log);
    // Level, file name, entry and fragment must all be found in the same log line; pieces spread
    // over several messages do not count.
    bool named = false;
    for (auto& line : log.Entries())
      named = named || (line.level == engine::LogLevel::Error && line.text.find("remote_config_defaults.json") != std::string::npos &&
                        line.text.find(c.entry) != std::string::npos && line.text.find(c.fragment) != std::string::npos);
    EXPECT_TRUE(named);
    RemoteConfigPtr e = t.Find("allAdsRCAndroid");
    ASSERT_TRUE(e);
    // An entry is taken whole or not at all. The row with the wrong default type offers the usable
    // key "k", and the row without a key offers the usable default false, yet both the built-in
    // key and the built-in true remain.
    EXPECT_EQ(e->key, "allAdsRCAndroid");
    EXPECT_TRUE(e->boolValue.defaultValue);
  }
  // A good entry is taken; an entry the game does not know joins the fetch.
  engine::Log log;
  log.SetEchoLevel(static_cast<engine::LogLevel>(3));
  // FromJson leaves the entries ready for use: the getters below return the file's defaults
  // although the test makes no Init call of its own.
  RemoteConfigTable t = RemoteConfigTable::FromJson(
      R"({"entries": [{"name": "allAdsRCAndroid", "key": "ads_on", "type": "BOOLEAN", "default": false},
                      {"name": "bonusRate", "key": "bonus_rate", "type": "FLOAT", "default": 1.5}]})",
      "f.json", log);
  EXPECT_EQ(t.Find("allAdsRCAndroid")->key, "ads_on");
  EXPECT_FALSE(t.Find("allAdsRCAndroid")->GetBoolValue());
  ASSERT_TRUE(t.Find("bonusRate"));
  EXPECT_FLOAT_EQ(t.Find("bonusRate")->GetFloatValue(), 1.5f);
}

// ---- the start-up scene ---------------------------------------------------

struct StartupTest : ::testing::Test {
  engine::Engine e;
  // The service belongs to one engine and is fetched from it here, so this member has to stay
  // below e: members are initialised in the order of their declaration.
  rcs::RemoteConfigService& svc = rcs::RemoteConfigService::Of(e);
  int completed = 0;
  double completedAt = -1;

  // Service settings, reachability and data paths are set before this call, because loading the
  // scene builds the manager and the first frames already act on them. The listener is added
  // before a frame has run, so the completion event cannot be missed.
  void Launch() {
    e.scenes().Register(0, "Startup", scenes::BuildStartupScene);
    e.scenes().LoadNow(0);
    ASSERT_TRUE(manager());
    manager()->OnRemoteConfigFetchCompleted.AddListener([this] {
      ++completed;
      // Unscaled time is recorded, so the moment can be compared with real seconds even when a
      // test changes the time scale.
      completedAt = e.time().unscaledTime();
    });
  }
  // The manager and the watcher are looked up through the engine at each use and not kept, so a
  // test sees whichever instance is current after a scene change.
  RemoteConfigManager* manager() { return RemoteConfigManager::Instance(e); }
  InternetHandler* watcher() { return InternetHandler::Instance(e); }
  RemoteConfigPtr Entry(std::string_view name) { return manager()->FindRemoteConfig(name); }
  bool OverlayShown() { return watcher()->internetNACanvas->activeInHierarchy(); }
  bool WaitingShown() { return manager()->loadingCanvas->activeInHierarchy(); }
  std::string DefaultSituations() { return RemoteConfigTable::BuiltIn().dynamicAdsRC->jsonValue.defaultValue; }
  bool AdLayerStarted() {
#if HAVE_AD_LAYER
    AdNetworks* ads = AdNetworks::Instance(e);
    return ads && ads->isInitialized;
#else
    return manager()->configsLoaded;
#endif
  }
};

TEST_F(StartupTest, ASuccessfulFetchWithoutAdKeysReadsEveryBooleanFalse) {
  // The fetch succeeds but holds none of the game's keys. This is a different case from a failed
  // fetch: here absent booleans are set to false, while after a failure the defaults stay.
  svc.settings().document = R"({"someOtherGamesKey": 3})";
  Launch();
  e.RunFrames(1);
  EXPECT_TRUE(WaitingShown()) << "the waiting animation runs while the fetch is out";
  e.RunFor(2);
  ASSERT_TRUE(manager()->configsLoaded);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(AdLayerStarted());
  EXPECT_FALSE(WaitingShown());
  int booleans = 0;
  for (auto& entry : manager()->allRemoteConfigs) {
    SCOPED_TRACE(entry->name);
    if (entry->remoteConfigType == RemoteConfigType::BOOLEAN) {
      ++booleans;
      EXPECT_FALSE(entry->GetBoolValue());
    }
    if (entry->remoteConfigType == RemoteConfigType::STRING) {
      EXPECT_EQ(entry->GetStringValue(), entry->stringValue.defaultValue) << "an absent text changes nothing";
    }
  }
  // Guards the loop above against passing for lack of boolean entries to look at.
  EXPECT_GT(booleans, 20);
  EXPECT_EQ(manager()->dynamicAdsRC->GetJSONValue(), DefaultSituations()) << "the service's \"{}\" is ignored";
#if HAVE_AD_LAYER
  // The shared switches all read false at this point, which would turn the ads off if the layer
  // took them over. With enableRemoteConfig false it does not, and showAllAds stays true.
  EXPECT_FALSE(AdNetworks::Instance(e)->enableRemoteConfig);
  EXPECT_TRUE(AdNetworks::Instance(e)->showAllAds) << "the layer keeps its configured switches";
#endif
}

TEST_F(StartupTest, TheFetchedValuesReachTheSharedEntries) {
  svc.settings().document = R"({
    "enableRCAndroid": true, "allAdsRCAndroid": false, "showAppOpenRCIOS": true,
    "interstitialSequenceRCAndroid": "admob,applovin", "rewardedSequenceRCIOS": "",
    "dynamicAdsRC": {"pause": {"enabledAndroid": false, "sequenceAndroid": "applovin", "timeAndroid": 0,
                               "enabledIOS": true, "sequenceIOS": "admob", "timeIOS": 0}}
  })";
  Launch();
  e.RunFor(2);
  ASSERT_EQ(completed, 1);
  EXPECT_TRUE(Entry("enableRCAndroid")->GetBoolValue());
  EXPECT_FALSE(Entry("allAdsRCAndroid")->GetBoolValue());
  EXPECT_TRUE(Entry("showAppOpenRCIOS")->GetBoolValue());
  EXPECT_EQ(Entry("interstitialSequenceRCAndroid")->GetArrayValue(","), (std::vector<std::string>{"admob", "applovin"}));
  EXPECT_EQ(Entry("rewardedSequenceRCIOS")->GetStringValue(), "applovin,admob") << "an empty text keeps the value";
  auto situations = nlohmann::json::parse(manager()->dynamicAdsRC->GetJSONValue());
  EXPECT_EQ(situations["pause"]["sequenceAndroid"], "applovin");
  EXPECT_FALSE(situations.contains("mainMenu")) << "the fetched document replaces the whole one";
  // The watcher holds the same entry the manager updated.
  EXPECT_EQ(watcher()->internetCheckAndroidRC, Entry("internetCheckAndroidRC"));
}

TEST_F(StartupTest, AnEmptySituationsDocumentIsIgnoredAndALongerOneApplied) {
  struct Case {
    const char* doc;
    bool replaced;
  };
  // The first three rows are the forms in which a document can arrive with nothing in it: an
  // object, a text holding an object, and an empty text. Each must leave the default situations
  // untouched.
  const Case cases[] = {
      {R"({"dynamicAdsRC": {}})", false},
      {R"({"dynamicAdsRC": "{}"})", false},
      {R"({"dynamicAdsRC": ""})", false},
      {R"({"dynamicAdsRC": {"idleTime": {"enabledAndroid": true, "sequenceAndroid": "applovin", "timeAndroid": 45}}})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    // A fresh engine per row brings its own service and manager; the start sequence runs once per
    // manager, so a shared one would keep the first row's result. The fixture's own engine is not
    // launched here.
    engine::Engine e2;
    auto& s = rcs::RemoteConfigService::Of(e2);
    s.settings().document = c.doc;
    e2.scenes().Register(0, "Startup", scenes::BuildStartupScene);
    e2.scenes().LoadNow(0);
    e2.RunFor(2);
    RemoteConfigManager* m = RemoteConfigManager::Instance(e2);
    ASSERT_TRUE(m && m->configsLoaded);
    if (c.replaced) {
      EXPECT_EQ(nlohmann::json::parse(m->dynamicAdsRC->GetJSONValue())["idleTime"]["timeAndroid"], 45);
    } else {
      EXPECT_EQ(m->dynamicAdsRC->GetJSONValue(), DefaultSituations());
    }
  }
}

TEST_F(StartupTest, AFetchThatNeverAnswersStartsTheAdLayerOnceTenRealSecondsLaterAlsoWhilePaused) {
  // The time-out has to count real time. At scale 0 game time stands still, so a wait in game time
  // would pass the first round and hang in the second.
  for (float scale : {1.f, 0.f}) {
    SCOPED_TRACE(scale);
    engine::Engine e2;
    auto& s = rcs::RemoteConfigService::Of(e2);
    s.settings().fetchOutcome = rcs::FetchOutcome::NeverAnswers;
    s.settings().document = R"({"allAdsRCAndroid": false})";  // never delivered
    e2.scenes().Register(0, "Startup", scenes::BuildStartupScene);
    e2.scenes().LoadNow(0);
    RemoteConfigManager* m = RemoteConfigManager::Instance(e2);
    int raised = 0;
    double at = 0;
    m->OnRemoteConfigFetchCompleted.AddListener([&] {
      ++raised;
      at = e2.time().unscaledTime();
    });
    e2.RunFrames(1);  // the start sequence begins
    // The ten seconds are measured from the frame in which the start sequence begins, not from the
    // loading of the scene. The scale is changed after that frame, so both rounds start alike.
    const double began = e2.time().unscaledTime();
    e2.time().SetTimeScale(scale);
    // The two runs bracket the limit: 9.5 s is still too early, and one second more, 10.5 s in
    // total, is past it. The tolerance of 0.25 s below leaves room for whole frames.
    e2.RunFor(9.5);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(m->configsLoaded);
    EXPECT_EQ(e2.time().timeScale(), scale) << "nothing else touches the time scale";
    e2.RunFor(1.0);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(m->configsLoaded);
    EXPECT_NEAR(at - began, 10.0, 0.25);
    EXPECT_TRUE(m->FindRemoteConfig("allAdsRCAndroid")->GetBoolValue()) << "nothing came: the default stays";
#if HAVE_AD_LAYER
    EXPECT_TRUE(AdNetworks::Instance(e2)->isInitialized);
#endif
    // Twenty more seconds would bring out a time-out that starts over or a second raise of the
    // event.
    e2.RunFor(20);
    EXPECT_EQ(raised, 1);
    // The waiting animation counts game time: it lets go once the game runs.
    e2.time().SetTimeScale(1.f);
    e2.RunFor(0.2);
    EXPECT_FALSE(m->loadingCanvas->activeInHierarchy());
  }
}

TEST_F(StartupTest, TheFirstOfAnswerAndTimeOutWinsAndTheOtherDoesNothing) {
  // Twelve seconds lie beyond the ten of the time-out, so the order is fixed: time-out at about 10
  // s, answer at about 12 s. The run of 10.5 s stops between them, and three more seconds carry it
  // past the answer.
  svc.settings().fetchLatency = 12.0;  // answers after the time-out
  svc.settings().document = R"({"allAdsRCAndroid": false})";
  Launch();
  e.RunFor(10.5);
  ASSERT_EQ(completed, 1);
  EXPECT_TRUE(Entry("allAdsRCAndroid")->GetBoolValue());
  e.RunFor(3);
  // Without this check the test would also pass if no answer had arrived, and would then say
  // nothing about a late one.
  EXPECT_EQ(svc.requestStatus(), rcs::ConfigRequestStatus::Success) << "the answer did come";
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(Entry("allAdsRCAndroid")->GetBoolValue()) << "a late answer is not applied";

}

TEST_F(StartupTest, AnAnswerInTimeLeavesNothingForTheTimeOut) {
  svc.settings().document = R"({"allAdsRCAndroid": false})";
  Launch();
  // Fifteen seconds run well past the time-out, so a timer left running after the answer would
  // show as a second completion. The time below one second shows that the answer raised the event.
  e.RunFor(15);
  EXPECT_EQ(completed, 1);
  EXPECT_LT(completedAt, 1.0);
  EXPECT_FALSE(Entry("allAdsRCAndroid")->GetBoolValue());
}

TEST_F(StartupTest, AFailedServiceStartLeavesTheStartToTheTimeOut) {
  struct Case {
    bool initFails, signInFails;
  };
  // Either step of the service start can fail, and each is followed by the same silence: no fetch
  // and no event until the time-out.
  for (Case c : {Case{true, false}, Case{false, true}}) {
    engine::Engine e2;
    auto& s = rcs::RemoteConfigService::Of(e2);
    s.settings().initializeFails = c.initFails;
    s.settings().signInFails = c.signInFails;
    e2.scenes().Register(0, "Startup", scenes::BuildStartupScene);
    e2.scenes().LoadNow(0);
    e2.RunFor(5);
    EXPECT_EQ(s.fetchCount(), 0) << "no fetch after a failed start";
    // The sum of both counts must be one: the step that failed is reported once, and the other
    // message does not appear.
    EXPECT_EQ(e2.log().Count("RemoteConfigManager: Services initialization failed") +
                  e2.log().Count("RemoteConfigManager: Anonymous sign-in failed"),
              1);
    EXPECT_FALSE(RemoteConfigManager::Instance(e2)->configsLoaded);
    // 5 s and 6 s make 11 s, just past the time-out, which is what completes the start here.
    e2.RunFor(6);
    EXPECT_TRUE(RemoteConfigManager::Instance(e2)->configsLoaded);
  }
}

TEST_F(StartupTest, AMalformedDocumentKeepsTheDefaults) {
  struct Case {
    const char* what;
    const char* doc;
    int errors, warnings;
  };
  // In the cut-off document the value for allAdsRCAndroid is readable before the break, yet it is
  // not used: a document that does not parse is dropped whole. In the last row three values have
  // the wrong type, hence three warnings, and the fourth is good.
  const Case cases[] = {
      {"not JSON", R"({"allAdsRCAndroid": false, "showBannerRectRCAndroid": fa)", 1, 0},
      {"not an object", R"(["allAdsRCAndroid", false])", 1, 0},
      {"wrong types", R"({"allAdsRCAndroid": "no", "interstitialSequenceRCAndroid": 5, "dynamicAdsRC": 7,
                          "showBannerRectRCAndroid": false})", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine e2;
    rcs::RemoteConfigService::Of(e2).settings().document = c.doc;
    e2.scenes().Register(0, "Startup", scenes::BuildStartupScene);
    e2.scenes().LoadNow(0);
    e2.RunFor(2);
    RemoteConfigManager* m = RemoteConfigManager::Instance(e2);
    ASSERT_TRUE(m->configsLoaded) << "the ad layer starts all the same";
    // A boolean of the wrong type keeps its default of true, whereas one absent from a successful
    // fetch reads false. The two cases must not be merged.
    EXPECT_TRUE(m->FindRemoteConfig("allAdsRCAndroid")->GetBoolValue());
    EXPECT_EQ(m->FindRemoteConfig("interstitialSequenceRCAndroid")->GetStringValue(), "applovin,admob");
    EXPECT_EQ(m->dynamicAdsRC->GetJSONValue(), DefaultSituations());
    int remoteErrors = 0, remoteWarnings = 0;
    for (auto& l : e2.log().Entries()) {
      // rfind with position 0 tests whether the line starts with the prefix, so messages from
      // other parts of the engine do not disturb the counts.
      if (l.level == engine::LogLevel::Error && l.text.rfind("RemoteConfig: ", 0) == 0) ++remoteErrors;
      if (l.level == engine::LogLevel::Warning && l.text.rfind("RemoteConfig: the value of", 0) == 0) ++remoteWarnings;
    }
    EXPECT_EQ(remoteErrors, c.errors);
    EXPECT_EQ(remoteWarnings, c.warnings);
    // Only the well-typed value of a partly bad document is taken.
    if (c.warnings) {
      EXPECT_FALSE(m->FindRemoteConfig("showBannerRectRCAndroid")->GetBoolValue());
    }
  }
}

TEST_F(StartupTest, TheWaitingAnimationCyclesItsPicturesInGameTime) {
  // The answer is held back for 1.5 s so that the animation is still running throughout the second
  // observed below.
  svc.settings().fetchLatency = 1.5;
  Launch();
  const auto& sprites = manager()->loadingImgSprites;
  ASSERT_GE(sprites.size(), 2u);
  std::vector<std::string> seen;
  e.time().SetTimeScale(0.5f);  // half speed: half the pictures in the same real time
  for (int i = 0; i < 60; ++i) {  // one real second, half a second of game time
    e.RunFrames(1);
    const std::string& s = manager()->loadingImg->sprite;
    // A picture is noted when it differs from the last one noted, so the list holds changes and
    // not frames. This needs at least two sprites, which the ASSERT above ensures.
    if (seen.empty() || seen.back() != s) seen.push_back(s);
  }
  // Ten pictures in half a second of game time means about 0.05 s for each. An animation counting
  // real time would show about twenty here and fail.
  EXPECT_NEAR(static_cast<double>(seen.size()), 10.0, 1.0);
  // The index wraps round, so the pictures must start with the first sprite, follow the list in
  // order and begin again after the last one.
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], sprites[i % sprites.size()]);
  EXPECT_TRUE(WaitingShown());
  e.RunFor(1);
  EXPECT_TRUE(manager()->configsLoaded);
  EXPECT_FALSE(WaitingShown());
}

TEST_F(StartupTest, NoInternetAtLaunchStopsTheGameBehindTheOverlayUntilTheNetworkReturns) {
  // Set before the launch, so the watcher finds no network at its very first check, before the
  // waiting animation could appear.
  e.application().SetInternetReachability(kOffline);
  Launch();
  e.RunFrames(2);
  EXPECT_TRUE(OverlayShown());
  EXPECT_EQ(e.time().timeScale(), 0.f);
  EXPECT_FALSE(WaitingShown()) << "no waiting animation without the network";
  EXPECT_FALSE(e.log().Contains("Initializing services"));

  // The fetch still runs, fails, and the ad layer starts on the defaults.
  e.RunFor(1);
  EXPECT_EQ(svc.fetchCount(), 1);
  // About one second has passed, far less than the time-out: a fetch that fails outright completes
  // the start at once, unlike a failed service start, which waits out the ten seconds.
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(AdLayerStarted());
  EXPECT_TRUE(Entry("allAdsRCAndroid")->GetBoolValue());
  // If a failed fetch were treated like a successful one without keys, this switch would read
  // false and the overlay would release the game while still offline.
  EXPECT_TRUE(watcher()->checkInternet) << "the default keeps the check on";

  // The player presses the overlay's button: the watcher keeps checking.
  ASSERT_TRUE(watcher()->checkAgainBtn->Click());
  EXPECT_TRUE(watcher()->checkAgain);
  EXPECT_FLOAT_EQ(watcher()->checkAgainTime, 3.f);
  // Pressing the button does not lift the overlay by itself. The network stays away for these five
  // seconds, so the game must remain stopped.
  e.RunFor(5);
  EXPECT_TRUE(OverlayShown());
  EXPECT_EQ(e.time().timeScale(), 0.f);

  e.application().SetInternetReachability(kOnline);
  e.RunFrames(3);
  EXPECT_FALSE(OverlayShown());
  EXPECT_EQ(e.time().timeScale(), 1.f);
  // The button sits on the overlay, so it must not accept a click once that is hidden.
  EXPECT_FALSE(watcher()->checkAgainBtn->CanClick());

  // Losing it again stops the game again.
  e.application().SetInternetReachability(kOffline);
  e.RunFrames(3);
  EXPECT_TRUE(OverlayShown());
  EXPECT_EQ(e.time().timeScale(), 0.f);
}

TEST_F(StartupTest, TheRemoteSwitchDecidesWhetherTheCheckGoesOn) {
  struct Case {
    const char* what;
    engine::RuntimePlatform platform;
    const char* doc;
    bool checking;
  };
  // The first three rows give the two platforms opposite values, so reading the other platform's
  // entry would turn the result round.
  const Case cases[] = {
      {"Android, switched off", engine::RuntimePlatform::Android,
       R"({"internetCheckAndroidRC": false, "internetCheckIOSRC": true})", false},
      {"Android, switched on", engine::RuntimePlatform::Android,
       R"({"internetCheckAndroidRC": true, "internetCheckIOSRC": false})", true},
      {"iPhone reads its own", engine::RuntimePlatform::IPhonePlayer,
       R"({"internetCheckAndroidRC": false, "internetCheckIOSRC": true})", true},
      {"missing from a successful fetch reads false", engine::RuntimePlatform::Android, R"({})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine e2;
    // The platform is set before the scene is built, so the start-up sees the right one from the
    // beginning.
    e2.application().SetPlatform(c.platform);
    rcs::RemoteConfigService::Of(e2).settings().document = c.doc;
    e2.scenes().Register(0, "Startup", scenes::BuildStartupScene);
    e2.scenes().LoadNow(0);
    // The fetched values are applied while the network is still there; the connection is cut
    // afterwards, so what follows depends on the switch alone.
    e2.RunFor(2);
    InternetHandler* w = InternetHandler::Instance(e2);
    EXPECT_EQ(w->checkInternet, c.checking);
    EXPECT_EQ(w->isChecking(), c.checking);
    // Later the connection goes.
    e2.application().SetInternetReachability(kOffline);
    e2.RunFor(1);
    EXPECT_EQ(w->internetNACanvas->activeInHierarchy(), c.checking);
    EXPECT_EQ(e2.time().timeScale(), c.checking ? 0.f : 1.f);
  }
}

TEST_F(StartupTest, ATimedOutFetchTakesWhatAnEarlierFetchLeftAndTheSwitchReleasesTheGame) {
  // An earlier launch fetched the switch off; this launch's fetch hangs.
  const fs::path dir = fs::temp_directory_path() / ("dealership-cached-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "remote_config_cache.json") << R"({"internetCheckAndroidRC": false, "allAdsRCIOS": false})";
  e.application().SetPersistentDataPath(dir.string());
  svc.settings().fetchOutcome = rcs::FetchOutcome::NeverAnswers;
  Launch();
  // The timeline is 5 s online, 1 s offline with the overlay up, then 5 s more. The time-out falls
  // into the last stretch, where the cached false switches the check off, hides the overlay and
  // gives the game its time scale back, all without the network returning.
  e.RunFor(5);
  e.application().SetInternetReachability(kOffline);
  e.RunFor(1);
  ASSERT_TRUE(OverlayShown());
  ASSERT_EQ(e.time().timeScale(), 0.f);
  e.RunFor(5);
  fs::remove_all(dir);
  ASSERT_EQ(completed, 1);
  EXPECT_FALSE(Entry("allAdsRCIOS")->GetBoolValue()) << "held from the earlier fetch";
  // The cache is applied differently from a fresh answer: a boolean it lacks keeps its default and
  // does not turn false.
  EXPECT_TRUE(Entry("allAdsRCAndroid")->GetBoolValue()) << "not held: the default stays";
  EXPECT_FALSE(watcher()->checkInternet);
  EXPECT_FALSE(OverlayShown());
  EXPECT_EQ(e.time().timeScale(), 1.f);
}

TEST_F(StartupTest, TheWatcherLeavesAPauseOfTheGameAlone) {
  svc.settings().document = R"({"internetCheckAndroidRC": true})";
  Launch();
  e.RunFor(2);
  ASSERT_TRUE(watcher()->isChecking());
  // The network is there during this second, so a watcher that simply set the scale to 1 whenever
  // it is online would end the player's pause.
  e.time().SetTimeScale(0.f);  // the pause menu
  e.RunFor(1);
  EXPECT_EQ(e.time().timeScale(), 0.f);
  EXPECT_FALSE(OverlayShown());
  // The network comes and goes while paused: the pause is still there after.
  e.application().SetInternetReachability(kOffline);
  e.RunFrames(3);
  EXPECT_TRUE(OverlayShown());
  e.application().SetInternetReachability(kOnline);
  e.RunFrames(3);
  EXPECT_FALSE(OverlayShown());
  EXPECT_EQ(e.time().timeScale(), 0.f);
  // Unpaused game, lost network: a loading screen that sets the scale to 1
  // does not run the game behind the overlay.
  e.time().SetTimeScale(1.f);
  e.application().SetInternetReachability(kOffline);
  e.RunFrames(2);
  e.time().SetTimeScale(1.f);
  e.RunFrames(2);
  EXPECT_EQ(e.time().timeScale(), 0.f);
}

TEST_F(StartupTest, TheServicesPersistAndASecondStartUpSceneChangesNothing) {
  svc.settings().document = R"({"allAdsRCAndroid": false})";
  e.scenes().Register(1, "MainMenu", [](engine::Scene& s) { s.CreateObject("Menu"); });
  Launch();
  e.RunFor(2);
  ASSERT_EQ(completed, 1);
  // The address is kept to show later that the very same manager survives both scene changes and
  // was not replaced by an equal one.
  RemoteConfigManager* kept = manager();
  e.scenes().LoadNow(1);
  e.RunFrames(2);
  EXPECT_EQ(manager(), kept);
  ASSERT_TRUE(watcher());
  e.scenes().LoadNow(0);
  // Fifteen seconds give a second manager time for a fetch as well as for a time-out. The listener
  // hangs on the first manager, so the fetch count is what would reveal a copy at work.
  e.RunFor(15);
  EXPECT_EQ(manager(), kept);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(svc.fetchCount(), 1) << "the copy never starts a second fetch";
  int managers = 0;
  // The kept manager and one built by the reloaded scene could stand in different scenes, so both
  // the active and the persistent one are searched.
  for (engine::Scene* s : {e.scenes().activeScene(), &e.scenes().persistentScene()})
    for (int i = 0; i < s->rootCount(); ++i)
      managers += static_cast<int>(s->GetRoot(i)->GetComponentsInChildren<RemoteConfigManager>(false).size());
  EXPECT_EQ(managers, 1);
}

TEST_F(StartupTest, AMissingDefaultsFileIsNamedAndTheBuiltInDefaultsServe) {
  const fs::path dir = fs::temp_directory_path() / ("dealership-nodefaults-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The directory is empty, and the path is set before the launch because the table is read while
  // the scene is being built. That is also why it can be deleted straight after Launch().
  e.application().SetDataPath(dir.string());
  svc.settings().document = "{}";
  Launch();
  fs::remove_all(dir);
  EXPECT_TRUE(e.log().Contains("remote_config_defaults.json: cannot be read"));
  ASSERT_TRUE(Entry("interstitialSequenceRCIOS"));
  EXPECT_EQ(Entry("interstitialSequenceRCIOS")->GetStringValue(), "applovin,admob");
  e.RunFor(2);
  EXPECT_EQ(completed, 1);
}

// A manager wired by hand, to reach what the shipped table never has.
TEST(RemoteConfigManagerWiring, AKeylessEntryIsNeverUpdatedByKey) {
  engine::Engine e;
  // The document offers true under a blank key as well as under "flag". The entry without a key
  // must not pick up the first value, while the second shows that the fetch did deliver.
  rcs::RemoteConfigService::Of(e).settings().document = R"({"": true, "flag": true})";
  auto keyless = std::make_shared<RemoteConfig>();
  keyless->name = "orphanRC";
  keyless->remoteConfigType = RemoteConfigType::BOOLEAN;
  auto flag = std::make_shared<RemoteConfig>();
  flag->name = flag->key = "flag";
  flag->remoteConfigType = RemoteConfigType::BOOLEAN;
  e.scenes().Register(0, "Startup", [&](engine::Scene& s) {
    // This manager gets no waiting canvas and no ad layer beside it, and it must still complete
    // its start. The entries are put in place while the scene is being built, before the first
    // frame runs.
    auto* m = s.CreateObject("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    m->dynamicAdsRC = RemoteConfigTable::BuiltIn().dynamicAdsRC;
    m->allRemoteConfigs = {keyless, flag};
  });
  e.scenes().LoadNow(0);
  e.RunFor(2);
  ASSERT_TRUE(RemoteConfigManager::Instance(e)->configsLoaded);
  // An entry without a key can be reported by its name alone, so the message has to carry it.
  EXPECT_TRUE(e.log().Contains("RemoteConfig: Key is null!) asset 'orphanRC'"));
  EXPECT_FALSE(keyless->GetBoolValue());
  EXPECT_TRUE(flag->GetBoolValue());
}

}  // namespace
