#include "game/city/parking.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/shown.h"
#include "engine/core/transform.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/close_collision.h"
#include "game/cars/park_collision.h"
#include "game/cars/scrolling_texture.h"
#include "game/cars/volume_table.h"
#include "game/city/city_layout.h"
#include "game/frontend/rate_us_ui_controller.h"
#include "game/state/xp_manager.h"
#include "platform/tween/tween.h"
#include "platform/vehicle/car_camera.h"
#include "game/ads/ad_networks.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/city/game_manager.h"
#include "game/events/game_events.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"
#include "game/state/reward_manager.h"

namespace city {

namespace {

using engine::Color;
using engine::SceneObject;

// What the parking tests are tuned by, and what they tell the driver.
constexpr struct {
  // The finish: the camera circles the parked car, then each licence step.
  float finishOrbitTime = 2.5f;
  float licenceStepTime = 0.6f;
  // The reward: a fixed base, so much per crash under the level's
  // allowance (negative beyond it), so much per second left.
  int baseReward = 1120;
  std::string_view xpText = "210";
  int perCrashReward = 50;
  int perSecondReward = 5;
  // Crashes allowed below hardFromLevel, and from it on.
  int easyCrashAllowance = 3;
  int hardCrashAllowance = 1;
  int hardFromLevel = 16;
  // A rate-us offer follows every level number divisible by this.
  int rateUsEveryLevels = 2;
  std::string_view wrongWayRound = "MAKE A FORWARD PARKING";
  std::string_view moveForward = "MOVE FORWARD";
} kParking;

// Bay markings.
Color Rgb(int r, int g, int b) { return Color(r / 255.f, g / 255.f, b / 255.f, 1.f); }
const Color kArrowsNear = Rgb(255, 5, 0);
const Color kPlaneNear = Rgb(207, 97, 40);
const Color kArrowsIdle = Rgb(255, 250, 0);
const Color kPlaneIdle = Rgb(126, 156, 17);
const Color kArrowsDone = Rgb(87, 255, 0);
const Color kPlaneDone = Rgb(6, 255, 0);

using engine::SetShown;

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

void SetText(const engine::Ref<engine::Text>& t, std::string s) {
  if (t) t->SetText(std::move(s));
}

void PlacePose(engine::Transform& target, const engine::Transform& point) {
  target.SetPositionAndRotation(point.position(), point.rotation());
}

}  // namespace

void Parking::RegisterVolumes(VolumeTable& table) {
  table.OnCar("Park", [this](Car_Col_Detection& car, SceneObject& v) { EnterPark(car, v); });
  table.OnCar(
      "Closer", [this](Car_Col_Detection&, SceneObject& v) { EnterCloser(v); },
      [this](Car_Col_Detection&, SceneObject& v) { ExitCloser(v); });
}

engine::Text* Parking::ComeCloserText() {
  SceneObject* hint = comeCloserTxt.get();
  SceneObject* child = hint ? hint->GetChild(1) : nullptr;
  return child ? child->GetComponent<engine::Text>() : nullptr;
}

void Parking::EnterPark(Car_Col_Detection& car, SceneObject& v) {
  auto* park = v.GetComponent<ParkCollision>();
  const float yaw = car.transform()->eulerAngles().y;
  if (!park) return;
  if (yaw < park->rotTarget) {
    if (engine::Text* t = ComeCloserText()) t->SetText(std::string(kParking.wrongWayRound));
    return;
  }
  isTimerOn = false;
  ScrollArrows(park->arrows, false);
  Paint(park->arrows, kArrowsDone);
  Paint(park->plane, kPlaneDone);

  car.parkedCollider = &v;
  if (auto* box = v.GetComponent<engine::BoxCollider>()) box->SetEnabled(false);

  if (SceneObject* cam = rotateAroundCam.get()) {
    cam->transform()->SetParent(v.transform());
    if (park->camPoint) PlacePose(*cam->transform(), *park->camPoint);
  }
  car.SetControllerEnabled(false);
  car.SetKinematic(true);
  gm.DrivingHud(false);
  gm.EngineSound(car, false);
  GameManager::SetShown(rotateAroundCam, true);
  GameManager::SetShown(gm.carCam, false);

  if (SceneObject* celebration = v.GetChild(1)) {
    celebration->SetActive(true);
    for (int i = 0; i < celebration->childCount(); ++i)
      if (auto* ps = celebration->GetChild(i)->GetComponent<engine::ParticleSystem>()) ps->Play();
  }
  if (engine::Transform* bay = v.transform()->parent()) {
    SetShown(bay->gameObject()->GetChild(0), false);
    SetShown(bay->gameObject()->GetChild(3), false);
  }
  // The car stands in its bay: the level is passed (the cut scene and the
  // result panel follow).
  gm.engine().events().Publish(game_events::ParkingFinished{parkingLvlNo, true});
  GameManager::SetShown(comeCloserTxt, false);
  gm.PlayMissionComplete();
  car.StartCoroutine(FinishCutScene(&gm, &car, &v));
}

engine::Routine Parking::FinishCutScene(engine::Ref<GameManager> city_, Car_Col_Detection* car,
                                        engine::Ref<SceneObject> finishVolume) {
  co_await engine::Wait(kParking.finishOrbitTime);
  // The routine belongs to the car; the city may have gone while it waited.
  GameManager* gm = city_.get();
  if (!gm) co_return;
  Parking& parking = gm->parking();
  engine::Store& prefs = gm->prefs();
  if (gm->carCam)
    if (auto* cam = gm->carCam->GetComponent<vehicle::CarCamera>()) cam->ResetToTPS();

  const bool regular = prefs.GetInt(keys::Tut_GetLicense) == 1;
  if (regular) {
    gm->EngineSound(*car, true);
    SetText(parking.xpEarnedTxt, std::string(kParking.xpText));
    SetText(parking.BaseRewardsTxt, std::to_string(kParking.baseReward));
    const int allowed =
        parking.parkingLvlNo < kParking.hardFromLevel ? kParking.easyCrashAllowance : kParking.hardCrashAllowance;
    SetText(parking.CrashCountRewardsTxt, fmt::format("{}/{}", parking.crashesCount, allowed));
    car->CrashCounter = (allowed - parking.crashesCount) * kParking.perCrashReward;
    SetText(parking.CrashRewardsTxt, std::to_string(car->CrashCounter));
    car->TimerCounter = static_cast<int>(parking.Timer * kParking.perSecondReward);
    SetText(parking.TimerRewardsTxt, std::to_string(car->TimerCounter));
    SetText(parking.TimerCountRewardsTxt, fmt::format("{:.0f}", parking.Timer));
    parking.currentTotalRewards = car->CrashCounter + car->TimerCounter + kParking.baseReward;
    SetText(parking.TotalRewardsTxt, std::to_string(parking.currentTotalRewards));
    co_await engine::NextFrame();

    GameManager::SetShown(parking.comeCloserTxt, false);
    GameManager::SetShown(parking.parking_LvlComplete, true);
    GameManager::SetShown(gm->cashCanvas, true);
    SetShown(gm->CashChild(layout::kCashChildCash), true);
    SetShown(gm->CashChild(layout::kCashChildExperience), false);
    const int level = prefs.GetInt(keys::ParkingLevels);
    if (prefs.GetInt(keys::UnlockedParkingLevel) == level)
      prefs.SetInt(keys::UnlockedParkingLevel, prefs.GetInt(keys::UnlockedParkingLevel) + 1);
    if (level % kParking.rateUsEveryLevels == 0 && !keys::FeedbackSaved(prefs))
      if (auto* rate = RateUsUIController::Instance(gm->engine())) rate->ToggleRateUsPanal(true);
    if (auto* ads = TavrenRemoteAds::AdNetworks::Instance(gm->engine())) ads->ShowInterstitialAdLevelEnd();
  } else {
    co_await engine::Wait(kParking.licenceStepTime);
    GameManager::SetShown(parking.rotateAroundCam, false);
    GameManager::SetShown(gm->carCam, true);
    SceneObject* volume = finishVolume.get();
    auto* park = volume ? volume->GetComponent<ParkCollision>() : nullptr;
    if (park && park->carParkedPoint) park->carParkedPoint->SetParent(nullptr);
    if (gm->carCanvas_Fade)
      if (auto* fade = gm->carCanvas_Fade->GetComponent<tween::Tween>()) fade->PlayBackward();
    GameManager::SetShown(parking.comeCloserTxt, false);
    const int lvl = parking.parkingLvlNo - 1;
    if (lvl >= 0 && lvl < static_cast<int>(parking.parkingLvls.size()))
      GameManager::SetShown(parking.parkingLvls[static_cast<size_t>(lvl)], false);
    co_await engine::Wait(kParking.licenceStepTime);

    GameManager::SetShown(gm->carCanvas_Fade, false);
    if (volume)
      if (auto* box = volume->GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
    GameManager::SetShown(parking.hudCanvas, false);
    GameManager::SetShown(parking.hudMarkers, false);
    parking.isParkingLevelStart = false;
    car->SetControllerEnabled(true);
    car->SetKinematic(false);
    SetShown(car->parking_Racing_Collider.get(), true);
    if (!keys::FeedbackSaved(prefs))
      if (auto* rate = RateUsUIController::Instance(gm->engine())) rate->ToggleRateUsPanal(true);
  }

  xp::AwardParking(car->engine());
  if (GAManager* ga = GAManager::Instance(gm->engine()))
    ga->NewProgressionEvent(
        analytics_events::progression::ParkingLevel(analytics_sdk::GAProgressionStatus::Complete, parking.parkingLvlNo));
  if (auto* ads = TavrenRemoteAds::AdNetworks::Instance(gm->engine())) ads->StartGameplayBreakTimeCounting();
}

void Parking::EnterCloser(SceneObject& v) {
  GameManager::SetShown(comeCloserTxt, true);
  if (engine::Text* t = ComeCloserText()) t->SetText(std::string(kParking.moveForward));
  auto* close = v.GetComponent<CloseCollision>();
  if (!close) return;
  ScrollArrows(close->arrows, true);
  Paint(close->arrows, kArrowsNear);
  Paint(close->plane, kPlaneNear);
}

void Parking::ExitCloser(SceneObject& v) {
  GameManager::SetShown(comeCloserTxt, false);
  auto* close = v.GetComponent<CloseCollision>();
  if (!close) return;
  ScrollArrows(close->arrows, false);
  Paint(close->arrows, kArrowsIdle);
  Paint(close->plane, kPlaneIdle);
}


namespace {
void ReportReward(engine::Engine& e, std::string_view placement) {
  auto* ga = GAManager::Instance(e);
  if (!ga) return;
  auto* ads = TavrenRemoteAds::AdNetworks::Instance(e);
  ga->RewardAdEvent(ads ? std::string_view(ads->adName) : std::string_view{}, placement);
}
}  // namespace

void Parking::DoubleRewardWithAd() {
  wallet::Earn(gm.prefs(), {gm.decCoins, gm.incCoins}, currentTotalRewards);
  GameManager::SetShown(parking_LvlComplete, false);
  ReportReward(gm.engine(), analytics_events::ad_placement::kParkingDoubleRewardReceived);
}

void Parking::SkipLevelWithAd() {
  GameManager::SetShown(parkingSkipLvlPanel, false);
  GameManager::SetShown(parking_LvlFailed, false);
  GameManager::lvlFailAttempt(gm.engine()) = 0;
  if (gm.prefs().GetInt(keys::UnlockedParkingLevel) <= parkingLvlNo)
    gm.prefs().SetInt(keys::UnlockedParkingLevel, parkingLvlNo + 1);
}

void Parking::ContinueLevelWithAd() {
  GameManager::SetShown(parking_LvlFailed, false);
  crashesCount = 0;
  const size_t level = parkingLvlNo > 0 ? static_cast<size_t>(parkingLvlNo - 1) : 0;
  if (level < parkingLvlsTimer.size()) Timer = static_cast<float>(parkingLvlsTimer[level]);
  isTimerOn = true;
  ReportReward(gm.engine(), analytics_events::ad_placement::kParkingLvlTimerIncrease);
}

// These payouts report themselves.
void Parking::RegisterPayouts(CityPayouts& payouts) {
  payouts.Register(
      gm, reward_order::kParkingDouble, {}, [this] { return GameManager::IsShown(parking_LvlComplete); },
      [this] { DoubleRewardWithAd(); });
  payouts.Register(
      gm, reward_order::kParkingContinue, {},
      [this] { return GameManager::IsShown(parking_LvlFailed) && !GameManager::IsShown(parkingSkipLvlPanel); },
      [this] { ContinueLevelWithAd(); });
  payouts.Register(
      gm, reward_order::kParkingSkip, {}, [this] { return GameManager::IsShown(parkingSkipLvlPanel); },
      [this] { SkipLevelWithAd(); });
}

void Parking::CountCrash() {
  constexpr int kEasyLevelsUpTo = 15;  // the crash count pulses on these levels only
  constexpr int kCrashPulseFrom = 2;
  crashesCount += 1;
  if (crashesCount >= kCrashPulseFrom && parkingLvlNo <= kEasyLevelsUpTo && crashesTxt)
    if (auto* pulse = crashesTxt->GetComponent<tween::Tween>()) pulse->Restart();
}

}  // namespace city
