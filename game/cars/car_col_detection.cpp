#include "game/cars/car_col_detection.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/media/animator.h"
#include "engine/media/audio_source.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/close_collision.h"
#include "game/cars/park_collision.h"
#include "game/cars/parking_slot.h"
#include "game/cars/pump_collider.h"
#include "game/cars/scrolling_texture.h"
#include "game/city/city_layout.h"
#include "game/city/fuel.h"
#include "game/city/game_manager.h"
#include "game/city/parking.h"
#include "game/city/races.h"
#include "game/city/wash.h"
#include "game/frontend/loading_manager.h"
#include "game/frontend/rate_us_ui_controller.h"
#include "game/state/keys.h"
#include "game/state/xp_manager.h"
#include "platform/tween/tween.h"
#include "platform/touch_controls/nitro_button.h"
#include "platform/vehicle/car_camera.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/dashboard.h"

namespace {

using engine::Color;
using engine::SceneObject;

constexpr int kCityScene = 2;
constexpr int kLastMenuScene = 4;  // scenes after it are missions
constexpr float kMissionSoundDelay = 10.f;
constexpr float kFuelAlertTime = 3.f;
constexpr float kGarageDelay = 1.f;
constexpr float kFinishOrbitTime = 2.5f;
constexpr float kLicenceStepTime = 0.6f;
constexpr std::string_view kCityName = "DADodi";

// The parking reward: a fixed base, 50 per crash under the level's allowance
// (negative beyond it), 5 per second left.
constexpr int kParkingBaseReward = 1120;
constexpr std::string_view kParkingXpText = "210";
constexpr int kPerCrashReward = 50;
constexpr int kPerSecondReward = 5;
constexpr int kEasyLevelsUpTo = 15;  // crash allowance 3 up to here, 1 after
constexpr int kEasyCrashAllowance = 3;
constexpr int kHardCrashAllowance = 1;
constexpr int kCrashPulseFrom = 2;

// Bay markings.
Color Rgb(int r, int g, int b) { return Color(r / 255.f, g / 255.f, b / 255.f, 1.f); }
const Color kArrowsNear = Rgb(255, 5, 0);
const Color kPlaneNear = Rgb(207, 97, 40);
const Color kArrowsIdle = Rgb(255, 250, 0);
const Color kPlaneIdle = Rgb(126, 156, 17);
const Color kArrowsDone = Rgb(87, 255, 0);
const Color kPlaneDone = Rgb(6, 255, 0);

constexpr int kBrakeButton = 4;  // in the second control group

void Show(SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

void Paint(const engine::Ref<SceneObject>& o, Color c) {
  if (!o) return;
  if (auto* mesh = o->GetComponent<engine::MeshRenderer>(); mesh && mesh->material) mesh->material->color = c;
}

void ScrollArrows(const engine::Ref<SceneObject>& arrows, bool on) {
  if (!arrows) return;
  if (auto* scroll = arrows->GetComponent<ScrollingTexture>()) scroll->SetEnabled(on);
  if (!on)
    if (auto* mesh = arrows->GetComponent<engine::MeshRenderer>(); mesh && mesh->material)
      mesh->material->SetMainTextureOffset({0.f, 0.f});
}

// The text element under comeCloserTxt (its second child).
engine::Text* ComeCloserText(GameManager& gm) {
  SceneObject* hint = gm.parking().comeCloserTxt.get();
  SceneObject* child = hint ? hint->GetChild(1) : nullptr;
  return child ? child->GetComponent<engine::Text>() : nullptr;
}

void SetText(const engine::Ref<engine::Text>& t, std::string s) {
  if (t) t->SetText(std::move(s));
}

void PlacePose(engine::Transform& target, const engine::Transform& point) {
  target.SetPositionAndRotation(point.position(), point.rotation());
}

}  // namespace

// ---- creation -------------------------------------------------------------------

void Car_Col_Detection::Awake() {
  if (!carController) carController = GetComponentInParent<vehicle::CarController>();
  RegisterMethod("CarSoundOn", [this] { CarSoundOn(); });

  const int scene = gameObject()->scene() ? gameObject()->scene()->buildIndex() : -1;
  if (scene == kCityScene) {
    if (mudMaterial) mudValue = mudMaterial->GetFloat(engine::Material::kCutoff);
    if (dustMaterial) dustValue = dustMaterial->GetFloat(engine::Material::kCutoff);
    if (mudBody && mudValue < kDirtShown && !mudBody->activeSelf()) mudBody->SetActive(true);
    if (dustBody && dustValue < kDirtShown && !dustBody->activeSelf()) dustBody->SetActive(true);
  } else if (scene > kLastMenuScene && rc2) {
    Invoke("CarSoundOn", kMissionSoundDelay);
  }
}

void Car_Col_Detection::SetDirt(float mud, float dust) {
  mudValue = mud;
  dustValue = dust;
  if (mudMaterial) mudMaterial->SetFloat(engine::Material::kCutoff, mud);
  if (dustMaterial) dustMaterial->SetFloat(engine::Material::kCutoff, dust);
}

void Car_Col_Detection::ShowDirt(bool shown) {
  if (mudBody) mudBody->SetActive(shown);
  if (dustBody) dustBody->SetActive(shown);
}

void Car_Col_Detection::CarSoundOn() { Show(rc2.get(), true); }

void Car_Col_Detection::WashOn() {
  if (GameManager* gm = GameManager::instance.get()) gm->wash().WashOn(*this);
}

// ---- once per frame ---------------------------------------------------------

void Car_Col_Detection::Update() {
  if (SceneObject* station = trigger.get(); station && !station->activeSelf()) {
    const float d = engine::Vector3::Distance(transform()->position(), station->transform()->position());
    if (d > kWashReArmDistance) station->SetActive(true);
  }
  if (!inCity()) return;
  const float dt = time().deltaTime();
  Dirt(dt);
  if (isCarWashing) Wash(dt);
}

void Car_Col_Detection::Dirt(float dt) {
  vehicle::CarController* controller = carController.get();
  if (!controller || isCarWashing || controller->speed() <= kDirtySpeed) return;
  auto collect = [&](const engine::Ref<SceneObject>& body, const std::shared_ptr<engine::Material>& material,
                     float& value, float floor) {
    if (body && !body->activeSelf() && value < kDirtShown) body->SetActive(true);
    if (value > floor) {
      // Never below the floor, however long the frame.
      value = std::max(floor, value - kDirtPerSecond * dt);
      if (material) material->SetFloat(engine::Material::kCutoff, value);
    }
  };
  // A car on mud only collects mud, even where the road would raise dust.
  if (isCar_OnMud)
    collect(mudBody, mudMaterial, mudValue, kMudFloor);
  else if (isCar_OnRoad)
    collect(dustBody, dustMaterial, dustValue, kDustFloor);
}

void Car_Col_Detection::Wash(float dt) {
  // Clean is 1; washing goes no further.
  SetDirt(std::min(1.f, mudValue + kWashPerSecond * dt), std::min(1.f, dustValue + kWashPerSecond * dt));
}

// ---- trigger volumes --------------------------------------------------------

Car_Col_Detection::VolumeHandler Car_Col_Detection::EnterHandler(std::string_view tag) {
  static const std::pair<std::string_view, VolumeHandler> table[] = {
      {"OfcBackDoor", &Car_Col_Detection::EnterOfcBackDoor},
      {"Wash", &Car_Col_Detection::EnterWash},
      {"Pump", &Car_Col_Detection::EnterPump},
      {"Park", &Car_Col_Detection::EnterPark},
      {"Closer", &Car_Col_Detection::EnterCloser},
      {"Nitro", &Car_Col_Detection::EnterNitro},
      {"Brake", &Car_Col_Detection::EnterBrake},
      {"CP_Gate", &Car_Col_Detection::EnterGate},
      {"Garage", &Car_Col_Detection::EnterGarage},
      {"RaceTrack1", &Car_Col_Detection::EnterRaceTrack},
      {"RaceTrack2", &Car_Col_Detection::EnterRaceTrack},
      {"ParkingLvl", &Car_Col_Detection::EnterParkingLvl},
      {"StuntLvl", &Car_Col_Detection::EnterStuntLvl},
      {"ParkingLot", &Car_Col_Detection::EnterParkingLot},
  };
  for (const auto& [t, h] : table)
    if (t == tag) return h;
  return nullptr;
}

Car_Col_Detection::VolumeHandler Car_Col_Detection::ExitHandler(std::string_view tag) {
  static const std::pair<std::string_view, VolumeHandler> table[] = {
      {"OfcBackDoor", &Car_Col_Detection::ExitOfcBackDoor},
      {"Closer", &Car_Col_Detection::ExitCloser},
      {"CP_Gate", &Car_Col_Detection::ExitGate},
      {"ParkingLot", &Car_Col_Detection::ExitParkingLot},
  };
  for (const auto& [t, h] : table)
    if (t == tag) return h;
  return nullptr;
}

void Car_Col_Detection::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  SceneObject* volume = other->gameObject();
  VolumeHandler handler = EnterHandler(volume->tag());
  if (!handler) return;
  // A volume switched off by an earlier callback of this same step is gone.
  if (!other->isActiveAndEnabled()) return;
  if (overlaps_[other]++ > 0) return;  // another of this car's colliders is already inside
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;  // the volumes serve the city only
  (this->*handler)(*volume, *gm);
}

