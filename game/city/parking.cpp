/*
 * Runs a parking test from the accept button until the car is back in the city. A coroutine fades
 * the car to its start, the frame checks watch time and crashes, and the bay's volumes detect the
 * finish. An attempt ends in EnterPark or Fail, and the panel buttons lead on through RunLevel,
 * ContinueLevelWithAd or QuitSequence. These paths share isParkingLevelStart, parked_ and
 * isTimerOn, so a new way in or out must leave all three right. Steps delayed by name need
 * RegisterMethods to have run first.
 */
#include "game/city/parking.h"

#include <fmt/format.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/shown.h"
#include "engine/core/transform.h"
#include "engine/media/camera.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/close_collision.h"
#include "game/cars/park_collision.h"
#include "game/cars/scrolling_texture.h"
#include "game/cars/volume_table.h"
#include "game/city/car_entry.h"
#include "game/city/city_layout.h"
#include "game/city/game_manager.h"
#include "game/city/races.h"
#include "game/city/tutorial.h"
#include "game/events/game_events.h"
#include "game/frontend/loading_manager.h"
#include "game/frontend/rate_us_ui_controller.h"
#include "game/state/keys.h"
#include "game/state/reward_manager.h"
#include "game/state/reward_pop_ups.h"
#include "game/state/wallet.h"
#include "game/state/xp_manager.h"
#include "platform/markers/hud_navigation.h"
#include "platform/tween/tween.h"
#include "platform/vehicle/car_camera.h"
#include "platform/vehicle/car_controller.h"

namespace city {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::SetShown;
using namespace layout;

// What the parking tests are tuned by, and what they tell the driver.
constexpr struct {
  // The start: the fade in and out around placing the car.
  float startFadeTime = 0.6f;
  // The car's engine is held to this during a test.
  float testTorque = 300.f;
  // The finish: the camera circles the parked car, then each licence step.
  float finishOrbitTime = 2.5f;
  // Waited twice in the licence finish: before the form opens and again after the licence is
  // granted.
  float licenceStepTime = 0.6f;
  // NEXT: the pay-out, then the panel goes, then the next level.
  float nextPayDelay = 1.7f;
  float nextPanelDelay = 0.4f;
  // From the NEXT tap to the next level this makes 1.7 + 0.4 + 2 = 4.1 seconds. A skipped level
  // has just this last wait.
  float nextLevelDelay = 2.f;
  // RETRY and the pause menu's restart wait behind the loading screen.
  float retryDelay = 4.f;
  // How long the car stays kinematic after RunLevel or a restart has placed it. The first start
  // does not use this; it releases the car after its own fade.
  float kinematicOffDelay = 1.f;
  // QUIT: fade, the loading screen's time, fade, then the car is back.
  float quitFade = 0.6f;
  float quitHold = 2.f;
  // The reward: a fixed base, so much per crash under the level's
  // allowance (negative beyond it), so much per second left.
  int baseReward = 1120;
  // Display text alone. The experience is granted by xp::AwardParking, so changing this does not
  // change the award.
  std::string_view xpText = "210";
  int perCrashReward = 50;
  int perSecondReward = 5;
  // Crashes allowed up to easyLevelsUpTo, and after it.
  int easyCrashAllowance = 3;
  int hardCrashAllowance = 1;
  int easyLevelsUpTo = 15;
  // The crash counter shows from this level, the crash limit from the next
  // level after the first.
  int crashCounterFrom = 3;
  // Compared with the number of crashes, not with a level: the counter pulses from the second
  // crash on.
  int crashPulseFrom = 2;
  // Failures in a row before the skip offer.
  int failuresBeforeSkip = 2;
  // The timer pulses at this many seconds left and fewer.
  float timerPulseFrom = 10.f;
  float minutesFrom = 60.f;
  // A rate-us offer follows every level number divisible by this.
  int rateUsEveryLevels = 2;
  std::string_view levelText = "LEVEL : ";
  std::string_view secondsSuffix = "Sec";
  std::string_view timesUp = "TIME'S UP";
  std::string_view crashed = "CRASHED";
  std::string_view licenceBanner = "PASS THIS TEST TO GET YOUR DRIVING LICENSE";
  std::string_view wrongWayRound = "MAKE A FORWARD PARKING";
  std::string_view moveForward = "MOVE FORWARD";
} kParking;

// The licence test hides these driving controls (the gas pedal stays: the
// lesson's hand points at it) and this lamp of the gauges.
constexpr int kLicenceHiddenControls[] = {4, 5, 6, kControlItemParking, kControlItemTowTruck};
constexpr int kLicenceHiddenLamp = 14;

// Bay markings.
Color Rgb(int r, int g, int b) { return Color(r / 255.f, g / 255.f, b / 255.f, 1.f); }
// The bay has three pairs of colours: near while the car is in the "Closer" volume, done once it
// has parked, and idle otherwise. RestoreBay returns a finished bay to idle.
const Color kArrowsNear = Rgb(255, 5, 0);
const Color kPlaneNear = Rgb(207, 97, 40);
const Color kArrowsIdle = Rgb(255, 250, 0);
const Color kPlaneIdle = Rgb(126, 156, 17);
const Color kArrowsDone = Rgb(87, 255, 0);
const Color kPlaneDone = Rgb(6, 255, 0);
// The texts' colours between attempts.
const Color kCrashTextColor = Color::White();
// On the 0 to 255 scale used by Rgb above, this is 231, 187, 16.
const Color kTimerTextColor{0.90588236f, 0.73333335f, 0.0627451f, 1.f};

// A missing object, renderer or material is passed over, so a bay may lack some of its markings.
void Paint(const engine::Ref<SceneObject>& o, Color c) {
  if (!o) return;
  if (auto* mesh = o->GetComponent<engine::MeshRenderer>(); mesh && mesh->material) mesh->material->color = c;
}

// Stopping the scroll also sets the texture offset to zero, so the arrows rest in one fixed
// position and not wherever the movement left them.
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

engine::Text* TextOf(const engine::Ref<SceneObject>& o) { return o ? o->GetComponent<engine::Text>() : nullptr; }

TavrenRemoteAds::AdNetworks* Ads(engine::Engine& e) { return TavrenRemoteAds::AdNetworks::Instance(e); }

void Progression(engine::Engine& e, analytics_sdk::GAProgressionStatus status, int level) {
  if (GAManager* ga = GAManager::Instance(e))
    ga->NewProgressionEvent(analytics_events::progression::ParkingLevel(status, level));
}

// Without an ad network the reward is still reported, with an empty network name.
void ReportReward(engine::Engine& e, std::string_view placement) {
  auto* ga = GAManager::Instance(e);
  if (!ga) return;
  auto* ads = Ads(e);
  ga->RewardAdEvent(ads ? std::string_view(ads->adName) : std::string_view{}, placement);
}

// Pausing leaves the scale wherever the tween had brought it, so the stop path sets it back to 1.
// Without that, a text could stay enlarged into the next attempt.
void Pulse(const engine::Ref<SceneObject>& o, bool restart) {
  if (!o) return;
  if (auto* pulse = o->GetComponent<tween::Tween>()) {
    if (restart) {
      pulse->Restart();
    } else {
      pulse->Pause();
      o->transform()->SetLocalScale({1, 1, 1});
    }
  }
}

// The car held still: velocities zero, kinematic, asleep.
void Freeze(vehicle::CarController* c) {
  if (!c) return;
  c->SetKinematic(true);
  c->Stop();
  if (engine::Rigidbody* body = c->rigidbody()) body->Sleep();
}

}  // namespace

