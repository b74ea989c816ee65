// A session played in the window and recorded, then replayed headless: more
// than two minutes of the city (on foot to the junkyard, a car bought, driven
// by the keys onto the lot, listed, sold to the buyer who walks in), played by
// the window's own script as real key and mouse events. Run through
// run_under_xvfb.sh; under the sanitizer build the same recording is made and
// replayed with the sanitizer build's program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/window/window_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace window_test;

std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The shipped remote configuration with the idle and gameplay-break
// interstitials switched off, so the session's ads are the ones its script
// watches and closes.
std::string QuietAdsConfig() {
  nlohmann::json doc = nlohmann::json::parse(Read(fs::path(DEALERSHIP_SOURCE_DIR) / "scenes/data/remote_config_values.json"));
  for (const char* situation : {"idleTime", "gameplayBreak"})
    for (const char* platform : {"enabledAndroid", "enabledIOS"}) doc["dynamicAdsRC"][situation][platform] = false;
  return doc.dump(2);
}

int LastCheckedFrame(const std::string& recording) {
  int frame = -1;
  std::istringstream in(recording);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("expect-checksum ")) frame = std::stoi(line.substr(16));
  return frame;
}

ProcessResult Replay(const fs::path& dir, const std::string& name, const fs::path& recording) {
  return RunProcess({DEALERSHIP_BINARY, "--headless", "--data-dir", (dir / name).string(), "--script", recording.string()});
}

}  // namespace

TEST(XvfbRecording, TwoMinutesInTheWindowReplayHeadlessToTheSameChecksumsTenTimesAndAChangedStartIsNamed) {
  const fs::path dir = TempDir("recorded-session");
  const std::string shots = (dir / "shots").string();
  fs::create_directories(shots);
  // The session's script, its pictures written to this test's folder.
  std::string script = Read(fs::path(DEALERSHIP_SOURCE_DIR) / "tests/window/scripts/recorded_session.txt");
  ASSERT_FALSE(script.empty());
  script = std::regex_replace(script, std::regex("SHOT_DIR"), shots);
  Write(dir / "session.txt", script);
  Write(dir / "quiet_ads.json", QuietAdsConfig());
  const fs::path recording = dir / "recording.txt";

  ProcessResult played = RunProcess({DEALERSHIP_BINARY, "--data-dir", (dir / "played").string(), "--seed", "5",
                                     "--remote-config", (dir / "quiet_ads.json").string(), "--script",
                                     (dir / "session.txt").string(), "--record", recording.string()});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  for (const char* shot : {"at_seller.png", "in_car.png", "parked.png", "listed.png", "sold.png"})
    EXPECT_TRUE(LoadPng(shots + "/" + shot).ok()) << shot;

  const std::string text = Read(recording);
  // Recorded in the window, from real key and mouse events: the keys held as
  // the axes the game read, the taps as actions on the buttons.
  EXPECT_NE(text.find("\nlaunch window "), std::string::npos);
  EXPECT_NE(text.find(" screen 1280 720"), std::string::npos);
  EXPECT_NE(text.find("\nremote-config "), std::string::npos);
  for (const char* piece : {"axis Vertical 1", "axis Horizontal -1", "button Brake hd",
                            "ui-action click fp_Canvas/buyCarButton at ",
                            "ui-action click PanelsCanvas/purchaseChatPanel/Car_1_Sedan/carPurchasingChat/PurchaseBtn at ",
                            "ui-action click fp_Canvas/getIncarButton at ", "ui-action click \"DontDestroyOnLoad/AdmobClient FullScreenAd/Panel/CloseBtn\" at ",
                            "check-key Car1IsParked \"string True\"", "check-key Car1CarOnSale1 \"string True\"",
                            "check-key Car1Car_Mine1 \"int 0\"", "\napp-event quit\n"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece;
  // Two minutes and more of game at 60 frames a second.
  EXPECT_GE(LastCheckedFrame(text), 120 * 60);

  for (int run = 0; run < 10; ++run) {
    ProcessResult r = Replay(dir, "replay" + std::to_string(run), recording);
    ASSERT_EQ(r.exitCode, 0) << "replay " << run << ": " << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
  }

  // One starting value changed by hand: the replay stops on the first frame,
  // where the store first differs, and names the key.
  std::string changed = text;
  const std::string from = "\nset-pref Tut_Map int 1\n";
  const size_t at = changed.find(from);
  ASSERT_NE(at, std::string::npos);
  changed.replace(at, from.size(), "\nset-pref Tut_Map int 0\n");
  Write(dir / "changed.txt", changed);
  ProcessResult r = Replay(dir, "changed", dir / "changed.txt");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("the replay differs from the recording at frame 1 "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("key \"Tut_Map\": the recording has int 1, the replay has int 0"), std::string::npos) << r.err;

  std::error_code ec;
  fs::remove_all(dir, ec);
}
