// `--record` through the real program, headless: the dealing road played on a
// store that a first launch filled, recorded, and replayed into an empty
// folder; recordings changed by hand fail at the first frame that differs,
// naming the key or object; a recording that cannot be written is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramOutcome;
using testing_support::ReadFile;
using testing_support::RunDealership;

const std::string kScripts = std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/";

// The frame of the first checkpoint after the first line that starts with
// `line`.
int CheckpointAfter(const std::string& text, const std::string& line) {
  size_t at = text.find("\n" + line);
  if (at == std::string::npos) return -1;
  size_t check = text.find("\nexpect-checksum ", at + 1);
  return check == std::string::npos ? -1 : std::stoi(text.substr(check + 17));
}

// The first line starting with `from` has that start replaced by `to`.
std::string Changed(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find("\n" + from);
  if (at == std::string::npos) return {};
  text.replace(at + 1, from.size(), to);
  return text;
}

struct RecordReplayTest : ::testing::Test {
  fs::path dir = testing_support::MakeTempDir("dealership-record-replay");
  fs::path recording = dir / "dealing.rec";

  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    // A first launch leaves a store behind (the starting cash, the settings).
    ProgramOutcome first = RunDealership(dir, {"--headless", "--data-dir", (dir / "played").string(), "--seed", "5",
                                               "--script", kScripts + "menu_to_city.txt"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ProgramOutcome played = RunDealership(dir, {"--headless", "--data-dir", (dir / "played").string(), "--seed", "7",
                                                "--script", kScripts + "dealing_road.txt", "--record", recording.string()});
    ASSERT_EQ(played.exitCode, 0) << played.err;
  }
  ~RecordReplayTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  ProgramOutcome Replay(const std::string& name, const std::string& text) {
    const fs::path file = dir / (name + ".rec");
    std::ofstream(file, std::ios::binary) << text;
    return RunDealership(dir, {"--headless", "--data-dir", (dir / name).string(), "--script", file.string()});
  }
};

}  // namespace

TEST_F(RecordReplayTest, TheDealingRoadReplaysIntoAnEmptyFolderFromTheStoreItStartedWith) {
  const std::string text = ReadFile(recording);
  // The store the session started from, the teleports of its script as they
  // were written, the taps by path, and the sale checked at the end.
  for (const char* piece : {"\nseed 7\n", "\nlaunch headless 1920 1080 clock ", "\nstart-pref TotalCoins \"int 15000\"\n",
                            "\nstart-pref ProfileSubmitted \"int 1\"\n", "\ndata-file remote_config_cache.json ",
                            "\nscene-request load 0\n",
                            "\nmove **/player **/Car_1_Sedan/SellerTrigger/ChatPoint\n", "\nnext-random 1 1 1\n",
                            "\nui-action click fp_Canvas/buyCarButton\n", "\nui-action slide ", "\ncheck-key TotalCoins \"int 18200\"\n"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece;
  ProgramOutcome r = Replay("replay", text);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The replay's store on disk holds the sale, as the played one does.
  std::ofstream(dir / "sold.txt") << "expect-pref TotalCoins 18200\nexpect-pref Car1Car_Mine1 0\nexpect-pref PlayerName Dodi\n";
  for (const char* folder : {"played", "replay"}) {
    ProgramOutcome check =
        RunDealership(dir, {"--headless", "--data-dir", (dir / folder).string(), "--script", (dir / "sold.txt").string()});
    EXPECT_EQ(check.exitCode, 0) << folder << ": " << check.err;
  }
}

TEST_F(RecordReplayTest, AChangedRecordingFailsAtTheFirstFrameThatDiffersNamingIt) {
  const std::string text = ReadFile(recording);
  struct Case {
    const char* what;
    std::string from, to;
    std::string names;
    // -1: the first checkpoint after the changed line; -2: that one or a
    // later one (a queued draw is used when the game asks for it)
    int frame;
  };
  std::vector<Case> cases = {
      {"the starting cash", "start-pref TotalCoins \"int 15000\"", "start-pref TotalCoins \"int 9000\"",
       "key \"TotalCoins\": the recording has int 15000, the replay has int 9000", 0},
      {"the purchase left out", "ui-action click PanelsCanvas/purchaseChatPanel/Car_1_Sedan/carPurchasingChat/PurchaseBtn",
       "# left out", "key \"Car1Car_Mine1\"", -1},
      {"another draw for the buyer", "next-random 0 1", "next-random 1 1",
       "object \"allCars/Car_1_Sedan/Buyers/Buyer_0\": the recording has active", -2},
  };
  // The throttle eased on the drive's first frame (drive-to plays by the
  // controls, so its frames are input in the recording).
  {
    const size_t at = text.find(" axis Vertical 1 ", text.find("\nui-action click fp_Canvas/getIncarButton"));
    ASSERT_NE(at, std::string::npos);
    const size_t start = text.rfind('\n', at) + 1;
    const std::string line = text.substr(start, text.find('\n', at) - start);
    std::string eased = line;
    eased.replace(at - start, 17, " axis Vertical 0.5 ");
    cases.push_back({"the throttle eased", line, eased, "Car1Car_Fuel1", -1});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string changed = Changed(text, c.from, c.to);
    ASSERT_FALSE(changed.empty()) << c.from;
    ProgramOutcome r = Replay("changed", changed);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const int frame = c.frame >= 0 ? c.frame : CheckpointAfter(changed, c.to);
    const std::string at = "the replay differs from the recording at frame ";
    const size_t said = r.err.find(at);
    ASSERT_NE(said, std::string::npos) << r.err;
    const int found = std::stoi(r.err.substr(said + at.size()));
    if (c.frame == -2)
      EXPECT_GE(found, frame) << r.err;
    else
      EXPECT_EQ(found, frame) << r.err;
    EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
    std::error_code ec;
    fs::remove_all(dir / "changed", ec);
  }
}

TEST(RecordOption, ARecordingThatCannotBeWrittenIsRefused) {
  const fs::path dir = testing_support::MakeTempDir("dealership-record-option");
  const fs::path script = dir / "s.txt";
  std::ofstream(script) << "frames 1\n";
  const std::vector<std::vector<std::string>> bad = {
      {"--headless", "--frames", "1", "--record"},
      {"--headless", "--script", script.string(), "--record", script.string()},
      {"--headless", "--frames", "1", "--record", (dir / "no" / "such" / "folder" / "r.txt").string()},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.back());
    std::vector<std::string> withData = args;
    withData.insert(withData.end(), {"--data-dir", (dir / "data").string()});
    ProgramOutcome o = RunDealership(dir, withData);
    EXPECT_EQ(o.exitCode, 2) << o.err;
    EXPECT_FALSE(o.err.empty());
  }
  // The script it was asked to play is still there.
  EXPECT_EQ(ReadFile(script), "frames 1\n");
  std::error_code ec;
  fs::remove_all(dir, ec);
}
