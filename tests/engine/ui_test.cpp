// The widget model as a player meets it: what a tap, a drag or typing does
// (and refuses to do), where widgets end up on the canvas, and what text the
// player reads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

// Google Test builds a fresh fixture for each TEST_F, so every widget test starts with its own
// engine, scene and canvas, and nothing one test hides or locks leaks into the next.
struct UiTest : ::testing::Test {
  Engine e;
  Scene* scene = nullptr;
  SceneObject* canvas = nullptr;

  // An empty scene with a 1920x1080 canvas; objects made afterwards are
  // live at once.
  void SetUp() override {
    // The builder captures the fixture by reference and fills in canvas while the scene is being
    // loaded. Until LoadNow has run it, canvas is null, so no test helper may be used earlier.
    e.scenes().Register(0, "Ui", [&](Scene& s) {
      canvas = s.CreateObject("Canvas");
      canvas->AddComponent<Canvas>();
      canvas->AddComponent<RectTransform>();
    });
    scene = e.scenes().LoadNow(0);
  }

  // Only size and position are set here; anchors and pivot keep their defaults, which centre the
  // widget in its parent. So {800, 600} at {100, 0} on the canvas starts at x = 960 + 100 - 400 =
  // 660, and the expected rectangles in the layout tests count on that.
  SceneObject* Widget(SceneObject* parent, std::string name, Vector2 size = {100, 100}, Vector2 pos = {0, 0}) {
    SceneObject* o = parent->CreateChild(std::move(name));
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->anchoredPosition = pos;
    return o;
  }
};

// Uses non-fatal checks with a small tolerance, so a wrong layout reports all the edges that
// differ, each labelled with the case it came from.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

}  // namespace

// ---- buttons -------------------------------------------------------------

