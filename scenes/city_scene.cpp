/*
 * Builds the city in one pass over a shared CityBuild, made from the scene, the loaded data and
 * the controller. The data file is read before the first object is created, so a refusal ends in
 * the error screen and an early return. After that each builder gets the same CityBuild, the world
 * first, then what moves, then the screen and its wiring. WireExperience closes the pass, because
 * it reads what the scene and the controller hold by then.
 */
#include "scenes/city_scene.h"

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "game/city/game_manager.h"
#include "game/city/races.h"
#include "game/state/xp_manager.h"
#include "scenes/city/city_build.h"
#include "scenes/city/city_data.h"
#include "scenes/city/city_dealing.h"
#include "scenes/prefabs/widgets.h"
#include "scenes/scene_list.h"

namespace scenes {

namespace {

std::string CityDataPath(engine::Engine& e) { return DataFile(e, city::kCityDataFile); }

// What the experience manager shares with the city controller.
void WireExperience(city::CityBuild& b) {
  // A null manager leaves nothing to wire, and the lines below dereference it.
  if (!b.xp) return;
  b.xp->missionCompleteSound = b.gm.missionCompleteSound;
  b.xp->incCoins = b.gm.incCoins;
  // The lookup goes by path, so the object must be in the scene by now; without it the list stays
  // as it was. Children are appended in child order, so a second call would list them twice.
  if (engine::SceneObject* locked = b.scene.Find("World/Dealership/lockedParkingSlots"))
    for (int i = 0; i < locked->childCount(); ++i) b.xp->lockedParkingSlots.push_back(locked->GetChild(i));
}

}  // namespace

void BuildCityScene(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  std::string error;
  const std::string path = CityDataPath(e);
  std::optional<city::CityData> data = city::LoadCityDataFile(path, error);
  if (!data) {
    widgets::ErrorScreen(scene, "THE CITY CANNOT BE BUILT", error);
    return;
  }

  engine::SceneObject* root = scene.CreateObject("GameManager");
  auto* gm = root->AddComponent<GameManager>();
  // Set before the builders run, so the controller already holds the race names while they work.
  gm->races().selecetdRaceSceneNames = data->selecetdRaceSceneNames;
  city::CityBuild b{scene, *data, *gm};

  // The world, district by district.
  city::BuildGround(b);
  city::BuildRoads(b);
  city::BuildBuildings(b);
  city::BuildDealership(b);
  city::BuildJunkyard(b);
  city::BuildMarket(b);
  city::BuildNeighbourhood(b);
  city::BuildServices(b);
  city::BuildBusStops(b);
  city::BuildChallenges(b);
  city::BuildSpawnPoints(b);
  city::BuildMapIcons(b);
  city::BuildLightAndAudio(b);

  // Who moves in it.
  city::BuildPlayer(b);
  city::BuildCameras(b);
  city::BuildDriver(b);
  city::BuildTowTruck(b);
  city::BuildCars(b);

  // What the player sees on the screen.
  city::BuildOnFootHud(b);
  city::BuildDrivingHud(b);
  city::BuildWalletBar(b);
  city::BuildMapPanel(b);
  city::BuildMessages(b);
  city::BuildPanels(b);
  city::BuildTutorialObjects(b);
  city::BuildPauseWiring(b);
  city::BuildTravelWiring(b);
  city::BuildMapWiring(b);
  city::BuildRewards(b);
  city::BuildOnFootPoints(b);
  city::BuildCarVolumes(b);
  city::BuildService(b);
  city::BuildParking(b);
  city::BuildDealing(b);
  city::BuildBuyers(b);
  city::BuildHaggling(b);
  city::BuildOffice(b);
  WireExperience(b);
}

}  // namespace scenes
