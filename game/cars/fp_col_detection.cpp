#include "game/cars/fp_col_detection.h"

#include <algorithm>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/media/animator.h"
#include "engine/media/audio_source.h"
#include "engine/physics/collider.h"
#include "game/cars/car_customization_process.h"
#include "game/city/game_manager.h"
#include "game/state/keys.h"
#include "platform/tween/tween.h"

namespace {

constexpr std::string_view kCar = "Car";
constexpr std::string_view kSlideDoor = "SlideDoor";
constexpr std::string_view kOfcFrontDoor = "OfcFrontDoor";
constexpr std::string_view kComputer = "Computer";
constexpr std::string_view kSeller = "Seller";
constexpr std::string_view kBuyer = "Buyer";
constexpr std::string_view kBusStop = "BusStop";
constexpr std::string_view kCP_Gate = "CP_Gate";

// The on-foot buttons the lessons take away while they guide the player.
constexpr int kWalkButtonRun = 0;
constexpr int kWalkButtonJump = 2;
constexpr int kWalkButtonSellHand = 4;
// A context button's pointing hand is its second child.
constexpr int kButtonHand = 1;
// Seller and buyer volumes: their third child is where the deal camera goes.
constexpr int kDealCamTarget = 2;

bool IsPointTag(std::string_view tag) {
  for (std::string_view t : {kCar, kSlideDoor, kOfcFrontDoor, kComputer, kSeller, kBuyer, kBusStop, kCP_Gate})
    if (t == tag) return true;
  return false;
}

void ShowChild(engine::SceneObject* o, int index, bool shown) {
  if (o && index < o->childCount())
    if (engine::SceneObject* c = o->GetChild(index)) c->SetActive(shown);
}

void PlayDoorSound(GameManager& gm) {
  if (engine::AudioSource* s = gm.doorOpenSound.get(); s && !s->isPlaying()) s->Play();
}

// Tweens of every child of a sliding door's volume.
template <class Fn>
void EachChildTween(engine::SceneObject* volume, Fn fn) {
  for (int i = 0; i < volume->childCount(); ++i)
    if (tween::Tween* t = tween::Of(volume->GetChild(i))) fn(*t);
}

engine::Transform* DealCamTarget(engine::SceneObject* volume) {
  if (volume->childCount() <= kDealCamTarget) return nullptr;
  return volume->GetChild(kDealCamTarget)->transform();
}

}  // namespace

engine::SceneObject* FP_Col_Detection::PointOf(const std::string& tag, engine::SceneObject* volume) {
  // A car, its seller and its buyer are all the car itself to the city.
  if (tag == kCar || tag == kSeller || tag == kBuyer)
    if (auto* record = volume->GetComponentInParent<CarCustomizationProcess>()) return record->gameObject();
  return volume;
}

bool FP_Col_Detection::Touch(const std::string& tag, engine::SceneObject* point, int delta) {
  std::erase_if(contacts_, [](const Contact& c) { return !c.point; });
  auto it = std::find_if(contacts_.begin(), contacts_.end(),
                         [&](const Contact& c) { return c.tag == tag && c.point.get() == point; });
  if (delta > 0) {
    if (it != contacts_.end()) return ++it->count == 1;
    contacts_.push_back({tag, point, 1});
    return true;
  }
  if (it == contacts_.end()) return false;  // an exit without its enter
  if (--it->count > 0) return false;
  contacts_.erase(it);
  return true;
}

bool FP_Col_Detection::Touches(std::string_view tag) const {
  return std::any_of(contacts_.begin(), contacts_.end(), [&](const Contact& c) { return c.point && c.tag == tag; });
}

void FP_Col_Detection::OnTriggerEnter(engine::Collider* other) {
  if (!other || !IsPointTag(other->tag())) return;
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  engine::SceneObject* volume = other->gameObject();
  const std::string tag = other->tag();
  engine::SceneObject* point = PointOf(tag, volume);
  if (Touch(tag, point, +1)) Enter(*gm, tag, volume, point);
}

void FP_Col_Detection::OnTriggerExit(engine::Collider* other) {
  if (!other || !IsPointTag(other->tag())) return;
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  engine::SceneObject* volume = other->gameObject();
  const std::string tag = other->tag();
  engine::SceneObject* point = PointOf(tag, volume);
  if (Touch(tag, point, -1)) Exit(*gm, tag, volume, point);
}

void FP_Col_Detection::HideWalkButtons(GameManager& gm) {
  if (auto* b = gm.FpActionItem(kWalkButtonRun)) b->SetActive(false);
  if (auto* b = gm.FpActionItem(kWalkButtonJump)) b->SetActive(false);
}

