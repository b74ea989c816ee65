#pragma once
// The two haggling panels' sliders: the offer the player makes to a seller
// and the price he asks of a buyer, with the success chance, the expected
// saving or profit and their texts kept in step with the slider.
//
// The chance is 100 % at the other party's own figure (the seller's asking
// price, the buyer's offer) and 0 % at the far end (the seller's minimum,
// the player's listing price). A slider whose bounds meet offers only the
// other party's figure, so it reads 100 %.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Engine;
class Image;
class Slider;
class Text;
}  // namespace engine

class BargainManager : public engine::Behaviour {
 public:
  // The first one created; null once its scene is gone.
  // The one registered on `engine`, or null.
  static BargainManager* Instance(engine::Engine& engine);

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

  // Bound to both sliders' value changes: works on the panel that shows
  // (the seller's first).
  void ChangeSliderValue();

 protected:
  void Awake() override;
};

namespace haggling_ui {
// `numerator` / `range`, or 1 when the range is empty.
float Chance(float numerator, float range);
// The chance image's fill and its child 0's "<N>% SUCCESS CHANCE".
void ShowChance(engine::Image* image, float chance);
}  // namespace haggling_ui
