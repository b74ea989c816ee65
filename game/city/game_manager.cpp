/*
 * Owns the city's features and connects them to the engine and to each other. The constructor
 * builds them and collects their trigger volumes; Awake then publishes the services, registers
 * payouts and the methods that delayed calls reach by name, and applies the stored settings. Each
 * frame it moves the cameras, runs either parking or fuel checks for the driven car, and advances
 * the refuelling. The rest is shared help for features: switching HUD parts found by child index,
 * showing messages, and looking up a car's components, with missing scene parts logged and skipped
 * where possible.
 */
#include "game/city/game_manager.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/media/audio_source.h"
#include "engine/media/light.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/events/game_events.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/car_city.h"
#include "game/city/car_entry.h"
#include "game/city/dealing.h"
#include "game/city/doors.h"
#include "game/city/garage_entry.h"
#include "game/city/city_layout.h"
#include "game/city/fuel.h"
#include "game/city/haggling.h"
#include "game/city/map_panel.h"
#include "game/city/office.h"
#include "game/city/parking.h"
#include "game/city/pause.h"
#include "game/city/races.h"
#include "game/city/travel.h"
#include "game/city/tutorial.h"
#include "game/city/wash.h"
#include "game/state/keys.h"
#include "game/state/reward_manager.h"
#include "game/state/session_state.h"
#include "game/state/wallet.h"
#include "platform/character/third_person_camera.h"
#include "platform/character/third_person_character.h"
#include "platform/minimap/minimap.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/vehicle_settings.h"

namespace {

using namespace city::layout;

constexpr int kTargetFrameRate = 120;
// The vehicle package's handling preset the city drives with.
constexpr int kCityHandlingPreset = 4;

// Camera glides: the share of the remaining way covered per second.
constexpr float kGlideInRate = 3.f;
// Higher than the way in, so the camera returns faster than it approaches.
constexpr float kGlideOutRate = 4.f;

// The dirt amount of a washed car, as SetCarDirty hands it over: 1 here means clean, not fully
// dirty.
constexpr float kClean = 1.f;

// The city as the car components see it.
class CityForCars : public CarCity {
 public:
  // The adapter gives car code the few answers it needs without the whole manager. It holds a
  // plain reference, which is sound because the manager owns it.
  explicit CityForCars(GameManager& gm) : gm_(gm) {}
  const VolumeTable& volumes() const override { return gm_.volumes(); }
  // The driving canvas doubles as the driving state, so hiding it also tells the cars that the
  // player is on foot.
  bool PlayerDriving() const override { return GameManager::IsShown(gm_.car_canvas); }
  engine::SceneObject* Player() const override { return gm_.player.get(); }
  void CarOwned(CarCustomizationProcess& car) override { gm_.office().JoinOwnedList(car); }
  void AfterDeal() override { gm_.dealing().AfterDeal(); }

 private:
  GameManager& gm_;
};

}  // namespace

// Features receive the manager while it is still being built, so their constructors may keep the
// reference but must not reach for another feature: Fuel, for example, is made before MapPanel
// exists.
GameManager::GameManager()
    : carEntry_(std::make_unique<city::CarEntry>(*this)),
      fuel_(std::make_unique<city::Fuel>(*this)),
      parking_(std::make_unique<city::Parking>(*this)),
      mapPanel_(std::make_unique<city::MapPanel>(*this)),
      tutorial_(std::make_unique<city::Tutorial>(*this)),
      wash_(std::make_unique<city::Wash>(*this)),
      races_(std::make_unique<city::Races>(*this)),
      haggling_(std::make_unique<city::Haggling>(*this)),
      office_(std::make_unique<city::Office>(*this)),
      dealing_(std::make_unique<city::Dealing>(*this)),
      pause_(std::make_unique<city::Pause>(*this)),
      doors_(std::make_unique<city::Doors>(*this)),
      garageEntry_(std::make_unique<city::GarageEntry>(*this)),
      travel_(std::make_unique<city::Travel>(*this)),
      carCity_(std::make_unique<CityForCars>(*this)) {
  // Borrowed pointers to the features owned above, listed once so that volumes and payouts are
  // registered in the same order. A new feature must be added here too, or its registrations never
  // run.
  features_ = {carEntry_.get(), fuel_.get(),   parking_.get(),  mapPanel_.get(), tutorial_.get(),
               wash_.get(),     races_.get(),  haggling_.get(), office_.get(),   dealing_.get(),
               pause_.get(),    doors_.get(),  garageEntry_.get(), travel_.get()};
  for (city::Feature* f : features_) f->RegisterVolumes(volumes_);
}

