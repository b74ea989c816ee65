#pragma once
// The guided tutorial as one feature: its objects (the tut_ hands, arrows,
// panels, cut scenes and points, wired here by the scene builder under
// their own names), the lesson chain of tutorial_lessons.h, the resume at
// the first unset flag on every city start, and each lesson's steps.
//
// A lesson's step is written here once. The handlers the lessons watch
// publish what happened on the engine's event bus (a car bought, sold,
// listed, entered, left; the map toggled) and carry on; the tutorial listens
// from the city's start and does the lesson's part. What the handlers keep
// are the locks the lessons put on them (the purchase chat allowing only
// the buy button, the licence test without timer...).
//
// The controls lesson follows the player's own input through the
// character's input hooks (move, look, jump), so the keyboard, a mouse drag,
// a gamepad and the on-screen joystick all teach it alike:
//   move hint --first move--> (1 s) run hint --full forward--> (1 s)
//   look-around hint --camera drag--> (1 s) jump hint --jump--> lesson done,
//   (1 s) the bus lesson's arrows and banner.
#include <string_view>
#include <vector>

#include "engine/core/event_bus.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/city/city_feature.h"
#include "game/city/tutorial_lessons.h"

namespace game_events {
struct CarPurchased;
struct CarSold;
struct CarListed;
struct CarEntered;
struct CarExited;
struct MapPanelToggled;
struct DealChatOpened;
struct DealChatClosed;
struct ParkingFinished;
struct TransportPanelOpened;
struct TravelDestinationChosen;
struct TravelArrived;
struct TransportPanelClosed;
struct CarWashed;
struct CarRefuelled;
struct TowTruckCalled;
}  // namespace game_events

namespace character {
class CharacterInput;
}

namespace city {

class Tutorial : public Feature {
 public:
  using Feature::Feature;
  ~Tutorial() override;

  void RegisterVolumes(VolumeTable& table) override;

  using ObjectRef = engine::Ref<engine::SceneObject>;
  using PointRef = engine::Ref<engine::Transform>;

  // ---- the tutorial's objects
  PointRef tut_OfcSpawnPoint, tut_NearCarSpawnPoint, tut_BuyAnotherCarPoint, tut_WashStationCarPoint,
      tut_RefillCarPoint, tut_CarWashPoint;
  std::vector<ObjectRef> tut_CarDirtyWheels;
  ObjectRef tut_GoToBusStopArrows, tut_PurchaseCarArrows, tut_GetInCarArrows, tut_PurchaseAnotherCarArrows,
      tut_GetInCarArrowsAfterAnotherPurchase, sellCarArrows, tut_Panel, tut_JunkyardHand, tut_GoHand, tut_BuyPanel,
      tut_BuyHand, tut_BuyerPanel, tut_BuyerHand, tut_AnotherBuyPanel, tut_AnotherBuyHand, tut_RacePanel,
      tut_RaceCircuitHand, tut_RaceCircuitSelectedHand, tut_RaceHand, tut_BrakeCollider, tut_BrakeHand,
      tut_ChangeCameraAngles, tut_StuntPanel, tut_StuntBackBtn, tut_CarWashCutScene, tut_CarWashCutSceneCam,
      tut_MapIconsCutScene, tut_OpenMapPanel, tut_OpenMapHand, tut_MoveMapHand, tut_SwipeTxt, tut_ZoomInHand,
      tut_ZoomOutHand, tut_TouchIconHand, tut_TouchIconTxt, tut_TurnOffTxt, tut_CloseMapPanel, tut_CloseMapHand,
      tut_MoveJoystickHand, tut_MoveJoystickTxt, tut_MoveJoystickFastHand, tut_MoveJoystickFastTxt,
      tut_LookAroundHand, tut_LookAroundTxt, tut_JumpHand, tut_JumpTxt, tut_AfterOfcNameCutScene, tut_FadePanel;
  // The car the wash lesson's cut scene takes to the wash.
  ObjectRef tut_Car;
  // The driving lesson has reached its brake marker.
  bool isTutBrake = false;

  // The bus lesson's objective banner.
  static constexpr std::string_view kGoToBusStopText = "GO TO BUS STOP";

