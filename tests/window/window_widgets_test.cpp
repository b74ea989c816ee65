// The widget layer without a screen: where canvases land, what catches the
// pointer, fills, rich text, text layout, the controls' mapping, and taps
// and drags reaching the model's widgets through the pointer path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/window/controls.h"
#include "app/window/fill_shape.h"
#include "app/window/text_layout.h"
#include "app/window/widget_view.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/window/window_test_support.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Vector2;
using window::UiNode;
using namespace window_test;

// Returns a pointer into nodes, so the vector must outlive it and must not be changed meanwhile.
// An object that was not collected gives nullptr, which callers check before reading.
const UiNode* NodeOf(const std::vector<UiNode>& nodes, const engine::SceneObject* o) {
  for (const auto& n : nodes)
    if (n.object == o) return &n;
  return nullptr;
}

// Screen pixels (top-left origin) of a canvas point at 1280x720.
Vector2 At(float x, float y, Vector2 screen = {1280, 720}) {
  // Canvas y grows upwards and screen y downwards, hence the subtraction: with a reference height
  // of 1080, a canvas y of 270 lands at 720 - 180 = 540. The result is right only for a view of
  // the same screen size.
  return {x * screen.x / kRefW, screen.y - y * screen.y / kRefH};
}

// ---- canvases on screen ------------------------------------------------------

TEST(WindowCanvas, WidgetsLandWhereTheModelPlacesThem) {
  engine::SceneObject *panel = nullptr, *half = nullptr, *gone = nullptr;
  auto e = EngineWith([&](engine::Scene& s) {
    auto* canvas = MakeCanvas(s, "Canvas");
    panel = Panel(canvas, "Panel", {480, 270, 960, 540}, Color::Gray())->gameObject();
    half = Panel(panel, "Half", {0, 0, 200, 100}, Color::White())->gameObject();
    // Half the local scale gives 100 units of width, and the left edge is expected to stay at 480,
    // so the pivot lies on that edge. pixelsPerUnit has to halve along with it.
    half->transform()->SetLocalScale({0.5f, 0.5f, 1});
    gone = Panel(panel, "Tweened", {0, 0, 200, 100}, Color::White())->gameObject();
    // A widget scaled to nothing is still collected, with a width of 0, but it must not catch a
    // pointer placed on its own corner.
    gone->transform()->SetLocalScale({0, 0, 1});
  });
  // The last two sizes have a different shape from the first two, so the stretch in x and in y
  // cannot be the same factor throughout. A layout with one shared factor would fail on them.
  struct Case {
    Vector2 screen;
  } cases[] = {{{1280, 720}}, {{1920, 1080}}, {{1000, 1000}}, {{640, 480}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    auto nodes = window::CollectUi(*e, c.screen);
    const float sx = c.screen.x / kRefW, sy = c.screen.y / kRefH;
    const UiNode* p = NodeOf(nodes, panel);
    ASSERT_NE(p, nullptr);
    // Stretched over the window, y flipped: the top edge is 1080 - 270 - 540 down.
    EXPECT_NEAR(p->screen.x, 480 * sx, 1e-3f);
    // At 720 pixels high sy is 720 / 1080, so the 270 units above the panel become 180 pixels.
    EXPECT_NEAR(p->screen.y, (kRefH - 270 - 540) * sy, 1e-3f);
    EXPECT_NEAR(p->screen.width, 960 * sx, 1e-3f);
    EXPECT_NEAR(p->screen.height, 540 * sy, 1e-3f);
    EXPECT_NEAR(p->pixelsPerUnit, p->canvas->ScaleFactor(c.screen), 1e-5f);
    const UiNode* h = NodeOf(nodes, half);
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(h->screen.width, 100 * sx, 1e-3f);  // drawn at its local scale about the pivot
    EXPECT_NEAR(h->screen.x, 480 * sx, 1e-3f);
    EXPECT_NEAR(h->pixelsPerUnit, p->pixelsPerUnit * 0.5f, 1e-5f);
    const UiNode* g = NodeOf(nodes, gone);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->screen.width, 0.f);
    EXPECT_EQ(window::HitTest(nodes, {g->screen.x, g->screen.y}) == g, false);
  }
}

