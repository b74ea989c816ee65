#pragma once
// Runs the real dealership program from a test, the way a player's shell
// would but without one: arguments go straight to the program.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct ProgramOutcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::filesystem::path& p);
// The program the tests run: this build's, or a copy named by
// $DEALERSHIP_PROGRAM (a long run keeps playing while the build changes).
const char* ProgramPath();
// A new empty folder under the system's temporary directory.
std::filesystem::path MakeTempDir(std::string_view stem);
// Runs the program with `args`; stdout and stderr are caught in files of
// `dir`. A program that cannot be started fails the test.
ProgramOutcome RunDealership(const std::filesystem::path& dir, const std::vector<std::string>& args);

}  // namespace testing_support
