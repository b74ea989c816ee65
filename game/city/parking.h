#pragma once
// Parking tests: numbered levels played in the city with the current car,
// the first of them the tutorial's driving-licence test.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/city/city_feature.h"

namespace engine {
class Text;
}
class Car_Col_Detection;
class GameManager;

namespace city {

class Parking : public Feature {
 public:
  using Feature::Feature;

  void RegisterVolumes(VolumeTable& table) override;
  void RegisterPayouts(CityPayouts& payouts) override;

  int parkingLvlNo = 0;       // the level played, 1-based
  float Timer = 0;            // seconds left
  bool isTimerOn = false;
  int crashesCount = 0;
  bool isParkingLevelStart = false;  // a test is in progress
  int currentTotalRewards = 0;

  // The levels: one course, one start point of the car and one time limit
  // (seconds) each, by level - 1.
  std::vector<engine::Ref<engine::SceneObject>> parkingLvls;
  std::vector<engine::Ref<engine::Transform>> parkingCarStartPoints;
  std::vector<int> parkingLvlsTimer;
  // The level list a parking challenge point opens, and the result panels.
  engine::Ref<engine::SceneObject> parkingSelectionPanel;
  engine::Ref<engine::SceneObject> parking_LvlComplete, parking_LvlFailed, parkingSkipLvlPanel;
  // The licence test's panel.
  engine::Ref<engine::SceneObject> licensePanel;

  // The approach hint over the bay; the text under it (its second child)
  // tells the driver what to do.
  engine::Ref<engine::SceneObject> comeCloserTxt;
  // The camera that circles a car parked at the end of a test.
  engine::Ref<engine::SceneObject> rotateAroundCam;
  // The crash count that pulses (a tween) from the second crash.
  engine::Ref<engine::SceneObject> crashesTxt;
  // The test's own HUD and its on-screen markers.
  engine::Ref<engine::SceneObject> hudCanvas;
  engine::Ref<engine::SceneObject> hudMarkers;
  // The reward breakdown of a finished level.
  engine::Ref<engine::Text> xpEarnedTxt, BaseRewardsTxt, CrashCountRewardsTxt, CrashRewardsTxt, TimerRewardsTxt,
      TimerCountRewardsTxt, TotalRewardsTxt;

  // A car hit an obstacle: one more crash, and the count pulses from the
  // second one on the easier levels.
  void CountCrash();

  // Rewarded-ad payouts of a test: the finished level's reward once more,
  // skipping a level failed too often, and another try at a failed one.
  void DoubleRewardWithAd();
  void SkipLevelWithAd();
  void ContinueLevelWithAd();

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
  // The text under comeCloserTxt (its second child).
  engine::Text* ComeCloserText();
};

}  // namespace city
