/*
 * Drives the star-rating popup. SingletonAwake connects the buttons and hides both panels, a star
 * tap repaints the row and keeps its index, and SubmitRating chooses between a thank-you and the
 * in-app review by that index. The stored rating key, read once at the start, sets the flag that
 * ToggleRateUsPanal tests before showing anything.
 */
#include "game/frontend/rate_us_ui_controller.h"

#include "engine/core/engine.h"
#include "engine/ui/image.h"

void RateUsUIController::SingletonAwake() {
  IsAbleToEnablePopup = !prefs().HasKey(RATE_US_PANAL_PREFS);
  if (engine::Text* t = projectNameText.get()) t->SetText("Rate " + projectName);
  for (size_t i = 0; i < starButtons.size(); ++i)
    if (engine::Button* b = starButtons[i].get())
      b->onClick.AddListener([this, i] { OnStarButtonClick(static_cast<int>(i)); });
  if (engine::Button* b = closeButton.get()) b->onClick.AddListener([this] { ToggleRateUsPanal(false); });
  SetShown(rateUsPanel, false, "rateUsPanel");
  SetShown(thankYouPanal, false, "thankYouPanal");
  // Index 0 stands for one star, so submitting without touching a star takes the thank-you branch.
  currentSelectedStarIndex = 0;
  if (engine::Button* b = submitButton.get())
    b->onClick.AddListener([this] { SubmitRating(); });
  else
    WiringError("submitButton");
  RegisterMethod("DisableThankYouPopup", [this] { DisableThankYouPopup(); });
}

void RateUsUIController::ToggleRateUsPanal(bool toggle) {
  // Only showing is gated; a request to hide the panel passes even after a rating.
  if (toggle && !IsAbleToEnablePopup) return;
  SetShown(rateUsPanel, toggle, "rateUsPanel");
}

void RateUsUIController::OnStarButtonClick(int index) {
  if (index < 0 || index >= static_cast<int>(starButtons.size())) return;
  for (size_t j = 0; j < starButtons.size(); ++j) {
    engine::Button* star = starButtons[j].get();
    auto* image = star ? star->GetComponent<engine::Image>() : nullptr;
    if (!image) continue;
    // A tap on index 2 fills stars 0, 1 and 2 and resets the rest, so a lower second choice also
    // repaints correctly.
    const bool filled = static_cast<int>(j) <= index;
    image->SetSprite(filled ? starsFillSprite : starsBGSprite);
    image->color = filled ? starsFillColor : starsBGColor;
  }
  currentSelectedStarIndex = index;
}

void RateUsUIController::SubmitRating() {
  // Index 2, three stars, shows the thanks and closes both panels after two seconds. Index 3, four
  // stars, hides the rating panel at once and starts the review.
  if (currentSelectedStarIndex < kHappyRatingIndex) {
    SetShown(thankYouPanal, true, "thankYouPanal");
    Invoke("DisableThankYouPopup", kThankYouTime);
  } else {
    SetShown(rateUsPanel, false, "rateUsPanel");
    if (AppReviwer* reviewer = appReviewer.get())
      reviewer->ShowInAppReview();
    else
      WiringError("appReviewer");
  }
  prefs().SetString(RATE_US_PANAL_PREFS, std::string(keys::kFeedbackSaved));
  // Once rated, never asked again, even by a caller that did not look.
  IsAbleToEnablePopup = false;
}

void RateUsUIController::DisableThankYouPopup() {
  SetShown(thankYouPanal, false, "thankYouPanal");
  SetShown(rateUsPanel, false, "rateUsPanel");
}

void RateUsUIController::SetShown(const engine::Ref<engine::SceneObject>& o, bool shown, const char* what) {
  if (engine::SceneObject* obj = o.get())
    obj->SetActive(shown);
  else
    WiringError(what);
}

void RateUsUIController::WiringError(const char* what) {
  // One flag covers all parts: only the first unwired one is named in the log.
  if (wiringReported_) return;
  wiringReported_ = true;
  log().Errorf("RateUsUIController: {} is not wired", what);
}
