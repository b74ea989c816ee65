// The tutorial as one feature: a lesson played by the controls ends on the
// game's event and the next one starts, written once in the tutorial; and on
// every relaunch the city resumes at the first lesson whose flag is unset,
// for every lesson of the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ga_manager.h"
#include "game/city/game_manager.h"
#include "game/city/haggling.h"
#include "game/city/tutorial.h"
#include "game/city/tutorial_lessons.h"
#include "game/events/game_events.h"
#include "game/state/keys.h"
#include "platform/analytics_sdk/analytics_runtime.h"
#include "scenes/prefabs/ad_layer_prefab.h"
#include "tests/support/city_harness.h"
#include "tests/support/city_walk.h"
#include "tests/support/program_run.h"

namespace {

using city::Lesson;
using engine::Vector3;

constexpr int kFirstCar = 9;

// The city with the analytics facade beside it, as a launch brings it up.
class Lessons : public testing_support::CityHarness {
 public:
  Lessons() {
    AddScene("Analytics", [](engine::Scene& s) { s.CreateObject("GAManager")->AddComponent<GAManager>(); });
  }
  void Launch() {
    ASSERT_TRUE(Load("Analytics"));
    Enter();
  }
  // Every lesson's flag but `lesson`'s, and only the ones before it when
  // `gaps` is off; "Tutorial" itself stays unset.
  void Learn(Lesson lesson, bool gaps) {
    bool before = true;
    for (const auto& row : city::kLessons) {
      if (row.lesson == lesson) {
        before = false;
        continue;
      }
      if (before || gaps) prefs().SetInt(row.flag, 1);
    }
  }
  bool SentProgression(const std::string& status, const std::string& number, const std::string& phase) {
    for (auto& e : analytics_sdk::AnalyticsRuntime::Of(engine()).Events(analytics_sdk::kGameAnalyticsLibrary,
                                                                         "progression"))
      if (e.fields.value("status", "") == status && e.fields.value("progression01", "") == "Tutorial" &&
          e.fields.value("progression02", "") == number && e.fields.value("progression03", "") == phase)
        return true;
    return false;
  }
  std::string Banner() { return gm().instructionText ? gm().instructionText->text() : ""; }
};

// ---- a lesson played by the controls -------------------------------------------

TEST(TutorialLessons, BuyingTheFirstCarEndsThePurchaseLessonAndTheCarWashIsNext) {
  Lessons h;
  h.FinishLessonsBefore(keys::Tut_PurchaseCar);
  h.prefs().SetInt(keys::TotalCoins, 15000);  // the main menu's starting cash
  h.Launch();
  ASSERT_EQ(h.gm().tutorial().ResumeLesson(), Lesson::PurchaseCar);
  EXPECT_EQ(h.Banner(), "GO TO THE JUNKYARD & BUY YOUR FIRST CAR");
  EXPECT_TRUE(h.IsShown("**/tut_PurchaseCarArrows"));

  std::vector<std::string> finished;
  auto heard = h.engine().events().Subscribe<game_events::LessonFinished>(
      [&](const game_events::LessonFinished& e) { finished.push_back(e.flag); });

  // From the junkyard gate to the seller beside car 9, by the stick.
  const std::string car = h.Car(kFirstCar)->name();
  const Vector3 chat = h.Find("**/" + car + "/SellerTrigger/ChatPoint")->transform()->position();
  ASSERT_TRUE(testing_support::WalkRoute(h, {chat}));
  ASSERT_TRUE(h.IsShown("**/buyCarButton")) << "the seller's volume offers the deal";
  ASSERT_TRUE(h.Click("**/buyCarButton"));
  h.Tick(2);
  const std::string view = "**/purchaseChatPanel/" + car + "/carPurchasingChat";
  ASSERT_TRUE(h.IsShown(view));
  EXPECT_FALSE(h.IsShown("**/tut_PurchaseCarArrows")) << "the chat takes the lesson's arrows away";
  // The lesson's lock: only the buy button answers.
  EXPECT_FALSE(h.Find(view + "/BargainBtn")->GetComponent<engine::Button>()->interactable());
  ASSERT_TRUE(h.Click(view + "/PurchaseBtn"));

  EXPECT_EQ(h.Pref(keys::Tut_PurchaseCar), "1");
  EXPECT_EQ(h.Pref(keys::CarMine(kFirstCar)), "1");
  EXPECT_EQ(finished, std::vector<std::string>{std::string(keys::Tut_PurchaseCar)}) << "one lesson, once";
  EXPECT_TRUE(h.SentProgression("Complete", "_3", "_Junkyard_Complete"));
  EXPECT_TRUE(h.Find(view + "/BargainBtn")->GetComponent<engine::Button>()->interactable()) << "the deal lifts the lock";
  EXPECT_EQ(h.gm().tutorial().ResumeLesson(), Lesson::CarWash);

  // Back on the street, the next lesson points at the car.
  h.Tick(city::Haggling::kChatCloseTime + 0.1);
  EXPECT_EQ(h.Banner(), "GET IN CAR");
  EXPECT_TRUE(h.IsShown("**/tut_GetInCarArrows"));

  // A relaunch resumes there: next to the car, the junkyard gone.
  h.Restart();
  h.Launch();
  EXPECT_EQ(h.gm().tutorial().ResumeLesson(), Lesson::CarWash);
  EXPECT_TRUE(h.IsShown("**/tut_GetInCarArrows"));
  EXPECT_EQ(h.Banner(), "GET IN CAR");
  EXPECT_FALSE(h.IsShown("**/junkYard"));
  const Vector3 at = h.gm().player->transform()->position();
  EXPECT_LT(Vector3::Distance(at, h.gm().tutorial().tut_NearCarSpawnPoint->position()), 0.05f);
}

TEST(TutorialLessons, TheJunkyardLessonScriptPlaysToItsEndAndARelaunchResumesAtTheCarWash) {
  // scripts/purchase_lesson.txt, played through the same runner the program
  // uses; then the store it left is launched again.
  Lessons h;
  const std::string script =
      testing_support::ReadFile(std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/purchase_lesson.txt");
  engine::ScriptResult r = h.RunScript(script, "purchase_lesson.txt");
  ASSERT_TRUE(r.ok()) << r.message;
  h.Restart();
  h.Launch();
  EXPECT_EQ(h.gm().tutorial().ResumeLesson(), Lesson::CarWash);
  EXPECT_TRUE(h.IsShown("**/tut_GetInCarArrows"));
}

TEST(TutorialLessons, APurchaseOutsideTheLessonsFinishesNothing) {
  Lessons h;
  h.FinishTutorial();
  h.Launch();
  int heard = 0;
  auto sub = h.engine().events().Subscribe<game_events::LessonFinished>([&](const auto&) { ++heard; });
  h.engine().events().Publish(game_events::CarPurchased{3, 100});
  h.engine().events().Publish(game_events::CarSold{3, 100});
  h.engine().events().Publish(game_events::CarListed{3, 100});
  EXPECT_EQ(heard, 0);
  EXPECT_FALSE(h.IsShown("**/tut_instructionBG"));
}

// ---- resuming at the first unset flag ---------------------------------------------

// What the player sees of each lesson's start.
struct ResumeCase {
  Lesson lesson;
  const char* shown;   // an object the lesson's start shows
  const char* hidden;  // and one it hides, or null
};
const ResumeCase kResumes[] = {
    {Lesson::Controls, "**/tut_MoveJoystickHand", "**/tut_GoToBusStopArrows"},
    {Lesson::GoToBusStop, "**/tut_GoToBusStopArrows", nullptr},
    {Lesson::PurchaseCar, "**/tut_PurchaseCarArrows", "**/tut_GetInCarArrows"},
    {Lesson::CarWash, "**/tut_GetInCarArrows", "**/junkYard"},
    {Lesson::Customize, "**/tut_instructionBG", "**/player"},
    {Lesson::GetLicense, "**/playerInCar", "**/player"},
    {Lesson::Racing, "**/tut_instructionBG", "**/player"},
    {Lesson::SellCar, "**/sellCarArrows", "**/fp_Canvas"},
    {Lesson::PurchaseAnotherCar, "**/tut_PurchaseAnotherCarArrows", nullptr},
    {Lesson::Map, "**/player", "**/fp_Canvas"},
    {Lesson::Stunt, "**/tut_StuntPanel", "**/fp_Canvas"},
};

class TutorialResume : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(TutorialResume, ARelaunchStartsAtTheFirstUnsetFlag) {
  const ResumeCase& c = GetParam();
  for (bool gaps : {false, true}) {
    SCOPED_TRACE(gaps ? "every other flag set" : "the flags before it set");
    Lessons h;
    h.Learn(c.lesson, gaps);
    h.Launch();
    h.Restart();
    h.Launch();
    EXPECT_EQ(h.gm().tutorial().ResumeLesson(), c.lesson);
    EXPECT_TRUE(h.IsShown(c.shown)) << c.shown;
    if (c.hidden) {
      EXPECT_FALSE(h.IsShown(c.hidden)) << c.hidden;
    }
    EXPECT_FALSE(h.IsShown("**/map")) << "the map stays hidden while a lesson runs";
    EXPECT_NE(h.Pref(city::LessonInfo(c.lesson).flag).value_or("0"), "1") << "resuming does not mark the lesson done";
  }
}

INSTANTIATE_TEST_SUITE_P(City, TutorialResume, ::testing::ValuesIn(kResumes), [](const auto& info) {
  return std::string(city::LessonInfo(info.param.lesson).name);
});

TEST(TutorialResumeTable, EveryLessonOfTheChainHasACaseAndTheTowLessonIsNotInIt) {
  size_t chain = 0;
  for (const auto& row : city::kLessons) {
    if (!row.inChain) {
      EXPECT_EQ(row.lesson, Lesson::TowTruck);
      continue;
    }
    ASSERT_LT(chain, std::size(kResumes));
    EXPECT_EQ(kResumes[chain].lesson, row.lesson) << row.name;
    ++chain;
  }
  EXPECT_EQ(chain, std::size(kResumes));
  // The numbers the analytics progression carries, "_1" to "_12", in order.
  for (size_t i = 0; i < std::size(city::kLessons); ++i)
    EXPECT_EQ(city::LessonNumber(city::kLessons[i].lesson), static_cast<int>(i) + 1) << city::kLessons[i].name;
}

TEST(TutorialResumeTable, WithEveryFlagSetButNotTheFinalOneThePlayerWalksOn) {
  Lessons h;
  for (const auto& row : city::kLessons) h.prefs().SetInt(row.flag, 1);
  h.Launch();
  EXPECT_EQ(h.gm().tutorial().ResumeLesson(), Lesson::None);
  EXPECT_TRUE(h.IsShown("**/player"));
}

}  // namespace
