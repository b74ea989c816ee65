#include "game/cars/car_customization_process.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/shown.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/cars/car_city.h"
#include "game/frontend/scene_names.h"
#include "game/state/keys.h"
#include "game/state/reward_pop_ups.h"
#include "platform/tween/tween.h"
#include "platform/vehicle/car_controller.h"

namespace {

constexpr std::string_view kCarTag = "Car";
constexpr std::string_view kUntagged = "Untagged";
constexpr std::string_view kOnSaleLabel = "ON SALE";
constexpr std::string_view kNotOnSaleLabel = "NOT ON SALE";
constexpr std::string_view kPremiumOfferMessage = "I'M GONNA MAKE YOU AN OFFER YOU CAN'T REFUSE.MY OFFER IS ";
// A chat bubble: child 0 its frame, child 1 its text.
constexpr int kBubbleText = 1;
const engine::Color kGreen(0.1f, 0.75f, 0.2f, 1.f);
const engine::Color kRed(0.85f, 0.1f, 0.1f, 1.f);
// Children of the card addressed by position.
constexpr int kDetailStateChild = 2;  // carDetailPanel: the sale-state strip

engine::SceneObject* ChildAt(engine::SceneObject* o, int i) {
  return (o && i < o->childCount()) ? o->GetChild(i) : nullptr;
}

using engine::SetShown;

void Paint(engine::SceneObject* o, engine::Color c) {
  if (!o) return;
  if (auto* image = o->GetComponent<engine::Image>()) image->color = c;
}

}  // namespace

// ---- placement -----------------------------------------------------------------------------

void CarCustomizationProcess::PlaceAt(const engine::Transform& point) { PlaceAt(point.position(), point.rotation()); }

void CarCustomizationProcess::PlaceAt(engine::Vector3 position, engine::Quaternion rotation) {
  // Setting the Transform teleports the body; a placed car starts at rest.
  transform()->SetPositionAndRotation(position, rotation);
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  // The physics world takes the new pose now: a car placed while held
  // kinematic is often driven off in the same frame, and a body switched to
  // dynamic before its move reached the world would be thrown off the road.
  engine().physics().SyncTransforms();
}

void CarCustomizationProcess::SetKinematic(bool on) {
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetKinematic(on);
}

void CarCustomizationProcess::CarOnGaragePoint() {
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
    body->SetKinematic(true);
    body->Sleep();
  }
  engine::Store& store = prefs();
  const int c = car_Index;
  if (store.GetInt(keys::Tutorial, 0) == 1) {
    if (store.GetString(keys::CarIsParked(c), "") == keys::kTrue) {
      const engine::Vector3 pos{store.GetFloat(keys::CarPOSX(c), 0), store.GetFloat(keys::CarPOSY(c), 0),
                                store.GetFloat(keys::CarPOSZ(c), 0)};
      const engine::Quaternion rot{store.GetFloat(keys::CarROTX(c), 0), store.GetFloat(keys::CarROTY(c), 0),
                                   store.GetFloat(keys::CarROTZ(c), 0), store.GetFloat(keys::CarROTW(c), keys::kRotWDefault)};
      PlaceAt(pos, rot);
    } else if (afterBuyGaragePoint) {
      PlaceAt(*afterBuyGaragePoint);
    }
  } else if (tut_AfterBuyGaragePoint) {
    PlaceAt(*tut_AfterBuyGaragePoint);
  }
  Invoke("KinamticOff", kKinematicOffDelay);
}

void CarCustomizationProcess::KinamticOff() { SetKinematic(false); }

void CarCustomizationProcess::CarOnStartPoint() {
  if (beforeBuyPoint) PlaceAt(*beforeBuyPoint);
  SetShown(priceTag, true);
  // A haggle may have changed the price since the tag was last written.
  if (engine::SceneObject* tag = priceTag.get())
    if (engine::SceneObject* line = tag->Find("PriceText"))
      if (auto* text = line->GetComponent<engine::Text>()) text->SetText("$" + std::to_string(carPrice));
}

// ---- creation ------------------------------------------------------------------------------

void CarCustomizationProcess::Awake() {
  RegisterMethod("CarOnGaragePoint", [this] { CarOnGaragePoint(); });
  RegisterMethod("KinamticOff", [this] { KinamticOff(); });
  RegisterMethod("ConfettiOff", [this] { ConfettiOff(); });
  RegisterMethod("ShowAd", [this] { ShowAd(); });
  RegisterMethod("BuyerOn", [this] { BuyerOn(); });
  RegisterMethod("InstantClientOff", [this] { InstantClientOff(); });
  RegisterMethod("PremiumBuyerOff", [this] { PremiumBuyerOff(); });
  if (!carBody)
    if (engine::SceneObject* body = gameObject()->Find("Body")) carBody = body;
  if (saveFileName.empty()) saveFileName = gameObject()->name();
}