void Car_Col_Detection::OnTriggerExit(engine::Collider* other) {
  if (!other) return;
  auto it = overlaps_.find(other);
  if (it == overlaps_.end()) return;
  if (--it->second > 0) return;
  overlaps_.erase(it);
  SceneObject* volume = other->gameObject();
  VolumeHandler handler = ExitHandler(volume->tag());
  GameManager* gm = GameManager::instance.get();
  if (handler && gm) (this->*handler)(*volume, *gm);
}

void Car_Col_Detection::EnterOfcBackDoor(SceneObject& v, GameManager&) {
  if (auto* door = v.transform()->parent() ? v.transform()->parent()->gameObject()->GetComponent<tween::Tween>()
                                           : nullptr)
    door->Restart();
}

void Car_Col_Detection::ExitOfcBackDoor(SceneObject& v, GameManager&) {
  if (auto* door = v.transform()->parent() ? v.transform()->parent()->gameObject()->GetComponent<tween::Tween>()
                                           : nullptr)
    door->PlayBackward();
}

void Car_Col_Detection::EnterWash(SceneObject& v, GameManager& gm) {
  trigger = &v;
  v.SetActive(false);
  WashOn();
  if (prefs().GetInt(keys::Tutorial) == 1) gm.HideRewardPopups();
}

