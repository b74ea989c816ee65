/*
 * Moves control between the player on foot and the car in gm.car, and offers a way out when that
 * car is stuck. Touching a car on foot runs CarAtHand, which sets gm.car and shows the buttons its
 * state allows; GetInCarBtn and ExitCarBtn then work on that car and largely mirror each other.
 * While the player drives, CarResetWatch polls WatchForStuckCar, which shows the reset button, and
 * the ad behind that button pays out through ResetCar. Whether the reset button is shown is the
 * state that the watch, the payout and the reset share.
 */
#include "game/city/car_entry.h"

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/media/audio_source.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/volume_table.h"
#include "game/city/city_layout.h"
#include "game/city/game_manager.h"
#include "game/city/map_panel.h"
#include "game/city/office.h"
#include "game/city/parking.h"
#include "game/events/game_events.h"
#include "game/city/races.h"
#include "game/state/keys.h"
#include "game/state/reward_pop_ups.h"
#include "game/ads/ad_networks.h"
#include "platform/character/third_person_character.h"
#include "platform/touch_controls/nitro_button.h"
#include "platform/ik/hand_rig.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/minimap/minimap_item.h"
#include "platform/minimap/minimap_route.h"
#include "platform/vehicle/car_camera.h"
#include "platform/vehicle/car_controller.h"
#include "game/state/reward_manager.h"

