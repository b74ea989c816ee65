/*
 * Turns the position of the price slider into an asking price, a profit and a chance of sale, and
 * passes the price to Dealing for the current car. ChangeSliderValue does the sums, both as the
 * slider moves and once more when SetPriceBtn is pressed. During the sale lesson, lessonStep_ goes
 * from Sliding through Hints to Done, driven by two timed calls that OnEnable cancels and starts
 * over.
 */
#include "game/city/car_sale_manager.h"

#include "engine/core/engine.h"

#include <string>
#include <string_view>

#include "engine/core/shown.h"
#include "engine/store/store.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/cars/car_customization_process.h"
#include "game/city/bargain_manager.h"
#include "game/city/dealing.h"
#include "game/city/game_manager.h"
#include "game/city/office.h"
#include "game/state/keys.h"
#include "game/state/reward_pop_ups.h"

namespace {

constexpr std::string_view kExpectedSavingsHint = "ShowExpectedSavingsHint";
constexpr std::string_view kSetPriceHint = "ShowSetPrice";

using engine::SetShown;

void SetText(const engine::Ref<engine::Text>& t, int value) {
  if (engine::Text* text = t.get()) text->SetText(std::to_string(value));
}

}  // namespace

void CarSaleManager::Awake() {
  engine().services().Claim(this);
}

// Read from the store on each call, so a lesson finished while the panel is open takes effect at
// once.
bool CarSaleManager::InLesson() const { return !keys::IsSet(prefs(), keys::Tut_SellCar); }

void CarSaleManager::OnEnable() {
  // Hints still pending from an earlier opening would otherwise appear over the fresh start of the
  // lesson.
  CancelInvoke(kExpectedSavingsHint);
  CancelInvoke(kSetPriceHint);
  for (auto* hint : {&tut_SuccessChanceHand, &tut_SuccessChanceTxt, &tut_ExpectedSavingsHand, &tut_ExpectedSavingsTxt,
                     &tut_SetPriceHand})
    SetShown(*hint, false);
  if (engine::Slider* s = slider.get()) s->SetInteractable(true);
  const bool lesson = InLesson();
  lessonStep_ = lesson ? LessonStep::Sliding : LessonStep::Done;
  SetShown(setPriceBtn, !lesson);
  SetShown(tut_SlideHand, lesson);
  SetShown(tut_SlideTxt, lesson);
}

void CarSaleManager::ChangeSliderValue() {
  engine::Slider* s = slider.get();
  if (!s) return;
  // With bounds of 20000 and 30000 and the slider at 25000, the price is 25000, the profit 5000
  // and the chance 0.5. Fractions are cut off, not rounded.
  const float v = s->value(), min = s->minValue, max = s->maxValue;
  yourPrice = static_cast<int>(v);
  expectedSavingCount = static_cast<int>(v - min);
  // The chance of a buyer falls as the price rises; bounds that meet leave
  // only the car's own price, which always finds one.
  haggling_ui::ShowChance(successChance.get(), max == min ? 1.f : 1.f - (v - min) / (max - min));
  SetText(yourPriceTxt, yourPrice);
  SetText(expectedSavingTxt, expectedSavingCount);

  // Leaving the Sliding step makes this a one-time move per opening: later slider changes, and the
  // recalculation in SetPriceBtn, do not start the hints again.
  if (lessonStep_ != LessonStep::Sliding || expectedSavingCount < kLessonSaving || !InLesson()) return;
  lessonStep_ = LessonStep::Hints;
  s->SetInteractable(false);
  SetShown(tut_SlideHand, false);
  SetShown(tut_SlideTxt, false);
  SetShown(tut_SuccessChanceHand, true);
  SetShown(tut_SuccessChanceTxt, true);
  Invoke(kExpectedSavingsHint, kLessonHintTime, [this] { ShowExpectedSavingsHint(); });
}

void CarSaleManager::ShowExpectedSavingsHint() {
  SetShown(tut_SuccessChanceHand, false);
  SetShown(tut_SuccessChanceTxt, false);
  SetShown(tut_ExpectedSavingsHand, true);
  SetShown(tut_ExpectedSavingsTxt, true);
  Invoke(kSetPriceHint, kLessonHintTime, [this] { ShowSetPrice(); });
}

// The slider stays held from the first hint on, so in the lesson the car is listed at the price
// that reached the goal.
void CarSaleManager::ShowSetPrice() {
  lessonStep_ = LessonStep::Done;
  SetShown(tut_ExpectedSavingsHand, false);
  SetShown(tut_ExpectedSavingsTxt, false);
  SetShown(setPriceBtn, true);
  SetShown(tut_SetPriceHand, true);
}

void CarSaleManager::SetPriceBtn() {
  if (InLesson()) SetShown(tut_SetPriceHand, false);
  GameManager* gm = GameManager::Instance(engine());
  // The warning is given once per object, however often the button is pressed.
  if (!gm) {
    if (!reportedNoCity_) log().Warning("CarSaleManager: no city controller; the car is not listed");
    reportedNoCity_ = true;
    return;
  }
  // What the slider shows is what is listed.
  ChangeSliderValue();
  // The panel closes before the record is checked, so a refused listing closes it as well.
  GameManager::SetShown(gm->office().putPriceOnCarPanel, false);
  CarCustomizationProcess* record = GameManager::RecordOf(gm->car.get());
  if (!record) {
    log().Warning("CarSaleManager: no car at hand to list");
    return;
  }
  // The record's listing is a toggle: a car already listed would be
  // withdrawn instead, and a car not the player's is not his to list.
  if (record->isOnSale || !record->isCarPurchased) {
    log().Warningf("CarSaleManager: {} is {}; it is not listed", gm->car->name(),
                   record->isOnSale ? "already listed" : "not the player's");
    return;
  }
  // OnSaleBtn would withdraw a car already on sale, so the checks above must stay ahead of this
  // call.
  gm->dealing().OnSaleBtn(*record, yourPrice);
  // The offers stopped for the price panel come back once the car is listed.
  if (RewardPopUps* popUps = RewardPopUps::Instance(engine())) popUps->StartPopUps();
}

CarSaleManager* CarSaleManager::Instance(engine::Engine& engine) { return engine.services().Get<CarSaleManager>(); }
