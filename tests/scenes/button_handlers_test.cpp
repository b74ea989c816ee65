// Every button a player can see and press does something. Each scene of the
// game is walked in the states a player meets it in -- the start-up, the
// main menu of a first and of a later launch, the city on a first launch
// and in free play, paused, with an insufficient-cash panel or the consent
// question up -- and every button shown and reachable there must have a
// handler. The failure lists them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "game/city/game_manager.h"
#include "game/city/dealing.h"
#include "game/city/travel.h"
#include "game/state/keys.h"
#include "tests/support/city_harness.h"
#include "tests/support/game_harness.h"

namespace {

// Buttons still waiting for their feature. This list only shrinks; a button
// that gets its handler must leave it.
const std::set<std::string> kWaitingForTheirFeature = {};

void FinishTutorial(engine::Store& prefs) {
  for (std::string_view k : testing_support::CityHarness::kLessons) prefs.SetInt(k, 1);
  prefs.SetInt(keys::Tutorial, 1);
}

struct State {
  const char* name;
  std::function<void(testing_support::GameHarness&)> reach;
};

void Startup(testing_support::GameHarness& h) {
  ASSERT_TRUE(h.Load("Startup"));
  h.Tick(1);
}
void MainMenu(testing_support::GameHarness& h) {
  ASSERT_TRUE(h.Load("Startup"));
  h.Tick(10);
  ASSERT_EQ(h.SceneName(), "MainMenu");
}
void City(testing_support::GameHarness& h) {
  MainMenu(h);
  ASSERT_TRUE(h.Load("DADodi"));
  h.Tick(1);
}

const State kStates[] = {
    {"StartUp", Startup},
    {"MainMenuFirstLaunch", MainMenu},
    {"MainMenuLaterLaunch",
     [](testing_support::GameHarness& h) {
       h.prefs().SetInt(keys::ProfileSubmitted, 1);
       FinishTutorial(h.prefs());
       MainMenu(h);
     }},
    {"CityFirstLaunch", City},
    {"CityFreePlay",
     [](testing_support::GameHarness& h) {
       FinishTutorial(h.prefs());
       City(h);
     }},
    {"CityPaused",
     [](testing_support::GameHarness& h) {
       FinishTutorial(h.prefs());
       City(h);
       ASSERT_TRUE(h.Click("**/PauseBtn"));
     }},
    {"CityMapEnlarged",
     [](testing_support::GameHarness& h) {
       FinishTutorial(h.prefs());
       City(h);
       ASSERT_TRUE(h.Click("**/map/mapIncreaseBtn"));
     }},
    {"CityBusChooser",
     [](testing_support::GameHarness& h) {
       FinishTutorial(h.prefs());
       City(h);
       GameManager::Instance(h.engine())->travel().TravelButton();
     }},
    {"CityMapLessonMessage",
     [](testing_support::GameHarness& h) {
       for (std::string_view k : testing_support::CityHarness::kLessons) {
         if (k == keys::Tut_Map) break;
         h.prefs().SetInt(k, 1);
       }
       City(h);
       h.Tick(61);  // the map lesson's cut scene runs out into its message box
       ASSERT_TRUE(h.IsShown("**/tut_instructionBG/Tut_InstructionOkBtn"));
     }},
    // The panels below are opened the way the game opens them when the cash
    // falls short or before the first ad.
    {"CityInsufficientCash",
     [](testing_support::GameHarness& h) {
       FinishTutorial(h.prefs());
       City(h);
       GameManager::SetShown(GameManager::Instance(h.engine())->player_InsufficiantCash, true);
       GameManager::SetShown(GameManager::Instance(h.engine())->car_InsufficiantCash, true);
     }},
    {"CityConsent",
     [](testing_support::GameHarness& h) {
       FinishTutorial(h.prefs());
       City(h);
       GameManager::SetShown(GameManager::Instance(h.engine())->dealing().consentPanel, true);
     }},
};

// "Scene:path" of each button shown, reachable and without a handler.
std::vector<std::string> DeadButtons(engine::Engine& e) {
  std::vector<std::string> dead;
  for (engine::Scene* s : {e.scenes().activeScene(), &e.scenes().persistentScene()}) {
    if (!s) continue;
    for (int i = 0; i < s->rootCount(); ++i) {
      std::vector<engine::Button*> buttons;
      s->GetRoot(i)->GetComponentsInChildren<engine::Button>(buttons, false);
      for (engine::Button* b : buttons)
        if (b->CanClick() && b->onClick.listenerCount() == 0)
          dead.push_back(e.scenes().activeSceneName() + ":" + b->gameObject()->Path());
    }
  }
  return dead;
}

class EveryButton : public testing::TestWithParam<State> {};

TEST_P(EveryButton, AButtonThePlayerCanSeeAndPressHasAHandler) {
  testing_support::GameHarness h;
  GetParam().reach(h);
  std::string list;
  for (const std::string& b : DeadButtons(h.engine()))
    if (!kWaitingForTheirFeature.count(b)) list += "  " + b + "\n";
  EXPECT_EQ(list, "") << "buttons shown that do nothing:\n" << list;
}

INSTANTIATE_TEST_SUITE_P(States, EveryButton, testing::ValuesIn(kStates),
                         [](const testing::TestParamInfo<State>& i) { return std::string(i.param.name); });

TEST(EveryButtonWaitingList, HoldsOnlyButtonsThatStillDoNothing) {
  testing_support::GameHarness h;
  FinishTutorial(h.prefs());
  City(h);
  // The walk finds them: shown in free play, and doing nothing.
  const std::vector<std::string> dead = DeadButtons(h.engine());
  for (const std::string& b : kWaitingForTheirFeature)
    EXPECT_NE(std::find(dead.begin(), dead.end(), b), dead.end()) << b;
  for (const std::string& b : kWaitingForTheirFeature) {
    const std::string path = b.substr(b.find(':') + 1);
    engine::SceneObject* o = h.engine().scenes().activeScene()->Find(path);
    ASSERT_TRUE(o) << b << " is gone: take it off the list";
    auto* button = o->GetComponent<engine::Button>();
    ASSERT_TRUE(button) << b;
    EXPECT_EQ(button->onClick.listenerCount(), 0) << b << " has its handler now: take it off the list";
  }
}

}  // namespace