namespace city {

namespace {

using namespace layout;

// What getting in and out is tuned by.
constexpr struct {
  // The car's own audio group, taken over when the player gets in.
  std::string_view carAudioGroup = "All Audio Sources";
  // A reset lifts the car this far and lets it drop back after the delay.
  float resetLift = 7.f;
  float resetDynamicDelay = 0.2f;
  std::string_view resetDynamic = "CarResetDynamic";
  // A context button's pointing hand is its second child.
  int buttonHand = 1;
  // The on-foot item the sale lesson points with.
  int walkButtonSellHand = 4;
  // A nitro pickup fills the nitro button this far.
  float nitroFull = 1.f;
} kCarEntry;

// Null when there is no car camera or it lacks the component; both callers test the result, so the
// rest of the handover still runs.
vehicle::CarCamera* DrivingCamera(GameManager& gm) {
  return gm.carCam ? gm.carCam->GetComponent<vehicle::CarCamera>() : nullptr;
}

// The map camera the minimap shows while `holder` (a camera rig) is in use.
void FollowMapCamera(GameManager& gm, engine::SceneObject* holder) {
  auto* map = minimap::Minimap::Main(gm.engine());
  if (!map || !holder) return;
  if (auto* camera = holder->GetComponentInChildren<minimap::MinimapCamera>(true)) map->SetMapCamera(camera);
}

}  // namespace

void CarEntry::GetInCarBtn() {
  engine::SceneObject* car = gm.car.get();
  if (!car) {
    gm.log().Warning("GameManager: GetInCarBtn without a current car");
    return;
  }
  // Any of the three may be null. Each is tested where it is used, so a car that lacks one part is
  // still entered, with only the steps for that part skipped.
  CarCustomizationProcess* record = GameManager::RecordOf(car);
  Car_Col_Detection* world = GameManager::WorldOf(car);
  vehicle::CarController* controller = GameManager::ControllerOf(car);

  GameManager::SetShown(gm.getIncarButton, false);
  GameManager::SetShown(gm.player, false);
  GameManager::SetShown(gm.fp_Canvas, false);
  GameManager::SetShown(gm.office().putItOnSaleButton, false);

  vehicle::CarCamera* camera = DrivingCamera(gm);
  if (controller) {
    if (camera) camera->SetTarget(controller);
    controller->SetKinematic(false);
    controller->SetEnabled(true);
    // A car that starts while the sound is off stays silent.
    if (gm.prefs().GetString(keys::Sound) == keys::kOff) GameManager::SetShown(gm.carSound, false);
    vehicle::CarController::SetActivePlayerVehicle(gm.engine(), controller);
  }

  GameManager::SetShown(gm.car_canvas, true);
  if (auto* item = gm.ControlItem(kControlItemDrive); item && !item->activeSelf()) item->SetActive(true);

  GameManager::SetShown(gm.playerCam, false);
  GameManager::SetShown(gm.carCam, true);
  // This car's distance and height go in before Snap, so the camera settles with them and not with
  // the figures left by the car driven before.
  if (camera && world) {
    camera->TPSDistance = world->cam_Distance;
    camera->TPSHeight = world->cam_Height;
    camera->Snap();
  }

  // gm.carSound is switched to this car's audio group before it is shown below. A car with
  // isUsingRc2 set, or one without the group, leaves gm.carSound pointing where it did; the rc2
  // object is shown separately further down.
  if (!record || !record->isUsingRc2)
    if (engine::SceneObject* audio = car->Find(kCarEntry.carAudioGroup)) gm.carSound = audio;
  GameManager::SetShown(gm.carSound, true);

  // The hidden player rides along as a child of the car, so he is already near it when ExitCarBtn
  // detaches him, even if the car has no exit point.
  if (gm.player) gm.player->SetParent(car);
  if (!record || !record->isNonSpoiler) GameManager::SetShown(spoilers, true);

  if (auto* item = car->GetComponent<minimap::MinimapItem>()) item->SetEnabled(true);
  if (gm.mapPanel().minimapRoutes) gm.mapPanel().minimapRoutes->SetStart(car->transform());
  FollowMapCamera(gm, gm.carCam.get());

  // One driver figure serves whichever car is current. He is parented first and then put on the
  // seat point, because the scale is local to the new parent; a car without a seat point leaves
  // him where the parenting put him.
  if (engine::SceneObject* driver = playerInCar.get()) {
    driver->SetParent(car);
    if (record && record->playerInCarPoint) {
      const engine::Transform& seat = *record->playerInCarPoint;
      driver->transform()->SetPositionAndRotation(seat.position(), seat.rotation());
      driver->transform()->SetLocalScale(seat.localScale());
    }
    driver->SetActive(true);
  }
  if (record && record->isUsingRc2) GameManager::SetShown(record->rc2, true);
  if (record) GameManager::SetShown(record->reflectionProb, true);

  // Listeners get -1 as the index when the car has no record, so they must not use it unchecked to
  // look up a car. ExitCarBtn follows the same rule.
  gm.engine().events().Publish(game_events::CarEntered{record ? record->car_Index : -1});

  // Only the exact value 1 counts as a finished tutorial. Before that, the map points and
  // free-play items are not touched here, and a pending CarOnGaragePoint call is left to run;
  // afterwards it is cancelled so that it cannot fire in the middle of a drive.
  if (gm.prefs().GetInt(keys::Tutorial) == 1) {
    GameManager::SetShown(gm.races().mapPoints, true);
    if (auto* gauge = gm.GaugeItem(0)) gauge->SetActive(true);
    if (auto* extras = gm.GaugeItem(kGaugeExtras))
      if (auto* item = extras->GetChild(kControlItemDrive)) item->SetActive(true);
    if (auto* item = gm.ControlItem(kControlItemFreePlay)) item->SetActive(true);
    if (controller) controller->SetKinematic(false);
    if (record) {
      record->isCarUnattended = false;
      record->CancelInvoke("CarOnGaragePoint");
    }
  }

  // ExitCarBtn does not set this back. From the first drive on, it is the test for a shown
  // car_canvas in WatchForStuckCar that keeps the reset button away while the player is on foot.
  ignoreCarReset = false;
  SteeringIK();
  // The on-foot offer that may be up goes with the on-foot HUD; the cycle
  // starts afresh for the driving offers.
  if (RewardPopUps* popUps = RewardPopUps::Instance(gm.engine())) {
    popUps->HideAllPopUps();
    popUps->StartPopUps();
  }
}

// Both hand targets become children of the wheel, so they turn with it. The targets are shared
// between cars while the offsets come from the current car's record, so this has to run on each
// entry. Without a record, controller or wheel it returns early and the hand rig stays as it was,
// which after an ExitCarBtn means off.
void CarEntry::SteeringIK() {
  engine::SceneObject* car = gm.car.get();
  CarCustomizationProcess* record = GameManager::RecordOf(car);
  vehicle::CarController* controller = GameManager::ControllerOf(car);
  if (!record || !controller || !controller->steeringWheel) return;
  engine::Transform* wheel = controller->steeringWheel.get();
  if (engine::Transform* right = playerInCar_RightHand.get()) {
    right->SetParent(wheel, false);
    right->SetLocalPosition({record->rightHandPos_x, record->rightHandPos_y, record->rightHandPos_z});
    right->SetLocalEulerAngles({record->rightHandRot_x, record->rightHandRot_y, record->rightHandRot_z});
  }
  if (engine::Transform* left = playerInCar_LeftHand.get()) {
    left->SetParent(wheel, false);
    left->SetLocalPosition({record->leftHandPos_x, record->leftHandPos_y, record->leftHandPos_z});
    left->SetLocalEulerAngles({record->leftHandRot_x, record->leftHandRot_y, record->leftHandRot_z});
  }
  // The rig is enabled last, once the targets sit on this car's wheel, so the hands do not reach
  // for the previous car's.
  if (playerInCar)
    if (auto* rig = playerInCar->GetComponentInChildren<ik::HandRig>(true)) rig->SetEnabled(true);
}

// Takes the player out in the reverse sense of GetInCarBtn: the car is frozen and its controller
// disabled, then the driving views are hidden and the on-foot ones shown. The get-in button is not
// shown here; CarAtHand does that. Without a current car nothing happens.
void CarEntry::ExitCarBtn() {
  engine::SceneObject* car = gm.car.get();
  if (!car) return;
  CarCustomizationProcess* record = GameManager::RecordOf(car);
  vehicle::CarController* controller = GameManager::ControllerOf(car);
  engine::Store& prefs = gm.prefs();

  // A driving offer does not follow the player onto the pavement.
  if (RewardPopUps* popUps = RewardPopUps::Instance(gm.engine())) popUps->HideAllPopUps();
  if (playerInCar)
    if (auto* rig = playerInCar->GetComponentInChildren<ik::HandRig>(true)) rig->SetEnabled(false);
  vehicle::CarCamera* camera = DrivingCamera(gm);
  if (camera) camera->ResetToTPS();
  if (gm.carCam) gm.carCam->SetParent(nullptr);
  if (record) GameManager::SetShown(record->mirror, false);

  auto* character = gm.player ? gm.player->GetComponent<character::ThirdPersonCharacter>() : nullptr;
  // The exit point needs both a character and a record. If either is missing, the player simply
  // appears where the car carried him as its child.
  if (character && record && record->carExitPoint) {
    character->Teleport(*record->carExitPoint);
    character->SetKinematic(false);
  }
  if (gm.player) gm.player->SetParent(nullptr);
  if (camera) {
    camera->RemoveTarget();
    // Once round the modes, back to third person for the next drive.
    for (int i = 0; i < vehicle::kCameraModeCount; ++i) camera->ChangeCamera();
  }

  // Kinematic keeps physics from moving the empty car. It stays so until the next GetInCarBtn
  // makes it dynamic again.
  if (controller) {
    controller->SetKinematic(true);
    controller->SetEnabled(false);
  }
  if (auto* item = car->GetComponent<minimap::MinimapItem>()) item->SetEnabled(false);
  FollowMapCamera(gm, gm.playerCam.get());
  vehicle::CarController::ClearActivePlayerVehicle(gm.engine());

  GameManager::SetShown(carResetBtn, false);
  GameManager::SetShown(gm.car_canvas, false);
  GameManager::SetShown(gm.carCam, false);
  GameManager::SetShown(gm.carSound, false);
  GameManager::SetShown(playerInCar, false);
  if (record && record->isUsingRc2) GameManager::SetShown(record->rc2, false);
  GameManager::SetShown(gm.player, true);
  GameManager::SetShown(gm.fp_Canvas, true);
  GameManager::SetShown(gm.playerCam, true);

  gm.engine().events().Publish(game_events::CarExited{record ? record->car_Index : -1});

  // With the tutorial unfinished, the map points shown for driving go away again. Once it is
  // finished they stay, and a parked car gets its put-on-sale button back, which GetInCarBtn had
  // hidden.
  if (prefs.GetInt(keys::Tutorial) != 1)
    GameManager::SetShown(gm.races().mapPoints, false);
  else if (record && record->isCarParked)
    GameManager::SetShown(gm.office().putItOnSaleButton, true);

  // Started only now, after the switch to the on-foot HUD, so the new cycle of offers begins on
  // foot.
  if (RewardPopUps* popUps = RewardPopUps::Instance(gm.engine())) popUps->StartPopUps();
}

// No callback is handed over. The reward comes back through RegisterPayouts, whose condition is
// that the reset button is shown, so the button must stay up here; hiding it on the press would
// lose the payout.
void CarEntry::ResetCarBtn() {
  auto* ads = TavrenRemoteAds::AdNetworks::Instance(gm.engine());
  if (!ads) {
    gm.log().Warning("GameManager: no ad layer for the car reset");
    return;
  }
  ads->ShowRewardedAd();
}

// Hiding the button comes first, which also ends the condition of the payout that led here. The
// car is then held kinematic, lifted by 7 and released 0.2 s later, so it drops onto its wheels
// instead of being pushed about by physics while it is moved.
void CarEntry::ResetCar() {
  GameManager::SetShown(carResetBtn, false);
  vehicle::CarController* controller = GameManager::ControllerOf(gm.car.get());
  if (!controller) {
    gm.log().Warning("GameManager: car reset without a current car");
    return;
  }
  controller->SetKinematic(true);
  controller->ResetUpright(kCarEntry.resetLift);
  // The delayed call holds a Ref and looks the controller up again when it fires, so a car that is
  // gone by then is skipped.
  engine::Ref<vehicle::CarController> target(controller);
  gm.Invoke(kCarEntry.resetDynamic, kCarEntry.resetDynamicDelay, [target] {
    if (vehicle::CarController* c = target.get()) c->SetKinematic(false);
  });
}

// Called each frame, so it leaves at the first test that fails. The kinematic test also covers the
// short hold inside ResetCar: the button cannot reappear before the car has been let go. The
// method only ever shows the button; hiding it is left to ResetCar and ExitCarBtn.
void CarEntry::WatchForStuckCar() {
  if (ignoreCarReset || !carResetBtn || GameManager::IsShown(carResetBtn)) return;
  if (!GameManager::IsShown(gm.car_canvas)) return;
  vehicle::CarController* controller = GameManager::ControllerOf(gm.car.get());
  if (!controller || !controller->isActivePlayerVehicle() || controller->isKinematic()) return;
  if (controller->isStuck()) GameManager::SetShown(carResetBtn, true);
}

void CarResetWatch::Update() {
  if (GameManager* g = GameManager::Instance(engine())) g->carEntry().WatchForStuckCar();
}

// ---- volumes ------------------------------------------------------------------

namespace {

// An index past the last child does nothing: index 1 on an object with a single child is ignored.
// A negative index is not tested, so callers must pass zero or more.
void ShowChildOf(engine::SceneObject* o, int index, bool shown) {
  if (o && index < o->childCount())
    if (engine::SceneObject* c = o->GetChild(index)) c->SetActive(shown);
}
}  // namespace

void CarEntry::RegisterVolumes(VolumeTable& table) {
  // A nitro pickup fills the nitro button and is gone.
  table.OnCar("Nitro", [this](Car_Col_Detection&, engine::SceneObject& v) {
    v.SetActive(false);
    // The fill is the Image on the nitro button's first child. If a link in this chain is missing,
    // the fill is skipped, but the pickup is still used up and the sound still plays.
    if (gm.car_canvas)
      if (auto* nitro = gm.car_canvas->GetComponentInChildren<touch_controls::NitroButton>(true))
        if (engine::SceneObject* first = nitro->gameObject()->GetChild(0))
          if (auto* fill = first->GetComponent<engine::Image>()) fill->SetFillAmount(kCarEntry.nitroFull);
    if (nitroPick) nitroPick->Play();
  });
  // The first callback runs when the player reaches a car, the second when he leaves it. Leaving
  // does not clear gm.car, so it keeps naming the last car touched.
  table.OnFoot(
      "Car", [this](engine::SceneObject&, engine::SceneObject& car) { CarAtHand(car); },
      [this](engine::SceneObject&, engine::SceneObject&) { CarOutOfReach(); });
}

void CarEntry::CarAtHand(engine::SceneObject& car) {
  engine::Store& s = gm.prefs();
  // Set before the ownership test, so a car the player does not own, or one on sale, becomes the
  // current car too; it just gets no get-in button.
  gm.car = &car;
  CarCustomizationProcess* record = GameManager::RecordOf(&car);
  if (!record || !record->isCarPurchased) return;
  const bool tutorialDone = keys::IsSet(s, keys::Tutorial);
  if (record->isOnSale) {
    if (tutorialDone) GameManager::SetShown(gm.office().removeItFromSaleButton, true);
    return;
  }

  GameManager::SetShown(gm.getIncarButton, true);
  // After the tutorial, a parked car offers both getting in and selling, and an unparked one only
  // getting in. During it, a car that is parked or past the wash lesson offers the sale with the
  // pointing hand until Tut_SellCar is set; from then until Tut_TowTruck is set, the sale button
  // is hidden instead.
  if (tutorialDone) {
    if (record->isCarParked) GameManager::SetShown(gm.office().putItOnSaleButton, true);
  } else if (record->isCarParked || keys::IsSet(s, keys::Tut_CarWash)) {
    if (!keys::IsSet(s, keys::Tut_SellCar)) {
      GameManager::SetShown(gm.office().putItOnSaleButton, true);
      ShowChildOf(gm.office().putItOnSaleButton.get(), kCarEntry.buttonHand, true);
      gm.HideWalkButtons();
    } else if (!keys::IsSet(s, keys::Tut_TowTruck)) {
      GameManager::SetShown(gm.office().putItOnSaleButton, false);
      gm.HideWalkButtons();
    }
  } else {
    gm.HideWalkButtons();
  }
  if (keys::IsSet(s, keys::Tut_GetLicense) && keys::IsSet(s, keys::Tut_Racing) && !keys::IsSet(s, keys::Tut_SellCar))
    if (auto* b = gm.FpActionItem(kCarEntry.walkButtonSellHand)) b->SetActive(false);
}

// During the tutorial this does nothing, so a button a lesson points at stays up when the player
// steps back. The sale button is hidden only for a parked car, matching the case in which
// CarAtHand shows it once the tutorial is over.
void CarEntry::CarOutOfReach() {
  if (!keys::IsSet(gm.prefs(), keys::Tutorial)) return;
  GameManager::SetShown(gm.getIncarButton, false);
  if (CarCustomizationProcess* atHand = GameManager::RecordOf(gm.car.get()); atHand && atHand->isCarParked)
    GameManager::SetShown(gm.office().putItOnSaleButton, false);
  if (GameManager::IsShown(gm.office().removeItFromSaleButton)) GameManager::SetShown(gm.office().removeItFromSaleButton, false);
}

// Reports itself.
void CarEntry::RegisterPayouts(CityPayouts& payouts) {
  // The payout belongs to the reset only while its button is up. ResetCar hides the button, so the
  // condition holds again only after the watch finds the car stuck once more.
  payouts.Register(
      gm, reward_order::kCarReset, {}, [this] { return GameManager::IsShown(carResetBtn); }, [this] { ResetCar(); });
}

}  // namespace city
