// Every screen of the game laid out as the window lays it out, at a
// desktop's 1280x720 and 1920x1080 and at a phone's 2400x1080: no two
// controls the player can see overlap, no panel covers part of a control
// (a modal panel covers whole controls or none), no control stands on a
// text the player reads, and every control shows a label or a picture.
// The screens are reached by playing: taps, the seller's volume, time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/drawings.h"
#include "app/window/widget_view.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/city/haggling.h"
#include "game/state/reward_manager.h"
#include "game/state/reward_pop_ups.h"
#include "tests/support/city_harness.h"
#include "tests/window/window_test_support.h"

using window_test::LayoutFaults;

namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Vector2;
using window::UiNode;

using testing_support::CityHarness;

struct Screen {
  const char* name;
  std::function<void(CityHarness&)> reach;
};

void Free(CityHarness& g) {
  g.FinishTutorial();
  g.prefs().SetInt("ProfileSubmitted", 1);
  g.prefs().SetString("PlayerName", "Dealer");
}

void City(CityHarness& g) {
  Free(g);
  g.prefs().SetInt("TotalCoins", 50000);
  // The dispatcher of ad rewards, which the start-up scene keeps for a launch.
  g.AddScene("Dispatcher", [](engine::Scene& s) { s.CreateObject("RewardManager")->AddComponent<RewardManager>(); });
  ASSERT_TRUE(g.Load("Dispatcher"));
  g.Enter();
  g.Tick(1.0);
}

// Time passes until the reward pop-up manager puts up an offer.
void UntilAnOfferPopsUp(CityHarness& g) {
  auto up = [&g] {
    RewardPopUps* p = RewardPopUps::Instance(g.engine());
    return p && p->currentPopup && p->currentPopup->activeInHierarchy();
  };
  for (int second = 0; second < 60 && !up(); ++second) g.Tick(1.0);
  ASSERT_TRUE(up()) << "no reward offer in a minute";
}

void ChatWithSeller(CityHarness& g) {
  City(g);
  const engine::Vector3 p = g.Car(1)->transform()->TransformPoint({2.6f, 0, 0.5f});
  ASSERT_TRUE(g.Place("**/player", p.x, p.y, p.z));
  g.Tick(0.3);
  ASSERT_TRUE(g.Click("**/buyCarButton"));
  g.Tick(2.0);
}

void Drive(CityHarness& g) {
  ChatWithSeller(g);
  ASSERT_TRUE(g.Click("**/purchaseChatPanel/Car_1_Sedan/carPurchasingChat/PurchaseBtn"));
  g.Tick(3.0);
  g.WalkUpTo(1);
  ASSERT_TRUE(g.Click("**/getIncarButton"));
  g.Tick(0.5);
  ASSERT_TRUE(g.IsShown("**/car_canvas"));
}

// Sent to the garage with the sedan after the tutorial; on the spot when
// `onTheSpot`, with the shops open.
void EnterGarage(CityHarness& g, bool onTheSpot) {
  Free(g);
  g.prefs().SetInt("TotalCoins", 20000);
  g.prefs().SetInt("GarageCar", 1);
  g.prefs().SetInt("ComesFromGarage", 1);
  ASSERT_TRUE(g.Load("Services"));
  ASSERT_TRUE(g.Load("Garage"));
  g.Tick(0.5);
  if (!onTheSpot) return;
  ASSERT_TRUE(g.RunScript("drive-to **/CustomizationTrigger/locationTarget 20\n", "onto the spot").ok());
  g.Tick(4.0);
}

