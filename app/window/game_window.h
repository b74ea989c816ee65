#pragma once
// One running game in the window: each frame reads the window's events into
// the widget layer and the engine's Input, runs the engine's frame with the
// measured wall-clock delta, draws the 3D view and the widgets, and shows
// the picture.
#include <SDL.h>

#include <bitset>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/window/controls.h"
#include "app/window/gl_util.h"
#include "app/window/map_view.h"
#include "app/window/png_writer.h"
#include "app/window/scene_renderer.h"
#include "app/window/widget_view.h"
#include "app/window/window_host.h"

namespace engine {
class Engine;
}

namespace window {

struct RunConfig {
  int frames = 0;              // > 0: stop after this many frames
  std::string screenshotPath;  // after the last frame, write the picture here
  bool fixedStep = false;      // every frame 1/60 s long instead of the wall clock's
};

class GameWindow {
 public:
  static constexpr double kFixedStep = 1.0 / 60.0;
  // The mouse is finger 0 of the engine's pointer router; a touch screen's
  // fingers are numbered from kFirstTouchFinger.
  static constexpr int kMouseFinger = 0;
  static constexpr int kFirstTouchFinger = 100;

  GameWindow(WindowHost& host, engine::Engine& engine);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  bool Init(std::string* error);

  // Drains the window's events, then one game frame of `delta` seconds,
  // drawn and shown.
  void Step(double delta);
  // Frames until the game quits (or `config.frames` ran). Returns the exit
  // code.
  int Run(const RunConfig& config);

  // The picture of the last frame drawn, rows bottom-up.
  Pixels ReadFrame() const;
  bool quitting() const;

  WidgetView& widgets() { return widgets_; }
  SceneRenderer& renderer() { return renderer_; }
  bool helpShown() const { return help_; }
  int framesDrawn() const { return framesDrawn_; }
  // Pixel size of what is drawn.
  int width() const { return width_; }
  int height() const { return height_; }

  // Mouse position in the window's units -> drawable pixels (top-left origin).
  engine::Vector2 ToPixels(int x, int y) const;

 private:
  void PumpEvents();
  void HandleEvent(const SDL_Event& e);
  void HandleKey(const SDL_KeyboardEvent& k, bool down);
  void FeedInput();
  void Draw();
  void ReleaseAllKeys();
  int FingerOf(SDL_FingerID id, bool create);
  void ForgetFinger(SDL_FingerID id);
  class WidgetBridge;

  WindowHost& host_;
  engine::Engine& engine_;
  SceneRenderer renderer_;
  WidgetView widgets_;
  MapView map_;
  std::unique_ptr<WidgetBridge> bridge_;
  std::vector<std::pair<SDL_FingerID, int>> touchFingers_;
  RenderTarget scene_;  // multisampled 3D view
  RenderTarget frame_;  // the finished picture, read back for screenshots
  int width_ = 0, height_ = 0;
  int samples_ = 4;
  bool help_ = false;
  bool minimized_ = false;
  int framesDrawn_ = 0;
  double clock_ = 0;  // seconds of frames run, for the caret's blink

  // Pointer, as the engine's Input sees it (pixels, origin bottom-left).
  engine::Vector2 mouse_;
  bool left_ = false, right_ = false, middle_ = false;
  bool leftPressedThisFrame_ = false;
  bool releaseNextFrame_ = false;  // pressed and released within one frame
  bool fixedPace_ = false;
  bool lookDrag_ = false;  // a right-button drag: looking around
  engine::Vector2 dragAccum_;

  ControlState controls_;
  bool escapeHeld_ = false;
  AxisValues fed_;  // what the keys and pads fed last frame
  bool fedCancel_ = false;
  // Every key held down, mapped to a control or not: the ad layer's idle
  // count takes any of them for the player's touch.
  std::bitset<SDL_NUM_SCANCODES> keysHeld_;
};

}  // namespace window
