#pragma once
// The garage's camber and suspension class ("customize"): bought once per
// car for 5000, after which the four sliders' camber and spring force stay
// on the car (its stats are saved on leaving). Until then the sliders only
// preview them, and leaving customization mode puts the car back to camber
// 0 and spring force 65000 on both axles.
//
// Also the way out of customization mode: DisableCustomization saves what
// was bought, undoes every preview still on the car and ends the garage
// visit -- the lesson's flag "Tut_Customize" is written, and the city is
// loaded, where the car comes back at the garage's return point.
#include "engine/core/behaviour.h"

class CamberSuspensionClass : public engine::Behaviour {
 public:
  static constexpr int kPrice = 5000;

  // Opening the class: the buy button while the class is not bought.
  void CheckForModificationPurchase();
  void BuyCustomizationBtn();
  // Leaving customization mode (the back and drive buttons, the lesson's
  // last panel).
  void DisableCustomization();

  // The sliders, live.
  void FrontCamber(float degrees);
  void RearCamber(float degrees);
  void FrontForce(float force);
  void RearForce(float force);

  bool bought() const;

  // The end of customization mode: the lesson's flag, and the city.
  void LeaveForCity();
};
