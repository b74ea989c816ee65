#pragma once
// Shared by the window's tests: small widget trees on a 1920x1080 canvas,
// reading PNG pictures back, starting the program as a child process, and a
// game in a real window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/window/game_window.h"
#include "app/window/widget_view.h"
#include "app/window/window_host.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"

namespace window_test {

constexpr float kRefW = 1920, kRefH = 1080;

// A root canvas object at the reference resolution.
engine::SceneObject* MakeCanvas(engine::Scene& scene, const std::string& name, int sortingOrder = 0);
// A widget covering `r` of its parent (canvas units, origin bottom-left of
// the parent).
engine::SceneObject* Place(engine::SceneObject* parent, const std::string& name, engine::Rect r);
engine::Image* Panel(engine::SceneObject* parent, const std::string& name, engine::Rect r, engine::Color c);
// A button with its own picture as the target graphic; `clicks` counts its
// onClick (may be null).
engine::Button* MakeButton(engine::SceneObject* parent, const std::string& name, engine::Rect r, engine::Color c,
                           int* clicks = nullptr);

// An engine with one scene built by `build`, loaded.
std::unique_ptr<engine::Engine> EngineWith(engine::SceneBuilder build);

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top-down rows
  bool ok() const { return width > 0; }
  struct Px {
    int r, g, b;
  };
  Px at(int x, int y) const;
  // Distinct colours after dropping the low `dropBits` bits of each channel.
  int DistinctColours(int dropBits = 3) const;
  // Pixels of `rect` (top-left origin) within `tol` of a colour per channel.
  int CountNear(engine::Rect rect, Px colour, int tol) const;
};
Picture FromPixels(int width, int height, const std::vector<uint8_t>& rgbaBottomUp);
Picture LoadPng(const std::string& path);
bool Near(Picture::Px a, Picture::Px b, int tol);

struct ProcessResult {
  int exitCode = -1;
  std::string err;
  std::string out;
};
// Runs argv[0] with the arguments (no shell); `unset` names environment
// variables the child must not see.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& unset = {});

// What is wrong with a screen's layout at `size` pixels, one line a fault:
// two controls the player can see overlapping, a panel over part of a
// control, a control and a text the player reads lying across each other,
// a control with neither a label nor a picture. `nodes` as the window
// collects (or drew) them.
std::vector<std::string> LayoutFaults(const std::vector<window::UiNode>& nodes, engine::Vector2 size);
std::vector<std::string> LayoutFaults(engine::Engine& engine, engine::Vector2 size);

// A fresh empty folder under the system's temporary folder.
std::string TempDir(const std::string& tag);

// A game in a real window and the loop between them, torn down in the right
// order: the window, the game, the display, then the session's folder.
struct WindowSession {
  std::unique_ptr<window::WindowHost> host;
  std::unique_ptr<engine::Engine> game;
  std::unique_ptr<window::GameWindow> window;
  // The session's own folder (the program's game keeps its data in
  // dir + "/data"); removed at the end when set.
  std::string dir;
  // The game is quit (its quit notification, the store commits) before it
  // is destroyed.
  bool shutDownGame = false;

  WindowSession() = default;
  explicit WindowSession(std::string folder) : dir(std::move(folder)) {}
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;
  ~WindowSession();

  // Opens the display at `config`, then makes the game and its window; fails
  // the test when there is no window.
  bool OpenWindow(const window::WindowConfig& config, const std::function<std::unique_ptr<engine::Engine>()>& make);
  // The real program's game on a fresh data folder under `dir`, as a script
  // session (`script` names it): no start-up scene of its own.
  std::unique_ptr<engine::Engine> ProgramGame(uint32_t seed, const std::string& script) const;

  void Frames(int n, double step = window::GameWindow::kFixedStep);
  engine::SceneObject* Find(const std::string& path) const;
  bool Shown(const std::string& path) const;
  // Where a widget is on the window's picture (pixels, top-left origin).
  engine::Rect ScreenRect(const engine::SceneObject* o) const;
  // The middle of the widget at `path` on the picture; fails the test when
  // there is none.
  engine::Vector2 Centre(const std::string& path) const;
  // Plays window-script lines; fails the test when one does not hold.
  bool Play(const std::string& script, const std::string& sourceName);
  // The picture the window drew last. WINDOW_TEST_DUMP=<folder> keeps every
  // picture a test looks at, as <folder>/<keepAs>.png (by default the test's
  // name and a count).
  Picture Shot(const std::string& keepAs = {}) const;
};

}  // namespace window_test