TEST(WindowCanvas, DrawnInSortingOrderThenTreeOrder) {
  engine::SceneObject *top = nullptr, *bottom = nullptr, *a = nullptr, *a1 = nullptr, *b = nullptr, *hidden = nullptr;
  auto e = EngineWith([&](engine::Scene& s) {
    auto* overlay = MakeCanvas(s, "Overlay", 5);  // made first, drawn last
    top = Panel(overlay, "Top", {0, 0, 100, 100}, Color::Red())->gameObject();
    auto* hud = MakeCanvas(s, "Hud", 0);
    a = Panel(hud, "A", {0, 0, 100, 100}, Color::Green())->gameObject();
    a1 = Panel(a, "A1", {0, 0, 50, 50}, Color::Green())->gameObject();
    b = Panel(hud, "B", {0, 0, 100, 100}, Color::Green())->gameObject();
    hidden = Panel(hud, "Hidden", {0, 0, 100, 100}, Color::Green())->gameObject();
    Panel(hidden, "UnderHidden", {0, 0, 10, 10}, Color::Green());
    hidden->SetActive(false);
    bottom = hud;
  });
  auto nodes = window::CollectUi(*e, {1280, 720});
  std::vector<const engine::SceneObject*> order;
  for (const auto& n : nodes) order.push_back(n.object);
  // Parents come before their children, and siblings in the order they were made; the overlay's
  // panel comes last because 5 sorts above 0. The canvas objects themselves are not listed.
  std::vector<const engine::SceneObject*> expected = {a, a1, b, top};
  EXPECT_EQ(order, expected);
  (void)bottom;
}

TEST(WindowHitTest, TheTopmostCatcherTakesThePointer) {
  engine::Button *under = nullptr, *labelled = nullptr, *low = nullptr;
  engine::Image* cover = nullptr;
  engine::Text* label = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::SceneObject *listItem = nullptr, *hud = nullptr;
  auto e = EngineWith([&](engine::Scene& s) {
    auto* high = MakeCanvas(s, "Popup", 10);
    hud = MakeCanvas(s, "Hud", 0);
    low = MakeButton(hud, "LowBtn", {1500, 0, 200, 200}, Color::White());
    Panel(high, "PopupPanel", {1500, 0, 100, 100}, Color::Black());  // above LowBtn's corner
    under = MakeButton(hud, "UnderBtn", {0, 0, 400, 200}, Color::White());
    cover = Panel(hud, "Cover", {0, 0, 200, 200}, Color(0, 0, 0, 0));  // see-through, still catches
    group = cover->gameObject()->AddComponent<engine::CanvasGroup>();
    labelled = MakeButton(hud, "LabelBtn", {600, 0, 300, 100}, Color::White());
    auto* lo = Place(labelled->gameObject(), "Label", {0, 0, 300, 100});
    label = lo->AddComponent<engine::Text>("BUY");
    // A list whose viewport shows only its lower 200 units.
    auto* list = Place(hud, "List", {1000, 500, 300, 200});
    auto* sr = list->AddComponent<engine::ScrollRect>();
    auto* content = Place(list, "Content", {0, 0, 300, 600});
    sr->content = content->GetComponent<engine::RectTransform>();
    // The item spans 400 to 500 in the content, which starts at the list's lower edge at 500, so
    // it lies at 900 to 1000 on the canvas, above the viewport's top at 700.
    listItem = MakeButton(content, "ItemBtn", {0, 400, 300, 100}, Color::White())->gameObject();
  });
  // Collects the nodes afresh on each call, so a flag changed between two calls takes effect. The
  // node found dies with the local vector; the scene object it names does not, which is why that
  // is what gets returned.
  auto hitAt = [&](float x, float y) -> engine::SceneObject* {
    auto nodes = window::CollectUi(*e, {1280, 720});
    const UiNode* n = window::HitTest(nodes, At(x, y));
    return n ? n->object : nullptr;
  };
  EXPECT_EQ(hitAt(100, 100), cover->gameObject()) << "an invisible picture still catches the pointer";
  EXPECT_EQ(hitAt(300, 100), under->gameObject());
  cover->raycastTarget = false;
  EXPECT_EQ(hitAt(100, 100), under->gameObject());
  cover->raycastTarget = true;
  group->blocksRaycasts = false;
  EXPECT_EQ(hitAt(100, 100), under->gameObject()) << "a group that lets the pointer through";
  // The label catches the tap and hands it to its button.
  engine::SceneObject* onLabel = hitAt(700, 50);
  EXPECT_EQ(onLabel, label->gameObject());
  EXPECT_EQ(window::HandlerOf(onLabel), labelled);
  // A canvas of higher order is above whatever order the objects were made in.
  EXPECT_EQ(hitAt(1550, 50)->name(), "PopupPanel");
  // LowBtn reaches from 1500 to 1700 and the pop-up covers it only up to 1600 by 100, so this
  // point is outside the pop-up and falls to the lower canvas.
  EXPECT_EQ(hitAt(1650, 150), low->gameObject());
  // Content scrolled out of the viewport cannot be tapped.
  EXPECT_EQ(hitAt(1100, 550 + 400), nullptr);
  // The point is inside the viewport but over an empty part of the content, and neither the list
  // nor the content has a picture to catch it.
  EXPECT_EQ(hitAt(1100, 550), nullptr) << "the item sits in the hidden upper part";
  (void)listItem;
}

