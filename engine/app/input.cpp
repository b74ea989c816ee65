/*
 * Turns fed device states into held flags and one-frame press and release flags that the game can
 * query. The setters find an edge by comparing the new state with the held one, and the edge stays
 * set until EndFrame clears it. A tap is a small sequence that EndFrame moves on, and Capture and
 * Restore copy state out and back in without passing through the setters.
 */
#include "engine/app/input.h"

#include <algorithm>

namespace engine {

// A name never fed reads as 0 and, since find is used, adds no entry; the button queries likewise
// answer false.
float Input::GetAxis(std::string_view name) const {
  auto it = axes_.find(std::string(name));
  return it == axes_.end() ? 0.f : it->second;
}

bool Input::GetButton(std::string_view name) const {
  auto it = buttons_.find(std::string(name));
  return it != buttons_.end() && it->second.held;
}
bool Input::GetButtonDown(std::string_view name) const {
  auto it = buttons_.find(std::string(name));
  return it != buttons_.end() && it->second.down;
}
bool Input::GetButtonUp(std::string_view name) const {
  auto it = buttons_.find(std::string(name));
  return it != buttons_.end() && it->second.up;
}

// Values outside the range are cut to it, so 1.5 is stored as 1.
void Input::SetAxis(std::string_view name, float v) { axes_[std::string(name)] = std::clamp(v, -1.f, 1.f); }

// Edges only add up between two EndFrame calls: a press and release in the same frame leave down
// and up both true with held false, so a quick press is not lost. Feeding the same state again
// sets no new edge.
void Input::SetButton(std::string_view name, bool held) {
  auto& b = buttons_[std::string(name)];
  if (held && !b.held) b.down = true;
  if (!held && b.held) b.up = true;
  b.held = held;
}

void Input::SetMouse(Vector2 pos, bool left, bool right, bool middle) {
  const bool now[3] = {left, right, middle};
  for (int i = 0; i < 3; ++i) {
    if (now[i] && !mouseHeld_[i]) mouseDown_[i] = true;
    if (!now[i] && mouseHeld_[i]) mouseUp_[i] = true;
    mouseHeld_[i] = now[i];
  }
  // Stays true once set, even if a later call in the same frame reports no movement.
  mouseMoved_ = mouseMoved_ || pos != mouse_;
  mouse_ = pos;
}

bool Input::anyPlayerInput() const {
  if (!touches_.empty() || mouseMoved_ || anyKeyHeld_) return true;
  for (int i = 0; i < 3; ++i)
    if (mouseHeld_[i]) return true;
  for (const auto& [_, v] : axes_)
    if (v != 0.f) return true;
  // Testing down as well catches a button pressed and released before the frame ended.
  for (const auto& [_, b] : buttons_)
    if (b.held || b.down) return true;
  return false;
}

void Input::Tap(Vector2 pos) {
  // Replaces whatever touches were there with a single finger 0.
  touches_ = {Touch{0, pos, {}, TouchPhase::Began}};
  pendingTapEnd_ = true;
}

void Input::EndFrame() {
  for (auto& [_, b] : buttons_) b.down = b.up = false;
  for (int i = 0; i < 3; ++i) mouseDown_[i] = mouseUp_[i] = false;
  mouseMoved_ = false;
  // A tap shows Began until the first EndFrame, Ended until the second, and then no touch. The
  // else keeps both steps from happening in one call, which would hide the Ended phase. Touches
  // from SetTouches are not cleared here unless a tap is in progress.
  if (pendingTapEnd_) {
    // The tap's finger lifts on the next frame, then the touch is gone.
    for (auto& t : touches_) t.phase = TouchPhase::Ended;
    pendingTapEnd_ = false;
    tapEnding_ = true;
  } else if (tapEnding_) {
    touches_.clear();
    tapEnding_ = false;
  }
}

Input::State Input::Capture() const {
  State s;
  s.touches = touches_;
  s.pendingTapEnd = pendingTapEnd_;
  s.tapEnding = tapEnding_;
  s.mouse = mouse_;
  for (int i = 0; i < 3; ++i) s.mouseButtons[i] = {mouseHeld_[i], mouseDown_[i], mouseUp_[i]};
  // The snapshot's maps are ordered by name, so equal states list their entries in the same order
  // whatever the hash tables do.
  for (auto& [name, v] : axes_) s.axes[name] = v;
  for (auto& [name, b] : buttons_) s.buttons[name] = {b.held, b.down, b.up};
  return s;
}

// Writes the edge flags directly; going through SetButton or SetMouse would derive them from
// whatever was held before the restore.
void Input::Restore(const State& s) {
  touches_ = s.touches;
  pendingTapEnd_ = s.pendingTapEnd;
  tapEnding_ = s.tapEnding;
  mouse_ = s.mouse;
  for (int i = 0; i < 3; ++i) {
    mouseHeld_[i] = s.mouseButtons[i].held;
    mouseDown_[i] = s.mouseButtons[i].down;
    mouseUp_[i] = s.mouseButtons[i].up;
  }
  // Cleared first, so that names absent from the snapshot don't keep their old values.
  axes_.clear();
  for (auto& [name, v] : s.axes) axes_[name] = v;
  buttons_.clear();
  for (auto& [name, b] : s.buttons) buttons_[name] = {b.held, b.down, b.up};
}

}  // namespace engine
