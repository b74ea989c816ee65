#include "game/city/tutorial.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "game/ads/analytics_events.h"
#include "game/cars/volume_table.h"
#include "game/city/game_manager.h"
#include "game/state/keys.h"
#include "platform/character/character_input.h"
#include "platform/touch_controls/joystick.h"

namespace city {

namespace {

using analytics_events::TutorialLesson;

// Items of the on-foot action row the controls lesson shows one by one.
constexpr int kRunItem = 0;
constexpr int kLookAroundItem = 1;
constexpr int kJumpItem = 2;

// The stick's vertical reach: normal while the player learns to walk, then
// longer, so a shorter push already runs at full speed.
constexpr float kWalkMoveScale = 1.f;
constexpr float kRunMoveScale = 1.3f;
// "Fully forward": the axis is clamped at 1; a whisker below still counts,
// so a stick that reports 0.9999 at its stop is not refused.
constexpr float kFullForward = 0.999f;

// Each step shows a moment after the player did what the last one asked.
constexpr float kStepDelay = 1.f;

constexpr std::string_view kRunHintCall = "Tut_RunHint";
constexpr std::string_view kLookAroundCall = "Tut_LookAroundHint";
constexpr std::string_view kJumpHintCall = "Tut_JumpHint";
constexpr std::string_view kBusLessonCall = "Tut_GoToBusStop";

using engine::SetShown;

}  // namespace

Tutorial::~Tutorial() { Unhook(); }

// ---- the controls lesson ------------------------------------------------------

void Tutorial::HookCharacterInput() {
  Unhook();
  if (!gm.player) return;
  auto* in = gm.player->GetComponent<character::CharacterInput>();
  if (!in) {
    gm.log().Error("Tutorial: the player has no character input; the controls lesson cannot follow the controls");
    return;
  }
  // The listeners outlive nothing: they reach the lesson through the city
  // controller, which may be gone before the character is.
  engine::Ref<GameManager> city(&gm);
  moveToken_ = in->onMove.AddListener([city](engine::Vector2 v) {
    if (GameManager* g = city.get()) g->tutorial().OnMoveInput(v);
  });
  lookToken_ = in->onLook.AddListener([city](engine::Vector2) {
    if (GameManager* g = city.get()) g->tutorial().OnLookInput();
  });
  jumpToken_ = in->onJump.AddListener([city] {
    if (GameManager* g = city.get()) g->tutorial().OnJumpInput();
  });
  hookedInput_ = in;
}

void Tutorial::Unhook() {
  if (character::CharacterInput* in = hookedInput_.get()) {
    in->onMove.RemoveListener(moveToken_);
    in->onLook.RemoveListener(lookToken_);
    in->onJump.RemoveListener(jumpToken_);
  }
  hookedInput_.reset();
}

void Tutorial::StartControlsLesson() {
  for (std::string_view call : {kRunHintCall, kLookAroundCall, kJumpHintCall, kBusLessonCall}) gm.CancelInvoke(call);
  if (gm.fp_Canvas)
    if (auto* joystick = gm.fp_Canvas->GetComponentInChildren<touch_controls::Joystick>(true))
      joystick->verticalMoveScale = kWalkMoveScale;
  GameManager::SetShown(gm.tut_MoveJoystickHand, true);
  GameManager::SetShown(gm.tut_MoveJoystickTxt, true);
  for (const auto* hint : {&gm.tut_MoveJoystickFastHand, &gm.tut_MoveJoystickFastTxt, &gm.tut_LookAroundHand,
                           &gm.tut_LookAroundTxt, &gm.tut_JumpHand, &gm.tut_JumpTxt})
    GameManager::SetShown(*hint, false);
  SetShown(gm.FpActionItem(kRunItem), true);
  SetShown(gm.FpActionItem(kLookAroundItem), false);
  SetShown(gm.FpActionItem(kJumpItem), false);
  controlsStep_ = ControlsStep::Move;
  gm.SendTutorialStart(TutorialLesson::Controls);
}

bool Tutorial::ControlsLessonOpen() const {
  return controlsStep_ != ControlsStep::Off && controlsStep_ != ControlsStep::Done &&
         !keys::IsSet(gm.prefs(), keys::Tut_Controls);
}

void Tutorial::OnMoveInput(engine::Vector2 move) {
  if (!ControlsLessonOpen()) return;
  if (controlsStep_ == ControlsStep::Move) {
    controlsStep_ = ControlsStep::ToRun;
    SetShown(gm.FpActionItem(kRunItem), false);
    gm.Invoke(kRunHintCall, kStepDelay, [this] { ShowRunHint(); });
  } else if (controlsStep_ == ControlsStep::Run && move.y >= kFullForward) {
    controlsStep_ = ControlsStep::ToLook;
    gm.Invoke(kLookAroundCall, kStepDelay, [this] { ShowLookAroundHint(); });
  }
}

void Tutorial::ShowRunHint() {
  SetShown(gm.FpActionItem(kRunItem), true);
  if (gm.fp_Canvas)
    if (auto* joystick = gm.fp_Canvas->GetComponentInChildren<touch_controls::Joystick>(true))
      joystick->verticalMoveScale = kRunMoveScale;
  GameManager::SetShown(gm.tut_MoveJoystickHand, false);
  GameManager::SetShown(gm.tut_MoveJoystickTxt, false);
  GameManager::SetShown(gm.tut_MoveJoystickFastHand, true);
  GameManager::SetShown(gm.tut_MoveJoystickFastTxt, true);
  controlsStep_ = ControlsStep::Run;
}

void Tutorial::ShowLookAroundHint() {
  GameManager::SetShown(gm.tut_MoveJoystickFastHand, false);
  GameManager::SetShown(gm.tut_MoveJoystickFastTxt, false);
  SetShown(gm.FpActionItem(kRunItem), false);
  SetShown(gm.FpActionItem(kLookAroundItem), true);
  GameManager::SetShown(gm.tut_LookAroundHand, true);
  GameManager::SetShown(gm.tut_LookAroundTxt, true);
  controlsStep_ = ControlsStep::Look;
}

void Tutorial::OnLookInput() {
  if (!ControlsLessonOpen() || controlsStep_ != ControlsStep::Look) return;
  controlsStep_ = ControlsStep::ToJump;
  gm.Invoke(kJumpHintCall, kStepDelay, [this] { ShowJumpHint(); });
}

void Tutorial::ShowJumpHint() {
  GameManager::SetShown(gm.tut_LookAroundHand, false);
  GameManager::SetShown(gm.tut_LookAroundTxt, false);
  SetShown(gm.FpActionItem(kLookAroundItem), false);
  SetShown(gm.FpActionItem(kJumpItem), true);
  GameManager::SetShown(gm.tut_JumpHand, true);
  GameManager::SetShown(gm.tut_JumpTxt, true);
  controlsStep_ = ControlsStep::Jump;
}

void Tutorial::OnJumpInput() {
  if (!ControlsLessonOpen() || controlsStep_ != ControlsStep::Jump) return;
  SetShown(gm.FpActionItem(kJumpItem), false);
  gm.prefs().SetInt(keys::Tut_Controls, 1);
  GameManager::SetShown(gm.tut_JumpHand, false);
  GameManager::SetShown(gm.tut_JumpTxt, false);
  gm.SendTutorialComplete(TutorialLesson::Controls);
  controlsStep_ = ControlsStep::Done;
  gm.Invoke(kBusLessonCall, kStepDelay, [this] { StartBusLesson(); });
}

void Tutorial::StartBusLesson() {
  SetShown(gm.FpActionItem(kRunItem), true);
  SetShown(gm.FpActionItem(kLookAroundItem), true);
  SetShown(gm.FpActionItem(kJumpItem), true);
  GameManager::SetShown(gm.tut_GoToBusStopArrows, true);
  gm.ShowBanner(kGoToBusStopText);
  gm.SendTutorialStart(TutorialLesson::BusStop);
}

// ---- the map lesson -----------------------------------------------------------

void Tutorial::MapIconsTutorial() {}

void Tutorial::Tut_FadeOn() {
  GameManager::SetShown(gm.map, false);
  GameManager::SetShown(gm.cashCanvas, true);
  MapIconsTutorial();
}

void Tutorial::RegisterVolumes(VolumeTable& table) {
  // The driving lesson's brake marker: the race hint gives way to the brake
  // button and its hand. Once the licence is won the marker means nothing.
  table.OnCar("Brake", [this](Car_Col_Detection&, engine::SceneObject& v) {
    constexpr int kBrakeButton = 4;  // in the second control group
    if (gm.prefs().GetInt(keys::Tut_GetLicense) == 1) return;
    v.SetActive(false);
    GameManager::SetShown(gm.tut_RaceHand, false);
    if (engine::SceneObject* brake = gm.ControlItem(kBrakeButton)) brake->SetActive(true);
    GameManager::SetShown(gm.tut_BrakeHand, true);
    gm.isTutBrake = true;
  });
}

}  // namespace city
