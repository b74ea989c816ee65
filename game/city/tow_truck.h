#pragma once
// The tow truck: an ordinary vehicle of the city, which the player drives
// once it has been called for a stranded car (Fuel::CallTowTrucnButton).
//
//   at its start point, hidden
//     -> called: the player takes its wheel at the start point; the car is
//        hidden and its tow replica left where it stood; the map routes the
//        truck along the roads to the replica ("FOLLOW MAP & PICK UP CAR")
//     -> the truck reaches the replica ("Towed" volume): it parks at the
//        replica's lifting pose behind a fade, the replica goes up onto its
//        bed (0.7 + 0.6 + 1 + 3 + 0.7 + 0.6 s) and the map routes it to a
//        gas station: the second one during the tow lesson, else one drawn
//        on arrival at the replica ("TAKE CAR TO GAS STATION")
//     -> the truck reaches a pump ("Pump" volume, any pump): the car is set
//        down at the pump and refuelled without the price panel (0.7 + 0.6
//        s), the player has the car again and the truck goes back to the
//        start point it was created at, hidden, for the next call.
//
// It routes over the city's roads (gm.roads(), the map's route) and steers
// nothing by itself: every metre is driven by the player.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {
class AudioSource;
}
namespace minimap {
class MinimapItem;
}
class GameManager;

namespace city {

class TowTruck : public engine::Behaviour {
 public:
  enum class Run { Idle, ToCar, Lifting, ToStation, AtPump };

  std::vector<engine::Ref<engine::Transform>> StartPoints;
  int randomeNo = 0;
  engine::Ref<engine::SceneObject> lifter;
  engine::Ref<engine::SceneObject> hodler;
  engine::Ref<engine::SceneObject> cam;
  std::vector<engine::Ref<engine::Transform>> gasStationPoints;
  // The map icons of those stations, in the same order.
  std::vector<engine::Ref<minimap::MinimapItem>> gasStationItems;
  int randomGasStationPoints = 0;
  engine::Ref<engine::Transform> pos;
  engine::Ref<engine::SceneObject> particleObj;
  float targetPos_x = 0, targetPos_y = 0, targetPos_z = 0;
  float targetRot_x = 0, targetRot_y = 0, targetRot_z = 0, targetRot_w = 1;
  engine::Ref<engine::AudioSource> wallBreakingSound, lightBreakSound, fenceBreakSound;

  // The truck sent for `car` (the stranded car's root): the player takes
  // its wheel and the map shows the way to the car's replica.
  void Dispatch(engine::SceneObject& car);

  Run run() const { return run_; }
  // The station the truck is sent to once it carries the car.
  engine::Transform* station() const;
  engine::Vector3 startPosition() const;

  void Awake() override;

 protected:
  void OnTriggerEnter(engine::Collider* other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  GameManager* city() const;
  void PlaceAtStart();
  void ArriveAtReplica(engine::SceneObject& volume);
  void ArriveAtPump(engine::SceneObject& volume);
  engine::Routine FadeOff();
  engine::Routine CamOff();
  engine::Routine StopOnPump(engine::Ref<engine::SceneObject> pumpVolume);
  void Halt();
  void Fade(bool in);

  Run run_ = Run::Idle;
  bool placed_ = false;
  engine::Ref<engine::SceneObject> car_;
  // Where the replica rides on its car, to put it back after the tow.
  engine::Vector3 replicaLocalPos_;
  engine::Quaternion replicaLocalRot_;
};

}  // namespace city
