/*
 * Carries out a tow as a chain of stages held in `run_`. Dispatch sets up the drive to the
 * stranded car, the trigger handler passes each arrival to its own method, and coroutines do the
 * timed work behind the fades before the next stage is set. Volumes count only in the two driving
 * stages, so nothing touched during a fade or the lift can start a second arrival. `car_` and
 * `particleObj` carry the car and its replica between stages until StopOnPump clears them. The
 * coroutines look the city up again after each wait and stop if it is gone.
 */
#include "game/city/tow_truck.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/shown.h"
#include "engine/media/animator.h"
#include "engine/media/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/pump_collider.h"
#include "game/city/car_entry.h"
#include "game/city/city_layout.h"
#include "game/city/fuel.h"
#include "game/city/game_manager.h"
#include "game/city/map_panel.h"
#include "game/state/keys.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/minimap/minimap_item.h"
#include "platform/minimap/minimap_route.h"
#include "platform/tween/tween.h"
#include "platform/vehicle/car_camera.h"
#include "platform/vehicle/car_controller.h"

namespace city {

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vector3;

// The tow's timing, its camera and what it tells the player.
constexpr struct {
  // Waits in seconds, which run beside the tweens and do not read their lengths. FadeOff takes 0.7
  // + 0.6 + 1 = 2.3 s and a frame, CamOff 3 + 0.7 + 0.6 = 4.3 s, so the player is without the
  // wheel for about 6.6 s at the replica.
  float fadeIn = 0.7f;
  float fadeBack = 0.6f;
  float beforeLift = 1.f;
  float lifting = 3.f;
  // The chase camera stands back further behind the long truck.
  float cameraDistance = 10.f;
  // During the tow lesson the truck always goes to the second station.
  int lessonStation = 1;
  // The replica's lifting pose is the fourth child of its root.
  int liftPoseChild = 3;
  std::string_view pickUp = "FOLLOW MAP & PICK UP CAR";
  std::string_view toStation = "TAKE CAR TO GAS STATION";
} kTow;

using engine::SetShown;
using layout::kCarCanvasControlGroup;
using layout::kCarCanvasGaugeGroup;

// Null when the camera object or its component is missing; the callers then skip the camera work
// and the tow goes on.
vehicle::CarCamera* DrivingCamera(GameManager& gm) {
  return gm.carCam ? gm.carCam->GetComponent<vehicle::CarCamera>() : nullptr;
}

// The holder is the truck during the tow and the chase camera's object after it. If no map camera
// is found under it, the map keeps the one it had.
void FollowMapCamera(GameManager& gm, SceneObject* holder) {
  auto* map = minimap::Minimap::Main(gm.engine());
  if (!map || !holder) return;
  if (auto* camera = holder->GetComponentInChildren<minimap::MinimapCamera>(true)) map->SetMapCamera(camera);
}

// A null item is passed on as it is: StopOnPump does so once there is no station left to mark.
void Highlight(GameManager& gm, minimap::MinimapItem* item) {
  if (auto* map = minimap::Minimap::Main(gm.engine())) map->SetHighlight(minimap::kRouteHighlightSlot, item);
}

// Shows or hides the driving HUD's gauge and control groups (the dashboard
// stays as it is).
void DrivingGroups(GameManager& gm, bool shown) {
  SetShown(gm.ChildOf(gm.car_canvas, "car_canvas", kCarCanvasGaugeGroup), shown);
  SetShown(gm.ChildOf(gm.car_canvas, "car_canvas", kCarCanvasControlGroup), shown);
  SetShown(gm.GaugeItem(layout::kGaugeSpeedometer), shown);
}

// Climbs the parents from `o` upwards, so `root` itself counts as inside and a null object does
// not.
bool Inside(const SceneObject* o, const SceneObject* root) {
  for (const engine::Transform* t = o ? o->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

}  // namespace

GameManager* TowTruck::city() const { return GameManager::Instance(engine()); }

// The start point is drawn once and its index kept, so PlaceAtStart returns the truck to the same
// point after every tow. With an empty list the index stays 0 and PlaceAtStart leaves the truck
// where it is.
void TowTruck::Awake() {
  if (!StartPoints.empty()) randomeNo = random().Range(0, static_cast<int>(StartPoints.size()));
  PlaceAtStart();
}

void TowTruck::PlaceAtStart() {
  if (randomeNo < 0 || randomeNo >= static_cast<int>(StartPoints.size())) return;
  engine::Transform* start = StartPoints[static_cast<size_t>(randomeNo)].get();
  if (!start) return;
  // The vehicle is stopped before the move and its body put to sleep after it, so that speed from
  // the last drive is not carried to the start point.
  if (auto* controller = GetComponent<vehicle::CarController>()) {
    controller->Stop();
  }
  transform()->SetPositionAndRotation(start->position(), start->rotation());
  if (auto* body = GetComponent<engine::Rigidbody>()) body->Sleep();
  // Set only after a real move; the early returns above leave it false, which makes Dispatch try
  // again.
  placed_ = true;
}

// Falls back to the truck's present position when the index or the point it names is not usable.
Vector3 TowTruck::startPosition() const {
  if (randomeNo >= 0 && randomeNo < static_cast<int>(StartPoints.size()) && StartPoints[static_cast<size_t>(randomeNo)])
    return StartPoints[static_cast<size_t>(randomeNo)]->position();
  return transform()->position();
}

// The lesson counts as open for any stored value other than 1. It then overrides the drawn index:
// with three stations and a draw of 2, the lesson still gives index 1. An index outside the list
// gives null, so callers must check.
engine::Transform* TowTruck::station() const {
  GameManager* gm = city();
  const bool lesson = gm && gm->prefs().GetInt(keys::Tut_TowTruck) != 1;
  const int i = lesson ? kTow.lessonStation : randomGasStationPoints;
  if (i < 0 || i >= static_cast<int>(gasStationPoints.size())) return nullptr;
  return gasStationPoints[static_cast<size_t>(i)].get();
}

// ---- the call -----------------------------------------------------------------------

void TowTruck::Dispatch(SceneObject& car) {
  GameManager* gmp = city();
  if (!gmp) return;
  GameManager& gm = *gmp;
  car_ = &car;
  gameObject()->SetActive(true);
  if (!placed_) PlaceAtStart();
  auto* controller = GetComponent<vehicle::CarController>();
  if (controller) {
    // ArriveAtPump left the controller disabled at the end of the previous tow, so without this a
    // second call would give the player a truck that is switched off.
    controller->SetEnabled(true);
    controller->SetKinematic(false);
    controller->SetCanControl(true);
    controller->StartEngine();
    vehicle::CarController::SetActivePlayerVehicle(gm.engine(), controller);
  }
  if (vehicle::CarCamera* camera = DrivingCamera(gm)) {
    // Snap comes last, when both the target and the longer distance are set. StopOnPump later
    // replaces this distance with the car's own.
    camera->SetTarget(controller);
    camera->TPSDistance = kTow.cameraDistance;
    camera->Snap();
  }
  gm.DrivingHud(true);
  SetShown(gm.ControlItem(layout::kControlItemDrive), false);
  // The player stays at the truck's wheel until the car is delivered.
  GameManager::SetShown(gm.carEntry().exitCarButton, false);
  GameManager::SetShown(gm.map, true);
  GameManager::SetShown(gm.mapPanel().mapMarker, false);

  // The car stays where it stood as its replica; the car itself goes.
  SceneObject* replica = nullptr;
  // A car without a record or a replica is still towed: the route below then leads to the car's
  // own transform, and no icon is highlighted.
  if (CarCustomizationProcess* record = GameManager::RecordOf(&car)) replica = record->towedCar.get();
  if (replica) {
    // The local pose has to be read before the replica is detached, since afterwards it is no
    // longer relative to the car. StopOnPump puts it back with these values.
    replicaLocalPos_ = replica->transform()->localPosition();
    replicaLocalRot_ = replica->transform()->localRotation();
    // Detached before the car is deactivated; as a child of an inactive car the replica would
    // vanish with it.
    replica->SetParent(nullptr);
    replica->SetActive(true);
  }
  car.SetActive(false);

  if (minimap::MinimapRoute* route = gm.mapPanel().minimapRoutes.get()) {
    route->SetStart(transform());
    route->SetDestination(replica ? replica->transform() : car.transform());
    route->StartRoute();
  }
  Highlight(gm, replica ? replica->GetComponent<minimap::MinimapItem>() : nullptr);
  if (SceneObject* mapCam = gameObject()->Find("MinimapCam"))
    if (auto* c = mapCam->GetComponent<minimap::MinimapCamera>()) c->SetEnabled(true);
  FollowMapCamera(gm, gameObject());
  if (auto* item = GetComponent<minimap::MinimapItem>()) item->SetEnabled(true);
  gm.ShowBanner(kTow.pickUp);
  // From here on the trigger handler reacts to the replica's volume.
  run_ = Run::ToCar;
}

// ---- volumes ------------------------------------------------------------------------

void TowTruck::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->isActiveAndEnabled()) return;
  SceneObject* volume = other->gameObject();
  if (Inside(volume, gameObject())) return;  // the replica riding on the bed
  // Stage and tag must both match: a pump brushed on the way to the car does nothing, nor does a
  // "Towed" volume once the car is aboard.
  if (run_ == Run::ToCar && volume->tag() == "Towed") {
    ArriveAtReplica(*volume);
  } else if (run_ == Run::ToStation && volume->tag() == "Pump") {
    // Any pump ends the tow, whatever the station.
    ArriveAtPump(*volume);
  }
}