void Car_Col_Detection::EnterPump(SceneObject& v, GameManager& gm) {
  vehicle::CarController* controller = carController.get();
  if (!controller) return;
  city::Fuel& fuel = gm.fuel();
  engine::Text* alert = gm.alertTxt.get();
  if (controller->fuelTank > kFullTank) {
    if (alert) {
      alert->SetText("YOU'VE ENOUGH FUEL");
      alert->gameObject()->SetActive(true);
    }
    gm.Invoke("FuelAlertTxtOff", kFuelAlertTime);
    return;
  }
  auto* pump = v.GetComponent<PumpCollider>();
  gm.HideRewardPopups();
  if (alert) alert->gameObject()->SetActive(false);
  if (engine::Transform* area = v.transform()->parent()) {
    gm.refillCollider = area->gameObject();
    area->gameObject()->SetActive(false);
  }
  DrivingHud(gm, false);
  SetControllerEnabled(false);
  SetKinematic(true);
  if (pump && pump->carPosPoint) {
    if (CarCustomizationProcess* r = record())
      r->PlaceAt(*pump->carPosPoint);
    else
      PlacePose(*transform(), *pump->carPosPoint);
  }

  GameManager::SetShown(gm.map, false);
  GameManager::SetShown(gm.refillPetrolPanel, true);
  GameManager::SetShown(gm.cashCanvas, true);
  Show(gm.CashChild(city::layout::kCashChildCash), true);
  Show(gm.CashChild(city::layout::kCashChildExperience), false);

  carRefillPrice = controller->fuelTank <= 0.f ? kEmptyTankPrice : kRefillPrice;
  if (fuel.coinsPurchaseRefillTxt) fuel.coinsPurchaseRefillTxt->SetText(std::to_string(carRefillPrice));

  GameManager::SetShown(gm.carCam, false);
  if (pump) {
    fuel.pumpCam = pump->cam;
    Show(pump->cam.get(), true);
    if (SceneObject* guy = pump->pumpGuy.get()) {
      if (auto* anim = guy->GetComponentInChildren<engine::Animator>(true)) {
        anim->SetBool("IsIdle", false);
        anim->SetBool("IsFilling", true);
      }
      if (pump->pumpGuyFillingPosPoint) PlacePose(*guy->transform(), *pump->pumpGuyFillingPosPoint);
      fuel.pumpGuy = guy;
      fuel.pumpGuyStandingPos = pump->pumpGuyStandingPosPoint;
    }
  }
  if (prefs().GetInt(keys::Tut_GasRefill) != 1) {
    if (alert) alert->gameObject()->SetActive(false);
    GameManager::SetShown(gm.instructionPanel, false);
    if (gm.instructionText) gm.instructionText->gameObject()->SetActive(false);
  }
}

