/*
 * Carries an upgrade from preview to purchase or undo, with the kind number choosing the field,
 * key, component and button at each step. OnClick reads the car's level from the upgrade manager,
 * writes the next one to the component and applies it; an owned step is saved at once, an unowned
 * one waits for Buy. Buy charges for the step that starts at the level OnClick left in Field, so a
 * press has to come first. The garage's remembered levels are what Revert returns to, so they
 * change here only when a level is kept.
 */
#include "game/garage/shops/ui_upgrade.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/shown.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/analytics_events.h"
#include "game/cars/car_customization_process.h"
#include "game/garage/customization_applier.h"
#include "game/garage/garage_manager.h"
#include "game/garage/shops/shop_common.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"
#include "platform/vehicle/showroom_camera.h"
#include "platform/vehicle_customization/customization_manager.h"
#include "platform/vehicle_customization/modification_canvas.h"
#include "platform/vehicle_customization/upgrade_manager.h"

namespace vc = vehicle_customization;
using garage_shops::ChildText;
using garage_shops::FirstText;
using garage_shops::SetLabel;

namespace {

// These values also index kTitles, upgradeBtns and the levels array in ShowLevel, so all of them
// have to keep this order.
constexpr int kSpeed = 0, kHandling = 1, kBrake = 2;
constexpr const char* kTitles[3] = {"SPEED", "HANDLING", "BRAKE"};

// The level is the one a step starts from: going from 2 to 3 is stored under level 2. A kind other
// than speed or handling gets the brake key.
std::string StepKey(int kind, int level, int car) {
  switch (kind) {
    case kSpeed: return keys::SpeedGetCar(level, car);
    case kHandling: return keys::HandlingGetCar(level, car);
    default: return keys::BrakeGetCar(level, car);
  }
}

analytics_events::Upgrade Kind(int kind) {
  switch (kind) {
    case kSpeed: return analytics_events::Upgrade::Speed;
    case kHandling: return analytics_events::Upgrade::Handling;
    default: return analytics_events::Upgrade::Brake;
  }
}

}  // namespace

// Without an applier or upgrade manager the three component refs become null, and
// SetComponentLevel then does nothing. The applier field is not refreshed here; OnClick sets it.
void UI_Upgrade::FindComponents(GarageManager& gm) {
  handler = gm.carCustomizationManagerScript;
  CustomizationApplier* a = gm.applier();
  vc::UpgradeManager* u = a ? a->GetUpgradeManager() : nullptr;
  engineScript = u ? u->GetEngineUpgrade() : nullptr;
  handlingScript = u ? u->GetHandlingUpgrade() : nullptr;
  brakeScript = u ? u->GetBrakeUpgrade() : nullptr;
}

void UI_Upgrade::OnEnable() {
  GarageManager* gm = GarageManager::Instance(engine());
  if (!gm) return;
  FindComponents(*gm);
  CarCustomizationProcess* record = gm->record();
  if (!record) return;
  speed = record->speed;
  handling = record->handling;
  brake = record->brake;
  car_Index = record->car_Index;
  prefs().SetInt(keys::GetCar, car_Index);
  // One label serves all the steps of a kind, so a single bought step is enough to blank it. The
  // loop stops early if the record has fewer than three buttons.
  for (int kind = 0; kind < 3; ++kind) {
    if (kind >= static_cast<int>(record->upgradeBtns.size())) break;
    for (int i = 0; i < vc::kMaxUpgradeLevel; ++i)
      if (prefs().GetInt(StepKey(kind, i, car_Index)) == 1) SetLabel(FirstText(record->upgradeBtns[kind].get()), "");
  }
  ShowLevel();
}

// Goes through the applier field, so while that is null the answer is 0 whatever the car has.
// ShowLevel asks the garage for its applier instead and does not depend on an earlier press.
int UI_Upgrade::CarLevel(int kind) const {
  vc::UpgradeManager* u = applier ? applier->GetUpgradeManager() : nullptr;
  if (!u) return 0;
  return kind == kSpeed ? u->engineLevel : kind == kHandling ? u->handlingLevel : u->brakeLevel;
}

// A reference, so callers can read and assign through it. During an unpaid preview it holds the
// level the step starts from: going from 2 to 3, the field stays 2 while the component is set to
// 3.
int& UI_Upgrade::Field(int kind) { return kind == kSpeed ? speed : kind == kHandling ? handling : brake; }

// Refers to the garage's own fields, so all upgrade buttons working with that garage share one
// value per kind.
int& UI_Upgrade::Remembered(GarageManager& gm, int kind) const {
  return kind == kSpeed ? gm.currentSpeed : kind == kHandling ? gm.currentHandling : gm.currentBrake;
}

// Changes only the component's number. Each caller follows it with Apply for the same kind, which
// has the customization manager carry out the upgrade.
void UI_Upgrade::SetComponentLevel(int kind, int level) {
  if (kind == kSpeed && engineScript) engineScript->engineLevel = level;
  if (kind == kHandling && handlingScript) handlingScript->handlingLevel = level;
  if (kind == kBrake && brakeScript) brakeScript->brakeLevel = level;
}

