#pragma once
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// What the player's fingers, mouse, keys and sticks did this frame. The
// window (or a test) feeds it before the frame; the engine clears the
// one-frame flags after it.
class Input {
 public:
  int touchCount() const { return static_cast<int>(touches_.size()); }
  Touch GetTouch(int i) const { return i >= 0 && i < touchCount() ? touches_[i] : Touch{}; }
  Vector2 mousePosition() const { return mouse_; }
  bool GetMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
  bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
  bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }
  // Named axes: "Horizontal", "Vertical", "Mouse X", "Mouse Y" and any the
  // game defines; -1 to 1.
  float GetAxis(std::string_view name) const;
  // Named buttons ("Jump", "Fire1", "Run", "Brake", "Cancel"...).
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  bool anyTouchOrClick() const { return !touches_.empty() || mouseDown_[0]; }
  // The player is doing something this frame: a finger on the screen, a
  // mouse button held or the mouse moved, a key held (named or not), a stick
  // or any axis off centre. On the desktop each of these is the player's
  // touch.
  bool anyPlayerInput() const;

  // Feeding.
  void SetAxis(std::string_view name, float v);
  void SetButton(std::string_view name, bool held);
  void SetMouse(Vector2 pos, bool left, bool right = false, bool middle = false);
  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  // Whether any key of the keyboard is held, mapped to a control or not.
  void SetAnyKeyHeld(bool held) { anyKeyHeld_ = held; }
  // One tap: a touch that begins this frame and ends the next.
  void Tap(Vector2 pos);
  void EndFrame();

  // Everything the game can read, and what EndFrame will do with it: a
  // session recorder takes it at a frame's start and a replay puts it back,
  // so the replayed frame sees exactly what the recorded one saw.
  struct ButtonFlags {
    bool held = false, down = false, up = false;
    bool operator==(const ButtonFlags&) const = default;
  };
  struct State {
    std::vector<Touch> touches;
    bool pendingTapEnd = false, tapEnding = false;
    Vector2 mouse;
    ButtonFlags mouseButtons[3];
    std::map<std::string, float> axes;
    std::map<std::string, ButtonFlags> buttons;
  };
  State Capture() const;
  void Restore(const State& state);

 private:
  struct ButtonState {
    bool held = false, down = false, up = false;
  };
  std::vector<Touch> touches_;
  bool pendingTapEnd_ = false;
  bool tapEnding_ = false;
  Vector2 mouse_;
  bool mouseMoved_ = false;
  bool anyKeyHeld_ = false;
  bool mouseHeld_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {};
  std::unordered_map<std::string, float> axes_;
  std::unordered_map<std::string, ButtonState> buttons_;
};

}  // namespace engine