// ---- rules -------------------------------------------------------------------

int Parking::CrashAllowance(int level) {
  // Levels 1 to 15 allow 3 crashes and level 16 onward allows 1. The same number sets the failure
  // limit and the crash part of the reward.
  return level <= kParking.easyLevelsUpTo ? kParking.easyCrashAllowance : kParking.hardCrashAllowance;
}

// Any value other than 1 means the licence is still to be earned. The store is read on each call,
// so the answer changes as soon as the licence is granted.
bool Parking::LicenceTest() const { return gm.prefs().GetInt(keys::Tut_GetLicense) != 1; }

// Fractions are cut off, not rounded: 59.9 gives "59Sec", 60 gives "1:00" and 125.4 gives "2:05".
// The countdown clamps its value to zero before calling this.
std::string Parking::TimerText(float seconds) {
  const int whole = static_cast<int>(seconds);
  if (seconds < kParking.minutesFrom) return std::to_string(whole) + std::string(kParking.secondsSuffix);
  return fmt::format("{0}:{1:02}", whole / 60, whole % 60);
}

// Levels count from 1 and the table from 0, so level 3 reads entry 2. A level below 1 reads the
// first entry, and one past the end of the table gets 0 seconds.
float Parking::LevelTime(int level) const {
  const size_t i = level > 0 ? static_cast<size_t>(level - 1) : 0;
  return i < parkingLvlsTimer.size() ? static_cast<float>(parkingLvlsTimer[i]) : 0.f;
}

Car_Col_Detection* Parking::CarWorld() const { return GameManager::WorldOf(gm.car.get()); }

// ---- volumes -----------------------------------------------------------------

void Parking::RegisterVolumes(VolumeTable& table) {
  // The finish has no exit handler: EnterPark switches its collider off, and RestoreBay or the
  // licence finish opens it again.
  table.OnCar("Park", [this](Car_Col_Detection& car, SceneObject& v) { EnterPark(car, v); });
  table.OnCar(
      "Closer", [this](Car_Col_Detection&, SceneObject& v) { EnterCloser(v); },
      [this](Car_Col_Detection&, SceneObject& v) { ExitCloser(v); });
}

void Parking::RegisterMethods() {
  // These names must match the strings given to gm.Invoke letter for letter, odd spellings
  // included, because the delayed calls find their method by name.
  gm.RegisterMethod("ParkingLvlNext", [this] { ParkingLvlNext(); });
  gm.RegisterMethod("ParkingRetry", [this] { ParkingRetry(); });
  gm.RegisterMethod("parkingLvlRestart", [this] { parkingLvlRestart(); });
  gm.RegisterMethod("CarParkingKinamaticOff", [this] { CarParkingKinamaticOff(); });
}

// The words sit on child 1 of the hint object. Null comes back when the hint, the child or its
// text is missing, and callers test for it.
engine::Text* Parking::ComeCloserText() {
  SceneObject* hint = comeCloserTxt.get();
  SceneObject* child = hint ? hint->GetChild(1) : nullptr;
  return child ? child->GetComponent<engine::Text>() : nullptr;
}

// ---- starting ----------------------------------------------------------------

void Parking::Accept_Parking_Challenge_Btn() {
  SceneObject* carRoot = gm.car.get();
  vehicle::CarController* controller = GameManager::ControllerOf(carRoot);
  const int level = gm.prefs().GetInt(keys::ParkingLevels);
  if (!carRoot || !controller) {
    gm.log().Warning("Parking: no current car to take the test with; nothing starts");
    return;
  }
  // Valid levels run from 1 to LevelCount(). Like the check above, this comes before anything is
  // changed, so a refusal leaves the city as it was.
  if (level < 1 || level > LevelCount()) {
    gm.log().Warningf("Parking: \"ParkingLevels\" names level {}, which this city does not have ({} levels); "
                      "nothing starts",
                      level, LevelCount());
    return;
  }
  // Fuel use comes back on at the end of the licence test or in QuitSequence; a new way out of the
  // test has to do the same.
  controller->useFuelConsumption = false;
  // The reward offers wait until the test is over (quitting restarts them).
  if (RewardPopUps* popUps = RewardPopUps::Instance(gm.engine())) popUps->HideAllPopUps();
  gm.DrivingHud(false);
  SetShown(gm.ControlItem(kControlItemDrive), false);
  SetShown(gm.ControlItem(kControlItemParking), true);

  parkingLvlNo = level;
  SetText(parking_LvlNoTxt, std::string(kParking.levelText) + std::to_string(level));
  ShowCourse(level, true);

  controller->SetEnabled(false);
  // Read before the cap overwrites it. QuitSequence and the licence finish put this value back,
  // and leave the torque alone if it is not above zero.
  carTorque = controller->engineTorque;
  controller->engineTorque = kParking.testTorque;
  HideOtherCars();
  // Cleared before the coroutine starts: the frame checks may run during the fade, and a count
  // left over from the last attempt could fail this one at once.
  crashesCount = 0;
  timedOut_ = false;
  parked_ = false;
  SetCrashText();
  gm.StartCoroutine(StartSequence());
  // The counting starts again when the test is finished or quit.
  if (auto* ads = Ads(gm.engine())) ads->StopGameplayBreakTimeAdCounting();
}

