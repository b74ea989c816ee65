#pragma once
// The toolkit's customization mode: a car put on the customization spot
// (`location`) for the shops, taken out of the player's hands, and given
// back when the mode ends. The driving canvas and the modification canvas
// are the game's to show; leaving the mode hides the modification canvas's
// fourth child (the shops' panel group) a frame later, shows the driving
// canvas, gives the car back its controls and raises onDisabled, where the
// game does what leaving means to it.
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace vehicle {
class CarController;
}

namespace vehicle_customization {

class CustomizationModeController : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> drivingCanvas;
  engine::Ref<engine::SceneObject> modificationCanvas;
  engine::Ref<engine::Transform> location;

  // The modification canvas's child the leaving hides.
  static constexpr int kShopsChild = 3;

  // Puts `car` at `location` (when set), at rest and out of the player's
  // control.
  void EnableCustomization(vehicle::CarController& car);
  // Ends the mode a frame later (once, however often it is asked).
  void DisableCustomization();

  bool isCustomizing() const { return customizing_; }
  vehicle::CarController* car() const { return car_.get(); }
  engine::Event<> onDisabled;

 protected:
  void Awake() override;

 private:
  void FinishDisable();
  engine::Ref<vehicle::CarController> car_;
  bool customizing_ = false;
  bool leaving_ = false;
};

}  // namespace vehicle_customization
