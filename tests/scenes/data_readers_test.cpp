// Nonsense in the game's data is named, never used: scene data shipped with
// the game that is out of range stops its scene with the file, the entry and
// the value; remote values out of range keep their defaults with one line.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "game/ads/dynamic_ad.h"
#include "platform/remote_config_service/remote_config_service.h"
#include "scenes/city/city_data.h"
#include "tests/support/game_harness.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A missing or unreadable file leaves the text empty, and json::parse throws on that, so the
// calling test fails here instead of running on an empty document.
json Shipped(const std::string& name) {
  std::ifstream in(std::string(DEALERSHIP_DATA_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// A copy of the shipped data folder with one file replaced.
fs::path DataWith(const fs::path& dir, const std::string& name, const std::string& text) {
  // The order matters: the whole folder is copied first and the named file rewritten last, since
  // the copy overwrites whatever exists and would bring the shipped version back. copy_file throws
  // on anything but a regular file, so the shipped folder has to stay flat.
  const fs::path data = dir / "data";
  fs::create_directories(data);
  for (const auto& e : fs::directory_iterator(DEALERSHIP_DATA_DIR))
    fs::copy_file(e.path(), data / e.path().filename(), fs::copy_options::overwrite_existing);
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the path is returned.
  std::ofstream(data / name, std::ios::binary | std::ios::trunc) << text;
  return data;
}

}  // namespace

// Each case spoils one entry of the shipped city and expects the parser to refuse it, naming the
// file, the entry by its zero-based index and the value as written. A case added here needs an
// edit that leaves the rest valid, or another entry may be named first.
TEST(CityData, NumbersBeyondTheirRangeAndListsBeyondTheirCeilingAreRefusedByName) {
  const json doc = Shipped("city.json");
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    std::string named;  // entry and value in the message
  };
  // The oversized values are picked to look harmless once narrowed: 4294975096 is 2^32 + 7800, so
  // cut to 32 bits it would pass as a price of 7800, and -3000000000 would wrap to the positive
  // 1294967296. 1e39 exceeds the largest float, about 3.4e38, while -5e6 fits a float and fails
  // only on the city's bounds.
  const std::vector<Case> cases = {
      {"a price beyond the int range", [](json& d) { d["cars"][1]["carPrice"] = 4294975096ull; },
       "cars[1].carPrice: 4294975096 is beyond the range of a whole number"},
      {"a negative price", [](json& d) { d["cars"][2]["carPrice"] = -5; }, "cars[2].carPrice: -5 lies outside 1 to"},
      {"a discount beyond the int range", [](json& d) { d["cars"][0]["buyer_CarPrice"][1] = -3000000000ll; },
       "cars[0].buyer_CarPrice[1]: -3000000000 is beyond the range"},
      {"a car beyond the float range", [](json& d) { d["cars"][4]["beforeBuyPoint"]["pos"][0] = 1e39; },
       "cars[4].beforeBuyPoint.pos[0]: 1e+39 is beyond the range of a number"},
      {"a car far outside the city", [](json& d) { d["cars"][4]["beforeBuyPoint"]["pos"][2] = -5e6; },
       "cars[4].beforeBuyPoint.pos[2]: -5000000.0 lies outside"},
      {"a dirt cut-off above clean", [](json& d) { d["cars"][6]["mudCutoff"] = 3; }, "cars[6].mudCutoff: 3 lies outside 0 to 1"},
      {"a parking time beyond an hour", [](json& d) { d["parkingLevels"][0]["parkingLvlsTimer"] = 100000; },
       "parkingLevels[0].parkingLvlsTimer: 100000 lies outside 1 to 3600"},
      {"20,000 gas stations",
       [](json& d) {
         // The copies alternate between the first two stations, so each entry is valid by itself
         // and only the count of 20000 against the ceiling of 32 can be refused. They are gathered
         // in a separate array because the originals are still being read.
         json copies = json::array();
         for (int i = 0; i < 20000; ++i) copies.push_back(d["gasStations"][i % 2]);
         d["gasStations"] = copies;
       },
       "gasStations: expected at most 32 entries, found 20000"},
      {"a thousand waypoints", [](json& d) { d["buyers"]["figures"][0]["waypoints"] = json(std::vector<json>(1000, d["buyers"]["figures"][0]["waypoints"][0])); },
       "buyers.figures[0].waypoints: expected at most 32 entries, found 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps one edit from leaking into the next.
    json copy = doc;
    c.edit(copy);
    std::string error;
    // The two seconds cover writing the document out as well as parsing it, so an oversized list
    // has to be turned down quickly as well as correctly.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(scenes::city::ParseCityData(copy.dump(), "city.json", error));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    EXPECT_NE(error.find("city.json: " + c.named), std::string::npos) << error;
  }
}

TEST(CityData, ACityThatCannotBeBuiltFailsTheRunAndShowsItsErrorScreen) {
  const fs::path dir = testing_support::MakeTempDir("dealership-badcity");
  json doc = Shipped("city.json");
  doc["cars"][1]["carPrice"] = 4294975096ull;
  const fs::path data = DataWith(dir, "city.json", doc.dump());

  testing_support::GameHarness h;
  // The path must point at the altered folder before the script runs, because its first line loads
  // the city.
  h.engine().application().SetDataPath(data.string());
  h.engine().log().SetEchoLevel(static_cast<engine::LogLevel>(3));
  engine::ScriptResult r = h.RunScript("load DADodi\nframes 2\nexpect-scene DADodi\n", "bad_city.txt");
  EXPECT_EQ(r.exitCode, engine::ScriptResult::kFailed);
  // The run has to stop at the load itself; a 3 here would mean the broken city went unnoticed
  // until the scene check.
  EXPECT_EQ(r.line, 1);
  EXPECT_NE(r.message.find("cars[1].carPrice: 4294975096"), std::string::npos) << r.message;
  EXPECT_NE(h.engine().scenes().buildFailure().find("city.json"), std::string::npos);

  // What the player sees instead of an empty city, and the way out.
  EXPECT_TRUE(h.IsShown("ErrorScreen"));
  EXPECT_NE(h.TextOf("ErrorScreen/ErrorMessage").find("cars[1].carPrice: 4294975096 is beyond"), std::string::npos);
  // No half-built city may remain behind the error screen.
  EXPECT_FALSE(h.Exists("**/GameManager"));
  EXPECT_TRUE(h.Click("ErrorScreen/QuitBtn"));
  EXPECT_TRUE(h.engine().application().quitRequested());
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// One bad member must not cost the whole document: ApplyJson still returns true, the member keeps
// its default and exactly one line is logged. Zero is refused for the idle interval but is the
// lowest time allowed for a pause, hence -1 in that case. One unknown network discards the whole
// sequence, not just that name.
TEST(RemoteAdPlacements, TimesAndSequencesOutOfRangeKeepTheirDefaultsWithOneLine) {
  struct Case {
    const char* what;
    const char* placement;
    const char* member;
    json value;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"an idle interval of zero", "idleTime", "timeAndroid", 0, "idleTime.timeAndroid 0 is not a time above 0 seconds"},
      {"a negative gameplay break", "gameplayBreak", "timeIOS", -30, "gameplayBreak.timeIOS -30 is not a time above 0"},
      {"an idle interval of a year", "idleTime", "timeAndroid", 31536000, "idleTime.timeAndroid 31536000 is not a time"},
      {"a negative time where none is waited", "pause", "timeAndroid", -1, "pause.timeAndroid -1 is not a time of 0"},
      {"an unknown network", "levelCompletion", "sequenceAndroid", "static,unityads,admob",
       "levelCompletion.sequenceAndroid 'static,unityads,admob' names the unknown network 'unityads'"},
  };
  // The placements are taken from the first entry of the defaults file and must be stored there as
  // an object, since the loop indexes them by placement and member.
  const json doc = Shipped("remote_config_defaults.json")["entries"][0]["default"];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json copy = doc;
    copy[c.placement][c.member] = c.value;
    engine::Log log;
    TavrenRemoteAds::DynamicAd read;
    EXPECT_TRUE(read.ApplyJson(copy.dump(), "remote placements", log));
    // All four fields are compared in every case, though only one was altered. The shipped
    // defaults for the other three must therefore equal the values a new DynamicAd starts with;
    // changing one side alone fails this test.
    const TavrenRemoteAds::DynamicAd defaults;
    EXPECT_EQ(read.idleTime.timeAndroid, defaults.idleTime.timeAndroid);
    EXPECT_EQ(read.gameplayBreak.timeIOS, defaults.gameplayBreak.timeIOS);
    EXPECT_EQ(read.pause.timeAndroid, defaults.pause.timeAndroid);
    EXPECT_EQ(read.levelCompletion.sequenceAndroid, defaults.levelCompletion.sequenceAndroid);
    EXPECT_EQ(log.Entries().size(), 1u);
    // The count above is only an EXPECT, so the log can still be empty here and its first entry is
    // read only after a check.
    EXPECT_TRUE(log.Contains(c.line)) << (log.Entries().empty() ? "" : log.Entries()[0].text);
  }
}

namespace {

// Idle interstitials in two minutes on the main menu, the remote values
// served from `document`.
int IdleInterstitialsInTwoMinutes(const std::string& document) {
  testing_support::GameHarness h;
  h.engine().log().SetEchoLevel(static_cast<engine::LogLevel>(3));
  // The document is set before Startup loads, so the whole launch runs on it.
  remote_config_service::RemoteConfigService::Of(h.engine()).settings().document = document;
  EXPECT_TRUE(h.Load("Startup"));
  // The wait is capped at 1800 frames, so a launch that never reaches the menu fails the check
  // below instead of hanging.
  for (int i = 0; i < 60 * 30 && h.SceneName() != "MainMenu"; ++i) h.Frames(1);
  EXPECT_EQ(h.SceneName(), "MainMenu");
  // Interstitials logged on the way to the menu are subtracted, leaving those of the 120 seconds
  // that follow.
  const int before = h.engine().log().Count("Showing Interstitial For Idle Time!");
  h.Tick(120);
  return h.engine().log().Count("Showing Interstitial For Idle Time!") - before;
}

}  // namespace

TEST(RemoteAdPlacements, AZeroIdleIntervalServedRemotelyShowsNoMoreInterstitialsThanTheDefault) {
  json doc = Shipped("remote_config_values.json");
  const int usual = IdleInterstitialsInTwoMinutes(doc.dump());
  ASSERT_TRUE(doc.contains("dynamicAdsRC"));
  // The placements may be served as an object or as a string holding JSON; they are unpacked for
  // editing here and put back in the same form below, so only the interval differs from the usual
  // document.
  json placements = doc["dynamicAdsRC"].is_string() ? json::parse(doc["dynamicAdsRC"].get<std::string>()) : doc["dynamicAdsRC"];
  for (json seconds : {json(0), json(-5)}) {
    SCOPED_TRACE(seconds.dump());
    json served = doc;
    json p = placements;
    p["idleTime"]["timeAndroid"] = seconds;
    served["dynamicAdsRC"] = doc["dynamicAdsRC"].is_string() ? json(p.dump()) : p;
    EXPECT_EQ(IdleInterstitialsInTwoMinutes(served.dump()), usual);
  }
  // Without this, the comparisons above would also hold if no interstitial ever showed. The upper
  // bound is 120 s / 20 s = 6.
  EXPECT_GT(usual, 0) << "the idle timer runs on the menu";
  EXPECT_LE(usual, 6) << "one in 20 s of idle time at most";
}