void Car_Col_Detection::EnterPark(SceneObject& v, GameManager& gm) {
  auto* park = v.GetComponent<ParkCollision>();
  city::Parking& parking = gm.parking();
  const float yaw = transform()->eulerAngles().y;
  if (!park) return;
  if (yaw < park->rotTarget) {
    if (engine::Text* t = ComeCloserText(gm)) t->SetText("MAKE A FORWARD PARKING");
    return;
  }
  parking.isTimerOn = false;
  ScrollArrows(park->arrows, false);
  Paint(park->arrows, kArrowsDone);
  Paint(park->plane, kPlaneDone);

  parkedCollider = &v;
  finishVolume_ = &v;
  if (auto* box = v.GetComponent<engine::BoxCollider>()) box->SetEnabled(false);

  if (SceneObject* cam = parking.rotateAroundCam.get()) {
    cam->transform()->SetParent(v.transform());
    if (park->camPoint) PlacePose(*cam->transform(), *park->camPoint);
  }
  SetControllerEnabled(false);
  SetKinematic(true);
  DrivingHud(gm, false);
  EngineSound(gm, false);
  GameManager::SetShown(parking.rotateAroundCam, true);
  GameManager::SetShown(gm.carCam, false);

  if (SceneObject* celebration = v.GetChild(1)) {
    celebration->SetActive(true);
    for (int i = 0; i < celebration->childCount(); ++i)
      if (auto* ps = celebration->GetChild(i)->GetComponent<engine::ParticleSystem>()) ps->Play();
  }
  if (engine::Transform* bay = v.transform()->parent()) {
    Show(bay->gameObject()->GetChild(0), false);
    Show(bay->gameObject()->GetChild(3), false);
  }
  if (prefs().GetInt(keys::Tut_GetLicense) != 1) {
    GameManager::SetShown(gm.tut_ChangeCameraAngles, false);
    GameManager::SetShown(gm.instructionPanel, false);
    if (gm.instructionText) gm.instructionText->gameObject()->SetActive(false);
  }
  GameManager::SetShown(parking.comeCloserTxt, false);
  gm.PlayMissionComplete();
  StartCoroutine(Parking_Finish_CutScene());
}

