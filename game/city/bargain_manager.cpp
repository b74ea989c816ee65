/*
 * Keeps the figures of two haggling panels in step with their sliders. A value change picks the
 * panel that is showing, stores its offer and its saving or profit as whole numbers, then
 * refreshes the chance image and the texts.
 */
#include "game/city/bargain_manager.h"

#include "engine/core/engine.h"

#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/store/store.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/state/keys.h"

namespace haggling_ui {

// An empty range would divide by zero, so it counts as certain success.
float Chance(float numerator, float range) { return range == 0.f ? 1.f : numerator / range; }

void ShowChance(engine::Image* image, float chance) {
  if (!image) return;
  image->SetFillAmount(chance);
  engine::SceneObject* o = image->gameObject();
  engine::SceneObject* label = o->childCount() > 0 ? o->GetChild(0) : nullptr;
  if (auto* text = label ? label->GetComponent<engine::Text>() : nullptr)
    text->SetText(std::to_string(std::lround(chance * 100.f)) + "% SUCCESS CHANCE");
}

}  // namespace haggling_ui

namespace {

bool Showing(const engine::Ref<engine::Slider>& s) { return s && s->gameObject()->activeInHierarchy(); }

void SetText(const engine::Ref<engine::Text>& t, int value) {
  if (engine::Text* text = t.get()) text->SetText(std::to_string(value));
}

}  // namespace

void BargainManager::Awake() {
  engine().services().Claim(this);
}

void BargainManager::ChangeSliderValue() {
  using haggling_ui::Chance;
  if (Showing(slider)) {
    const float v = slider->value(), min = slider->minValue, max = slider->maxValue;
    yourOfferCount = static_cast<int>(v);
    // The slider's maximum is the seller's asking price. With bounds 8000 to 10000 and the slider
    // at 9500, the saving is 500 and the chance 1500 / 2000, shown as 75%.
    expectedSavingCount = static_cast<int>(max - v);
    haggling_ui::ShowChance(successChance.get(), Chance(v - min, max - min));
    SetText(yourOfferTxt, yourOfferCount);
    SetText(expectedSavingTxt, expectedSavingCount);
  } else if (Showing(withBuyer_Slider)) {
    const float v = withBuyer_Slider->value(), min = withBuyer_Slider->minValue, max = withBuyer_Slider->maxValue;
    const int listedProfit = prefs().GetInt(keys::CarProfitValue, 0);
    withBuyer_YourOfferCount = static_cast<int>(v);
    // Each unit below the listing price, the slider's maximum, comes off the stored profit: a
    // listed profit of 2000 with the slider at 9500 of 10000 leaves 1500.
    withBuyer_ExpectedProfitCount = static_cast<int>(v - max + static_cast<float>(listedProfit));
    // Both differences are zero or negative, so their ratio is positive: with bounds 9000 to
    // 10000, 9500 gives -500 / -1000, or 50%.
    haggling_ui::ShowChance(withBuyer_SuccessChance.get(), Chance(v - max, min - max));
    SetText(withBuyer_YourOfferTxt, withBuyer_YourOfferCount);
    SetText(withBuyer_ExpectedProfitTxt, withBuyer_ExpectedProfitCount);
  }
}

BargainManager* BargainManager::Instance(engine::Engine& engine) { return engine.services().Get<BargainManager>(); }
