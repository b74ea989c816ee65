// scripts/menu_to_city.txt played by the real program on an empty store:
// start-up, the main menu with its first-launch grant, Play, the city.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kScript = std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/menu_to_city.txt";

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

TEST(MenuToCityScript, AnEmptyStoreGoesFromStartUpThroughTheMenuIntoTheCityWithTheStartingCash) {
  std::string templ = (fs::temp_directory_path() / "dealership-menu-to-city-XXXXXX").string();
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  const fs::path dir = templ;
  const Outcome o =
      RunProgram(dir, {"--headless", "--data-dir", (dir / "data").string(), "--seed", "5", "--script", kScript});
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
      RunProgram(dir, {"--headless", "--data-dir", (dir / "data").string(), "--seed", "6", "--script", again.string()});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
