/*
 * Turns a car's entry into a tagged volume into a race, a parking test or a stunt level. A race
 * start point leaves its choice in the stored preferences and reloads the city, where
 * ReopenRaceSelection picks it up. Parking and stunt entrances keep the city loaded, freeze the
 * car and open a picker. The entrance is remembered on the car, so that leaving the picker can
 * reopen it.
 */
#include "game/city/races.h"

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/shown.h"
#include "engine/physics/rigidbody.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/volume_table.h"
#include "game/city/city_layout.h"
#include "game/city/game_manager.h"
#include "game/city/parking.h"
#include "game/frontend/loading_manager.h"
#include "game/frontend/scene_names.h"
#include "game/state/keys.h"
#include "game/ads/analytics_events.h"
#include "game/state/reward_manager.h"
#include "game/state/wallet.h"

namespace city {

namespace {

using engine::SceneObject;
using engine::SetShown;

}  // namespace

// The handlers capture this object by raw pointer, so it must outlive the table. Both race start
// points share one handler, which tells them apart by the volume's tag.
void Races::RegisterVolumes(VolumeTable& table) {
  auto race = [this](Car_Col_Detection& car, SceneObject& v) { EnterRaceTrack(car, v); };
  table.OnCar(std::string(keys::RaceTrack1), race);
  table.OnCar(std::string(keys::RaceTrack2), race);
  table.OnCar("ParkingLvl", [this](Car_Col_Detection& car, SceneObject& v) { EnterParkingLvl(car, v); });
  table.OnCar("StuntLvl", [this](Car_Col_Detection& car, SceneObject& v) { EnterStuntLvl(car, v); });
}

bool Races::ReopenRaceSelection() {
  engine::Store& prefs = gm.prefs();
  SceneObject* panel = nullptr;
  // The first flag wins if both are set. The flags are read here, not cleared.
  if (prefs.GetInt(keys::RaceTrack1) == 1)
    panel = raceSelectionPanel.get();
  else if (prefs.GetInt(keys::RaceTrack2) == 1)
    panel = raceSelectionPanel2.get();
  else
    return false;

  SceneObject* raceCar = gm.CarAt(prefs.GetInt(keys::PlayerRaceCar), keys::PlayerRaceCar);
  if (!raceCar) {
    // Without the car there is no race to reopen (CarAt said why): the
    // player walks on from where the scene put them.
    GameManager::SetShown(mapPoints, true);
    GameManager::SetShown(gm.map, true);
    GameManager::SetShown(gm.cashCanvas, true);
    gm.Invoke("KinematicOff", layout::kKinematicOffDelay);
    // True although no panel opened: a flag was set, so the usual arrival must not run on top of
    // this one.
    return true;
  }
  GameManager::SetShown(gm.map, false);
  GameManager::SetShown(gm.cashCanvas, false);
  // Set before the panel is shown, so whatever runs as the panel turns on finds this car as the
  // current one.
  gm.car = raceCar;
  SetShown(panel, true);
  GameManager::SetShown(gm.fp_Canvas, false);
  GameManager::SetShown(gm.car_canvas, true);
  return true;
}

void Races::ShowParkingSelection() { GameManager::SetShown(gm.parking().parkingSelectionPanel, true); }

void Races::ShowStuntSelection() { GameManager::SetShown(stuntSelectionPanel, true); }

void Races::EnterRaceTrack(Car_Col_Detection& car, SceneObject& v) {
  gm.HideRewardPopups();
  // A volume tagged "RaceTrack2" stores 1 under that key, which makes the reloaded city open
  // raceSelectionPanel2.
  gm.prefs().SetInt(v.tag() == keys::RaceTrack1 ? keys::RaceTrack1 : keys::RaceTrack2, 1);
  gm.prefs().SetInt(keys::PlayerRaceCar, car.carIndex());
  // The city reloads and, seeing the start point's flag, opens its race
  // selection with this car.
  if (auto* loading = LoadingManager::Instance(gm.engine()))
    loading->LoadScene(frontend::kCityScene);
  else
    gm.sceneManager().LoadScene(frontend::kCityScene);
}

void Races::EnterParkingLvl(Car_Col_Detection& car, SceneObject& v) {
  gm.HideRewardPopups();
  StopAtEntrance(car, v);
  ShowParkingSelection();
  PlaceAtEntrance(car, v);
}

void Races::EnterStuntLvl(Car_Col_Detection& car, SceneObject& v) {
  gm.HideRewardPopups();
  gm.prefs().SetInt(keys::StuntCar, car.carIndex());
  gm.prefs().SetInt(keys::Stunt, 1);
  StopAtEntrance(car, v);
  ShowStuntSelection();
  PlaceAtEntrance(car, v);
}

void Races::StopAtEntrance(Car_Col_Detection& car, SceneObject& v) {
  // ParkingLvlSelection::BackButton reads this to switch the entrance on again once the car is
  // more than 8 units away.
  car.parking_Racing_Collider = &v;
  // Left on, the entrance could fire again for the car standing in it.
  v.SetActive(false);
  car.SetKinematic(true);
  if (auto* body = car.GetComponent<engine::Rigidbody>()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
    body->Sleep();
  }
  car.SetControllerEnabled(false);
  gm.EngineSound(car, false);
  SetShown(gm.ChildOf(gm.car_canvas, "car_canvas", layout::kCarCanvasControlGroup), false);
}

void Races::PlaceAtEntrance(Car_Col_Detection& car, SceneObject& v) {
  GameManager::SetShown(gm.map, false);
  SetShown(gm.CashChild(layout::kCashChildCash), false);
  SetShown(gm.CashChild(layout::kCashChildExperience), false);
  // Child 0 marks where the car should stand. An entrance without one leaves the car where it
  // stopped.
  if (SceneObject* stop = v.GetChild(0)) car.PlaceAt(*stop->transform());
}

void Races::RegisterPayouts(CityPayouts& payouts) {
  constexpr int kAdCash = 2500;  // what the race's "not enough cash" offer pays
  payouts.Register(
      gm, reward_order::kRaceCash, analytics_events::ad_placement::k2500CashReceived,
      [this] { return GameManager::IsShown(insuffCoinsForRace); },
      [this] {
        // Closing the offer makes the check above false, so a later reward is not matched to it
        // again.
        GameManager::SetShown(insuffCoinsForRace, false);
        wallet::Earn(gm.prefs(), {gm.decCoins, gm.incCoins}, kAdCash);
      });
}

}  // namespace city
