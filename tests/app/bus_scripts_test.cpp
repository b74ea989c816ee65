// scripts/bus_lesson.txt and scripts/market_ride.txt played by the real
// program: the bus lesson on a first launch from the office to the
// junkyard, and a paid ride to the market in free play.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

struct Script {
  const char* name;
  const char* file;
  // What the store holds at the end (its dump).
  const char* stored[3];
};

const Script kScripts[] = {
    {"BusLesson", "bus_lesson.txt", {"Tut_GoToBusStop = int 1\n", "TotalCoins = int 14200\n", "Tut_Controls = int 1\n"}},
    {"MarketRide", "market_ride.txt", {"TotalCoins = int 14200\n", "Tutorial = int 1\n", "Tut_GoToBusStop = int 1\n"}},
};

class BusScript : public testing::TestWithParam<Script> {};

TEST_P(BusScript, TheProgramPlaysItFromAnEmptyStore) {
  const Script& s = GetParam();
  const fs::path dir = testing_support::MakeTempDir("dealership-bus-script");
  ASSERT_FALSE(dir.empty());
  const std::string script = std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/" + s.file;
  testing_support::ProgramOutcome o = testing_support::RunDealership(
      dir, {"--headless", "--data-dir", (dir / "data").string(), "--seed", "3", "--script", script});
  EXPECT_EQ(o.exitCode, 0) << o.err << o.out;
  for (const char* line : s.stored) EXPECT_NE(o.out.find(line), std::string::npos) << line << o.out;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Scripts, BusScript, testing::ValuesIn(kScripts),
                         [](const testing::TestParamInfo<Script>& i) { return std::string(i.param.name); });

}  // namespace
