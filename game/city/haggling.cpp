#include "game/city/haggling.h"

namespace city {
void Haggling::BuyCarBtn() {}
void Haggling::purchaseChatPanelOn() {}
void Haggling::purchaseChatPanelBackBtn() {}
void Haggling::SellCarBtn() {}
void Haggling::SellChatPanelOn() {}
void Haggling::SellChatPanelBackBtn() {}
void Haggling::BargainBtn() {}
void Haggling::FreeBargainBtn() {}
void Haggling::Bargain_AfterWatchAd() {}
void Haggling::PlaceYourPriceBtn() {}
void Haggling::AfterBargainSetPrice() {}
}  // namespace city
