#pragma once
// The program's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kAppVersion = "0.1.0";

struct AppOptions {
  bool headless = false;
  std::string dataDir;               // empty: DefaultDataDir()
  std::optional<uint32_t> seed;      // none: a fresh seed each launch
  std::optional<int> frames;         // run this many frames, then exit
  std::string script;                // headless: play this script file
  bool autoplay = false;             // headless: play the bundled opening script
  std::string screenshot;            // window: save a picture of the last frame
  std::string remoteConfig;          // a remote-configuration document to use
  std::string remoteConfigOutcome;   // "ok", "fail" or "never": how its fetch answers
  bool offline = false;              // the device reports no internet
  std::string record;                // write the session to this file as a replayable script
  bool verbose = false;              // also print the client libraries' debug chatter
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  AppOptions options;
  // Set when the command line is wrong: what to tell the user (the usage
  // follows it). The program then exits with 2.
  std::string error;
  bool ok() const { return error.empty(); }
};

ParsedOptions ParseOptions(const std::vector<std::string_view>& args);
ParsedOptions ParseOptions(int argc, const char* const* argv);
std::string Usage(std::string_view program = "dealership");

// Exit code of a headless run whose store cannot be opened: nothing is
// played, since nothing of it could be kept.
inline constexpr int kExitStoreUnavailable = 5;

// $XDG_DATA_HOME/dealership, else ~/.local/share/dealership; a folder in the
// working directory when neither is set.
std::string DefaultDataDir();
