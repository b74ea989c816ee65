#include "game/city/haggling.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/cars/buyer_ai.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/volume_table.h"
#include "game/city/bargain_manager.h"
#include "game/city/game_manager.h"
#include "game/city/office.h"
#include "game/events/game_events.h"
#include "game/state/keys.h"
#include "game/state/reward_pop_ups.h"
#include "game/state/reward_manager.h"

namespace city {

namespace {

using ObjectRef = GameManager::ObjectRef;

// Names of the controller's timed calls.
constexpr std::string_view kPurchaseChatOn = "purchaseChatPanelOn";
constexpr std::string_view kSellChatOn = "SellChatPanelOn";
constexpr std::string_view kStreetBack = "BuySellCamHome";
constexpr std::string_view kAfterBargain = "AfterBargainSetPrice";

// A chat view: its children 2 and 3 are the buttons a lesson locks.
constexpr int kLessonLockedButtons[] = {2, 3};
// A bubble: child 0 its frame, child 1 its text.
constexpr int kBubbleText = 1;
// cashCanvas: the experience bar, out of the way while a chat shows.
constexpr int kCashExperience = 1;

// The purchase chat's line with the seller's price.
constexpr std::string_view kAskingPriceLine = "AskingPriceTxt";
constexpr std::string_view kFinalPrice = "CAR FINAL PRICE: ";

// Draws are whole numbers from 1 to 9.
constexpr int kDrawLow = 1, kDrawHigh = 9;

bool In(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

std::string Red(int price) { return "<color=#FF0000>$" + std::to_string(price) + "</color>"; }

// What the player says with his offer, by the wording draw.
std::string PlayerLine(bool toSeller, int d, int price) {
  if (In(d, {2, 4, 8})) return (toSeller ? "IT'S STILL TOO MUCH,HOW ABOUT " : "HOW ABOUT ") + Red(price);
  if (In(d, {3, 6, 7})) return Red(price) + (toSeller ? " THIS IS MY OFFER" : " THIS IS MY FINAL OFFER");
  return "I'M THINKING " + Red(price);
}

// The other party's answer, by the reply draw.
std::string_view Reply(bool success, int r) {
  if (In(r, {2, 4, 6, 9})) return success ? "THIS SEEMS LIKE A FANTASTIC CATCH" : "NOPE, NO DEAL";
  if (In(r, {1, 3, 7})) return success ? "THIS APPEAR TO BE AN EXCELLENT DEAL" : "SORRY, THAT'S NOT POSSIBLE";
  return success ? "THAT'S A GOOD DEAL" : "I DON'T LIKE WHAT YOU OFFERED";
}

// The success bands. The chance comes from one float division of whole
// prices, so the band borders are compared as floats too: an offer exactly
// at 0.45 of the range reads as 0.45f and belongs to that band.
bool Accepts(float chance, int check) {
  if (chance >= 0.5f) return check != 3 && check != 8;
  if (chance >= 0.45f) return In(check, {1, 6, 9});
  if (chance >= 0.4f) return check == 1;
  return false;
}

using engine::SetShown;

void SetInteractable(engine::SceneObject* o, bool on) {
  if (auto* b = o ? o->GetComponent<engine::Button>() : nullptr) b->SetInteractable(on);
}

void SetBubble(const ObjectRef& bubble, const std::string& text) {
  engine::SceneObject* b = bubble.get();
  engine::SceneObject* line = (b && b->childCount() > kBubbleText) ? b->GetChild(kBubbleText) : nullptr;
  if (auto* t = line ? line->GetComponent<engine::Text>() : nullptr) t->SetText(text);
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* text = t.get()) text->SetText(s);
}

// Bounds written directly, so the old bounds never pull the value about on
// the way; the value is then set within the new ones.
void SetUpSlider(engine::Slider& s, int low, int high, int value) {
  s.minValue = static_cast<float>(low);
  s.maxValue = static_cast<float>(high);
  s.SetValue(static_cast<float>(value));
  s.UpdateVisuals();
}

// Our chat is one fixed view rather than a scrolling list, so instead of
// moving a list's offsets the view grows about its centre just enough for
// both bubbles to lie inside it; a view that already holds them stays.
void FitChatToBubbles(const ObjectRef& view, std::initializer_list<const ObjectRef*> bubbles) {
  auto* rect = view ? view->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  const engine::Rect box = rect->CanvasRect();
  const float centre = box.center().y;
  float half = box.height * 0.5f;
  for (const ObjectRef* b : bubbles) {
    auto* r = *b ? (*b)->GetComponent<engine::RectTransform>() : nullptr;
    if (!r) continue;
    const engine::Rect br = r->CanvasRect();
    half = std::max({half, br.yMax() - centre, centre - br.yMin()});
  }
  if (half * 2.f > box.height) rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, half * 2.f);
}

void Design(engine::Engine& e, const std::string& event) {
  if (GAManager* ga = GAManager::Instance(e)) ga->CustomDesignEvent(event);
}

}  // namespace

