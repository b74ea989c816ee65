#pragma once
// The listing panel: the asking-price slider of a car put on sale, the
// chance of finding a buyer at that price, the expected profit, and the
// sale lesson's hints.
//
// The panel is opened by the office's put-on-sale button, which sets the
// slider's bounds (the car's price to 10000 above it), yourPrice and its
// text. The set-price button lists the current car at the price the
// slider shows -- the figures are worked out from the slider once more, so
// a slider left where an earlier listing put it lists at what it shows.
//
// The listing lesson (while "Tut_SellCar" is not 1) runs each time the
// panel opens: the set-price button waits and the slide hint shows; the
// first time the expected profit reaches 5000 the slider is held, the
// success-chance hint shows, 5 s later the expected-savings hint, and 5 s
// after that the set-price button with its hand. Outside the lesson the
// panel always opens with its slider free and its button shown.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Engine;
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine

class CarSaleManager : public engine::Behaviour {
 public:
  // The lesson moves on once the expected profit reaches this; each of its
  // two later hints stands this long.
  static constexpr int kLessonSaving = 5000;
  static constexpr float kLessonHintTime = 5.f;

  // The first one created; null once its scene is gone.
  // The one registered on `engine`, or null.
  static CarSaleManager* Instance(engine::Engine& engine);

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

 private:
  enum class LessonStep { Sliding, Hints, Done };
  bool InLesson() const;
  void ShowExpectedSavingsHint();
  void ShowSetPrice();

  LessonStep lessonStep_ = LessonStep::Done;
  bool reportedNoCity_ = false;
};
