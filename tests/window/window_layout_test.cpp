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
#include "tests/support/city_harness.h"
#include "tests/window/window_test_support.h"

namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Vector2;
using window::UiNode;

float Area(const Rect& r) { return r.width > 0 && r.height > 0 ? r.width * r.height : 0.f; }
// More than a hair's breadth: edges that touch do not count.
bool Overlap(const Rect& a, const Rect& b) { return Area(Rect::Intersect(a, b)) > 4.f; }
bool Related(const SceneObject* a, const SceneObject* b) { return a == b || a->IsChildOf(b) || b->IsChildOf(a); }

std::string PathOf(const SceneObject* o) {
  std::string p = o->name();
  for (const SceneObject* q = o->parent(); q; q = q->parent()) p = q->name() + "/" + p;
  return p;
}

bool CatchesPointer(const UiNode& n) {
  for (engine::Graphic* g : n.object->GetComponents<engine::Graphic>())
    if (g->isActiveAndEnabled() && g->raycastTarget && g->color.a > 0.f) return true;
  return window::IsControl(n);
}

Rect Shown(const UiNode& n) { return n.clipped ? Rect::Intersect(n.screen, n.clip) : n.screen; }

// Where a text's letters are, near enough: a short title in a wide box
// only covers its middle. Letters are taken as 0.55 of the font size wide.
Rect Ink(const UiNode& n, const engine::Text& t) {
  std::string plain;
  bool tag = false;
  for (char c : t.text()) {
    if (c == '<') tag = true;
    if (!tag) plain += c;
    if (c == '>') tag = false;
  }
  size_t longest = 0, lines = 1, run = 0;
  for (char c : plain) {
    if (c == '\n') {
      ++lines;
      run = 0;
    } else {
      longest = std::max(longest, ++run);
    }
  }
  const float size = static_cast<float>(t.fontSize) * n.pixelsPerUnit;
  const Rect box = Shown(n);
  const float w = std::min(box.width, 0.55f * size * static_cast<float>(longest));
  const float h = std::min(box.height, 1.2f * size * static_cast<float>(lines));
  const int a = static_cast<int>(t.alignment);
  const float x = a % 3 == 0 ? box.x : a % 3 == 1 ? box.x + (box.width - w) / 2 : box.xMax() - w;
  const float y = a / 3 == 0 ? box.y : a / 3 == 1 ? box.y + (box.height - h) / 2 : box.yMax() - h;
  return {x, y, w, h};
}

// Whether something drawn after node `i`, of another branch, lies over `p`.
bool CoveredAt(const std::vector<UiNode>& nodes, size_t i, Vector2 p, const SceneObject* except = nullptr) {
  for (size_t j = i + 1; j < nodes.size(); ++j) {
    if (Related(nodes[j].object, nodes[i].object)) continue;
    if (except && (nodes[j].object == except || nodes[j].object->IsChildOf(except))) continue;
    if (CatchesPointer(nodes[j]) && Shown(nodes[j]).Contains(p)) return true;
  }
  return false;
}

bool HasLabelOrPicture(const SceneObject* o) {
  std::vector<engine::Text*> texts;
  o->GetComponentsInChildren<engine::Text>(texts, false);
  for (engine::Text* t : texts)
    if (!t->text().empty()) return true;
  std::vector<engine::Image*> images;
  o->GetComponentsInChildren<engine::Image>(images, false);
  for (engine::Image* img : images)
    if (!img->sprite.empty() && window::GameDrawings().Find(img->sprite)) return true;
  return false;
}

// The faults of one screen at one size, one line each.
std::vector<std::string> LayoutFaults(engine::Engine& engine, Vector2 size) {
  const std::vector<UiNode> nodes = window::CollectUi(engine, size);
  std::vector<size_t> controls, texts;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const UiNode& n = nodes[i];
    if (window::IsControl(n) && !CoveredAt(nodes, i, Shown(n).center())) controls.push_back(i);
    auto* t = n.object->GetComponent<engine::Text>();
    if (t && t->isActiveAndEnabled() && !t->text().empty() && n.alpha > 0 && t->color.a > 0 && Area(Shown(n)) > 0)
      texts.push_back(i);
  }
  std::vector<std::string> faults;
  auto name = [&](size_t i) { return PathOf(nodes[i].object); };
  for (size_t a = 0; a < controls.size(); ++a) {
    const UiNode& na = nodes[controls[a]];
    for (size_t b = a + 1; b < controls.size(); ++b) {
      const UiNode& nb = nodes[controls[b]];
      if (!Related(na.object, nb.object) && Overlap(Shown(na), Shown(nb)))
        faults.push_back(name(controls[a]) + " and " + name(controls[b]) + " overlap");
    }
    // Anything that takes the finger, drawn over part of it.
    for (size_t j = controls[a] + 1; j < nodes.size(); ++j) {
      const UiNode& s = nodes[j];
      // Two controls are an overlap, reported above.
      if (Related(s.object, na.object) || !CatchesPointer(s) || window::IsControl(s)) continue;
      const Rect cut = Rect::Intersect(Shown(na), Shown(s));
      if (Area(cut) > 4.f && Area(cut) < Area(Shown(na)) - 4.f)
        faults.push_back(name(j) + " covers part of " + name(controls[a]));
    }
    if (!HasLabelOrPicture(na.object) && Area(Shown(na)) < 0.25f * size.x * size.y)
      faults.push_back(name(controls[a]) + " shows neither a label nor a picture");
  }
  for (size_t t : texts) {
    const UiNode& nt = nodes[t];
    const Rect ink = Ink(nt, *nt.object->GetComponent<engine::Text>());
    for (size_t c : controls) {
      if (Related(nodes[c].object, nt.object)) continue;
      if (!Overlap(ink, Shown(nodes[c]))) continue;
      if (CoveredAt(nodes, t, ink.center(), nodes[c].object)) continue;  // under a panel anyway
      faults.push_back(name(c) + (c > t ? " stands on the text " : " lies under the text ") + name(t));
    }
  }
  return faults;
}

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

void ChatWithSeller(CityHarness& g) {
  City(g);
  const engine::Vector3 p = g.Car(1)->transform()->TransformPoint({2.6f, 0, 0.5f});
  ASSERT_TRUE(g.Place("**/player", p.x, p.y, p.z));
  g.Tick(0.3);
  ASSERT_TRUE(g.Click("**/buyCarButton"));
  g.Tick(2.0);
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
       TavrenRemoteAds::AdNetworks::OnRewardGiven.Invoke();
       g.Frames(1);
       ASSERT_TRUE(g.IsShown("**/bargainWithSellerPanel"));
     }},
    {"driving", [](CityHarness& g) {
       ChatWithSeller(g);
       ASSERT_TRUE(g.Click("**/purchaseChatPanel/Car_1_Sedan/carPurchasingChat/PurchaseBtn"));
       g.Tick(3.0);
       g.WalkUpTo(1);
       ASSERT_TRUE(g.Click("**/getIncarButton"));
       g.Tick(0.5);
       ASSERT_TRUE(g.IsShown("**/car_canvas"));
     }},
};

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