// Defined here, where the feature headers are included, because a unique_ptr needs the complete
// type to delete its object.
GameManager::~GameManager() = default;

// Finds the manager through the engine's services, where Awake claims its place; before that there
// is nothing of it to find.
GameManager* GameManager::Instance(engine::Engine& engine) { return engine.services().Get<GameManager>(); }
int& GameManager::lvlFailAttempt(engine::Engine& engine) { return SessionState::Of(engine).lvlFailAttempt; }

// ---- creation -----------------------------------------------------------------

void GameManager::Awake() {
  application().SetTargetFrameRate(kTargetFrameRate);
  // Vsync is off so that the target frame rate sets the pace, not the display.
  application().SetVSyncCount(0);
  engine().services().Claim(this);
  RegisterPayouts();
  // Claimed separately from the manager, so car components can ask for the city and see only the
  // adapter's interface.
  engine().services().Claim(carCity_.get());
  // Crashes arrive over the event bus, so the code that detects a hit needs no link to the parking
  // feature.
  obstacleHits_ = engine().events().Subscribe<game_events::CarHitObstacle>(
      [this](const game_events::CarHitObstacle&) { parking_->CountCrash(); });

  // These strings are what delayed calls use. Fuel::RefillBar, for instance, asks for
  // "PetrolRefilled" to run 1 s later, so renaming one side alone breaks the hand-back without a
  // compile error.
  RegisterMethod("KinematicOff", [this] { KinematicOff(); });
  RegisterMethod("AfterGaragePos", [this] { AfterGaragePos(); });
  RegisterMethod("Tut_CarWashStationPos", [this] { Tut_CarWashStationPos(); });
  RegisterMethod("Tut_ParkingPos", [this] { Tut_ParkingPos(); });
  RegisterMethod("Tut_RefillCarPos", [this] { Tut_RefillCarPos(); });
  RegisterMethod("Tut_TrafficCarPos", [this] { Tut_TrafficCarPos(); });
  RegisterMethod("Tut_FadeOn", [this] { tutorial_->Tut_FadeOn(); });
  RegisterMethod("FuelAlertTxtOff", [this] { fuel_->FuelAlertTxtOff(); });
  RegisterMethod("PetrolRefilled", [this] { fuel_->PetrolRefilled(); });
  RegisterMethod("Tut_GasStationDestinationON", [this] { fuel_->Tut_GasStationDestinationON(); });
  RegisterMethod("Tut_CarWashCutSceneOn", [this] { tutorial_->Tut_CarWashCutSceneOn(); });
  RegisterMethod("Tut_CarWashCutSceneOff", [this] { tutorial_->Tut_CarWashCutSceneOff(); });
  RegisterMethod("Tut_LetsCustomiseCar", [this] { tutorial_->Tut_LetsCustomiseCar(); });
  // Parking adds its own names to the same registry, so they must not clash with those above.
  parking_->RegisterMethods();

  ReportUnwired();
  pause_->ApplySoundSettings();
  ApplyGraphicSettings();
  ApplyControlSettings();
}

