#pragma once
// The controls panel beside the settings: which side of the screen the
// driving controls sit on (ControlSettings, "ControlPosition"), and a second
// control-scheme choice with the automatic-drive switch (menuController,
// "SteerControl" and "AUTO_MODE").
//
// These choices are stored for the challenge modes' controls. The input mode
// a city car drives with is the one the settings panel sets from "Controls";
// "SteerControl" uses its own codes (0 touch, 1 tilt, 2 steering wheel).
// Automatic drive is on while "AUTO_MODE" was never stored.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Text;
class Toggle;
}  // namespace engine

class ControlSettings : public engine::Behaviour {
 public:
  // The first one created in `engine`.
  static ControlSettings* Instance(engine::Engine& engine);

  // The two side buttons; the chosen one shows the filled picture.
  engine::Ref<engine::Image> leftSideBtn, rightSideBtn;
  std::string filledSprite, emptySprite;
  engine::Color filledColor = engine::Color::White();
  engine::Color emptyColor = engine::Color::White();

  void SetLeftControls();   // "ControlPosition" = 0
  void SetRightControls();  // "ControlPosition" = 1

 protected:
  void Awake() override;
  void Start() override;

 private:
  void ShowSide(int position);
};

class menuController : public engine::Behaviour {
 public:
  // The stored control choice, as the challenge modes read it: the
  // engine's SessionState, kept across its scene loads.
  static int& controllerIndex(engine::Engine& engine);

  engine::Ref<engine::Toggle> touchToggle, tiltToggle, steeringToggle;
  engine::Ref<engine::Toggle> autoDriveToggle;
  engine::Ref<engine::Text> autoDriveText;

  bool autoDrive() const { return autoDrive_; }

  void touchCntrol();   // "SteerControl" = 0
  void GyroControl();   // "SteerControl" = 1
  void steerControl();  // "SteerControl" = 2
  void setControllerIndex();
  void ToggleAutoDrive();
  void GameExit();

 protected:
  void Start() override;

 private:
  void Choose(int index);
  void ShowChoice(int index);
  void ShowAutoDrive();
  bool autoDrive_ = true;
};
