/*
 * Turns the command line into one run: a mistake, help or version is answered here before any game
 * is built, --headless goes to RunHeadless, and anything else needs a build with a window or ends
 * with exit code 2.
 */
#include <iostream>

#include "app/game_setup.h"
#include "app/options.h"

#ifdef DEALERSHIP_HAS_WINDOW
#include "app/window/window_app.h"
#endif

int main(int argc, char** argv) {
  ParsedOptions parsed = ParseOptions(argc, argv);
  if (!parsed.ok()) {
    std::cerr << "dealership: " << parsed.error << "\n\n" << Usage();
    return 2;
  }
  const AppOptions& options = parsed.options;
  if (options.help) {
    std::cout << Usage();
    return 0;
  }
  if (options.version) {
    std::cout << "dealership " << kAppVersion << "\n";
    return 0;
  }
  if (options.headless) return RunHeadless(options, std::cout, std::cerr);
#ifdef DEALERSHIP_HAS_WINDOW
  return RunWindowed(options);
#else
  std::cerr << "dealership: this build has no window; run it with --headless --autoplay to play the opening, or see --help\n";
  return 2;
#endif
}