// Covers the screen, moves the car, then uncovers it: two waits of 0.6 seconds, so 1.2 seconds
// pass before the player can drive. The timer starts after both, so the fade costs no time.
engine::Routine Parking::StartSequence() {
  GameManager::SetShown(gm.races().mapPoints, false);
  GameManager::SetShown(gm.map, false);
  // CountCrash, EnterPark and EnterCloser ignore the car until this is set.
  isParkingLevelStart = true;
  GameManager::SetShown(hudCanvas, true);
  GameManager::SetShown(hudMarkers, true);
  if (SceneObject* m = hudMarkers.get())
    if (auto* system = m->GetComponent<markers::HudNavigationSystem>()) {
      // The marker system is pointed at the car and its camera on each start, since the player may
      // have changed cars since the last test.
      if (gm.carCam) system->camera = gm.carCam->GetComponent<engine::Camera>();
      if (SceneObject* c = gm.car.get()) system->player = c->transform();
    }
  // Has to come before FreezeAtStart, which moves the car away from the pose recorded here.
  if (SceneObject* c = gm.car.get(); c && BeforeParkingCarPoint)
    BeforeParkingCarPoint->SetPositionAndRotation(c->transform()->position(), c->transform()->rotation());
  GameManager::SetShown(gm.carCanvas_Fade, true);
  GameManager::SetShown(parking_LvlNoImage, true);
  co_await engine::Wait(kParking.startFadeTime);

  // Done while the fade covers the view, so the jump to the start point is not seen.
  FreezeAtStart();
  if (gm.carCanvas_Fade)
    if (auto* fade = gm.carCanvas_Fade->GetComponent<tween::Tween>()) fade->PlayBackward();
  co_await engine::Wait(kParking.startFadeTime);

  // The car is looked up again after the waits, not carried over from before them.
  vehicle::CarController* controller = GameManager::ControllerOf(gm.car.get());
  if (controller) {
    controller->SetKinematic(false);
    controller->SetEnabled(true);
  }
  GameManager::SetShown(gm.carCanvas_Fade, false);
  gm.DrivingHud(true);
  GameManager::SetShown(gm.cashCanvas, false);
  GameManager::SetShown(gm.carEntry().exitCarButton, false);
  GameManager::SetShown(crashesImage, parkingLvlNo >= kParking.crashCounterFrom);
  // The licence test has no clock. isTimerOn is set in the other branch alone, so TimeCalcultion
  // returns at once and the learner cannot run out of time.
  if (LicenceTest()) {
    if (CarCustomizationProcess* record = GameManager::RecordOf(gm.car.get())) GameManager::SetShown(record->rc2, true);
    gm.ShowBanner(kParking.licenceBanner);
    for (int item : kLicenceHiddenControls) SetShown(gm.ControlItem(item), false);
    if (SceneObject* extras = gm.GaugeItem(kGaugeExtras)) SetShown(extras->GetChild(kLicenceHiddenLamp), false);
    GameManager::SetShown(gm.tutorial().tut_RaceHand, true);
    GameManager::SetShown(gm.tutorial().tut_BrakeCollider, true);
  } else {
    GameManager::SetShown(timerImage, true);
    Timer = LevelTime(parkingLvlNo);
    SetText(timerTxt, TimerText(Timer));
    isTimerOn = true;
  }
  Progression(gm.engine(), analytics_sdk::GAProgressionStatus::Start, parkingLvlNo);
}

// Shared by the first start, RunLevel and the restart from the pause menu. It leaves the car
// disabled and kinematic, so each caller must enable the controller and see to it that the body is
// released.
void Parking::FreezeAtStart() {
  vehicle::CarController* controller = GameManager::ControllerOf(gm.car.get());
  Freeze(controller);
  if (controller) controller->SetEnabled(false);
  // If parkingLvlNo were 0, the cast would wrap to a huge index, the bounds test would fail and
  // the car would stay where it is.
  const size_t i = static_cast<size_t>(parkingLvlNo - 1);
  CarCustomizationProcess* record = GameManager::RecordOf(gm.car.get());
  if (record && i < parkingCarStartPoints.size() && parkingCarStartPoints[i]) record->PlaceAt(*parkingCarStartPoints[i]);
}

// A level below 1 counts as the first course, and one beyond the list changes nothing.
void Parking::ShowCourse(int level, bool shown) {
  const size_t i = level > 0 ? static_cast<size_t>(level - 1) : 0;
  if (i < parkingLvls.size()) GameManager::SetShown(parkingLvls[i], shown);
}

void Parking::HideOtherCars() {
  for (auto& c : gm.allCars)
    if (c && c.get() != gm.car.get()) c->SetActive(false);
}

void Parking::ShowLoadingScreen() {
  if (auto* loading = LoadingManager::Instance(gm.engine())) loading->ShowLoadingScreen(false);
}

