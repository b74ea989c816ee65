/*
 * Reads the command line into AppOptions and works out the default data folder. The argc/argv form
 * drops the program name and hands the rest to the vector form, which walks the arguments once
 * from left to right, storing options as it goes. Combinations are checked after that walk, since
 * the options may come in either order. The first mistake ends the parse with its message in
 * error, and a value given twice keeps the later one.
 */
#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace {

// Accepts a number only when it fills the whole of s: from_chars would stop at the x of 12x and
// report success, so p must also reach the end. It takes no leading + or space, and a value too
// large for T, such as 4294967296 for uint32_t, comes back as an error.
template <class T>
bool ParseWhole(std::string_view s, T& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return !s.empty() && ec == std::errc() && p == end;
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

std::string Usage(std::string_view program) {
  std::string p(program);
  return "usage: " + p + " [options]\n"
         "  Plays Dealership in a window; with --headless it runs without one.\n"
         "\n"
         "options:\n"
         "  --headless            run without a window (needs --frames, --script or --autoplay)\n"
         "  --data-dir DIR        where the saved game lives (default: " + DefaultDataDir() + ")\n"
         "  --seed N              seed the random generator (default: a new seed each launch)\n"
         "  --frames N            run N frames of 1/60 s from the start (after a script), then exit\n"
         "  --script FILE         play the commands of FILE, then exit: 0 when all hold,\n"
         "                        1 when one does not, 2 when the script is malformed\n"
         "  --autoplay            headless: play the opening of the game, printing each step\n"
         "  --screenshot FILE     window: save the last frame as a PNG picture\n"
         "  --remote-config FILE  use FILE as the remote configuration\n"
         "  --remote-config-outcome ok|fail|never\n"
         "                        how the remote configuration's fetch answers\n"
         "  --offline             start with no internet connection\n"
         "  --record FILE         write the session to FILE as a script that --script replays\n"
         "  --verbose             also print the ad libraries' debug lines\n"
         "  --help                show this help\n"
         "  --version             show the version\n";
}

std::string DefaultDataDir() {
  namespace fs = std::filesystem;
  // An empty or relative XDG_DATA_HOME counts as unset, so the data folder it names cannot depend
  // on where the program was started.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return (fs::path(xdg) / "dealership").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "dealership").string();
  return (fs::current_path() / "dealership-data").string();
}

ParsedOptions ParseOptions(const std::vector<std::string_view>& args) {
  ParsedOptions out;
  AppOptions& o = out.options;
  auto fail = [&](std::string message) {
    out.error = std::move(message);
    return out;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Only arguments with two dashes are split, at the first =, so --data-dir=a=b gives the value
    // a=b and -h=1 stays one unknown word.
    if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    auto value = [&](std::string_view& v) {
      if (inlineValue) {
        v = *inlineValue;
        return true;
      }
      // Without = the value is the next argument, whatever it begins with, and moving i past it
      // keeps the loop from reading it as an option. That is how --frames -1 reaches its range
      // check.
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    auto flag = [&](bool& f) {
      if (inlineValue) return false;
      f = true;
      return true;
    };
    std::string_view v;
    if (name == "--headless") {
      if (!flag(o.headless)) return fail("--headless takes no value");
    } else if (name == "--autoplay") {
      if (!flag(o.autoplay)) return fail("--autoplay takes no value");
    } else if (name == "--verbose") {
      if (!flag(o.verbose)) return fail("--verbose takes no value");
    } else if (name == "--help" || name == "-h") {
      if (!flag(o.help)) return fail("--help takes no value");
    } else if (name == "--version") {
      if (!flag(o.version)) return fail("--version takes no value");
    } else if (name == "--data-dir") {
      if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
      o.dataDir = std::string(v);
    } else if (name == "--seed") {
      uint32_t seed = 0;
      if (!value(v) || !ParseWhole(v, seed)) return fail("--seed needs a whole number from 0 to 4294967295");
      o.seed = seed;
    } else if (name == "--frames") {
      int frames = 0;
      if (!value(v) || !ParseWhole(v, frames) || frames < 0) return fail("--frames needs a whole number of 0 or more");
      o.frames = frames;
    } else if (name == "--script") {
      if (!value(v) || v.empty()) return fail("--script needs a file");
      o.script = std::string(v);
    } else if (name == "--screenshot") {
      if (!value(v) || v.empty()) return fail("--screenshot needs a file");
      o.screenshot = std::string(v);
    } else if (name == "--record") {
      if (!value(v) || v.empty()) return fail("--record needs a file");
      o.record = std::string(v);
    } else if (name == "--remote-config") {
      if (!value(v) || v.empty()) return fail("--remote-config needs a file");
      o.remoteConfig = std::string(v);
    } else if (name == "--remote-config-outcome") {
      if (!value(v) || (v != "ok" && v != "fail" && v != "never"))
        return fail("--remote-config-outcome needs ok, fail or never");
      o.remoteConfigOutcome = std::string(v);
    } else if (name == "--offline") {
      if (!flag(o.offline)) return fail("--offline takes no value");
    } else {
      return fail("unknown option " + Quoted(arg));
    }
  }
  // Help and version skip the combination checks, so --headless --help works, though a bad option
  // anywhere on the line has already failed.
  if (o.help || o.version) return out;
  if (!o.record.empty() && !o.script.empty()) {
    std::error_code ec1, ec2;
    // Compared as resolved paths, so a.txt and ./a.txt count as the same existing script. The weak
    // form is used because the recording may not exist yet.
    if (std::filesystem::weakly_canonical(o.record, ec1) == std::filesystem::weakly_canonical(o.script, ec2))
      return fail("--record would write over the --script it plays");
  }
  if (!o.script.empty() && o.autoplay) return fail("--script and --autoplay cannot be used together");
  if (o.autoplay && !o.headless) return fail("--autoplay needs --headless");
  // --frames 0 satisfies this, since the optional is tested for being set and not for its number.
  if (o.headless && !o.frames && o.script.empty() && !o.autoplay)
    return fail("--headless needs --frames N, --script FILE or --autoplay");
  return out;
}

ParsedOptions ParseOptions(int argc, const char* const* argv) {
  // The views point into argv, which outlives the call; the values that are kept are copied into
  // the strings of AppOptions.
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseOptions(args);
}
