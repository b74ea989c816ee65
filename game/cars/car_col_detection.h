#pragma once
// A drivable car's side of the world: the trigger volumes it drives into
// (each known by its tag), the collisions it counts during parking tests,
// its dirt, and where it is put at pumps, the garage and the challenge
// entrances. It also records the dealership slot the car stands in and runs
// the end of a parking test.
//
// Dirt: each overlay (mud, dust) is a mesh drawn with an alpha cut-off;
// "_Cutoff" 1 is clean (nothing drawn), lower values show more dirt. The
// level lives in the two materials only. Driving fast on the car's ground
// lowers it down to a floor; only washing brings it back up.
//
// A car is several colliders (its body and the volumes around it), so one
// world volume can be met by more than one of them; the car counts each
// volume once, on the first of its colliders to enter and the last to leave.
#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/media/material.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine
namespace vehicle {
class CarController;
}
class CarCustomizationProcess;
class GameManager;

class Car_Col_Detection : public engine::Behaviour {
 public:
  // Dirt cut-offs: an overlay is shown once its cut-off is below kDirtShown;
  // driving never takes mud below kMudFloor nor dust below kDustFloor.
  static constexpr float kDirtShown = 0.9f;
  static constexpr float kMudFloor = 0.299f;
  static constexpr float kDustFloor = 0.218f;
  static constexpr float kDirtPerSecond = 0.0002f;   // collected while driving fast
  static constexpr float kWashPerSecond = 0.1f;      // washed off by the brushes
  static constexpr float kDirtySpeed = 70.f;         // km/h
  static constexpr float kWashReArmDistance = 30.f;  // the wash station serves again beyond this
  static constexpr float kFullTank = 90.f;           // above this a pump turns the car away
  static constexpr int kEmptyTankPrice = 200;
  static constexpr int kRefillPrice = 120;

  // Third-person framing of the driving camera for this car.
  float cam_Distance = 6.f;
  float cam_Height = 2.f;

  // The car's controller, found on the car or above it when the car is created.
  engine::Ref<vehicle::CarController> carController;

  // The wash-station volume the car last entered.
  engine::Ref<engine::SceneObject> trigger;

  engine::Ref<engine::SceneObject> mudBody;
  std::shared_ptr<engine::Material> mudMaterial;
  float mudValue = 1.f;
  engine::Ref<engine::SceneObject> dustBody;
  std::shared_ptr<engine::Material> dustMaterial;
  float dustValue = 1.f;
  bool isCarWashing = false;
  bool isCar_OnRoad = false;
  bool isCar_OnMud = false;

  int carRefillPrice = kRefillPrice;
  engine::Ref<engine::SceneObject> parkedCollider;
  engine::Ref<engine::SceneObject> parking_Racing_Collider;
  engine::Ref<engine::SceneObject> parkingSlot;
  engine::Ref<engine::SceneObject> rc2;
  int CrashCounter = 0;
  int TimerCounter = 0;

  // Writes both cut-offs (and remembers them).
  void SetDirt(float mud, float dust);
  // Shows or hides both overlay meshes.
  void ShowDirt(bool shown);

  // Switches the car's engine-sound object on.
  void CarSoundOn();
  // The end of a parking test: the camera circles the parked car, then the
  // result (or, in the licence lesson, the car back in the player's hands).
  engine::Routine Parking_Finish_CutScene();
  // The wash station took the car.
  void WashOn();

 protected:
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  using VolumeHandler = void (Car_Col_Detection::*)(engine::SceneObject& volume, GameManager& gm);
  static VolumeHandler EnterHandler(std::string_view tag);
  static VolumeHandler ExitHandler(std::string_view tag);

  void EnterOfcBackDoor(engine::SceneObject& v, GameManager& gm);
  void EnterWash(engine::SceneObject& v, GameManager& gm);
  void EnterPump(engine::SceneObject& v, GameManager& gm);
  void EnterPark(engine::SceneObject& v, GameManager& gm);
  void EnterCloser(engine::SceneObject& v, GameManager& gm);
  void EnterNitro(engine::SceneObject& v, GameManager& gm);
  void EnterBrake(engine::SceneObject& v, GameManager& gm);
  void EnterGate(engine::SceneObject& v, GameManager& gm);
  void EnterGarage(engine::SceneObject& v, GameManager& gm);
  void EnterRaceTrack(engine::SceneObject& v, GameManager& gm);
  void EnterParkingLvl(engine::SceneObject& v, GameManager& gm);
  void EnterStuntLvl(engine::SceneObject& v, GameManager& gm);
  void EnterParkingLot(engine::SceneObject& v, GameManager& gm);
  void ExitOfcBackDoor(engine::SceneObject& v, GameManager& gm);
  void ExitCloser(engine::SceneObject& v, GameManager& gm);
  void ExitGate(engine::SceneObject& v, GameManager& gm);
  void ExitParkingLot(engine::SceneObject& v, GameManager& gm);

  void StopAtEntrance(engine::SceneObject& v, GameManager& gm);
  void PlaceAtEntrance(engine::SceneObject& v, GameManager& gm);
  void Dirt(float dt);
  void Wash(float dt);
  // The driving HUD's dashboard and both control groups.
  void DrivingHud(GameManager& gm, bool on);
  void EngineSound(GameManager& gm, bool on);
  void SetKinematic(bool on);
  void SetControllerEnabled(bool on);
  CarCustomizationProcess* record() const;
  int carIndex() const;
  bool inCity() const;

  // Overlapping collider pairs per world volume.
  std::unordered_map<engine::Collider*, int> overlaps_;
  engine::Ref<engine::SceneObject> finishVolume_;  // the park volume of the running finish
};
