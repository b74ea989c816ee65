/*
 * Loads the garage data and then the city's cars, and builds the showroom around one
 * GarageManager, or an error screen if either load fails. A GarageBuild carries the scene, both
 * data sets and the manager through the builders. Their order matters: cars and canvases have to
 * be wired into the manager before the shops are built, and the buttons are bound last.
 */
#include "scenes/garage_scene.h"

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "game/garage/garage_manager.h"
#include "scenes/city/city_data.h"
#include "scenes/garage/garage_build.h"
#include "scenes/garage/garage_data.h"
#include "scenes/garage/garage_shops.h"
#include "scenes/prefabs/widgets.h"
#include "scenes/scene_list.h"

namespace scenes {

namespace {


}  // namespace

void BuildGarageScene(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  std::string error;
  std::optional<garage::GarageData> data = garage::LoadGarageDataFile(DataFile(e, garage::kGarageDataFile), error);
  std::optional<city::CityData> cars;
  // Skipped when the garage data failed, so `error` still holds the message of that first failure.
  if (data) cars = city::LoadCityDataFile(DataFile(e, city::kCityDataFile), error);
  if (!data || !cars) {
    widgets::ErrorScreen(scene, "THE GARAGE CANNOT BE BUILT", error);
    return;
  }

  engine::SceneObject* root = scene.CreateObject("GarageManager");
  auto* gm = root->AddComponent<GarageManager>();
  garage::GarageBuild b{scene, *data, *cars, *gm};

  garage::BuildShowroom(b);
  garage::BuildShowroomCars(b);
  garage::BuildGarageCameras(b);
  garage::BuildCustomizationSpot(b);

  garage::BuildDrivingCanvas(b);
  garage::BuildCashCanvas(b);
  garage::BuildModificationCanvas(b);
  garage::BuildGaragePanels(b);
  garage::BuildShops(scene, *gm);
  garage::BindGarageButtons(b);
}

}  // namespace scenes