engine::Routine Car_Col_Detection::Parking_Finish_CutScene() {
  co_await engine::Wait(kFinishOrbitTime);
  GameManager* gm = GameManager::instance.get();
  if (!gm) co_return;
  city::Parking& parking = gm->parking();
  if (gm->carCam)
    if (auto* cam = gm->carCam->GetComponent<vehicle::CarCamera>()) cam->ResetToTPS();

  const bool regular = prefs().GetInt(keys::Tut_GetLicense) == 1;
  if (regular) {
    EngineSound(*gm, true);
    SetText(parking.xpEarnedTxt, std::string(kParkingXpText));
    SetText(parking.BaseRewardsTxt, std::to_string(kParkingBaseReward));
    const int allowed = parking.parkingLvlNo < 16 ? kEasyCrashAllowance : kHardCrashAllowance;
    SetText(parking.CrashCountRewardsTxt, fmt::format("{}/{}", parking.crashesCount, allowed));
    CrashCounter = (allowed - parking.crashesCount) * kPerCrashReward;
    SetText(parking.CrashRewardsTxt, std::to_string(CrashCounter));
    TimerCounter = static_cast<int>(parking.Timer * kPerSecondReward);
    SetText(parking.TimerRewardsTxt, std::to_string(TimerCounter));
    SetText(parking.TimerCountRewardsTxt, fmt::format("{:.0f}", parking.Timer));
    parking.currentTotalRewards = CrashCounter + TimerCounter + kParkingBaseReward;
    SetText(parking.TotalRewardsTxt, std::to_string(parking.currentTotalRewards));
    co_await engine::NextFrame();

    GameManager::SetShown(parking.comeCloserTxt, false);
    GameManager::SetShown(gm->parking_LvlComplete, true);
    GameManager::SetShown(gm->cashCanvas, true);
    Show(gm->CashChild(city::layout::kCashChildCash), true);
    Show(gm->CashChild(city::layout::kCashChildExperience), false);
    const int level = prefs().GetInt(keys::ParkingLevels);
    if (prefs().GetInt(keys::UnlockedParkingLevel) == level)
      prefs().SetInt(keys::UnlockedParkingLevel, prefs().GetInt(keys::UnlockedParkingLevel) + 1);
    if (level % 2 == 0 && !keys::FeedbackSaved(prefs()))
      if (auto* rate = RateUsUIController::Instance()) rate->ToggleRateUsPanal(true);
    if (auto* ads = TavrenRemoteAds::AdNetworks::Instance()) ads->ShowInterstitialAdLevelEnd();
  } else {
    co_await engine::Wait(kLicenceStepTime);
    GameManager::SetShown(parking.rotateAroundCam, false);
    GameManager::SetShown(gm->carCam, true);
    SceneObject* volume = finishVolume_.get();
    auto* park = volume ? volume->GetComponent<ParkCollision>() : nullptr;
    if (park && park->carParkedPoint) park->carParkedPoint->SetParent(nullptr);
    if (gm->carCanvas_Fade)
      if (auto* fade = gm->carCanvas_Fade->GetComponent<tween::Tween>()) fade->PlayBackward();
    GameManager::SetShown(parking.comeCloserTxt, false);
    const int lvl = parking.parkingLvlNo - 1;
    if (lvl >= 0 && lvl < static_cast<int>(gm->parkingLvls.size()))
      GameManager::SetShown(gm->parkingLvls[static_cast<size_t>(lvl)], false);
    parking.LicenseDoneBtn();
    co_await engine::Wait(kLicenceStepTime);

    GameManager::SetShown(gm->carCanvas_Fade, false);
    if (volume)
      if (auto* box = volume->GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
    GameManager::SetShown(parking.hudCanvas, false);
    GameManager::SetShown(parking.hudMarkers, false);
    parking.isParkingLevelStart = false;
    SetControllerEnabled(true);
    SetKinematic(false);
    Show(parking_Racing_Collider.get(), true);
    if (!keys::FeedbackSaved(prefs()))
      if (auto* rate = RateUsUIController::Instance()) rate->ToggleRateUsPanal(true);
  }

  xp::AwardParking(engine());
  if (GAManager* ga = GAManager::Instance())
    ga->NewProgressionEvent(
        analytics_events::progression::ParkingLevel(analytics_sdk::GAProgressionStatus::Complete, parking.parkingLvlNo));
  if (auto* ads = TavrenRemoteAds::AdNetworks::Instance()) ads->StartGameplayBreakTimeCounting();
}

void Car_Col_Detection::EnterCloser(SceneObject& v, GameManager& gm) {
  GameManager::SetShown(gm.parking().comeCloserTxt, true);
  if (engine::Text* t = ComeCloserText(gm)) t->SetText("MOVE FORWARD");
  auto* close = v.GetComponent<CloseCollision>();
  if (!close) return;
  ScrollArrows(close->arrows, true);
  Paint(close->arrows, kArrowsNear);
  Paint(close->plane, kPlaneNear);
}

void Car_Col_Detection::ExitCloser(SceneObject& v, GameManager& gm) {
  GameManager::SetShown(gm.parking().comeCloserTxt, false);
  auto* close = v.GetComponent<CloseCollision>();
  if (!close) return;
  ScrollArrows(close->arrows, false);
  Paint(close->arrows, kArrowsIdle);
  Paint(close->plane, kPlaneIdle);
}

void Car_Col_Detection::EnterNitro(SceneObject& v, GameManager& gm) {
  v.SetActive(false);
  if (gm.car_canvas)
    if (auto* nitro = gm.car_canvas->GetComponentInChildren<touch_controls::NitroButton>(true))
      if (SceneObject* first = nitro->gameObject()->GetChild(0))
        if (auto* fill = first->GetComponent<engine::Image>()) fill->SetFillAmount(1.f);
  if (gm.nitroPick) gm.nitroPick->Play();
}

void Car_Col_Detection::EnterBrake(SceneObject& v, GameManager& gm) {
  if (prefs().GetInt(keys::Tut_GetLicense) == 1) return;
  v.SetActive(false);
  GameManager::SetShown(gm.tut_RaceHand, false);
  Show(gm.ControlItem(kBrakeButton), true);
  GameManager::SetShown(gm.tut_BrakeHand, true);
  gm.isTutBrake = true;
}

void Car_Col_Detection::EnterGate(SceneObject& v, GameManager&) {
  SceneObject* gate = v.GetChild(0);
  auto* anim = gate ? gate->GetComponent<engine::Animator>() : nullptr;
  if (!anim) return;
  anim->SetEnabled(true);
  anim->SetBool("IsGateOpen", true);
  anim->SetBool("IsGateClose", false);
}

void Car_Col_Detection::ExitGate(SceneObject& v, GameManager&) {
  SceneObject* gate = v.GetChild(0);
  auto* anim = gate ? gate->GetComponent<engine::Animator>() : nullptr;
  if (!anim) return;
  anim->SetBool("IsGateOpen", false);
  anim->SetBool("IsGateClose", true);
}

void Car_Col_Detection::EnterGarage(SceneObject& v, GameManager& gm) {
  gm.HideRewardPopups();
  if (vehicle::CarController* c = carController.get()) c->SetCanControl(false);
  GameManager::SetShown(gm.map, false);
  EngineSound(gm, false);
  DrivingHud(gm, false);

  // The car the player sits in, which is the current car.
  if (CarCustomizationProcess* current = GameManager::RecordOf(gm.car.get()))
    prefs().SetInt(keys::GarageCar, current->car_Index);
  else
    prefs().SetInt(keys::GarageCar, carIndex());
  if (SceneObject* ret = v.GetChild(0)) {
    const engine::Vector3 p = ret->transform()->position();
    const engine::Vector3 r = ret->transform()->eulerAngles();
    prefs().SetFloat(keys::posX, p.x);
    prefs().SetFloat(keys::posY, p.y);
    prefs().SetFloat(keys::posZ, p.z);
    prefs().SetFloat(keys::rotX, r.x);
    prefs().SetFloat(keys::rotY, r.y);
    prefs().SetFloat(keys::rotZ, r.z);
  }
  prefs().SetInt(keys::ComesFromGarage, 1);
  GameManager::SetShown(gm.cashCanvas, false);
  GameManager::SetShown(gm.carCanvas_Fade, true);
  gm.Invoke("GoToGarage", kGarageDelay);
}

void Car_Col_Detection::EnterRaceTrack(SceneObject& v, GameManager& gm) {
  gm.HideRewardPopups();
  prefs().SetInt(v.tag() == keys::RaceTrack1 ? keys::RaceTrack1 : keys::RaceTrack2, 1);
  prefs().SetInt(keys::PlayerRaceCar, carIndex());
  if (auto* loading = LoadingManager::Instance())
    loading->LoadScene(kCityName);
  else
    sceneManager().LoadScene(kCityName);
}

void Car_Col_Detection::EnterParkingLvl(SceneObject& v, GameManager& gm) {
  gm.HideRewardPopups();
  StopAtEntrance(v, gm);
  gm.races().ShowParkingSelection();
  PlaceAtEntrance(v, gm);
}

void Car_Col_Detection::EnterStuntLvl(SceneObject& v, GameManager& gm) {
  gm.HideRewardPopups();
  prefs().SetInt(keys::StuntCar, carIndex());
  prefs().SetInt(keys::Stunt, 1);
  StopAtEntrance(v, gm);
  gm.races().ShowStuntSelection();
  PlaceAtEntrance(v, gm);
}

void Car_Col_Detection::StopAtEntrance(SceneObject& v, GameManager& gm) {
  parking_Racing_Collider = &v;
  v.SetActive(false);
  SetKinematic(true);
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
    body->Sleep();
  }
  SetControllerEnabled(false);
  EngineSound(gm, false);
  Show(gm.ChildOf(gm.car_canvas, "car_canvas", city::layout::kCarCanvasControlGroup), false);
}

