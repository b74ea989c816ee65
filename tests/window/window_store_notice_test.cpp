// The window when the saved game cannot be kept, and the way out that the
// no-display message names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/window/window_test_support.h"

namespace {

// Without a display the program names a headless command, and that command
// really plays.
TEST(WindowProgram, TheNoDisplayHintNamesAHeadlessCommandThatWorks) {
  const std::string dir = window_test::TempDir("nodisplay-hint");
  window_test::ProcessResult p = window_test::RunProcess({DEALERSHIP_BINARY, "--data-dir", dir + "/data"},
                                                         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  ASSERT_EQ(p.exitCode, 3) << p.err;
  const size_t at = p.err.find("run with ");
  ASSERT_NE(at, std::string::npos) << p.err;
  std::istringstream hint(p.err.substr(at + 9));
  std::vector<std::string> args{DEALERSHIP_BINARY};
  for (std::string word; hint >> word && word.starts_with("--");) args.push_back(word);
  ASSERT_GT(args.size(), 1u) << p.err;
  args.insert(args.end(), {"--data-dir", dir + "/data", "--seed", "2"});
  window_test::ProcessResult played = window_test::RunProcess(args, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_EQ(played.exitCode, 0) << played.err;
  std::filesystem::remove_all(dir);
}

// In the window a store that cannot be opened does not stop the game: the
// main menu says that progress will not be saved and where it was tried.
TEST(XvfbStoreNotice, TheMainMenuSaysProgressWillNotBeSavedAndWhere) {
  const std::string dir = window_test::TempDir("store-notice");
  std::ofstream(dir + "/plain-file") << "not a folder";
  const std::string data = dir + "/plain-file/data";
  std::ofstream(dir + "/menu.txt") << "set-pref ProfileSubmitted int 1\nload MainMenu\nwait 0.5\nframes 2\n"
                                   << "expect-active **/StoreNotice\n"
                                   << "expect-text **/StoreNotice/Text Progress will not be saved: cannot create the data folder "
                                   << data << ": Not a directory\n";
  window_test::ProcessResult p =
      window_test::RunProcess({DEALERSHIP_BINARY, "--data-dir", data, "--seed", "1", "--script", dir + "/menu.txt"});
  EXPECT_EQ(p.exitCode, 0) << p.err;
  EXPECT_NE(p.err.find(data), std::string::npos) << p.err;
  std::filesystem::remove_all(dir);
}

}  // namespace
