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
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/parking_slot.h"
#include "game/events/game_events.h"
#include "game/city/game_manager.h"
#include "game/city/office.h"
#include "game/frontend/scene_names.h"
#include "game/state/keys.h"
#include "game/state/reward_pop_ups.h"
#include "game/state/wallet.h"
#include "game/state/xp_manager.h"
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
// Children of the HUD and the views addressed by position.
constexpr int kDetailStateChild = 2;      // carDetailPanel: the sale-state strip
constexpr int kChatHaggleChild = 2;       // a conversation: the buttons a lesson locks
constexpr int kChatDeclineChild = 3;

engine::SceneObject* ChildAt(engine::SceneObject* o, int i) {
  return (o && i < o->childCount()) ? o->GetChild(i) : nullptr;
}

using engine::SetShown;

void Paint(engine::SceneObject* o, engine::Color c) {
  if (!o) return;
  if (auto* image = o->GetComponent<engine::Image>()) image->color = c;
}

// Releases the buttons of a conversation that a lesson had locked.
void Unlock(engine::SceneObject* chat) {
  for (int i : {kChatHaggleChild, kChatDeclineChild})
    if (engine::SceneObject* b = ChildAt(chat, i))
      if (auto* button = b->GetComponent<engine::Button>()) button->SetInteractable(true);
}

void Design(engine::Engine& e, std::string_view event) {
  if (GAManager* ga = GAManager::Instance(e)) ga->CustomDesignEvent(event);
}
void Resource(engine::Engine& e, const analytics_events::Resource& r) {
  if (GAManager* ga = GAManager::Instance(e)) ga->NewResourceEvent(r);
}

