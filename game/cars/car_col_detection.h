#pragma once
// A drivable car's side of the world: the trigger volumes it drives into
// (each handed, by its tag, to the city feature that answers it), the
// obstacles it hits (announced for the parking tests), and its dirt. What a volume
// does lives with its feature; the car keeps the state those features leave
// on it (the dealership slot it holds, the entrance it stopped at).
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
#include <unordered_map>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/media/material.h"

namespace engine {
class Collider;
struct Collision;
class Transform;
}  // namespace engine
namespace vehicle {
class CarController;
}
class CarCustomizationProcess;

// A tree stands kinematic until a vehicle hits it: the hit (`collision`
// with the tree's body) lets it fall and plays its sound.
void KnockOverTree(const engine::Collision& collision);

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

  // Third-person framing of the driving camera for this car.
  float cam_Distance = 6.f;
  float cam_Height = 2.f;

  // The car's controller, found on the car or above it when the car is created.
  engine::Ref<vehicle::CarController> carController;

  // The wash-station volume the car last entered (the wash re-opens it once
  // the car is far enough away).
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

  // The pending refuel's price, set by the pump the car stopped at.
  int carRefillPrice = 0;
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

  // For the features that answer the car's volumes.
  void SetKinematic(bool on);
  void SetControllerEnabled(bool on);
  // Puts the car (its root, with everything riding on it) at `point`.
  void PlaceAt(const engine::Transform& point);
  CarCustomizationProcess* record() const;
  int carIndex() const;

 protected:
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void Dirt(float dt);
  void Wash(float dt);
  bool inCity() const;

  // Overlapping collider pairs per world volume.
  std::unordered_map<engine::Collider*, int> overlaps_;
  // When each obstacle last touched this car: a push that jitters on and
  // off its contact is one crash, not one a step.
  std::unordered_map<const engine::Collider*, double> obstacleTouched_;
};