// Two crashes read "2/3" on level 10; a fresh start on level 16 reads "0/1".
void Parking::SetCrashText() {
  if (engine::Text* t = TextOf(crashesTxt))
    t->SetText(fmt::format("{}/{}", crashesCount, CrashAllowance(parkingLvlNo)));
}

// ---- the city frame ----------------------------------------------------------

void Parking::CarChecks(float dt) {
  // The order matters when both limits are reached in one frame: the time-out puts up the failure
  // panel first, and CrashLimit then finds it shown and stays out.
  TimeCalcultion(dt);
  CrashLimit();
}

void Parking::TimeCalcultion(float dt) {
  if (!isTimerOn) return;
  // The clock may drop below zero once, which is what marks the time-out; this test keeps it from
  // falling further, and the text shows 0 instead.
  if (Timer >= 0) {
    Timer -= dt;
    SetText(timerTxt, TimerText(Timer < 0 ? 0.f : Timer));
    // The last seconds pulse; restarted only once a pulse has played out,
    // so it shows (one restarted every frame would never leave its start).
    if (Timer < kParking.minutesFrom && Timer <= kParking.timerPulseFrom && timerTxt)
      if (auto* pulse = timerTxt->gameObject()->GetComponent<tween::Tween>(); pulse && !pulse->isPlaying())
        pulse->Restart();
  }
  if (Timer < 0 && !GameManager::IsShown(parking_LvlFailed)) {
    // ContinueLevelWithAd reads this to choose between refilling the clock and clearing the
    // crashes.
    timedOut_ = true;
    Fail(kParking.timesUp);
  }
}

void Parking::CrashLimit() {
  // The first level (and so the licence test) has no crash limit.
  if (parkingLvlNo <= 1 || parked_) return;
  SetCrashText();
  // Reaching the allowance is enough to fail: the third crash on level 10, the first on level 16.
  // The panel test keeps Fail from running again in later frames while the count stays high.
  if (crashesCount >= CrashAllowance(parkingLvlNo) && !GameManager::IsShown(parking_LvlFailed)) {
    timedOut_ = false;
    Fail(kParking.crashed);
  }
}

void Parking::Fail(std::string_view reason) {
  // Stopped for either reason. After a crash failure the time left stays in Timer, ready for
  // ContinueLevelWithAd.
  isTimerOn = false;
  // The car waits under the panel: no driving into the bay behind it.
  if (vehicle::CarController* c = GameManager::ControllerOf(gm.car.get())) {
    c->SetEnabled(false);
    c->Stop();
  }
  SetShown(gm.ChildOf(gm.car_canvas, "car_canvas", kCarCanvasControlGroup), false);
  GameManager::SetShown(parking_LvlFailed, true);
  SetText(failReasonTxt, std::string(reason));
  // A reference to the manager's own counter, so the increase and the reset below outlast this
  // call.
  int& failures = GameManager::lvlFailAttempt(gm.engine());
  failures += 1;
  // With a limit of 2, the third counted failure brings up the skip offer. The count then starts
  // again from zero, so three more are needed for the next one.
  if (failures > kParking.failuresBeforeSkip) {
    GameManager::SetShown(parkingSkipLvlPanel, true);
    failures = 0;
  }
  if (auto* ads = Ads(gm.engine())) ads->ShowInterstitialAdLevelEnd();
  Progression(gm.engine(), analytics_sdk::GAProgressionStatus::Fail, parkingLvlNo);
}

void Parking::CountCrash() {
  // Bumps outside a test do not count. The crash is merely added here; CrashLimit decides in the
  // frame check whether it ends the attempt.
  if (!isParkingLevelStart) return;
  crashesCount += 1;
  SetCrashText();
  // The warning pulse suits the levels that allow 3 crashes, where the second leaves one in hand.
  // With an allowance of 1 the first crash already ends the attempt.
  if (crashesCount >= kParking.crashPulseFrom && parkingLvlNo <= kParking.easyLevelsUpTo) Pulse(crashesTxt, true);
}

// ---- the finish --------------------------------------------------------------

void Parking::EnterPark(Car_Col_Detection& car, SceneObject& v) {
  auto* park = v.GetComponent<ParkCollision>();
  // The parked_ test matters when the volume reports the car more than once: a second pass would
  // start a second finish and award the level twice.
  if (!park || !isParkingLevelStart || parked_) return;
  // The heading in degrees must reach rotTarget. With a target of 90, a yaw of 85 brings up the
  // message and 90 passes. A refusal leaves parked_ false, so the driver can pull out, turn and
  // try again.
  const float yaw = car.transform()->eulerAngles().y;
  if (yaw < park->rotTarget) {
    if (engine::Text* t = ComeCloserText()) t->SetText(std::string(kParking.wrongWayRound));
    return;
  }
  // Set before the rest of the finish, because from here on CrashLimit must no longer fail the
  // attempt.
  parked_ = true;
  isTimerOn = false;
  ScrollArrows(park->arrows, false);
  Paint(park->arrows, kArrowsDone);
  Paint(park->plane, kPlaneDone);

  // RestoreBay finds the finished bay through this reference, so it has to be set before the
  // panels can lead on.
  car.parkedCollider = &v;
  GameManager::SetShown(hudMarkers, false);  // the car is there
  // A closed finish cannot trigger again while the car stands in it.
  if (auto* box = v.GetComponent<engine::BoxCollider>()) box->SetEnabled(false);

  if (SceneObject* cam = rotateAroundCam.get()) {
    cam->transform()->SetParent(v.transform());
    if (park->camPoint) PlacePose(*cam->transform(), *park->camPoint);
  }
  // Switched off and made kinematic, the car can neither be driven nor roll out of the bay during
  // the cut scene.
  car.SetControllerEnabled(false);
  car.SetKinematic(true);
  gm.DrivingHud(false);
  gm.EngineSound(car, false);
  // The circling camera comes on before the car's own goes off, so there is no gap without a view.
  GameManager::SetShown(rotateAroundCam, true);
  GameManager::SetShown(gm.carCam, false);

  if (SceneObject* celebration = v.GetChild(1)) {
    celebration->SetActive(true);
    for (int i = 0; i < celebration->childCount(); ++i)
      if (auto* ps = celebration->GetChild(i)->GetComponent<engine::ParticleSystem>()) ps->Play();
  }
  if (engine::Transform* bay = v.transform()->parent()) {
    // RestoreBay shows these two children again by the same indices, so a change to the bay's
    // layout affects both places.
    SetShown(bay->gameObject()->GetChild(0), false);
    SetShown(bay->gameObject()->GetChild(3), false);
  }
  // The car stands in its bay: the level is passed (the cut scene and the
  // result panel follow).
  gm.engine().events().Publish(game_events::ParkingFinished{parkingLvlNo, true});
  GameManager::SetShown(comeCloserTxt, false);
  gm.PlayMissionComplete();
  // The manager and the volume are passed as references that are looked up again, because the
  // routine runs on the car and may outlast them.
  car.StartCoroutine(FinishCutScene(&gm, &car, &v));
}

