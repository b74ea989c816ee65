#pragma once
// The toolkit's modification canvas: the shop classes (paint, wheels,
// upgrades, spoilers, camber and suspension), the top panel with the class
// buttons, and the class buttons themselves. A class button shows its class
// and hides the others; the game adds its own listeners beside.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace vehicle_customization {

class ModificationCanvas : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> colorClass;
  engine::Ref<engine::SceneObject> wheelClass;
  engine::Ref<engine::SceneObject> upgradesClass;
  engine::Ref<engine::SceneObject> spoilersClass;
  engine::Ref<engine::SceneObject> customizeClass;
  engine::Ref<engine::SceneObject> topPanel;

  engine::Ref<engine::Button> bodyPaintButton;
  engine::Ref<engine::Button> rimButton;
  engine::Ref<engine::Button> upgradeButton;
  engine::Ref<engine::Button> spoilerButton;
  engine::Ref<engine::Button> customizeButton;

  // Shows `shopClass` (one of the classes above) and hides the others; null
  // hides them all.
  void ShowClass(engine::SceneObject* shopClass);

 protected:
  void Awake() override;
};

}  // namespace vehicle_customization