// ---- filled images -----------------------------------------------------------

TEST(WindowFill, TheShownPartFollowsTheAmount) {
  using M = engine::FillMethod;
  struct Case {
    M method;
    int origin;
    bool clockwise;
    float amount;
    // The expected share of the unit square. The radial rows use amounts at which a sweep by angle
    // and the area agree; a sixteenth turn from the middle of the bottom edge would cover about
    // 0.052 and not 0.0625.
    float area;
  } cases[] = {
      {M::Horizontal, engine::kOriginLeft, true, 0.3f, 0.3f},
      {M::Horizontal, engine::kOriginRight, true, 0.6f, 0.6f},
      {M::Vertical, engine::kOriginBottom, true, 0.25f, 0.25f},
      {M::Radial360, engine::kOrigin360Bottom, true, 0.25f, 0.25f},
      {M::Radial360, engine::kOrigin360Top, false, 0.125f, 0.125f},
      {M::Radial360, engine::kOrigin360Left, true, 0.5f, 0.5f},
      {M::Radial360, engine::kOrigin360Right, true, 0.875f, 0.875f},
      {M::Radial180, 0, true, 0.5f, 0.5f},
      {M::Radial90, engine::kOrigin90BottomLeft, true, 0.5f, 0.5f},
      {M::Radial90, engine::kOrigin90TopRight, false, 1.f, 1.f},
      {M::Radial360, 0, true, 0.f, 0.f},
      {M::Radial360, 0, true, 1.f, 1.f},
      {M::Horizontal, 0, true, 1.7f, 1.f},  // beyond full stays full
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " origin " << c.origin << " amount " << c.amount);
    window::FillShape s = window::ComputeFill(c.method, c.origin, c.clockwise, c.amount);
    EXPECT_NEAR(window::FillArea(s), c.area, 1e-4f);
  }
  // Which part: a quarter clockwise from the bottom is the lower-left
  // quadrant; counter-clockwise the lower-right.
  auto within = [](const window::FillShape& s, auto pred) {
    // Checking corner points is enough because each condition used below is a half-plane or two of
    // them together: when both ends of an edge fulfil it, so does the edge.
    for (Vector2 p : s.rim)
      if (!pred(p)) return false;
    return pred(s.centre);
  };
  EXPECT_TRUE(within(window::ComputeFill(M::Radial360, 0, true, 0.25f), [](Vector2 p) { return p.x <= 0.5001f && p.y <= 0.5001f; }));
  EXPECT_TRUE(within(window::ComputeFill(M::Radial360, 0, false, 0.25f), [](Vector2 p) { return p.x >= 0.4999f && p.y <= 0.5001f; }));
  // From the bottom-left corner clockwise: the sweep starts up the left edge.
  EXPECT_TRUE(within(window::ComputeFill(M::Radial90, 0, true, 0.5f), [](Vector2 p) { return p.y >= p.x - 1e-4f; }));
  window::FillShape right = window::ComputeFill(M::Horizontal, engine::kOriginRight, true, 0.6f);
  EXPECT_NEAR(right.rect.x, 0.4f, 1e-6f);
}

// ---- text ----------------------------------------------------------------------

