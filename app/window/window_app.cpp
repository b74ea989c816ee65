#include "app/window/window_app.h"

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/game_setup.h"
#include "app/window/game_window.h"
#include "app/window/window_host.h"
#include "app/window/window_script.h"
#include "engine/core/engine.h"

namespace {

// A screenshot with no frame count still lets the start-up scene settle.
constexpr int kScreenshotFrames = 60;

}  // namespace

int RunWindowed(const AppOptions& options) {
  window::OpenStatus status = window::OpenStatus::Ok;
  std::string message;
  // The window first: without a display there is nothing to set up a game for.
  std::unique_ptr<window::WindowHost> host = window::WindowHost::Open(window::WindowConfig{}, &status, &message);
  if (!host) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return status == window::OpenStatus::NoDisplay ? window::kExitNoDisplay : window::kExitNoOpenGL;
  }
  std::unique_ptr<engine::Engine> game = CreateGame(options);
  if (!game) return 2;
  const bool unattended = options.frames.has_value() || !options.screenshot.empty() || !options.script.empty();
  if (!unattended) {
    // SDL hands the link to the desktop's opener as one argument, no shell.
    game->application().SetUrlOpener([](const std::string& url) { SDL_OpenURL(url.c_str()); });
  }

  int code = 0;
  {
    window::GameWindow gameWindow(*host, *game);
    std::string error;
    if (!gameWindow.Init(&error)) {
      std::fprintf(stderr, "dealership: the 3D view cannot start: %s\n", error.c_str());
      return window::kExitNoOpenGL;
    }
    if (!options.script.empty()) {
      std::ifstream file(options.script, std::ios::binary);
      std::stringstream text;
      if (file) text << file.rdbuf();
      if (!file || file.bad()) {
        std::fprintf(stderr, "dealership: cannot read the script %s\n", options.script.c_str());
        code = 2;
      } else {
        code = window::RunWindowScript(gameWindow, *game, text.str(), options.script, std::cout, std::cerr);
      }
      window::RunConfig more;
      more.fixedStep = true;
      more.screenshotPath = options.screenshot;
      more.frames = options.frames.value_or(options.screenshot.empty() ? 0 : 1);
      if (code == 0 && more.frames > 0) code = gameWindow.Run(more);
    } else {
      window::RunConfig config;
      config.fixedStep = unattended;
      config.screenshotPath = options.screenshot;
      config.frames = options.frames.value_or(options.screenshot.empty() ? 0 : kScreenshotFrames);
      if (!options.screenshot.empty() && config.frames < 1) config.frames = 1;
      code = gameWindow.Run(config);
    }
  }
  // An unattended run (a test, a screenshot) that met a scene it could not
  // build fails, though the window showed the error screen.
  if (code == 0 && unattended && !game->scenes().buildFailure().empty()) {
    std::fprintf(stderr, "dealership: the scene %s\n", game->scenes().buildFailure().c_str());
    code = 1;
  }
  ShutDown(*game);
  game.reset();
  return code;
}
