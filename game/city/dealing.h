#pragma once
// The deals of the dealership, done on a car's own record
// (CarCustomizationProcess): buying it from its seller, putting it on sale
// or taking it off, and selling it to a buyer. Each writes the car's stored
// record ("Car" + c + ... keys), pays or charges the wallet, puts the street
// back after the conversation, and announces the deal on the engine's event
// bus (CarPurchased, CarListed, CarWithdrawn, CarSold).
//
// A car is paid for once: a second press of the buy button (a stale button,
// or a chat still open on a car bought meanwhile) takes nothing and ends
// that chat.
//
// Sale payment: with no haggle the buyer's standing offer is paid (asking
// price less the chosen discount). After a haggle with the buyer the stored
// "CarSellPrice" is paid -- the offer the haggle left standing, plus any value
// added to the car since -- and the floating "+" label shows exactly that
// amount, so what the player sees is what was credited.
//
// Closing a conversation presses the chat panel's own back button, so
// whatever the haggling feature bound to it runs.
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/city/city_feature.h"

class CarCustomizationProcess;

namespace city {

class Dealing : public Feature {
 public:
  using Feature::Feature;

  // Asked after a deal until the player has answered it (the pause feature
  // takes the answer).
  engine::Ref<engine::SceneObject> consentPanel;
  // The profit of the last listing: asking price less the car's price.
  int carProfitValue = 0;

  // ---- the purchase chat's buttons
  void PurchaseBtn(CarCustomizationProcess& car);
  void NotPurchaseBtn(CarCustomizationProcess& car);
  // ---- the sale chat's buttons
  void SellBtn(CarCustomizationProcess& car);
  void NotSellBtn(CarCustomizationProcess& car);
  // Withdraws a listed car; lists an unlisted one at `yourPrice`, the price
  // chosen on the listing panel's slider.
  void OnSaleBtn(CarCustomizationProcess& car, int yourPrice = 0);

  // A deal's celebration is over: the consent question, once the wash
  // lesson is done and until the second purchase, or an ad between deals
  // after it.
  void AfterDeal();
};

}  // namespace city
