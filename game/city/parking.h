#pragma once
// Parking tests: numbered levels played in the city with the current car,
// the first of them the tutorial's driving-licence test.
//
//   picker (LoadLevel) --> Accept_Parking_Challenge_Btn --> start (fade,
//   1.2 s) --> running: CarChecks every city frame (timer, crash limit)
//     --> failed: parking_LvlFailed (RETRY / CONTINUE with an ad / QUIT;
//         the skip offer after three failures in a row)
//     --> parked in the bay (the finish cut scene): parking_LvlComplete
//         (2X with an ad / NEXT / QUIT), or in the licence lesson the
//         licence form and the car back in the player's hands.
// During a test the car is the only car shown, its torque is capped and it
// burns no fuel; quitting restores all three.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/city/city_feature.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class Car_Col_Detection;
class GameManager;

namespace city {

class Parking : public Feature {
 public:
  using Feature::Feature;

  void RegisterVolumes(VolumeTable& table) override;
  void RegisterPayouts(CityPayouts& payouts) override;

  int parkingLvlNo = 0;       // the level played, 1-based; mirrors "ParkingLevels"
  float Timer = 0;            // seconds left
  bool isTimerOn = false;
  int crashesCount = 0;
  bool isParkingLevelStart = false;  // a test is in progress
  float carTorque = 0;        // the car's engine torque before the test
  int currentTotalRewards = 0;
  bool isDoubleReward = false;  // the passed level's reward was doubled by an ad

  // The levels: one course, one start point of the car and one time limit
  // (seconds) each, by level - 1.
  std::vector<engine::Ref<engine::SceneObject>> parkingLvls;
  std::vector<engine::Ref<engine::Transform>> parkingCarStartPoints;
  std::vector<int> parkingLvlsTimer;
  // Where the car stood when the test began.
  engine::Ref<engine::Transform> BeforeParkingCarPoint;
  // The level list a parking challenge point opens, and the result panels.
  engine::Ref<engine::SceneObject> parkingSelectionPanel;
  engine::Ref<engine::SceneObject> parking_LvlComplete, parking_LvlFailed, parkingSkipLvlPanel;
  engine::Ref<engine::Button> doubleRewardBtn;
  engine::Ref<engine::Text> failReasonTxt;
  // The licence form.
  engine::Ref<engine::SceneObject> licensePanel;

  // The test's HUD on the driving HUD: the level card, the timer, the crash
  // counter (its text pulses, a tween).
  engine::Ref<engine::SceneObject> parking_LvlNoImage, timerImage, crashesImage;
  engine::Ref<engine::Text> parking_LvlNoTxt, timerTxt;
  engine::Ref<engine::SceneObject> crashesTxt;

  // The approach hint over the bay; the text under it (its second child)
  // tells the driver what to do.
  engine::Ref<engine::SceneObject> comeCloserTxt;
  // The camera that circles a car parked at the end of a test.
  engine::Ref<engine::SceneObject> rotateAroundCam;
  // The test's own HUD and its on-screen markers (the way to the bay).
  engine::Ref<engine::SceneObject> hudCanvas;
  engine::Ref<engine::SceneObject> hudMarkers;
  // The reward breakdown of a finished level.
  engine::Ref<engine::Text> xpEarnedTxt, BaseRewardsTxt, CrashCountRewardsTxt, CrashRewardsTxt, TimerRewardsTxt,
      TimerCountRewardsTxt, TotalRewardsTxt;

  // ---- the level flow
  // Starts the level "ParkingLevels" with the current car (the level list
  // and the licence lesson call it).
  void Accept_Parking_Challenge_Btn();
  // Once per city frame while a test runs: the timer, then the crash limit.
  void CarChecks(float dt);
  void TimeCalcultion(float dt);
  void CrashLimit();
  // The result panels' buttons.
  void Parking2XBtn();
  void Parking_NextBtn();
  void ParkingRetryBtn();
  void Parking_ContinueBtn();
  void SkipParkingLvlBtn();
  void QuitParkingLvlBtn();
  // The pause menu's restart during a test: the level from its start point,
  // the time left kept.
  void RestartFromPause();
  // Called by name after the waits of the flow.
  void ParkingLvlNext();
  void ParkingRetry();
  void ParkingLvlSkip();
  void parkingLvlRestart();
  void CarParkingKinamaticOff();

  // A car hit an obstacle: one more crash, and the count pulses from the
  // second one on the easier levels.
  void CountCrash();

  // Rewarded-ad payouts of a test: the finished level's reward doubled,
  // skipping a level failed too often, and another try at a failed one.
  void DoubleRewardWithAd();
  void SkipLevelWithAd();
  void ContinueLevelWithAd();

  // Crashes a level allows (its display's "/3" or "/1").
  static int CrashAllowance(int level);
  // The licence lesson runs level 1 without timer or crash limit.
  bool LicenceTest() const;
  // The text the timer shows for `seconds` left.
  static std::string TimerText(float seconds);

  // Binds the scene's buttons to the handlers and names the delayed calls;
  // called by the scene builder once the panels exist.
  void RegisterMethods();

 private:
  // The bay: a car that stands in it the right way round ends the test.
  void EnterPark(Car_Col_Detection& car, engine::SceneObject& volume);
  // The approach to the bay: the hint and the arrows that lead in.
  void EnterCloser(engine::SceneObject& volume);
  void ExitCloser(engine::SceneObject& volume);
  // The end of a test: the camera circles the parked car, then the result
  // (or, in the licence lesson, the car back in the player's hands). It runs
  // on the car, and reads the city afresh after each wait.
  static engine::Routine FinishCutScene(engine::Ref<GameManager> city, Car_Col_Detection* car,
                                        engine::Ref<engine::SceneObject> finishVolume);
  engine::Routine StartSequence();
  engine::Routine NextSequence();
  engine::Routine QuitSequence();
  void Fail(std::string_view reason);
  // The car of the test held still at the level's start point (kinematic).
  void FreezeAtStart();
  // The level's course shown and everything of a running attempt set up:
  // timer (with `seconds` left), crash counter, controls, the other cars.
  void RunLevel(float seconds);
  // Stops everything of the attempt: timer, crashes, the car.
  void StopAttempt();
  void ResetPulses();
  void ShowCourse(int level, bool shown);
  void HideOtherCars();
  void ShowLoadingScreen();
  void SetCrashText();
  int LevelCount() const { return static_cast<int>(parkingLvls.size()); }
  float LevelTime(int level) const;
  Car_Col_Detection* CarWorld() const;
  // The text under comeCloserTxt (its second child).
  engine::Text* ComeCloserText();

  bool timedOut_ = false;  // the last failure was the timer's
  bool parked_ = false;    // the car stands in the bay; the attempt is over
  bool nextRunning_ = false;
  bool quitting_ = false;
  bool restartPending_ = false;
};

}  // namespace city
