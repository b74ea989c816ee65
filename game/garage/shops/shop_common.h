#pragma once
// What the garage's shops share: the garage car's parts, the payment of a
// purchase (the cash, its floating label and the car's raised sale value),
// the insufficient-cash panel, the analytics of a purchase and the item
// buttons' labels.
#include <string_view>

#include "engine/core/object.h"
#include "engine/ui/button.h"

namespace engine {
class Engine;
class SceneObject;
class Text;
}  // namespace engine
namespace analytics_events {
struct Resource;
}
namespace vehicle_customization {
class CustomizationManager;
class ModificationCanvas;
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
// of the car in the garage (its record's car, else `shopCar`, the car the
// shop was opened for); returns that car's index.
int Pay(GarageManager& gm, int price, int shopCar);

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

// A tap on a shop's item: the garage's customization manager, with the
// listener an earlier item put on its `buy` button taken off (this item
// wires it afresh); null, with an error line naming `shop`, when the scene
// has no manager.
vehicle_customization::CustomizationManager* TakeBuyButton(
    engine::Engine& engine, std::string_view shop,
    engine::Ref<engine::Button> vehicle_customization::CustomizationManager::*buy);

// The buy button calls `buy(args...)` on `shop` for as long as the shop
// lives.
template <class Shop, class... Args>
void OnBuy(const engine::Ref<engine::Button>& button, Shop* shop, void (Shop::*buy)(Args...), Args... args) {
  engine::Button* b = button.get();
  if (!b) return;
  engine::Ref<Shop> self = shop;
  b->onClick.AddListener([self, buy, args...] {
    if (Shop* s = self.get()) (s->*buy)(args...);
  });
}

// The lesson's purchase in a shop is made: its hands and its class of the
// modification canvas (`shopClass`, a member of it) go, the lesson's prompt
// `done` goes and `next` (null when none) shows.
void LessonPurchaseMade(GarageManager& gm, const engine::Ref<engine::SceneObject>& selectHand,
                        engine::Ref<engine::SceneObject> vehicle_customization::ModificationCanvas::*shopClass,
                        const engine::Ref<engine::SceneObject>& done, const engine::Ref<engine::SceneObject>* next);

// The garage, when the player's cash covers `price`; otherwise null, with
// the insufficient-cash panel shown.
GarageManager* GarageIfAffordable(engine::Engine& engine, int price);

}  // namespace garage_shops
