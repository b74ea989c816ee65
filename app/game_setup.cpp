#include "app/game_setup.h"

#include <ctime>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>

#include "app/quit_signals.h"
#include "engine/core/engine.h"
#include "engine/script/recorder.h"
#include "engine/script/script_runner.h"
#include "game/city/script_actors.h"
#include "game/frontend/scene_names.h"
#include "platform/remote_config_service/remote_config_service.h"
#include "scenes/scene_list.h"

namespace fs = std::filesystem;

namespace {

std::string Absolute(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

// The device's local clock, read once at launch: the game asks the engine
// for the time of day from then on, so a replay can start from this reading.
int64_t LocalClockSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int64_t>(now) + local.tm_gmtoff;
}

engine::SessionRecorder* RecorderOf(engine::Engine& game) {
  return dynamic_cast<engine::SessionRecorder*>(game.sessionObserver());
}

}  // namespace

std::unique_ptr<engine::Engine> CreateGame(const AppOptions& options) {
  engine::EngineOptions eo;
  eo.dataDir = Absolute(options.dataDir.empty() ? DefaultDataDir() : options.dataDir);
  eo.headless = options.headless;
  // A player gets different luck every launch; a given seed replays a run.
  const uint32_t seed = options.seed ? *options.seed : std::random_device{}();
  eo.seed = seed;
  const std::string dir = eo.dataDir;
  const engine::LogLevel echo = options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info;
  // The echo is set before the store opens: what it finds wrong with the
  // file is said while it opens.
  eo.openStore = [dir, echo](engine::Log& log) {
    log.SetEchoLevel(echo);
    return engine::Store::OpenFile(dir, log);
  };
  auto game = std::make_unique<engine::Engine>(std::move(eo));
  engine::Engine& e = *game;

  e.log().SetEchoLevel(echo);
  // For the reliability suite: every state this session commits, one digest
  // a line, so a run killed at any moment can be checked against them.
  if (const char* trace = std::getenv("DEALERSHIP_COMMIT_LOG"); trace && *trace) {
    auto file = std::make_shared<std::ofstream>(trace, std::ios::app);
    e.prefs().SetCommitObserver([file](const engine::Store& s) {
      *file << fmt::format("{:016x}\n", s.Digest());
      file->flush();
    });
  }
  // A headless run whose progress cannot be kept plays nothing: the store's
  // one line has said where it looked and why.
  if (options.headless && e.prefs().unsaved()) return game;
  e.log().Infof("data folder {}, store {}, seed {}", e.application().persistentDataPath(), e.prefs().Location(),
                seed);
  e.application().SetDataPath(DEALERSHIP_DATA_DIR);
  if (!options.remoteConfig.empty()) e.application().SetSetting("remote-config", Absolute(options.remoteConfig));
  if (!options.remoteConfigOutcome.empty()) e.application().SetSetting("remote-config-outcome", options.remoteConfigOutcome);
  if (options.offline) e.application().SetInternetReachability(engine::NetworkReachability::NotReachable);

  const int64_t clock = LocalClockSeconds();
  e.application().SetLocalClockAtStart(clock);

  scenes::RegisterScenes(e.scenes());
  if (!options.record.empty()) {
    std::string error;
    std::unique_ptr<engine::SessionRecorder> recorder = engine::SessionRecorder::Create(options.record, &error);
    if (!recorder) {
      std::cerr << "dealership: " << error << "\n";
      return nullptr;
    }
    // What the remote configuration starts from besides the store.
    const std::vector<std::string> dataFiles = {
        std::string(remote_config_service::RemoteConfigService::kDataDirFileName),
        std::string(remote_config_service::RemoteConfigService::kCacheFileName)};
    recorder->Begin(e, seed, !options.headless, clock, dataFiles);
    e.SetSessionObserver(std::move(recorder));
  }
  if (options.script.empty() && !options.autoplay) e.scenes().LoadNow(frontend::kStartupBuildIndex);
  return game;
}

std::string AutoplayScriptPath() {
  // Beside the shipped data: <root>/scenes/data next to <root>/scripts in a
  // source tree, <share>/data next to <share>/scripts in an install.
  fs::path data(DEALERSHIP_DATA_DIR);
  for (const fs::path& candidate :
       {data.parent_path().parent_path() / "scripts" / "autoplay.txt", data.parent_path() / "scripts" / "autoplay.txt"}) {
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return {};
}

int RunScriptFile(engine::Engine& game, const std::string& path, bool echo, std::ostream& out, std::ostream& err) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  if (file) text << file.rdbuf();
  if (!file || file.bad()) {
    err << "dealership: cannot read the script " << path << "\n";
    return engine::ScriptResult::kBadScript;
  }
  engine::ScriptRunner runner(game, &out);
  engine::SessionReplay replay(game, runner);
  AttachRecorder(game, runner);
  runner.SetEcho(echo);
  runner.SetStartScene(frontend::kStartupBuildIndex);
  AttachScriptActors(runner, game);
  engine::ScriptResult r = runner.Run(text.str(), path);
  if (!r.ok()) err << r.message << "\n";
  return r.exitCode;
}

void AttachRecorder(engine::Engine& game, engine::ScriptRunner& runner) {
  if (engine::SessionRecorder* recorder = RecorderOf(game))
    runner.SetCommandObserver(
        [recorder](std::string_view word, std::string_view line) { recorder->OnScriptCommand(word, line); });
}

void ShutDown(engine::Engine& game) {
  game.application().Quit();
  if (engine::SessionRecorder* recorder = RecorderOf(game)) recorder->Finish(game);
}

int RunHeadless(const AppOptions& options, std::ostream& out, std::ostream& err) {
  std::string script = options.script;
  if (options.autoplay) {
    script = AutoplayScriptPath();
    if (script.empty()) {
      err << "dealership: the autoplay script (scripts/autoplay.txt) is missing\n";
      return engine::ScriptResult::kBadScript;
    }
  }
  std::error_code ec;
  if (!script.empty() && !fs::is_regular_file(script, ec)) {
    err << "dealership: cannot read the script " << script << "\n";
    return engine::ScriptResult::kBadScript;
  }
  std::unique_ptr<engine::Engine> game = CreateGame(options);
  if (!game) return engine::ScriptResult::kBadScript;
  if (game->prefs().unsaved()) return kExitStoreUnavailable;
  InstallQuitSignals(*game);
  int code = 0;
  if (!script.empty()) code = RunScriptFile(*game, script, options.autoplay, out, err);
  if (code == 0 && options.frames) game->RunFrames(*options.frames, engine::ScriptRunner::kFrameTime);
  // A scene that could not be built fails the run, scripted or not (a script
  // has said so at the line where it happened).
  if (code == 0 && !game->scenes().buildFailure().empty()) {
    err << "dealership: the scene " << game->scenes().buildFailure() << "\n";
    code = engine::ScriptResult::kFailed;
  }
  ShutDown(*game);
  // A run cut short by a signal did not do all it was asked: it says so the
  // way a shell expects (128 + the signal), after the game has quit cleanly.
  if (const int signal = QuitSignal()) return 128 + signal;
  return code;
}
