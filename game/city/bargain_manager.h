#pragma once
// The two haggling panels' sliders: the offer the player makes to a seller
// and the price he asks of a buyer, with the success chance, the expected
// saving or profit and their texts kept in step with the slider.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

class BargainManager : public engine::Behaviour {
 public:
  // The first one created; null once its scene is gone.
  static inline engine::Ref<BargainManager> instance;

  // Seller panel.
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Image> successChance;  // child 0: the percentage text
  int yourOfferCount = 0;
  int expectedSavingCount = 0;
  engine::Ref<engine::Text> yourOfferTxt, minOfferTxt, sellerAskingTxt, expectedSavingTxt;

  // Buyer panel.
  engine::Ref<engine::Slider> withBuyer_Slider;
  engine::Ref<engine::Image> withBuyer_SuccessChance;  // child 0: the percentage text
  int withBuyer_YourOfferCount = 0;
  int withBuyer_ExpectedProfitCount = 0;
  engine::Ref<engine::Text> withBuyer_YourOfferTxt, withBuyer_BuyerOfferTxt, withBuyer_InitialDemandTxt,
      withBuyer_ExpectedProfitTxt;

  // Bound to both sliders' value changes.
  void ChangeSliderValue();

 protected:
  void Awake() override;
  void OnDestroy() override;
};
