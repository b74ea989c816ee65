/*
 * Switches HUD objects, cameras and timed calls to run the computer visit, the sale of the current
 * car and the office name scene. Buttons set the two flight flags, CameraGlide reads them each
 * frame, and the orbit camera stays held from UseComputerBtn until ComputerCamHome. Delayed steps
 * are scheduled under a name, so another button can cancel one that is still waiting. Listing
 * works on the record of gm.car and checks ownership and sale state before the HUD changes. The
 * parking handlers keep the slot, the car's record and the saved keys in step.
 */
#include "game/city/office.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ads/analytics_events.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/parking_slot.h"
#include "game/cars/volume_table.h"
#include "game/cars/fp_col_detection.h"
#include "game/city/car_sale_manager.h"
#include "game/city/city_layout.h"
#include "game/city/dealing.h"
#include "game/city/game_manager.h"
#include "game/city/tutorial.h"
#include "game/state/keys.h"
#include "game/state/reward_pop_ups.h"
#include "platform/character/character_input.h"
#include "platform/character/third_person_camera.h"

namespace city {

namespace {

// putItOnSaleButton: its pointing hand. putPriceOnCarPanel: its way out.
constexpr int kButtonHand = 1;
constexpr int kPriceWayOut = 1;
// Items of the on-foot action row.
constexpr int kSellLessonPointer = 4;

// Names of the controller's timed calls.
constexpr std::string_view kComputerPanelOn = "ComputerPanelOn";
// The desk's volume.
constexpr std::string_view kComputerTag = "Computer";
// Scheduled by ComputerPanelBackBtn and cancelled by name in UseComputerBtn and EditOfcNameBtn, so
// all three must use this constant.
constexpr std::string_view kComputerCamHome = "ComputerCamHome";
constexpr std::string_view kCallCutSceneEnd = "Call_Tut_AfterOfcNameCutScene";

using engine::SetShown;

}  // namespace

// ---- shared pieces -------------------------------------------------------------

CarCustomizationProcess* Office::CurrentRecord(const char* action) {
  // Callers test the result for null and return at once. The action's name goes into the warning
  // because several buttons share this lookup.
  CarCustomizationProcess* record = GameManager::RecordOf(gm.car.get());
  if (!record) gm.engine().log().Warningf("Office: {} without a car at hand; nothing happens", action);
  return record;
}

// ---- the computer --------------------------------------------------------------

void Office::UseComputerBtn() {
  // Without a camera there is no start pose for the way back, so this returns before a flag, a
  // timer or the HUD has changed.
  if (!gm.playerCam) {
    gm.engine().log().Warning("Office: no player camera to fly to the computer");
    return;
  }
  // A flight back still under way ends here; its hand-back must not come
  // in the middle of this visit.
  gm.CancelInvoke(kComputerCamHome);
  // The cancelled ComputerCamHome would have cleared this flag, so it is cleared here instead.
  isComputerCamOut = false;
  const engine::Transform* cam = gm.playerCam->transform();
  // The pose at the moment of the tap is where CameraGlide takes the camera when the visit ends,
  // so it is read before the flight begins.
  computerCamStartPos = cam->position();
  computerCamStartRot = cam->rotation();
  isComputerCamIn = true;
  gm.HoldOrbitCamera(true);
  GameManager::SetShown(useComputerButton, false);
  gm.ShowActionRow(false);
  GameManager::SetShown(gm.map, false);
  gm.Invoke(kComputerPanelOn, kComputerPanelDelay, [this] { ComputerPanelOn(); });
}

// Runs from the timer set in UseComputerBtn. EditOfcNameBtn cancels that timer, so the panel
// cannot open over the name editor.
void Office::ComputerPanelOn() { GameManager::SetShown(computerPanel, true); }

// The panel's visibility also serves as state: PutPricePanelBackBtn reads it to tell that the
// price panel lies over the computer.
void Office::OwnedCarsBtn() { GameManager::SetShown(computerPanel_OwnedCars, true); }

void Office::OwnedCarsBackBtn() { GameManager::SetShown(computerPanel_OwnedCars, false); }

// Swapping the flags turns CameraGlide round on its next frame. The HUD and the orbit camera wait
// for the timed ComputerCamHome, so nothing else pulls at the view during the flight.
void Office::ComputerPanelBackBtn() {
  isComputerCamIn = false;
  isComputerCamOut = true;
  GameManager::SetShown(computerPanel, false);
  gm.Invoke(kComputerCamHome, kComputerCamOutTime, [this] { ComputerCamHome(); });
}

// Ends the way back and shows what UseComputerBtn hid. The glide flag is cleared before the orbit
// camera is released, so the two do not both drive the camera.
void Office::ComputerCamHome() {
  isComputerCamOut = false;
  gm.ShowActionRow(true);
  GameManager::SetShown(gm.map, true);
  gm.HoldOrbitCamera(false);
  // Still at the desk: the computer is there to use again without walking
  // away from it and back.
  if (auto* onFoot = gm.player ? gm.player->GetComponent<FP_Col_Detection>() : nullptr;
      onFoot && onFoot->Touches(kComputerTag))
    GameManager::SetShown(useComputerButton, true);
}

// ---- listing -------------------------------------------------------------------

bool Office::OpenPricePanel() {
  CarCustomizationProcess* record = CurrentRecord("the price panel");
  if (!record) return false;
  // One test covers both refusals, and isOnSale picks the wording. A car that is both listed and
  // not owned is therefore reported as already listed.
  if (!record->isCarPurchased || record->isOnSale) {
    gm.engine().log().Warningf("Office: {} is {}; the price panel stays closed", gm.car->name(),
                               record->isOnSale ? "already listed" : "not the player's");
    return false;
  }
  GameManager::SetShown(putPriceOnCarPanel, true);
  // Shown at each opening because the lesson branch below may have hidden it the last time.
  engine::SceneObject* wayOut = gm.ChildOf(putPriceOnCarPanel, "putPriceOnCarPanel", kPriceWayOut);
  SetShown(wayOut, true);

  const int price = record->carPrice;
  if (CarSaleManager* sale = CarSaleManager::Instance(gm.engine())) {
    // New bounds pull the value inside them but never reset it: the slider
    // starts where the player last left it.
    if (engine::Slider* slider = sale->slider.get()) {
      // With a car priced 5000, a slider left at 3000 is pulled up to 5000, while one left higher
      // stays put as long as it is within kListingPriceRange of the price.
      slider->SetMinValue(static_cast<float>(price));
      slider->SetMaxValue(static_cast<float>(price + kListingPriceRange));
    }
    // Set after the bounds: moving them may have reported a value of its own.
    sale->yourPrice = price;
    if (engine::Text* text = sale->yourPriceTxt.get()) text->SetText(std::to_string(price));
  } else if (!reportedNoSaleManager_) {
    // Logged once per Office, not at each opening. The panel is already shown by then and the
    // method still returns true.
    gm.engine().log().Error("Office: the city has no listing panel manager; the price slider is not set up");
    reportedNoSaleManager_ = true;
  }

  if (!keys::IsSet(gm.prefs(), keys::Tut_SellCar)) {
    // The sale lesson ends in a listing: no way out.
    SetShown(wayOut, false);
    GameManager::SetShown(gm.tutorial().sellCarArrows, false);
    SetShown(gm.FpActionItem(kSellLessonPointer), true);
  }
  return true;
}

// Makes the same checks as OpenPricePanel before it hides anything. A refusal after the hiding
// would leave the player with neither the panel nor the controls.
void Office::PutItOnSaleButton() {
  CarCustomizationProcess* record = CurrentRecord("putting a car on sale");
  if (!record) return;
  if (!record->isCarPurchased || record->isOnSale) {
    // OpenPricePanel says why; the HUD stays as it is.
    OpenPricePanel();
    return;
  }
  // The offers stay away while the price panel is open; PutPricePanelBackBtn starts them again.
  if (RewardPopUps* popUps = RewardPopUps::Instance(gm.engine())) popUps->HideAllPopUps();
  // The hand is a child of the button, so hiding the button alone would bring the hand back with
  // it the next time the button is shown.
  if (putItOnSaleButton) SetShown(gm.ChildOf(putItOnSaleButton, "putItOnSaleButton", kButtonHand), false);
  GameManager::SetShown(gm.cashCanvas, false);
  GameManager::SetShown(putItOnSaleButton, false);
  GameManager::SetShown(gm.getIncarButton, false);
  gm.ShowActionRow(false);
  GameManager::SetShown(gm.map, false);
  // The result is not needed here, since the checks above have already ruled out both refusals.
  OpenPricePanel();
}

// Brings back what PutItOnSaleButton hid. When the panel was opened from the computer it stops
// early, because the on-foot HUD has to stay hidden until that visit ends.
void Office::PutPricePanelBackBtn() {
  GameManager::SetShown(putPriceOnCarPanel, false);
  // Opened from the computer's card, the list is still there behind it.
  if (GameManager::IsShown(computerPanel_OwnedCars)) return;
  GameManager::SetShown(gm.cashCanvas, true);
  gm.ShowActionRow(true);
  if (keys::IsSet(gm.prefs(), keys::Tutorial)) GameManager::SetShown(gm.map, true);
  // The player still stands beside the parked car.
  if (CarCustomizationProcess* record = GameManager::RecordOf(gm.car.get());
      record && record->isCarPurchased && !record->isOnSale) {
    // An owned, unlisted car gets this button back wherever it stands. The sale button also needs
    // isCarParked, which EnterParkingLot sets and ExitParkingLot clears.
    GameManager::SetShown(gm.getIncarButton, true);
    if (record->isCarParked) GameManager::SetShown(putItOnSaleButton, true);
  }
  if (RewardPopUps* popUps = RewardPopUps::Instance(gm.engine())) popUps->StartPopUps();
}

void Office::RemoveItFromSale() {
  CarCustomizationProcess* record = CurrentRecord("removing a car from sale");
  if (!record) return;
  // The record's listing is a toggle: on a car that is not listed it would
  // list the car instead, at no asking price.
  if (!record->isOnSale) {
    gm.engine().log().Warningf("Office: {} is not listed; there is nothing to remove from sale", gm.car->name());
    return;
  }
  // With isOnSale known to be true, the toggle can go just one way here: off the list.
  gm.dealing().OnSaleBtn(*record);
  if (RewardPopUps* popUps = RewardPopUps::Instance(gm.engine())) popUps->StartPopUps();
}

// ---- the office name -----------------------------------------------------------

void Office::EditOfcNameBtn() {
  // The editor is opened from the computer: that visit ends here, and the
  // camera is set up afresh once the cut scene is over.
  gm.CancelInvoke(kComputerPanelOn);
  // Left pending, this call would show the action row and the map and release the orbit camera
  // while the name is being edited.
  gm.CancelInvoke(kComputerCamHome);
  // With both flags clear CameraGlide does nothing, so the hidden player camera is not moved any
  // further.
  isComputerCamIn = false;
  isComputerCamOut = false;
  GameManager::SetShown(computerPanel_OwnedCars, false);
  GameManager::SetShown(computerPanel, false);

  GameManager::SetShown(changeOfcNamePanel, true);
  gm.ShowActionRow(false);
  GameManager::SetShown(gm.player, false);
  // The player camera goes off here and the sign's camera comes on below;
  // Call_Tut_AfterOfcNameCutScene swaps them back.
  GameManager::SetShown(gm.playerCam, false);
  GameManager::SetShown(gm.map, false);
  GameManager::SetShown(officeTxtChangeCamera, true);
  gm.PlacePlayer(gm.tutorial().tut_OfcSpawnPoint);
  // No callable is passed, so this relies on a method registered with the manager under exactly
  // this name, the way Parking::RegisterMethods registers its own.
  gm.Invoke("KinematicOff", layout::kKinematicOffDelay);
}

// Shows the scene and returns at once. The view and the controls come back kCutSceneTime later, in
// Call_Tut_AfterOfcNameCutScene.
void Office::Tut_AfterOfcNameCutScene() {
  GameManager::SetShown(gm.tutorial().tut_AfterOfcNameCutScene, true);
  gm.Invoke(kCallCutSceneEnd, kCutSceneTime, [this] { Call_Tut_AfterOfcNameCutScene(); });
}

void Office::Call_Tut_AfterOfcNameCutScene() {
  GameManager::SetShown(gm.playerCam, true);
  GameManager::SetShown(officeTxtChangeCamera, false);
  GameManager::SetShown(gm.tutorial().tut_AfterOfcNameCutScene, false);
  gm.ShowActionRow(true);
  GameManager::SetShown(gm.cashCanvas, true);
  if (gm.playerCam)
    if (auto* orbit = gm.playerCam->GetComponent<character::ThirdPersonCamera>()) {
      // The computer visit was cut off before ComputerCamHome could run, so the orbit camera is
      // enabled and set up again here, for the character's new position.
      orbit->SetEnabled(true);
      orbit->Reinitialize();
    }
  if (gm.player)
    if (auto* input = gm.player->GetComponent<character::CharacterInput>()) {
      input->SetEnabled(true);
      input->Reinitialize();
    }
  engine::Store& store = gm.prefs();
  if (keys::IsSet(store, keys::Tutorial)) GameManager::SetShown(gm.map, true);

  // Once the controls lesson is done, a new office name ends here. Until then the same scene leads
  // into that lesson.
  if (keys::IsSet(store, keys::Tut_Controls)) return;
  if (engine::SceneObject* car9 = gm.CarAt(layout::kFirstTutorialCar, "the controls lesson"))
    gm.SetCarDirty(car9, true);
  // The lesson starts even when CarAt finds no car; in that case just the dirt is left out.
  gm.tutorial().StartControlsLesson();
}

// ---- volumes ------------------------------------------------------------------

void Office::RegisterVolumes(VolumeTable& table) {
  // The enter handler comes first and the exit handler second. Both capture this, so the Office
  // has to outlive the table's use of them.
  table.OnCar(
      "ParkingLot", [this](Car_Col_Detection& car, engine::SceneObject& v) { EnterParkingLot(car, v); },
      [this](Car_Col_Detection& car, engine::SceneObject&) { ExitParkingLot(car); });
  table.OnFoot(
      "Computer",
      [this](engine::SceneObject& v, engine::SceneObject&) {
        GameManager::SetShown(useComputerButton, true);
        // Child 0 of the desk volume marks where the camera flies. A volume without children keeps
        // the earlier target, and CameraGlide stays still while there is none.
        if (v.childCount() > 0) computerCamTarget = v.GetChild(0)->transform();
      },
      [this](engine::SceneObject&, engine::SceneObject&) { GameManager::SetShown(useComputerButton, false); });
}

void Office::EnterParkingLot(Car_Col_Detection& car, engine::SceneObject& v) {
  auto* slot = v.GetComponent<ParkingSlot>();
  CarCustomizationProcess* r = car.record();
  if (r) r->isCarParked = true;
  // Kept on the car so that ExitParkingLot can free the right slot without being told which volume
  // was left.
  car.parkingSlot = &v;
  // A car coming back into the slot it already holds stays parked as it is.
  if (!slot || slot->isOccupied) return;
  slot->isOccupied = true;
  engine::Transform* point = slot->point.get();
  if (!point) return;
  point->SetParent(nullptr);
  engine::Store& prefs = gm.prefs();
  // The stored pose is that of the slot's point, not the car's own, so a car that stopped askew is
  // stored straight in its slot.
  const int c = car.carIndex();
  const engine::Vector3 p = point->position();
  const engine::Quaternion q = point->rotation();
  prefs.SetFloat(keys::CarPOSX(c), p.x);
  prefs.SetFloat(keys::CarPOSY(c), p.y);
  prefs.SetFloat(keys::CarPOSZ(c), p.z);
  prefs.SetFloat(keys::CarROTX(c), q.x);
  prefs.SetFloat(keys::CarROTY(c), q.y);
  prefs.SetFloat(keys::CarROTZ(c), q.z);
  prefs.SetFloat(keys::CarROTW(c), q.w);
  // Written after the pose. A slot without a point has returned above, so this path does not mark
  // a car as parked without storing where.
  prefs.SetString(keys::CarIsParked(c), keys::kTrue);
}

// Works from the slot the car holds, not from the volume it left. The reference is cleared on the
// way out, so a second exit finds nothing to free.
void Office::ExitParkingLot(Car_Col_Detection& car) {
  engine::SceneObject* held = car.parkingSlot.get();
  if (!held) return;
  if (auto* slot = held->GetComponent<ParkingSlot>()) slot->isOccupied = false;
  if (CarCustomizationProcess* r = car.record()) r->isCarParked = false;
  car.parkingSlot.reset();
  // The stored pose stays as it was; the flag alone says the car is no longer parked.
  gm.prefs().SetString(keys::CarIsParked(car.carIndex()), keys::kFalse);
}

// ---- the owned-cars list -------------------------------------------------------

namespace {
// Returns null both for a missing object and for one without a rect, so callers need a single
// test.
engine::RectTransform* RectOf(const engine::Ref<engine::SceneObject>& o) {
  return o ? o->GetComponent<engine::RectTransform>() : nullptr;
}
}  // namespace

void Office::JoinOwnedList(CarCustomizationProcess& r) {
  GameManager::SetShown(r.seller, false);
  // Raised before the growth test below, which must count the joining car: with three cars listed,
  // the fourth is the one that adds a row.
  totalOwnCars += 1;
  if (engine::SceneObject* card = r.myCarDetails.get()) {
    if (computerPanel_Content) card->SetParent(computerPanel_Content.get(), false);
    card->SetActive(true);
    card->transform()->SetLocalScale({1, 1, 1});
  }
  if (engine::RectTransform* holder = RectOf(placeHolder_Content)) {
    // The lower edge is noted before the holder grows, and also when it does not grow, because
    // LeaveOwnedList works from this value. Growth lowers the edge: from -300, a row 100 high
    // would take it to -400.
    r.bottom = holder->offsetMin().y;
    if (totalOwnCars > CarCustomizationProcess::kListRowsWithoutGrowth)
      holder->SetOffsetMin({holder->offsetMin().x, r.bottom - CarCustomizationProcess::kListRowHeight});
  }
}

void Office::LeaveOwnedList(CarCustomizationProcess& r) {
  if (engine::SceneObject* card = r.myCarDetails.get()) {
    if (r.purchasedCarsPanel) card->SetParent(r.purchasedCarsPanel.get(), false);
    card->SetActive(false);
  }
  // Lowered before the test below, which looks at the cars that remain.
  totalOwnCars -= 1;
  if (engine::RectTransform* holder = RectOf(placeHolder_Content))
    if (totalOwnCars > CarCustomizationProcess::kListRowsWithoutGrowth)
      holder->SetOffsetMin({holder->offsetMin().x, r.bottom - CarCustomizationProcess::kListRowHeight});
}

// The inward flight reads its target each frame and stays in force after arrival, which holds the
// camera at the screen until the back button is used. The way back heads for the pose stored by
// UseComputerBtn. With neither flag set the camera is left alone.
void Office::CameraGlide(float dt) {
  if (isComputerCamIn) {
    if (computerCamTarget) gm.GlidePlayerCam(computerCamTarget->position(), computerCamTarget->rotation(), true, dt);
  } else if (isComputerCamOut) {
    gm.GlidePlayerCam(computerCamStartPos, computerCamStartRot, false, dt);
  }
}

}  // namespace city