TEST(WindowRichText, TagsBecomeColoursAndAreNeverShown) {
  auto e = EngineWith([](engine::Scene&) {});
  auto* o = e->scenes().activeScene()->CreateObject("Label");
  auto* text = o->AddComponent<engine::Text>();
  text->color = Color::White();
  text->fontSize = 20;
  // Packed with alpha in the top byte and red in the lowest, so opaque red is 0xFF0000FF and
  // opaque green 0xFF00FF00.
  const uint32_t white = 0xFFFFFFFF, red = 0xFF0000FF;
  struct Case {
    std::string source;
    bool rich;
    // The last number of each run is its font size after the 1.5 scale: 20 becomes 30, and the
    // size tag's 40 becomes 60. A source with rich text off keeps its tags as plain characters.
    std::vector<window::StyledRun> runs;
  } cases[] = {
      {"Price: <color=#ff0000>$500</color>", true, {{"Price: ", white, false, false, 30}, {"$500", red, false, false, 30}}},
      {"<b>SOLD</b> out", true, {{"SOLD", white, true, false, 30}, {" out", white, false, false, 30}}},
      {"<color=#00ff00><size=40>Big</size></color>", true, {{"Big", 0xFF00FF00, false, false, 60}}},
      {"<color=#ff0000>raw</color>", false, {{"<color=#ff0000>raw</color>", white, false, false, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    text->SetText(c.source);
    text->richText = c.rich;
    EXPECT_EQ(window::StyledRunsOf(*text, Color::White(), 1.5f), c.runs);
  }
  // A faded or disabled label fades its coloured words too, but keeps their hue.
  text->richText = true;
  text->SetText("a <color=#ff0000>b</color>");
  text->color = Color(1, 1, 1, 0.5f);
  // The tint multiplies the label's white into grey, with an alpha of 0.5 * 1. The tagged word
  // takes over just that alpha and keeps full red; multiplying its colour by the tint would give a
  // dark red.
  auto faded = window::StyledRunsOf(*text, Color(0.5f, 0.5f, 0.5f, 1.f), 1.f);
  ASSERT_EQ(faded.size(), 2u);
  EXPECT_EQ(faded[0].color, window::ToImColor(Color(0.5f, 0.5f, 0.5f, 0.5f)));
  EXPECT_EQ(faded[1].color, window::ToImColor(Color(1, 0, 0, 0.5f)));
  EXPECT_EQ(window::ToImColor(Color(0, 0, 1, 0.5f)), 0x80FF0000u);
}

TEST(WindowTextLayout, WrapsAlignsAndKeepsRunsInPlace) {
  // Ten pixels a character, any style.
  window::MeasureFn measure = [](std::string_view s, float, bool, bool) { return 10.f * s.size(); };
  // The text is 14 characters, 140 pixels. A 95 pixel box holds "aaaa bbbb" at 90 but not the
  // third word, while the 500 pixel box holds it in one line.
  auto runs = window::PlainRun("aaaa bbbb cccc", Color::White(), 20);
  using A = engine::TextAnchor;
  struct Case {
    A align;
    float boxW, boxH;
    // Worked for MiddleCenter: two lines of 23 make 46, leaving (100 - 46) / 2 = 27 above, plus
    // (23 - 20) / 2 = 1.5 to the glyphs, so 28.5. Across, (95 - 90) / 2 = 2.5 shows that the space
    // at the break is not counted.
    std::vector<std::pair<std::string, Vector2>> placed;
  } cases[] = {
      // Lines are 23 px (1.15 x 20) with the glyphs centred in them.
      {A::UpperLeft, 95, 100, {{"aaaa bbbb", {0, 1.5f}}, {"cccc", {0, 24.5f}}}},
      {A::MiddleCenter, 95, 100, {{"aaaa bbbb", {2.5f, 28.5f}}, {"cccc", {27.5f, 51.5f}}}},
      {A::LowerRight, 95, 100, {{"aaaa bbbb", {5, 55.5f}}, {"cccc", {55, 78.5f}}}},
      {A::UpperLeft, 500, 40, {{"aaaa bbbb cccc", {0, 1.5f}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.align));
    auto placed = window::LayoutText(runs, {c.boxW, c.boxH, c.align, 1.f, true}, measure);
    ASSERT_EQ(placed.size(), c.placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].run.text, c.placed[i].first);
      EXPECT_NEAR(placed[i].x, c.placed[i].second.x, 1e-3f);
      EXPECT_NEAR(placed[i].y, c.placed[i].second.y, 1e-3f);
    }
  }
  // Coloured words stay on their line, right after what precedes them; a
  // line break in the text breaks the line.
  std::vector<window::StyledRun> mixed = {{"Pay ", 1, false, false, 20}, {"$50", 2, false, false, 20},
                                          {" now\nor never", 1, false, false, 20}};
  auto placed = window::LayoutText(mixed, {1000, 100, A::UpperLeft, 1.f, true}, measure);
  // Three runs make four pieces, because the line break cuts the last run in two; the box is 1000
  // wide, so nothing else breaks the line.
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_EQ(placed[0].run.text, "Pay ");
  EXPECT_EQ(placed[1].run.text, "$50");
  EXPECT_NEAR(placed[1].x, 40, 1e-3f);
  EXPECT_EQ(placed[1].run.color, 2u);
  EXPECT_EQ(placed[2].run.text, " now");
  // Four characters and then three come before it: 40 + 30 = 70. The space ending the first run
  // counts, since the line goes on after it.
  EXPECT_NEAR(placed[2].x, 70, 1e-3f);
  EXPECT_EQ(placed[3].run.text, "or never");
  EXPECT_NEAR(placed[3].x, 0, 1e-3f);
  EXPECT_GT(placed[3].y, placed[0].y);
}

// ---- keys, sticks and pacing ---------------------------------------------------

TEST(WindowControls, KeysSticksAndDragsBecomeTheGamesAxes) {
  struct Case {
    const char* what;
    window::ControlState in;
    window::AxisValues out;
  };
  auto state = [](auto fn) {
    window::ControlState s;
    fn(s);
    return s;
  };
  // The triggers subtract, 0.5 - 0.25 = 0.25. A drag counts a tenth per pixel, so 5 gives 0.5, and
  // -80 would give -8 but is held at -1. Dragging up is negative in pixels and positive as an
  // axis. The space key sets both jump and brake, while the pad's jump button leaves the brake
  // off.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"W and D", state([](auto& s) { s.up = s.right = true; }), {1, 1, 0, 0, false, false, false}},
      {"both arrows cancel", state([](auto& s) { s.left = s.right = true; }), {0, 0, 0, 0, false, false, false}},
      {"S", state([](auto& s) { s.down = true; }), {0, -1, 0, 0, false, false, false}},
      {"shift runs", state([](auto& s) { s.shift = true; }), {0, 0, 0, 0, true, false, false}},
      {"space jumps and brakes", state([](auto& s) { s.space = true; }), {0, 0, 0, 0, false, true, true}},
      {"stick in the dead zone", state([](auto& s) { s.leftStickX = 0.15f; s.leftStickY = -0.1f; }), {}},
      {"stick full tilt", state([](auto& s) { s.leftStickX = -1.f; s.leftStickY = 1.f; }), {-1, 1, 0, 0, false, false, false}},
      {"triggers drive", state([](auto& s) { s.rightTrigger = 0.5f; s.leftTrigger = 0.25f; }), {0, 0.25f, 0, 0, false, false, false}},
      {"drag right and up", state([](auto& s) { s.dragDx = 5; s.dragDy = -3; }), {0, 0, 0.5f, 0.3f, false, false, false}},
      {"a fast drag is full tilt", state([](auto& s) { s.dragDx = -80; }), {0, 0, -1, 0, false, false, false}},
      {"pad buttons", state([](auto& s) { s.padJump = s.padRun = true; }), {0, 0, 0, 0, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window::AxisValues a = window::MapControls(c.in);
    EXPECT_NEAR(a.horizontal, c.out.horizontal, 1e-5f);
    EXPECT_NEAR(a.vertical, c.out.vertical, 1e-5f);
    EXPECT_NEAR(a.mouseX, c.out.mouseX, 1e-5f);
    EXPECT_NEAR(a.mouseY, c.out.mouseY, 1e-5f);
    EXPECT_EQ(a.run, c.out.run);
    EXPECT_EQ(a.jump, c.out.jump);
    EXPECT_EQ(a.brake, c.out.brake);
  }
}

TEST(WindowControls, FramePacingFollowsTheGame) {
  EXPECT_DOUBLE_EQ(window::FrameBudgetSeconds(120, 0), 1.0 / 120);  // the city: 120, vsync off
  EXPECT_DOUBLE_EQ(window::FrameBudgetSeconds(120, 1), 0.0);        // vsync paces, the target is ignored
  // A negative target falls back to the default rate; used as it stands it would give a negative
  // frame time.
  EXPECT_DOUBLE_EQ(window::FrameBudgetSeconds(-1, 0), 1.0 / window::kDefaultFrameRate);
  EXPECT_DOUBLE_EQ(window::FrameBudgetSeconds(30, 0), 1.0 / 30);
}

// ---- the pointer reaching the widgets --------------------------------------------

struct Menu {
  std::unique_ptr<engine::Engine> engine;
  engine::Button *buy = nullptr, *locked = nullptr, *covered = nullptr, *itemBtn = nullptr;
  int buyClicks = 0, lockedClicks = 0, coveredClicks = 0, itemClicks = 0;
  engine::Slider* volume = nullptr;
  engine::Toggle* music = nullptr;
  engine::InputField* name = nullptr;
  engine::Dropdown* quality = nullptr;
  engine::ScrollRect* list = nullptr;
  std::vector<std::string> ended;
};

// Returned by pointer because the buttons are given the addresses of the click counters and the
// field's listener captures p: a Menu moved elsewhere would leave them writing to the old place.
std::unique_ptr<Menu> BuildMenu() {
  auto m = std::make_unique<Menu>();
  Menu* p = m.get();
  m->engine = EngineWith([p](engine::Scene& s) {
    auto* canvas = MakeCanvas(s, "Canvas");
    p->buy = MakeButton(canvas, "BuyBtn", {100, 100, 300, 100}, Color::Green(), &p->buyClicks);
    p->locked = MakeButton(canvas, "LockedBtn", {500, 100, 300, 100}, Color::Green(), &p->lockedClicks);
    p->locked->SetInteractable(false);
    p->covered = MakeButton(canvas, "CoveredBtn", {900, 100, 300, 100}, Color::Green(), &p->coveredClicks);
    // Made after CoveredBtn on the same canvas and reaching 50 units past it on each side, so it
    // lies on top and takes the taps meant for it.
    Panel(canvas, "Popup", {850, 50, 400, 200}, Color::Black());

    auto* sl = Place(canvas, "Volume", {100, 300, 400, 40});
    p->volume = sl->AddComponent<engine::Slider>();
    p->volume->minValue = 0;
    p->volume->maxValue = 10;

    auto* tg = Place(canvas, "Music", {600, 300, 60, 60});
    tg->AddComponent<engine::Image>(Color::White());
    p->music = tg->AddComponent<engine::Toggle>();

    auto* in = Place(canvas, "NameField", {100, 400, 400, 60});
    in->AddComponent<engine::Image>(Color::White());
    p->name = in->AddComponent<engine::InputField>();
    p->name->characterLimit = 6;
    auto* label = Place(in, "Text", {0, 0, 400, 60});
    p->name->textComponent = label->AddComponent<engine::Text>();
    p->name->onEndEdit.AddListener([p](const std::string& t) { p->ended.push_back(t); });

    auto* dd = Place(canvas, "Quality", {600, 600, 300, 60});
    dd->AddComponent<engine::Image>(Color::White());
    p->quality = dd->AddComponent<engine::Dropdown>();
    p->quality->AddOptions({"Low", "Medium", "High"});

    auto* view = Place(canvas, "Garage", {1400, 300, 400, 300});
    view->AddComponent<engine::Image>(Color::Gray());
    p->list = view->AddComponent<engine::ScrollRect>();
    // -600 + 900 = 300 puts the content's top at the view's top, leaving 600 units hidden below.
    // CarBtn at 750 then covers 450 to 550 on the canvas, so a tap at 500 hits its middle.
    auto* content = Place(view, "Content", {0, -600, 400, 900});  // top aligned with the view's top
    p->list->content = content->GetComponent<engine::RectTransform>();
    p->itemBtn = MakeButton(content, "CarBtn", {0, 750, 400, 100}, Color::White(), &p->itemClicks);
  });
  return m;
}

struct Pointer {
  window::WidgetView& v;
  void Tap(Vector2 p) {
    v.PointerDown(p);
    v.PointerUp(p);
  }
  void Drag(Vector2 from, Vector2 to, int steps = 5) {
    v.PointerDown(from);
    // The last step has i equal to steps and reaches the end point, so the release happens where
    // the final move left the finger.
    for (int i = 1; i <= steps; ++i) v.PointerMove(from + (to - from) * (float(i) / steps));
    v.PointerUp(to);
  }
};

TEST(WindowPointer, TapsReachButtonsAsAFingerWould) {
  auto m = BuildMenu();
  // No screen size is passed here, so the taps depend on the view's own default matching the 1280
  // by 720 that At assumes.
  window::WidgetView view(*m->engine);
  Pointer finger{view};
  finger.Tap(At(250, 150));
  EXPECT_EQ(m->buyClicks, 1);
  // Pressed on the button, released off it: no tap.
  view.PointerDown(At(250, 150));
  view.PointerMove(At(1000, 900));
  view.PointerUp(At(1000, 900));
  EXPECT_EQ(m->buyClicks, 1);
  finger.Tap(At(650, 150));
  EXPECT_EQ(m->lockedClicks, 0) << "a locked button swallows the tap and does nothing";
  finger.Tap(At(1000, 150));
  EXPECT_EQ(m->coveredClicks, 0) << "the pop-up on top takes it";
  // A whole canvas group switched off for interaction.
  auto* group = m->buy->gameObject()->AddComponent<engine::CanvasGroup>();
  group->interactable = false;
  finger.Tap(At(250, 150));
  EXPECT_EQ(m->buyClicks, 1);
  group->interactable = true;
  m->buy->gameObject()->SetActive(false);
  EXPECT_FALSE(view.PointerDown(At(250, 150))) << "nothing is there once it is hidden";
  view.PointerUp(At(250, 150));
  EXPECT_EQ(m->buyClicks, 1);
}

TEST(WindowPointer, SlidersTogglesFieldsAndDropdowns) {
  auto m = BuildMenu();
  window::WidgetView view(*m->engine);
  Pointer finger{view};
  // The slider follows the finger along its track.
  view.PointerDown(At(200, 320));
  // The track runs from 100 to 500: (200 - 100) / 400 = 0.25 of the range 0 to 10.
  EXPECT_NEAR(m->volume->value(), 2.5f, 1e-3f);
  view.PointerMove(At(400, 320));
  EXPECT_NEAR(m->volume->value(), 7.5f, 1e-3f);
  view.PointerMove(At(900, 320));
  EXPECT_NEAR(m->volume->value(), 10.f, 1e-3f);
  view.PointerUp(At(900, 320));

  // With a knob: taking the knob moves nothing by itself, and a drag moves
  // the value by the share of the track dragged, wherever the knob was
  // taken (here near its right edge).
  auto* knob = window_test::Place(m->volume->gameObject(), "Handle", {0, 0, 40, 40});
  knob->AddComponent<engine::Image>(Color::White());
  m->volume->handleRect = knob->GetComponent<engine::RectTransform>();
  m->volume->SetValue(2.5f);  // the knob centred a quarter along: 100..140 of the 400-unit track
  view.PointerDown(At(215, 320));
  EXPECT_NEAR(m->volume->value(), 2.5f, 1e-3f) << "taking the knob";
  view.PointerMove(At(315, 320));
  // From 215 to 315 is 100 of 400 units, which adds 2.5 to the 2.5 it began with. Jumping to the
  // finger's place, as without a knob, would give 5.375.
  EXPECT_NEAR(m->volume->value(), 5.f, 1e-3f) << "a quarter of the track is a quarter of the range";
  view.PointerMove(At(1000, 320));
  // Comes back 100 units while still past the end. The value has to follow from where the knob was
  // taken; adding each move to the capped value would drop it from 10 to 7.5 here.
  view.PointerMove(At(900, 320));
  EXPECT_NEAR(m->volume->value(), 10.f, 1e-3f) << "the end holds while the finger is still past it";
  view.PointerUp(At(900, 320));
  m->volume->handleRect.reset();
  knob->SetActive(false);

  finger.Tap(At(630, 330));
  EXPECT_TRUE(m->music->isOn());
  finger.Tap(At(630, 330));
  EXPECT_FALSE(m->music->isOn());

  // Typing goes through the field's own rules and ends with one Type.
  finger.Tap(At(300, 430));
  ASSERT_TRUE(view.editing());
  view.TextInput("Dodi");
  view.Backspace();
  finger.Tap(At(300, 430));  // tapping the field again keeps the edit going
  view.TextInput("ge Ram");
  // "Dodi" less one letter is "Dod", and adding "ge Ram" would make "Dodge Ram"; the limit of 6
  // keeps the first six characters, the last being a space.
  EXPECT_EQ(view.editBuffer(), "Dodge ") << "the character limit holds while typing";
  EXPECT_TRUE(view.Enter());
  EXPECT_EQ(m->name->text(), "Dodge ");
  EXPECT_EQ(m->ended, std::vector<std::string>{"Dodge "});
  // Escape leaves an edit without changing the content.
  finger.Tap(At(300, 430));
  view.TextInput("X");
  EXPECT_TRUE(view.Cancel());
  EXPECT_EQ(m->name->text(), "Dodge ");
  // Tapping elsewhere finishes the edit.
  finger.Tap(At(300, 430));
  // An edit starts from the field's present text, so one Backspace takes just the trailing space
  // off the stored name.
  view.Backspace();
  finger.Tap(At(1000, 900));
  EXPECT_EQ(m->name->text(), "Dodge");

  // The drop-down opens below itself; a tap on an option chooses it.
  finger.Tap(At(750, 630));
  ASSERT_TRUE(view.dropdownOpen());
  Rect high = view.dropdownOptionRect(2);
  Rect box = window::CollectUi(*m->engine, {1280, 720})[0].canvas->CanvasToScreen(
      m->quality->GetComponent<engine::RectTransform>()->CanvasRect(), {1280, 720});
  // Options are stacked down from the box's lower edge, which is yMax as screen y grows downwards.
  // High has index 2, so two options fit between.
  EXPECT_NEAR(high.y, box.yMax() + 2 * high.height, 1e-3f);
  finger.Tap(high.center());
  EXPECT_EQ(m->quality->value(), 2);
  EXPECT_FALSE(view.dropdownOpen());
  // Open again and tap outside: closed, nothing chosen, nothing underneath pressed.
  finger.Tap(At(750, 630));
  // This point is the middle of BuyBtn, so the check on buyClicks shows that closing the list used
  // up the tap.
  finger.Tap(At(250, 150));
  EXPECT_FALSE(view.dropdownOpen());
  EXPECT_EQ(m->quality->value(), 2);
  EXPECT_EQ(m->buyClicks, 0);
}

TEST(WindowPointer, DraggingAListScrollsItInsteadOfTapping) {
  auto m = BuildMenu();
  window::WidgetView view(*m->engine);
  Pointer finger{view};
  ASSERT_NEAR(m->list->verticalNormalizedPosition(), 1.f, 1e-4f);  // showing the top
  // The car button sits at the top of the list; drag the list up from it.
  finger.Drag(At(1600, 500), At(1600, 800));
  EXPECT_EQ(m->itemClicks, 0);
  // Dragging upwards moves the content up by 300 and shows lower parts; 1 is the top and 0 the
  // bottom, so 1 - 300 / 600 = 0.5.
  EXPECT_NEAR(m->list->verticalNormalizedPosition(), 0.5f, 1e-3f) << "300 of 600 hidden units";
  // Ends far below the window at -500: the 1000 units dragged exceed the 300 needed to get back to
  // the top.
  finger.Drag(At(1600, 500), At(1600, 500 - 1000));
  EXPECT_NEAR(m->list->verticalNormalizedPosition(), 1.f, 1e-4f) << "the content stops at its edge";
  finger.Tap(At(1600, 500));
  EXPECT_EQ(m->itemClicks, 1) << "a tap still presses the button inside the list";
  EXPECT_TRUE(view.Wheel(At(1500, 400), -2));
  EXPECT_LT(m->list->verticalNormalizedPosition(), 1.f);
}

TEST(WindowPointer, EscapePressesTheVisiblePauseButton) {
  int hiddenClicks = 0, pauseClicks = 0, otherClicks = 0;
  engine::Button *hidden = nullptr, *pause = nullptr;
  auto e = EngineWith([&](engine::Scene& s) {
    auto* hud = MakeCanvas(s, "Hud");
    MakeButton(hud, "MenuPauseIcon", {0, 0, 100, 100}, Color::White(), &otherClicks);
    hidden = MakeButton(hud, "PauseBtn", {0, 200, 100, 100}, Color::White(), &hiddenClicks);
    hidden->gameObject()->SetActive(false);
    pause = MakeButton(hud, "pauseBtn", {0, 400, 100, 100}, Color::White(), &pauseClicks);
  });
  window::WidgetView view(*e);
  EXPECT_TRUE(view.PressPause());
  EXPECT_EQ(pauseClicks, 1);
  EXPECT_EQ(hiddenClicks, 0);
  EXPECT_EQ(otherClicks, 0) << "an exact name comes before one that only mentions pausing";
  pause->SetInteractable(false);
  // With the exact match locked, the search falls back to MenuPauseIcon, whose name merely
  // contains the word.
  EXPECT_TRUE(view.PressPause());
  EXPECT_EQ(otherClicks, 1);
  e->scenes().activeScene()->Find("Hud/MenuPauseIcon")->SetActive(false);
  // Two candidates are inactive and one is locked, so nothing is pressed and the caller is told so
  // by false.
  EXPECT_FALSE(view.PressPause());
}

}  // namespace

namespace {

// Without any display the program says so in one line naming --headless and
// exits 3, without a crash.
TEST(WindowProgram, NoDisplayIsOneClearLine) {
  const std::string dir = window_test::TempDir("nodisplay");
  // The second list names the variables through which a display or an SDL video driver could be
  // found; a test for the missing display has to run without them.
  window_test::ProcessResult p = window_test::RunProcess({DEALERSHIP_BINARY, "--frames", "1", "--data-dir", dir + "/data"},
                                                         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  // Cleared before the checks, so that the folder is gone whichever of them fail.
  std::filesystem::remove_all(dir);
  EXPECT_EQ(p.exitCode, 3) << p.err;
  EXPECT_NE(p.err.find("--headless"), std::string::npos) << p.err;
  EXPECT_NE(p.err.find("display"), std::string::npos) << p.err;
  // Counts line ends, so a single message passes only if it ends with a newline and no further
  // line follows.
  EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
}

}  // namespace
