/*
 * Fits, saves and sells spoilers for the car now in the garage. OnEnable copies the car's record
 * into car_Index and spolier_Index and passes purchases kept in the prefs on to the spoiler
 * manager. A press runs Upgrade, which either saves an owned spoiler at once or arms the shared
 * buy button with Buy. Buy works from the indices these two left behind, so it has to run after
 * them. Ownership is the value 1 under a key made from the spoiler and the car, so it is held per
 * car.
 */
#include "game/garage/shops/ui_spoiler.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "game/ads/analytics_events.h"
#include "game/cars/car_customization_process.h"
#include "game/garage/customization_applier.h"
#include "game/garage/garage_manager.h"
#include "game/garage/shops/shop_common.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"
#include "platform/vehicle_customization/customization_manager.h"
#include "platform/vehicle_customization/spoiler_manager.h"

namespace vc = vehicle_customization;
using garage_shops::ChildText;
using garage_shops::SetLabel;

namespace {
// Null when the garage has no applier or the applier no spoiler manager. Both callers then skip
// the isPurchased mark and rely on the prefs alone.
vc::SpoilerManager* Spoilers(GarageManager& gm) {
  CustomizationApplier* a = gm.applier();
  return a ? a->GetSpoilerManager() : nullptr;
}
}  // namespace

void UI_Spoiler::OnEnable() {
  // Written before the loop below, which blanks the price of each owned spoiler in the row, this
  // button's included if it is one of them.
  SetLabel(ChildText(gameObject(), kPriceChild), "$" + std::to_string(price));
  GarageManager* gm = GarageManager::Instance(engine());
  CarCustomizationProcess* record = gm ? gm->record() : nullptr;
  if (!record) return;
  car_Index = record->car_Index;
  prefs().SetInt(keys::GetCar, car_Index);
  spolier_Index = record->spoiler_Index;
  vc::SpoilerManager* spoilers = Spoilers(*gm);
  for (int i = 0; i < static_cast<int>(record->spoilersBtns.size()); ++i) {
    if (prefs().GetInt(keys::SpoilerGetCar(i, car_Index)) != 1) continue;
    SetLabel(ChildText(record->spoilersBtns[static_cast<size_t>(i)].get(), kPriceChild), "");
    // Bought on an earlier visit: the car may leave with it again.
    if (spoilers && i < static_cast<int>(spoilers->spoilers.size()))
      spoilers->spoilers[static_cast<size_t>(i)].isPurchased = true;
  }
}

void UI_Spoiler::Upgrade() {
  GarageManager* gm = GarageManager::Instance(engine());
  vc::CustomizationManager* m = garage_shops::TakeBuyButton(engine(), "UI_Spoiler", &vc::CustomizationManager::buySpoilersBtn);
  handler = m;
  if (!m) return;
  m->Spoiler(index_);
  // Buy takes no argument and reads spolier_Index, which until now held the record's spoiler, so
  // the choice has to be stored before the buy button is armed.
  spolier_Index = index_;
  if (prefs().GetInt(keys::SpoilerGetCar(spolier_Index, car_Index)) == 1) {
    garage_shops::ShowButton(m->buySpoilersBtn, false);
    gm->current_SpoilerIndex = spolier_Index;
    // The cast gives null for no vehicle as well as for one of another type; nothing is saved
    // then.
    if (auto* applier = dynamic_cast<CustomizationApplier*>(m->CurrentVehicle())) applier->SaveLoadout();
    return;
  }
  garage_shops::ShowButton(m->buySpoilersBtn, true);
  garage_shops::OnBuy(m->buySpoilersBtn, this, &UI_Spoiler::Buy);
}

void UI_Spoiler::Buy() {
  GarageManager* gm = garage_shops::GarageIfAffordable(engine(), price);
  if (!gm) return;
  CarCustomizationProcess* record = gm->record();
  int i = spolier_Index;
  // The index Pay returns goes only to the analytics event; the ownership key is built from
  // car_Index.
  const int carIndex = garage_shops::Pay(*gm, price, car_Index);
  // The manager's list and the button row are checked separately, as their lengths may differ:
  // with five spoilers and four buttons, i = 4 is marked purchased but has no label to clear.
  if (vc::SpoilerManager* spoilers = Spoilers(*gm); spoilers && i >= 0 && i < static_cast<int>(spoilers->spoilers.size()))
    spoilers->spoilers[static_cast<size_t>(i)].isPurchased = true;
  prefs().SetInt(keys::SpoilerGetCar(i, car_Index), 1);
  vc::CustomizationManager* m = gm->carCustomizationManagerScript.get();
  if (m) garage_shops::ShowButton(m->buySpoilersBtn, false);
  if (record && i >= 0 && i < static_cast<int>(record->spoilersBtns.size()))
    SetLabel(ChildText(record->spoilersBtns[static_cast<size_t>(i)].get(), kPriceChild), "");
  gm->current_SpoilerIndex = i;
  if (auto* applier = m ? dynamic_cast<CustomizationApplier*>(m->CurrentVehicle()) : nullptr) applier->SaveLoadout();
  garage_shops::SendPurchase(engine(), analytics_events::design::SpoilerPurchased(i, carIndex),
                             analytics_events::resource::Spoiler(i, static_cast<float>(price)));
}