void UI_Upgrade::Apply(int kind) {
  vc::CustomizationManager* m = handler.get();
  if (!m) return;
  if (kind == kSpeed) m->UpgradeSpeed();
  if (kind == kHandling) m->UpgradeHandling();
  if (kind == kBrake) m->UpgradeBrake();
}

// Only the upper bound is tested, so kind must be 0 or more; OnClick ensures this through
// KnownKind. Null means no garage, no record or too short a button row.
engine::SceneObject* UI_Upgrade::KindButton(int kind) const {
  GarageManager* gm = GarageManager::Instance(engine());
  CarCustomizationProcess* record = gm ? gm->record() : nullptr;
  if (!record || kind >= static_cast<int>(record->upgradeBtns.size())) return nullptr;
  return record->upgradeBtns[static_cast<size_t>(kind)].get();
}

// Unlocking also wipes the price, since it follows either a purchase or an undone preview and no
// step is waiting to be paid for in either case.
void UI_Upgrade::LockKindButton(int kind, bool locked) {
  engine::SceneObject* b = KindButton(kind);
  if (!b) return;
  if (auto* button = b->GetComponent<engine::Button>()) button->SetEnabled(!locked);
  if (!locked) SetLabel(ChildText(b, kPriceChild), "");
}

void UI_Upgrade::ShowLevel() {
  // The kind's title with the level the car has now.
  GarageManager* gm = GarageManager::Instance(engine());
  CarCustomizationProcess* record = gm ? gm->record() : nullptr;
  CustomizationApplier* a = gm ? gm->applier() : nullptr;
  vc::UpgradeManager* u = a ? a->GetUpgradeManager() : nullptr;
  if (!record || !u) return;
  int levels[3] = {u->engineLevel, u->handlingLevel, u->brakeLevel};
  for (int kind = 0; kind < 3 && kind < static_cast<int>(record->upgradeBtns.size()); ++kind) {
    engine::SceneObject* b = record->upgradeBtns[static_cast<size_t>(kind)].get();
    SetLabel(ChildText(b, kTitleChild), std::string(kTitles[kind]) + "  LVL " + std::to_string(levels[kind]) + "/" +
                                            std::to_string(vc::kMaxUpgradeLevel));
    // Handling at level 3 of 5 reads "HANDLING  LVL 3/5" and fills the bar to 0.6. Without the
    // casts, integer division would leave the bar at 0 for every level below the top.
    if (engine::SceneObject* bar = garage_shops::Child(b, kLevelBarChild))
      if (auto* fill = bar->GetComponent<engine::Image>())
        fill->fillAmount = static_cast<float>(levels[kind]) / static_cast<float>(vc::kMaxUpgradeLevel);
  }
}

void UI_Upgrade::OnClick() {
  GarageManager* gm = GarageManager::Instance(engine());
  if (!gm || !KnownKind()) return;
  vc::CustomizationManager* m = garage_shops::TakeBuyButton(engine(), "UI_Upgrade", &vc::CustomizationManager::buyUpgradesBtn);
  if (!m) return;
  handler = m;
  applier = dynamic_cast<CustomizationApplier*>(m->CurrentVehicle());
  if (!applier) return;
  FindComponents(*gm);
  const int kind = upgradeClass;
  int level = CarLevel(kind);
  // Buy later reads this as the start of the step, so it is stored before the level goes up.
  Field(kind) = level;

  // With a top level of 5, a car at 4 can still step up to 5; at 5 the press goes to the else
  // branch and back to 0.
  if (level < vc::kMaxUpgradeLevel) {
    bool owned = prefs().GetInt(StepKey(kind, level, car_Index)) == 1;
    SetComponentLevel(kind, level + 1);
    Apply(kind);
    if (!owned) {
      // There is one buy button for all kinds and it is about to charge for this one, so the other
      // kinds go back to their remembered levels and their buttons are unlocked.
      for (int other = 0; other < 3; ++other)
        if (other != kind) Revert(other);
      garage_shops::ShowButton(m->buyUpgradesBtn, true);
      if (kind == kSpeed && garage_shops::TutorialPending(engine())) {
        garage_shops::HideChildren(gm->selectEngineHand.get());
        engine::SetShown(gm->buyBtnHand, true);
      }
      if (engine::SceneObject* b = KindButton(kind)) {
        // A second press would otherwise preview one level further and move Field on with it, so
        // Buy would charge for the later step and never the first. Buy and Revert enable the
        // button again.
        if (auto* button = b->GetComponent<engine::Button>()) button->SetEnabled(false);
        int price = level < static_cast<int>(prices.size()) ? prices[static_cast<size_t>(level)] : 0;
        SetLabel(ChildText(b, kPriceChild), "$" + std::to_string(price));
      }
      garage_shops::OnBuy(m->buyUpgradesBtn, this, &UI_Upgrade::Buy, kind);
      ShowLevel();
      return;
    }
    prefs().SetInt(StepKey(kind, level, car_Index), 1);
  } else {
    // Past the top level: back to the car's own, at no charge.
    Field(kind) = 0;
    SetComponentLevel(kind, 0);
    Apply(kind);
    prefs().SetInt(StepKey(kind, 0, car_Index), 1);
  }
  // A level applied and kept is the car's own level now, so a later preview
  // of another kind falls back to it rather than to an older one.
  Remembered(*gm, kind) = CarLevel(kind);
  applier->SaveLoadout();
  ShowLevel();
}

