/*
 * Gives the garage's shops their common purchase steps and some null-tolerant helpers for buttons
 * and labels. An item tap goes through TakeBuyButton, which clears the buy button for fresh
 * wiring. The purchase itself then asks GarageIfAffordable, takes the money with Pay and reports
 * through SendPurchase. The order matters, because Pay does no check of its own.
 */
#include "game/garage/shops/shop_common.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/cars/car_customization_process.h"
#include "game/garage/garage_manager.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"
#include "engine/core/shown.h"
#include "platform/vehicle_customization/customization_manager.h"
#include "platform/vehicle_customization/modification_canvas.h"

namespace garage_shops {

// The same test as GarageManager::tutorialPending, but usable when the scene has no garage
// instance.
bool TutorialPending(engine::Engine& engine) { return engine.prefs().GetInt(keys::Tut_Customize) != 1; }

void ShowInsufficientCash(GarageManager& gm) { gm.ShowInsufficientCash(); }

// Call only after GarageIfAffordable has returned a garage.
int Pay(GarageManager& gm, int price, int shopCar) {
  const CarCustomizationProcess* record = gm.record();
  const int carIndex = record ? record->car_Index : shopCar;
  engine::Store& store = gm.prefs();
  wallet::Spend(store, {gm.decCoins, gm.incCoins}, price);
  std::string key = keys::CarSellPrice(carIndex);
  // The full price is added to what the car sells for: a stored 8000 and a purchase of 500 give
  // 8500.
  store.SetInt(key, store.GetInt(key) + price);
  return carIndex;
}

void SendPurchase(engine::Engine& engine, std::string_view designEvent, const analytics_events::Resource& resource) {
  // Both events go out together; without the analytics manager both are skipped and the purchase
  // is unaffected.
  if (GAManager* ga = GAManager::Instance(engine)) {
    ga->CustomDesignEvent(designEvent);
    ga->NewResourceEvent(resource);
  }
}

engine::Text* FirstText(engine::SceneObject* button) {
  return button ? button->GetComponentInChildren<engine::Text>(true) : nullptr;
}

engine::Text* ChildText(engine::SceneObject* button, int index) { return FirstText(Child(button, index)); }

void SetLabel(engine::Text* label, std::string_view text) {
  if (label) label->SetText(std::string(text));
}

engine::SceneObject* Child(engine::SceneObject* o, int index) {
  // Null objects and bad indices give null, which FirstText and SetLabel accept, so lookups can be
  // chained without checks. With three children, index 2 is the last that works and 3 gives null.
  return o && index >= 0 && index < o->childCount() ? o->GetChild(index) : nullptr;
}

void HideChildren(engine::SceneObject* o) {
  if (!o) return;
  for (int i = 0; i < o->childCount(); ++i) o->GetChild(i)->SetActive(false);
}

void ShowButton(const engine::Ref<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.get()) b->gameObject()->SetActive(shown);
}

vehicle_customization::CustomizationManager* TakeBuyButton(
    engine::Engine& engine, std::string_view shop,
    engine::Ref<engine::Button> vehicle_customization::CustomizationManager::*buy) {
  GarageManager* gm = GarageManager::Instance(engine);
  vehicle_customization::CustomizationManager* m = gm ? gm->carCustomizationManagerScript.get() : nullptr;
  if (!m) {
    engine.log().Error(std::string(shop) + ": no customization manager in the scene");
    return nullptr;
  }
  // The member pointer picks the shop's own button, so one function serves different shops. If the
  // old listener stayed, one tap on buy would also run the purchase of the item tapped before.
  if (engine::Button* b = (m->*buy).get()) b->onClick.RemoveAllListeners();
  return m;
}

// Only changes what is on screen; the stored lesson flag is not written here, so the lesson stays
// pending for the next step.
void LessonPurchaseMade(GarageManager& gm, const engine::Ref<engine::SceneObject>& selectHand,
                        engine::Ref<engine::SceneObject> vehicle_customization::ModificationCanvas::*shopClass,
                        const engine::Ref<engine::SceneObject>& done, const engine::Ref<engine::SceneObject>* next) {
  engine::SetShown(selectHand, false);
  engine::SetShown(gm.buyBtnHand, false);
  if (vehicle_customization::ModificationCanvas* canvas = gm.canvasModification.get())
    engine::SetShown(canvas->*shopClass, false);
  engine::SetShown(done, false);
  if (next) engine::SetShown(*next, true);
}

// Null has two causes: no garage, where nothing is shown, or too little cash, where the panel
// opens. Either way the caller just stops. No money is taken here.
GarageManager* GarageIfAffordable(engine::Engine& engine, int price) {
  GarageManager* gm = GarageManager::Instance(engine);
  if (!gm) return nullptr;
  if (!wallet::CanAfford(gm->prefs(), price)) {
    ShowInsufficientCash(*gm);
    return nullptr;
  }
  return gm;
}

}  // namespace garage_shops
