#pragma once
// The pieces the city builder is made of: one function per district and per
// HUD group, each adding its objects to the scene and wiring them into the
// city controller. A later feature adds its objects in a function of its own
// and calls it from BuildCityScene.
//
// Every object a field refers to is named after the field; a button no field
// names is named after its handler.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/prefabs/widgets.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/media/material.h"
#include "scenes/city/city_data.h"

class GameManager;
class XPManager;
namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace scenes::city {

struct CityBuild {
  engine::Scene& scene;
  const CityData& data;
  GameManager& gm;
  XPManager* xp = nullptr;
  // Roots the districts hang under.
  engine::SceneObject* world = nullptr;
};

// ---- districts (city_world.cpp)
void BuildGround(CityBuild& b);
void BuildRoads(CityBuild& b);
void BuildBuildings(CityBuild& b);
void BuildDealership(CityBuild& b);
void BuildJunkyard(CityBuild& b);
void BuildMarket(CityBuild& b);
void BuildNeighbourhood(CityBuild& b);
void BuildServices(CityBuild& b);     // car wash, garage entrance, gas stations
void BuildBusStops(CityBuild& b);
void BuildChallenges(CityBuild& b);   // race, stunt and parking points; parking courses
void BuildSpawnPoints(CityBuild& b);
void BuildMapIcons(CityBuild& b);
void BuildLightAndAudio(CityBuild& b);

// ---- people and cars (city_actors.cpp)
void BuildPlayer(CityBuild& b);
void BuildCameras(CityBuild& b);
void BuildDriver(CityBuild& b);
void BuildTowTruck(CityBuild& b);
void BuildCars(CityBuild& b);

// ---- what a driven car meets (city_volumes.cpp): pumps, parking bays and
// slots, gates, nitro pickups, the office back door, trees
void BuildCarVolumes(CityBuild& b);

// ---- the wash station's machine and panel, the fuel and tow buttons, the
// tow truck's rig and the cars' tow replicas (city_service.cpp)
void BuildService(CityBuild& b);  // after the cars, the truck, the panels and the HUD

// ---- on-foot interaction points of the cars (city_points.cpp)
void BuildOnFootPoints(CityBuild& b);  // after the cars and the HUD

// ---- HUD and panels (city_hud.cpp, city_panels.cpp)
void BuildOnFootHud(CityBuild& b);   // fp_Canvas
void BuildDrivingHud(CityBuild& b);  // car_canvas
void BuildWalletBar(CityBuild& b);   // cashCanvas and the experience manager
void BuildMapPanel(CityBuild& b);    // map
void BuildMessages(CityBuild& b);    // banner, message box, alerts, floating cash texts
void BuildPanels(CityBuild& b);      // every panel, hidden
void BuildTutorialObjects(CityBuild& b);

// ---- the pause menu, the switches beside it and the insufficient-cash
// panels' buttons (city_pause.cpp)
void BuildPauseWiring(CityBuild& b);  // after the panels and the HUD

// ---- the bus stop's button and the destination chooser; the map panel's
// controls (city_map.cpp)
void BuildTravelWiring(CityBuild& b);  // after the panels and the HUD
void BuildMapWiring(CityBuild& b);     // after the map icons, the cars, the cameras and the HUD

// ---- reward pop-ups and their offer panels (city_rewards.cpp)
void BuildRewards(CityBuild& b);

// ---- the deal's conversations, haggling and listing panels (city_haggling.cpp)
void BuildHaggling(CityBuild& b);  // after the panels and the dealing views

// ---- the office: computer, listing buttons, name sign (city_office.cpp)
void BuildOffice(CityBuild& b);  // after the panels and the dealing views

// ---- the buyer figures of every car and their paths (city_buyers.cpp)
void BuildBuyers(CityBuild& b);  // after the cars

// ---- the parking tests (city_parking.cpp)
void BuildParkingCourses(CityBuild& b);  // from BuildChallenges
void BuildParking(CityBuild& b);         // HUD, level list, panels' buttons; after BuildCarVolumes

// ---- shared helpers (city_build.cpp)
namespace build {

std::shared_ptr<engine::Material> Paint(std::string name, engine::Color color);

// An empty object at `pos` turned `yaw` degrees about +Y.
engine::SceneObject* Node(engine::SceneObject* parent, std::string name, engine::Vector3 pos = {}, float yaw = 0);
engine::SceneObject* Point(engine::SceneObject* parent, std::string name, const Pose& pose);
// A root object of the scene at a pose.
engine::SceneObject* RootPoint(engine::Scene& scene, std::string name, const Pose& pose);

// A box standing on y = center.y (its base), drawn and, when solid, a static
// collider.
engine::SceneObject* Block(engine::SceneObject* parent, std::string name, engine::Vector3 base, engine::Vector3 size,
                           engine::Color color, bool solid = true);
// A flat piece of ground `height` above y = 0 (drawn only).
engine::SceneObject* Flat(engine::SceneObject* parent, std::string name, engine::Vector2 center, engine::Vector2 size,
                          engine::Color color, float height);
// A trigger volume with a tag, `size` across, centred `center` above its origin.
engine::SceneObject* Trigger(engine::SceneObject* parent, std::string name, std::string tag, engine::Vector3 size,
                             engine::Vector3 center = {0, 1, 0});
// A standing figure (a capsule) of `height`.
engine::SceneObject* Figure(engine::SceneObject* parent, std::string name, engine::Vector3 pos, engine::Color color,
                            float height = 1.8f);

// ---- widgets (positions in the canvas's 1920x1080 reference space,
// relative to the parent's centre)
using widgets::Button;
using widgets::Canvas;
using widgets::CashBar;
using widgets::CashChanges;
using widgets::FloatingCashChanges;
using widgets::FullScreen;
using widgets::Hand;
using widgets::HoldButton;
using widgets::kBarBack;
using widgets::kControlGrey;
using widgets::Label;
using widgets::Panel;
using widgets::Widget;
void Hide(engine::SceneObject* o);

}  // namespace build
}  // namespace scenes::city