  // ---- the chain
  // The first lesson of the chain whose flag is not set, or None.
  Lesson ResumeLesson() const;
  bool Done(Lesson l) const;
  // On the city's start while the tutorial runs: listens to the game's
  // events and rebuilds the start of the lesson the store says is next.
  void Resume();
  // Listens to the events the lessons end on, for the rest of the visit.
  void Listen();
  // The lesson's analytics progression ("Tutorial", its number, its phase),
  // when the analytics service runs.
  void SendStart(Lesson lesson);
  void SendComplete(Lesson lesson);

  // Where the controls lesson stands.
  enum class ControlsStep { Off, Move, ToRun, Run, ToLook, Look, ToJump, Jump, Done };
  ControlsStep controlsStep() const { return controlsStep_; }

  // Listens to the player's input hooks for the rest of the visit; called
  // once when the city starts.
  void HookCharacterInput();
  // Starts the controls lesson from its beginning: the stick at its normal
  // reach, the move hint, the look and jump items hidden.
  void StartControlsLesson();

  // The character's input hooks.
  void OnMoveInput(engine::Vector2 move);
  void OnLookInput();
  void OnJumpInput();

  // The message box's OK: closes it and goes on with the lesson it ends.
  void Tut_InstructionOkBtn();
  // The customization lesson's OK: to the garage with the current car.
  void ToTheGarage();
  // The wash lesson's cut scene of the car driving to the wash, and its end
  // with the car in the station's volume.
  void Tut_CarWashCutSceneOn();
  void Tut_CarWashCutSceneOff();
  // After the first wash: on to customization.
  void Tut_LetsCustomiseCar();
  // The licence lesson: the licence form's DONE (and the end of the
  // licence test) grants the licence and points at the race.
  void LicenseDoneBtn();

  // The map lesson's sequence of the map icons.
  void MapIconsTutorial();
  // Closing the map during its lesson: the map goes, the wallet bar comes
  // back and the map-icons sequence runs.
  void Tut_FadeOn();

 private:
  void ResumeAt(Lesson lesson);
  void SendProgression(Lesson lesson, analytics_sdk::GAProgressionStatus status);
  // Writes the lesson's flag and tells whoever listens.
  void Finish(Lesson lesson);
  void OnCarPurchased(const game_events::CarPurchased& e);
  void OnCarSold(const game_events::CarSold& e);
  void OnCarListed(const game_events::CarListed& e);
  void OnCarEntered(const game_events::CarEntered& e);
  void OnCarExited(const game_events::CarExited& e);
  void OnMapPanelToggled(const game_events::MapPanelToggled& e);
  void OnDealChatOpened(const game_events::DealChatOpened& e);
  void OnDealChatClosed(const game_events::DealChatClosed& e);
  void OnParkingFinished(const game_events::ParkingFinished& e);
  // The bus lesson: the chooser, the junkyard chosen, the ride's arrival.
  void OnTransportPanelOpened(const game_events::TransportPanelOpened& e);
  void OnTravelDestinationChosen(const game_events::TravelDestinationChosen& e);
  void OnTravelArrived(const game_events::TravelArrived& e);
  void OnTransportPanelClosed(const game_events::TransportPanelClosed& e);
  // The wash and tow-truck lessons' steps.
  void ListenServiceLessons();
  void OnCarWashed(const game_events::CarWashed& e);
  void OnCarRefuelled(const game_events::CarRefuelled& e);
  void OnTowTruckCalled(const game_events::TowTruckCalled& e);
  // The licence lesson's own listener: getting into car 9 starts the test.
  void ListenLicence();

  bool ControlsLessonOpen() const;
  void ShowRunHint();
  void ShowLookAroundHint();
  void ShowJumpHint();
  void StartBusLesson();
  void ListenToTheBus(engine::EventBus& bus);
  // The map lesson: its cut scene, its end, and car 0 ready at its point.
  void MapIconsCutScene();
  void EndMapLesson();
  void PrepareStuntTutorialCar();
  // The message box's OK after the map lesson: car 0 to get into, then the
  // stunt level's chooser.
  void GetInCarAfterMap();
  void StartStuntLesson();
  void Unhook();

  ControlsStep controlsStep_ = ControlsStep::Off;
  // The input component listened to and its three tokens, so a city that
  // goes away takes its listeners with it.
  engine::Ref<character::CharacterInput> hookedInput_;
  int moveToken_ = 0, lookToken_ = 0, jumpToken_ = 0;
  std::vector<engine::EventBus::Subscription> subscriptions_;
};

}  // namespace city
