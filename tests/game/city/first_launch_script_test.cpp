// scripts/first_launch.txt: the city on an empty store, played by the real
// program and, for what a script cannot read (where the player stands),
// through the harness.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "game/city/game_manager.h"
#include "tests/support/game_harness.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kScript = std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/first_launch.txt";

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

// Runs the program with `args` (no shell), output caught in `dir`.
Outcome RunProgram(const fs::path& dir, std::vector<std::string> args) {
  const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  args.insert(args.begin(), DEALERSHIP_BINARY);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Outcome o;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, DEALERSHIP_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << DEALERSHIP_BINARY;
    return o;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = ReadFile(out);
  o.err = ReadFile(err);
  return o;
}

TEST(FirstLaunchScript, TheProgramPlaysItOnAnEmptyStore) {
  std::string templ = (fs::temp_directory_path() / "dealership-first-launch-XXXXXX").string();
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  const fs::path dir = templ;
  Outcome o = RunProgram(dir, {"--headless", "--data-dir", (dir / "data").string(), "--seed", "3", "--script", kScript});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  // The dump of the store at the end shows the level keys written.
  EXPECT_NE(o.out.find("ParkingLevels = int 1"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("tut_MoveJoystickHand\n"), std::string::npos) << "the move hint shows" << o.out;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(FirstLaunchScript, ThePlayerStandsAtTheTutorialOfficePoint) {
  testing_support::GameHarness h;
  engine::ScriptResult r = h.RunScript(ReadFile(kScript), "first_launch.txt");
  ASSERT_TRUE(r.ok()) << r.message;
  GameManager* gm = GameManager::instance.get();
  ASSERT_TRUE(gm);
  const engine::Vector3 at = gm->player->transform()->position();
  const engine::Vector3 point = gm->tut_OfcSpawnPoint->position();
  EXPECT_LT(engine::Vector3::Distance(at, point), 0.05f);
  EXPECT_FALSE(gm->player->GetComponent<engine::Rigidbody>()->isKinematic()) << "free to walk";
}

}  // namespace