const Screen kScreens[] = {
    {"the start-up screen", [](CityHarness& g) {
       ASSERT_TRUE(g.Load("Startup"));
       g.Tick(0.5);
     }},
    {"the profile form of a first launch", [](CityHarness& g) {
       ASSERT_TRUE(g.Load("Services"));
       ASSERT_TRUE(g.Load("MainMenu"));
       g.Tick(0.5);
     }},
    {"the main menu", [](CityHarness& g) {
       Free(g);
       ASSERT_TRUE(g.Load("Services"));
       ASSERT_TRUE(g.Load("MainMenu"));
       g.Tick(0.5);
     }},
    {"the store", [](CityHarness& g) {
       Free(g);
       ASSERT_TRUE(g.Load("Services"));
       ASSERT_TRUE(g.Load("MainMenu"));
       g.Tick(0.5);
       ASSERT_TRUE(g.Click("**/StoreBtn"));
       g.Tick(0.5);
     }},
    {"the city's first lesson", [](CityHarness& g) {
       g.prefs().SetInt("ProfileSubmitted", 1);
       g.Enter();
       g.Tick(1.0);
     }},
    {"the city on foot", City},
    {"a seller's chat", ChatWithSeller},
    {"the offer to haggle", [](CityHarness& g) {
       ChatWithSeller(g);
       ASSERT_TRUE(g.Click("**/purchaseChatPanel/Car_1_Sedan/carPurchasingChat/BargainBtn"));
     }},
    {"the haggle", [](CityHarness& g) {
       ChatWithSeller(g);
       ASSERT_TRUE(g.Click("**/purchaseChatPanel/Car_1_Sedan/carPurchasingChat/BargainBtn"));
       ASSERT_TRUE(g.Click("**/FreeBargainBtn"));
       TavrenRemoteAds::AdNetworks::OnRewardGiven(g.engine()).Invoke();
       g.Frames(1);
       ASSERT_TRUE(g.IsShown("**/bargainWithSellerPanel"));
     }},
    {"driving", Drive},
    {"a reward offer on foot", [](CityHarness& g) {
       City(g);
       UntilAnOfferPopsUp(g);
     }},
    {"a reward offer in the car", [](CityHarness& g) {
       Drive(g);
       UntilAnOfferPopsUp(g);
     }},
    {"the enlarged map", [](CityHarness& g) {
       City(g);
       ASSERT_TRUE(g.Click("**/map/mapIncreaseBtn"));
       ASSERT_TRUE(g.IsShown("**/map/CloseMapBtn"));
     }},
    {"the bus's destination chooser", [](CityHarness& g) {
       City(g);
       const engine::Vector3 stop = g.Find("**/BusStops/BusStop_Office")->transform()->position();
       ASSERT_TRUE(g.Place("**/player", stop.x, stop.y, stop.z));
       g.Tick(0.3);
       ASSERT_TRUE(g.Click("**/busTravelButton"));
       ASSERT_TRUE(g.IsShown("**/transportPanel"));
     }},
    {"the garage on arrival", [](CityHarness& g) { EnterGarage(g, false); }},
    {"the garage's paint shop", [](CityHarness& g) {
       EnterGarage(g, true);
       ASSERT_TRUE(g.Click("**/modificationCanvas/topPanel/bodyPaintButton"));
       ASSERT_TRUE(g.Click("**/ColorBtn_Red"));
     }},
    {"the garage's camber class", [](CityHarness& g) {
       EnterGarage(g, true);
       ASSERT_TRUE(g.Click("**/modificationCanvas/topPanel/customizeButton"));
     }},
    {"the garage short of cash", [](CityHarness& g) {
       EnterGarage(g, true);
       g.prefs().SetInt("TotalCoins", 0);
       ASSERT_TRUE(g.Click("**/modificationCanvas/topPanel/customizeButton"));
       ASSERT_TRUE(g.Click("**/buyCustomizeBtn"));
       g.Tick(0.5);
       ASSERT_TRUE(g.IsShown("**/customizationPanel_InsufficiantCash"));
     }},
    {"the garage's lesson", [](CityHarness& g) {
       g.FinishLessonsBefore("Tut_Customize");
       g.prefs().SetInt("ProfileSubmitted", 1);
       g.prefs().SetInt("TotalCoins", 20000);
       g.prefs().SetInt("GarageCar", 9);
       g.prefs().SetInt("ComesFromGarage", 1);
       ASSERT_TRUE(g.Load("Services"));
       ASSERT_TRUE(g.Load("Garage"));
       g.Tick(0.5);
       ASSERT_TRUE(g.RunScript("drive-to **/CustomizationTrigger/locationTarget 20\n", "onto the spot").ok());
       g.Tick(4.0);
       ASSERT_TRUE(g.IsShown("**/tut_Color"));
       ASSERT_TRUE(g.Click("**/modificationCanvas/topPanel/bodyPaintButton"));
       ASSERT_TRUE(g.Click("**/ColorBtn_Red"));
     }},
};

