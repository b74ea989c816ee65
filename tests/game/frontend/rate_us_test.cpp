// The rating panel as the player meets it -- stars, submit, the thank-you,
// the hand-over of a happy rating to the platform's review -- and the review
// starters of the main menu and the results screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "game/frontend/app_review.h"
#include "game/frontend/rate_us_ui_controller.h"
#include "game/state/keys.h"
#include "platform/review/review_service.h"
#include "scenes/startup_scene.h"
#include "tests/support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

// Leaves the game's own scenes out, so each test adds just the small ones it needs. Handing the
// same data to a second harness lets it read what the first one stored, which is how these tests
// play a restart.
HarnessOptions StandIns(std::shared_ptr<engine::MemoryData> data = nullptr) {
  HarnessOptions o;
  o.gameScenes = false;
  o.data = std::move(data);
  return o;
}

// The rating panel as the start-up scene builds it, and a scene after it
// (the panel is asked for in the city and the missions).
class Rating : public GameHarness {
 public:
  // City is loaded after Boot, so the tests meet a panel that has outlived the scene that built
  // it. The loads are checked with EXPECT because gtest's ASSERT returns from the function, which
  // a constructor does not allow.
  explicit Rating(std::shared_ptr<engine::MemoryData> data = nullptr) : GameHarness(StandIns(std::move(data))) {
    AddScene("Boot", [](engine::Scene& s) { scenes::CreateRateUsPanel(s); }, 0);
    AddScene("City", [](engine::Scene& s) { s.CreateObject("CityStub"); }, 2);
    EXPECT_TRUE(Load("Boot"));
    EXPECT_TRUE(Load("City"));
  }
  RateUsUIController& panel() { return *RateUsUIController::Instance(engine()); }
  // What a caller at a moment of success does.
  void Ask() { panel().ToggleRateUsPanal(true); }
  bool PanelShown() { return IsShown("**/rateUsPanel"); }
  bool ThanksShown() { return IsShown("**/thankYouPanal"); }
  review::ReviewService& reviews() { return review::ReviewService::Of(engine()); }
  // Star names count from 1, while the controller's currentSelectedStarIndex counts from 0.
  std::string Star(int n) { return "**/starButtons/Star" + std::to_string(n); }
};

TEST(RateUsPanel, FourOrFiveStarsGoToTheReviewFewerOnlyThankAndEitherEndsTheAsking) {
  struct Case {
    int stars;  // 0: submitted without touching a star
    bool review;
  };
  // The border lies between 3 and 4 stars. Submitting with no star chosen is treated like a low
  // rating.
  const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, true}, {5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stars) + " stars");
    // The store is made outside the inner block so that it outlives the first harness and can be
    // handed to the second.
    auto data = std::make_shared<engine::MemoryData>();
    {
      Rating h(data);
      h.Ask();
      ASSERT_TRUE(h.PanelShown());
      if (c.stars) {
        ASSERT_TRUE(h.Click(h.Star(c.stars)));
      }
      ASSERT_TRUE(h.Click("**/submitButton"));

      // A low rating shows the thank-you with the panel still up; a high one closes the panel at
      // once and shows no thank-you.
      EXPECT_EQ(h.ThanksShown(), !c.review);
      EXPECT_EQ(h.PanelShown(), !c.review) << "a low rating keeps the panel under its thank-you";
      h.Frames(5);
      // The review is asked for and launched over some frames after the submit, so the counts are
      // read only once those have run.
      EXPECT_EQ(h.reviews().requestCount(), c.review ? 1 : 0);
      EXPECT_EQ(h.reviews().launchCount(), c.review ? 1 : 0);
      // The thank-you still shows after 1.9 more seconds and is gone 0.2 later, so it lasts about
      // two seconds and takes the panel away with it.
      h.Tick(1.9);
      EXPECT_EQ(h.ThanksShown(), !c.review);
      h.Tick(0.2);
      EXPECT_FALSE(h.ThanksShown());
      EXPECT_FALSE(h.PanelShown());
      // The same text is stored for every star count, so a low rating ends the asking just as a
      // high one does.
      EXPECT_EQ(h.Pref(keys::RATE_US_PANAL_PREFS), std::string(keys::kFeedbackSaved));

      h.Ask();
      EXPECT_FALSE(h.PanelShown()) << "rated once: never asked again";
    }
    // A new harness on the same data has only the stored text to go by, not the first controller's
    // memory.
    Rating later(data);
    later.Ask();
    EXPECT_FALSE(later.PanelShown()) << "nor after a restart";
    EXPECT_FALSE(later.panel().IsAbleToEnablePopup);
  }
}

