// The program ended from outside while the city is loaded: SIGTERM (a
// session ending, a service manager) and SIGINT (Ctrl+C) quit the game the
// way closing the window does -- the city clears its scene hand-over keys
// and the store commits them -- and the run reports it was cut short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

// The hand-over keys set as a race, a stunt level and the garage would leave
// them, then the city, and a wait far longer than the test lasts. The store
// dump after the load tells the test the city is up.
constexpr const char* kLongVisit =
    "set-pref Tutorial int 1\n"
    "set-pref DefaultWheel int 1\n"
    "set-pref Stunt int 1\n"
    "set-pref EndlessMode int 1\n"
    "set-pref RaceTrack2 int 0\n"
    "load DADodi\n"
    "wait 0.5\n"
    "dump-prefs\n"
    "wait 100000\n";

constexpr const char* kCheckCleared =
    "expect-pref DefaultWheel 0\n"
    "expect-pref Stunt 0\n"
    "expect-pref EndlessMode 0\n"
    "expect-pref RaceTrack1 0\n"
    "expect-pref RaceTrack2 0\n"
    "expect-pref ComesFromGarage 0\n"
    "expect-pref ParkingLevels 1\n";

struct Case {
  const char* name;
  int signal;
};

class QuitOnSignal : public testing::TestWithParam<Case> {};

TEST_P(QuitOnSignal, TheCityClearsItsHandOverKeysTheStoreCommitsAndTheRunSaysItWasCutShort) {
  const Case& c = GetParam();
  const fs::path dir = testing_support::MakeTempDir("dealership-quit-signal");
  ASSERT_FALSE(dir.empty());
  const fs::path script = dir / "visit.txt", out = dir / "out.txt", err = dir / "err.txt";
  std::ofstream(script) << kLongVisit;
  const std::string data = (dir / "data").string();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all{DEALERSHIP_BINARY, "--headless", "--data-dir", data, "--seed", "4", "--script",
                               script.string()};
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, DEALERSHIP_BINARY, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // Up to a minute for the city to come up (a loaded machine, a sanitizer).
  bool up = false;
  for (int i = 0; i < 600 && !up; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    up = ReadFile(out).find("ParkingLevels = int 1") != std::string::npos;
  }
  if (!up) kill(pid, SIGKILL);
  int status = 0;
  if (up) kill(pid, c.signal);
  waitpid(pid, &status, 0);
  ASSERT_TRUE(up) << ReadFile(err);
  ASSERT_TRUE(WIFEXITED(status)) << "the program ended by the signal itself, not by quitting";
  EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
  EXPECT_NE(ReadFile(err).find("quitting on signal " + std::to_string(c.signal)), std::string::npos);

  // The next launch on the same folder finds what the quit wrote.
  const fs::path check = dir / "check.txt";
  std::ofstream(check) << kCheckCleared;
  testing_support::ProgramOutcome next =
      testing_support::RunDealership(dir, {"--headless", "--data-dir", data, "--script", check.string()});
  EXPECT_EQ(next.exitCode, 0) << next.err;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitOnSignal, testing::Values(Case{"SIGTERM", SIGTERM}, Case{"SIGINT", SIGINT}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