// The haggle panels open over a conversation and have a way back to it:
// the conversation is as it was, its buttons in reach, the price unchanged.
TEST(HagglePanels, BackReturnsToTheConversation) {
  CityHarness game;
  const Screen& haggle = kScreens[8];
  ASSERT_STREQ(haggle.name, "the haggle");
  haggle.reach(game);
  if (HasFatalFailure()) return;
  const std::string price = game.TextOf("**/purchaseChatPanel/Car_1_Sedan/carPurchasingChat/AskingPriceTxt");
  ASSERT_TRUE(game.Click("**/bargainWithSellerPanel/BargainPanelBackBtn"));
  EXPECT_FALSE(game.IsShown("**/bargainWithSellerPanel"));
  EXPECT_TRUE(game.IsShown("**/purchaseChatPanel/Car_1_Sedan/carPurchasingChat"));
  EXPECT_TRUE(game.CanClick("**/purchaseChatPanel/Car_1_Sedan/carPurchasingChat/PurchaseBtn"));
  EXPECT_EQ(game.TextOf("**/purchaseChatPanel/Car_1_Sedan/carPurchasingChat/AskingPriceTxt"), price);
  EXPECT_EQ(game.TextOf("**/purchaseChatPanel/Car_1_Sedan/carPurchasingChat/CarNameTxt"), "SEDAN")
      << "the conversation names the car";
}

// What the player reads beside the figures: each cash offer of the store
// says what it pays, the experience number says it is the level.
TEST(ScreenLabels, OffersSayWhatTheyPayAndTheLevelIsNamed) {
  {
    CityHarness game;
    kScreens[3].reach(game);  // the store
    if (HasFatalFailure()) return;
    for (const char* offer : {"BasicCashBtn", "ExtremeCashBtn", "WeeklyCashBtn", "MonthlyCashBtn", "PremiumCashBtn", "CeoCashBtn"})
      EXPECT_NE(game.TextOf(std::string("**/CashBundles/") + offer + "/Text").find("+$2500"), std::string::npos) << offer;
  }
  CityHarness game;
  City(game);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(game.IsShown("**/XpBar/XpLvlCaption"));
  EXPECT_EQ(game.TextOf("**/XpBar/XpLvlCaption"), "LEVEL");
  EXPECT_TRUE(game.IsShown("**/XpBar/CurrentXpLvlNoTxt"));
}

