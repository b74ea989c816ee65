// The dealership program from the outside: its headless modes, exit codes,
// messages and the store file it leaves in the data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"


namespace fs = std::filesystem;

namespace {

using Outcome = testing_support::ProgramOutcome;
using testing_support::ReadFile;

// Launches the program as a user would and judges it by its exit code, its captured output and the
// files it leaves. Each test gets a fresh temporary folder, removed afterwards with whatever the
// runs put there. Scripts are written into that folder and passed by path, while the store goes
// into its data subfolder, so successive runs in one test share a store unless the test deletes
// that subfolder or names another. The tests expect 0 for success, 1 for an unmet expectation, and
// 2 for a command line or script step that cannot be carried out.
struct CliTest : ::testing::Test {
  fs::path dir;

  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so the template has to be a writable string;
    // afterwards it holds the name of the folder made.
    std::string templ = (fs::temp_directory_path() / "dealership-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir = templ;
  }
  void TearDown() override {
    // With an error code remove_all does not throw, so a failed clean-up does not fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path WriteScript(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // run reads it. Writing the same name again replaces the old script.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  Outcome Run(const std::vector<std::string>& args) { return testing_support::RunDealership(dir, args); }

  std::vector<std::string> Headless(std::vector<std::string> more) {
    std::vector<std::string> args{"--headless", "--data-dir", (dir / "data").string(), "--seed", "5"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
};

}  // namespace

TEST_F(CliTest, FramesRunFromTheStartAndLeaveTheStoreFileInTheDataFolder) {
  Outcome o = Run(Headless({"--frames", "10"}));
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_TRUE(fs::exists(dir / "data" / "prefs.db")) << "the data folder is made and the store opened there";
}

TEST_F(CliTest, AStoredValueSurvivesIntoTheNextRun) {
  // The owner's name has a space in it, so this also checks that a string value runs to the end of
  // its line.
  fs::path save = WriteScript("save.txt", "set-pref Cash int 15000\nset-pref Owner string Ann Lee\nexpect-pref Cash 15000\n");
  Outcome first = Run(Headless({"--script", save.string()}));
  // The later runs read what this one stored, so there is no point in going on if it failed.
  ASSERT_EQ(first.exitCode, 0) << first.err;

  // Nothing is set here, so both values can only come from the store file of the first run.
  fs::path check = WriteScript("check.txt", "# a second launch\nexpect-pref Owner Ann Lee\nexpect-pref Cash 15000\n");
  Outcome second = Run(Headless({"--script", check.string()}));
  EXPECT_EQ(second.exitCode, 0) << second.err;

  // The failing expectation sits on the second line so that the line number in the message is
  // tested too.
  fs::path wrong = WriteScript("wrong.txt", "frames 2\nexpect-pref Cash 99\n");
  Outcome third = Run(Headless({"--script", wrong.string()}));
  EXPECT_EQ(third.exitCode, 1);
  EXPECT_NE(third.err.find(wrong.string() + ":2: expect-pref Cash 99: expected \"Cash\" = \"99\", found \"Cash\" = int 15000"),
            std::string::npos)
      << third.err;
}

TEST_F(CliTest, ScriptsReportTheirOutcomeInTheExitCode) {
  struct Case {
    std::string script;
    int exitCode;
    std::string inErr;  // "" : nothing to look for
    std::string inOut;
  };
  // An expectation that does not hold gives 1; an unknown command, a missing object or an unknown
  // scene gives 2.
  const std::vector<Case> cases = {
      {"frames 3\ndump-prefs\n", 0, "", ""},
      {"set-pref Sound string ON\ndump-prefs\n", 0, "", "Sound = string ON\n"},
      {"frames 1\nexpect-scene NoSuchScene\n", 1, "script.txt:2: expect-scene NoSuchScene: expected scene \"NoSuchScene\"", ""},
      {"frames 1\nfly away\n", 2, "script.txt:2: fly away: unknown command \"fly\"", ""},
      {"click **/ThereIsNoSuchButton\n", 2, "no object at \"**/ThereIsNoSuchButton\"", ""},
      {"load NoSuchScene\n", 2, "unknown scene", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The file name stays the same for each case because the expected messages contain
    // "script.txt:2".
    fs::path p = WriteScript("script.txt", c.script);
    Outcome o = Run(Headless({"--script", p.string()}));
    EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
    if (!c.inErr.empty()) {
      EXPECT_NE(o.err.find(c.inErr), std::string::npos) << o.err;
    }
    if (!c.inOut.empty()) {
      EXPECT_NE(o.out.find(c.inOut), std::string::npos) << o.out;
    }
  }
}

TEST_F(CliTest, AScriptWithoutALoadPlaysFromTheStartUpScene) {
  fs::path p = WriteScript("start.txt", "frames 1\ndump-scene\n");
  Outcome o = Run(Headless({"--script", p.string()}));
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find("(build index 0)"), std::string::npos) << o.out;
}

TEST_F(CliTest, AutoplayPlaysTheBundledScriptPrintingEachStep) {
  Outcome o = Run(Headless({"--autoplay"}));
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find("> frames"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("> dump-scene"), std::string::npos) << o.out;
}

TEST_F(CliTest, ABadCommandLineShowsTheUsageAndExits2) {
  // Covers an unknown option, headless with nothing to play, bad numbers, a script that does not
  // exist, two sources of steps at once, and a value given to a plain switch.
  const std::vector<std::vector<std::string>> bad = {
      {"--fly"},
      {"--headless"},
      {"--headless", "--frames"},
      {"--headless", "--frames", "ten"},
      {"--headless", "--frames", "-3"},
      {"--headless", "--seed", "x", "--frames", "1"},
      {"--headless", "--script", (dir / "missing.txt").string()},
      {"--headless", "--autoplay", "--script", "a.txt"},
      {"--headless=yes", "--frames", "1"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
    std::vector<std::string> withData = args;
    // The data folder goes last, so for "--headless --frames" the word after --frames is
    // "--data-dir", which is no number either.
    withData.insert(withData.end(), {"--data-dir", (dir / "data").string()});
    Outcome o = Run(withData);
    EXPECT_EQ(o.exitCode, 2) << o.err;
    EXPECT_FALSE(o.err.empty());
  }
  Outcome unknown = Run({"--fly"});
  EXPECT_NE(unknown.err.find("unknown option '--fly'"), std::string::npos) << unknown.err;
  EXPECT_NE(unknown.err.find("usage: dealership"), std::string::npos) << unknown.err;
}

TEST_F(CliTest, HelpAndVersionPrintAndExit0) {
  Outcome help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--headless", "--data-dir", "--seed", "--frames", "--script", "--autoplay", "--screenshot",
                             "--remote-config", "--remote-config-outcome", "--offline", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  Outcome version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // rfind with position 0 can match only at the very start, so this checks the prefix.
  EXPECT_EQ(version.out.rfind("dealership ", 0), 0u) << version.out;
}

TEST_F(CliTest, OptionValuesMayFollowAnEqualsSign) {
  // Headless is not used here since it would add its own --data-dir; the separate folder "eq"
  // shows that the value after the equals sign was taken.
  Outcome o = Run({"--headless", "--frames=2", "--data-dir=" + (dir / "eq").string()});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_TRUE(fs::exists(dir / "eq" / "prefs.db"));
}

TEST_F(CliTest, TheNetworkAndTheRemoteConfigurationsAnswerAreChosenAtLaunch) {
  // In the "never" case the script waits 3 and then 9, so the timeout must be logged within 12 in
  // all.
  struct Case {
    std::vector<std::string> args;
    std::string script;
  } cases[] = {
      {{"--offline"}, "frames 30\nexpect-active **/internetNACanvas\n"},
      {{}, "frames 30\nexpect-inactive **/internetNACanvas\n"},
      {{"--remote-config-outcome", "ok"}, "wait 3\nexpect-log Request status: Success\n"},
      {{"--remote-config-outcome", "fail"}, "wait 3\nexpect-log Request status: Failed\n"},
      {{"--remote-config-outcome", "never"}, "wait 3\nexpect-no-pref Nothing\nwait 9\nexpect-log fetch timed out\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<std::string> args = c.args;
    args.push_back("--script");
    args.push_back(WriteScript("net.txt", c.script).string());
    // Each case starts with an empty data folder, so nothing kept from the previous answer can
    // affect it. The script lies outside that folder and survives.
    fs::remove_all(dir / "data");
    Outcome o = Run(Headless(args));
    EXPECT_EQ(o.exitCode, 0) << o.err;
  }
  // An answer outside the three known ones is refused as a bad command line, and the message lists
  // the choices.
  Outcome bad = Run(Headless({"--remote-config-outcome", "maybe", "--frames", "1"}));
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("ok, fail or never"), std::string::npos) << bad.err;
}
