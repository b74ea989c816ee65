#pragma once
// The pieces the garage builder is made of, each adding its objects to the
// scene and wiring them into the garage's controller (GarageManager). Every
// object a field refers to is named after the field; a button no field
// names is named after its handler.
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "scenes/city/city_data.h"
#include "scenes/garage/garage_data.h"

class GarageManager;
class CamberSuspensionClass;

namespace scenes::garage {

struct GarageBuild {
  engine::Scene& scene;
  const GarageData& data;
  const city::CityData& city;  // the cars
  GarageManager& gm;
  CamberSuspensionClass* customize = nullptr;
  engine::SceneObject* hall = nullptr;
  engine::SceneObject* modificationCanvas = nullptr;
};

// ---- the hall, the spot, the cars and the cameras (garage_world.cpp)
void BuildShowroom(GarageBuild& b);
void BuildShowroomCars(GarageBuild& b);
void BuildGarageCameras(GarageBuild& b);
void BuildCustomizationSpot(GarageBuild& b);  // after the cameras

// ---- what the player sees on the screen (garage_hud.cpp)
void BuildDrivingCanvas(GarageBuild& b);
void BuildCashCanvas(GarageBuild& b);
void BuildModificationCanvas(GarageBuild& b);  // with the customize class
void BuildGaragePanels(GarageBuild& b);        // insufficient cash, the lesson's prompts and last panel
void BindGarageButtons(GarageBuild& b);        // after everything else

}  // namespace scenes::garage
