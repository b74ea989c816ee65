#pragma once
// The star-rating panel, one persistent instance. Callers show it at moments
// of success while the player has not rated yet (keys::FeedbackSaved tells
// them). Four or five stars hand over to the platform's in-app review; fewer
// only thank the player. After a submission the panel never shows again.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/singleton.h"
#include "game/frontend/app_review.h"
#include "game/state/keys.h"

class RateUsUIController : public TavrenRemoteAds::Singleton<RateUsUIController> {
 public:
  std::string RATE_US_PANAL_PREFS{keys::RATE_US_PANAL_PREFS};
  bool IsAbleToEnablePopup = false;
  engine::Ref<AppReviwer> appReviewer;
  engine::Ref<engine::SceneObject> rateUsPanel;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::SceneObject> thankYouPanal;
  std::string projectName;
  engine::Ref<engine::Text> projectNameText;
  std::vector<engine::Ref<engine::Button>> starButtons;  // left to right
  std::string starsBGSprite;
  std::string starsFillSprite;
  // The tints that go with the two pictures, for a screen that draws colours.
  engine::Color starsBGColor{0.45f, 0.45f, 0.5f, 1.f};
  engine::Color starsFillColor{1.f, 0.78f, 0.1f, 1.f};
  engine::Ref<engine::Button> submitButton;
  int currentSelectedStarIndex = 0;  // 0-based

  static constexpr float kThankYouTime = 2.f;
  // Ratings from this index on (four stars) go to the in-app review.
  static constexpr int kHappyRatingIndex = 3;

  // Hides the panel, or shows it while a rating may still be asked for.
  void ToggleRateUsPanal(bool toggle);
  void OnStarButtonClick(int index);
  void SubmitRating();
  void DisableThankYouPopup();

 protected:
  void SingletonAwake() override;

 private:
  void SetShown(const engine::Ref<engine::SceneObject>& o, bool shown, const char* what);
  void WiringError(const char* what);
  bool wiringReported_ = false;
};