TEST_F(UiTest, ButtonClickRunsHandlersOnlyWhereAFingerCouldPressIt) {
  struct Case {
    const char* name;
    // Changes one thing about an otherwise working button. It receives the panel as well as the
    // button because several cases lock or hide an ancestor instead of the button itself.
    std::function<void(SceneObject* panel, SceneObject* btnObj, Button* btn)> setup;
    // The one expectation is used three ways: what CanClick answers, what Click returns, and
    // whether the handler ran.
    bool clicks;
  };
  const std::vector<Case> cases = {
      {"plain button", [](auto*, auto*, auto*) {}, true},
      {"parent panel hidden", [](SceneObject* p, auto*, auto*) { p->SetActive(false); }, false},
      {"button object hidden", [](auto*, SceneObject* b, auto*) { b->SetActive(false); }, false},
      {"button component disabled", [](auto*, auto*, Button* b) { b->SetEnabled(false); }, false},
      {"not interactable", [](auto*, auto*, Button* b) { b->SetInteractable(false); }, false},
      {"made interactable again", [](auto*, auto*, Button* b) { b->SetInteractable(false); b->SetInteractable(true); }, true},
      {"group above not interactable",
       [](SceneObject* p, auto*, auto*) { p->AddComponent<CanvasGroup>()->interactable = false; }, false},
      {"group two levels up not interactable",
       [](SceneObject* p, auto*, auto*) { p->parent()->AddComponent<CanvasGroup>()->interactable = false; }, false},
      {"locking group disabled",
       [](SceneObject* p, auto*, auto*) {
         auto* g = p->AddComponent<CanvasGroup>();
         g->interactable = false;
         // A disabled group has no say at all, so the interactable = false set just before no
         // longer counts and the button clicks.
         g->SetEnabled(false);
       },
       true},
      {"nearer group ignores the locking parent group",
       [](SceneObject* p, SceneObject* b, auto*) {
         p->AddComponent<CanvasGroup>()->interactable = false;
         // The flag sits on the button's own object, below the locking group, so the search for
         // locks ends before it reaches the panel.
         b->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
       },
       true},
      {"group lets the pointer through",
       [](SceneObject* p, auto*, auto*) { p->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, false},
      {"canvas switched off",
       [](SceneObject* p, auto*, auto*) { p->AddComponent<Canvas>()->SetEnabled(false); }, false},
      {"faded out but still there", [](SceneObject* p, auto*, auto*) { p->AddComponent<CanvasGroup>()->alpha = 0; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The holder puts a level between the canvas and the panel. The case that locks a group two
    // levels up therefore locks only this holder and not the canvas shared with the cases that
    // follow.
    SceneObject* holder = canvas->CreateChild(std::string("Holder_") + c.name);
    SceneObject* panel = Widget(holder, "Panel");
    SceneObject* bo = Widget(panel, "OkBtn");
    bo->AddComponent<Image>();
    auto* btn = bo->AddComponent<Button>();
    int clicks = 0;
    btn->onClick.AddListener([&] { ++clicks; });
    // Runs after the listener is attached and the tree is complete, so each case alters a button
    // that would otherwise click.
    c.setup(panel, bo, btn);
    // Asking must not press: the handler count below would be 2 instead of 1 if CanClick raised
    // onClick as well.
    EXPECT_EQ(btn->CanClick(), c.clicks);
    EXPECT_EQ(btn->Click(), c.clicks);
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    holder->SetActive(false);  // out of the way of the next case
  }
}

TEST_F(UiTest, HandlerThatHidesItsOwnPanelRunsOnceAndLaterTapsAreRefused) {
  SceneObject* panel = Widget(canvas, "purchaseChatPanel");
  auto* btn = Widget(panel, "BuyCarBtn")->AddComponent<Button>();
  int clicks = 0;
  // The handler deactivates its own button's parent while onClick is still being raised. Click
  // must survive that and still report true, because the press had been accepted before the panel
  // went away.
  btn->onClick.AddListener([&] {
    ++clicks;
    panel->SetActive(false);
  });
  EXPECT_TRUE(btn->Click());
  EXPECT_FALSE(btn->Click());
  EXPECT_EQ(clicks, 1);
  // Showing the panel again is enough to make the button work; the listener stays attached through
  // the hiding, so the count goes to 2.
  panel->SetActive(true);
  EXPECT_TRUE(btn->Click());
  EXPECT_EQ(clicks, 2);
}

// ---- sliders -------------------------------------------------------------

TEST_F(UiTest, SliderKeepsItsValueWithinBoundsAndWhole) {
  struct Case {
    float min, max;
    bool whole;
    float set, want;
  };
  // Rows cover a value inside the range, below it, above it and exactly on its edge. Whole-number
  // sliders round to the nearest: 7300.4 gives 7300 and 7300.6 gives 7301.
  const std::vector<Case> cases = {
      {0, 1, false, 0.25f, 0.25f},  {0, 1, false, -3, 0},          {0, 1, false, 7, 1},
      {5000, 15000, true, 7300.4f, 7300}, {5000, 15000, true, 7300.6f, 7301}, {5000, 15000, true, 100, 5000},
      {5000, 15000, true, 99999, 15000},  {-10, 10, false, -10, -10},
  };
  for (const Case& c : cases) {
    auto* s = Widget(canvas, "slider")->AddComponent<Slider>();
    // For the 5000..15000 rows the minimum goes in while the maximum is still the default 1. The
    // setters have to cope with a range that is upside down for a moment and still end within
    // bounds.
    s->SetMinValue(c.min);
    s->SetMaxValue(c.max);
    s->SetWholeNumbers(c.whole);
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.want) << c.min << ".." << c.max << " set " << c.set;
    EXPECT_GE(s->normalizedValue(), 0.f);
    EXPECT_LE(s->normalizedValue(), 1.f);
  }
}

TEST_F(UiTest, SliderRaisesItsHandlersOnlyWhenTheValueChanges) {
  auto* s = Widget(canvas, "slider")->AddComponent<Slider>();
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // The listener is already attached, but the value 0 lies inside the new range, so widening it
  // must raise nothing.
  s->SetMaxValue(100);
  s->SetValue(40);
  s->SetValue(40);   // same: nothing
  s->SetValue(250);  // clamps to 100
  s->SetValue(300);  // still 100: nothing
  // The silent move to 10 prepares the next step: 10 is below the coming minimum of 20, so that
  // setter has to change the value, and it does raise the event.
  s->SetValueWithoutNotify(10);
  EXPECT_FLOAT_EQ(s->value(), 10);
  s->SetMinValue(20);  // pushes the value up: raised
  s->SetMaxValue(90);  // value 20 stays: nothing
  EXPECT_EQ(seen, (std::vector<float>{40, 100, 20}));
}

TEST_F(UiTest, ListingSliderReopenedForTheSameCarKeepsItsPreviousValue) {
  auto* s = Widget(canvas, "slider")->AddComponent<Slider>();
  // Sets the range only and never the value, so whatever the slider shows after opening comes from
  // clamping its previous value.
  auto open = [&](float carPrice) {
    s->SetMinValue(carPrice);
    s->SetMaxValue(carPrice + 10000);
  };
  open(8000);
  EXPECT_FLOAT_EQ(s->value(), 8000) << "a fresh slider starts at the new minimum";
  ASSERT_TRUE(s->Slide(13000));
  open(8000);
  EXPECT_FLOAT_EQ(s->value(), 13000);
  // Halfway, since (13000 - 8000) / 10000 = 0.5.
  EXPECT_NEAR(s->normalizedValue(), 0.5f, 1e-6);
  // The old 13000 is below the new range of 20000..30000, so clamping brings it up to the minimum.
  open(20000);
  EXPECT_FLOAT_EQ(s->value(), 20000) << "a dearer car lifts the value to its price";
}

TEST_F(UiTest, SlideIsRefusedUnlessTheSliderIsInteractable) {
  SceneObject* panel = Widget(canvas, "putPriceOnCarPanel");
  auto* s = Widget(panel, "slider")->AddComponent<Slider>();
  s->SetMaxValue(10);
  int raised = 0;
  s->onValueChanged.AddListener([&](float) { ++raised; });

  // The locks are tried one at a time, each released before the next is set, so every refusal
  // below has a single cause: the slider's own flag, then a group above it, then the disabled
  // component.
  s->SetInteractable(false);
  EXPECT_FALSE(s->Slide(5));
  s->SetInteractable(true);
  panel->AddComponent<CanvasGroup>()->interactable = false;
  EXPECT_FALSE(s->Slide(5));
  panel->GetComponent<CanvasGroup>()->interactable = true;
  s->SetEnabled(false);
  EXPECT_FALSE(s->Slide(5));
  // Checked once for all three refusals: a refused slide neither moves the value nor raises the
  // event.
  EXPECT_FLOAT_EQ(s->value(), 0);
  EXPECT_EQ(raised, 0);

  s->SetEnabled(true);
  EXPECT_TRUE(s->Slide(5));
  EXPECT_FLOAT_EQ(s->value(), 5);
  EXPECT_EQ(raised, 1);
  // The code may still move a locked slider (the lesson disables it).
  s->SetInteractable(false);
  // SetValue does not ask whether the slider is interactable; only Slide, the player's way in,
  // does.
  s->SetValue(7);
  EXPECT_FLOAT_EQ(s->value(), 7);
}

TEST_F(UiTest, SliderFillAndHandleFollowTheValue) {
  SceneObject* so = Widget(canvas, "slider", {400, 20});
  auto* s = so->AddComponent<Slider>();
  auto* fill = Widget(so, "Fill")->GetComponent<RectTransform>();
  // Both anchors start on the left edge and sizeDelta is zero, so the fill has no width of its
  // own. Any width it shows must come from the slider moving its anchors, while the vertical
  // stretch gives it the slider's height of 20.
  fill->anchorMin = {0, 0};
  fill->anchorMax = {0, 1};
  fill->sizeDelta = {0, 0};
  auto* handle = Widget(so, "Handle", {20, 20})->GetComponent<RectTransform>();
  // Both parts are hooked up before the value is set, so that the value change has something to
  // move.
  s->fillRect = fill;
  s->handleRect = handle;
  s->SetValue(0.25f);
  Rect sr = so->GetComponent<RectTransform>()->CanvasRect();
  // The default range is 0..1, so 0.25 of the 400 wide slider gives a fill 100 wide, and the
  // handle's centre sits at the same 100 from the left.
  ExpectRect(fill->CanvasRect(), {sr.x, sr.y, 100, 20}, "fill covers a quarter");
  EXPECT_NEAR(handle->CanvasRect().center().x, sr.x + 100, 1e-3);
}

// ---- toggles -------------------------------------------------------------

TEST_F(UiTest, TogglePressFlipsItAndShowsTheTick) {
  SceneObject* to = Widget(canvas, "CheckBtn");
  auto* t = to->AddComponent<Toggle>();
  t->graphic = Widget(to, "Tick")->AddComponent<Image>();
  // The tick was attached after the toggle was made and its object starts out active. This call
  // brings it in line with the toggle's off state.
  t->UpdateGraphic();
  std::vector<bool> seen;
  t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  EXPECT_FALSE(to->Find("Tick")->activeSelf());

  EXPECT_TRUE(t->Press());
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(to->Find("Tick")->activeSelf());
  // Skipping the event does not skip the picture: the tick must be hidden here as well.
  t->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(to->Find("Tick")->activeSelf());
  t->SetIsOn(false);  // no change
  t->SetInteractable(false);
  EXPECT_FALSE(t->Press());
  EXPECT_FALSE(t->isOn());
  // Only the first press is logged. The silent change, the set to the same value and the refused
  // press all leave the list alone.
  EXPECT_EQ(seen, (std::vector<bool>{true}));
}

TEST_F(UiTest, ToggleGroupKeepsExactlyOneOn) {
  auto* g = Widget(canvas, "Controls")->AddComponent<ToggleGroup>();
  std::vector<Toggle*> ts;
  std::vector<std::string> log;
  for (const char* n : {"touch", "tilt", "steer"}) {
    auto* t = Widget(g->gameObject(), n)->AddComponent<Toggle>();
    t->SetGroup(g);
    // The name is captured by value because the loop variable changes on each pass; the log is
    // shared by reference so that the order across toggles can be checked.
    t->onValueChanged.AddListener([&log, n](bool on) { log.push_back(std::string(n) + (on ? "+" : "-")); });
    ts.push_back(t);
  }
  ts[0]->SetIsOn(true);
  ts[2]->Press();
  // Pressing the third toggle switches the first one off, and the "off" event of the old choice
  // comes before the "on" event of the new one. Handlers may rely on that order.
  EXPECT_EQ(log, (std::vector<std::string>{"touch+", "touch-", "steer+"}));
  EXPECT_FALSE(ts[0]->isOn());
  EXPECT_TRUE(ts[2]->isOn());
  log.clear();
  // Without allowSwitchOff, pressing the toggle that is already on counts as a press and returns
  // true, but changes nothing and raises nothing.
  EXPECT_TRUE(ts[2]->Press()) << "the tap lands";
  EXPECT_TRUE(ts[2]->isOn()) << "but the last one on stays on";
  EXPECT_TRUE(log.empty());
  // The silent setter still enforces the group's rule: the third toggle goes off too, and neither
  // of the two raises an event.
  ts[1]->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(g->ActiveToggles(), (std::vector<Toggle*>{ts[1]}));
  g->allowSwitchOff = true;
  // With allowSwitchOff set, the same kind of press on the only active toggle turns it off and
  // leaves the group with none on.
  ts[1]->Press();
  EXPECT_FALSE(g->AnyTogglesOn());
}

// ---- input fields ----------------------------------------------------------

TEST_F(UiTest, TypedTextIsCutToTheCharacterLimit) {
  struct Case {
    int limit;
    InputField::ContentType type;
    std::string typed, want;
  };
  using CT = InputField::ContentType;
  // A limit of 0 means no limit. The accented row is 4 characters in 6 bytes of UTF-8; a limit of
  // 3 keeps 5 bytes, and counting bytes would have cut a letter in half. Characters the content
  // type does not allow are dropped and the rest closes up, so "-12a3.5" becomes "-1235" and only
  // the first point of "3.1.4" survives.
  const std::vector<Case> cases = {
      {0, CT::Standard, "MY OFFICE", "MY OFFICE"},
      {5, CT::Standard, "DEALERSHIP", "DEALE"},
      {5, CT::Standard, "ABC", "ABC"},
      {3, CT::Standard, "\xC3\xA9t\xC3\xA9s", "\xC3\xA9t\xC3\xA9"},  // characters, not bytes
      {0, CT::Standard, "two\nlines", "twolines"},
      {0, CT::IntegerNumber, "-12a3.5", "-1235"},
      {4, CT::IntegerNumber, "1234567", "1234"},
      {0, CT::DecimalNumber, "3.1.4", "3.14"},
      {0, CT::Alphanumeric, "a b-c1", "abc1"},
  };
  for (const Case& c : cases) {
    auto* f = Widget(canvas, "salePrice")->AddComponent<InputField>();
    f->characterLimit = c.limit;
    f->contentType = c.type;
    std::string ended;
    // The end-edit handler must be given the filtered and cut text, not what was typed.
    f->onEndEdit.AddListener([&](const std::string& s) { ended = s; });
    ASSERT_TRUE(f->Type(c.typed));
    EXPECT_EQ(f->text(), c.want) << c.typed;
    EXPECT_EQ(ended, c.want);
    // The field already holds the wanted text, so this check bites in the rows where typed and
    // wanted differ: storing the raw string would show at once.
    f->SetText(c.typed);
    EXPECT_EQ(f->text(), c.want) << "set by code, same rules";
  }
}

TEST_F(UiTest, TypingRaisesChangeThenEndEditAndUpdatesTheLabels) {
  SceneObject* fo = Widget(canvas, "changeOfcNamePanel");
  auto* f = fo->AddComponent<InputField>();
  auto* label = Widget(fo, "Text")->AddComponent<Text>();
  auto* hint = Widget(fo, "Placeholder")->AddComponent<Text>("Enter name...");
  f->textComponent = label;
  f->placeholder = hint;
  // Done before the listeners are attached, so nothing it might raise can end up in the log, whose
  // exact contents are compared later.
  f->SetText("");
  std::vector<std::string> log;
  f->onValueChanged.AddListener([&](const std::string& s) { log.push_back("change:" + s); });
  f->onEndEdit.AddListener([&](const std::string& s) { log.push_back("end:" + s); });
  EXPECT_TRUE(hint->gameObject()->activeSelf());

  ASSERT_TRUE(f->Type("TOP <b>CARS</b>"));
  // A Text widget normally strips tags it understands from what it displays. The field's label
  // must not, or a player typing a tag would see part of the input vanish.
  EXPECT_EQ(label->displayText(), "TOP <b>CARS</b>") << "typed tags are shown as typed";
  EXPECT_FALSE(hint->gameObject()->activeSelf());
  // Ending an edit is reported even when nothing changed, so the log gains an "end" entry without
  // a "change" before it.
  ASSERT_TRUE(f->Type("TOP <b>CARS</b>"));  // same text: ends the edit only
  EXPECT_EQ(log, (std::vector<std::string>{"change:TOP <b>CARS</b>", "end:TOP <b>CARS</b>", "end:TOP <b>CARS</b>"}));

  f->SetInteractable(false);
  EXPECT_FALSE(f->Type("OTHER"));
  f->SetInteractable(true);
  // Interactable was restored first, so this refusal comes from readOnly alone. Neither refusal
  // touches the text or adds to the three log entries.
  f->readOnly = true;
  EXPECT_FALSE(f->Type("OTHER"));
  EXPECT_EQ(f->text(), "TOP <b>CARS</b>");
  EXPECT_EQ(log.size(), 3u);
}

// ---- drop-downs ------------------------------------------------------------

TEST_F(UiTest, DropdownChoiceStaysWithinItsOptionsAndShowsInTheCaption) {
  SceneObject* d = Widget(canvas, "Quality");
  auto* dd = d->AddComponent<Dropdown>();
  dd->captionText = Widget(d, "Label")->AddComponent<Text>();
  std::vector<int> seen;
  dd->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
  // The value is already 0 when the options arrive, so the caption must be refreshed by adding
  // them; no change event is raised for it.
  dd->AddOptions({"Low", "Medium", "High"});
  EXPECT_EQ(dd->captionText->text(), "Low");

  EXPECT_TRUE(dd->Choose(2));
  EXPECT_EQ(dd->captionText->text(), "High");
  // Choose and SetValue treat a bad index differently: the player's choice is refused and returns
  // false, while a value set by code is clamped into the range.
  EXPECT_FALSE(dd->Choose(3)) << "no fourth option to tap";
  EXPECT_FALSE(dd->Choose(-1));
  dd->SetValue(99);  // clamps to the last: no change from 2
  dd->SetValue(-5);  // clamps to 0
  dd->SetValueWithoutNotify(1);
  EXPECT_EQ(dd->captionText->text(), "Medium");
  dd->SetInteractable(false);
  EXPECT_FALSE(dd->Choose(2));
  EXPECT_EQ(dd->value(), 1);
  // The silent change to 1 and the refused choices are absent; only the real moves to 2 and then
  // to 0 were raised.
  EXPECT_EQ(seen, (std::vector<int>{2, 0}));

  // With no options left the value falls back to 0 and the caption is emptied, so it cannot go on
  // showing an option that no longer exists.
  dd->ClearOptions();
  EXPECT_EQ(dd->value(), 0);
  EXPECT_EQ(dd->captionText->text(), "");
}

// ---- layout ----------------------------------------------------------------

TEST_F(UiTest, RectTransformPlacesWidgetsInCanvasSpace) {
  struct Case {
    const char* name;
    Vector2 aMin, aMax, pivot, pos, size;
    Rect want;
  };
  // Canvas space has its origin at the bottom left with y going up. Top-left row: the anchor (0,
  // 1080) plus (20, -30) puts the pivot at (20, 1050), and the pivot is the top edge, so y = 1050
  // - 80 = 970. Inset row: the width is 1920 - 30 = 1890 and the centre 960 + 5 = 965, so x = 965
  // - 945 = 20.
  const std::vector<Case> cases = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
      {"centred and moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -40}, {200, 100}, {960, 450, 200, 100}},
      {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 80}, {20, 970, 300, 80}},
      {"bottom-right, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}, {1860, 10, 50, 50}},
      {"stretched full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1920, 1080}},
      {"stretched with 10/20 insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 5}, {-30, -30}, {20, 20, 1890, 1050}},
      {"top bar stretched across", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 960, 1920, 120}},
  };
  for (const Case& c : cases) {
    auto* rt = canvas->CreateChild(c.name)->AddComponent<RectTransform>();
    rt->anchorMin = c.aMin;
    rt->anchorMax = c.aMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.pos;
    rt->sizeDelta = c.size;
    ExpectRect(rt->CanvasRect(), c.want, c.name);
    EXPECT_EQ(rt->canvas(), canvas->GetComponent<Canvas>());
  }
}

TEST_F(UiTest, NestedWidgetsLayOutInsideTheirParents) {
  SceneObject* panel = Widget(canvas, "computerPanel", {800, 600}, {100, 0});  // 660..1460 x 240..840
  SceneObject* holder = panel->CreateChild("Holder");                          // no RectTransform: fills
  auto* list = holder->CreateChild("List")->AddComponent<RectTransform>();
  list->anchorMin = {0, 0};
  list->anchorMax = {1, 1};
  // Offsets are measured from the anchors, here the holder's corners: left 660 + 10, bottom 240 +
  // 10, right 1460 - 10, top 840 - 50. That gives 780 by 540.
  list->SetOffsetMin({10, 10});
  list->SetOffsetMax({-10, -50});
  auto* card = list->gameObject()->CreateChild("Card")->AddComponent<RectTransform>();
  card->anchorMin = card->anchorMax = {0, 1};
  card->pivot = {0, 1};
  card->sizeDelta = {200, 100};
  ExpectRect(panel->GetComponent<RectTransform>()->CanvasRect(), {660, 240, 800, 600}, "panel");
  ExpectRect(list->CanvasRect(), {670, 250, 780, 540}, "list inset in the holder");
  ExpectRect(card->CanvasRect(), {670, 690, 200, 100}, "card at the list's top-left");

  // The owned-cars list grows by lowering its bottom offset.
  float bottom = list->offsetMin().y;
  // Moves the bottom edge alone, from 10 above the holder's bottom to 190 below it: y = 240 - 190
  // = 50, and the height grows by 200 to 740.
  list->SetOffsetMin({list->offsetMin().x, bottom - 200});
  ExpectRect(list->CanvasRect(), {670, 50, 780, 740}, "grown list");
  EXPECT_NEAR(list->offsetMax().y, -50, 1e-4) << "top edge stays";

  // Scale is drawn, not laid out: a panel shrunk to half draws at half.
  panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(card->CanvasRect(), {670, 690, 200, 100}, "layout unchanged");
  // The panel's pivot is its centre (1060, 540) and distances from it are halved: x = 1060 - 390 /
  // 2 = 865, y = 540 + 150 / 2 = 615.
  ExpectRect(card->DrawRect(), {865, 615, 100, 50}, "drawn about the panel's pivot");
}

TEST_F(UiTest, VerticalLayoutStacksActiveChildrenAndGrowsTheContent) {
  SceneObject* view = Widget(canvas, "placeHolder_Content", {600, 400});  // 660..1260 x 340..740
  SceneObject* content = view->CreateChild("computerPanel_Content");
  auto* crt = content->AddComponent<RectTransform>();
  // The content is pinned to the top edge of the view and its pivot is on top, so a change in
  // height moves only the bottom edge. Its width is stretched to the view's 600.
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->pivot = {0.5f, 1};
  crt->sizeDelta = {0, 0};
  std::vector<SceneObject*> cards;
  for (int i = 0; i < 4; ++i) cards.push_back(Widget(content, "Card" + std::to_string(i), {500, 150}));
  // A hidden card takes neither a slot nor a gap, which is why the first height below counts three
  // cards and two gaps.
  cards[1]->SetActive(false);
  auto* layout = content->AddComponent<VerticalLayoutGroup>();
  layout->spacing = 10;
  layout->padding.top = 20;
  layout->childAlignment = TextAnchor::UpperCenter;
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  // Lays out at once, without waiting for a frame, so the rectangles can be checked straight away.
  layout->Rebuild();

  EXPECT_NEAR(crt->CanvasRect().height, 20 + 3 * 150 + 2 * 10, 1e-3);
  EXPECT_NEAR(crt->CanvasRect().yMax(), 740, 1e-3) << "grows downwards from the top";
  // The first card's top is 740 - 20 of padding = 720, so y = 570; centred in 600, a 500 wide card
  // starts at 660 + 50 = 710. Each further card is 150 + 10 lower.
  ExpectRect(cards[0]->GetComponent<RectTransform>()->CanvasRect(), {710, 570, 500, 150}, "first card");
  ExpectRect(cards[2]->GetComponent<RectTransform>()->CanvasRect(), {710, 410, 500, 150}, "next active card");
  ExpectRect(cards[3]->GetComponent<RectTransform>()->CanvasRect(), {710, 250, 500, 150}, "last card");

  // A card shown later is placed by the end of the frame.
  cards[1]->SetActive(true);
  e.Frame(1 / 60.0);
  EXPECT_NEAR(crt->CanvasRect().height, 20 + 4 * 150 + 3 * 10, 1e-3);
  ExpectRect(cards[1]->GetComponent<RectTransform>()->CanvasRect(), {710, 410, 500, 150}, "second slot");
  // A disabled layout leaves the cards where they are.
  layout->SetEnabled(false);
  // With the layout still running, hiding the first card would move the second up to y = 570. It
  // has to stay at 410.
  cards[0]->SetActive(false);
  e.Frame(1 / 60.0);
  ExpectRect(cards[1]->GetComponent<RectTransform>()->CanvasRect(), {710, 410, 500, 150}, "unmoved");
}

TEST_F(UiTest, GridLayoutFillsRowsFromTheTopLeft) {
  SceneObject* o = Widget(canvas, "colorsLayout", {340, 400});  // 790..1130 x 340..740
  // The children are made 100 by 100, but the grid gives them its cell size, so their expected
  // height is 80.
  for (int i = 0; i < 5; ++i) Widget(o, "Color" + std::to_string(i));
  auto* g = o->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 80};
  g->spacing = {20, 10};
  g->Rebuild();
  // Three columns fit in 340 (100+20+100+20+100).
  ExpectRect(o->GetChild(2)->GetComponent<RectTransform>()->CanvasRect(), {1030, 660, 100, 80}, "third in row one");
  // The fourth child wraps to the left edge, one cell and one gap lower: 740 - 80 - 10 - 80 = 570.
  // The two rows need 80 + 10 + 80 = 170 in height.
  ExpectRect(o->GetChild(3)->GetComponent<RectTransform>()->CanvasRect(), {790, 570, 100, 80}, "first in row two");
  EXPECT_NEAR(g->preferredSize().y, 170, 1e-3);
}

// ---- scroll views ----------------------------------------------------------

TEST_F(UiTest, VerticalScrollViewMovesItsContentWithinItsEdges) {
  SceneObject* so = Widget(canvas, "wheelScrollView", {400, 400});  // 760..1160 x 340..740
  auto* sr = so->AddComponent<ScrollRect>();
  auto* content = so->CreateChild("Content")->AddComponent<RectTransform>();
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  // The content is 1000 high in a view of 400, so it can travel 600. Position 1 is the top and 0
  // the bottom; a drag of 300 lands on 0.5.
  content->sizeDelta = {0, 1000};
  sr->content = content;
  std::vector<Vector2> seen;
  sr->onValueChanged.AddListener([&](Vector2 p) { seen.push_back(p); });

  EXPECT_NEAR(sr->verticalNormalizedPosition(), 1, 1e-5) << "content's top at the view's top";
  EXPECT_TRUE(sr->Scroll({0, 300}));  // drag up: see further down
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.5f, 1e-5);
  EXPECT_NEAR(content->CanvasRect().yMax(), 1040, 1e-3);
  EXPECT_TRUE(sr->Scroll({0, 5000}));
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 0, 1e-5) << "stops at the bottom";
  EXPECT_NEAR(content->CanvasRect().y, 340, 1e-3);
  size_t raised = seen.size();
  // The result tells whether the view accepted the drag, not whether anything moved, so a drag
  // against the edge still returns true.
  EXPECT_TRUE(sr->Scroll({0, 100}));
  EXPECT_EQ(seen.size(), raised) << "no movement, no event";
  EXPECT_TRUE(sr->Scroll({250, 0})) << "horizontal drag on a vertical view";
  EXPECT_NEAR(content->CanvasRect().x, 760, 1e-3);

  sr->SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(content->CanvasRect().yMax(), 740, 1e-3);
  sr->SetEnabled(false);  // the lesson stops the scrolling
  EXPECT_FALSE(sr->Scroll({0, 100}));
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 1, 1e-5);
}

