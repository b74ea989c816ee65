#pragma once
// The controller of the open city, "DADodi": one per loaded city scene,
// reached by every other city script through GameManager::Instance(engine).
//
// It holds what several features share -- the cars and the current car, the
// player and cameras, spawn points, the HUD groups, the shared panels and
// sounds -- and decides on every scene start where the player arrives and in
// what state, rebuilt from the store alone: the first launch and each
// tutorial lesson, free play, back from the garage, back from a race start
// point. Once per frame it runs the camera glides, then the features'
// per-frame work in a fixed order (Update).
//
// The city's features (getting in and out of cars, fuel, parking tests, the
// map panel, the tutorial lessons...) are classes of their own in game/city/,
// owned here; each holds its own objects, handlers and per-frame work, and
// reaches another feature only through this controller.
//
// Every field below, and every feature's, is filled by the scene builder. A
// field left unwired is reported once when the scene starts, and whatever
// needs it is skipped.
//
// HUD items the city addresses by position:
//  - car_canvas: child 7 the gauge group (entry 0 a gauge, entry 1 a group
//    of further items), child 8 the control group (items 14 to 17 used);
//  - fp_Canvas: child 0 of child 0 the action row, items 0 to 4;
//  - cashCanvas: children 0 (cash) and 1 (experience);
//  - tut_instructionBG: children 2 and 3, two alternative icons.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/ads/analytics_events.h"
#include "engine/core/event_bus.h"
#include "game/cars/volume_table.h"
#include "game/city/road_network.h"

namespace engine {
class AudioSource;
class Light;
class Text;
}  // namespace engine
namespace vehicle {
class CarController;
}
class Car_Col_Detection;
class CarCity;
class CarCustomizationProcess;

namespace city {
class CarEntry;
class Dealing;
class Doors;
class Fuel;
class Feature;
class GarageEntry;
class Haggling;
class MapPanel;
class Office;
class Parking;
class Pause;
class Races;
class Travel;
class Tutorial;
class Wash;
}  // namespace city

class GameManager : public engine::Behaviour {
 public:
  using ObjectRef = engine::Ref<engine::SceneObject>;
  using PointRef = engine::Ref<engine::Transform>;
  using TextRef = engine::Ref<engine::Text>;

  // The controller of the city loaded on `engine`; null once its scene is
  // gone (and on any other engine).
  static GameManager* Instance(engine::Engine& engine);
  // Failed parking attempts since the skip offer was last shown; survives
  // scene reloads.
  static int& lvlFailAttempt(engine::Engine& engine);  // the engine's SessionState

  GameManager();
  ~GameManager() override;

  // ---- 1. world
  std::vector<ObjectRef> allCars;  // by car index
  ObjectRef player;                // the on-foot character
  ObjectRef playerCam;             // the third-person camera
  ObjectRef car;                   // the current car (a car root), or none
  ObjectRef carCam;                // the driving camera
  ObjectRef towTruck;
  ObjectRef junkYard;
  std::vector<ObjectRef> ringRoads;  // hidden on low graphics
  engine::Ref<engine::Light> directionalLight;
  ObjectRef carSound;  // the current car's audio group
  // The player's front trigger, resized once the tutorial is over.
  PointRef playerTrigger;
  // The dealership's parking-slot trigger volumes, open slots first.
  std::vector<ObjectRef> dealershipParkingSlots;

  // ---- 2. spawn points
  PointRef ofc_SpawnPoint;
  std::vector<PointRef> market_SpawnPoint;
  PointRef neigbourHood_SpawnPoint, junkyard_Point;
  // (the tutorial's own points, tut_OfcSpawnPoint..., are wired into tutorial())

  // ---- 3. HUD
  ObjectRef fp_Canvas, car_canvas, cashCanvas, map;
  ObjectRef instructionPanel;
  TextRef instructionText;
  ObjectRef tut_instructionBG;
  TextRef tut_instructionBGText;
  TextRef decCoins, incCoins;
  ObjectRef getIncarButton;
  ObjectRef steeringControls;
  std::vector<ObjectRef> arrowControls;  // two
  ObjectRef jostickHat;

  // ---- 4. panels
  ObjectRef player_InsufficiantCash, car_InsufficiantCash, customizationPanel_InsufficiantCash, fadePanel,
      carCanvas_Fade;

  // The timed reward offers' pop-ups, hidden whenever a car starts something
  // of its own (a refuel, a race, the garage).
  std::vector<ObjectRef> rewardPopups;

  // ---- 5. audio several features play or mute
  engine::Ref<engine::AudioSource> bgMusic, buttonSound, doorOpenSound, missionCompleteSound;
  // The tutorial's objects (the tut_ hands, arrows, panels, cut scenes and
  // points) are wired into tutorial().

  // ---- the features
  city::CarEntry& carEntry() { return *carEntry_; }
  city::Fuel& fuel() { return *fuel_; }
  city::Parking& parking() { return *parking_; }
  city::MapPanel& mapPanel() { return *mapPanel_; }
  city::Tutorial& tutorial() { return *tutorial_; }
  city::Wash& wash() { return *wash_; }
  city::Races& races() { return *races_; }
  city::Haggling& haggling() { return *haggling_; }
  city::Office& office() { return *office_; }
  city::Dealing& dealing() { return *dealing_; }
  city::Pause& pause() { return *pause_; }
  city::Travel& travel() { return *travel_; }
  city::GarageEntry& garageEntry() { return *garageEntry_; }

