// The city controller's scene start: the office sign and the level keys, then
// where the player arrives -- in free play, back from the garage or a race,
// or at the tutorial lesson the store says is next -- and the placements that
// follow a moment later.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/ads/analytics_events.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/city/city_layout.h"
#include "game/city/game_manager.h"
#include "game/city/map_panel.h"
#include "game/city/tutorial.h"
#include "game/state/keys.h"
#include "platform/character/third_person_character.h"
#include "platform/minimap/minimap.h"
#include "platform/vehicle/car_controller.h"

namespace {

using namespace city::layout;
using analytics_events::TutorialLesson;

// The player's front trigger once the tutorial is over.
constexpr engine::Vector3 kFreePlayTriggerPosition{0.f, 1.0033f, 1.25f};
constexpr engine::Vector3 kFreePlayTriggerScale{0.591889f, 1.9467f, 2.192627f};
constexpr int kOpenParkingSlots = 2;

// Car 9's dirt on the first launch.
constexpr float kFirstLaunchMud = 0.088f;
constexpr float kFirstLaunchDust = 0.275f;
constexpr float kClean = 1.f;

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
}  // namespace texts

}  // namespace

// ---- scene start --------------------------------------------------------------

void GameManager::Start() {
  InitOfficeName();
  InitLevelKeys();
  if (auto* minimap = minimap::Minimap::Main(engine())) mapPanel_->currentMapItemMultiplier = minimap->globalMarkerSize;
  tutorial_->HookCharacterInput();
  Arrive();
  StartAdTimers();
}

void GameManager::InitOfficeName() {
  if (!officeNametxt) return;
  if (prefs().GetString(keys::OfficeName).empty()) prefs().SetString(keys::OfficeName, officeNametxt->text());
  officeNametxt->SetText(prefs().GetString(keys::OfficeName));
}

void GameManager::InitLevelKeys() {
  for (std::string_view key : {keys::ParkingLevels, keys::UnlockedParkingLevel, keys::StuntsLevel,
                               keys::UnlockedStuntLevel})
    if (prefs().GetInt(key) == 0) prefs().SetInt(key, 1);
}

void GameManager::Arrive() {
  if (prefs().GetInt(keys::Tutorial) == 1)
    ArriveInFreePlay();
  else
    ArriveInTutorial();
}

void GameManager::ArriveInFreePlay() {
  if (playerTrigger) {
    playerTrigger->SetLocalPosition(kFreePlayTriggerPosition);
    playerTrigger->SetLocalScale(kFreePlayTriggerScale);
  }
  for (int i = 0; i < kOpenParkingSlots && i < static_cast<int>(dealershipParkingSlots.size()); ++i)
    SetShown(dealershipParkingSlots[static_cast<size_t>(i)], true);

  if (prefs().GetInt(keys::RaceTrack1) == 1) {
    ArriveFromRace(raceSelectionPanel.get());
    return;
  }
  if (prefs().GetInt(keys::RaceTrack2) == 1) {
    ArriveFromRace(raceSelectionPanel2.get());
    return;
  }

  SetShown(mapPoints, true);
  SetShown(map, true);
  SetShown(cashCanvas, true);
  if (prefs().GetInt(keys::ComesFromGarage) == 1) {
    prefs().SetInt(keys::ComesFromGarage, 0);
    engine::SceneObject* garageCar = CarAt(prefs().GetInt(keys::GarageCar), keys::GarageCar);
    if (garageCar) {
      car = garageCar;
      if (auto* controller = ControllerOf(garageCar)) controller->Repair();
      Invoke("AfterGaragePos", kCarPlacementDelay);
      return;
    }
    // The car is unknown here: the player walks on from where the scene
    // put them.
    Invoke("KinematicOff", kKinematicOffDelay);
    return;
  }
  PlacePlayer(ofc_SpawnPoint);
  Invoke("KinematicOff", kKinematicOffDelay);
}

void GameManager::ArriveFromRace(engine::SceneObject* panel) {
  engine::SceneObject* raceCar = CarAt(prefs().GetInt(keys::PlayerRaceCar), keys::PlayerRaceCar);
  if (!raceCar) {
    // Without the car there is no race to reopen (CarAt said why): the
    // player walks on from where the scene put them.
    SetShown(mapPoints, true);
    SetShown(map, true);
    SetShown(cashCanvas, true);
    Invoke("KinematicOff", kKinematicOffDelay);
    return;
  }
  SetShown(map, false);
  SetShown(cashCanvas, false);
  car = raceCar;
  engine::SetShown(panel, true);
  SetShown(fp_Canvas, false);
  SetShown(car_canvas, true);
}

