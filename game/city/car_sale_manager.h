#pragma once
// The listing panel: the asking-price slider of a car put on sale, the
// chance of finding a buyer at that price, the expected profit, and the
// sale lesson's hints.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine

class CarSaleManager : public engine::Behaviour {
 public:
  // The first one created; null once its scene is gone.
  static inline engine::Ref<CarSaleManager> instance;

  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Image> successChance;  // child 0: the percentage text
  int yourPrice = 0;
  int expectedSavingCount = 0;
  engine::Ref<engine::Text> yourPriceTxt, expectedSavingTxt;
  engine::Ref<engine::SceneObject> setPriceBtn;
  engine::Ref<engine::SceneObject> tut_SlideHand, tut_SlideTxt, tut_SuccessChanceHand, tut_SuccessChanceTxt,
      tut_ExpectedSavingsHand, tut_ExpectedSavingsTxt, tut_SetPriceHand;

  // Bound to the slider's value changes.
  void ChangeSliderValue();
  // Lists the current car at the chosen price.
  void SetPriceBtn();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
};