CarCustomizationProcess* Haggling::CurrentRecord(const char* action) {
  CarCustomizationProcess* record = GameManager::RecordOf(gm.car.get());
  if (!record) gm.log().Warningf("Haggling: {} without a car at hand; nothing happens", action);
  return record;
}

// ---- opening and closing the chats ---------------------------------------------

void Haggling::BuyCarBtn() { OpenChat(Side::Purchase); }
void Haggling::SellCarBtn() { OpenChat(Side::Sale); }
void Haggling::purchaseChatPanelOn() { ShowChat(Side::Purchase); }
void Haggling::SellChatPanelOn() { ShowChat(Side::Sale); }
void Haggling::purchaseChatPanelBackBtn() { CloseChat(Side::Purchase); }
void Haggling::SellChatPanelBackBtn() { CloseChat(Side::Sale); }

void Haggling::OpenChat(Side side) {
  CarCustomizationProcess* record = CurrentRecord("opening a chat");
  if (!record) return;
  const bool purchase = side == Side::Purchase;
  // A car already bought has no seller to talk to: the button goes.
  if (purchase && record->isCarPurchased) {
    SetShown(buyCarButton, false);
    gm.log().Infof("Haggling: {} is already the player's; no purchase chat", gm.car->name());
    return;
  }

  if (RewardPopUps* popUps = RewardPopUps::Instance(gm.engine())) popUps->HideAllPopUps();
  SetShown(gm.map, false);
  // A chat opened while the camera is still on its way back from the last
  // one keeps that one's start pose: the camera is not home yet.
  gm.CancelInvoke(kStreetBack);
  if (gm.playerCam && !is_Buy_Sell_CarCamOut) {
    const engine::Transform* cam = gm.playerCam->transform();
    buy_Sell_CarCamStartPos = cam->position();
    buy_Sell_CarCamStartRot = cam->rotation();
  }
  is_Buy_Sell_CarCamOut = false;
  is_Buy_Sell_CarCamIn = true;

  SetShown(purchase ? buyCarButton : sellCarButton, false);
  // The car's own buttons (get in, put on sale, remove from sale) stay out
  // of the conversation; the player coming back into view is offered them
  // again by what he then stands in.
  for (const ObjectRef* b : {&gm.getIncarButton, &gm.office().putItOnSaleButton, &gm.office().removeItFromSaleButton})
    SetShown(*b, false);
  gm.ShowActionRow(false);
  gm.HoldOrbitCamera(true);
  SetShown(gm.player, false);

  if (!purchase)
    if (RewardPopUps* popUps = RewardPopUps::Instance(gm.engine())) SetShown(popUps->premiumBuyerBtn, false);
  gm.engine().events().Publish(game_events::DealChatOpened{record->car_Index, purchase});

  gm.Invoke(purchase ? kPurchaseChatOn : kSellChatOn, kChatOpenDelay, [this, side] { ShowChat(side); });
}

void Haggling::ShowChat(Side side) {
  const bool purchase = side == Side::Purchase;
  if (engine::SceneObject* xp = gm.CashChild(kCashExperience)) xp->SetActive(false);
  SetShown(purchase ? purchaseChatPanel : sellChatPanel, true);
  CarCustomizationProcess* record = CurrentRecord("showing a chat");
  if (!record) return;
  const ObjectRef& view = purchase ? record->carPurchasingChat : record->carSellingChat;
  SetShown(view, true);
  // The seller asks the car's price as it stands now: a haggle with a buyer
  // may have changed it since the chat was built.
  if (purchase && view)
    if (engine::SceneObject* line = view->Find(kAskingPriceLine))
      if (auto* text = line->GetComponent<engine::Text>()) text->SetText("MY PRICE IS $" + std::to_string(record->carPrice));

  engine::Store& prefs = gm.prefs();
  const bool lesson = purchase
                          ? !(keys::IsSet(prefs, keys::Tut_PurchaseCar) && keys::IsSet(prefs, keys::Tut_PurchaseAnotherCar))
                          : !keys::IsSet(prefs, keys::Tut_SellCar);
  if (!lesson || !view) return;
  // The lesson's chat can only be accepted; the deal releases the lock.
  for (int i : kLessonLockedButtons)
    if (i < view->childCount()) SetInteractable(view->GetChild(i), false);
}

