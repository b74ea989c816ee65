/*
 * Keeps two stored driving choices and mirrors them on screen. Each button writes the store first
 * and then redraws, while Start redraws from what was stored. The steering choice also has a copy
 * in the engine's session state, which Start and setControllerIndex refresh from the store; Choose
 * itself writes only the store and the toggles.
 */
#include "game/frontend/settings_controls.h"

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/state/keys.h"
#include "game/state/session_state.h"

namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;

// "SteerControl" codes.
constexpr int kTouch = 0;
constexpr int kTilt = 1;
constexpr int kSteeringWheel = 2;

void SetToggle(const engine::Ref<engine::Toggle>& t, bool on) {
  // Set without notifying, so that redrawing a toggle does not fire its change event as if the
  // player had pressed it.
  if (engine::Toggle* toggle = t.get()) toggle->SetIsOnWithoutNotify(on);
}

}  // namespace

// ---- ControlSettings --------------------------------------------------------

void ControlSettings::Awake() {
  engine().services().Claim(this);
}

// Anything stored other than 1 shows the left side.
void ControlSettings::Start() { ShowSide(prefs().GetInt(keys::ControlPosition) == kRight ? kRight : kLeft); }

void ControlSettings::SetLeftControls() {
  prefs().SetInt(keys::ControlPosition, kLeft);
  ShowSide(kLeft);
}

void ControlSettings::SetRightControls() {
  prefs().SetInt(keys::ControlPosition, kRight);
  ShowSide(kRight);
}

void ControlSettings::ShowSide(int position) {
  auto show = [this](engine::Image* button, bool chosen) {
    if (!button) return;
    button->SetSprite(chosen ? filledSprite : emptySprite);
    button->color = chosen ? filledColor : emptyColor;
  };
  show(leftSideBtn.get(), position == kLeft);
  show(rightSideBtn.get(), position == kRight);
}

// ---- menuController ---------------------------------------------------------

void menuController::Start() {
  controllerIndex(engine()) = prefs().GetInt(keys::SteerControl);
  ShowChoice(controllerIndex(engine()));
  autoDrive_ = keys::AutoModeOn(prefs());
  ShowAutoDrive();
}

void menuController::touchCntrol() { Choose(kTouch); }
void menuController::GyroControl() { Choose(kTilt); }
void menuController::steerControl() { Choose(kSteeringWheel); }

void menuController::setControllerIndex() { controllerIndex(engine()) = prefs().GetInt(keys::SteerControl); }

// Returns a reference, so assigning to the result changes the session's copy; the store is not
// touched.
int& menuController::controllerIndex(engine::Engine& engine) { return SessionState::Of(engine).controllerIndex; }

void menuController::Choose(int index) {
  prefs().SetInt(keys::SteerControl, index);
  ShowChoice(index);
}

// At most one toggle ends up on; a code outside 0 to 2 turns all three off.
void menuController::ShowChoice(int index) {
  SetToggle(steeringToggle, index == kSteeringWheel);
  SetToggle(tiltToggle, index == kTilt);
  SetToggle(touchToggle, index == kTouch);
}

// Flips the value cached by Start, so the store is not read again here.
void menuController::ToggleAutoDrive() {
  autoDrive_ = !autoDrive_;
  prefs().SetInt(keys::AUTO_MODE, autoDrive_ ? 1 : 0);
  ShowAutoDrive();
}

void menuController::ShowAutoDrive() {
  SetToggle(autoDriveToggle, autoDrive_);
  if (engine::Text* label = autoDriveText.get()) label->SetText(std::string(autoDrive_ ? keys::kOn : keys::kOff));
}

void menuController::GameExit() { application().Quit(); }

ControlSettings* ControlSettings::Instance(engine::Engine& engine) { return engine.services().Get<ControlSettings>(); }