// Applies the stored quality choice. A value that matches none of the three, such as an empty one
// on a first run, leaves the engine's quality as it was.
void GameManager::ApplyGraphicSettings() {
  const std::string graphic = prefs().GetString(keys::Graphic);
  engine::QualitySettings& quality = engine().quality();
  if (graphic == keys::graphic::Low) {
    quality.SetQualityLevel(1);
    if (directionalLight) directionalLight->shadows = engine::LightShadows::None;
    for (auto& road : ringRoads) SetShown(road, false);
  } else if (graphic == keys::graphic::Medium) {
    quality.SetQualityLevel(2);
    if (directionalLight) directionalLight->shadows = engine::LightShadows::None;
  } else if (graphic == keys::graphic::High) {
    quality.SetQualityLevel(3);
    if (directionalLight) directionalLight->shadows = engine::LightShadows::Soft;
  }
}

// Each control scheme sets the input mode and shows only its own widgets; tilt needs none, so it
// hides both sets. An unknown value keeps the current mode and widgets.
void GameManager::ApplyControlSettings() {
  auto& settings = vehicle::VehicleSettings::Of(engine());
  const std::string controls = prefs().GetString(keys::Controls);
  if (controls == keys::controls::Arrow) {
    settings.mobileInputMode = vehicle::MobileInputMode::TouchScreen;
    for (auto& arrow : arrowControls) SetShown(arrow, true);
    SetShown(steeringControls, false);
  } else if (controls == keys::controls::Steering) {
    settings.mobileInputMode = vehicle::MobileInputMode::SteeringWheel;
    SetShown(steeringControls, true);
    for (auto& arrow : arrowControls) SetShown(arrow, false);
  } else if (controls == keys::controls::Tilt) {
    settings.mobileInputMode = vehicle::MobileInputMode::Tilt;
    SetShown(steeringControls, false);
    for (auto& arrow : arrowControls) SetShown(arrow, false);
  }
  // Outside the branches, so the handling is the same whichever controls are chosen.
  settings.SelectHandlingPreset(kCityHandlingPreset);
}

void GameManager::ReportUnwired() {
  // The wiring the arrivals and the frame loop rely on; each missing one is
  // one line, and what needs it is skipped.
  const std::pair<const char*, bool> wired[] = {
      {"player", bool(player)},
      {"playerCam", bool(playerCam)},
      {"carCam", bool(carCam)},
      {"playerInCar", bool(carEntry_->playerInCar)},
      {"fp_Canvas", bool(fp_Canvas)},
      {"car_canvas", bool(car_canvas)},
      {"cashCanvas", bool(cashCanvas)},
      {"map", bool(map)},
      {"mapPoints", bool(races_->mapPoints)},
      {"instructionPanel", bool(instructionPanel)},
      {"instructionText", bool(instructionText)},
      {"tut_instructionBG", bool(tut_instructionBG)},
      {"tut_instructionBGText", bool(tut_instructionBGText)},
      {"officeNametxt", bool(office_->officeNametxt)},
      {"ofc_SpawnPoint", bool(ofc_SpawnPoint)},
      {"tut_OfcSpawnPoint", bool(tutorial_->tut_OfcSpawnPoint)},
      {"junkyard_Point", bool(junkyard_Point)},
      {"tut_NearCarSpawnPoint", bool(tutorial_->tut_NearCarSpawnPoint)},
      {"tut_BuyAnotherCarPoint", bool(tutorial_->tut_BuyAnotherCarPoint)},
      {"tut_WashStationCarPoint", bool(tutorial_->tut_WashStationCarPoint)},
      {"tut_RefillCarPoint", bool(tutorial_->tut_RefillCarPoint)},
      {"raceSelectionPanel", bool(races_->raceSelectionPanel)},
      {"raceSelectionPanel2", bool(races_->raceSelectionPanel2)},
      {"stuntSelectionPanel", bool(races_->stuntSelectionPanel)},
      {"refillingBarImage", bool(fuel_->refillingBarImage)},
      {"playerTrigger", bool(playerTrigger)},
  };
  // Missing wiring is only logged, which lets the city start with the parts that are present.
  for (const auto& [name, ok] : wired)
    if (!ok) log().Errorf("GameManager: {} is not wired in the scene; what needs it is skipped", name);
  // An index needs a list longer than itself, so a size equal to kFirstTutorialCar is already one
  // car short.
  if (allCars.size() <= static_cast<size_t>(kFirstTutorialCar))
    log().Errorf("GameManager: allCars holds {} cars; the tutorial needs cars {} and {}", allCars.size(),
                 kStuntTutorialCar, kFirstTutorialCar);
  if (parking_->parkingCarStartPoints.empty()) log().Error("GameManager: parkingCarStartPoints is empty");
}