void Car_Col_Detection::PlaceAtEntrance(SceneObject& v, GameManager& gm) {
  GameManager::SetShown(gm.map, false);
  Show(gm.CashChild(city::layout::kCashChildCash), false);
  Show(gm.CashChild(city::layout::kCashChildExperience), false);
  if (SceneObject* stop = v.GetChild(0)) {
    if (CarCustomizationProcess* r = record())
      r->PlaceAt(*stop->transform());
    else
      PlacePose(*transform(), *stop->transform());
  }
}

void Car_Col_Detection::EnterParkingLot(SceneObject& v, GameManager&) {
  auto* slot = v.GetComponent<ParkingSlot>();
  CarCustomizationProcess* r = record();
  if (r) r->isCarParked = true;
  parkingSlot = &v;
  // A car coming back into the slot it already holds stays parked as it is.
  if (!slot || slot->isOccupied) return;
  slot->isOccupied = true;
  engine::Transform* point = slot->point.get();
  if (!point) return;
  point->SetParent(nullptr);
  const int c = carIndex();
  const engine::Vector3 p = point->position();
  const engine::Quaternion q = point->rotation();
  prefs().SetFloat(keys::CarPOSX(c), p.x);
  prefs().SetFloat(keys::CarPOSY(c), p.y);
  prefs().SetFloat(keys::CarPOSZ(c), p.z);
  prefs().SetFloat(keys::CarROTX(c), q.x);
  prefs().SetFloat(keys::CarROTY(c), q.y);
  prefs().SetFloat(keys::CarROTZ(c), q.z);
  prefs().SetFloat(keys::CarROTW(c), q.w);
  prefs().SetString(keys::CarIsParked(c), keys::kTrue);
}

