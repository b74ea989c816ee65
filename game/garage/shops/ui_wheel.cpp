/*
 * Puts a wheel on the car for a look, then keeps it or sells it. OnEnable takes the car and its
 * wheel from the record and blanks the prices of owned wheels. OnClick changes the wheels directly
 * on the car controller; the customization manager's ChangeWheels runs only for a wheel already
 * owned or, from Buy, one just paid for. Buy reads wheel_Index and car_Index, so it depends on
 * both earlier steps.
 */
#include "game/garage/shops/ui_wheel.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/shown.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "game/ads/analytics_events.h"
#include "game/cars/car_customization_process.h"
#include "game/garage/garage_manager.h"
#include "game/garage/shops/shop_common.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle_customization/customization_manager.h"
#include "platform/vehicle_customization/modification_canvas.h"

namespace vc = vehicle_customization;
using garage_shops::FirstText;
using garage_shops::SetLabel;

void UI_Wheel::OnEnable() {
  SetLabel(FirstText(gameObject()), "$" + std::to_string(price));
  GarageManager* gm = GarageManager::Instance(engine());
  CarCustomizationProcess* record = gm ? gm->record() : nullptr;
  if (!record) return;
  car_Index = record->car_Index;
  prefs().SetInt(keys::GetCar, car_Index);
  // The wheel the car came with is the player's already.
  wheel_Index = record->wheel_Index;
  // Done before the loop so that this wheel's label is cleared in the same pass: for a car that
  // came with wheel 3, key 3 becomes 1 and button 3 loses its price.
  if (prefs().GetInt(keys::WheelGetCar(wheel_Index, car_Index)) != 1)
    prefs().SetInt(keys::WheelGetCar(wheel_Index, car_Index), 1);
  for (int i = 0; i < static_cast<int>(record->wheelBtns.size()); ++i)
    if (prefs().GetInt(keys::WheelGetCar(i, car_Index)) == 1)
      SetLabel(FirstText(record->wheelBtns[static_cast<size_t>(i)].get()), "");
}

void UI_Wheel::OnClick() {
  GarageManager* gm = GarageManager::Instance(engine());
  vc::CustomizationManager* m = garage_shops::TakeBuyButton(engine(), "UI_Wheel", &vc::CustomizationManager::buyWheelBtn);
  handler = m;
  if (!m) return;
  const auto& set = m->changeableWheels();
  // A wheelNo outside the set ends the press before wheel_Index changes, so the earlier choice
  // stands.
  if (wheelNo < 0 || wheelNo >= static_cast<int>(set.size())) return;
  wheel_Index = wheelNo;
  // A look first, on the car itself: nothing is recorded yet.
  if (engine::SceneObject* car = gm->car.get())
    if (auto* controller = car->GetComponent<vehicle::CarController>())
      controller->ChangeWheels(set[static_cast<size_t>(wheel_Index)]);
  if (prefs().GetInt(keys::WheelGetCar(wheel_Index, car_Index)) == 1) {
    m->ChangeWheels(wheel_Index);
    garage_shops::ShowButton(m->buyWheelBtn, false);
    return;
  }
  garage_shops::ShowButton(m->buyWheelBtn, true);
  if (garage_shops::TutorialPending(engine())) {
    garage_shops::HideChildren(gm->selectWheelHand.get());
    engine::SetShown(gm->buyBtnHand, true);
  }
  garage_shops::OnBuy(m->buyWheelBtn, this, &UI_Wheel::Buy);
}

void UI_Wheel::Buy() {
  GarageManager* gm = garage_shops::GarageIfAffordable(engine(), price);
  if (!gm) return;
  // Read once, before the lesson moves on; the same answer decides below whether the ownership is
  // withdrawn.
  bool lesson = garage_shops::TutorialPending(engine());
  if (lesson)
    garage_shops::LessonPurchaseMade(*gm, gm->selectWheelHand, &vc::ModificationCanvas::wheelClass, gm->tut_Wheel,
                                     &gm->tut_Upgrade);
  CarCustomizationProcess* record = gm->record();
  int i = wheel_Index;
  const int carIndex = garage_shops::Pay(*gm, price, car_Index);
  // In the lesson this is set back to 0 only after ChangeWheels, so the wheel counts as owned
  // while the manager fits it.
  prefs().SetInt(keys::WheelGetCar(i, car_Index), 1);
  vc::CustomizationManager* m = gm->carCustomizationManagerScript.get();
  if (m) garage_shops::ShowButton(m->buyWheelBtn, false);
  if (record && i >= 0 && i < static_cast<int>(record->wheelBtns.size()))
    SetLabel(FirstText(record->wheelBtns[static_cast<size_t>(i)].get()), "");
  if (m) m->ChangeWheels(i);
  // The first wheel purchase turns this from 0 to 1; later ones leave it alone.
  if (prefs().GetInt(keys::DefaultWheel) == 0) prefs().SetInt(keys::DefaultWheel, 1);
  // The lesson's wheel is fitted and paid for, but not kept as owned.
  if (lesson) prefs().SetInt(keys::WheelGetCar(i, car_Index), 0);
  // A lesson purchase is reported like any other, with the full price.
  garage_shops::SendPurchase(engine(), analytics_events::design::WheelPurchased(i, carIndex),
                             analytics_events::resource::Wheel(i, static_cast<float>(price)));
}