// ---- getting in and out ------------------------------------------------------

void GameManager::GetInCarBtn() { carEntry_->GetInCarBtn(); }

void GameManager::ExitCarBtn() { carEntry_->ExitCarBtn(); }

// Switches the dashboard and the gauge and control groups but leaves the canvas itself shown. The
// player therefore still counts as driving while a pump or an empty tank has taken the controls
// away.
void GameManager::DrivingHud(bool on) {
  if (car_canvas)
    if (auto* dash = car_canvas->GetComponentInChildren<vehicle::Dashboard>(true)) dash->SetEnabled(on);
  SetShown(ChildOf(car_canvas, "car_canvas", kCarCanvasGaugeGroup), on);
  SetShown(ChildOf(car_canvas, "car_canvas", kCarCanvasControlGroup), on);
}

// A car flagged isUsingRc2 has its own object to switch; other cars, and one without a record, use
// the shared carSound.
void GameManager::EngineSound(Car_Col_Detection& car, bool on) {
  CarCustomizationProcess* r = car.record();
  if (r && r->isUsingRc2)
    SetShown(r->rc2, on);
  else
    SetShown(carSound, on);
}

// ---- quitting -----------------------------------------------------------------

void GameManager::OnApplicationQuit() { pause_->OnApplicationQuit(); }

// ---- once per frame -----------------------------------------------------------

void GameManager::Update() {
  const float dt = time().deltaTime();
  CameraGlides(dt);
  CarChecks();
  // Runs after the car checks, so an alert they raise in this frame is hidden again while the bar
  // is filling.
  fuel_->RefillBar(dt);
  // Not tied to driving: the pump can re-arm whenever the current car is far enough away.
  fuel_->PumpReArm();
  wash_->StationReArm();
}

void GameManager::CarChecks() {
  // While the player drives a city car: during a parking test its checks,
  // otherwise the fuel alerts.
  engine::SceneObject* current = car.get();
  // No current car, or the driving canvas hidden, means there is nothing to check.
  if (!current || !IsShown(car_canvas)) return;
  const bool parkingTest = parking_->isParkingLevelStart;
  engine::Transform* parent = current->transform()->parent();
  // Outside a parking test, a car whose parent is switched off is skipped. A car without a parent
  // is checked, and a running test is checked whatever the parent's state.
  if (!(parkingTest || !parent || parent->gameObject()->activeInHierarchy())) return;
  if (parkingTest)
    parking_->CarChecks(time().deltaTime());
  else
    fuel_->FuelAlerts();
}

// Both features get the call each frame and decide for themselves whether to move the camera.
void GameManager::CameraGlides(float dt) {
  if (!playerCam) return;
  office_->CameraGlide(dt);
  haggling_->CameraGlide(dt);
}

// Moves the player camera part of the way to a target, so it has to be called each frame. Going in
// at 60 frames per second covers 3 / 60 = 0.05 of what remains, which slows the camera as it gets
// near.
void GameManager::GlidePlayerCam(engine::Vector3 pos, engine::Quaternion rot, bool in, float dt) {
  if (!playerCam) return;
  engine::Transform* cam = playerCam->transform();
  const float rate = in ? kGlideInRate : kGlideOutRate;
  // A long frame covers the whole remaining way, never more.
  const float t = engine::mathf::Clamp(dt * rate, 0.f, 1.f);
  cam->SetPosition(engine::Vector3::Lerp(cam->position(), pos, t));
  cam->SetRotation(engine::Quaternion::Slerp(cam->rotation(), rot, dt * rate));
}

