/*
 * Wires five shop buttons so that a click shows that button's panel and hides the other four.
 */
#include "platform/vehicle_customization/modification_canvas.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"

namespace vehicle_customization {

// A null `shopClass` matches no panel, so all wired ones are hidden.
void ModificationCanvas::ShowClass(engine::SceneObject* shopClass) {
  for (auto* c : {colorClass.get(), wheelClass.get(), upgradesClass.get(), spoilersClass.get(), customizeClass.get()})
    if (c) c->SetActive(c == shopClass);
}

void ModificationCanvas::Awake() {
  auto bind = [this](engine::Button* button, engine::Ref<engine::SceneObject>* shopClass) {
    if (!button) return;
    // Captures the address of the panel field, not the panel, so a panel assigned after Awake is
    // still used.
    button->onClick.AddListener([this, shopClass] { ShowClass(shopClass->get()); });
  };
  bind(bodyPaintButton.get(), &colorClass);
  bind(rimButton.get(), &wheelClass);
  bind(upgradeButton.get(), &upgradesClass);
  bind(spoilerButton.get(), &spoilersClass);
  bind(customizeButton.get(), &customizeClass);
}

}  // namespace vehicle_customization