TEST_F(UiTest, HorizontalStorePositionMovesTheContentsRightEdge) {
  SceneObject* so = Widget(canvas, "scrollRect", {1000, 600});  // 460..1460
  auto* sr = so->AddComponent<ScrollRect>();
  sr->horizontal = true;
  sr->vertical = false;
  auto* content = so->CreateChild("content")->AddComponent<RectTransform>();
  content->anchorMin = {0, 0};
  content->anchorMax = {1, 1};
  content->pivot = {0, 0.5f};
  content->SetOffsetMin({0, 0});
  // Both anchors stretch over the 1000 wide view, so the offset of 3000 adds to it and the content
  // can travel 3000. At position p the right edge's offset is 3000 * (1 - p); 0.33 gives 2010.
  content->SetOffsetMax({3000, 0});  // 4000 wide
  sr->content = content;
  struct Step {
    float pos, rightEdge;
  };
  for (Step s : {Step{0, 3000}, Step{1, 0}, Step{0.5f, 1500}, Step{0.33f, 2010}}) {
    sr->SetHorizontalNormalizedPosition(s.pos);
    EXPECT_NEAR(content->offsetMax().x, s.rightEdge, 1e-2) << s.pos;
    EXPECT_NEAR(sr->horizontalNormalizedPosition(), s.pos, 1e-5);
  }
  content->SetOffsetMax({1000, 0});  // the code moves the content itself
  content->SetOffsetMin({-2000, 0});
  // The position is worked out from where the content is now, not remembered from the last set.
  // The content is still 4000 wide and its left edge is 2000 past the view's, so 2000 / 3000.
  EXPECT_NEAR(sr->horizontalNormalizedPosition(), 2.f / 3.f, 1e-5);
}

