/*
 * Starts the program with posix_spawn, waits for it to end and reads its output back from files,
 * so a program that prints a lot does not stall on a full pipe. The wait has no time limit, so the
 * arguments must lead to an end.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

// A file that cannot be opened reads as "".
std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

fs::path MakeTempDir(std::string_view stem) {
  std::string templ = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  // mkdtemp writes the name it chose over the six X's in place, so templ itself becomes the
  // result.
  if (!mkdtemp(templ.data())) {
    ADD_FAILURE() << "cannot make a temporary folder " << templ;
    return {};
  }
  return templ;
}

const char* ProgramPath() {
  const char* copy = std::getenv("DEALERSHIP_PROGRAM");
  return copy && *copy ? copy : DEALERSHIP_BINARY;
}

ProgramOutcome RunDealership(const fs::path& dir, const std::vector<std::string>& args) {
  const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all{ProgramPath()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These point into the strings of `all`, which must be complete by now and outlive the spawn.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  ProgramOutcome o;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, ProgramPath(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << ProgramPath();
    return o;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // An exit with 3 gives 3; an end by SIGKILL (9) gives 137, as a shell reports it.
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = ReadFile(out);
  o.err = ReadFile(err);
  return o;
}

}  // namespace testing_support