TEST(RateUsPanel, ClosingStoresNothingSoThePanelComesBack) {
  auto data = std::make_shared<engine::MemoryData>();
  {
    Rating h(data);
    h.Ask();
    // Five stars are chosen but not submitted: choosing alone must neither start a review nor
    // store anything.
    ASSERT_TRUE(h.Click(h.Star(5)));
    ASSERT_TRUE(h.Click("**/closeButton"));
    EXPECT_FALSE(h.PanelShown());
    h.Frames(5);
    EXPECT_EQ(h.reviews().requestCount(), 0);
    // The key must be absent altogether, since its saved text is what keeps the panel from opening
    // again.
    EXPECT_FALSE(h.Pref(keys::RATE_US_PANAL_PREFS).has_value());
    h.Ask();
    EXPECT_TRUE(h.PanelShown());
  }
  Rating later(data);
  later.Ask();
  EXPECT_TRUE(later.PanelShown());
}

TEST(RateUsPanel, TheStarsFillUpToTheChosenOneUnderTheGamesName) {
  Rating h;
  h.Ask();
  EXPECT_EQ(h.TextOf("**/projectNameText"), "Rate Dealership");
  auto sprite = [&](int n) { return h.Get<engine::Image>(h.Star(n))->sprite; };
  const std::string full = h.panel().starsFillSprite, empty = h.panel().starsBGSprite;
  // If both sprites were the same, the comparisons below would pass whichever stars were filled.
  ASSERT_NE(full, empty);
  // Going from 3 down to 1 shows that stars are emptied again, and from 1 up to 5 that they are
  // refilled.
  for (int chosen : {3, 1, 5}) {
    SCOPED_TRACE(chosen);
    ASSERT_TRUE(h.Click(h.Star(chosen)));
    // The third star has index 2.
    EXPECT_EQ(h.panel().currentSelectedStarIndex, chosen - 1);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(sprite(n), n <= chosen ? full : empty) << "star " << n;
  }
}

// ---- the review starters ----------------------------------------------------

TEST(ReviewStarters, EachRunsTheReviewFlowAndAnErrorEndsItQuietly) {
  // Wraps each way of starting a review in the same call, so that all of them run through the same
  // outcomes.
  struct Starter {
    const char* name;
    std::function<void(GameHarness&)> start;
  };
  const Starter starters[] = {
      {"the panel's AppReviwer", [](GameHarness& h) { h.Find("**/AppReviwer")->GetComponent<AppReviwer>()->ShowInAppReview(); }},
      {"the panel's in-game review", [](GameHarness& h) { h.Find("**/AppReviwer")->GetComponent<AppReviwer>()->EnableInGameReview(); }},
      {"the main menu's AppReview", [](GameHarness& h) { AppReview::Instance(h.engine())->ShowInAppReview(); }},
      {"the results screen's rateUs", [](GameHarness& h) { rateUs::Instance(h.engine())->Rate(); }},
  };
  struct Outcome {
    const char* name;
    std::string requestError, launchError;
    int launches;
  };
  // A refusal at either step leaves the launch count at 0, but the request itself is counted in
  // every row.
  const Outcome outcomes[] = {
      {"granted", "", "", 1},
      {"request refused", "quota exceeded", "", 0},
      {"launch refused", "", "play store not found", 0},
  };
  for (const Starter& s : starters) {
    for (const Outcome& o : outcomes) {
      SCOPED_TRACE(std::string(s.name) + ", " + o.name);
      // Each pair of starter and outcome gets its own harness, so the service's counts start from
      // zero.
      GameHarness h(StandIns());
      h.AddScene("Menu", [](engine::Scene& sc) {
        scenes::CreateRateUsPanel(sc);
        sc.CreateObject("AppReview")->AddComponent<AppReview>();
        sc.CreateObject("RateUs")->AddComponent<rateUs>();
      });
      ASSERT_TRUE(h.Load("Menu"));
      auto& svc = review::ReviewService::Of(h.engine());
      // The errors are set before the starter runs, because the flow meets them on its way.
      svc.settings().requestError = o.requestError;
      svc.settings().launchError = o.launchError;
      s.start(h);
      h.Frames(6);
      ASSERT_EQ(svc.requestCount(), 1);
      EXPECT_EQ(svc.launchCount(), o.launches);
      // The log line appears exactly when nothing was launched; a granted review leaves none.
      EXPECT_EQ(h.engine().log().Contains("In-app review:"), o.launches == 0);
      EXPECT_FALSE(h.Pref(keys::RATE_US_PANAL_PREFS).has_value()) << "a starter stores nothing";
      EXPECT_FALSE(svc.sheetShown()) << "headless: nothing is shown";
    }
  }
}

TEST(ReviewStarters, TheFirstMainMenuStarterIsTheSharedOne) {
  GameHarness h(StandIns());
  // Filled in by the scene builder, which runs during Load, so it is compared only after that.
  AppReview* first = nullptr;
  h.AddScene("Menu", [&](engine::Scene& s) {
    first = s.CreateObject("AppReview")->AddComponent<AppReview>();
    s.CreateObject("AppReview")->AddComponent<AppReview>();
  });
  ASSERT_TRUE(h.Load("Menu"));
  // The second AppReview in the scene must not take the place of the first.
  EXPECT_EQ(AppReview::Instance(h.engine()), first);
}

}  // namespace