// ---- taps by position -------------------------------------------------------

TEST_F(UiTest, TapHitsTheTopmostWidgetUnderTheFinger) {
  const Vector2 screen{960, 540};  // half the reference size
  auto* back = Widget(canvas, "Back", {400, 400})->AddComponent<Image>();
  auto* backBtn = back->gameObject()->AddComponent<Button>();
  auto* front = Widget(canvas, "Front", {100, 100})->AddComponent<Image>();
  auto* frontBtn = front->gameObject()->AddComponent<Button>();
  auto* label = Widget(front->gameObject(), "Label")->AddComponent<Text>("OK");
  // The label covers the whole of Front, so it is taken out of hit testing and the tap lands on
  // Front's own image.
  label->raycastTarget = false;
  int backs = 0, fronts = 0;
  backBtn->onClick.AddListener([&] { ++backs; });
  frontBtn->onClick.AddListener([&] { ++fronts; });

  // Taps are in screen pixels and the canvas is twice as large, so (480, 270) becomes (960, 540).
  // The next tap becomes (800, 400), left of Front, which starts at 910, but inside Back, which
  // starts at 760.
  EXPECT_TRUE(TapUI(e, {480, 270}, screen)) << "the centre: the later sibling lies on top";
  EXPECT_TRUE(TapUI(e, {400, 200}, screen)) << "outside Front, inside Back";
  EXPECT_FALSE(TapUI(e, {10, 10}, screen)) << "nothing there";
  EXPECT_EQ(fronts, 1);
  EXPECT_EQ(backs, 1);

  front->gameObject()->SetActive(false);
  EXPECT_TRUE(TapUI(e, {480, 270}, screen));
  EXPECT_EQ(backs, 2) << "a hidden widget does not cover";
  auto* top = e.scenes().activeScene()->CreateObject("Overlay");
  top->AddComponent<Canvas>()->sortingOrder = 5;
  // The blocker has an image but no button, so it swallows the tap with nothing to click. TapUI
  // then returns false, as it does for an empty spot, and Back must not be reached.
  Widget(top, "Blocker", {1920, 1080})->AddComponent<Image>();
  EXPECT_FALSE(TapUI(e, {480, 270}, screen)) << "a higher canvas takes the tap";
  EXPECT_EQ(backs, 2);
}

