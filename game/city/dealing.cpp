/*
 * Carries out the deals on a car: buying it, listing or withdrawing it, selling it, and walking
 * away from either chat. Each deal changes the car's record and the stored keys together, closes
 * the chat, and then tells the rest of the game through events, experience and analytics. A car
 * goes from PurchaseBtn to OnSaleBtn to SellBtn, which clears ownership so that it can be bought
 * again. The two refusals only close their chat and leave ownership and listing alone.
 */
#include "game/city/dealing.h"

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/shown.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/parking_slot.h"
#include "game/city/game_manager.h"
#include "game/city/haggling.h"
#include "game/city/office.h"
#include "game/events/game_events.h"
#include "game/state/keys.h"
#include "game/state/reward_pop_ups.h"
#include "game/state/wallet.h"
#include "game/state/xp_manager.h"

namespace city {

namespace {

constexpr std::string_view kCarTag = "Car";
constexpr std::string_view kUntagged = "Untagged";
// Children of the views addressed by position.
constexpr int kChatHaggleChild = 2;  // a conversation: the buttons a lesson locks
constexpr int kChatDeclineChild = 3;

// Null for a missing parent or an index past the end, so a view with fewer children is skipped
// instead of read out of range.
engine::SceneObject* ChildAt(engine::SceneObject* o, int i) {
  return (o && i < o->childCount()) ? o->GetChild(i) : nullptr;
}

using engine::SetShown;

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

// Runs whatever is bound to the panel's back button, as if the player had pressed it. A missing
// panel or button is ignored.
void PressBack(const engine::Ref<engine::SceneObject>& panel, std::string_view button) {
  engine::SceneObject* p = panel.get();
  engine::SceneObject* back = p ? p->FindDeep(button) : nullptr;
  if (auto* b = back ? back->GetComponent<engine::Button>() : nullptr) b->onClick.Invoke();
}

}  // namespace

// ---- purchase -------------------------------------------------------------------

void Dealing::PurchaseBtn(CarCustomizationProcess& r) {
  engine::Store& store = gm.prefs();
  // A car is paid for once: a second press (a stale button, or a chat still
  // open on a car bought meanwhile) takes nothing and ends that chat.
  if (r.isCarPurchased || store.GetInt(keys::CarMine(r.car_Index), 0) == 1) {
    gm.log().Infof("{}: already the player's; the purchase is refused", r.gameObject()->name());
    if (GameManager::IsShown(gm.haggling().purchaseChatPanel)) NotPurchaseBtn(r);
    return;
  }
  // The chat stays open here and nothing has been changed yet, so the player can come back to the
  // same offer.
  if (!wallet::CanAfford(store, r.carPrice)) {
    SetShown(gm.player_InsufficiantCash, true);
    return;
  }
  wallet::Spend(store, {gm.decCoins, gm.incCoins}, r.carPrice);

  SetShown(r.carPurchasingChat, false);
  SetShown(gm.haggling().purchaseChatPanel, false);
  if (auto* xpGroup = gm.CashChild(1)) xpGroup->SetActive(true);
  SetShown(r.seller, false);
  SetShown(r.priceTag, false);
  SetShown(gm.haggling().buyCarButton, false);
  // Ownership is held twice, in the record and in the store, and the guard at the top refuses the
  // purchase if either says the car is owned. SellBtn therefore has to clear both.
  r.isCarPurchased = true;
  gm.office().JoinOwnedList(r);
  store.SetInt(keys::CarMine(r.car_Index), 1);

  PressBack(gm.haggling().purchaseChatPanel, "purchaseChatPanelBackBtn");
  SetShown(gm.player, true);
  SetShown(r.confettiParticles, true);
  gm.PlayMissionComplete();
  r.Invoke("ConfettiOff", CarCustomizationProcess::kConfettiTime);

  // Whatever lock a lesson put on the chat goes with the deal.
  Unlock(r.carPurchasingChat.get());
  gm.engine().events().Publish(game_events::CarPurchased{r.car_Index, r.carPrice});

  xp::AwardPurchase(gm.engine());
  r.RestartRewardPopUps();
  Design(gm.engine(), analytics_events::design::CarPurchased(r.car_Index));
  Resource(gm.engine(), analytics_events::resource::CarPurchase(r.saveFileName, static_cast<float>(r.carPrice)));
}

// Closes the chat without touching money or ownership. PurchaseBtn also uses it to end a chat left
// open on a car that is already owned.
void Dealing::NotPurchaseBtn(CarCustomizationProcess& r) {
  SetShown(r.carPurchasingChat, false);
  SetShown(gm.haggling().purchaseChatPanel, false);
  if (auto* xpGroup = gm.CashChild(1)) xpGroup->SetActive(true);
  PressBack(gm.haggling().purchaseChatPanel, "purchaseChatPanelBackBtn");
  SetShown(gm.player, true);
  r.RestartRewardPopUps();
}

// ---- listing --------------------------------------------------------------------

void Dealing::OnSaleBtn(CarCustomizationProcess& r, int yourPrice) {
  // A toggle: a listed car is withdrawn and yourPrice is ignored; otherwise the car is listed at
  // yourPrice. Callers that mean to list must check isOnSale first.
  engine::Store& store = gm.prefs();
  const int c = r.car_Index;
  if (r.isOnSale) {
    r.isOnSale = false;
    r.ShowListed(false, true);
    store.SetString(keys::CarOnSale(c), keys::kFalse);
    // Clears the bargained price, so one reached under this listing is not carried into the next.
    store.SetInt(keys::CarSellPrice(c), 0);
    r.TagBody(kCarTag);
    // randomBuyerNo may be negative or past the end of the list; then there is no buyer to hide.
    // The sign is tested before the cast, since a negative number would turn into a huge unsigned
    // one.
    if (r.randomBuyerNo >= 0 && static_cast<size_t>(r.randomBuyerNo) < r.buyer.size()) SetShown(r.buyer[r.randomBuyerNo], false);
    // The flag and the pending call go together. If the flag stayed set, the next listing would
    // see a buyer as already arranged and would not schedule one.
    r.isBuyerOn = false;
    r.CancelInvoke("BuyerOn");
    // Withdrawn on the computer, its card closes back to the list; withdrawn
    // beside the car in the lot, no card is open and the computer's list must
    // not come up over the street (it has no way out there).
    if (r.carDetailPanel && r.carDetailPanel->activeSelf()) r.CarDetailBackBtn();
    Design(gm.engine(), analytics_events::design::CarRemoveFromSale(c));
    gm.engine().events().Publish(game_events::CarWithdrawn{c});
    return;
  }

  r.isOnSale = true;
  // A car with a parking slot is put exactly on the slot's point; one without stays where it
  // stands.
  if (auto* world = r.GetComponent<Car_Col_Detection>(); world && world->parkingSlot)
    if (auto* slot = world->parkingSlot->GetComponent<ParkingSlot>(); slot && slot->point) r.PlaceAt(*slot->point);
  r.ShowListed(true, false);
  r.saleValue = yourPrice;
  // A car priced 20000 and listed at 24000 gives 4000. The profit is stored under a single key for
  // all cars, so it describes the latest listing, while the sale value is kept per car.
  const int profit = r.saleValue - r.carPrice;
  carProfitValue = profit;
  store.SetInt(keys::CarProfitValue, profit);
  store.SetString(keys::CarOnSale(c), keys::kTrue);
  store.SetInt(keys::CarSaleValue(c), r.saleValue);
  r.TagBody(kUntagged);

  SetShown(gm.office().computerPanel_OwnedCars, false);
  SetShown(gm.getIncarButton, false);
  SetShown(gm.map, true);
  SetShown(gm.fp_Canvas, true);
  // The price panel took the run, jump and crouch buttons away; the
  // player walks off on foot from here.
  gm.ShowActionRow(true);
  SetShown(gm.cashCanvas, true);
  gm.engine().events().Publish(game_events::CarListed{c, r.saleValue});
  if (!r.isBuyerOn) {
    r.isBuyerOn = true;
    r.Invoke("BuyerOn", CarCustomizationProcess::kBuyerAfterListing);
  }
  Design(gm.engine(), analytics_events::design::CarOnSale(c));
  // The instant-client offer is made only after the tutorial. It remembers this record, so the
  // offer applies to the car just listed, and a timed call ends it.
  if (store.GetInt(keys::Tutorial, 0) == 1) {
    if (RewardPopUps* popUps = RewardPopUps::Instance(gm.engine())) {
      SetShown(popUps->instantClientBtn, true);
      CarCustomizationProcess::instantClientFor(gm.engine()) = &r;
    }
    r.Invoke("InstantClientOff", CarCustomizationProcess::kInstantClientOfferTime);
  }
}

// ---- sale -----------------------------------------------------------------------

void Dealing::SellBtn(CarCustomizationProcess& r) {
  engine::Store& store = gm.prefs();
  const int c = r.car_Index;

  // Whether the final bargain message is up decides the payment: if it is, the stored bargained
  // price is paid, otherwise the buyer's standing offer. This is read first, before the chat is
  // closed.
  const bool haggled = r.withBuyer_Buyer_FinalBargainPriceMsg && r.withBuyer_Buyer_FinalBargainPriceMsg->activeSelf();
  const int paid = haggled ? r.StoredPrice(keys::CarSellPrice(c), store.GetInt(keys::CarSellPrice(c), 0), false) : r.StandingOffer();
  wallet::Earn(store, {gm.decCoins, gm.incCoins}, paid);
  Unlock(r.carSellingChat.get());

  SetShown(gm.office().removeItFromSaleButton, false);
  SetShown(r.carSellingChat, false);
  SetShown(r.forSale, false);
  SetShown(gm.haggling().sellChatPanel, false);
  if (auto* xpGroup = gm.CashChild(1)) xpGroup->SetActive(true);

  // The listing is undone here directly, not through OnSaleBtn, whose withdrawal would also report
  // the car as taken off sale.
  r.isOnSale = false;
  r.isBuyerOn = false;
  r.CancelInvoke("BuyerOn");
  SetShown(r.seller, true);
  gm.office().LeaveOwnedList(r);
  store.SetString(keys::CarOnSale(c), keys::kFalse);
  store.SetInt(keys::CarMine(c), 0);

  PressBack(gm.haggling().sellChatPanel, "SellChatPanelBackBtn");
  if (r.randomBuyerNo >= 0 && static_cast<size_t>(r.randomBuyerNo) < r.buyer.size()) SetShown(r.buyer[r.randomBuyerNo], false);

  gm.SetCarDirty(r.gameObject(), false);
  r.isCarPurchased = false;
  r.isCarParked = false;
  store.SetString(keys::CarIsParked(c), keys::kFalse);
  // The slot is freed for another car and the link dropped; otherwise OnSaleBtn would place the
  // car on its old slot the next time it is listed.
  if (auto* world = r.GetComponent<Car_Col_Detection>(); world && world->parkingSlot) {
    if (auto* slot = world->parkingSlot->GetComponent<ParkingSlot>()) slot->isOccupied = false;
    world->parkingSlot->SetActive(false);
    world->parkingSlot = nullptr;
  }

  SetShown(gm.player, true);
  // Detached before CarOnStartPoint runs, so the confetti no longer follows the car.
  if (engine::SceneObject* confetti = r.confettiParticles.get()) {
    confetti->SetParent(nullptr, true);
    confetti->SetActive(true);
  }
  r.CarOnStartPoint();

  xp::AwardSale(gm.engine());
  gm.PlayMissionComplete();
  r.isCarUnattended = false;
  r.CancelInvoke("CarOnGaragePoint");
  r.Invoke("ConfettiOff", CarCustomizationProcess::kConfettiTime);
  r.RestartRewardPopUps();

  Design(gm.engine(), analytics_events::design::CarSold(c));
  Resource(gm.engine(), analytics_events::resource::CarSale(r.saveFileName, static_cast<float>(r.carPrice)));
  // Published last, so listeners find the record and the store already settled. It carries the
  // amount actually paid.
  gm.engine().events().Publish(game_events::CarSold{c, paid});
}

// The car stays listed and the buyer is not sent away; only the chat closes.
void Dealing::NotSellBtn(CarCustomizationProcess& r) {
  SetShown(r.carSellingChat, false);
  SetShown(gm.haggling().sellChatPanel, false);
  SetShown(gm.player, true);
  PressBack(gm.haggling().sellChatPanel, "SellChatPanelBackBtn");
  r.RestartRewardPopUps();
}

// ---- after a deal ------------------------------------------------------------------

void Dealing::AfterDeal() {
  // At most one of the two follows a deal. With the wash lesson done, no second car bought and
  // consent not yet given, the consent panel opens; once a second car has been bought, an
  // interstitial ad is shown instead. Before the wash lesson, with no second car, neither appears.
  engine::Store& store = gm.prefs();
  const bool anotherBought = store.GetInt(keys::Tut_PurchaseAnotherCar, 0) == 1;
  if (store.GetInt(keys::ConsentDone, 0) != 1 && store.GetInt(keys::Tut_CarWash, 0) == 1 && !anotherBought)
    SetShown(consentPanel, true);
  if (anotherBought)
    if (TavrenRemoteAds::AdNetworks* ads = TavrenRemoteAds::AdNetworks::Instance(gm.engine())) ads->ShowInterstitialAdLevelEnd();
}

}  // namespace city