// Fading out only plays the tween backward and leaves the panel shown. The caller has to wait
// `fadeBack` and then hide it, as the coroutines do.
void TowTruck::Fade(bool in) {
  GameManager* gm = city();
  if (!gm) return;
  tween::Tween* fade = gm->carCanvas_Fade ? tween::Of(gm->carCanvas_Fade.get()) : nullptr;
  if (in) {
    GameManager::SetShown(gm->carCanvas_Fade, true);
    if (fade) fade->Restart();
  } else if (fade) {
    fade->PlayBackward();
  }
}

// Leaves the truck kinematic, so whoever calls this must release it later; CamOff and StopOnPump
// do that at their ends.
void TowTruck::Halt() {
  if (auto* controller = GetComponent<vehicle::CarController>()) {
    controller->SetKinematic(true);
    controller->Stop();
  }
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
    body->Sleep();
  }
}

void TowTruck::ArriveAtReplica(SceneObject& volume) {
  GameManager& gm = *city();
  // The stage changes before anything else, so another volume entered during the fade cannot start
  // a second lift.
  run_ = Run::Lifting;
  // The volume is taken to sit directly under the replica's root; a volume without a parent stands
  // for the replica itself.
  engine::Transform* root = volume.transform()->parent();
  particleObj = root ? root->gameObject() : &volume;
  Fade(true);
  DrivingGroups(gm, false);
  // The truck is only held still here. Its controller stays enabled until FadeOff switches it off
  // after the fade.
  if (auto* controller = GetComponent<vehicle::CarController>()) controller->SetKinematic(true);
  // Without a lifting pose the truck's own transform is used, so it parks where it stands.
  SceneObject* pose = particleObj ? particleObj->GetChild(kTow.liftPoseChild) : nullptr;
  pos = pose ? pose->transform() : transform();
  const Vector3 p = pos->position();
  const engine::Quaternion q = pos->rotation();
  // Copied as plain numbers because the pose belongs to the replica, which moves onto the bed
  // later; the truck is parked by the pose as it was on contact.
  targetPos_x = p.x, targetPos_y = p.y, targetPos_z = p.z;
  targetRot_x = q.x, targetRot_y = q.y, targetRot_z = q.z, targetRot_w = q.w;
  GameManager::SetShown(gm.map, false);
  // Drawn anew for each tow, as an index into the stations: three of them give 0, 1 or 2. An empty
  // list keeps the old index, and station() then returns null.
  if (!gasStationPoints.empty()) randomGasStationPoints = random().Range(0, static_cast<int>(gasStationPoints.size()));
  GameManager::SetShown(gm.instructionPanel, false);
  StartCoroutine(FadeOff());
}

