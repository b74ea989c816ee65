#pragma once
// Shared by the window's tests: small widget trees on a 1920x1080 canvas,
// reading PNG pictures back, and starting the program as a child process.
#include <cstdint>
#include <string>
#include <vector>

#include "app/window/widget_view.h"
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

}  // namespace window_test