void GameManager::ArriveInTutorial() {
  for (int index : {kStuntTutorialCar, kFirstTutorialCar})
    if (engine::SceneObject* c = CarAt(index, "the tutorial")) c->SetActive(true);
  SetShown(map, false);
  ResumeTutorial(ResumeLesson());
  if (prefs().GetInt(keys::Tut_CarWash) == 1) {
    if (engine::SceneObject* first = CarAt(kFirstTutorialCar, "the tutorial")) SetCarDirty(first, false);
  }
}

GameManager::Lesson GameManager::ResumeLesson() const {
  const std::pair<std::string_view, Lesson> chain[] = {
      {keys::Tut_Controls, Lesson::Controls},
      {keys::Tut_GoToBusStop, Lesson::GoToBusStop},
      {keys::Tut_PurchaseCar, Lesson::PurchaseCar},
      {keys::Tut_CarWash, Lesson::CarWash},
      {keys::Tut_Customize, Lesson::Customize},
      {keys::Tut_GetLicense, Lesson::GetLicense},
      {keys::Tut_Racing, Lesson::Racing},
      {keys::Tut_SellCar, Lesson::SellCar},
      {keys::Tut_PurchaseAnotherCar, Lesson::PurchaseAnotherCar},
      {keys::Tut_Map, Lesson::Map},
      {keys::Tut_Stunt, Lesson::Stunt},
  };
  for (const auto& [key, lesson] : chain)
    if (prefs().GetInt(key) != 1) return lesson;
  return Lesson::None;
}

void GameManager::ResumeTutorial(Lesson lesson) {
  engine::SceneObject* car9 = CarAt(kFirstTutorialCar, "the tutorial");
  auto dirty9 = [&] {
    if (car9) SetCarDirty(car9, true);
  };
  auto clean9 = [&] {
    if (car9) SetCarDirty(car9, false);
  };
  auto makeCar9Current = [&] {
    if (car9) car = car9;
  };
  auto car9Kinematic = [&] {
    if (auto* controller = ControllerOf(car9)) controller->SetKinematic(true);
  };
  auto placeAndRelease = [&](const PointRef& point) {
    PlacePlayer(point);
    Invoke("KinematicOff", kKinematicOffDelay);
  };

  switch (lesson) {
    case Lesson::Controls: {
      SetShown(tut_GoToBusStopArrows, false);
      makeCar9Current();
      if (car9) {
        SetCarDirty(car9, true);
        if (auto* world = WorldOf(car9)) world->SetDirt(kFirstLaunchMud, kFirstLaunchDust);
      }
      placeAndRelease(tut_OfcSpawnPoint);
      tutorial_->StartControlsLesson();
      break;
    }
    case Lesson::GoToBusStop:
      makeCar9Current();
      dirty9();
      SetShown(tut_GoToBusStopArrows, true);
      ShowBanner(city::Tutorial::kGoToBusStopText);
      placeAndRelease(tut_OfcSpawnPoint);
      break;
    case Lesson::PurchaseCar:
      dirty9();
      SetShown(tut_PurchaseCarArrows, true);
      ShowBanner(texts::BuyFirstCar);
      placeAndRelease(junkyard_Point);
      break;
    case Lesson::CarWash:
      SetShown(junkYard, false);
      dirty9();
      for (auto& wheel : tut_CarDirtyWheels) SetShown(wheel, true);
      SetShown(tut_GetInCarArrows, true);
      ShowBanner(texts::GetInCar);
      placeAndRelease(tut_NearCarSpawnPoint);
      break;
    case Lesson::Customize:
      // The player comes back from the garage seated in car 9 at the wash.
      makeCar9Current();
      clean9();
      ShowMessageBox(texts::Customize, false, true);
      car9Kinematic();
      Invoke("Tut_CarWashStationPos", kCarPlacementDelay);
      break;
    case Lesson::GetLicense:
      makeCar9Current();
      SetShown(player, false);
      prefs().SetInt(keys::ComesFromGarage, 0);
      clean9();
      car9Kinematic();
      if (auto* world = WorldOf(car9)) world->SetDirt(kClean, kClean);
      Invoke("Tut_ParkingPos", kCarPlacementDelay);
      SendTutorialStart(TutorialLesson::Parking);
      break;
    case Lesson::Racing:
      // The message box itself opens when the player is seated.
      SetMessageBoxIcons(true, false);
      if (tut_instructionBGText) tut_instructionBGText->SetText(std::string(texts::Licensed));
      makeCar9Current();
      clean9();
      Invoke("Tut_TrafficCarPos", kCarPlacementDelay);
      break;
    case Lesson::SellCar: {
      makeCar9Current();
      clean9();
      SetShown(fp_Canvas, false);
      const bool listed = prefs().GetString(keys::CarOnSale(kFirstTutorialCar)) == keys::kTrue;
      if (listed) {
        ShowMessageBox(texts::TalkToBuyer);
      } else {
        ShowMessageBox(texts::PutOnSale);
        SetShown(sellCarArrows, true);
      }
      if (auto* record = RecordOf(car9); record && record->tut_AfterBuyGaragePoint)
        PlaceCurrentCar(*record->tut_AfterBuyGaragePoint);
      placeAndRelease(ofc_SpawnPoint);
      SetShown(cashCanvas, true);
      if (auto* c = CashChild(0)) c->SetActive(true);
      if (auto* c = CashChild(1)) c->SetActive(true);
      SendTutorialStart(TutorialLesson::SellCar);
      break;
    }
    case Lesson::PurchaseAnotherCar:
      SetShown(tut_PurchaseAnotherCarArrows, true);
      SetShown(cashCanvas, true);
      ShowBanner(texts::BuyAnotherCar);
      placeAndRelease(tut_BuyAnotherCarPoint);
      break;
    case Lesson::Map: {
      prefs().SetInt(keys::ZoomIn, 1);
      prefs().SetInt(keys::ZoomOut, 1);
      if (auto* c = CashChild(0)) c->SetActive(false);
      if (auto* c = CashChild(1)) c->SetActive(false);
      SetShown(fp_Canvas, false);
      placeAndRelease(ofc_SpawnPoint);
      if (auto* minimap = minimap::Minimap::Main(engine())) minimap->ClearHighlights();
      for (auto& icon : mapIconsOff) SetShown(icon, false);
      mapPanel_->SetPinchZoom(false);
      tutorial_->MapIconsTutorial();
      break;
    }
    case Lesson::Stunt: {
      SetShown(cashCanvas, false);
      SetShown(fp_Canvas, false);
      SetShown(car_canvas, true);
      SetShown(stuntSelectionPanel, true);
      SetShown(tut_StuntPanel, true);
      if (engine::SceneObject* stuntCar = CarAt(kStuntTutorialCar, "the tutorial")) {
        car = stuntCar;
        const CarCustomizationProcess* record = RecordOf(stuntCar);
        prefs().SetInt(keys::StuntCar, record ? record->car_Index : kStuntTutorialCar);
      }
      break;
    }
    case Lesson::None:
      // Every lesson is done but the tutorial is not marked finished: the
      // player walks on from where the scene put them.
      Invoke("KinematicOff", kKinematicOffDelay);
      break;
  }
}