// Parks the truck, loads the replica and starts the lift, then waits for CamOff, so both run as
// one sequence from a single StartCoroutine.
engine::Routine TowTruck::FadeOff() {
  co_await engine::Wait(kTow.fadeIn);
  GameManager* gm = city();
  if (!gm) co_return;
  if (auto* controller = GetComponent<vehicle::CarController>()) controller->SetEnabled(false);
  Halt();
  co_await engine::NextFrame();
  gm = city();
  if (!gm) co_return;

  transform()->SetPositionAndRotation({targetPos_x, targetPos_y, targetPos_z},
                                      {targetRot_x, targetRot_y, targetRot_z, targetRot_w});
  // The replica goes up onto the bed and rides there to the station.
  if (SceneObject* replica = particleObj.get()) {
    if (SceneObject* bed = hodler.get()) {
      // The zeroed local pose puts the replica exactly on the holder's origin, wherever it stood
      // before.
      replica->SetParent(bed, false);
      replica->transform()->SetLocalPosition({});
      replica->transform()->SetLocalRotation({});
    } else {
      // With no holder to ride on, the replica is hidden and the tow carries on without it;
      // StopOnPump still returns it to the car.
      replica->SetActive(false);
    }
  }
  // The cameras change places while the fade covers the screen, so the jump is not seen.
  GameManager::SetShown(gm->carCam, false);
  SetShown(cam, true);
  Fade(false);
  co_await engine::Wait(kTow.fadeBack);
  gm = city();
  if (!gm) co_return;

  GameManager::SetShown(gm->carCanvas_Fade, false);
  co_await engine::Wait(kTow.beforeLift);
  if (!city()) co_return;
  // LifterOn: the arm and the holder lift the car onto the truck.
  if (tween::Tween* t = tween::Of(lifter.get())) t->Restart();
  // The replica is a child of this object by now, so moving the holder carries it along.
  if (tween::Tween* t = tween::Of(hodler.get())) t->Restart();
  co_await CamOff();
}