void UI_Upgrade::Speed_Buy() { Buy(kSpeed); }
void UI_Upgrade::Handling_Buy() { Buy(kHandling); }
void UI_Upgrade::Brake_Buy() { Buy(kBrake); }

void UI_Upgrade::Buy(int kind) {
  GarageManager* gm = GarageManager::Instance(engine());
  if (!gm) return;
  int level = Field(kind);
  // Checked before anything is charged or marked. It also covers a level past the end of prices,
  // which OnClick labels as $0.
  if (level < 0 || level >= static_cast<int>(prices.size())) {
    log().Error("UI_Upgrade: no price for the step from level " + std::to_string(level));
    return;
  }
  int price = prices[static_cast<size_t>(level)];
  if (!wallet::CanAfford(prefs(), price)) {
    garage_shops::ShowInsufficientCash(*gm);
    return;
  }
  if (kind == kSpeed && garage_shops::TutorialPending(engine())) {
    // No following step is passed, unlike the wheel purchase, which passes tut_Upgrade; what comes
    // next here is the delayed done panel.
    garage_shops::LessonPurchaseMade(*gm, gm->selectEngineHand, &vc::ModificationCanvas::upgradesClass, gm->tut_Upgrade,
                                     nullptr);
    if (vc::ModificationCanvas* canvas = gm->canvasModification.get()) engine::SetShown(canvas->topPanel, false);
    if (vehicle::ShowroomCamera* cam = gm->showroomCameraScript.get()) cam->orbitingNow = true;
    // The garage outlives this button, which the lesson has just hidden.
    gm->Invoke("CustomizeTutorialDone", kTutorialDoneDelay, [g = engine::Ref<GarageManager>(gm)] {
      if (GarageManager* garage = g.get()) UI_Upgrade::ShowTutorialDone(*garage);
    });
  }
  const int carIndex = garage_shops::Pay(*gm, price, car_Index);
  prefs().SetInt(StepKey(kind, level, car_Index), 1);
  if (vc::CustomizationManager* m = gm->carCustomizationManagerScript.get())
    garage_shops::ShowButton(m->buyUpgradesBtn, false);
  LockKindButton(kind, false);
  // The preview has already raised the car, so nothing is applied again. After paying for the step
  // from 2 to 3, the level read here is 3, and that is what gets remembered and reported, while
  // the ownership key above uses 2.
  int now = CarLevel(kind);
  Remembered(*gm, kind) = now;
  if (applier) applier->SaveLoadout();
  garage_shops::SendPurchase(engine(), analytics_events::design::UpgradePurchased(Kind(kind), now, carIndex),
                             analytics_events::resource::UpgradePurchase(Kind(kind), now, static_cast<float>(price)));
  ShowLevel();
}

void UI_Upgrade::Revert(int kind) {
  GarageManager* gm = GarageManager::Instance(engine());
  if (!gm) return;
  bool present = kind == kSpeed ? bool(engineScript) : kind == kHandling ? bool(handlingScript) : bool(brakeScript);
  if (present) {
    int remembered = Remembered(*gm, kind);
    // A remembered level above the top is not written, so the component keeps the one it has. With
    // no preview pending this writes back the level already kept.
    if (remembered <= vc::kMaxUpgradeLevel) SetComponentLevel(kind, remembered);
  }
  LockKindButton(kind, false);
  // Has to come after the component is restored, or the previewed level would be applied again.
  Apply(kind);
}

// The components are fetched first, here and in the two methods below, so that the level goes to
// the car now in the garage and not to one the refs were taken from earlier.
void UI_Upgrade::BackTo_CurrentSpeedValue() {
  if (GarageManager* gm = GarageManager::Instance(engine())) FindComponents(*gm);
  Revert(kSpeed);
  ShowLevel();
}
void UI_Upgrade::BackTo_CurrentHandlingValue() {
  if (GarageManager* gm = GarageManager::Instance(engine())) FindComponents(*gm);
  Revert(kHandling);
  ShowLevel();
}
void UI_Upgrade::BackTo_CurrentBrakeValue() {
  if (GarageManager* gm = GarageManager::Instance(engine())) FindComponents(*gm);
  Revert(kBrake);
  ShowLevel();
}

void UI_Upgrade::CustomizeTutorialDone() {
  if (GarageManager* gm = GarageManager::Instance(engine())) ShowTutorialDone(*gm);
}

// Static and given the garage, so the delayed call from Buy can show the panel without using the
// button that started it.
void UI_Upgrade::ShowTutorialDone(GarageManager& gm) {
  engine::SetShown(gm.drivingCanvas, true);
  engine::SetShown(gm.tut_DonePanel, true);
}
