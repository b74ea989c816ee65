// scripts/first_launch.txt: the city on an empty store and its first lesson
// played by the controls, played by the real program and, for what a script
// cannot read (where the player stands), through the harness.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "game/city/game_manager.h"
#include "game/city/tutorial.h"
#include "tests/support/game_harness.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kScript = std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/first_launch.txt";

using testing_support::ReadFile;
using testing_support::RunDealership;

TEST(FirstLaunchScript, TheProgramPlaysItOnAnEmptyStore) {
  const fs::path dir = testing_support::MakeTempDir("dealership-first-launch");
  ASSERT_FALSE(dir.empty());
  testing_support::ProgramOutcome o =
      RunDealership(dir, {"--headless", "--data-dir", (dir / "data").string(), "--seed", "3", "--script", kScript});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  // The dump of the store at the end shows the level keys written.
  EXPECT_NE(o.out.find("ParkingLevels = int 1"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("tut_MoveJoystickHand\n"), std::string::npos) << "the move hint shows" << o.out;
  // Played by the controls to its end.
  EXPECT_NE(o.out.find("Tut_Controls = int 1\n"), std::string::npos) << o.out;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(FirstLaunchScript, ThePlayerStandsAtTheTutorialOfficePoint) {
  testing_support::GameHarness h;
  // Up to where the player starts to walk.
  const std::string script = ReadFile(kScript);
  engine::ScriptResult r = h.RunScript(script.substr(0, script.find("# The lesson, played by the controls.")),
                                       "first_launch.txt");
  ASSERT_TRUE(r.ok()) << r.message;
  GameManager* gm = GameManager::Instance(h.engine());
  ASSERT_TRUE(gm);
  const engine::Vector3 at = gm->player->transform()->position();
  const engine::Vector3 point = gm->tutorial().tut_OfcSpawnPoint->position();
  EXPECT_LT(engine::Vector3::Distance(at, point), 0.05f);
  EXPECT_FALSE(gm->player->GetComponent<engine::Rigidbody>()->isKinematic()) << "free to walk";
}

}  // namespace
