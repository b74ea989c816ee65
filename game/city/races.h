#pragma once
// Races and stunt levels started from the city's challenge points, and the
// level pickers the challenge entrances open. A car that drives into a race
// start point leaves for the race, and the city reopens that start point's
// race selection when it loads again; one that drives into a parking or
// stunt entrance is stopped at the entrance's point with the level picker
// open.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/city/city_feature.h"

class Car_Col_Detection;

namespace city {

class Races : public Feature {
 public:
  using Feature::Feature;

  void RegisterVolumes(VolumeTable& table) override;
  void RegisterPayouts(CityPayouts& payouts) override;

  // The challenge start points (shown on the map once the tutorial is over).
  engine::Ref<engine::SceneObject> mapPoints;
  // The race selection of each of the two race start points, and the stunt
  // level picker.
  engine::Ref<engine::SceneObject> raceSelectionPanel, raceSelectionPanel2;
  engine::Ref<engine::SceneObject> stuntSelectionPanel;
  // Offered when a race costs more cash than the player has.
  engine::Ref<engine::SceneObject> insuffCoinsForRace;
  // The race scenes a race draws from.
  std::vector<std::string> selecetdRaceSceneNames;

  // The city loads after a car drove into a race start point ("RaceTrack1"
  // or "RaceTrack2" set): that point's race selection opens again with the
  // car the player raced ("PlayerRaceCar") as the current car. False when
  // neither flag is set, and the arrival goes on as usual.
  bool ReopenRaceSelection();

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