bool CarCustomizationProcess::InCityScene() const {
  return engine().scenes().activeBuildIndex() == frontend::kCityBuildIndex;
}

void CarCustomizationProcess::WarnOnce(bool& flag, std::string_view what) {
  if (flag) return;
  flag = true;
  log().Warningf("{}: {}", gameObject()->name(), what);
}

void CarCustomizationProcess::RestartRewardPopUps() {
  if (RewardPopUps* popUps = RewardPopUps::Instance(engine())) popUps->StartPopUps();
}

void CarCustomizationProcess::Start() {
  engine::Store& store = prefs();
  const int c = car_Index;
  CarCity* city = CarCity::Of(engine());
  if (store.GetInt(keys::CarMine(c), 0) == 1) {
    if (InCityScene() && city) {
      if (store.GetInt(keys::Tut_GetLicense, 0) == 1 && store.GetInt(keys::Tut_Racing, 0) == 1) {
        SetKinematic(true);
        Invoke("CarOnGaragePoint", kGarageReturnAfterStart);
      }
      city->CarOwned(*this);
    }
    isCarPurchased = true;
    // The tag is the seller's: an owned car wears none (a listed one shows
    // its for-sale sign instead).
    SetShown(priceTag, false);
    const std::string listed = store.GetString(keys::CarOnSale(c), "");
    if (listed == keys::kTrue) {
      isOnSale = true;
      ShowListed(true, true);
      TagBody(kUntagged);
      saleValue = StoredPrice(keys::CarSaleValue(c), store.GetInt(keys::CarSaleValue(c), 0), true);
      Invoke("BuyerOn", kBuyerAfterStart);
    } else if (listed == keys::kFalse && engine().scenes().activeBuildIndex() != frontend::kGarageBuildIndex) {
      isOnSale = false;
      ShowListed(false, true);
      TagBody(kCarTag);
    }
  } else if (InCityScene()) {
    const bool tutorialRuns = store.GetInt(keys::Tutorial, 0) != 1;
    if (!(tutorialRuns && (c == kTutorialCarA || c == kTutorialCarB))) gameObject()->SetActive(false);
  }
  StartFuel();
}

void CarCustomizationProcess::StartFuel() {
  engine::Store& store = prefs();
  const int c = car_Index;
  // The first fill is given once: a tank emptied later stays empty.
  if (store.GetFloat(keys::CarFuel(c), 0.f) == 0.f && store.GetInt(keys::CarFuelSet(c), 0) == 0) {
    store.SetFloat(keys::CarFuel(c), kFirstFill);
    store.SetInt(keys::CarFuelSet(c), 1);
  }
  if (auto* controller = GetComponent<vehicle::CarController>()) controller->SetFuel(store.GetFloat(keys::CarFuel(c), 0.f));
}

void CarCustomizationProcess::ShowListed(bool listed, bool clearEntry) {
  if (clearEntry)
    if (engine::InputField* field = salePrice.get()) field->SetText("");
  Paint(ChildAt(carDetailPanel.get(), kDetailStateChild), listed ? kRed : kGreen);
  if (engine::Button* b = state.get()) {
    Paint(b->gameObject(), listed ? kGreen : kRed);
    if (auto* label = b->gameObject()->GetComponentInChildren<engine::Text>(true))
      label->SetText(std::string(listed ? kOnSaleLabel : kNotOnSaleLabel));
  }
  SetShown(forSale, listed);
}

void CarCustomizationProcess::TagBody(std::string_view tag) {
  if (engine::SceneObject* body = carBody.get()) body->SetTag(std::string(tag));
}

// ---- per frame -----------------------------------------------------------------------------

void CarCustomizationProcess::Update() {
  if (auto* controller = GetComponent<vehicle::CarController>())
    prefs().SetFloatOften(keys::CarFuel(car_Index), controller->fuelTank);
  CarCity* city = CarCity::Of(engine());
  if (!city) return;
  const bool driving = city->PlayerDriving();
  if (!driving && isCarPurchased && !isCarUnattended && !isCarParked) {
    isCarUnattended = true;
    SetKinematic(true);
    Invoke("CarOnGaragePoint", kUnattendedReturn);
  } else if (isCarUnattended && driving) {
    isCarUnattended = false;
    SetKinematic(false);
    CancelInvoke("CarOnGaragePoint");
  }
}