// Splits into the result panel with its reward or the licence form, and both meet again at the end
// for the experience and the reports. A raw manager pointer must not be carried across a wait,
// which is why city_ is read again after the pauses.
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

  // Read before the form is shown, since the form's button changes this key while the routine is
  // still running.
  const bool regular = prefs.GetInt(keys::Tut_GetLicense) == 1;
  if (regular) {
    gm->EngineSound(*car, true);
    SetText(parking.xpEarnedTxt, std::string(kParking.xpText));
    SetText(parking.BaseRewardsTxt, std::to_string(kParking.baseReward));
    const int allowed = CrashAllowance(parking.parkingLvlNo);
    SetText(parking.CrashCountRewardsTxt, fmt::format("{}/{}", parking.crashesCount, allowed));
    // On level 5 with one crash this is (3 - 1) * 50 = 100. The first level has no crash limit, so
    // five crashes there would give (3 - 5) * 50 = -100, taken off the total.
    car->CrashCounter = (allowed - parking.crashesCount) * kParking.perCrashReward;
    SetText(parking.CrashRewardsTxt, std::to_string(car->CrashCounter));
    // The cast drops the fraction: 12.7 seconds left pay 63, not 63.5.
    car->TimerCounter = static_cast<int>(parking.Timer * kParking.perSecondReward);
    SetText(parking.TimerRewardsTxt, std::to_string(car->TimerCounter));
    SetText(parking.TimerCountRewardsTxt, fmt::format("{:.0f}", parking.Timer));
    // With 100 for crashes and 63 for time, the total is 1283. It is not paid here; NextSequence
    // does that after the NEXT tap, which leaves room for doubling.
    parking.currentTotalRewards = car->CrashCounter + car->TimerCounter + kParking.baseReward;
    SetText(parking.TotalRewardsTxt, std::to_string(parking.currentTotalRewards));
    co_await engine::NextFrame();
    gm = city_.get();
    if (!gm) co_return;

    GameManager::SetShown(parking.comeCloserTxt, false);
    GameManager::SetShown(parking.parking_LvlComplete, true);
    GameManager::SetShown(gm->cashCanvas, true);
    SetShown(gm->CashChild(kCashChildCash), true);
    SetShown(gm->CashChild(kCashChildExperience), false);
    // Passing the highest unlocked level opens one more, while passing an older one opens nothing.
    // With 5 unlocked, passing level 5 makes it 6 and passing level 3 leaves it at 5.
    const int level = prefs.GetInt(keys::ParkingLevels);
    // The last level opens nothing beyond it.
    if (prefs.GetInt(keys::UnlockedParkingLevel) == level && level < parking.LevelCount())
      prefs.SetInt(keys::UnlockedParkingLevel, prefs.GetInt(keys::UnlockedParkingLevel) + 1);
    if (level % kParking.rateUsEveryLevels == 0 && !keys::FeedbackSaved(prefs))
      if (auto* rate = RateUsUIController::Instance(gm->engine())) rate->ToggleRateUsPanal(true);
    if (auto* ads = Ads(gm->engine())) ads->ShowInterstitialAdLevelEnd();
  } else {
    co_await engine::Wait(kParking.licenceStepTime);
    gm = city_.get();
    if (!gm) co_return;
    GameManager::SetShown(parking.rotateAroundCam, false);
    GameManager::SetShown(gm->carCam, true);
    SceneObject* volume = finishVolume.get();
    auto* park = volume ? volume->GetComponent<ParkCollision>() : nullptr;
    if (park && park->carParkedPoint) park->carParkedPoint->SetParent(nullptr);
    if (gm->carCanvas_Fade)
      if (auto* fade = gm->carCanvas_Fade->GetComponent<tween::Tween>()) fade->PlayBackward();
    GameManager::SetShown(parking.comeCloserTxt, false);
    parking.ShowCourse(parking.parkingLvlNo, false);
    // The licence form: its DONE button grants the licence.
    GameManager::SetShown(parking.licensePanel, true);
    // The test is also true when the city has gone, so the wait cannot hang; the check after it
    // then ends the routine.
    std::function<bool()> licensed = [city_] {
      GameManager* g = city_.get();
      return !g || g->prefs().GetInt(keys::Tut_GetLicense) == 1;
    };
    co_await engine::WaitUntil(licensed);
    co_await engine::Wait(kParking.licenceStepTime);
    gm = city_.get();
    if (!gm) co_return;

    GameManager::SetShown(gm->carCanvas_Fade, false);
    if (volume)
      if (auto* box = volume->GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
    GameManager::SetShown(parking.hudCanvas, false);
    GameManager::SetShown(parking.hudMarkers, false);
    GameManager::SetShown(parking.parking_LvlNoImage, false);
    // This path clears the attempt itself because it goes straight back to driving, without a
    // result panel or QuitSequence.
    parking.isParkingLevelStart = false;
    parking.parked_ = false;
    car->SetControllerEnabled(true);
    car->SetKinematic(false);
    // The test's engine cap and fuel switch end with it.
    if (vehicle::CarController* c = car->carController.get()) {
      if (parking.carTorque > 0) c->engineTorque = parking.carTorque;
      c->useFuelConsumption = true;
    }
    SetShown(car->parking_Racing_Collider.get(), true);
    if (!keys::FeedbackSaved(prefs))
      if (auto* rate = RateUsUIController::Instance(gm->engine())) rate->ToggleRateUsPanal(true);
  }

  // Both branches arrive here, so the licence test earns experience too. A routine that stopped
  // because the city had gone does not.
  xp::AwardParking(gm->engine());
  Progression(gm->engine(), analytics_sdk::GAProgressionStatus::Complete, parking.parkingLvlNo);
  if (auto* ads = Ads(gm->engine())) ads->StartGameplayBreakTimeCounting();
}