engine::Routine TowTruck::CamOff() {
  co_await engine::Wait(kTow.lifting);
  GameManager* gm = city();
  if (!gm) co_return;
  Fade(true);
  co_await engine::Wait(kTow.fadeIn);
  gm = city();
  if (!gm) co_return;

  // No wait lies between starting the fade back and swapping the cameras, so both happen in the
  // same step, with the screen still covered.
  Fade(false);
  SetShown(cam, false);
  GameManager::SetShown(gm->carCam, true);
  GameManager::SetShown(gm->map, true);
  engine::Transform* destination = station();
  const bool lesson = gm->prefs().GetInt(keys::Tut_TowTruck) != 1;
  // The same choice as in station(), needed again because the icons are a separate list. A
  // negative index turns into a huge size_t here, fails the size check and highlights nothing.
  const size_t index = static_cast<size_t>(lesson ? kTow.lessonStation : randomGasStationPoints);
  Highlight(*gm, index < gasStationItems.size() ? gasStationItems[index].get() : nullptr);
  if (minimap::MinimapRoute* route = gm->mapPanel().minimapRoutes.get(); route && destination) {
    route->SetDestination(destination);
    route->StartRoute();
  }
  co_await engine::Wait(kTow.fadeBack);
  gm = city();
  if (!gm) co_return;

  GameManager::SetShown(gm->carCanvas_Fade, false);
  DrivingGroups(*gm, true);
  if (auto* controller = GetComponent<vehicle::CarController>()) {
    // Undoes what FadeOff and Halt did; until now the player could not drive.
    controller->SetEnabled(true);
    controller->SetKinematic(false);
  }
  gm->ShowBanner(kTow.toStation);
  // Set last, so a pump counts only once the player has the wheel again.
  run_ = Run::ToStation;
}

void TowTruck::ArriveAtPump(SceneObject& volume) {
  GameManager& gm = *city();
  run_ = Run::AtPump;
  Fuel& fuel = gm.fuel();
  // The volume's whole parent area goes inactive, not just the volume, and Fuel keeps the
  // reference to it.
  if (engine::Transform* area = volume.transform()->parent()) {
    fuel.refillCollider = area->gameObject();
    area->gameObject()->SetActive(false);
  }
  gm.DrivingHud(false);
  if (auto* controller = GetComponent<vehicle::CarController>()) {
    controller->SetEnabled(false);
    controller->SetKinematic(true);
  }
  Fade(true);
  GameManager::SetShown(gm.map, false);

  auto* pump = volume.GetComponent<PumpCollider>();
  // The car is moved while still inactive and appears only in StopOnPump, behind the fade. If the
  // car, its record or the pump's position is missing, it stays where it broke down.
  if (SceneObject* car = car_.get(); car && pump && pump->carPosPoint)
    if (CarCustomizationProcess* record = GameManager::RecordOf(car)) record->PlaceAt(*pump->carPosPoint);
  if (pump) {
    // StopOnPump shows this camera through Fuel, so it has to be stored before the coroutine gets
    // that far.
    fuel.pumpCam = pump->cam;
    if (SceneObject* guy = pump->pumpGuy.get()) {
      if (auto* anim = guy->GetComponentInChildren<engine::Animator>(true)) {
        anim->SetBool("IsIdle", false);
        anim->SetBool("IsFilling", true);
      }
      if (engine::Transform* at = pump->pumpGuyFillingPosPoint.get())
        guy->transform()->SetPositionAndRotation(at->position(), at->rotation());
      fuel.pumpGuy = guy;
      fuel.pumpGuyStandingPos = pump->pumpGuyStandingPosPoint;
    }
  }
  StartCoroutine(StopOnPump(&volume));
}