// ---- rich text ---------------------------------------------------------------

TEST(RichText, ParsesColourBoldAndSizeAndLeavesTheRestAsWritten) {
  const Color base{0.2f, 0.2f, 0.2f, 1};
  const Color red{1, 0, 0, 1};
  const Color green{0, 1, 0, 1};
  struct Case {
    std::string in;
    std::vector<TextRun> want;
  };
  // Closing a colour returns to the one around it, so the nested row goes green, red, green and
  // then base. Tags that are unknown, have a bad value or have nothing to close stay in the text
  // and do not split the run. An unclosed tag lasts to the end, and empty input gives no runs.
  const std::vector<Case> cases = {
      {"PLAIN", {{"PLAIN", base}}},
      {"CAR FINAL PRICE: <color=#FF0000>$5000</color>", {{"CAR FINAL PRICE: ", base}, {"$5000", red}}},
      {"BUYER PRICE : <color=red> $4200</color>", {{"BUYER PRICE : ", base}, {" $4200", red}}},
      {"<color=\"#00ff00\">a<color=#f00>b</color>c</color>d", {{"a", green}, {"b", red}, {"c", green}, {"d", base}}},
      {"<b>BIG</b> <size=40>deal</size>", {{"BIG", base, true}, {" ", base}, {"deal", base, false, false, 40}}},
      {"<color=red>open to the end", {{"open to the end", red}}},
      {"a <blink>b</blink> c", {{"a <blink>b</blink> c", base}}},
      {"<color=nocolour>x</color>", {{"<color=nocolour>x</color>", base}}},
      {"x</b> 3 < 4 > 2", {{"x</b> 3 < 4 > 2", base}}},
      {"<<b>b</b>", {{"<", base}, {"b", base, true}}},
      {"<color=#ff000080>half</color>", {{"half", Color(1, 0, 0, 128 / 255.f)}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.in, base), c.want) << c.in;
}

TEST(RichText, FadingTextFadesItsColouredWordsToo) {
  auto runs = ParseRichText("I'M THINKING <color=#FF0000>$900</color>", Color(1, 1, 1, 0.5f));
  ASSERT_EQ(runs.size(), 2u);
  // The colour tag names no alpha, so the word takes the base colour's 0.5.
  EXPECT_FLOAT_EQ(runs[1].color.a, 0.5f);
  EXPECT_EQ(StripRichText("I'M THINKING <color=#FF0000>$900</color>"), "I'M THINKING $900");
}

TEST(RichText, TextWidgetKeepsTheTagsAndShowsTheWords) {
  Text t("<color=red>SOLD</color>");
  EXPECT_EQ(t.text(), "<color=red>SOLD</color>");
  EXPECT_EQ(t.displayText(), "SOLD");
  // The style on the widget applies to every run, even though no bold tag is present, and the
  // colour tag still yields a single run.
  t.fontStyle = FontStyle::Bold;
  ASSERT_EQ(t.runs().size(), 1u);
  EXPECT_TRUE(t.runs()[0].bold);
  // With rich text off the same string is no longer parsed, so the tags appear as plain
  // characters.
  t.richText = false;
  EXPECT_EQ(t.displayText(), "<color=red>SOLD</color>");
}