void Parking::EnterCloser(SceneObject& v) {
  if (!isParkingLevelStart) return;
  GameManager::SetShown(comeCloserTxt, true);
  // EnterPark may have changed this line to the forward parking message, so it is set afresh on
  // each approach.
  if (engine::Text* t = ComeCloserText()) t->SetText(std::string(kParking.moveForward));
  auto* close = v.GetComponent<CloseCollision>();
  if (!close) return;
  ScrollArrows(close->arrows, true);
  Paint(close->arrows, kArrowsNear);
  Paint(close->plane, kPlaneNear);
}

// Unlike EnterCloser this does not test isParkingLevelStart, so the hint goes and the markings
// turn idle even when the attempt ended with the car inside.
void Parking::ExitCloser(SceneObject& v) {
  GameManager::SetShown(comeCloserTxt, false);
  auto* close = v.GetComponent<CloseCollision>();
  if (!close) return;
  ScrollArrows(close->arrows, false);
  Paint(close->arrows, kArrowsIdle);
  Paint(close->plane, kPlaneIdle);
}

// ---- between attempts --------------------------------------------------------

void Parking::ResetPulses() {
  // Pulse puts the scale back but not the colour, so the colours are reset separately.
  Pulse(crashesTxt, false);
  if (engine::Text* t = TextOf(crashesTxt)) t->color = kCrashTextColor;
  if (timerTxt) {
    Pulse(engine::Ref<SceneObject>(timerTxt->gameObject()), false);
    timerTxt->color = kTimerTextColor;
  }
}

// Stops the clock, the crash count and the car, and nothing more. isParkingLevelStart and parked_
// keep their values, and callers set those for the path they take.
void Parking::StopAttempt() {
  isTimerOn = false;
  crashesCount = 0;
  SetCrashText();
  if (vehicle::CarController* c = GameManager::ControllerOf(gm.car.get())) c->Stop();
}

void Parking::RunLevel(float seconds) {
  // Begins an attempt for the next level or a retry, without the fades of StartSequence. Callers
  // set parkingLvlNo first, because the start point, the course and the crash counter are all
  // chosen by it.
  isParkingLevelStart = true;
  GameManager::SetShown(hudMarkers, true);
  parked_ = false;
  timedOut_ = false;
  FreezeAtStart();
  GameManager::SetShown(crashesImage, parkingLvlNo >= kParking.crashCounterFrom);
  ShowCourse(parkingLvlNo, true);
  Timer = seconds;
  SetText(timerTxt, TimerText(Timer));
  // A retried licence test also runs without a clock.
  isTimerOn = !LicenceTest();
  if (vehicle::CarController* c = GameManager::ControllerOf(gm.car.get())) c->SetEnabled(true);
  gm.DrivingHud(true);
  HideOtherCars();
  // The controller is already enabled, but the body stays kinematic for one more second, so the
  // car holds its start point until then.
  gm.Invoke("CarParkingKinamaticOff", kParking.kinematicOffDelay);
}

// Looks up the car when the delay is over, not when it was scheduled, and does nothing if there is
// none.
void Parking::CarParkingKinamaticOff() {
  if (vehicle::CarController* c = GameManager::ControllerOf(gm.car.get())) c->SetKinematic(false);
}

