// scripts/menu_to_city.txt played by the real program on an empty store:
// start-up, the main menu with its first-launch grant, Play, the city.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kScript = std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/menu_to_city.txt";

using testing_support::ReadFile;

using Outcome = testing_support::ProgramOutcome;
using testing_support::RunDealership;

TEST(MenuToCityScript, AnEmptyStoreGoesFromStartUpThroughTheMenuIntoTheCityWithTheStartingCash) {
  const fs::path dir = testing_support::MakeTempDir("dealership-menu-to-city");
  ASSERT_FALSE(dir.empty());
  const Outcome o =
      RunDealership(dir, {"--headless", "--data-dir", (dir / "data").string(), "--seed", "5", "--script", kScript});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  // The store as the script leaves it, dumped at its end.
  EXPECT_NE(o.out.find("TotalCoins = int 15000\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("FirstTimeCoins = int 1\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("ProfileSubmitted = int 1\n"), std::string::npos) << o.out;

  // The store file on disk remembers the grant: after the player spent it
  // all, the next launch on the same folder grants nothing.
  const fs::path again = dir / "again.txt";
  std::ofstream(again) << "set-pref TotalCoins int 0\nload Startup\nwait 10\nexpect-scene MainMenu\n"
                          "expect-pref TotalCoins 0\nexpect-text **/CashBar/cash 0\nexpect-inactive **/ProfilePanel\n";
  const Outcome second =
      RunDealership(dir, {"--headless", "--data-dir", (dir / "data").string(), "--seed", "6", "--script", again.string()});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
