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
#include "game/city/office.h"
#include "game/city/parking.h"
#include "game/city/races.h"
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
// Counts from the front of dealershipParkingSlots, so it relies on the open slots being listed
// first.
constexpr int kOpenParkingSlots = 2;

}  // namespace

// ---- scene start --------------------------------------------------------------

void GameManager::Start() {
  InitOfficeName();
  InitLevelKeys();
  // Without a main minimap the multiplier keeps the value it already had.
  if (auto* minimap = minimap::Minimap::Main(engine())) mapPanel_->currentMapItemMultiplier = minimap->globalMarkerSize;
  tutorial_->HookCharacterInput();
  tutorial_->Listen();
  mapPanel_->Listen();
  Arrive();
  StartAdTimers();
}

// The stored name wins over the scene's text. On a first run the store is empty, so the sign's own
// text is saved and shown back; after that, whatever is stored replaces it. An unwired sign leaves
// the store untouched.
void GameManager::InitOfficeName() {
  engine::Text* sign = office_->officeNametxt.get();
  if (!sign) return;
  if (prefs().GetString(keys::OfficeName).empty()) prefs().SetString(keys::OfficeName, sign->text());
  sign->SetText(prefs().GetString(keys::OfficeName));
}

// Levels count from 1, and a stored 0 is taken as not yet set. A key at 0 becomes 1, while one at
// 4 stays 4, so running this on every scene start loses no progress.
void GameManager::InitLevelKeys() {
  for (std::string_view key : {keys::ParkingLevels, keys::UnlockedParkingLevel, keys::StuntsLevel,
                               keys::UnlockedStuntLevel})
    if (prefs().GetInt(key) == 0) prefs().SetInt(key, 1);
}

// Only the value 1 counts as a finished tutorial; any other value hands the arrival to the
// lessons.
void GameManager::Arrive() {
  if (prefs().GetInt(keys::Tutorial) == 1)
    ArriveInFreePlay();
  else
    ArriveInTutorial();
}

// The trigger and the parking slots are set up before the first early return, so they apply to
// every kind of free-play arrival: from a race, from the garage or at the office.
void GameManager::ArriveInFreePlay() {
  if (playerTrigger) {
    playerTrigger->SetLocalPosition(kFreePlayTriggerPosition);
    playerTrigger->SetLocalScale(kFreePlayTriggerScale);
  }
  // Bounded by the list as well: with one slot wired only index 0 is shown, and with none the loop
  // does nothing.
  for (int i = 0; i < kOpenParkingSlots && i < static_cast<int>(dealershipParkingSlots.size()); ++i)
    SetShown(dealershipParkingSlots[static_cast<size_t>(i)], true);

  // When the race selection reopens, the arrival ends here: the map, the cash display and the
  // garage flag are left as they are.
  if (races_->ReopenRaceSelection()) return;

  SetShown(races_->mapPoints, true);
  SetShown(map, true);
  SetShown(cashCanvas, true);
  if (prefs().GetInt(keys::ComesFromGarage) == 1) {
    // Cleared before the car is looked up, so one garage visit is used up by one arrival, even
    // when the stored index matches no car.
    prefs().SetInt(keys::ComesFromGarage, 0);
    engine::SceneObject* garageCar = CarAt(prefs().GetInt(keys::GarageCar), keys::GarageCar);
    if (garageCar) {
      // Must be set before the delayed call, because AfterGaragePos reads the current car from
      // this field.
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

// The lesson to continue with is chosen by the tutorial itself, not here.
void GameManager::ArriveInTutorial() { tutorial_->Resume(); }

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
  // The character component is asked first; the bare rigidbody is the fallback for a player
  // without one.
  if (auto* character = player->GetComponent<character::ThirdPersonCharacter>())
    character->SetKinematic(false);
  else if (auto* body = player->GetComponent<engine::Rigidbody>())
    body->SetKinematic(false);
}

// Runs a moment after the arrival and reads the pose that the garage entry stored, position and
// Euler angles as six floats. The player is seated last, once the car stands at its final place.
// With no current car nothing happens, not even the seating.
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
  if (tutorial_->tut_WashStationCarPoint) PlaceCurrentCar(*tutorial_->tut_WashStationCarPoint);
  GetInCarBtn();
}

// Uses the first parking start point. If the list is empty or that entry is unwired, the car stays
// where it is and the player is still seated.
void GameManager::Tut_ParkingPos() {
  const auto& starts = parking_->parkingCarStartPoints;
  if (!starts.empty() && starts.front()) PlaceCurrentCar(*starts.front());
  GetInCarBtn();
}

void GameManager::Tut_RefillCarPos() {
  if (tutorial_->tut_RefillCarPoint) PlaceCurrentCar(*tutorial_->tut_RefillCarPoint);
  GetInCarBtn();
}

// No placement here: the player gets into the car wherever it stands.
void GameManager::Tut_TrafficCarPos() { GetInCarBtn(); }

// A car with a customization record is moved through it; the plain transform is only for cars that
// lack one.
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
