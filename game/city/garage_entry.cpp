/*
 * Hands the current car over to the garage scene when a car enters a "Garage" volume. The handler
 * takes control from the driver, hides the driving display and stores the car's index, its return
 * pose and a flag, then loads the garage after a short fade. The city's next free-play start reads
 * those keys back to put the car at the return point.
 */
#include "game/city/garage_entry.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/volume_table.h"
#include "game/city/game_manager.h"
#include "game/frontend/loading_manager.h"
#include "game/frontend/scene_names.h"
#include "game/state/keys.h"
#include "platform/vehicle/car_controller.h"

namespace city {

namespace {
// What the garage entry is tuned by, and what it logs when it cannot hand
// the car over.
constexpr struct {
  // Seconds between the fade and the garage scene's load.
  float garageDelay = 1.f;
  std::string_view noScene = "the garage scene is not in this build";
} kGarageEntry;
}  // namespace

// Goes through the loading manager when there is one, otherwise straight through the scene
// manager.
void GarageEntry::GoToGarage() {
  if (auto* loading = LoadingManager::Instance(gm.engine()))
    loading->LoadScene(frontend::kGarageScene);
  else
    gm.sceneManager().LoadScene(frontend::kGarageScene);
}

void GarageEntry::RegisterVolumes(VolumeTable& table) {
  table.OnCar("Garage", [this](Car_Col_Detection& car, engine::SceneObject& v) {
    // Checked before anything is changed: a negative build index means the scene cannot be loaded,
    // so the volume is closed and the car drives on with its controls and display intact.
    if (gm.sceneManager().BuildIndexOf(frontend::kGarageScene) < 0) {
      VolumeTable::Close(gm.log(), v, kGarageEntry.noScene);
      return;
    }
    gm.HideRewardPopups();
    if (vehicle::CarController* c = car.carController.get()) c->SetCanControl(false);
    GameManager::SetShown(gm.map, false);
    gm.EngineSound(car, false);
    gm.DrivingHud(false);

    engine::Store& prefs = gm.prefs();
    // The car the player sits in, which is the current car.
    if (CarCustomizationProcess* current = GameManager::RecordOf(gm.car.get()))
      prefs.SetInt(keys::GarageCar, current->car_Index);
    else
      prefs.SetInt(keys::GarageCar, car.carIndex());
    // The volume's first child marks the return point. Its world pose is stored as single floats,
    // which AfterGaragePos puts together again.
    if (engine::SceneObject* ret = v.GetChild(0)) {
      const engine::Vector3 p = ret->transform()->position();
      const engine::Vector3 r = ret->transform()->eulerAngles();
      prefs.SetFloat(keys::posX, p.x);
      prefs.SetFloat(keys::posY, p.y);
      prefs.SetFloat(keys::posZ, p.z);
      prefs.SetFloat(keys::rotX, r.x);
      prefs.SetFloat(keys::rotY, r.y);
      prefs.SetFloat(keys::rotZ, r.z);
    }
    prefs.SetInt(keys::ComesFromGarage, 1);
    GameManager::SetShown(gm.cashCanvas, false);
    GameManager::SetShown(gm.carCanvas_Fade, true);
    // Everything is in the store before this delay starts, since this city's objects are gone once
    // the garage has loaded.
    gm.Invoke("GoToGarage", kGarageEntry.garageDelay, [this] { GoToGarage(); });
  });
}

}  // namespace city