engine::RectTransform* RectOf(const engine::Ref<engine::SceneObject>& o) {
  return o ? o->GetComponent<engine::RectTransform>() : nullptr;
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

GameManager* CarCustomizationProcess::City() const { return GameManager::Instance(engine()); }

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

bool CarCustomizationProcess::MissingCity(std::string_view action) {
  if (City()) return false;
  if (!reportedNoCity_) log().Warningf("{}: no city controller; {} skips its scene part", gameObject()->name(), action);
  reportedNoCity_ = true;
  return true;
}

void CarCustomizationProcess::Start() {
  engine::Store& store = prefs();
  const int c = car_Index;
  GameManager* gm = City();
  if (store.GetInt(keys::CarMine(c), 0) == 1) {
    if (InCityScene() && gm) {
      if (store.GetInt(keys::Tut_GetLicense, 0) == 1 && store.GetInt(keys::Tut_Racing, 0) == 1) {
        SetKinematic(true);
        Invoke("CarOnGaragePoint", kGarageReturnAfterStart);
      }
      JoinOwnedList(*gm);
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

void CarCustomizationProcess::JoinOwnedList(GameManager& gm) {
  SetShown(seller, false);
  gm.totalOwnCars += 1;
  if (engine::SceneObject* card = myCarDetails.get()) {
    if (gm.computerPanel_Content) card->SetParent(gm.computerPanel_Content.get(), false);
    card->SetActive(true);
    card->transform()->SetLocalScale({1, 1, 1});
  }
  if (engine::RectTransform* holder = RectOf(gm.placeHolder_Content)) {
    bottom = holder->offsetMin().y;
    if (gm.totalOwnCars > kListRowsWithoutGrowth) holder->SetOffsetMin({holder->offsetMin().x, bottom - kListRowHeight});
  }
}

void CarCustomizationProcess::LeaveOwnedList(GameManager& gm) {
  if (engine::SceneObject* card = myCarDetails.get()) {
    if (purchasedCarsPanel) card->SetParent(purchasedCarsPanel.get(), false);
    card->SetActive(false);
  }
  gm.totalOwnCars -= 1;
  if (engine::RectTransform* holder = RectOf(gm.placeHolder_Content))
    if (gm.totalOwnCars > kListRowsWithoutGrowth) holder->SetOffsetMin({holder->offsetMin().x, bottom - kListRowHeight});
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
    prefs().SetFloat(keys::CarFuel(car_Index), controller->fuelTank);
  GameManager* gm = City();
  if (!gm) return;
  const bool driving = GameManager::IsShown(gm->car_canvas);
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
  GameManager* gm = City();
  engine::SceneObject* probe = reflectionProb.get();
  if (!gm || !probe || !gm->player || !gm->player->activeInHierarchy()) return;
  const engine::Vector3 d = gm->player->transform()->position() - transform()->position();
  const bool near = d.Magnitude() <= kReflectionDistance;
  if (probe->activeSelf() != near) probe->SetActive(near);
}

// ---- purchase ------------------------------------------------------------------------------

void CarCustomizationProcess::PressBack(const engine::Ref<engine::SceneObject>& panel, std::string_view button) {
  engine::SceneObject* p = panel.get();
  engine::SceneObject* back = p ? p->FindDeep(button) : nullptr;
  if (auto* b = back ? back->GetComponent<engine::Button>() : nullptr) b->onClick.Invoke();
}

void CarCustomizationProcess::PurchaseBtn() {
  if (MissingCity("the purchase")) return;
  GameManager& gm = *City();
  engine::Store& store = prefs();
  // A car is paid for once: a second press (a stale button, or a chat still
  // open on a car bought meanwhile) takes nothing and ends that chat.
  if (isCarPurchased || store.GetInt(keys::CarMine(car_Index), 0) == 1) {
    log().Infof("{}: already the player's; the purchase is refused", gameObject()->name());
    if (GameManager::IsShown(gm.purchaseChatPanel)) NotPurchaseBtn();
    return;
  }
  if (!wallet::CanAfford(store, carPrice)) {
    GameManager::SetShown(gm.player_InsufficiantCash, true);
    return;
  }
  wallet::Spend(store, {gm.decCoins, gm.incCoins}, carPrice);

  SetShown(carPurchasingChat, false);
  GameManager::SetShown(gm.purchaseChatPanel, false);
  if (auto* xpGroup = gm.CashChild(1)) xpGroup->SetActive(true);
  SetShown(seller, false);
  SetShown(priceTag, false);
  GameManager::SetShown(gm.buyCarButton, false);
  isCarPurchased = true;
  JoinOwnedList(gm);
  store.SetInt(keys::CarMine(car_Index), 1);

  PressBack(gm.purchaseChatPanel, "purchaseChatPanelBackBtn");
  GameManager::SetShown(gm.player, true);
  SetShown(confettiParticles, true);
  gm.PlayMissionComplete();
  Invoke("ConfettiOff", kConfettiTime);

  // Whatever lock a lesson put on the chat goes with the deal.
  Unlock(carPurchasingChat.get());
  engine().events().Publish(game_events::CarPurchased{car_Index, carPrice});

  xp::AwardPurchase(engine());
  RestartRewardPopUps();
  Design(engine(), analytics_events::design::CarPurchased(car_Index));
  Resource(engine(), analytics_events::resource::CarPurchase(saveFileName, static_cast<float>(carPrice)));
}

void CarCustomizationProcess::NotPurchaseBtn() {
  if (MissingCity("closing the purchase")) return;
  GameManager& gm = *City();
  SetShown(carPurchasingChat, false);
  GameManager::SetShown(gm.purchaseChatPanel, false);
  if (auto* xpGroup = gm.CashChild(1)) xpGroup->SetActive(true);
  PressBack(gm.purchaseChatPanel, "purchaseChatPanelBackBtn");
  GameManager::SetShown(gm.player, true);
  RestartRewardPopUps();
}

void CarCustomizationProcess::ConfettiOff() {
  if (engine::SceneObject* confetti = confettiParticles.get()) {
    confetti->SetActive(false);
    confetti->SetParent(gameObject(), false);
  }
  Invoke("ShowAd", kAdAfterConfetti);
}

void CarCustomizationProcess::ShowAd() {
  engine::Store& store = prefs();
  const bool anotherBought = store.GetInt(keys::Tut_PurchaseAnotherCar, 0) == 1;
  if (store.GetInt(keys::ConsentDone, 0) != 1 && store.GetInt(keys::Tut_CarWash, 0) == 1 && !anotherBought)
    if (GameManager* gm = City()) GameManager::SetShown(gm->consentPanel, true);
  if (anotherBought)
    if (TavrenRemoteAds::AdNetworks* ads = TavrenRemoteAds::AdNetworks::Instance(engine())) ads->ShowInterstitialAdLevelEnd();
}

void CarCustomizationProcess::CarUnlocked() {
  // A given car is owned like a bought one, card on the computer included
  // (JoinOwnedList also counts it and sends its seller away).
  if (GameManager* gm = City()) JoinOwnedList(*gm);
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

// ---- listing -------------------------------------------------------------------------------

void CarCustomizationProcess::OnSaleBtn(int yourPrice) {
  engine::Store& store = prefs();
  const int c = car_Index;
  GameManager* gm = City();
  if (isOnSale) {
    isOnSale = false;
    ShowListed(false, true);
    store.SetString(keys::CarOnSale(c), keys::kFalse);
    store.SetInt(keys::CarSellPrice(c), 0);
    TagBody(kCarTag);
    if (randomBuyerNo >= 0 && static_cast<size_t>(randomBuyerNo) < buyer.size()) SetShown(buyer[randomBuyerNo], false);
    isBuyerOn = false;
    CancelInvoke("BuyerOn");
    CarDetailBackBtn();
    Design(engine(), analytics_events::design::CarRemoveFromSale(c));
    engine().events().Publish(game_events::CarWithdrawn{c});
    return;
  }

  isOnSale = true;
  if (auto* world = GetComponent<Car_Col_Detection>(); world && world->parkingSlot)
    if (auto* slot = world->parkingSlot->GetComponent<ParkingSlot>(); slot && slot->point) PlaceAt(*slot->point);
  ShowListed(true, false);
  saleValue = yourPrice;
  const int profit = saleValue - carPrice;
  if (gm) gm->carProfitValue = profit;
  store.SetInt(keys::CarProfitValue, profit);
  store.SetString(keys::CarOnSale(c), keys::kTrue);
  store.SetInt(keys::CarSaleValue(c), saleValue);
  TagBody(kUntagged);

  if (gm) {
    GameManager::SetShown(gm->computerPanel_OwnedCars, false);
    GameManager::SetShown(gm->getIncarButton, false);
    GameManager::SetShown(gm->map, true);
    GameManager::SetShown(gm->fp_Canvas, true);
    // The price panel took the run, jump and crouch buttons away; the
    // player walks off on foot from here.
    gm->ShowActionRow(true);
    GameManager::SetShown(gm->cashCanvas, true);
  }
  engine().events().Publish(game_events::CarListed{c, saleValue});
  if (!isBuyerOn) {
    isBuyerOn = true;
    Invoke("BuyerOn", kBuyerAfterListing);
  }
  Design(engine(), analytics_events::design::CarOnSale(c));
  if (store.GetInt(keys::Tutorial, 0) == 1) {
    if (RewardPopUps* popUps = RewardPopUps::Instance(engine())) {
      GameManager::SetShown(popUps->instantClientBtn, true);
      instantClientFor(engine()) = this;
    }
    Invoke("InstantClientOff", kInstantClientOfferTime);
  }
}

void CarCustomizationProcess::InstantClientOff() {
  if (RewardPopUps* popUps = RewardPopUps::Instance(engine())) GameManager::SetShown(popUps->instantClientBtn, false);
}

void CarCustomizationProcess::PremiumBuyerOff() {
  if (RewardPopUps* popUps = RewardPopUps::Instance(engine())) GameManager::SetShown(popUps->premiumBuyerBtn, false);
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
    GameManager::SetShown(popUps->instantClientBtn, false);
    if (store.GetInt(keys::Tutorial, 0) == 1) {
      GameManager::SetShown(popUps->premiumBuyerBtn, true);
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
  const int64_t highest = askingPrice ? std::max<int64_t>(0, int64_t{carPrice} + city::Office::kListingPriceRange)
                                      : int64_t{std::numeric_limits<int>::max()};
  const int kept = static_cast<int>(std::clamp<int64_t>(value, 0, highest));
  if (kept != value)
    log().Warningf("{}: stored {} of {} is outside 0 to {}; {} is used", gameObject()->name(), key, value, highest,
                   kept);
  return kept;
}

// ---- sale ----------------------------------------------------------------------------------

void CarCustomizationProcess::SellBtn() {
  if (MissingCity("the sale")) return;
  GameManager& gm = *City();
  engine::Store& store = prefs();
  const int c = car_Index;

  const bool haggled = withBuyer_Buyer_FinalBargainPriceMsg && withBuyer_Buyer_FinalBargainPriceMsg->activeSelf();
  const int paid = haggled ? StoredPrice(keys::CarSellPrice(c), store.GetInt(keys::CarSellPrice(c), 0), false) : StandingOffer();
  wallet::Earn(store, {gm.decCoins, gm.incCoins}, paid);
  Unlock(carSellingChat.get());

  GameManager::SetShown(gm.removeItFromSaleButton, false);
  SetShown(carSellingChat, false);
  SetShown(forSale, false);
  GameManager::SetShown(gm.sellChatPanel, false);
  if (auto* xpGroup = gm.CashChild(1)) xpGroup->SetActive(true);

  isOnSale = false;
  isBuyerOn = false;
  CancelInvoke("BuyerOn");
  SetShown(seller, true);
  LeaveOwnedList(gm);
  store.SetString(keys::CarOnSale(c), keys::kFalse);
  store.SetInt(keys::CarMine(c), 0);

  PressBack(gm.sellChatPanel, "SellChatPanelBackBtn");
  if (randomBuyerNo >= 0 && static_cast<size_t>(randomBuyerNo) < buyer.size()) SetShown(buyer[randomBuyerNo], false);

  gm.SetCarDirty(gameObject(), false);
  isCarPurchased = false;
  isCarParked = false;
  store.SetString(keys::CarIsParked(c), keys::kFalse);
  if (auto* world = GetComponent<Car_Col_Detection>(); world && world->parkingSlot) {
    if (auto* slot = world->parkingSlot->GetComponent<ParkingSlot>()) slot->isOccupied = false;
    world->parkingSlot->SetActive(false);
    world->parkingSlot = nullptr;
  }

  GameManager::SetShown(gm.player, true);
  if (engine::SceneObject* confetti = confettiParticles.get()) {
    confetti->SetParent(nullptr, true);
    confetti->SetActive(true);
  }
  CarOnStartPoint();

  xp::AwardSale(engine());
  gm.PlayMissionComplete();
  isCarUnattended = false;
  CancelInvoke("CarOnGaragePoint");
  Invoke("ConfettiOff", kConfettiTime);
  RestartRewardPopUps();

  Design(engine(), analytics_events::design::CarSold(c));
  Resource(engine(), analytics_events::resource::CarSale(saveFileName, static_cast<float>(carPrice)));
  engine().events().Publish(game_events::CarSold{c, paid});
}

void CarCustomizationProcess::NotSellBtn() {
  if (MissingCity("closing the sale")) return;
  GameManager& gm = *City();
  SetShown(carSellingChat, false);
  GameManager::SetShown(gm.sellChatPanel, false);
  GameManager::SetShown(gm.player, true);
  PressBack(gm.sellChatPanel, "SellChatPanelBackBtn");
  RestartRewardPopUps();
}

void CarCustomizationProcess::BargainBtn() {
  if (GameManager* gm = City()) GameManager::SetShown(gm->bargain_free_Purchase_Panel, true);
}

void CarCustomizationProcess::WatchAdForBargain() {
  GameManager* gm = City();
  if (!gm) return;
  if (GameManager::IsShown(gm->purchaseChatPanel))
    GameManager::SetShown(gm->bargainWithSellerPanel, true);
  else if (GameManager::IsShown(gm->sellChatPanel))
    GameManager::SetShown(gm->bargainWithBuyerPanel, true);
}