// ---- helpers ------------------------------------------------------------------

engine::SceneObject* GameManager::CarAt(int index, std::string_view key) {
  // A slot within range may still hold an empty reference. It ends in the same warning as a bad
  // index, and the caller gets null and must handle it.
  if (index >= 0 && index < static_cast<int>(allCars.size()))
    if (engine::SceneObject* c = allCars[static_cast<size_t>(index)].get()) return c;
  log().Warningf("GameManager: {} names car {}, which this city does not have ({} cars); the player stays where they are",
                 key, index, allCars.size());
  return nullptr;
}

// Null goes in and null comes out, here and in the next two lookups, so callers can pass
// gm.car.get() unchecked and test just the result.
CarCustomizationProcess* GameManager::RecordOf(engine::SceneObject* c) {
  return c ? c->GetComponent<CarCustomizationProcess>() : nullptr;
}

Car_Col_Detection* GameManager::WorldOf(engine::SceneObject* c) {
  return c ? c->GetComponent<Car_Col_Detection>() : nullptr;
}

vehicle::CarController* GameManager::ControllerOf(engine::SceneObject* c) {
  return c ? c->GetComponent<vehicle::CarController>() : nullptr;
}

// Finds a canvas part by its position, so reordering children in the scene changes what callers
// get. An empty parent returns null without a log entry, as ReportUnwired covers the wiring.
engine::SceneObject* GameManager::ChildOf(const ObjectRef& parent, std::string_view field, int index) {
  engine::SceneObject* p = parent.get();
  if (!p) return nullptr;
  if (engine::SceneObject* child = p->GetChild(index)) return child;
  std::string what = std::string(field) + "/" + std::to_string(index);
  // Callers may ask on every frame, so each field and index pair is logged once, under a key such
  // as "fp_Canvas/0".
  if (std::find(reportedMissing_.begin(), reportedMissing_.end(), what) == reportedMissing_.end()) {
    log().Errorf("GameManager: {} has no child {}; what needs it is skipped", field, index);
    reportedMissing_.push_back(std::move(what));
  }
  return nullptr;
}

// Walks down two levels, first child of the canvas and then first child of that, before taking the
// item. A gap at any level gives null.
engine::SceneObject* GameManager::FpActionItem(int index) {
  engine::SceneObject* controls = ChildOf(fp_Canvas, "fp_Canvas", 0);
  engine::SceneObject* row = controls ? ChildOf(ObjectRef(controls), "fp_Canvas/0", 0) : nullptr;
  return row ? ChildOf(ObjectRef(row), "fp_Canvas/0/0", index) : nullptr;
}

void GameManager::ShowActionRow(bool shown) {
  engine::SceneObject* controls = ChildOf(fp_Canvas, "fp_Canvas", 0);
  // Switches the row as a whole, which leaves the items' own active flags as they were.
  if (engine::SceneObject* row = controls ? ChildOf(ObjectRef(controls), "fp_Canvas/0", 0) : nullptr)
    row->SetActive(shown);
}

void GameManager::HideWalkButtons() {
  // The run and jump items of the action row.
  constexpr int kWalkButtonRun = 0;
  // The item between them, index 1, is left alone.
  constexpr int kWalkButtonJump = 2;
  if (auto* b = FpActionItem(kWalkButtonRun)) b->SetActive(false);
  if (auto* b = FpActionItem(kWalkButtonJump)) b->SetActive(false);
}

// Held is the opposite of enabled: true switches the orbit component off, and false must follow to
// give the camera back.
void GameManager::HoldOrbitCamera(bool held) {
  if (!playerCam) return;
  if (auto* orbit = playerCam->GetComponent<character::ThirdPersonCamera>()) orbit->SetEnabled(!held);
}

engine::SceneObject* GameManager::GaugeItem(int index) {
  engine::SceneObject* group = ChildOf(car_canvas, "car_canvas", kCarCanvasGaugeGroup);
  // The path text is only a label for the log; the lookup uses the layout constant, so the label
  // must be changed along with it.
  return group ? ChildOf(ObjectRef(group), "car_canvas/7", index) : nullptr;
}

