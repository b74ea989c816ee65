// The stand-in of the platform's in-app review: requests answered frames
// later, each answer good for one launch, and in the window a small review
// sheet over everything that closes its launch whichever way the player
// leaves it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "platform/review/review_service.h"

namespace {

// `manager` is the side a game calls and `svc` the side the tests look into; both work on the same
// engine. `e` is declared first because the other two are built from it.
struct ReviewServiceTest : ::testing::Test {
  engine::Engine e;
  review::ReviewService& svc = review::ReviewService::Of(e);
  review::ReviewManager manager{e};

  void SetUp() override {
    e.scenes().Register(0, "Menu", [](engine::Scene& s) {
      // The high sorting order gives the sheet something to beat when it has to be drawn on top.
      s.CreateObject("Menu")->AddComponent<engine::Canvas>()->sortingOrder = 900;
    });
    e.scenes().LoadNow(0);
  }
  review::ReviewInfo Granted() {
    auto request = manager.RequestReviewFlow();
    EXPECT_FALSE(request->done) << "answered later, not at once";
    e.RunFrames(3);
    EXPECT_TRUE(request->ok());
    // This helper returns a value, so it can't use ASSERT. The fallback keeps a failed request
    // from reading an empty optional.
    return request->info.value_or(review::ReviewInfo{});
  }
  // Gives null when there is no sheet, no such object or no button on it, so check the result
  // before calling Click().
  engine::Button* SheetButton(const std::string& path) {
    engine::SceneObject* o = svc.sheet() ? svc.sheet()->Find(path) : nullptr;
    return o ? o->GetComponent<engine::Button>() : nullptr;
  }
};

TEST_F(ReviewServiceTest, HeadlessALaunchJustCompletesAndIsRecorded) {
  auto launch = manager.LaunchReviewFlow(Granted());
  EXPECT_FALSE(svc.sheetShown());
  e.RunFrames(1);
  EXPECT_TRUE(launch->ok());
  ASSERT_EQ(svc.requestCount(), 1);
  EXPECT_TRUE(svc.records()[0].launched);
  EXPECT_FALSE(svc.records()[0].sheetShown);
}

TEST_F(ReviewServiceTest, AnAnswerServesOneLaunchAndOnlyTheServiceIssuesThem) {
  const review::ReviewInfo info = Granted();
  auto first = manager.LaunchReviewFlow(info);
  auto again = manager.LaunchReviewFlow(info);
  // An answer made by hand, which the service did not issue. Like the used one it is refused
  // through `error` with `done` set, and neither adds to the launch count.
  auto forged = manager.LaunchReviewFlow(review::ReviewInfo{42});
  e.RunFrames(1);
  EXPECT_TRUE(first->ok());
  EXPECT_TRUE(again->done && !again->error.empty());
  EXPECT_TRUE(forged->done && !forged->error.empty());
  EXPECT_EQ(svc.launchCount(), 1);
}

TEST_F(ReviewServiceTest, InTheWindowTheSheetSitsOverEverythingAndClosesItsLaunch) {
  e.application().SetHeadless(false);
  svc.settings().appName = "Dealership";
  for (bool submit : {false, true}) {
    SCOPED_TRACE(submit ? "submitted" : "not now");
    auto launch = manager.LaunchReviewFlow(Granted());
    ASSERT_TRUE(svc.sheetShown());
    EXPECT_EQ(svc.sheet()->scene(), &e.scenes().persistentScene());
    auto canvases = engine::Canvas::RootCanvases(e);
    ASSERT_FALSE(canvases.empty());
    // The canvases are listed in drawing order, so the last one is on top, here above the menu's
    // 900.
    EXPECT_EQ(canvases.back()->gameObject(), svc.sheet()) << "drawn on top";
    EXPECT_EQ(svc.sheet()->Find("Card/Title")->GetComponent<engine::Text>()->text(), "Rate Dealership");

    // Only one sheet at a time.
    auto second = manager.LaunchReviewFlow(Granted());
    e.RunFrames(1);
    // The second launch completes without a sheet, while the first stays open until the player
    // acts.
    EXPECT_TRUE(second->ok());
    EXPECT_FALSE(launch->done);

    ASSERT_TRUE(SheetButton("Card/SubmitBtn"));
    EXPECT_FALSE(SheetButton("Card/SubmitBtn")->Click()) << "nothing to submit before a star";
    ASSERT_TRUE(SheetButton("Card/Stars/Star4")->Click());
    ASSERT_TRUE(SheetButton(submit ? "Card/SubmitBtn" : "Card/NotNowBtn")->Click());
    // The click completes the launch at once; the sheet itself is checked a frame later.
    EXPECT_TRUE(launch->ok());
    e.RunFrames(1);
    EXPECT_FALSE(svc.sheetShown());
    // Each round adds two records, first the launch with the sheet and then the one without, so
    // the wanted one is second from the end: index 0 of 2, then index 2 of 4.
    const review::ReviewRecord& r = svc.records()[svc.records().size() - 2];
    EXPECT_TRUE(r.sheetShown);
    // The four stars are recorded even when the player picks "not now"; `submitted` tells the two
    // apart.
    EXPECT_EQ(r.stars, 4);
    EXPECT_EQ(r.submitted, submit);
  }
}

TEST_F(ReviewServiceTest, ThePlatformMayChooseToShowNoSheet) {
  e.application().SetHeadless(false);
  svc.settings().showSheet = false;
  auto launch = manager.LaunchReviewFlow(Granted());
  EXPECT_FALSE(svc.sheetShown());
  e.RunFrames(1);
  // The launch succeeds just as it does with a sheet, so a caller can't learn from the result
  // whether one was shown.
  EXPECT_TRUE(launch->ok());
}

}  // namespace