void GameManager::StartAdTimers() {
  auto* ads = TavrenRemoteAds::AdNetworks::Instance(engine());
  if (!ads) return;
  ads->StartGameplayBreakTimeCounting();
  ads->StartIdleTimeCounting();
  ads->ShowBannerRectAd(false);
  ads->ShowBannerSimpleAd(false);
}

// ---- placements ---------------------------------------------------------------

void GameManager::KinematicOff() {
  if (!player) return;
  if (auto* character = player->GetComponent<character::ThirdPersonCharacter>())
    character->SetKinematic(false);
  else if (auto* body = player->GetComponent<engine::Rigidbody>())
    body->SetKinematic(false);
}

void GameManager::AfterGaragePos() {
  engine::SceneObject* current = car.get();
  if (!current) return;
  const engine::Vector3 pos{prefs().GetFloat(keys::posX), prefs().GetFloat(keys::posY), prefs().GetFloat(keys::posZ)};
  const engine::Vector3 euler{prefs().GetFloat(keys::rotX), prefs().GetFloat(keys::rotY), prefs().GetFloat(keys::rotZ)};
  if (auto* record = RecordOf(current))
    record->PlaceAt(pos, engine::Quaternion::Euler(euler));
  else
    current->transform()->SetPositionAndRotation(pos, engine::Quaternion::Euler(euler));
  GetInCarBtn();
}

void GameManager::Tut_CarWashStationPos() {
  if (tut_WashStationCarPoint) PlaceCurrentCar(*tut_WashStationCarPoint);
  GetInCarBtn();
}

void GameManager::Tut_ParkingPos() {
  if (!parkingCarStartPoints.empty() && parkingCarStartPoints.front())
    PlaceCurrentCar(*parkingCarStartPoints.front());
  GetInCarBtn();
}

void GameManager::Tut_RefillCarPos() {
  if (tut_RefillCarPoint) PlaceCurrentCar(*tut_RefillCarPoint);
  GetInCarBtn();
}

void GameManager::Tut_TrafficCarPos() { GetInCarBtn(); }

void GameManager::PlaceCurrentCar(const engine::Transform& point) {
  engine::SceneObject* current = car.get();
  if (!current) return;
  if (auto* record = RecordOf(current))
    record->PlaceAt(point);
  else
    current->transform()->SetPositionAndRotation(point.position(), point.rotation());
}

void GameManager::PlacePlayer(const PointRef& point) {
  if (!player || !point) return;
  if (auto* character = player->GetComponent<character::ThirdPersonCharacter>())
    character->Teleport(*point);
  else
    player->transform()->SetPositionAndRotation(point->position(), point->rotation());
}
