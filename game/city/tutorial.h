#pragma once
// The guided tutorial's lessons beyond where the city resumes them: the
// hints that follow the player's actions, and the timed sequences between
// lessons.
//
// The controls lesson follows the player's own input through the
// character's input hooks (move, look, jump), so the keyboard, a mouse drag,
// a gamepad and the on-screen joystick all teach it alike:
//   move hint --first move--> (1 s) run hint --full forward--> (1 s)
//   look-around hint --camera drag--> (1 s) jump hint --jump--> lesson done,
//   (1 s) the bus lesson's arrows and banner.
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/city/city_feature.h"

namespace character {
class CharacterInput;
}

namespace city {

class Tutorial : public Feature {
 public:
  using Feature::Feature;
  ~Tutorial() override;

  void RegisterVolumes(VolumeTable& table) override;

  // The bus lesson's objective banner.
  static constexpr std::string_view kGoToBusStopText = "GO TO BUS STOP";

  // Where the controls lesson stands.
  enum class ControlsStep { Off, Move, ToRun, Run, ToLook, Look, ToJump, Jump, Done };
  ControlsStep controlsStep() const { return controlsStep_; }

  // Listens to the player's input hooks for the rest of the visit; called
  // once when the city starts.
  void HookCharacterInput();
  // Starts the controls lesson from its beginning: the stick at its normal
  // reach, the move hint, the look and jump items hidden.
  void StartControlsLesson();

  // The character's input hooks.
  void OnMoveInput(engine::Vector2 move);
  void OnLookInput();
  void OnJumpInput();

  // The map lesson's sequence of the map icons.
  void MapIconsTutorial();
  // Closing the map during its lesson: the map goes, the wallet bar comes
  // back and the map-icons sequence runs.
  void Tut_FadeOn();

 private:
  bool ControlsLessonOpen() const;
  void ShowRunHint();
  void ShowLookAroundHint();
  void ShowJumpHint();
  void StartBusLesson();
  void Unhook();

  ControlsStep controlsStep_ = ControlsStep::Off;
  // The input component listened to and its three tokens, so a city that
  // goes away takes its listeners with it.
  engine::Ref<character::CharacterInput> hookedInput_;
  int moveToken_ = 0, lookToken_ = 0, jumpToken_ = 0;
};

}  // namespace city