engine::SceneObject* GameManager::ControlItem(int index) {
  engine::SceneObject* group = ChildOf(car_canvas, "car_canvas", kCarCanvasControlGroup);
  return group ? ChildOf(ObjectRef(group), "car_canvas/8", index) : nullptr;
}

// Lets features switch single parts of the cash canvas, as Fuel does when it shows the cash but
// hides the experience during a refill offer.
engine::SceneObject* GameManager::CashChild(int index) { return ChildOf(cashCanvas, "cashCanvas", index); }

void GameManager::ShowBanner(std::string_view text) {
  // The text is set before the panel appears, so the previous message does not show for a moment.
  if (instructionText) instructionText->SetText(std::string(text));
  SetShown(instructionPanel, true);
}

// Leaves the box's icons as the last caller set them; use the overload with icon flags when they
// matter.
void GameManager::ShowMessageBox(std::string_view text) {
  if (tut_instructionBGText) tut_instructionBGText->SetText(std::string(text));
  SetShown(tut_instructionBG, true);
}

void GameManager::ShowMessageBox(std::string_view text, bool icon2, bool icon3) {
  // Icons first, then the box, so it opens with the right ones already in place.
  SetMessageBoxIcons(icon2, icon3);
  ShowMessageBox(text);
}

void GameManager::SetMessageBoxIcons(bool icon2, bool icon3) {
  if (auto* icon = ChildOf(tut_instructionBG, "tut_instructionBG", kMessageBoxIcon2)) icon->SetActive(icon2);
  if (auto* icon = ChildOf(tut_instructionBG, "tut_instructionBG", kMessageBoxIcon3)) icon->SetActive(icon3);
}

// Switches a car between dirty and washed looks; an object without the collision component is
// ignored.
void GameManager::SetCarDirty(engine::SceneObject* carRoot, bool dirty) {
  Car_Col_Detection* world = WorldOf(carRoot);
  if (!world) return;
  // Only washing resets the amounts. Marking a car dirty shows the dirt with whatever amounts it
  // already has.
  if (!dirty) world->SetDirt(kClean, kClean);
  world->ShowDirt(dirty);
}

void GameManager::RegisterPayouts() {
  CityPayouts& payouts = RewardManager::CityPayoutsOf(engine());
  // The wallet's "not enough cash" panels, on foot or driving.
  constexpr int kAdCash = 2500;
  // The test accepts either panel because the player may run short on foot or in a car, and the
  // reward is the same.
  payouts.Register(
      *this, reward_order::kInsufficientCash, analytics_events::ad_placement::k2500CashReceived,
      [this] { return IsShown(player_InsufficiantCash) || IsShown(car_InsufficiantCash); },
      [this] {
        wallet::Earn(prefs(), {decCoins, incCoins}, kAdCash);
        // Closes one panel, the on-foot one if both are up. The choice is made by what is still
        // shown, so it has to come before any hiding.
        SetShown(IsShown(player_InsufficiantCash) ? player_InsufficiantCash : car_InsufficiantCash, false);
      });
  // Features add their payouts after the cash one and to the same list, each with its own test for
  // when it applies.
  for (city::Feature* f : features_) f->RegisterPayouts(payouts);
}

void GameManager::PlayMissionComplete() {
  if (missionCompleteSound) missionCompleteSound->Play();
}

void GameManager::HideRewardPopups() {
  // Called before another panel takes the screen, as when a car stops at a pump; popups already
  // hidden are unaffected.
  for (auto& popup : rewardPopups) SetShown(popup, false);
}

// Forwards to the engine helper of the same name, so features can switch an object reference
// without including that header.
void GameManager::SetShown(const ObjectRef& o, bool shown) { engine::SetShown(o, shown); }

bool GameManager::IsShown(const ObjectRef& o) { return engine::IsShown(o); }