void CarCustomizationProcess::FixedUpdate() {
  CarCity* city = CarCity::Of(engine());
  engine::SceneObject* probe = reflectionProb.get();
  engine::SceneObject* player = city ? city->Player() : nullptr;
  if (!probe || !player || !player->activeInHierarchy()) return;
  const engine::Vector3 d = player->transform()->position() - transform()->position();
  const bool near = d.Magnitude() <= kReflectionDistance;
  if (probe->activeSelf() != near) probe->SetActive(near);
}

// ---- after a deal --------------------------------------------------------------------------

void CarCustomizationProcess::ConfettiOff() {
  if (engine::SceneObject* confetti = confettiParticles.get()) {
    confetti->SetActive(false);
    confetti->SetParent(gameObject(), false);
  }
  Invoke("ShowAd", kAdAfterConfetti);
}

void CarCustomizationProcess::ShowAd() {
  if (CarCity* city = CarCity::Of(engine())) city->AfterDeal();
}

void CarCustomizationProcess::CarUnlocked() {
  // A given car is owned like a bought one, card on the computer included
  // (JoinOwnedList also counts it and sends its seller away).
  if (CarCity* city = CarCity::Of(engine())) city->CarOwned(*this);
  SetShown(priceTag, false);
  isCarPurchased = true;
  SetKinematic(true);
  if (afterBuyGaragePoint) PlaceAt(*afterBuyGaragePoint);
  Invoke("CarOnGaragePoint", kUnlockGarageDelay);
}

// ---- the office computer's card ------------------------------------------------------------

void CarCustomizationProcess::CarDetailBtn() {
  StartCoroutine([](CarCustomizationProcess* self) -> engine::Routine {
    if (self->purchasedCarsPanel) tween::ScaleTo(self->purchasedCarsPanel.get(), {0, 0, 0}, kCardTween);
    co_await engine::Wait(kCardSwap);
    if (engine::SceneObject* detail = self->carDetailPanel.get()) {
      detail->SetActive(true);
      tween::ScaleTo(detail, {1, 1, 1}, kCardTween);
    }
    co_await engine::Wait(kCardTween);
    SetShown(self->purchasedCarsPanel, false);
  }(this));
}

void CarCustomizationProcess::CarDetailBackBtn() {
  StartCoroutine([](CarCustomizationProcess* self) -> engine::Routine {
    if (self->carDetailPanel) tween::ScaleTo(self->carDetailPanel.get(), {0, 0, 0}, kCardTween);
    co_await engine::Wait(kCardSwap);
    if (engine::SceneObject* list = self->purchasedCarsPanel.get()) {
      list->SetActive(true);
      tween::ScaleTo(list, {1, 1, 1}, kCardTween);
    }
    co_await engine::Wait(kCardTween);
    SetShown(self->carDetailPanel, false);
    if (self->isOnSale && !self->isBuyerOn) {
      self->isBuyerOn = true;
      self->Invoke("BuyerOn", kBuyerAfterListing);
    }
  }(this));
}

// ---- buyers --------------------------------------------------------------------------------

void CarCustomizationProcess::InstantClientOff() {
  if (RewardPopUps* popUps = RewardPopUps::Instance(engine())) SetShown(popUps->instantClientBtn, false);
}

void CarCustomizationProcess::PremiumBuyerOff() {
  if (RewardPopUps* popUps = RewardPopUps::Instance(engine())) SetShown(popUps->premiumBuyerBtn, false);
}