// The parked bay as it was before the car came: its markings back, its
// finish open again, the celebration gone.
namespace {
void RestoreBay(Car_Col_Detection* car) {
  if (!car) return;
  SceneObject* volume = car->parkedCollider.get();
  // A car that did not finish holds no bay, so calls after a failed or abandoned attempt end here.
  if (!volume) return;
  if (auto* box = volume->GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
  SetShown(volume->GetChild(1), false);
  if (engine::Transform* bay = volume->transform()->parent()) {
    SetShown(bay->gameObject()->GetChild(0), true);
    SetShown(bay->gameObject()->GetChild(3), true);
  }
  if (auto* park = volume->GetComponent<ParkCollision>()) {
    Paint(park->arrows, kArrowsIdle);
    Paint(park->plane, kPlaneIdle);
  }
  // Clearing this makes a second call do nothing, as happens after the last level, when
  // NextSequence restores the bay and QuitSequence asks again.
  car->parkedCollider.reset();
}
}  // namespace

// ---- the complete panel --------------------------------------------------------

void Parking::Parking2XBtn() {
  if (GAManager* ga = GAManager::Instance(gm.engine())) ga->CustomDesignEvent(analytics_events::design::kParking2XReward);
  // The button just shows the ad. The doubling comes from the payout registered in
  // RegisterPayouts, which calls DoubleRewardWithAd.
  if (auto* ads = Ads(gm.engine())) ads->ShowRewardedAd();
}

void Parking::DoubleRewardWithAd() {
  if (isDoubleReward) return;  // one doubling a level
  // Raises the amount still to be paid: 1283 becomes 2566. No money moves here; NextSequence pays
  // whatever this holds at that moment.
  currentTotalRewards *= 2;
  SetText(TotalRewardsTxt, std::to_string(currentTotalRewards));
  if (doubleRewardBtn) doubleRewardBtn->SetInteractable(false);
  isDoubleReward = true;
  ReportReward(gm.engine(), analytics_events::ad_placement::kParkingDoubleRewardReceived);
  if (GAManager* ga = GAManager::Instance(gm.engine()))
    ga->NewResourceEvent(analytics_events::resource::ParkingLevelReward(gm.prefs().GetInt(keys::ParkingLevels),
                                                                        static_cast<float>(currentTotalRewards)));
}

void Parking::Parking_NextBtn() {
  if (nextRunning_) return;  // a second tap pays nothing more
  nextRunning_ = true;
  gm.StartCoroutine(NextSequence());
}

engine::Routine Parking::NextSequence() {
  co_await engine::Wait(kParking.nextPayDelay);
  // The total is read after the first wait, so a doubling that arrives during those 1.7 seconds is
  // still paid.
  wallet::Earn(gm.prefs(), {gm.decCoins, gm.incCoins}, currentTotalRewards);
  co_await engine::Wait(kParking.nextPanelDelay);
  GameManager::SetShown(parking_LvlComplete, false);
  if (doubleRewardBtn) doubleRewardBtn->SetInteractable(true);
  GameManager::SetShown(gm.cashCanvas, false);
  ShowLoadingScreen();
  RestoreBay(CarWorld());
  StopAttempt();
  ShowCourse(parkingLvlNo, false);
  // Both guards belong to one result panel and are opened again for the next level's.
  isDoubleReward = false;
  nextRunning_ = false;
  gm.Invoke("ParkingLvlNext", kParking.nextLevelDelay);
}

void Parking::ParkingLvlNext() {
  ResetPulses();
  GameManager::SetShown(rotateAroundCam, false);
  GameManager::SetShown(gm.carCam, true);
  // The stored level moves on here and not at the finish, so a passed level and a skipped one
  // advance in the same way.
  const int next = gm.prefs().GetInt(keys::ParkingLevels) + 1;
  if (next > LevelCount()) {
    // Past the last level: back to the city, the last level kept.
    gm.StartCoroutine(QuitSequence());
    return;
  }
  gm.prefs().SetInt(keys::ParkingLevels, next);
  parkingLvlNo = next;
  SetText(parking_LvlNoTxt, std::string(kParking.levelText) + std::to_string(next));
  RunLevel(LevelTime(next));
  // Reported here and not in RunLevel, so a retry of the same level does not count as another
  // start.
  Progression(gm.engine(), analytics_sdk::GAProgressionStatus::Start, parkingLvlNo);
}

// ---- the failure panel ---------------------------------------------------------

void Parking::ParkingRetryBtn() {
  ShowLoadingScreen();
  GameManager::SetShown(parking_LvlFailed, false);
  GameManager::SetShown(parkingSkipLvlPanel, false);
  StopAttempt();
  ResetPulses();
  // The attempt is already cleared at this point; the car is moved four seconds later, when
  // ParkingRetry gives the level its full time again.
  gm.Invoke("ParkingRetry", kParking.retryDelay);
}

void Parking::ParkingRetry() { RunLevel(LevelTime(parkingLvlNo)); }

void Parking::Parking_ContinueBtn() {
  if (auto* ads = Ads(gm.engine())) ads->ShowRewardedAd();
}

// Resumes the same attempt from where the car stands and undoes just the cause of the failure. A
// time-out gets the full clock and keeps its crashes; a crash failure gets a clean count and keeps
// the time left.
void Parking::ContinueLevelWithAd() {
  if (timedOut_) {
    Timer = LevelTime(parkingLvlNo);
    ReportReward(gm.engine(), analytics_events::ad_placement::kParkingLvlTimerIncrease);
  } else if (crashesCount >= CrashAllowance(parkingLvlNo)) {
    crashesCount = 0;
    SetCrashText();
    ReportReward(gm.engine(), analytics_events::ad_placement::kParkingLvlCrashCounterReset);
  }
  timedOut_ = false;
  GameManager::SetShown(parking_LvlFailed, false);
  isTimerOn = true;
  // Together with the control group below, this gives back what Fail took from the driver.
  if (vehicle::CarController* c = GameManager::ControllerOf(gm.car.get())) c->SetEnabled(true);
  SetShown(gm.ChildOf(gm.car_canvas, "car_canvas", kCarCanvasControlGroup), true);
  ResetPulses();
}

void Parking::SkipParkingLvlBtn() {
  if (auto* ads = Ads(gm.engine())) ads->ShowRewardedAd();
}

void Parking::SkipLevelWithAd() { ParkingLvlSkip(); }

// Joins the normal route at ParkingLvlNext but does not call wallet::Earn, so a skipped level pays
// nothing.
void Parking::ParkingLvlSkip() {
  GameManager::SetShown(parking_LvlFailed, false);
  GameManager::SetShown(parkingSkipLvlPanel, false);
  GameManager::SetShown(gm.cashCanvas, false);
  ShowLoadingScreen();
  StopAttempt();
  ShowCourse(parkingLvlNo, false);
  // A skipped level opens the next one as a passed one would, so the level
  // list never falls behind the level played.
  engine::Store& prefs = gm.prefs();
  if (prefs.GetInt(keys::UnlockedParkingLevel) == parkingLvlNo && parkingLvlNo < LevelCount())
    prefs.SetInt(keys::UnlockedParkingLevel, parkingLvlNo + 1);
  gm.Invoke("ParkingLvlNext", kParking.nextLevelDelay);
}

// ---- leaving -------------------------------------------------------------------

void Parking::QuitParkingLvlBtn() {
  // A second run of the sequence would move the car and reset the HUD again. QuitSequence holds
  // this flag until its last step.
  if (quitting_) return;
  isTimerOn = false;
  ShowLoadingScreen();
  gm.StartCoroutine(QuitSequence());
  if (auto* ads = Ads(gm.engine())) ads->StartGameplayBreakTimeCounting();
}

engine::Routine Parking::QuitSequence() {
  quitting_ = true;
  isTimerOn = false;
  GameManager::SetShown(gm.carCanvas_Fade, true);
  GameManager::SetShown(timerImage, false);
  co_await engine::Wait(kParking.quitFade);
  GameManager::SetShown(gm.carCanvas_Fade, false);
  co_await engine::Wait(kParking.quitHold);
  GameManager::SetShown(gm.carCanvas_Fade, true);
  co_await engine::Wait(kParking.quitFade);

  if (gm.carCanvas_Fade)
    if (auto* fade = gm.carCanvas_Fade->GetComponent<tween::Tween>()) fade->PlayBackward();
  // The result panels go with the test.
  for (auto* panel : {&parking_LvlComplete, &parking_LvlFailed, &parkingSkipLvlPanel})
    GameManager::SetShown(*panel, false);
  RestoreBay(CarWorld());
  SceneObject* carRoot = gm.car.get();
  vehicle::CarController* controller = GameManager::ControllerOf(carRoot);
  CarCustomizationProcess* record = GameManager::RecordOf(carRoot);
  // A licensed driver's car goes to its garage point. Without the licence the tutorial is still
  // under way, so the car goes to the tutorial's refill point if there is one.
  if (!LicenceTest()) {
    Freeze(controller);
    if (record) record->CarOnGaragePoint();
  } else if (record && gm.tutorial().tut_RefillCarPoint) {
    record->PlaceAt(*gm.tutorial().tut_RefillCarPoint);
  }
  StopAttempt();
  ShowCourse(parkingLvlNo, false);
  GameManager::SetShown(rotateAroundCam, false);
  GameManager::SetShown(gm.carCam, true);
  co_await engine::Wait(kParking.quitFade);

  GameManager::SetShown(gm.carCanvas_Fade, false);
  gm.DrivingHud(true);
  SetShown(gm.ControlItem(kControlItemDrive), true);
  SetShown(gm.ControlItem(kControlItemParking), false);
  GameManager::SetShown(hudCanvas, false);
  GameManager::SetShown(hudMarkers, false);
  GameManager::SetShown(parking_LvlNoImage, false);
  GameManager::SetShown(gm.map, true);
  isParkingLevelStart = false;
  parked_ = false;
  // Both are looked up again because the wait above may have seen the current car change.
  carRoot = gm.car.get();
  controller = GameManager::ControllerOf(carRoot);
  if (Car_Col_Detection* world = GameManager::WorldOf(carRoot)) SetShown(world->parking_Racing_Collider.get(), true);
  if (controller) {
    controller->SetEnabled(true);
    if (carTorque > 0) controller->engineTorque = carTorque;
    controller->SetKinematic(false);
    controller->useFuelConsumption = true;
  }
  for (auto& c : gm.allCars) {
    CarCustomizationProcess* r = GameManager::RecordOf(c.get());
    if (c && r && !r->isCarPurchased) c->SetActive(false);
  }
  GameManager::SetShown(crashesImage, false);
  GameManager::SetShown(gm.cashCanvas, true);
  SetShown(gm.CashChild(kCashChildCash), true);
  // The result panel showed the cash alone, so the experience display has to be brought back as
  // well.
  SetShown(gm.CashChild(kCashChildExperience), true);
  GameManager::SetShown(gm.carEntry().exitCarButton, true);
  GameManager::SetShown(gm.races().mapPoints, true);
  if (RewardPopUps* popUps = RewardPopUps::Instance(gm.engine())) popUps->StartPopUps();
  if (GAManager* ga = GAManager::Instance(gm.engine())) ga->CustomDesignEvent(analytics_events::design::kParkingQuit);
  quitting_ = false;
}

void Parking::RestartFromPause() {
  // A finished or failed attempt has its own panel and its own ways on.
  if (parked_ || GameManager::IsShown(parking_LvlFailed) || restartPending_) return;
  StopAttempt();
  // The restart comes four seconds later; until then the car is frozen and disabled so it cannot
  // be driven behind the loading screen.
  if (vehicle::CarController* c = GameManager::ControllerOf(gm.car.get())) {
    Freeze(c);
    c->SetEnabled(false);
  }
  // Blocks further taps until parkingLvlRestart has run, so restarts do not pile up.
  restartPending_ = true;
  ShowLoadingScreen();
  gm.Invoke("parkingLvlRestart", kParking.retryDelay);
}

void Parking::parkingLvlRestart() {
  restartPending_ = false;
  FreezeAtStart();
  // FreezeAtStart has just disabled the controller. The body is released a second later by the
  // delayed call below.
  if (vehicle::CarController* c = GameManager::ControllerOf(gm.car.get())) c->SetEnabled(true);
  isTimerOn = !LicenceTest();
  gm.Invoke("CarParkingKinamaticOff", kParking.kinematicOffDelay);
}

// ---- rewarded-ad payouts (they report themselves) ----------------------------

void Parking::RegisterPayouts(CityPayouts& payouts) {
  // The three buttons ask for the same kind of ad, so each payout tests which panel is on screen
  // to tell whether the reward is meant for it.
  payouts.Register(
      gm, reward_order::kParkingDouble, {}, [this] { return GameManager::IsShown(parking_LvlComplete); },
      [this] { DoubleRewardWithAd(); });
  // The skip offer appears together with the failure panel, so this one must rule it out.
  // Otherwise a single ad would match both continuing and skipping.
  payouts.Register(
      gm, reward_order::kParkingContinue, {},
      [this] { return GameManager::IsShown(parking_LvlFailed) && !GameManager::IsShown(parkingSkipLvlPanel); },
      [this] { ContinueLevelWithAd(); });
  payouts.Register(
      gm, reward_order::kParkingSkip, {}, [this] { return GameManager::IsShown(parkingSkipLvlPanel); },
      [this] { SkipLevelWithAd(); });
}

}  // namespace city