// Swaps truck for car while the screen is covered, then, after the fade back, starts the refill
// and gives the player the car. Clearing the tow's state and hiding the truck come last.
engine::Routine TowTruck::StopOnPump(Ref<SceneObject>) {
  co_await engine::Wait(kTow.fadeIn);
  GameManager* gm = city();
  if (!gm) co_return;
  Fuel& fuel = gm->fuel();
  GameManager::SetShown(fuel.pumpCam, true);
  GameManager::SetShown(gm->carCam, false);
  SceneObject* car = car_.get();
  vehicle::CarController* carController = GameManager::ControllerOf(car);
  if (car) car->SetActive(true);
  if (vehicle::CarCamera* camera = DrivingCamera(*gm)) {
    camera->SetTarget(carController);
    // Replaces the truck's distance of 10 with the car's own values; without a record the camera
    // keeps the truck's.
    if (Car_Col_Detection* world = GameManager::WorldOf(car)) {
      camera->TPSDistance = world->cam_Distance;
      camera->TPSHeight = world->cam_Height;
    }
  }
  // The replica goes back onto its car, hidden, for the next tow.
  if (SceneObject* replica = particleObj.get(); replica && car) {
    // Parent first, then the pose saved in Dispatch, because those values are relative to the car.
    replica->SetParent(car, false);
    replica->transform()->SetLocalPosition(replicaLocalPos_);
    replica->transform()->SetLocalRotation(replicaLocalRot_);
    replica->SetActive(false);
  }
  Fade(false);
  Halt();
  // Back to the start point it was created at, ready for the next call.
  PlaceAtStart();
  co_await engine::Wait(kTow.fadeBack);
  gm = city();
  if (!gm) co_return;

  GameManager::SetShown(gm->carCanvas_Fade, false);
  gm->fuel().StartRefillBar();
  // Read again because the car may have gone during the wait; the steps below handle null.
  car = car_.get();
  if (minimap::MinimapRoute* route = gm->mapPanel().minimapRoutes.get()) {
    route->SetStart(car ? car->transform() : nullptr);
    // The car is at the station: nothing left to show the way to.
    route->SetDestination(nullptr);
  }
  Highlight(*gm, nullptr);
  FollowMapCamera(*gm, gm->carCam.get());
  if (SceneObject* mapCam = gameObject()->Find("MinimapCam"))
    if (auto* c = mapCam->GetComponent<minimap::MinimapCamera>()) c->SetEnabled(false);
  if (auto* item = GetComponent<minimap::MinimapItem>()) item->SetEnabled(false);
  // Hands over the role of active vehicle. Until this point AttachScriptActors can still report
  // the truck as the car being driven.
  if (vehicle::CarController* c = GameManager::ControllerOf(car)) {
    c->SetCanControl(true);
    c->StartEngine();
    vehicle::CarController::SetActivePlayerVehicle(gm->engine(), c);
  }
  // Releases the hold set by Halt, so the truck is not kinematic when it is next called.
  if (auto* controller = GetComponent<vehicle::CarController>()) controller->SetKinematic(false);
  GameManager::SetShown(gm->carEntry().exitCarButton, true);
  run_ = Run::Idle;
  car_.reset();
  particleObj.reset();
  gameObject()->SetActive(false);
}

// ---- collisions ------------------------------------------------------------------------

void TowTruck::OnCollisionEnter(const engine::Collision& collision) {
  SceneObject* other = collision.gameObject;
  if (!other) return;
  // A sound still playing is not restarted, so repeated hits do not cut it short. A missing sound
  // is skipped.
  auto play = [](const Ref<engine::AudioSource>& s) {
    if (engine::AudioSource* a = s.get(); a && !a->isPlaying()) a->Play();
  };
  const std::string& tag = other->tag();
  // A tree gets its own handling instead of one of the sounds below; objects with other tags are
  // ignored.
  if (tag == "Tree") {
    KnockOverTree(collision);
  } else if (tag == "Wall") {
    play(wallBreakingSound);
  } else if (tag == "Light") {
    play(lightBreakSound);
  } else if (tag == "Fence") {
    play(fenceBreakSound);
  }
}

}  // namespace city