void CarCustomizationProcess::BuyerOn() {
  // Only a listed car has buyers: a call left over from a listing since
  // withdrawn or sold would send one to a car nobody may buy.
  if (!isOnSale) {
    WarnOnce(warnedNotListed_, "a buyer was called for a car not on sale; none comes");
    return;
  }
  // One buyer at a time: a second call still pending (a buyer who walked
  // away leaves one, and so may the office card) would send another on top
  // of this one and change his offer under the player's eyes.
  CancelInvoke("BuyerOn");
  engine::Store& store = prefs();
  if (RewardPopUps* popUps = RewardPopUps::Instance(engine())) {
    SetShown(popUps->instantClientBtn, false);
    if (store.GetInt(keys::Tutorial, 0) == 1) {
      SetShown(popUps->premiumBuyerBtn, true);
      premiumBuyerFor(engine()) = this;
    }
  }
  Invoke("PremiumBuyerOff", kPremiumBuyerOfferTime);
  isBuyerOn = true;

  const int figures = static_cast<int>(buyer.size());
  if (figures == 0) {
    WarnOnce(warnedNoBuyers_, "has no buyer figures; nobody comes to buy it");
    return;
  }
  if (randomBuyerNo >= 0 && randomBuyerNo < figures) SetShown(buyer[static_cast<size_t>(randomBuyerNo)], false);
  randomBuyerNo = random().Range(0, figures);
  randomBuyerCarPriceNo = store.GetInt(keys::Tut_SellCar, 0) != 1 ? 0 : random().Range(0, figures);
  if (premiumLocked_) {
    premiumLocked_ = false;
    if (auto* b = withBuyer_BargainBtn ? withBuyer_BargainBtn->GetComponent<engine::Button>() : nullptr)
      b->SetInteractable(true);
  }
  SetShown(buyer[static_cast<size_t>(randomBuyerNo)], true);
  ShowStandingOffer();
}

void CarCustomizationProcess::ShowStandingOffer() {
  const int offer = StandingOffer();
  prefs().SetInt(keys::CarSellPrice(car_Index), offer);
  const std::string offerText = std::to_string(offer);
  if (engine::Text* t = sellingText.get()) t->SetText("BUYER PRICE : <color=red> $" + offerText + "</color>");
  if (engine::Text* t = sellerPriceText.get())
    t->SetText("CAR PRICE IS <color=red> $" + std::to_string(saleValue) + "</color>");
  if (engine::Text* t = buyerPriceText.get())
    t->SetText("I WANT TO BUY THIS CAR IN <color=red> $" + offerText + "</color>");
}

void CarCustomizationProcess::PremiumOffer() {
  if (!isOnSale) {
    WarnOnce(warnedPremiumDropped_, "a premium offer came for a car not on sale; it is dropped");
    return;
  }
  if (randomBuyerCarPriceNo < 0 || static_cast<size_t>(randomBuyerCarPriceNo) >= buyer_CarPrice.size()) {
    WarnOnce(warnedPremiumDropped_, "has no discount slot for a premium offer; it is dropped");
    return;
  }
  // The premium buyer's offer is not haggled. The purchase conversation's
  // bargain button is left alone: locking it would stop the player from
  // haggling when he buys this car again.
  if (auto* b = withBuyer_BargainBtn ? withBuyer_BargainBtn->GetComponent<engine::Button>() : nullptr) {
    b->SetInteractable(false);
    premiumLocked_ = true;
  }
  // Kept for later buyers who draw the same slot, until the scene ends.
  buyer_CarPrice[static_cast<size_t>(randomBuyerCarPriceNo)] = kPremiumDiscount;
  if (engine::SceneObject* text = ChildAt(withBuyer_Seller_FinalBargainPriceMsg.get(), kBubbleText))
    if (auto* t = text->GetComponent<engine::Text>())
      t->SetText(std::string(kPremiumOfferMessage) + "<color=#FF0000>$" + std::to_string(StandingOffer()) + "</color>");
  // What the conversation shows and stores is what the sale pays.
  ShowStandingOffer();
}

int CarCustomizationProcess::StandingOffer() const {
  int discount = 0;
  if (randomBuyerCarPriceNo >= 0 && static_cast<size_t>(randomBuyerCarPriceNo) < buyer_CarPrice.size())
    discount = buyer_CarPrice[static_cast<size_t>(randomBuyerCarPriceNo)];
  // Taken wide: an offer is never below nothing, and never wraps.
  return static_cast<int>(std::clamp<int64_t>(int64_t{saleValue} - discount, 0, std::numeric_limits<int>::max()));
}

int CarCustomizationProcess::StoredPrice(std::string_view key, int value, bool askingPrice) {
  // An asking price comes from the listing slider: at most the car's price
  // and the whole slider range. A buyer's offer also carries what washes and
  // the garage have added since, which has no ceiling of its own.
  const int64_t highest = askingPrice ? std::max<int64_t>(0, int64_t{carPrice} + kListingPriceRange)
                                      : int64_t{std::numeric_limits<int>::max()};
  const int kept = static_cast<int>(std::clamp<int64_t>(value, 0, highest));
  if (kept != value)
    log().Warningf("{}: stored {} of {} is outside 0 to {}; {} is used", gameObject()->name(), key, value, highest,
                   kept);
  return kept;
}


