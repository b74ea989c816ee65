/*
 * Sells the camber and suspension class for the car shown in the garage, passes slider values to
 * that car, and ends the customization visit. Everything goes through the garage manager: it gives
 * the car's controller, and its applier gives the car index under which purchase and sell price
 * are stored. The sliders change only the live car; DisableCustomization decides whether those
 * values are saved or undone.
 */
#include "game/garage/camber_suspension_class.h"

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/ui/button.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/frontend/loading_manager.h"
#include "game/frontend/scene_names.h"
#include "game/garage/customization_applier.h"
#include "game/garage/garage_manager.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle_customization/customization_manager.h"
#include "platform/vehicle_customization/customization_mode_controller.h"
#include "platform/vehicle_customization/modification_canvas.h"

namespace {

GarageManager* Garage(engine::Engine& e) { return GarageManager::Instance(e); }

vehicle::CarController* CarOf(GarageManager* gm) {
  return gm && gm->car ? gm->car->GetComponent<vehicle::CarController>() : nullptr;
}

// Gives -1 when there is no garage, no applier or no car record, and callers must check for it
// before building a key from the index.
int CarIndexOf(GarageManager* gm) {
  CustomizationApplier* a = gm ? gm->applier() : nullptr;
  return a ? a->carIndex() : -1;
}

}  // namespace

bool CamberSuspensionClass::bought() const {
  const int c = CarIndexOf(Garage(engine()));
  return c >= 0 && prefs().GetInt(keys::CarCustomization(c)) == 1;
}

// A car without an index counts as not bought, so its buy button shows, but pressing it does
// nothing.
void CamberSuspensionClass::CheckForModificationPurchase() {
  GarageManager* gm = Garage(engine());
  auto* manager = gm ? gm->carCustomizationManagerScript.get() : nullptr;
  if (!manager || !manager->buyCustomizeBtn) return;
  manager->buyCustomizeBtn->gameObject()->SetActive(!bought());
}

void CamberSuspensionClass::BuyCustomizationBtn() {
  GarageManager* gm = Garage(engine());
  const int c = CarIndexOf(gm);
  // Checking bought() here keeps a second press from charging again.
  if (!gm || c < 0 || bought()) return;
  engine::Store& s = prefs();
  if (!wallet::CanAfford(s, kPrice)) {
    gm->ShowInsufficientCash();
    return;
  }
  s.SetInt(keys::CarCustomization(c), 1);
  if (auto* manager = gm->carCustomizationManagerScript.get(); manager && manager->buyCustomizeBtn)
    manager->buyCustomizeBtn->gameObject()->SetActive(false);
  wallet::Spend(s, {gm->decCoins, gm->incCoins}, kPrice);
  // The price paid is added to the car's sell price: a stored 20000 becomes 25000.
  s.SetInt(keys::CarSellPrice(c), s.GetInt(keys::CarSellPrice(c)) + kPrice);
}

void CamberSuspensionClass::FrontCamber(float degrees) {
  if (auto* car = CarOf(Garage(engine()))) car->SetFrontCambers(degrees);
}
void CamberSuspensionClass::RearCamber(float degrees) {
  if (auto* car = CarOf(Garage(engine()))) car->SetRearCambers(degrees);
}
void CamberSuspensionClass::FrontForce(float force) {
  if (auto* car = CarOf(Garage(engine()))) car->SetFrontSuspensionsSpring(force);
}
void CamberSuspensionClass::RearForce(float force) {
  if (auto* car = CarOf(Garage(engine()))) car->SetRearSuspensionsSpring(force);
}

void CamberSuspensionClass::DisableCustomization() {
  GarageManager* gm = Garage(engine());
  if (!gm) return;
  // Stats are saved only for a bought class, so values that were merely tried never reach the
  // store. The save comes before the undo steps below.
  if (bought())
    if (auto* car = CarOf(gm)) car->SaveStats();
  // With a mode controller wired, leaving is handed to it; otherwise the city is requested
  // directly.
  if (auto* mode = gm->customizationDemoScript.get())
    mode->DisableCustomization();
  else
    LeaveForCity();
  // Each step undoes one class's preview. The last one returns early for a bought class, so the
  // values saved above stay on the car.
  if (CustomizationApplier* a = gm->applier()) {
    a->Back_ColorBtn();
    a->Back_WheelBtn();
    a->Back_UpgradeBtn();
    a->Back_SpoilersBtn();
    a->Back_CustomizationBtn();
  }
}

void CamberSuspensionClass::LeaveForCity() {
  GarageManager* gm = Garage(engine());
  if (gm && gm->canvasModification)
    if (engine::SceneObject* shops = gm->canvasModification->gameObject()->GetChild(
            vehicle_customization::CustomizationModeController::kShopsChild))
      shops->SetActive(false);
  prefs().SetInt(keys::Tut_Customize, 1);
  if (auto* ga = GAManager::Instance(engine()))
    ga->NewProgressionEvent(analytics_events::progression::Tutorial(
        analytics_sdk::GAProgressionStatus::Complete, analytics_events::TutorialLesson::CarCustomization));
  // Without a loading manager the scene manager loads the city directly, so the player can still
  // leave.
  if (auto* loading = LoadingManager::Instance(engine()))
    loading->LoadScene(frontend::kCityScene);
  else
    sceneManager().LoadScene(frontend::kCityScene);
}