// A reward offer is no panel over the game: it comes and goes on its own
// while the player plays, so it must leave every HUD item in sight and in
// reach (the layout rules take a control under another widget's centre
// for one put away on purpose, so they would let it sit on the minimap).
TEST(RewardOffers, ShowClearOfEveryHudItemOnFootAndInTheCar) {
  for (const char* where : {"a reward offer on foot", "a reward offer in the car"}) {
    SCOPED_TRACE(where);
    const Screen* screen = nullptr;
    for (const Screen& s : kScreens)
      if (std::string(s.name) == where) screen = &s;
    ASSERT_NE(screen, nullptr);
    CityHarness game;
    screen->reach(game);
    if (HasFatalFailure()) return;
    SceneObject* offer = RewardPopUps::Instance(game.engine())->currentPopup.get();
    for (Vector2 size : {Vector2{1280, 720}, Vector2{2400, 1080}}) {
      const std::vector<UiNode> nodes = window::CollectUi(game.engine(), size);
      Rect shown{};
      for (const UiNode& n : nodes)
        if (n.object == offer) shown = n.screen;
      ASSERT_GT(shown.width, 0.f) << "the offer is drawn";
      for (const UiNode& n : nodes) {
        if (n.object == offer || n.object->IsChildOf(offer) || offer->IsChildOf(n.object)) continue;
        if (n.alpha <= 0 || n.screen.width * n.screen.height > 0.25f * size.x * size.y) continue;  // screens, groups
        auto* image = n.object->GetComponent<engine::Image>();
        const bool painted = image && image->isActiveAndEnabled() && image->color.a > 0;
        if (!painted && !window::IsControl(n)) continue;
        const Rect cut = Rect::Intersect(shown, n.screen);
        EXPECT_FALSE(cut.width > 1 && cut.height > 1)
            << "the offer lies over " << n.object->name() << " at " << size.x << "x" << size.y;
      }
    }
  }
}

class ScreenLayout : public testing::TestWithParam<Screen> {};

TEST_P(ScreenLayout, NothingOverlapsAtAnySize) {
  CityHarness game;
  GetParam().reach(game);
  if (HasFatalFailure()) return;
  const Vector2 sizes[] = {{1280, 720}, {1920, 1080}, {2400, 1080}};
  for (Vector2 size : sizes) {
    std::ostringstream all;
    for (const std::string& f : LayoutFaults(game.engine(), size)) all << "\n  " << f;
    EXPECT_TRUE(all.str().empty()) << GetParam().name << " at " << size.x << "x" << size.y << ":" << all.str();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayout, testing::ValuesIn(kScreens), [](const auto& info) {
  std::string s;
  for (char c : std::string(info.param.name))
    if (std::isalnum(static_cast<unsigned char>(c))) s += c;
  return s;
});

// The rules themselves, on a small screen of the test's own: each fault is
// reported, and a modal panel over whole controls is not one.
TEST(LayoutRules, EachFaultIsFoundAndAModalPanelIsNone) {
  testing_support::GameHarness game;
  game.AddScene("Board", [](engine::Scene& s) {
    SceneObject* canvas = window_test::MakeCanvas(s, "Canvas");
    auto button = [&](const char* name, Rect r, const char* label) {
      engine::Button* b = window_test::MakeButton(canvas, name, r, engine::Color::White());
      if (*label) {
        SceneObject* t = window_test::Place(b->gameObject(), "Text", {0, 0, r.width, r.height});
        auto* text = t->AddComponent<engine::Text>(std::string(12, label[0]));
        text->raycastTarget = false;
        text->fontSize = 30;
      }
    };
    button("A", {100, 100, 200, 100}, "A");
    button("B", {250, 150, 200, 100}, "B");  // on A
    button("Bare", {1000, 100, 100, 100}, "");
    button("Modal", {900, 600, 600, 400}, "M");
    button("Beside", {1400, 900, 200, 100}, "U");  // drawn after the modal, on its corner
  });
  ASSERT_TRUE(game.Load("Board"));
  const auto faults = LayoutFaults(game.engine(), {1920, 1080});
  auto has = [&](const std::string& what) {
    for (const auto& f : faults)
      if (f.find(what) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("Canvas/A and Canvas/B overlap"));
  EXPECT_TRUE(has("Canvas/Bare shows neither a label nor a picture"));
  EXPECT_TRUE(has("Canvas/Modal and Canvas/Beside overlap"));
  EXPECT_FALSE(has("Canvas/Modal shows neither")) << "its label counts";
  EXPECT_TRUE(has("Canvas/B stands on the text Canvas/A/Text"));
  EXPECT_TRUE(has("Canvas/A lies under the text Canvas/B/Text"));
  for (const auto& f : faults) EXPECT_EQ(f.find("Bare and"), std::string::npos) << f;
}

}  // namespace