void Car_Col_Detection::ExitParkingLot(SceneObject&, GameManager&) {
  SceneObject* held = parkingSlot.get();
  if (!held) return;
  if (auto* slot = held->GetComponent<ParkingSlot>()) slot->isOccupied = false;
  if (CarCustomizationProcess* r = record()) r->isCarParked = false;
  parkingSlot.reset();
  prefs().SetString(keys::CarIsParked(carIndex()), keys::kFalse);
}

// ---- collisions -------------------------------------------------------------

void Car_Col_Detection::OnCollisionEnter(const engine::Collision& collision) {
  SceneObject* other = collision.gameObject;
  if (!other) return;
  if (other->tag() == "Obstacle") {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    city::Parking& parking = gm->parking();
    parking.crashesCount += 1;
    if (parking.crashesCount >= kCrashPulseFrom && parking.parkingLvlNo <= kEasyLevelsUpTo && parking.crashesTxt)
      if (auto* pulse = parking.crashesTxt->GetComponent<tween::Tween>()) pulse->Restart();
  } else if (other->tag() == "Tree") {
    engine::Rigidbody* body = collision.rigidbody;
    if (!body || !body->isKinematic()) return;
    body->SetKinematic(false);
    auto* sound = body->gameObject()->GetComponent<engine::AudioSource>();
    if (!sound) sound = other->GetComponent<engine::AudioSource>();
    if (sound && !sound->isPlaying()) sound->Play();
  }
}

// ---- helpers ----------------------------------------------------------------

void Car_Col_Detection::DrivingHud(GameManager& gm, bool on) {
  if (gm.car_canvas)
    if (auto* dash = gm.car_canvas->GetComponentInChildren<vehicle::Dashboard>(true)) dash->SetEnabled(on);
  Show(gm.ChildOf(gm.car_canvas, "car_canvas", city::layout::kCarCanvasGaugeGroup), on);
  Show(gm.ChildOf(gm.car_canvas, "car_canvas", city::layout::kCarCanvasControlGroup), on);
}

void Car_Col_Detection::EngineSound(GameManager& gm, bool on) {
  CarCustomizationProcess* r = record();
  if (r && r->isUsingRc2)
    Show(r->rc2.get(), on);
  else
    GameManager::SetShown(gm.carSound, on);
}

void Car_Col_Detection::SetKinematic(bool on) {
  if (vehicle::CarController* c = carController.get())
    c->SetKinematic(on);
  else if (auto* body = GetComponent<engine::Rigidbody>())
    body->SetKinematic(on);
}

void Car_Col_Detection::SetControllerEnabled(bool on) {
  if (vehicle::CarController* c = carController.get()) c->SetEnabled(on);
}

CarCustomizationProcess* Car_Col_Detection::record() const { return GetComponent<CarCustomizationProcess>(); }

int Car_Col_Detection::carIndex() const {
  CarCustomizationProcess* r = record();
  return r ? r->car_Index : 0;
}

bool Car_Col_Detection::inCity() const {
  return gameObject()->scene() && gameObject()->scene()->buildIndex() == kCityScene;
}
