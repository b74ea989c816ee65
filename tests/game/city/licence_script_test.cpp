// scripts/licence_test.txt: the tutorial's licence test played by the real
// program from a store whose first five lessons are done, driven by the
// controls into the bay, the licence form's DONE pressed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kScript = std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/licence_test.txt";

TEST(LicenceScript, TheProgramDrivesIntoTheBayAndTheFormGrantsTheLicence) {
  const fs::path dir = testing_support::MakeTempDir("dealership-licence");
  ASSERT_FALSE(dir.empty());
  const testing_support::ProgramOutcome o = testing_support::RunDealership(
      dir, {"--headless", "--data-dir", (dir / "data").string(), "--seed", "3", "--script", kScript});
  EXPECT_EQ(o.exitCode, 0) << o.err << o.out;
  EXPECT_NE(o.out.find("Tut_GetLicense = int 1\n"), std::string::npos) << o.out;
  // Parked the right way round.
  EXPECT_EQ(o.out.find("MAKE A FORWARD PARKING"), std::string::npos);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
