#include "game/city/tutorial.h"

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/volume_table.h"
#include "game/city/car_entry.h"
#include "game/city/city_layout.h"
#include "game/city/game_manager.h"
#include "game/city/garage_entry.h"
#include "game/city/races.h"
#include "game/city/map_panel.h"
#include "game/city/parking.h"
#include "game/city/travel.h"
#include "game/city/wash.h"
#include "game/frontend/rate_us_ui_controller.h"
#include "game/events/game_events.h"
#include "game/state/keys.h"
#include "platform/character/character_input.h"
#include "platform/character/third_person_character.h"
#include "platform/minimap/minimap.h"
#include "platform/touch_controls/joystick.h"
#include "platform/tween/tween.h"
#include "platform/vehicle/car_controller.h"

namespace city {

namespace {

using namespace layout;

// Car 9's dirt on the first launch.
constexpr float kFirstLaunchMud = 0.088f;
constexpr float kFirstLaunchDust = 0.275f;
constexpr float kClean = 1.f;

// Items of the on-foot action row the buying and selling lessons give back.
constexpr int kGetInItem = 0;
constexpr int kSecondItem = 1;
constexpr int kThirdItem = 2;

// The map lesson closes on the map-icons sequence a moment after the map.
constexpr float kFadeOnDelay = 1.f;

namespace texts {
constexpr std::string_view BuyFirstCar = "GO TO THE JUNKYARD & BUY YOUR FIRST CAR";
constexpr std::string_view GetInCar = "GET IN CAR";
constexpr std::string_view Customize = "YOUR CAR IS LOOKING NICE AND SHINY. NOW LET'S CUSTOMIZE YOUR CAR";
constexpr std::string_view Licensed =
    "YOU'VE GOT YOUR DRIVING LICENSE. NOW LET'S RACE WITH OTHER RACERS TO PROVE YOURSELF WORTHY OF A WORLD CHAMPION "
    "TITLE.";
constexpr std::string_view TalkToBuyer = "TALK TO THE BUYER AND SELL YOUR CAR.";
constexpr std::string_view PutOnSale = "NOW IT'S TIME TO SELL YOUR CAR. GO NEAR TO THE CAR & PRESS PUT IT ON SALE.";
constexpr std::string_view BuyAnotherCar = "GO TO THE BUYER & PURCHASE ANOTHER CAR";
constexpr std::string_view FirstCarBought =
    "YOU'VE PURCHASED YOUR FIRST CAR \nNOW LET'S REVIVE YOUR CAR'S SHINE AND DETAILING.";
constexpr std::string_view LetsDoStunts = "GREAT. NOW LET'S DO SOME STUNTS";
constexpr std::string_view SellYourCar = "NOW LET'S SELL YOUR CAR. GO NEAR TO THE CAR & PRESS PUT IT ON SALE.";
constexpr std::string_view Sold = "YOU'VE SUCCESSFULLY SOLD YOUR CAR. LET'S BUY ANOTHER CAR.";
constexpr std::string_view WaitForBuyer = "NOW WAIT FOR BUYER";
constexpr std::string_view TalkToBuyerBanner = "TALK TO BUYER & SELL YOUR CAR";
}  // namespace texts

// Items of the on-foot action row the controls lesson shows one by one.
constexpr int kRunItem = 0;
constexpr int kLookAroundItem = 1;
constexpr int kJumpItem = 2;

// The stick's vertical reach: normal while the player learns to walk, then
// longer, so a shorter push already runs at full speed.
constexpr float kWalkMoveScale = 1.f;
constexpr float kRunMoveScale = 1.3f;
// "Fully forward": the axis is clamped at 1; a whisker below still counts,
// so a stick that reports 0.9999 at its stop is not refused.
constexpr float kFullForward = 0.999f;

// Each step shows a moment after the player did what the last one asked.
constexpr float kStepDelay = 1.f;

constexpr std::string_view kRunHintCall = "Tut_RunHint";
constexpr std::string_view kLookAroundCall = "Tut_LookAroundHint";
constexpr std::string_view kJumpHintCall = "Tut_JumpHint";
constexpr std::string_view kBusLessonCall = "Tut_GoToBusStop";

using engine::SetShown;

}  // namespace

Tutorial::~Tutorial() { Unhook(); }

// ---- the chain ----------------------------------------------------------------

bool Tutorial::Done(Lesson l) const { return l != Lesson::None && keys::IsSet(gm.prefs(), LessonInfo(l).flag); }

Lesson Tutorial::ResumeLesson() const {
  for (const LessonRow& row : kLessons)
    if (row.inChain && !Done(row.lesson)) return row.lesson;
  return Lesson::None;
}

void Tutorial::Resume() {
  for (int index : {kStuntTutorialCar, kFirstTutorialCar})
    if (engine::SceneObject* c = gm.CarAt(index, "the tutorial")) c->SetActive(true);
  GameManager::SetShown(gm.map, false);
  ResumeAt(ResumeLesson());
  if (Done(Lesson::CarWash)) {
    if (engine::SceneObject* first = gm.CarAt(kFirstTutorialCar, "the tutorial")) gm.SetCarDirty(first, false);
  }
}

void Tutorial::SendStart(Lesson lesson) { SendProgression(lesson, analytics_sdk::GAProgressionStatus::Start); }
void Tutorial::SendComplete(Lesson lesson) { SendProgression(lesson, analytics_sdk::GAProgressionStatus::Complete); }

void Tutorial::SendProgression(Lesson lesson, analytics_sdk::GAProgressionStatus status) {
  // Without the analytics service (a city loaded on its own) the event is
  // simply not sent.
  GAManager* ga = GAManager::Instance(gm.engine());
  if (!ga) return;
  ga->NewProgressionEvent(analytics_events::progression::Tutorial(status, LessonInfo(lesson).analytics));
}

void Tutorial::Finish(Lesson lesson) {
  const LessonRow& row = LessonInfo(lesson);
  gm.prefs().SetInt(row.flag, 1);
  gm.engine().events().Publish(game_events::LessonFinished{std::string(row.flag)});
}

// Each lesson's start, rebuilt from the store alone: a lesson left by
// quitting starts again from its beginning.
void Tutorial::ResumeAt(Lesson lesson) {
  engine::SceneObject* car9 = gm.CarAt(kFirstTutorialCar, "the tutorial");
  auto dirty9 = [&] {
    if (car9) gm.SetCarDirty(car9, true);
  };
  auto clean9 = [&] {
    if (car9) gm.SetCarDirty(car9, false);
  };
  auto makeCar9Current = [&] {
    if (car9) gm.car = car9;
  };
  auto car9Kinematic = [&] {
    if (auto* controller = gm.ControllerOf(car9)) controller->SetKinematic(true);
  };
  auto placeAndRelease = [&](const PointRef& point) {
    gm.PlacePlayer(point);
    gm.Invoke("KinematicOff", kKinematicOffDelay);
  };

  switch (lesson) {
    case Lesson::Controls: {
      GameManager::SetShown(tut_GoToBusStopArrows, false);
      makeCar9Current();
      if (car9) {
        gm.SetCarDirty(car9, true);
        if (auto* world = gm.WorldOf(car9)) world->SetDirt(kFirstLaunchMud, kFirstLaunchDust);
      }
      placeAndRelease(tut_OfcSpawnPoint);
      StartControlsLesson();
      break;
    }
    case Lesson::GoToBusStop:
      makeCar9Current();
      dirty9();
      GameManager::SetShown(tut_GoToBusStopArrows, true);
      gm.ShowBanner(kGoToBusStopText);
      placeAndRelease(tut_OfcSpawnPoint);
      break;
    case Lesson::PurchaseCar:
      dirty9();
      GameManager::SetShown(tut_PurchaseCarArrows, true);
      gm.ShowBanner(texts::BuyFirstCar);
      placeAndRelease(gm.junkyard_Point);
      break;
    case Lesson::CarWash:
      GameManager::SetShown(gm.junkYard, false);
      dirty9();
      for (auto& wheel : tut_CarDirtyWheels) GameManager::SetShown(wheel, true);
      GameManager::SetShown(tut_GetInCarArrows, true);
      gm.ShowBanner(texts::GetInCar);
      placeAndRelease(tut_NearCarSpawnPoint);
      break;
    case Lesson::Customize:
      // The player comes back from the garage seated in car 9 at the wash.
      makeCar9Current();
      clean9();
      gm.ShowMessageBox(texts::Customize, false, true);
      car9Kinematic();
      gm.Invoke("Tut_CarWashStationPos", kCarPlacementDelay);
      break;
    case Lesson::GetLicense:
      makeCar9Current();
      GameManager::SetShown(gm.player, false);
      gm.prefs().SetInt(keys::ComesFromGarage, 0);
      clean9();
      car9Kinematic();
      if (auto* world = gm.WorldOf(car9)) world->SetDirt(kClean, kClean);
      gm.Invoke("Tut_ParkingPos", kCarPlacementDelay);
      SendStart(Lesson::GetLicense);
      break;
    case Lesson::Racing:
      // The message box itself opens when the player is seated.
      gm.SetMessageBoxIcons(true, false);
      if (gm.tut_instructionBGText) gm.tut_instructionBGText->SetText(std::string(texts::Licensed));
      makeCar9Current();
      clean9();
      gm.Invoke("Tut_TrafficCarPos", kCarPlacementDelay);
      break;
    case Lesson::SellCar: {
      makeCar9Current();
      clean9();
      GameManager::SetShown(gm.fp_Canvas, false);
      const bool listed = gm.prefs().GetString(keys::CarOnSale(kFirstTutorialCar)) == keys::kTrue;
      if (listed) {
        gm.ShowMessageBox(texts::TalkToBuyer);
      } else {
        gm.ShowMessageBox(texts::PutOnSale);
        GameManager::SetShown(sellCarArrows, true);
      }
      if (auto* record = gm.RecordOf(car9); record && record->tut_AfterBuyGaragePoint)
        gm.PlaceCurrentCar(*record->tut_AfterBuyGaragePoint);
      placeAndRelease(gm.ofc_SpawnPoint);
      GameManager::SetShown(gm.cashCanvas, true);
      if (auto* c = gm.CashChild(0)) c->SetActive(true);
      if (auto* c = gm.CashChild(1)) c->SetActive(true);
      SendStart(Lesson::SellCar);
      break;
    }
    case Lesson::PurchaseAnotherCar:
      GameManager::SetShown(tut_PurchaseAnotherCarArrows, true);
      GameManager::SetShown(gm.cashCanvas, true);
      gm.ShowBanner(texts::BuyAnotherCar);
      placeAndRelease(tut_BuyAnotherCarPoint);
      break;
    case Lesson::Map: {
      gm.prefs().SetInt(keys::ZoomIn, 1);
      gm.prefs().SetInt(keys::ZoomOut, 1);
      if (auto* c = gm.CashChild(0)) c->SetActive(false);
      if (auto* c = gm.CashChild(1)) c->SetActive(false);
      GameManager::SetShown(gm.fp_Canvas, false);
      placeAndRelease(gm.ofc_SpawnPoint);
      if (auto* minimap = minimap::Minimap::Main(gm.engine())) minimap->ClearHighlights();
      for (auto& icon : gm.mapPanel().mapIconsOff) GameManager::SetShown(icon, false);
      MapIconsTutorial();
      break;
    }
    case Lesson::Stunt: {
      GameManager::SetShown(gm.cashCanvas, false);
      GameManager::SetShown(gm.fp_Canvas, false);
      GameManager::SetShown(gm.car_canvas, true);
      GameManager::SetShown(gm.races().stuntSelectionPanel, true);
      GameManager::SetShown(tut_StuntPanel, true);
      if (engine::SceneObject* stuntCar = gm.CarAt(kStuntTutorialCar, "the tutorial")) {
        gm.car = stuntCar;
        const CarCustomizationProcess* record = gm.RecordOf(stuntCar);
        gm.prefs().SetInt(keys::StuntCar, record ? record->car_Index : kStuntTutorialCar);
      }
      break;
    }
    case Lesson::TowTruck:  // not in the chain
    case Lesson::None:
      // Every lesson is done but the tutorial is not marked finished: the
      // player walks on from where the scene put them.
      gm.Invoke("KinematicOff", kKinematicOffDelay);
      break;
  }
}

// ---- the controls lesson ------------------------------------------------------

void Tutorial::HookCharacterInput() {
  Unhook();
  if (!gm.player) return;
  auto* in = gm.player->GetComponent<character::CharacterInput>();
  if (!in) {
    gm.log().Error("Tutorial: the player has no character input; the controls lesson cannot follow the controls");
    return;
  }
  // The listeners outlive nothing: they reach the lesson through the city
  // controller, which may be gone before the character is.
  engine::Ref<GameManager> city(&gm);
  moveToken_ = in->onMove.AddListener([city](engine::Vector2 v) {
    if (GameManager* g = city.get()) g->tutorial().OnMoveInput(v);
  });
  lookToken_ = in->onLook.AddListener([city](engine::Vector2) {
    if (GameManager* g = city.get()) g->tutorial().OnLookInput();
  });
  jumpToken_ = in->onJump.AddListener([city] {
    if (GameManager* g = city.get()) g->tutorial().OnJumpInput();
  });
  hookedInput_ = in;
}

void Tutorial::Unhook() {
  if (character::CharacterInput* in = hookedInput_.get()) {
    in->onMove.RemoveListener(moveToken_);
    in->onLook.RemoveListener(lookToken_);
    in->onJump.RemoveListener(jumpToken_);
  }
  hookedInput_.reset();
}

void Tutorial::StartControlsLesson() {
  for (std::string_view call : {kRunHintCall, kLookAroundCall, kJumpHintCall, kBusLessonCall}) gm.CancelInvoke(call);
  if (gm.fp_Canvas)
    if (auto* joystick = gm.fp_Canvas->GetComponentInChildren<touch_controls::Joystick>(true))
      joystick->verticalMoveScale = kWalkMoveScale;
  GameManager::SetShown(tut_MoveJoystickHand, true);
  GameManager::SetShown(tut_MoveJoystickTxt, true);
  for (const auto* hint : {&tut_MoveJoystickFastHand, &tut_MoveJoystickFastTxt, &tut_LookAroundHand,
                           &tut_LookAroundTxt, &tut_JumpHand, &tut_JumpTxt})
    GameManager::SetShown(*hint, false);
  SetShown(gm.FpActionItem(kRunItem), true);
  SetShown(gm.FpActionItem(kLookAroundItem), false);
  SetShown(gm.FpActionItem(kJumpItem), false);
  controlsStep_ = ControlsStep::Move;
  SendStart(Lesson::Controls);
}

bool Tutorial::ControlsLessonOpen() const {
  return controlsStep_ != ControlsStep::Off && controlsStep_ != ControlsStep::Done && !Done(Lesson::Controls);
}

void Tutorial::OnMoveInput(engine::Vector2 move) {
  if (!ControlsLessonOpen()) return;
  if (controlsStep_ == ControlsStep::Move) {
    controlsStep_ = ControlsStep::ToRun;
    SetShown(gm.FpActionItem(kRunItem), false);
    gm.Invoke(kRunHintCall, kStepDelay, [this] { ShowRunHint(); });
  } else if (controlsStep_ == ControlsStep::Run && move.y >= kFullForward) {
    controlsStep_ = ControlsStep::ToLook;
    gm.Invoke(kLookAroundCall, kStepDelay, [this] { ShowLookAroundHint(); });
  }
}

void Tutorial::ShowRunHint() {
  SetShown(gm.FpActionItem(kRunItem), true);
  if (gm.fp_Canvas)
    if (auto* joystick = gm.fp_Canvas->GetComponentInChildren<touch_controls::Joystick>(true))
      joystick->verticalMoveScale = kRunMoveScale;
  GameManager::SetShown(tut_MoveJoystickHand, false);
  GameManager::SetShown(tut_MoveJoystickTxt, false);
  GameManager::SetShown(tut_MoveJoystickFastHand, true);
  GameManager::SetShown(tut_MoveJoystickFastTxt, true);
  controlsStep_ = ControlsStep::Run;
}

void Tutorial::ShowLookAroundHint() {
  GameManager::SetShown(tut_MoveJoystickFastHand, false);
  GameManager::SetShown(tut_MoveJoystickFastTxt, false);
  SetShown(gm.FpActionItem(kRunItem), false);
  SetShown(gm.FpActionItem(kLookAroundItem), true);
  GameManager::SetShown(tut_LookAroundHand, true);
  GameManager::SetShown(tut_LookAroundTxt, true);
  controlsStep_ = ControlsStep::Look;
}

void Tutorial::OnLookInput() {
  if (!ControlsLessonOpen() || controlsStep_ != ControlsStep::Look) return;
  controlsStep_ = ControlsStep::ToJump;
  gm.Invoke(kJumpHintCall, kStepDelay, [this] { ShowJumpHint(); });
}

void Tutorial::ShowJumpHint() {
  GameManager::SetShown(tut_LookAroundHand, false);
  GameManager::SetShown(tut_LookAroundTxt, false);
  SetShown(gm.FpActionItem(kLookAroundItem), false);
  SetShown(gm.FpActionItem(kJumpItem), true);
  GameManager::SetShown(tut_JumpHand, true);
  GameManager::SetShown(tut_JumpTxt, true);
  controlsStep_ = ControlsStep::Jump;
}

void Tutorial::OnJumpInput() {
  if (!ControlsLessonOpen() || controlsStep_ != ControlsStep::Jump) return;
  SetShown(gm.FpActionItem(kJumpItem), false);
  Finish(Lesson::Controls);
  GameManager::SetShown(tut_JumpHand, false);
  GameManager::SetShown(tut_JumpTxt, false);
  SendComplete(Lesson::Controls);
  controlsStep_ = ControlsStep::Done;
  gm.Invoke(kBusLessonCall, kStepDelay, [this] { StartBusLesson(); });
}

void Tutorial::StartBusLesson() {
  SetShown(gm.FpActionItem(kRunItem), true);
  SetShown(gm.FpActionItem(kLookAroundItem), true);
  SetShown(gm.FpActionItem(kJumpItem), true);
  GameManager::SetShown(tut_GoToBusStopArrows, true);
  gm.ShowBanner(kGoToBusStopText);
  SendStart(Lesson::GoToBusStop);
}

// ---- the lessons' steps on the game's events ----------------------------------

void Tutorial::Listen() {
  subscriptions_.clear();
  engine::EventBus& bus = gm.engine().events();
  subscriptions_.push_back(
      bus.Subscribe<game_events::CarPurchased>([this](const game_events::CarPurchased& e) { OnCarPurchased(e); }));
  subscriptions_.push_back(bus.Subscribe<game_events::CarSold>([this](const game_events::CarSold& e) { OnCarSold(e); }));
  subscriptions_.push_back(
      bus.Subscribe<game_events::CarListed>([this](const game_events::CarListed& e) { OnCarListed(e); }));
  subscriptions_.push_back(
      bus.Subscribe<game_events::CarEntered>([this](const game_events::CarEntered& e) { OnCarEntered(e); }));
  subscriptions_.push_back(
      bus.Subscribe<game_events::CarExited>([this](const game_events::CarExited& e) { OnCarExited(e); }));
  subscriptions_.push_back(bus.Subscribe<game_events::MapPanelToggled>(
      [this](const game_events::MapPanelToggled& e) { OnMapPanelToggled(e); }));
  subscriptions_.push_back(bus.Subscribe<game_events::DealChatOpened>(
      [this](const game_events::DealChatOpened& e) { OnDealChatOpened(e); }));
  subscriptions_.push_back(bus.Subscribe<game_events::DealChatClosed>(
      [this](const game_events::DealChatClosed& e) { OnDealChatClosed(e); }));
  subscriptions_.push_back(bus.Subscribe<game_events::ParkingFinished>(
      [this](const game_events::ParkingFinished& e) { OnParkingFinished(e); }));
  ListenToTheBus(bus);
  ListenServiceLessons();
  ListenLicence();
}

void Tutorial::OnDealChatOpened(const game_events::DealChatOpened& e) {
  // The purchase lessons' arrows and banner make way for the chat.
  if (!e.purchase) return;
  if (!Done(Lesson::PurchaseCar)) {
    GameManager::SetShown(tut_PurchaseCarArrows, false);
    GameManager::SetShown(gm.instructionPanel, false);
  } else if (!Done(Lesson::PurchaseAnotherCar)) {
    GameManager::SetShown(tut_PurchaseAnotherCarArrows, false);
    GameManager::SetShown(gm.instructionPanel, false);
  }
}

void Tutorial::OnDealChatClosed(const game_events::DealChatClosed& e) {
  // Back on the street before the licence: the way to the car.
  if (!e.purchase || Done(Lesson::GetLicense)) return;
  gm.ShowBanner(texts::GetInCar);
  GameManager::SetShown(tut_GetInCarArrows, true);
  GameManager::SetShown(gm.map, false);
}

void Tutorial::OnParkingFinished(const game_events::ParkingFinished& e) {
  // The licence test's hints go once the car stands in its bay.
  if (!e.passed || Done(Lesson::GetLicense)) return;
  GameManager::SetShown(tut_ChangeCameraAngles, false);
  GameManager::SetShown(gm.instructionPanel, false);
  if (gm.instructionText) gm.instructionText->gameObject()->SetActive(false);
}

void Tutorial::OnCarPurchased(const game_events::CarPurchased&) {
  // The first car: the junkyard lesson is over, the get-in button is back.
  if (!Done(Lesson::PurchaseCar)) {
    GameManager::SetShown(tut_BuyPanel, false);
    GameManager::SetShown(tut_BuyHand, false);
    Finish(Lesson::PurchaseCar);
    for (int i : {kGetInItem, kThirdItem}) SetShown(gm.FpActionItem(i), true);
    SendComplete(Lesson::PurchaseCar);
  }
  // The second car, after the first was sold: on to the map lesson.
  if (Done(Lesson::SellCar) && Done(Lesson::PurchaseCar) && !Done(Lesson::PurchaseAnotherCar)) {
    GameManager::SetShown(gm.fp_Canvas, false);
    for (int i : {kGetInItem, kThirdItem}) SetShown(gm.FpActionItem(i), true);
    GameManager::SetShown(tut_AnotherBuyHand, false);
    GameManager::SetShown(tut_AnotherBuyPanel, false);
    Finish(Lesson::PurchaseAnotherCar);
    SendComplete(Lesson::PurchaseAnotherCar);
    GameManager::SetShown(gm.instructionPanel, false);
    gm.PlayMissionComplete();
    for (int i : {kCashChildCash, kCashChildExperience}) SetShown(gm.CashChild(i), false);
    MapIconsTutorial();
    SendStart(Lesson::Map);
  }
}

void Tutorial::OnCarListed(const game_events::CarListed&) {
  if (Done(Lesson::SellCar)) return;
  GameManager::SetShown(gm.fp_Canvas, false);
  GameManager::SetShown(gm.getIncarButton, false);
  gm.ShowMessageBox(texts::WaitForBuyer, false, true);
  // The objective is set for when the message box closes; the banner stays as it is.
  if (gm.instructionText) gm.instructionText->SetText(std::string(texts::TalkToBuyerBanner));
  GameManager::SetShown(gm.cashCanvas, true);
  for (int i : {kCashChildCash, kCashChildExperience}) SetShown(gm.CashChild(i), true);
  GameManager::SetShown(gm.map, false);
}

void Tutorial::OnCarSold(const game_events::CarSold&) {
  if (Done(Lesson::SellCar)) return;
  GameManager::SetShown(tut_BuyerPanel, false);
  GameManager::SetShown(tut_BuyerHand, false);
  Finish(Lesson::SellCar);
  SendComplete(Lesson::SellCar);
  GameManager::SetShown(gm.instructionPanel, false);
  gm.ShowMessageBox(texts::Sold, true, false);
  GameManager::SetShown(gm.fp_Canvas, false);
  for (int i : {kGetInItem, kSecondItem, kThirdItem}) SetShown(gm.FpActionItem(i), true);
  GameManager::SetShown(tut_AnotherBuyPanel, false);
  GameManager::SetShown(tut_AnotherBuyHand, false);
}

void Tutorial::OnCarEntered(const game_events::CarEntered&) {
  engine::SceneObject* car = gm.car.get();
  CarCustomizationProcess* record = GameManager::RecordOf(car);
  vehicle::CarController* controller = GameManager::ControllerOf(car);
  auto hideRc2 = [&] {
    if (record) GameManager::SetShown(record->rc2, false);
  };
  auto cashWithChildrenHidden = [&] {
    GameManager::SetShown(gm.cashCanvas, true);
    for (int i : {kCashChildCash, kCashChildExperience}) SetShown(gm.CashChild(i), false);
  };

  if (!Done(Lesson::CarWash)) {
    hideRc2();
    GameManager::SetShown(gm.map, false);
    GameManager::SetShown(tut_GetInCarArrows, false);
    GameManager::SetShown(gm.instructionPanel, false);
    GameManager::SetShown(gm.car_canvas, false);
    cashWithChildrenHidden();
    gm.PlayMissionComplete();
    gm.ShowMessageBox(texts::FirstCarBought, true, false);
  } else if (!Done(Lesson::Customize)) {
    hideRc2();
    GameManager::SetShown(gm.car_canvas, false);
    GameManager::SetShown(gm.map, false);
    for (int i : {kCashChildCash, kCashChildExperience}) SetShown(gm.CashChild(i), false);
  } else if (!Done(Lesson::GetLicense)) {
    hideRc2();
  } else if (!Done(Lesson::Racing)) {
    GameManager::SetShown(gm.car_canvas, false);
    GameManager::SetShown(gm.map, false);
    cashWithChildrenHidden();
    GameManager::SetShown(gm.tut_instructionBG, true);
    SetShown(gm.ControlItem(kControlItemDrive), false);
    if (controller) {
      controller->SetKinematic(true);
      controller->Stop();
      if (auto* body = controller->rigidbody()) body->Sleep();
    }
    if (!gm.parking().parkingCarStartPoints.empty() && gm.parking().parkingCarStartPoints.front() && record)
      record->PlaceAt(*gm.parking().parkingCarStartPoints.front());
  } else if (!Done(Lesson::Stunt)) {
    // Car 0 after the map lesson: the stunt lesson is next, and the tow
    // lesson is passed for a player who never called the truck.
    if (controller) controller->SetKinematic(true);
    SetShown(gm.GaugeItem(kGaugeSpeedometer), true);
    GameManager::SetShown(gm.car_canvas, false);
    gm.ShowMessageBox(texts::LetsDoStunts, false, true);
    gm.PlayMissionComplete();
    GameManager::SetShown(gm.mapPanel().mapMarker, true);
    Finish(Lesson::TowTruck);
  }
}

void Tutorial::OnCarExited(const game_events::CarExited&) {
  if (Done(Lesson::SellCar)) return;
  // The sell lesson: the player is taken to the office and car 9 to its
  // spot in front of it.
  if (gm.player)
    if (auto* character = gm.player->GetComponent<character::ThirdPersonCharacter>()) character->Stop();
  gm.PlacePlayer(gm.ofc_SpawnPoint);
  if (engine::SceneObject* first = gm.CarAt(kFirstTutorialCar, "the tutorial"))
    if (auto* firstRecord = GameManager::RecordOf(first); firstRecord && firstRecord->tut_AfterBuyGaragePoint)
      firstRecord->PlaceAt(*firstRecord->tut_AfterBuyGaragePoint);
  gm.ShowMessageBox(texts::SellYourCar);
  GameManager::SetShown(sellCarArrows, true);
  GameManager::SetShown(gm.fp_Canvas, false);
  GameManager::SetShown(gm.map, false);
  GameManager::SetShown(gm.cashCanvas, true);
  gm.Invoke("KinematicOff", kKinematicOffDelay);
}

void Tutorial::OnMapPanelToggled(const game_events::MapPanelToggled& e) {
  // Closing the map during its lesson runs the map-icons sequence.
  if (e.enlarged || Done(Lesson::Map)) return;
  GameManager::SetShown(tut_CloseMapPanel, false);
  GameManager::SetShown(tut_CloseMapHand, false);
  // Hints of the enlarged map do not outlive it.
  for (const ObjectRef* hint : {&tut_MoveMapHand, &tut_SwipeTxt, &tut_ZoomInHand, &tut_ZoomOutHand, &tut_TouchIconHand,
                                &tut_TouchIconTxt, &tut_TurnOffTxt})
    GameManager::SetShown(*hint, false);
  gm.Invoke("Tut_FadeOn", kFadeOnDelay);
}

// ---- the bus lesson -----------------------------------------------------------

namespace {
// The chooser's hints of the bus lesson: "pay now" shows, "choose" goes.
constexpr int kTransportPayHint = 7;
constexpr int kTransportChooseHint = 9;
// The hand moves to the pay button a moment after the junkyard is chosen.
constexpr float kGoHandDelay = 0.6f;
constexpr std::string_view kGoHandCall = "Tut_GoHand";
}  // namespace

void Tutorial::ListenToTheBus(engine::EventBus& bus) {
  subscriptions_.push_back(bus.Subscribe<game_events::TransportPanelOpened>(
      [this](const game_events::TransportPanelOpened& e) { OnTransportPanelOpened(e); }));
  subscriptions_.push_back(bus.Subscribe<game_events::TravelDestinationChosen>(
      [this](const game_events::TravelDestinationChosen& e) { OnTravelDestinationChosen(e); }));
  subscriptions_.push_back(
      bus.Subscribe<game_events::TravelArrived>([this](const game_events::TravelArrived& e) { OnTravelArrived(e); }));
  subscriptions_.push_back(bus.Subscribe<game_events::TransportPanelClosed>(
      [this](const game_events::TransportPanelClosed& e) { OnTransportPanelClosed(e); }));
}

void Tutorial::OnTransportPanelClosed(const game_events::TransportPanelClosed& e) {
  // Back at the stop: the arrows point at it again.
  if (!e.lesson || Done(Lesson::GoToBusStop)) return;
  gm.CancelInvoke(kGoHandCall);
  for (const ObjectRef* hint : {&tut_Panel, &tut_JunkyardHand, &tut_GoHand}) GameManager::SetShown(*hint, false);
  GameManager::SetShown(tut_GoToBusStopArrows, true);
}

void Tutorial::OnTransportPanelOpened(const game_events::TransportPanelOpened& e) {
  if (!e.lesson || Done(Lesson::GoToBusStop)) return;
  GameManager::SetShown(tut_GoToBusStopArrows, false);
  GameManager::SetShown(tut_Panel, true);
  GameManager::SetShown(tut_JunkyardHand, true);
}

void Tutorial::OnTravelDestinationChosen(const game_events::TravelDestinationChosen& e) {
  if (!e.lesson || e.destination != Travel::kSecond || Done(Lesson::GoToBusStop)) return;
  GameManager::SetShown(tut_JunkyardHand, false);
  engine::SetShown(gm.ChildOf(gm.travel().transportPanel, "transportPanel", kTransportPayHint), true);
  engine::SetShown(gm.ChildOf(gm.travel().transportPanel, "transportPanel", kTransportChooseHint), false);
  if (engine::SceneObject* car9 = gm.CarAt(kFirstTutorialCar, "the bus lesson")) gm.SetCarDirty(car9, true);
  gm.Invoke(kGoHandCall, kGoHandDelay, [this] { GameManager::SetShown(tut_GoHand, true); });
}

void Tutorial::OnTravelArrived(const game_events::TravelArrived& e) {
  // Only the lesson's ride, to the junkyard, ends it; the flag is written
  // here, on arrival, so a quit during the ride leaves the lesson open.
  if (e.destination != Travel::kSecond || Done(Lesson::GoToBusStop)) return;
  for (int i : {kGetInItem, kSecondItem, kThirdItem}) SetShown(gm.FpActionItem(i), true);
  gm.CancelInvoke(kGoHandCall);
  GameManager::SetShown(tut_GoHand, false);
  GameManager::SetShown(tut_Panel, false);
  GameManager::SetShown(tut_JunkyardHand, false);
  Finish(Lesson::GoToBusStop);
  GameManager::SetShown(tut_PurchaseCarArrows, true);
  gm.ShowBanner(texts::BuyFirstCar);
  GameManager::SetShown(gm.map, false);
  GameManager::SetShown(gm.travel().neighbourhoodBtn, true);
  GameManager::SetShown(gm.travel().junkyardBtn, false);
  SendComplete(Lesson::GoToBusStop);
  SendStart(Lesson::PurchaseCar);
}

// ---- the map lesson -----------------------------------------------------------

namespace {
// The map-icons sequence: a frame, the fade, a second later the cut scene;
// it invites the player to open the map a second into it (once a visit) and
// ends the lesson 59 s after it began.
constexpr float kMapFadeDelay = 1.f;
constexpr float kMapOpenInvitation = 1.f;
constexpr float kMapCutScene = 59.f;
constexpr float kMapKinematicOff = 0.05f;
constexpr std::string_view kMapFadeCall = "Tut_MapIconsFade";
constexpr std::string_view kMapCutSceneCall = "Tut_MapIconsCutScene";
constexpr std::string_view kMapInvitationCall = "Tut_OpenMapInvitation";
constexpr std::string_view kMapDoneCall = "Tut_MapIconsDone";
constexpr std::string_view kNowGetInCar = "NOW GET IN CAR.";
}  // namespace

void Tutorial::MapIconsTutorial() {
  // A sequence started again (the map closed during it) starts over.
  for (std::string_view call : {kMapFadeCall, kMapCutSceneCall, kMapInvitationCall, kMapDoneCall})
    gm.CancelInvoke(call);
  gm.Invoke(kMapFadeCall, 0.f, [this] {
    GameManager::SetShown(tut_FadePanel, true);
    gm.Invoke(kMapCutSceneCall, kMapFadeDelay, [this] { MapIconsCutScene(); });
  });
}

void Tutorial::PrepareStuntTutorialCar() {
  engine::SceneObject* car0 = gm.CarAt(kStuntTutorialCar, "the map lesson");
  if (!car0) return;
  car0->SetActive(true);
  if (CarCustomizationProcess* record = GameManager::RecordOf(car0); record && record->tut_AfterBuyGaragePoint)
    record->PlaceAt(*record->tut_AfterBuyGaragePoint);
  if (vehicle::CarController* controller = GameManager::ControllerOf(car0)) controller->SetKinematic(true);
}

void Tutorial::MapIconsCutScene() {
  GameManager::SetShown(tut_MapIconsCutScene, true);
  GameManager::SetShown(tut_FadePanel, false);
  if (gm.player)
    if (auto* character = gm.player->GetComponent<character::ThirdPersonCharacter>()) character->SetKinematic(true);
  gm.PlacePlayer(gm.ofc_SpawnPoint);
  PrepareStuntTutorialCar();
  gm.Invoke("KinematicOff", kMapKinematicOff);
  // The map's own hints run once the player opens it; they are offered
  // once a visit.
  if (!gm.mapPanel().OnetimeSwipeTxt)
    gm.Invoke(kMapInvitationCall, kMapOpenInvitation, [this] {
      if (Done(Lesson::Map) || gm.mapPanel().isMapSizeInc) return;
      GameManager::SetShown(gm.map, true);
      GameManager::SetShown(tut_OpenMapPanel, true);
      GameManager::SetShown(tut_OpenMapHand, true);
    });
  gm.Invoke(kMapDoneCall, kMapCutScene, [this] { EndMapLesson(); });
}

void Tutorial::EndMapLesson() {
  GameManager::SetShown(gm.getIncarButton, false);
  GameManager::SetShown(tut_MapIconsCutScene, false);
  GameManager::SetShown(tut_FadePanel, false);
  Finish(Lesson::Map);
  SendComplete(Lesson::Map);
  // Whatever hint of the map was still up goes, and an enlarged map closes.
  for (const ObjectRef* hint :
       {&tut_ZoomInHand, &tut_ZoomOutHand, &tut_OpenMapPanel, &tut_OpenMapHand, &tut_MoveMapHand, &tut_SwipeTxt,
        &tut_TouchIconHand, &tut_TouchIconTxt, &tut_TurnOffTxt, &tut_CloseMapPanel, &tut_CloseMapHand})
    GameManager::SetShown(*hint, false);
  if (gm.mapPanel().isMapSizeInc) gm.mapPanel().MapBtn();
  GameManager::SetShown(gm.instructionPanel, false);
  gm.PlayMissionComplete();
  gm.ShowMessageBox(kNowGetInCar, false, true);
  GameManager::SetShown(tut_GetInCarArrowsAfterAnotherPurchase, true);
  GameManager::SetShown(sellCarArrows, false);
  PrepareStuntTutorialCar();
  for (int i : {kGetInItem, kThirdItem}) SetShown(gm.FpActionItem(i), true);
  gm.mapPanel().isMapMoving = true;
  for (auto& icon : gm.mapPanel().mapIconsOff) GameManager::SetShown(icon, true);
}

void Tutorial::GetInCarAfterMap() {
  // Already seated (the box came up as he got in): just the driving HUD back.
  if (engine::IsShown(gm.carEntry().playerInCar.get())) {
    GameManager::SetShown(gm.car_canvas, true);
    return;
  }
  gm.KinematicOff();
  PrepareStuntTutorialCar();
  GameManager::SetShown(gm.fp_Canvas, true);
  gm.ShowBanner(texts::GetInCar);
  const auto& icons = gm.mapPanel().mapIconsOff;
  for (size_t i = 1; i < icons.size(); ++i) GameManager::SetShown(icons[i], true);
}

void Tutorial::StartStuntLesson() {
  GameManager::SetShown(gm.car_canvas, true);
  GameManager::SetShown(gm.cashCanvas, false);
  GameManager::SetShown(gm.map, false);
  GameManager::SetShown(gm.races().stuntSelectionPanel, true);
  GameManager::SetShown(tut_StuntPanel, true);
  if (engine::SceneObject* stuntCar = gm.CarAt(kStuntTutorialCar, "the stunt lesson")) {
    gm.car = stuntCar;
    const CarCustomizationProcess* record = GameManager::RecordOf(stuntCar);
    gm.prefs().SetInt(keys::StuntCar, record ? record->car_Index : kStuntTutorialCar);
  }
  SendStart(Lesson::Stunt);
}

void Tutorial::Tut_FadeOn() {
  GameManager::SetShown(gm.map, false);
  GameManager::SetShown(gm.cashCanvas, true);
  MapIconsTutorial();
}

void Tutorial::RegisterVolumes(VolumeTable& table) {
  // The driving lesson's brake marker: the race hint gives way to the brake
  // button and its hand. Once the licence is won the marker means nothing.
  table.OnCar("Brake", [this](Car_Col_Detection&, engine::SceneObject& v) {
    constexpr int kBrakeButton = 4;  // in the second control group
    if (Done(Lesson::GetLicense)) return;
    v.SetActive(false);
    GameManager::SetShown(tut_RaceHand, false);
    if (engine::SceneObject* brake = gm.ControlItem(kBrakeButton)) brake->SetActive(true);
    GameManager::SetShown(tut_BrakeHand, true);
    isTutBrake = true;
  });
}


// ---- the service lessons: the wash, the tow truck ---------------------------------
//
// The wash lesson: the message box's OK plays the cut scene of the car
// driving to the wash (7.25 s), which ends with the car in the station's
// volume; the wash then runs as for anyone, and its end writes the flag and
// leaves the car without driver control for the customization lesson. The
// tow lesson runs only when the truck is called before its flag is set: the
// refuel it ends on writes the flag.

namespace {
constexpr float kWashCutSceneDelay = 1.5f;
constexpr float kWashCutSceneLength = 7.25f;
// The fade dips to black for the cut to the wash's camera and lifts off it,
// so the cut scene is seen; the panel is left opaque for the other lessons.
constexpr float kWashFadeOut = 0.5f;

void SetFadeAlpha(engine::SceneObject* fade, float alpha) {
  if (!fade) return;
  tween::Cancel(fade);
  if (auto* image = fade->GetComponent<engine::Image>()) image->color.a = alpha;
}
constexpr float kLetsCustomiseDelay = 1.f;
constexpr int kMapTowHint = 11;  // the map's child that hints at the tow truck
constexpr std::string_view kTowLessonDone = "GREAT. NOW LET'S DO SOME STUNTS";
}  // namespace

void Tutorial::ListenServiceLessons() {
  engine::EventBus& bus = gm.engine().events();
  subscriptions_.push_back(
      bus.Subscribe<game_events::CarWashed>([this](const game_events::CarWashed& e) { OnCarWashed(e); }));
  subscriptions_.push_back(
      bus.Subscribe<game_events::CarRefuelled>([this](const game_events::CarRefuelled& e) { OnCarRefuelled(e); }));
  subscriptions_.push_back(bus.Subscribe<game_events::TowTruckCalled>(
      [this](const game_events::TowTruckCalled& e) { OnTowTruckCalled(e); }));
}

void Tutorial::Tut_InstructionOkBtn() {
  GameManager::SetShown(gm.tut_instructionBG, false);
  // After the map: first into car 0 ("NOW GET IN CAR."), then, once in it
  // ("GREAT. NOW LET'S DO SOME STUNTS"), on to the stunt level.
  if (ResumeLesson() == Lesson::Stunt) {
    if (!Done(Lesson::TowTruck))
      GetInCarAfterMap();
    else
      StartStuntLesson();
    return;
  }
  if (!Done(Lesson::CarWash)) {
    if (engine::SceneObject* first = gm.CarAt(kFirstTutorialCar, "the tutorial")) gm.SetCarDirty(first, true);
    SetFadeAlpha(tut_FadePanel.get(), 0.f);
    GameManager::SetShown(tut_FadePanel, true);
    tween::AlphaTo(tut_FadePanel.get(), 1.f, kWashCutSceneDelay);
    gm.SetMessageBoxIcons(false, engine::IsShown(gm.ChildOf(gm.tut_instructionBG, "tut_instructionBG", kMessageBoxIcon3)));
    SendStart(Lesson::CarWash);
    gm.Invoke("Tut_CarWashCutSceneOn", kWashCutSceneDelay);
  } else if (!Done(Lesson::Customize)) {
    ToTheGarage();
  }
}

void Tutorial::Tut_CarWashCutSceneOn() {
  GameManager::SetShown(gm.carCam, false);
  GameManager::SetShown(tut_CarWashCutSceneCam, true);
  GameManager::SetShown(tut_CarWashCutScene, true);
  tut_Car = gm.car;
  engine::SceneObject* car = tut_Car.get();
  if (vehicle::CarController* c = GameManager::ControllerOf(car)) c->SetKinematic(true);
  if (CarCustomizationProcess* r = GameManager::RecordOf(car); r && tut_CarWashPoint) r->PlaceAt(*tut_CarWashPoint);
  GameManager::SetShown(tut_Car, false);
  GameManager::SetShown(gm.junkYard, false);
  tween::AlphaTo(tut_FadePanel.get(), 0.f, kWashFadeOut);
  gm.Invoke("Tut_CarWashCutSceneOff", kWashCutSceneLength);
}

void Tutorial::Tut_CarWashCutSceneOff() {
  GameManager::SetShown(tut_FadePanel, false);
  SetFadeAlpha(tut_FadePanel.get(), 1.f);
  GameManager::SetShown(tut_CarWashCutScene, false);
  // The car reappears in the station's volume: the wash takes it in.
  GameManager::SetShown(tut_Car, true);
  GameManager::SetShown(gm.ChildOf(gm.car_canvas, "car_canvas", kCarCanvasGaugeGroup), false);
  GameManager::SetShown(gm.ChildOf(gm.car_canvas, "car_canvas", kCarCanvasControlGroup), false);
  GameManager::SetShown(gm.car_canvas, true);
}

void Tutorial::OnCarWashed(const game_events::CarWashed&) {
  if (Done(Lesson::Customize)) return;
  if (!Done(Lesson::CarWash)) {
    Finish(Lesson::CarWash);
    if (gm.wash().washButton) SetShown(gm.wash().washButton->GetChild(2), false);
    GameManager::SetShown(gm.cashCanvas, true);
    SetShown(gm.CashChild(kCashChildCash), false);
    for (auto& wheel : tut_CarDirtyWheels) GameManager::SetShown(wheel, false);
    if (!keys::FeedbackSaved(gm.prefs()))
      if (auto* rate = RateUsUIController::Instance(gm.engine())) rate->ToggleRateUsPanal(true);
    SendComplete(Lesson::CarWash);
  }
  gm.Invoke("Tut_LetsCustomiseCar", kLetsCustomiseDelay);
}

void Tutorial::Tut_LetsCustomiseCar() {
  gm.PlayMissionComplete();
  gm.ShowMessageBox(texts::Customize, false, true);
}

void Tutorial::OnTowTruckCalled(const game_events::TowTruckCalled&) {
  if (Done(Lesson::TowTruck)) return;
  GameManager::SetShown(tut_TouchIconHand, false);
  GameManager::SetShown(tut_TouchIconTxt, false);
  GameManager::SetShown(tut_TurnOffTxt, false);
  if (gm.map) SetShown(gm.map->GetChild(kMapTowHint), false);
  gm.mapPanel().isMapMoving = false;
  for (auto& icon : gm.mapPanel().mapIconsOff) GameManager::SetShown(icon, false);
}

void Tutorial::OnCarRefuelled(const game_events::CarRefuelled&) {
  if (Done(Lesson::TowTruck)) return;
  SetShown(gm.GaugeItem(kGaugeSpeedometer), true);
  GameManager::SetShown(gm.car_canvas, false);
  gm.ShowMessageBox(kTowLessonDone, false, true);
  gm.PlayMissionComplete();
  GameManager::SetShown(gm.mapPanel().mapMarker, true);
  Finish(Lesson::TowTruck);
  SendComplete(Lesson::TowTruck);
}

// ---- the licence lesson ------------------------------------------------------

void Tutorial::ListenLicence() {
  // Seated in car 9 after the garage (the arrival's placement at the first
  // parking start point): the first parking level runs as the licence test,
  // without timer or crash limit.
  subscriptions_.push_back(gm.engine().events().Subscribe<game_events::CarEntered>([this](const game_events::CarEntered& e) {
    if (!Done(Lesson::Customize) || Done(Lesson::GetLicense) || e.car != kFirstTutorialCar) return;
    if (gm.parking().isParkingLevelStart) return;
    gm.prefs().SetInt(keys::ParkingLevels, 1);
    gm.parking().Accept_Parking_Challenge_Btn();
  }));
}

void Tutorial::LicenseDoneBtn() {
  if (Done(Lesson::GetLicense)) return;
  Finish(Lesson::GetLicense);
  GameManager::SetShown(gm.parking().licensePanel, false);
  GameManager::SetShown(tut_ChangeCameraAngles, false);
  // The test's hints are done with.
  for (ObjectRef* hint : {&tut_RaceHand, &tut_BrakeHand, &tut_BrakeCollider}) GameManager::SetShown(*hint, false);
  gm.ShowMessageBox(texts::Licensed, true, false);
  gm.PlayMissionComplete();
  GameManager::SetShown(gm.cashCanvas, true);
  for (int i : {kCashChildCash, kCashChildExperience}) SetShown(gm.CashChild(i), false);
  SendComplete(Lesson::GetLicense);
}

// ---- the customization lesson ---------------------------------------------------

namespace {
// Between the fade and the garage's load.
constexpr float kToTheGarageDelay = 1.f;
}  // namespace

// The message's OK takes the player, in the car he sits in, to the garage;
// the garage writes the lesson's flag when he leaves customization mode, and
// the city then resumes at the licence lesson.
void Tutorial::ToTheGarage() {
  GameManager::SetShown(tut_FadePanel, true);
  if (CarCustomizationProcess* record = GameManager::RecordOf(gm.car.get()))
    gm.prefs().SetInt(keys::GarageCar, record->car_Index);
  SendStart(Lesson::Customize);
  gm.Invoke("GoToGarage", kToTheGarageDelay, [this] { gm.garageEntry().GoToGarage(); });
}

}  // namespace city
