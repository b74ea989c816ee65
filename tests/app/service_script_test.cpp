// scripts/service.txt played by the real program: a free-play wash and a
// refuel, the car driven by the controls from the junkyard to the wash
// station and on to a gas station's pump.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

TEST(ServiceScript, TheProgramWashesAndRefuelsTheSedanFromAnEmptyStore) {
  const fs::path dir = testing_support::MakeTempDir("dealership-service");
  ASSERT_FALSE(dir.empty());
  const std::string script = std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/service.txt";
  testing_support::ProgramOutcome o = testing_support::RunDealership(
      dir, {"--headless", "--data-dir", (dir / "data").string(), "--seed", "3", "--script", script});
  EXPECT_EQ(o.exitCode, 0) << o.err << o.out;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
