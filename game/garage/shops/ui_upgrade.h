#pragma once
// One performance-upgrade button of the garage's upgrades class: speed (0),
// handling (1) or brake (2). A press previews the next level on the car; a
// step not yet bought for this car shows the shared buy button with its
// price and locks the kind's button until it is bought or the preview is
// undone. Levels run 0 to 5 and wrap back to 0 (free: every step on the way
// was bought).
//
// The garage remembers the level of each kind the car owns (currentSpeed,
// currentHandling, currentBrake); a preview of one kind first undoes a
// pending preview of the others back to those levels.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace vehicle_customization {
class CustomizationManager;
class EngineUpgrade;
class HandlingUpgrade;
class BrakeUpgrade;
}  // namespace vehicle_customization
namespace engine {
class SceneObject;
}
class CustomizationApplier;
class GarageManager;

class UI_Upgrade : public engine::Behaviour {
 public:
  // Children of a kind's button: the level bar is the second, the price
  // label the third, the title with the level the fourth.
  static constexpr int kLevelBarChild = 1;
  static constexpr int kPriceChild = 2;
  static constexpr int kTitleChild = 3;
  static constexpr float kTutorialDoneDelay = 2.f;

  int upgradeClass = 0;
  int speed = 0, handling = 0, brake = 0;
  int car_Index = 0;
  // Price of each step, by the level it starts from (0 to 4).
  std::vector<int> prices;
  engine::Ref<vehicle_customization::CustomizationManager> handler;
  engine::Ref<CustomizationApplier> applier;
  engine::Ref<vehicle_customization::EngineUpgrade> engineScript;
  engine::Ref<vehicle_customization::HandlingUpgrade> handlingScript;
  engine::Ref<vehicle_customization::BrakeUpgrade> brakeScript;

  void OnClick();
  void Speed_Buy();
  void Handling_Buy();
  void Brake_Buy();
  void BackTo_CurrentSpeedValue();
  void BackTo_CurrentHandlingValue();
  void BackTo_CurrentBrakeValue();
  void CustomizeTutorialDone();
  static void ShowTutorialDone(GarageManager& gm);

 protected:
  void OnEnable() override;

 private:
  bool KnownKind() const { return upgradeClass >= 0 && upgradeClass <= 2; }
  // The kind's level on the car now (the upgrade manager's).
  int CarLevel(int kind) const;
  int& Field(int kind);
  int& Remembered(GarageManager& gm, int kind) const;
  void SetComponentLevel(int kind, int level);
  void Apply(int kind);
  void Revert(int kind);
  void Buy(int kind);
  void FindComponents(GarageManager& gm);
  engine::SceneObject* KindButton(int kind) const;
  void LockKindButton(int kind, bool locked);
  void ShowLevel();
};
