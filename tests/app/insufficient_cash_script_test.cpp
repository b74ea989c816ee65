// scripts/insufficient_cash.txt played by the real program: a purchase the
// cash does not cover, the panel closed for nothing, then paid for by an ad.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

TEST(InsufficientCashScript, TheProgramPlaysItFromAnEmptyStore) {
  const fs::path dir = testing_support::MakeTempDir("dealership-insufficient-cash");
  ASSERT_FALSE(dir.empty());
  const std::string script = std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/insufficient_cash.txt";
  testing_support::ProgramOutcome o = testing_support::RunDealership(
      dir, {"--headless", "--data-dir", (dir / "data").string(), "--seed", "3", "--script", script});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find("TotalCoins = int 2800\n"), std::string::npos) << o.out;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
