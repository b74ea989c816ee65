// The real program killed with SIGKILL in the middle of a scripted
// buy-and-sell, at random moments and right after its commits: whatever is
// left on disk passes SQLite's integrity check, the game starts on it
// without setting it aside, and it holds exactly one of the states the
// uninterrupted run committed -- never half a purchase or half a sale.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "tests/reliability/reliability_support.h"
#include "tests/support/program_run.h"

// POSIX leaves this declaration to the program. It has to stay outside the unnamed namespace,
// where it would declare a different variable.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kScript = std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/dealing_road.txt";

// The program playing the buy-and-sell into `data`, its commits traced into
// `trace`; returns its pid.
pid_t StartSession(const fs::path& data, const fs::path& trace, const fs::path& logs) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (logs / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (logs / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The script and seed are the same for every session, which is what lets a killed run be
  // compared with the states of the uninterrupted one.
  std::vector<std::string> args = {testing_support::ProgramPath(), "--headless", "--data-dir", data.string(), "--seed", "4",
                                   "--script", kScript};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  // Added to a copy of the environment, so only the child is told to trace its commits.
  env.push_back("DEALERSHIP_COMMIT_LOG=" + trace.string());
  std::vector<char*> envp;
  // The pointers are taken only when `env` is complete, because a later push_back could move the
  // strings they point into.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn reports failure through its return value, so the pid is set to -1 for the callers'
  // check that it is above zero.
  if (posix_spawn(&pid, testing_support::ProgramPath(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Also reaps the child. A session ended by SIGKILL, signal 9, gives 137; 0 means it finished by
// itself.
int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file that does not exist yet gives no lines, so the trace can be polled before the session has
// created it.
std::vector<std::string> Lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

// Returns "ok" for a sound database and otherwise the problems found or SQLite's error text.
// Without the CREATE flag a missing file is an error and not a new, empty database. A failed open
// can still leave a handle, which must be closed.
std::string IntegrityOf(const fs::path& db) {
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::string e = h ? sqlite3_errmsg(h) : "cannot open";
    sqlite3_close(h);
    return e;
  }
  std::string result;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) result += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  } else {
    result = sqlite3_errmsg(h);
  }
  // The statement must be finalized first, or sqlite3_close refuses with SQLITE_BUSY and the
  // handle stays open.
  sqlite3_finalize(st);
  sqlite3_close(h);
  return result;
}

bool AnythingMovedAside(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(Reliability, KilledAtAnyMomentTheStoreHoldsOneCommittedStateAndTheGameStartsOnIt) {
  const fs::path root = testing_support::MakeTempDir("dealership-kill");
  // The uninterrupted run: every state it commits.
  const fs::path refData = root / "reference";
  fs::create_directories(refData);
  const auto refStart = Clock::now();
  pid_t ref = StartSession(refData / "data", root / "reference.trace", refData);
  ASSERT_GT(ref, 0);
  ASSERT_EQ(Wait(ref), 0) << testing_support::ReadFile(refData / "stderr.txt");
  // Sets the span from which the random kill moments are drawn.
  const double refSeconds = std::chrono::duration<double>(Clock::now() - refStart).count();
  const std::vector<std::string> committed = Lines(root / "reference.trace");
  ASSERT_GT(committed.size(), 3u) << "the session commits as it plays";
  std::set<std::string> states(committed.begin(), committed.end());
  // The digest of an empty store, in the same 16-digit padded form that the trials use for their
  // lookup.
  states.insert(fmt::format("{:016x}", engine::DigestOf({})));  // killed before the first commit

  reliability::Rounds rounds(6);
  reliability::Draws draws(reliability::FirstSeed(2205));
  int trials = 0, atCommit = 0, survivedToEnd = 0;
  std::set<std::string> statesSeen;
  while (rounds.Next()) {
    ++trials;
    // Four folders are used in turn, so a long soak does not fill the disk: trial 5 wipes and
    // reuses the folder of trial 1.
    const fs::path trial = root / ("trial" + std::to_string(trials % 4));
    fs::remove_all(trial);
    fs::create_directories(trial);
    const fs::path data = trial / "data", trace = trial / "trace";
    SCOPED_TRACE("trial " + std::to_string(trials));
    pid_t pid = StartSession(data, trace, trial);
    ASSERT_GT(pid, 0);
    if (draws.Chance(0.5)) {
      // Right after commit k: the kill lands on the commit's heels, often
      // in the middle of the next frame's write.
      ++atCommit;
      // Counts from 1 to the number of commits, so the wait is for at least one trace line and at
      // most the last. The deadline ends the wait if that line never comes.
      const size_t k = 1 + draws.Below(committed.size());
      const auto giveUp = Clock::now() + std::chrono::seconds(20);
      while (Lines(trace).size() < k && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::microseconds(50));
    } else {
      // Reaches a tenth past the reference time: with a 2 second reference the kill falls between
      // 0 and 2.2 seconds, so the end of the session is covered too.
      std::this_thread::sleep_for(std::chrono::duration<double>(draws.Unit() * refSeconds * 1.1));
    }
    // Harmless if the session has already ended: until Wait reaps it, its pid cannot pass to
    // another process.
    kill(pid, SIGKILL);
    if (Wait(pid) == 0) ++survivedToEnd;

    const fs::path db = data / "prefs.db";
    // A kill early enough leaves no database at all; the store opened next must then match the
    // empty state.
    if (fs::exists(db)) {
      EXPECT_EQ(IntegrityOf(db), "ok");
    }
    {
      engine::Log log;
      // Lives in its own block so that the store is closed before the program opens the same
      // folder.
      auto store = engine::Store::OpenFile(data.string(), log);
      EXPECT_TRUE(store->problem().empty()) << store->problem();
      const std::string digest = fmt::format("{:016x}", store->Digest());
      EXPECT_TRUE(states.count(digest)) << "a state the uninterrupted run never committed";
      statesSeen.insert(digest);
    }
    // The game starts on what was left.
    testing_support::ProgramOutcome o =
        testing_support::RunDealership(trial, {"--headless", "--data-dir", data.string(), "--seed", "4", "--frames", "20"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // Looked at after the restart, so it covers both openings, the test's own and the game's.
    EXPECT_FALSE(AnythingMovedAside(data));
    if (HasFailure()) break;
  }
  if (rounds.soak())
    std::cout << fmt::format(
        "[ FIGURES  ] {} kills in {:.1f} min ({} right after a commit, {} runs finished first); {} of {} committed "
        "states met; no torn commit, no split purchase or sale, integrity ok\n",
        trials, rounds.elapsedMinutes(), atCommit, survivedToEnd, statesSeen.size(), states.size());
  std::error_code ec;
  fs::remove_all(root, ec);
}
