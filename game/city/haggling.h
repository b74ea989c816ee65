#pragma once
// The conversations of a deal: walking up to a seller or a buyer opens a
// chat (the camera glides to the pair), a rewarded ad pays for one haggle,
// and the haggling panel's place-price button draws the other party's
// answer. A success fixes the car's price for the deal; the deal itself is
// the car's own record.
#include "game/city/city_feature.h"

namespace city {

class Haggling : public Feature {
 public:
  using Feature::Feature;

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
  void FreeBargainBtn();
  void Bargain_AfterWatchAd();
  void PlaceYourPriceBtn();
  void AfterBargainSetPrice();
};

}  // namespace city
