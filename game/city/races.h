#pragma once
// Races and stunt levels started from the city's challenge points, and the
// level pickers the challenge entrances open. A car that drives into a race
// start point leaves for the race; one that drives into a parking or stunt
// entrance is stopped at the entrance's point with the level picker open.
#include "game/city/city_feature.h"

namespace engine {
class SceneObject;
}
class Car_Col_Detection;

namespace city {

class Races : public Feature {
 public:
  using Feature::Feature;

  void RegisterVolumes(VolumeTable& table) override;
  void RegisterPayouts(CityPayouts& payouts) override;

  // The level pickers a car stopped at a challenge entrance opens.
  void ShowParkingSelection();
  void ShowStuntSelection();

 private:
  void EnterRaceTrack(Car_Col_Detection& car, engine::SceneObject& volume);
  void EnterParkingLvl(Car_Col_Detection& car, engine::SceneObject& volume);
  void EnterStuntLvl(Car_Col_Detection& car, engine::SceneObject& volume);
  // The car held still at the entrance (which closes until the car leaves
  // the picker), then placed at the entrance's point.
  void StopAtEntrance(Car_Col_Detection& car, engine::SceneObject& volume);
  void PlaceAtEntrance(Car_Col_Detection& car, engine::SceneObject& volume);
};

}  // namespace city