void Haggling::CloseChat(Side side) {
  const bool purchase = side == Side::Purchase;
  gm.CancelInvoke(purchase ? kPurchaseChatOn : kSellChatOn);
  is_Buy_Sell_CarCamIn = false;
  is_Buy_Sell_CarCamOut = true;
  SetShown(purchase ? purchaseChatPanel : sellChatPanel, false);

  // Nothing of the conversation stays behind for the next one.
  SetShown(bargain_free_Purchase_Panel, false);
  SetShown(bargainWithSellerPanel, false);
  SetShown(bargainWithBuyerPanel, false);
  if (CarCustomizationProcess* pending = replyCar_.get()) {
    gm.CancelInvoke(kAfterBargain);
    ReleaseChatButtons(*pending, replySide_);
  }
  replyCar_ = nullptr;
  CarCustomizationProcess* record = GameManager::RecordOf(gm.car.get());
  if (record) {
    SetShown(purchase ? record->carPurchasingChat : record->carSellingChat, false);
    // The sale pays the haggled price only while the buyer's answer shows.
    SetShown(purchase ? record->buyer_FinalBargainPriceMsg : record->withBuyer_Seller_FinalBargainPriceMsg, false);
    SetShown(purchase ? record->seller_FinalBargainPriceMsg : record->withBuyer_Buyer_FinalBargainPriceMsg, false);
  }
  SetShown(gm.player, true);
  if (engine::SceneObject* xp = gm.CashChild(kCashExperience)) xp->SetActive(true);

  if (!purchase && record) {
    const int n = record->randomBuyerNo;
    if (n >= 0 && static_cast<size_t>(n) < record->buyer.size())
      if (engine::SceneObject* figure = record->buyer[static_cast<size_t>(n)].get())
        if (auto* ai = figure->GetComponent<Buyer_AI>()) ai->Backwards();
  }

  gm.CancelInvoke(kStreetBack);
  gm.Invoke(kStreetBack, kChatCloseTime, [this, side] { StreetBack(side); });
}

void Haggling::StreetBack(Side side) {
  const bool purchase = side == Side::Purchase;
  engine::Store& prefs = gm.prefs();
  is_Buy_Sell_CarCamOut = false;
  gm.ShowActionRow(true);
  if (keys::IsSet(prefs, purchase ? keys::Tut_Map : keys::Tutorial)) SetShown(gm.map, true);
  gm.HoldOrbitCamera(false);
  if (RewardPopUps* popUps = RewardPopUps::Instance(gm.engine())) popUps->StartPopUps();
  const CarCustomizationProcess* record = GameManager::RecordOf(gm.car.get());
  gm.engine().events().Publish(game_events::DealChatClosed{record ? record->car_Index : -1, purchase});
}

// ---- paying for a haggle ---------------------------------------------------------

void Haggling::BargainBtn() { SetShown(bargain_free_Purchase_Panel, true); }

void Haggling::WatchAdForBargain() {
  if (GameManager::IsShown(purchaseChatPanel))
    SetShown(bargainWithSellerPanel, true);
  else if (GameManager::IsShown(sellChatPanel))
    SetShown(bargainWithBuyerPanel, true);
}

void Haggling::BargainOfferCloseBtn() { SetShown(bargain_free_Purchase_Panel, false); }

void Haggling::FreeBargainBtn() {
  auto* ads = TavrenRemoteAds::AdNetworks::Instance(gm.engine());
  if (!ads) {
    gm.log().Warning("Haggling: no ad layer to pay for a haggle");
    return;
  }
  ads->ShowRewardedAd();
}

