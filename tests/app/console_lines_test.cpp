// What the program prints while it plays: the store's findings as it opens,
// and the ad libraries' chatter only when asked for.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

// Runs the program and counts phrases in its captured error stream, to tell a line printed once
// from one repeated or absent. One test damages a store file before launch and looks for the
// warning; the other plays the same session without and with --verbose and compares the chatter.
// The search resumes one character after each match, so overlapping matches count separately.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(ConsoleLines, WhatTheStoreFindsAsItOpensIsPrinted) {
  const fs::path dir = testing_support::MakeTempDir("dealership-console");
  {
    // Opening a store here creates prefs.db with its table, which the insert below needs.
    engine::Log quiet;
    engine::Store::OpenFile((dir / "data").string(), quiet)->SetInt("XPLevelCounter", 20);
  }
  sqlite3* h = nullptr;
  sqlite3_open((dir / "data" / "prefs.db").c_str(), &h);
  // The row is marked as a whole number, but SQLite keeps text it cannot convert as text, so type
  // and value disagree.
  sqlite3_exec(h, "INSERT INTO prefs(key, type, ivalue) VALUES('TotalCoins', 1, 'plenty')", nullptr, nullptr, nullptr);
  sqlite3_close(h);
  testing_support::ProgramOutcome o =
      testing_support::RunDealership(dir, {"--headless", "--data-dir", (dir / "data").string(), "--frames", "2"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(Count(o.err, "[warning] prefs store: " + (dir / "data" / "prefs.db").string() +
                             ": the row 'TotalCoins' is a whole-number row holding the text 'plenty'; it reads as absent"),
            1)
      << o.err;
  fs::remove_all(dir);
}

TEST(ConsoleLines, TheAdLibrariesChatterOnlyWithVerbose) {
  const fs::path dir = testing_support::MakeTempDir("dealership-verbose");
  const std::vector<std::string> run = {"--headless", "--autoplay", "--seed", "3", "--data-dir", (dir / "data").string()};
  testing_support::ProgramOutcome quiet = testing_support::RunDealership(dir, run);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  std::vector<std::string> verboseRun = run;
  verboseRun.push_back("--verbose");
  // The second run must also start from an empty store, so that --verbose is the only difference
  // between the two.
  fs::remove_all(dir / "data");
  testing_support::ProgramOutcome verbose = testing_support::RunDealership(dir, verboseRun);
  ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
  EXPECT_EQ(Count(quiet.err, "paid 200 USD"), 0) << quiet.err;
  EXPECT_EQ(Count(quiet.err, "[debug]"), 0);
  EXPECT_GT(Count(verbose.err, "[debug] (AdNetworks) ADMOB BannerSimple_Admob: paid 200 USD."), 0) << verbose.err;
  // A lower bound rather than an exact count, so the number of debug lines may vary.
  EXPECT_GT(Count(verbose.err, "[debug]"), 20);
  // None of the network adapters' lines shows without it.
  EXPECT_EQ(Count(quiet.err, "(AdNetworks)"), 0);
  fs::remove_all(dir);
}
