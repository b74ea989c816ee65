#pragma once
// The conversations of a deal: walking up to a seller or a buyer opens a
// chat (the camera glides to the pair), a rewarded ad pays for one haggle,
// and the haggling panel's place-price button draws the other party's
// answer. A success fixes the car's price for the deal; the deal itself is
// the car's own record.
//
// Opening a chat takes the player out of the street at once -- camera glide
// in, on-foot HUD and character gone -- and shows the chat 1.8 s later, when
// the camera has arrived. Closing it glides the camera back to where it was
// and gives the street back 2 s later. A chat left by any way (its back
// button, or a deal button pressing it) leaves nothing of itself behind:
// the character is shown again, the car's chat view and the haggling panels
// are hidden, the bubbles of a haggle are cleared so the next conversation
// starts fresh, and a reply still pending releases the chat's buttons.
//
// Answers. The offer's success chance (the panel's chance fill) picks a band
// and the check draw decides within it: at least 0.5 everything but two
// draws in nine succeeds, from 0.45 three in nine, from 0.4 one in nine,
// below that nothing. Three draws of 1 to 9 are made per offer, in this
// order: the player's wording, the other party's reply, the check.
//
// Payment of a haggled sale: a successful haggle with a buyer also stores
// the agreed price as the car's "CarSellPrice", the amount the sale pays
// after a haggle, so the player is paid what was agreed; after a failed
// haggle the buyer's standing offer stays.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/city/city_feature.h"

class CarCustomizationProcess;
namespace engine {
class SceneObject;
}

namespace city {

class Haggling : public Feature {
 public:
  using Feature::Feature;

  // The seller's and the buyer's volumes beside a car: the buy or sell
  // button, and where the deal camera glides to.
  void RegisterVolumes(VolumeTable& table) override;
  void RegisterPayouts(CityPayouts& payouts) override;

  // From the tap to the chat (the camera's glide in), and from leaving the
  // chat until the street is back.
  static constexpr float kChatOpenDelay = 1.8f;
  static constexpr float kChatCloseTime = 2.f;
  // How long both bubbles stand before the chat's buttons work again.
  static constexpr float kSellerReplyTime = 2.5f;
  static constexpr float kBuyerReplyTime = 2.f;

  // The buttons a seller's or a buyer's volume offers, the two chat panels
  // (each holds every car's view of it), the haggle's offer to watch an ad,
  // and the haggling panels for a seller and for a buyer.
  engine::Ref<engine::SceneObject> buyCarButton, sellCarButton;
  engine::Ref<engine::SceneObject> purchaseChatPanel, sellChatPanel;
  engine::Ref<engine::SceneObject> bargain_free_Purchase_Panel, bargainWithSellerPanel, bargainWithBuyerPanel;

  // The deal camera's glide to the seller or the buyer and back: where it
  // goes (set by the volume the player stands in), where it started, which
  // way it is going.
  engine::Ref<engine::Transform> buy_Sell_CarCamTarget;
  engine::Vector3 buy_Sell_CarCamStartPos;
  engine::Quaternion buy_Sell_CarCamStartRot;
  bool is_Buy_Sell_CarCamIn = false, is_Buy_Sell_CarCamOut = false;
  // One frame of that glide (the city's frame loop calls it).
  void CameraGlide(float dt);

  // The draws of the last haggle with a seller, and its outcome.
  int randomBuyerTxt = 0, randomSellerTxt = 0, randomCheckForSuccess_Failure = 0;
  bool isSuccess = false;
  // The same with a buyer.
  int WB_RandomSellerTxt = 0, wb_RandomBuyerTxt = 0, wb_RandomCheckForSuccess_Failure = 0;
  bool wb_IsSuccess = false;

  void BuyCarBtn();
  void purchaseChatPanelOn();
  void purchaseChatPanelBackBtn();
  void SellCarBtn();
  void SellChatPanelOn();
  void SellChatPanelBackBtn();
  void BargainBtn();
  // The chat's "WATCH AD" button: the haggling panel of the chat that shows.
  void WatchAdForBargain();
  void FreeBargainBtn();
  // The haggle offer declined: the chat stays as it was.
  void BargainOfferCloseBtn();
  void Bargain_AfterWatchAd();
  void PlaceYourPriceBtn();
  void AfterBargainSetPrice();

 private:
  enum class Side { Purchase, Sale };
  void OpenChat(Side side);
  void ShowChat(Side side);
  void CloseChat(Side side);
  void StreetBack(Side side);
  void PlacePrice(Side side);
  void ReleaseChatButtons(CarCustomizationProcess& record, Side side);
  CarCustomizationProcess* CurrentRecord(const char* action);

  // The haggle whose reply is showing: its car and chat.
  engine::Ref<CarCustomizationProcess> replyCar_;
  Side replySide_ = Side::Purchase;
};

}  // namespace city