void Haggling::Bargain_AfterWatchAd() {
  SetShown(bargain_free_Purchase_Panel, false);
  const bool purchase = GameManager::IsShown(purchaseChatPanel);
  if (!purchase && !GameManager::IsShown(sellChatPanel)) return;
  CarCustomizationProcess* record = CurrentRecord("a haggle");
  if (!record) return;
  BargainManager* bargain = BargainManager::Instance(gm.engine());
  if (!bargain) gm.log().Error("Haggling: the city has no BargainManager; the haggling panel shows no figures");

  if (purchase) {
    SetShown(bargainWithSellerPanel, true);
    // A seller never asks less than he would accept, whatever an earlier
    // deal left as the car's price.
    const int low = std::min(record->minimunOffer, record->carPrice);
    if (bargain) {
      if (engine::Slider* s = bargain->slider.get()) SetUpSlider(*s, low, record->carPrice, record->carPrice);
      SetText(bargain->minOfferTxt, std::to_string(low));
      SetText(bargain->sellerAskingTxt, std::to_string(record->carPrice));
    }
    SetShown(record->buyer_FinalBargainPriceMsg, false);
    SetShown(record->seller_FinalBargainPriceMsg, false);
    if (bargain) bargain->ChangeSliderValue();
    Design(gm.engine(), analytics_events::design::BargainingWithSellerStarted(record->car_Index));
    return;
  }

  SetShown(bargainWithBuyerPanel, true);
  const int offer = record->StandingOffer();
  const int high = std::max(offer, record->saleValue);
  if (bargain) {
    if (engine::Slider* s = bargain->withBuyer_Slider.get()) SetUpSlider(*s, offer, high, offer);
    SetText(bargain->withBuyer_BuyerOfferTxt, std::to_string(offer));
    SetText(bargain->withBuyer_InitialDemandTxt, std::to_string(record->saleValue));
  }
  SetShown(record->withBuyer_Seller_FinalBargainPriceMsg, false);
  SetShown(record->withBuyer_Buyer_FinalBargainPriceMsg, false);
  if (bargain) bargain->ChangeSliderValue();
  Design(gm.engine(), analytics_events::design::BargainingWithBuyerStarted(record->car_Index));
}

// ---- the offer and its answer ------------------------------------------------------

void Haggling::PlaceYourPriceBtn() {
  if (GameManager::IsShown(bargainWithSellerPanel))
    PlacePrice(Side::Purchase);
  else if (GameManager::IsShown(bargainWithBuyerPanel))
    PlacePrice(Side::Sale);
}

void Haggling::PlacePrice(Side side) {
  const bool purchase = side == Side::Purchase;
  CarCustomizationProcess* record = CurrentRecord("placing a price");
  BargainManager* bargain = BargainManager::Instance(gm.engine());
  if (!record) return;
  if (!bargain) {
    gm.log().Error("Haggling: the city has no BargainManager; the offer is not placed");
    return;
  }

  const ObjectRef* const purchaseButtons[] = {&record->bargainBtn, &record->buyBtn, &record->notBuyBtn};
  const ObjectRef* const saleButtons[] = {&record->withBuyer_BargainBtn, &record->sellBtn, &record->notSellBtn};
  for (const ObjectRef* b : purchase ? purchaseButtons : saleButtons) SetInteractable(b->get(), false);
  SetShown(purchase ? bargainWithSellerPanel : bargainWithBuyerPanel, false);

  const ObjectRef& mine = purchase ? record->buyer_FinalBargainPriceMsg : record->withBuyer_Seller_FinalBargainPriceMsg;
  const ObjectRef& theirs = purchase ? record->seller_FinalBargainPriceMsg : record->withBuyer_Buyer_FinalBargainPriceMsg;
  FitChatToBubbles(purchase ? record->carPurchasingChat : record->carSellingChat, {&mine, &theirs});

  const int price = purchase ? bargain->yourOfferCount : bargain->withBuyer_YourOfferCount;
  engine::Random& random = gm.random();
  const int wording = random.RangeInclusive(kDrawLow, kDrawHigh);
  SetBubble(mine, PlayerLine(purchase, wording, price));
  const int reply = random.RangeInclusive(kDrawLow, kDrawHigh);
  const int check = random.RangeInclusive(kDrawLow, kDrawHigh);

  const engine::Ref<engine::Image>& chance = purchase ? bargain->successChance : bargain->withBuyer_SuccessChance;
  const bool success = chance && Accepts(chance->fill(), check);
  if (purchase) {
    randomBuyerTxt = wording;
    randomSellerTxt = reply;
    randomCheckForSuccess_Failure = check;
    isSuccess = success;
  } else {
    WB_RandomSellerTxt = wording;
    wb_RandomBuyerTxt = reply;
    wb_RandomCheckForSuccess_Failure = check;
    wb_IsSuccess = success;
  }

  if (success) {
    record->carPrice = price;
    SetText(record->finalPriceTxt, std::string(kFinalPrice) + Red(price));
    if (!purchase) gm.prefs().SetInt(keys::CarSellPrice(record->car_Index), price);
  }
  SetBubble(theirs, std::string(Reply(success, reply)));
  SetShown(mine, true);
  SetShown(theirs, true);

  replyCar_ = record;
  replySide_ = side;
  gm.CancelInvoke(kAfterBargain);
  gm.Invoke(kAfterBargain, purchase ? kSellerReplyTime : kBuyerReplyTime, [this] { AfterBargainSetPrice(); });
}

