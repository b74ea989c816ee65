// scripts/pause_menu.txt played by the real program: pausing and resuming
// four times with two interstitials, the music switched off and staying off,
// back to the main menu and into the city again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

TEST(PauseMenuScript, TheProgramPlaysItFromAnEmptyStore) {
  const fs::path dir = testing_support::MakeTempDir("dealership-pause-menu");
  ASSERT_FALSE(dir.empty());
  const std::string script = std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/pause_menu.txt";
  testing_support::ProgramOutcome o = testing_support::RunDealership(
      dir, {"--headless", "--data-dir", (dir / "data").string(), "--seed", "3", "--script", script});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find("Music = string OFF\n"), std::string::npos) << o.out;
  // The first and third of the four resumes asked for the pause
  // interstitial, and the first resume of the next visit.
  size_t asked = 0;
  for (size_t at = o.err.find("Showing Interstitial For Pause!"); at != std::string::npos;
       at = o.err.find("Showing Interstitial For Pause!", at + 1))
    ++asked;
  EXPECT_EQ(asked, 3u) << o.err;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