void FP_Col_Detection::Enter(GameManager& gm, const std::string& tag, engine::SceneObject* volume,
                             engine::SceneObject* point) {
  engine::Store& s = prefs();
  if (tag == kCar) {
    CarAtHand(gm, point);
  } else if (tag == kSlideDoor) {
    PlayDoorSound(gm);
    EachChildTween(volume, [](tween::Tween& t) { t.Restart(); });
  } else if (tag == kOfcFrontDoor) {
    if (volume->parent())
      if (tween::Tween* t = tween::Of(volume->parent())) t->Restart();
  } else if (tag == kComputer) {
    GameManager::SetShown(gm.useComputerButton, true);
    if (volume->childCount() > 0) gm.computerCamTarget = volume->GetChild(0)->transform();
  } else if (tag == kSeller) {
    gm.car = point;
    // The seller's volume stays by a car the player has bought (he stands
    // in it when the purchase chat ends): there is nothing left to buy.
    if (CarCustomizationProcess* record = GameManager::RecordOf(point); record && record->isCarPurchased) return;
    GameManager::SetShown(gm.buyCarButton, true);
    gm.buy_Sell_CarCamTarget = DealCamTarget(volume);
    if (!keys::IsSet(s, keys::Tut_SellCar) || !keys::IsSet(s, keys::Tut_PurchaseAnotherCar)) HideWalkButtons(gm);
  } else if (tag == kBuyer) {
    gm.car = point;
    GameManager::SetShown(gm.sellCarButton, true);
    gm.buy_Sell_CarCamTarget = DealCamTarget(volume);
    if (!keys::IsSet(s, keys::Tut_PurchaseCar) || !keys::IsSet(s, keys::Tut_PurchaseAnotherCar)) HideWalkButtons(gm);
  } else if (tag == kBusStop) {
    GameManager::SetShown(gm.busTravelButton, true);
    ShowChild(gm.busTravelButton.get(), kButtonHand, false);
    if (!keys::IsSet(s, keys::Tut_GoToBusStop)) {
      ShowChild(gm.busTravelButton.get(), kButtonHand, true);
      HideWalkButtons(gm);
    }
  } else if (tag == kCP_Gate) {
    if (volume->childCount() > 0)
      if (auto* animator = volume->GetChild(0)->GetComponent<engine::Animator>()) {
        animator->SetEnabled(true);
        animator->SetBool("IsGateOpen", true);
        animator->SetBool("IsGateClose", false);
      }
  }
}

void FP_Col_Detection::CarAtHand(GameManager& gm, engine::SceneObject* car) {
  engine::Store& s = prefs();
  gm.car = car;
  CarCustomizationProcess* record = GameManager::RecordOf(car);
  if (!record || !record->isCarPurchased) return;
  const bool tutorialDone = keys::IsSet(s, keys::Tutorial);
  if (record->isOnSale) {
    if (tutorialDone) GameManager::SetShown(gm.removeItFromSaleButton, true);
    return;
  }

  GameManager::SetShown(gm.getIncarButton, true);
  if (tutorialDone) {
    if (record->isCarParked) GameManager::SetShown(gm.putItOnSaleButton, true);
  } else if (record->isCarParked || keys::IsSet(s, keys::Tut_CarWash)) {
    if (!keys::IsSet(s, keys::Tut_SellCar)) {
      GameManager::SetShown(gm.putItOnSaleButton, true);
      ShowChild(gm.putItOnSaleButton.get(), kButtonHand, true);
      HideWalkButtons(gm);
    } else if (!keys::IsSet(s, keys::Tut_TowTruck)) {
      GameManager::SetShown(gm.putItOnSaleButton, false);
      HideWalkButtons(gm);
    }
  } else {
    HideWalkButtons(gm);
  }
  if (keys::IsSet(s, keys::Tut_GetLicense) && keys::IsSet(s, keys::Tut_Racing) && !keys::IsSet(s, keys::Tut_SellCar))
    if (auto* b = gm.FpActionItem(kWalkButtonSellHand)) b->SetActive(false);
}

void FP_Col_Detection::Exit(GameManager& gm, const std::string& tag, engine::SceneObject* volume,
                            engine::SceneObject* point) {
  (void)point;
  const bool tutorialDone = keys::IsSet(prefs(), keys::Tutorial);
  if (tag == kCar) {
    if (!tutorialDone) return;
    GameManager::SetShown(gm.getIncarButton, false);
    if (CarCustomizationProcess* atHand = GameManager::RecordOf(gm.car.get()); atHand && atHand->isCarParked)
      GameManager::SetShown(gm.putItOnSaleButton, false);
    if (GameManager::IsShown(gm.removeItFromSaleButton)) GameManager::SetShown(gm.removeItFromSaleButton, false);
  } else if (tag == kSlideDoor) {
    PlayDoorSound(gm);
    EachChildTween(volume, [](tween::Tween& t) { t.PlayBackward(); });
  } else if (tag == kOfcFrontDoor) {
    if (volume->parent())
      if (tween::Tween* t = tween::Of(volume->parent())) t->PlayBackward();
  } else if (tag == kComputer) {
    GameManager::SetShown(gm.useComputerButton, false);
  } else if (tag == kSeller) {
    if (tutorialDone) GameManager::SetShown(gm.buyCarButton, false);
  } else if (tag == kBuyer) {
    if (tutorialDone) GameManager::SetShown(gm.sellCarButton, false);
  } else if (tag == kBusStop) {
    GameManager::SetShown(gm.busTravelButton, false);
  } else if (tag == kCP_Gate) {
    if (volume->childCount() > 0)
      if (auto* animator = volume->GetChild(0)->GetComponent<engine::Animator>()) {
        animator->SetBool("IsGateOpen", false);
        animator->SetBool("IsGateClose", true);
      }
  }
}