  // The features that answer the city's trigger volumes, by tag; the cars
  // and the on-foot player hand every enter and exit to it.
  const VolumeTable& volumes() const { return volumes_; }

  // The roads' graph: routes on the map and the tow truck's drive follow
  // it. Shared, so a route display can keep it past a scene change.
  const city::RoadNetwork& roads() const { return *roads_; }
  std::shared_ptr<const city::RoadNetwork> sharedRoads() const { return roads_; }
  void SetRoads(city::RoadNetwork roads) { roads_ = std::make_shared<const city::RoadNetwork>(std::move(roads)); }

  // ---- operations
  // Makes the player's body dynamic again after a placement.
  void KinematicOff();
  // Puts the current car at the garage's return point ("posX".."rotZ") and
  // the player in it.
  void AfterGaragePos();
  // Tutorial placements of the current car, each followed by GetInCarBtn.
  void Tut_CarWashStationPos();
  void Tut_ParkingPos();
  void Tut_RefillCarPos();
  void Tut_TrafficCarPos();
  // Getting in and out of the current car (CarEntry's; kept here for the
  // many buttons and placements that seat the player).
  void GetInCarBtn();
  void ExitCarBtn();
  // The driving HUD's dashboard and both control groups.
  void DrivingHud(bool on);
  // `car`'s engine sound: its own rig, or the city's car sound.
  void EngineSound(Car_Col_Detection& car, bool on);

  // ---- helpers the features share
  // The car of that index, or null (and one line logged naming `key`, where
  // the index came from) when the index is not one of this city's cars.
  engine::SceneObject* CarAt(int index, std::string_view key);
  static CarCustomizationProcess* RecordOf(engine::SceneObject* car);
  static Car_Col_Detection* WorldOf(engine::SceneObject* car);
  static vehicle::CarController* ControllerOf(engine::SceneObject* car);
  // Child `index` of a HUD object, or null (logged once) when it has none.
  engine::SceneObject* ChildOf(const ObjectRef& parent, std::string_view field, int index);
  engine::SceneObject* FpActionItem(int index);  // the on-foot action row
  // Shows or hides the on-foot action row as a whole.
  void ShowActionRow(bool shown);
  // Hides the run and jump items of the action row, which the lessons take
  // away while they point the player at something.
  void HideWalkButtons();
  // Moves the player camera one frame's share of the way to `pos`/`rot`:
  // quicker on the way out (`in` false) than on the way in.
  void GlidePlayerCam(engine::Vector3 pos, engine::Quaternion rot, bool in, float dt);
  // The third-person camera orbits the character every frame and would pull
  // the player camera straight back; it is held still while the camera
  // glides to a chat or the computer and back.
  void HoldOrbitCamera(bool held);
  engine::SceneObject* GaugeItem(int index);     // car_canvas child 7
  engine::SceneObject* ControlItem(int index);   // car_canvas child 8
  engine::SceneObject* CashChild(int index);     // cashCanvas
  // The objective banner with `text`.
  void ShowBanner(std::string_view text);
  // The large tutorial message box with `text` (and its two icons as given).
  void ShowMessageBox(std::string_view text);
  void ShowMessageBox(std::string_view text, bool icon2, bool icon3);
  void SetMessageBoxIcons(bool icon2, bool icon3);
  // Places the on-foot character at `point` (position and rotation).
  void PlacePlayer(const PointRef& point);
  // Places the current car at `point`, at rest.
  void PlaceCurrentCar(const engine::Transform& point);
  // A car's dirt: both layers shown, or clean (cut-offs at 1, layers hidden).
  void SetCarDirty(engine::SceneObject* carRoot, bool dirty);
  void PlayMissionComplete();
  void HideRewardPopups();

  static void SetShown(const ObjectRef& o, bool shown);
  static bool IsShown(const ObjectRef& o);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

 private:
  // Creation.
  void ApplyGraphicSettings();
  void ApplyControlSettings();
  void ReportUnwired();
  // The controller's own rewarded-ad payout, then every feature's.
  void RegisterPayouts();
  // Scene start.
  void InitOfficeName();
  void InitLevelKeys();
  void Arrive();
  void ArriveInFreePlay();
  void ArriveInTutorial();
  void StartAdTimers();
  // Per frame.
  void CameraGlides(float dt);
  void CarChecks();

  std::unique_ptr<city::CarEntry> carEntry_;
  std::unique_ptr<city::Fuel> fuel_;
  std::unique_ptr<city::Parking> parking_;
  std::unique_ptr<city::MapPanel> mapPanel_;
  std::unique_ptr<city::Tutorial> tutorial_;
  std::unique_ptr<city::Wash> wash_;
  std::unique_ptr<city::Races> races_;
  std::unique_ptr<city::Haggling> haggling_;
  std::unique_ptr<city::Office> office_;
  std::unique_ptr<city::Dealing> dealing_;
  std::unique_ptr<city::Pause> pause_;
  std::unique_ptr<city::Doors> doors_;
  std::unique_ptr<city::GarageEntry> garageEntry_;
  std::unique_ptr<city::Travel> travel_;
  VolumeTable volumes_;
  std::shared_ptr<const city::RoadNetwork> roads_ = std::make_shared<const city::RoadNetwork>();
  std::vector<city::Feature*> features_;  // all of the above, for their volumes and payouts
  // What the cars ask of this city (registered with the engine on Awake).
  std::unique_ptr<CarCity> carCity_;
  engine::EventBus::Subscription obstacleHits_;
  std::vector<std::string> reportedMissing_;
};
