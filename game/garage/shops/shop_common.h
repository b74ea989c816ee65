#pragma once
// What the garage's shops share: the garage car's parts, the payment of a
// purchase (the cash, its floating label and the car's raised sale value),
// the insufficient-cash panel, the analytics of a purchase and the item
// buttons' labels.
#include <string_view>

#include "engine/core/object.h"

namespace engine {
class Button;
class Engine;
class SceneObject;
class Text;
}  // namespace engine
namespace analytics_events {
struct Resource;
}
namespace vehicle_customization {
class CustomizationManager;
}

class CarCustomizationProcess;
class CustomizationApplier;
class GarageManager;

namespace garage_shops {

// While the customization lesson is pending ("Tut_Customize" not 1).
bool TutorialPending(engine::Engine& engine);

// The garage's insufficient-cash panel, whose OK button closes it.
void ShowInsufficientCash(GarageManager& gm);

// Takes `price` from the cash (with its label) and adds it to the sale value
// of car `carIndex`.
void Pay(GarageManager& gm, int price, int carIndex);

void SendPurchase(engine::Engine& engine, std::string_view designEvent, const analytics_events::Resource& resource);

// The first Text on or under `button` (an item's price label), or null.
engine::Text* FirstText(engine::SceneObject* button);
// The Text on or under child `index` of `button`, or null.
engine::Text* ChildText(engine::SceneObject* button, int index);
void SetLabel(engine::Text* label, std::string_view text);
// Child `index` of the `index`-th object of a list, or null.
engine::SceneObject* Child(engine::SceneObject* o, int index);
void HideChildren(engine::SceneObject* o);

// The shops' buy buttons are shown and hidden as objects.
void ShowButton(const engine::Ref<engine::Button>& button, bool shown);

}  // namespace garage_shops