void Haggling::AfterBargainSetPrice() {
  gm.CancelInvoke(kAfterBargain);
  CarCustomizationProcess* record = replyCar_ ? replyCar_.get() : GameManager::RecordOf(gm.car.get());
  const bool pending = bool(replyCar_);
  replyCar_ = nullptr;
  if (!record) return;
  if (GameManager::IsShown(record->carPurchasingChat))
    ReleaseChatButtons(*record, Side::Purchase);
  else if (GameManager::IsShown(record->carSellingChat))
    ReleaseChatButtons(*record, Side::Sale);
  else if (pending)
    ReleaseChatButtons(*record, replySide_);
}

void Haggling::ReleaseChatButtons(CarCustomizationProcess& record, Side side) {
  if (side == Side::Purchase) {
    for (const ObjectRef* b : {&record.bargainBtn, &record.buyBtn, &record.notBuyBtn}) SetInteractable(b->get(), true);
  } else {
    for (const ObjectRef* b : {&record.withBuyer_BargainBtn, &record.sellBtn, &record.notSellBtn})
      SetInteractable(b->get(), true);
  }
}

// ---- volumes ------------------------------------------------------------------

void Haggling::RegisterVolumes(VolumeTable& table) {
  // Seller and buyer volumes: their third child is where the deal camera goes.
  static constexpr int kDealCamTarget = 2;
  auto camTarget = [](engine::SceneObject& v) -> engine::Transform* {
    return v.childCount() > kDealCamTarget ? v.GetChild(kDealCamTarget)->transform() : nullptr;
  };
  table.OnFoot(
      "Seller",
      [this, camTarget](engine::SceneObject& v, engine::SceneObject& car) {
        engine::Store& s = gm.prefs();
        gm.car = &car;
        // The seller's volume stays by a car the player has bought (he stands
        // in it when the purchase chat ends): there is nothing left to buy.
        if (CarCustomizationProcess* record = GameManager::RecordOf(&car); record && record->isCarPurchased) return;
        GameManager::SetShown(buyCarButton, true);
        buy_Sell_CarCamTarget = camTarget(v);
        if (!keys::IsSet(s, keys::Tut_SellCar) || !keys::IsSet(s, keys::Tut_PurchaseAnotherCar)) gm.HideWalkButtons();
      },
      [this](engine::SceneObject&, engine::SceneObject&) {
        if (keys::IsSet(gm.prefs(), keys::Tutorial)) GameManager::SetShown(buyCarButton, false);
      });
  table.OnFoot(
      "Buyer",
      [this, camTarget](engine::SceneObject& v, engine::SceneObject& car) {
        engine::Store& s = gm.prefs();
        gm.car = &car;
        GameManager::SetShown(sellCarButton, true);
        buy_Sell_CarCamTarget = camTarget(v);
        if (!keys::IsSet(s, keys::Tut_PurchaseCar) || !keys::IsSet(s, keys::Tut_PurchaseAnotherCar))
          gm.HideWalkButtons();
      },
      [this](engine::SceneObject&, engine::SceneObject&) {
        if (keys::IsSet(gm.prefs(), keys::Tutorial)) GameManager::SetShown(sellCarButton, false);
      });
}

void Haggling::RegisterPayouts(CityPayouts& payouts) {
  payouts.Register(
      gm, reward_order::kHaggle, analytics_events::ad_placement::kBargain,
      [this] { return GameManager::IsShown(purchaseChatPanel) || GameManager::IsShown(sellChatPanel); },
      [this] { Bargain_AfterWatchAd(); });
}

void Haggling::CameraGlide(float dt) {
  if (is_Buy_Sell_CarCamIn) {
    if (buy_Sell_CarCamTarget) gm.GlidePlayerCam(buy_Sell_CarCamTarget->position(), buy_Sell_CarCamTarget->rotation(), true, dt);
  } else if (is_Buy_Sell_CarCamOut) {
    gm.GlidePlayerCam(buy_Sell_CarCamStartPos, buy_Sell_CarCamStartRot, false, dt);
  }
}

}  // namespace city
