/*
 * Runs one paint item of the colour shop. OnEnable reads the car from the garage's record and
 * unlocks the labels of owned paints. OnClick previews the picked paint, then either saves it at
 * once if it is owned or wires the buy button to Buy. Buy takes the cash, marks the paint as owned
 * for this car, applies it and saves. `color_Index` and `selectedColor` carry the choice from the
 * tap to the purchase.
 */
#include "game/garage/shops/ui_color.h"

#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/shown.h"
#include "engine/media/mesh_renderer.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "game/ads/analytics_events.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/garage/customization_applier.h"
#include "game/garage/garage_manager.h"
#include "game/garage/shops/shop_common.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"
#include "platform/vehicle_customization/customization_manager.h"
#include "platform/vehicle_customization/modification_canvas.h"

namespace vc = vehicle_customization;
using garage_shops::Child;
using garage_shops::FirstText;
using garage_shops::SetLabel;

// Compares squared distances in red, green and blue and ignores alpha; the square root is not
// needed to find the smallest. The test is strict, so the lower index wins a tie: distances 0.30,
// 0.12 and 0.12 give index 1.
int NearestPaint(engine::Color c) {
  int best = 0;
  float bestDistance = std::numeric_limits<float>::max();
  for (int i = 0; i < static_cast<int>(kPaints.size()); ++i) {
    engine::Color p = kPaints[static_cast<size_t>(i)].color.ToColor();
    float d = (p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) + (p.b - c.b) * (p.b - c.b);
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

namespace {
bool KnownPaint(int i) { return i >= 0 && i < static_cast<int>(kPaints.size()); }
}  // namespace

void UI_Color::OnEnable() {
  // Set before the garage is looked up, so the price shows even when there is no record and the
  // rest is skipped.
  SetLabel(FirstText(gameObject()), "$" + std::to_string(price));
  GarageManager* gm = GarageManager::Instance(engine());
  CarCustomizationProcess* record = gm ? gm->record() : nullptr;
  if (!record) return;
  car_Index = record->car_Index;
  prefs().SetInt(keys::GetCar, car_Index);
  bool lessonDone = !garage_shops::TutorialPending(engine());
  if (lessonDone) {
    // The car's own colour is the player's already.
    color_Index = record->color_Index;
    if (prefs().GetInt(keys::ColorGetCar(color_Index, car_Index)) != 1)
      prefs().SetInt(keys::ColorGetCar(color_Index, car_Index), 1);
  }
  for (int i = 0; i < static_cast<int>(record->colorBtns.size()); ++i) {
    // During the lesson every paint keeps its label and lock, even one already owned.
    if (prefs().GetInt(keys::ColorGetCar(i, car_Index)) != 1 || !lessonDone) continue;
    engine::SceneObject* b = record->colorBtns[static_cast<size_t>(i)].get();
    SetLabel(FirstText(b), "");
    engine::SetShown(Child(b, kLockChild), false);
  }
}

void UI_Color::OnClick() {
  GarageManager* gm = GarageManager::Instance(engine());
  vc::CustomizationManager* m = garage_shops::TakeBuyButton(engine(), "UI_Color", &vc::CustomizationManager::buyColorBtn);
  handler = m;
  if (!m) return;
  // Guards the table lookup that follows; an index outside the palette ends the tap with the car's
  // paint unchanged.
  if (!KnownPaint(pickedColor)) return;
  selectedColor = kPaints[static_cast<size_t>(pickedColor)].color;
  color_Index = pickedColor;
  // This is a preview: the car shows the paint before ownership is checked, and nothing is saved
  // unless the paint turns out to be owned.
  m->Paint(selectedColor.ToColor());
  bool lesson = garage_shops::TutorialPending(engine());
  bool lessonRed = lesson && pickedColor == kRedPaint;
  // The lesson's paint is bought, whatever was owned before.
  if (lessonRed) prefs().SetInt(keys::ColorGetCar(kRedPaint, car_Index), 0);

  auto* applier = dynamic_cast<CustomizationApplier*>(m->CurrentVehicle());
  // An owned paint costs nothing: it is saved at once, and returning here leaves the buy button
  // hidden with no listener.
  if (prefs().GetInt(keys::ColorGetCar(color_Index, car_Index)) == 1) {
    garage_shops::ShowButton(m->buyColorBtn, false);
    if (applier) {
      applier->now_Color = selectedColor.ToColor();
      applier->SaveLoadout();
    }
    return;
  }
  garage_shops::ShowButton(m->buyColorBtn, true);
  if (lessonRed) {
    garage_shops::HideChildren(gm->selectColorHand.get());
    engine::SetShown(gm->buyBtnHand, true);
    for (auto& mesh : gm->tut_CarMeshes)
      if (engine::MeshRenderer* r = mesh.get(); r && gm->purchasedCarMaterial) r->SetMaterial(gm->purchasedCarMaterial);
    m->Paint(selectedColor.ToColor());
  }
  // Reached only for a paint the car does not own. Buy takes no arguments and works from the
  // fields set above.
  garage_shops::OnBuy(m->buyColorBtn, this, &UI_Color::Buy);
}

void UI_Color::Buy() {
  GarageManager* gm = garage_shops::GarageIfAffordable(engine(), price);
  if (!gm) return;
  // Closes the colour step of the lesson and shows the wheel prompt. The affordability check comes
  // first, so a refused purchase leaves the lesson where it was.
  if (garage_shops::TutorialPending(engine()))
    garage_shops::LessonPurchaseMade(*gm, gm->selectColorHand, &vc::ModificationCanvas::colorClass, gm->tut_Color,
                                     &gm->tut_Wheel);
  CarCustomizationProcess* record = gm->record();
  int i = color_Index;
  const int carIndex = garage_shops::Pay(*gm, price, car_Index);
  // Ownership is stored per paint and per car, so the same paint has to be bought again for
  // another car.
  prefs().SetInt(keys::ColorGetCar(i, car_Index), 1);
  vc::CustomizationManager* m = gm->carCustomizationManagerScript.get();
  if (m) garage_shops::ShowButton(m->buyColorBtn, false);
  // The record's button list may be shorter than the palette, so the index is checked against the
  // list itself. The purchase stands even when there is no button to update.
  if (record && i >= 0 && i < static_cast<int>(record->colorBtns.size())) {
    engine::SceneObject* b = record->colorBtns[static_cast<size_t>(i)].get();
    SetLabel(FirstText(b), "");
    engine::SetShown(Child(b, kLockChild), false);
  }
  if (m) m->Paint(selectedColor.ToColor());
  auto* applier = m ? dynamic_cast<CustomizationApplier*>(m->CurrentVehicle()) : nullptr;
  if (applier) applier->now_Color = selectedColor.ToColor();
  // Fresh paint is clean paint.
  if (engine::SceneObject* car = gm->car.get()) {
    if (auto* dirt = car->GetComponent<Car_Col_Detection>()) {
      // The material's cutoff and `mudValue` are both set to 1, so the shown dirt and the stored
      // amount agree.
      if (dirt->mudMaterial) dirt->mudMaterial->SetFloat(engine::Material::kCutoff, 1.f);
      dirt->mudValue = 1.f;
    }
  }
  // Saved after `now_Color` has taken the new paint, and only when the current vehicle is an
  // applier.
  if (applier) applier->SaveLoadout();
  garage_shops::SendPurchase(engine(), analytics_events::design::ColorPurchased(i, carIndex),
                             analytics_events::resource::Paint(i, static_cast<float>(price)));
}
