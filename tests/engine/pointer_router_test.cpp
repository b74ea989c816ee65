// Fingers on a laid-out screen: the router hands each to what lies under it
// (on-screen controls keep their own finger, widgets get taps and drags, a
// finger on nothing turns the camera) and writes the touches into Input;
// the script commands that play through it and the checks a player's eye
// makes, on a 1920x1080 canvas of their own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/audio_source.h"
#include "engine/script/script_runner.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui.h"
#include "platform/touch_controls/joystick.h"
#include "platform/touch_controls/touch_button.h"
#include "tests/support/game_harness.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::HarnessOptions;

namespace {

// Remembers the furthest right the game's steering axis went.
struct AxisWatch : Behaviour {
  // The maximum goes into prefs, not a field, so a test can read it after the stick has sprung
  // back and the axis is 0 again. A push to the left never lowers it.
  void Update() override {
    const float h = input().GetAxis("Horizontal");
    if (h > prefs().GetFloat("MostRight")) prefs().SetFloat("MostRight", h);
  }
};

// A widget covering `r` of the canvas (origin lower-left, as the canvas counts).
SceneObject* At(SceneObject* parent, std::string name, Rect r) {
  SceneObject* o = parent->CreateChild(std::move(name));
  auto* rt = o->AddComponent<RectTransform>();
  // With both anchors and the pivot at the parent's lower-left corner, anchoredPosition is simply
  // the widget's own lower-left corner and sizeDelta its full size. For a nested widget `r`
  // therefore counts from the parent's corner, not the canvas's.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  rt->anchoredPosition = {r.x, r.y};
  rt->sizeDelta = {r.width, r.height};
  return o;
}

// Each click adds one to the int pref `key`, so a test reads the number of taps that got through,
// not just whether one did. The listener outlives this call: it holds its own copy of the key but
// only a reference to the scene.
Button* CountingButton(SceneObject* parent, std::string name, Rect r, Scene& s, std::string key) {
  SceneObject* o = At(parent, std::move(name), r);
  o->AddComponent<Image>();
  auto* b = o->AddComponent<Button>();
  b->onClick.AddListener([&s, key] { s.engine().prefs().SetInt(key, s.engine().prefs().GetInt(key) + 1); });
  return b;
}

// The tests below use fixed coordinates worked out from these rectangles, so moving a widget means
// moving the fingers too. "Under" (700..900 by 800..900) lies wholly inside "Cover" (650..950 by
// 750..950), which is made after it and so lies on top.
void BuildPad(Scene& s) {
  SceneObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  CountingButton(canvas, "Buy", {100, 800, 200, 100}, s, "bought");
  CountingButton(canvas, "Big Button", {400, 800, 200, 100}, s, "big");
  CountingButton(canvas, "Under", {700, 800, 200, 100}, s, "under");
  At(canvas, "Cover", {650, 750, 300, 200})->AddComponent<Image>();
  // A thousand pixels for 0 to 100 makes ten pixels a unit, which is what the drag distances in
  // the slider test rely on.
  auto* slider = At(canvas, "Price", {100, 600, 1000, 40})->AddComponent<Slider>();
  slider->maxValue = 100;
  slider->wholeNumbers = true;
  At(canvas, "Music", {1200, 600, 60, 60})->AddComponent<Toggle>();
  // Has no listener: only its interactable flag is looked at.
  auto* locked = At(canvas, "Locked", {1300, 600, 60, 60})->AddComponent<Button>();
  locked->SetInteractable(false);

  SceneObject* gas = At(canvas, "Gas", {1600, 100, 150, 150});
  gas->AddComponent<Image>();
  auto* pedal = gas->AddComponent<touch_controls::TouchButton>();
  pedal->axisName = "Vertical";
  SceneObject* pad = At(canvas, "Stick", {100, 100, 260, 260});
  pad->AddComponent<Image>();
  // A finger 100 pixels from where it went down is at the edge of the stick's travel, the push the
  // two-finger test makes.
  pad->AddComponent<touch_controls::Joystick>()->radius = 100;

  SceneObject* world = s.CreateObject("World");
  world->AddComponent<AxisWatch>();
  SceneObject* car = world->CreateChild("My Car");
  // A 3-4-5 triangle: the car is exactly 5 from the origin, the distance the failing expect-near
  // reports.
  car->transform()->SetPosition({3, 0, 4});
  car->SetTag("Car");
  car->AddComponent<AudioSource>()->mute = true;
}

// Screen pixels (origin top-left) of a canvas point.
Vector2 Screen(float x, float y) { return {x, 1080 - y}; }

// Every test gets a harness of its own with the pad already loaded, so finger ids, prefs and log
// lines never carry over from one test to the next.
struct PointerRouterTest : ::testing::Test {
  GameHarness game{HarnessOptions{.seed = 3, .data = nullptr, .gameScenes = false, .refuseCoveredTaps = true}};
  PointerRouterTest() {
    game.AddScene("Pad", BuildPad);
    // EXPECT, since a constructor cannot hold gtest's ASSERT macros, which return. A failed load
    // is reported, but the test body still runs.
    EXPECT_TRUE(game.Load("Pad"));
  }
  PointerRouter& router() { return game.engine().pointer(); }
  Input& input() { return game.engine().input(); }
  int Pref(const char* k) { return game.prefs().GetInt(k); }
};

}  // namespace

// Finger ids 3 and 4 are neither first nor consecutive from zero, so a mix-up between an id and a
// touch's index would show in heldFinger().
TEST_F(PointerRouterTest, TwoFingersHoldTwoControlsAtOnceAndEachKeepsItsOwn) {
  auto* pedal = game.Get<touch_controls::TouchButton>("Canvas/Gas");
  auto* stick = game.Get<touch_controls::Joystick>("Canvas/Stick");
  // The pedal's centre: 1600 + 75 across, 100 + 75 up. The stick's, on the next line, is 100 + 130
  // both ways.
  EXPECT_EQ(router().Down(3, Screen(1675, 175)), PointerRouter::Target::Control);
  EXPECT_EQ(router().Down(4, Screen(230, 230)), PointerRouter::Target::Control);
  router().Move(4, Screen(230, 330));  // the stick pushed fully forward-ish
  // The router's calls only queue up what the game will see; the frame is what lets the controls
  // and touches be read as the game reads them.
  game.Frames(1);
  EXPECT_TRUE(pedal->isPressed());
  EXPECT_EQ(pedal->heldFinger(), 3);
  EXPECT_EQ(stick->heldFinger(), 4);
  EXPECT_GT(stick->value().y, 0.9f);
  ASSERT_EQ(input().touchCount(), 2);
  // The index is a place in the touch list, not a finger id: finger 3 went down first, so it is
  // touch 0, and its first frame is Began.
  EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Began);

  // The pedal's finger wandering off the pedal still holds it; lifting the
  // stick's finger lets only the stick go.
  router().Move(3, Screen(1000, 500));
  router().Up(4);
  game.Frames(1);
  EXPECT_TRUE(pedal->isPressed());
  EXPECT_FALSE(stick->isPressed());
  // Exactly zero, not merely small: a released stick must leave no drift on the axis.
  EXPECT_EQ(stick->value().y, 0.f);
  // A second finger cannot take a held control from the first.
  EXPECT_NE(router().Down(5, Screen(1675, 175)), PointerRouter::Target::Control);
  // Finger 5 was refused the pedal but is still a finger on the screen, so it has to be lifted as
  // well or the count at the end would not reach 0.
  router().Up(5);
  router().Up(3);
  game.Frames(3);  // each lift is seen as Ended for a frame, then gone
  EXPECT_FALSE(pedal->isPressed());
  EXPECT_EQ(input().touchCount(), 0);
}

// Taps are decided inside Up() itself, which is why the button's pref is checked with no frame in
// between. Turning the camera is read from Input's axes and does need frames.
TEST_F(PointerRouterTest, ATapCountsWhereItEndsAndAFingerOnNothingTurnsTheCamera) {
  router().Down(1, Screen(200, 850));
  // Canvas y 400 is far below the button, which spans 800 to 900, so the lift happens off it and
  // the press is dropped.
  router().Move(1, Screen(200, 400));  // slid off before lifting
  router().Up(1);
  EXPECT_EQ(Pref("bought"), 0);
  // The same id goes down again at once: a lifted finger leaves nothing behind that would spoil
  // the next tap.
  router().Down(1, Screen(200, 850));
  router().Up(1);
  EXPECT_EQ(Pref("bought"), 1);

  // No widget reaches canvas point (1500, 900), and the canvas itself has no Image to catch the
  // finger.
  EXPECT_EQ(router().Down(2, Screen(1500, 900)), PointerRouter::Target::Look);
  router().Move(2, Screen(1505, 902));  // 5 pixels right, 2 up
  game.Frames(1);
  EXPECT_FLOAT_EQ(input().GetAxis("Mouse X"), 5.f / PointerRouter::kLookPixelsPerUnit);
  EXPECT_FLOAT_EQ(input().GetAxis("Mouse Y"), 2.f / PointerRouter::kLookPixelsPerUnit) << "dragging up looks up";
  // The axes carry the movement of one frame, not the distance since the finger went down, so a
  // frame without a Move reads 0 though the finger is still held.
  game.Frames(1);
  EXPECT_EQ(input().GetAxis("Mouse X"), 0.f) << "a still finger turns nothing";
  router().Up(2);
  game.Frames(2);
  EXPECT_EQ(input().GetAxis("Mouse X"), 0.f);
}

TEST_F(PointerRouterTest, ScriptFingersDragSlidersPushTheStickAndHoldControls) {
  // A drag by path starts at the widget's centre, x 600, where the slider reads 50; 250 pixels to
  // the right is x 850, and (850 - 100) / 10 gives 75.
  ASSERT_TRUE(game.RunScript("drag Canvas/Price 250 0 0.5\nexpect-value Canvas/Price 75\n").ok())
      << game.RunScript("expect-value Canvas/Price 75\n").message;
  // A drag by point counts in screen pixels from the top: 460 is canvas y 620, the middle of the
  // slider's height, and x 100 is its left end. Moving 500 along a 1000 pixel slider gives 50.
  ASSERT_TRUE(game.RunScript("drag 100,460 500 0 0.2\nexpect-value Canvas/Price 50\n").ok());
  auto* stick = game.Get<touch_controls::Joystick>("Canvas/Stick");
  ScriptResult st = game.RunScript("stick 0.5 0 0.5\n");
  ASSERT_TRUE(st.ok()) << st.message;
  // By the time the command returns the stick is released, so the held value can only be seen
  // through what AxisWatch recorded meanwhile.
  EXPECT_FLOAT_EQ(game.prefs().GetFloat("MostRight"), 0.5f) << "held at half right while the command ran";
  EXPECT_EQ(input().GetAxis("Horizontal"), 0.f);
  EXPECT_FALSE(stick->isPressed()) << "let go at the end";
  ASSERT_TRUE(game.RunScript("hold Canvas/Gas 0.2\n").ok());
  // Only the release is checked here: the axis the pedal feeds is back at 0 once the hold is over.
  EXPECT_EQ(input().GetAxis("Vertical"), 0.f);
}

// The cases share one game and run in order, so some depend on earlier ones: Music reads "off"
// until the toggle line flips it, and the first expect-log uses up the log line that the second
// then fails to find.
TEST_F(PointerRouterTest, ChecksAPlayerCanMakeHoldOrSayWhatTheyFound) {
  game.prefs().SetInt("Level", 4);
  game.engine().log().Info("the garage opened");
  // Exit code 0 means the check held and 1 that the game showed something else; none of these
  // lines is malformed.
  struct Case {
    const char* line;
    int exitCode;
    const char* found;  // part of what a failure found
  } cases[] = {
      {"expect-value Canvas/Price 0", 0, ""},
      {"expect-value Canvas/Price 3", 1, "\"0\""},
      {"expect-value Canvas/Music off", 0, ""},
      {"expect-value Canvas/Music on", 1, "\"off\""},
      {"expect-tag \"World/My Car\" Car", 0, ""},
      {"expect-tag \"World/My Car\" Player", 1, "tag \"Car\""},
      {"expect-pref-range Level 1 5", 0, ""},
      {"expect-pref-range Level 5 9", 1, "\"Level\" = int 4"},
      {"expect-pref-range Nothing 0 1", 1, "absent"},
      {"expect-no-pref Nothing", 0, ""},
      {"expect-no-pref Level", 1, "\"Level\" = int 4"},
      {"expect-interactable Canvas/Buy", 0, ""},
      {"expect-interactable Canvas/Locked", 1, "not interactable"},
      {"expect-not-interactable Canvas/Locked", 0, ""},
      {"expect-muted \"World/My Car\"", 0, ""},
      {"expect-unmuted \"World/My Car\"", 1, "it muted"},
      {"expect-near \"World/My Car\" 3 0 4 0.1", 0, ""},
      {"expect-near \"World/My Car\" 0 0 0 1", 1, "it 5.00 away"},
      {"expect-log garage opened", 0, ""},
      {"expect-log garage opened", 1, "no new line"},  // seen already
      {"click Canvas/Under", 1, "covered by \"Canvas/Cover\""},
      {"toggle Canvas/Music", 0, ""},
      {"expect-value Canvas/Music on", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptResult r = game.runner().RunLine(c.line);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.message;
    // An empty `found` marks a case with nothing further to look for.
    if (*c.found) {
      EXPECT_NE(r.found.find(c.found), std::string::npos) << r.found;
    }
  }
  // The refused click on "Under" must also have pressed nothing, not just reported a failure.
  EXPECT_EQ(Pref("under"), 0);
}

TEST_F(PointerRouterTest, NamesWithSpacesWorkQuotedInEveryCommandAndBareWhenAlone) {
  for (const char* line : {"click \"Canvas/Big Button\"", "click Canvas/Big Button"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(game.runner().RunLine(line).ok());
  }
  // One click from the quoted spelling and one from the bare one.
  EXPECT_EQ(Pref("big"), 2);
  for (const char* line : {"dump-scene \"Canvas/Big Button\"", "dump-scene Canvas/Big Button"}) {
    ScriptResult r = game.runner().RunLine(line);
    ASSERT_TRUE(r.ok()) << r.message;
    // rfind from position 0 can only match at the very start, so this is a prefix test: the dump
    // begins with the named object itself, unindented.
    EXPECT_EQ(r.output.rfind("Big Button", 0), 0u) << r.output;
  }
  // A distance of 0 within a tolerance of 0 holds, so the limit itself counts as near. The second
  // path stands where three coordinates could.
  EXPECT_TRUE(game.runner().RunLine("expect-near \"World/My Car\" \"World/My Car\" 0").ok());
  EXPECT_EQ(game.runner().RunLine("expect-near World/My Car 3 0 4 1").exitCode, ScriptResult::kBadScript)
      << "unquoted, the name's second word reads as the next argument";
}

// The test never lifts finger 7 itself: the pause has to do it, or the pedal would stay pressed in
// a game that no longer gets touches.
TEST_F(PointerRouterTest, AppPauseLiftsTheFingersAndTellsTheGameItLostFocus) {
  router().Down(7, Screen(1675, 175));
  game.Frames(1);
  ASSERT_TRUE(game.RunScript("app-pause\n").ok());
  EXPECT_FALSE(game.engine().application().isFocused());
  EXPECT_TRUE(game.engine().application().isPaused());
  // Both sides have to let go: the router forgets the finger and the pedal it held is released.
  EXPECT_FALSE(router().IsDown(7));
  EXPECT_FALSE(game.Get<touch_controls::TouchButton>("Canvas/Gas")->isPressed());
  ASSERT_TRUE(game.RunScript("app-resume\n").ok());
  EXPECT_TRUE(game.engine().application().isFocused());
  EXPECT_FALSE(game.engine().application().isPaused());
}

// A script's tap on a button reaches it exactly when a finger put down at the
// button's centre would: the same layouts played both ways, with what lies
// over the button (or near it) varied.
TEST(CoveredTaps, AScriptTapReachesAButtonExactlyWhenAFingerAtItsCentreWould) {
  const Rect button{800, 400, 200, 100};  // its centre: canvas (900, 450)
  // `cover` runs once the target button exists, so what it adds to the same canvas comes later
  // among the siblings and lies over the button.
  struct Case {
    const char* what;
    std::function<void(Scene&, SceneObject* canvas, SceneObject* target)> cover;
    bool reaches;
  };
  // Returns the Image so that a case can go on to change the one property it is about.
  auto picture = [](SceneObject* parent, Rect r) { return At(parent, "Cover", r)->AddComponent<Image>(); };
  // The target's canvas keeps its default sorting order, so the cases pass -5 to go beneath it and
  // 5 to go above it.
  auto canvasAt = [](Scene& s, int order) {
    SceneObject* c = s.CreateObject("Upper");
    c->AddComponent<Canvas>()->sortingOrder = order;
    c->AddComponent<RectTransform>();
    return c;
  };
  // The usual cover, 750..1050 by 350..550, hides the whole button. The corner picture starts at x
  // 920, 20 pixels right of the centre, so it hides part of the button yet must not stop the tap.
  const Case cases[] = {
      {"nothing over it", [](Scene&, SceneObject*, SceneObject*) {}, true},
      {"a picture over it", [&](Scene&, SceneObject* c, SceneObject*) { picture(c, {750, 350, 300, 200}); }, false},
      {"a picture that lets fingers through",
       [&](Scene&, SceneObject* c, SceneObject*) { picture(c, {750, 350, 300, 200})->raycastTarget = false; }, true},
      {"an unseen picture that still catches fingers",
       [&](Scene&, SceneObject* c, SceneObject*) { picture(c, {750, 350, 300, 200})->color = Color(0, 0, 0, 0); },
       false},
      {"a hidden panel",
       [&](Scene&, SceneObject* c, SceneObject*) { picture(c, {750, 350, 300, 200})->gameObject()->SetActive(false); },
       true},
      {"a panel whose picture is switched off",
       [&](Scene&, SceneObject* c, SceneObject*) { picture(c, {750, 350, 300, 200})->SetEnabled(false); }, true},
      {"a panel whose group lets fingers through",
       [&](Scene&, SceneObject* c, SceneObject*) {
         // The picture itself still has its raycastTarget on; it is the group on the same object
         // that lets fingers through.
         picture(c, {750, 350, 300, 200})->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
       },
       true},
      {"a picture over its corner, clear of its centre",
       [&](Scene&, SceneObject* c, SceneObject*) { picture(c, {920, 300, 200, 300}); }, true},
      {"a picture on a canvas drawn beneath",
       [&](Scene& s, SceneObject*, SceneObject*) { picture(canvasAt(s, -5), {0, 0, 1920, 1080}); }, true},
      {"a picture on a canvas drawn above",
       [&](Scene& s, SceneObject*, SceneObject*) { picture(canvasAt(s, 5), {0, 0, 1920, 1080}); }, false},
      {"its own label",
       [](Scene&, SceneObject*, SceneObject* t) { At(t, "Label", {0, 0, 200, 100})->AddComponent<Text>("BUY"); },
       true},
      {"a button of its own on its face",
       [](Scene&, SceneObject*, SceneObject* t) {
         // Counted from the target's corner, this is canvas 850..950 by 425..475, right over the
         // centre. Unlike the label, it has a Button of its own and so keeps the tap from the
         // outer one.
         SceneObject* inner = At(t, "Inner", {50, 25, 100, 50});
         inner->AddComponent<Image>();
         inner->AddComponent<Button>();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new game for each case, so "taps" starts from nothing and the exact counts below hold.
    GameHarness game{HarnessOptions{.seed = 3, .data = nullptr, .gameScenes = false}};
    game.AddScene("Board", [&](Scene& s) {
      SceneObject* canvas = s.CreateObject("Canvas");
      canvas->AddComponent<Canvas>();
      canvas->AddComponent<RectTransform>();
      Button* target = CountingButton(canvas, "Target", button, s, "taps");
      c.cover(s, canvas, target->gameObject());
    });
    ASSERT_TRUE(game.Load("Board"));
    // Asking must not press: if it did, the count after the finger's tap would be 2 and the test
    // for 1 below would fail.
    EXPECT_EQ(game.CanClick("Canvas/Target"), c.reaches) << "what the harness says of the button";
    PointerRouter& router = game.engine().pointer();
    router.Down(1, Screen(900, 450));
    router.Up(1);
    const bool fingerReached = game.prefs().GetInt("taps") == 1;
    EXPECT_EQ(fingerReached, c.reaches) << "a finger at the centre";

    const ScriptResult tap = game.runner().Click("Canvas/Target");
    // Compared with what the finger really did, not with the table, so the two ways of tapping are
    // held to each other.
    EXPECT_EQ(tap.ok(), fingerReached) << tap.message;
    // One from the finger and one from the script when the button is reachable, none from either
    // when it is not.
    EXPECT_EQ(game.prefs().GetInt("taps"), fingerReached ? 2 : 0);
    if (!fingerReached) EXPECT_NE(tap.found.find("covered by"), std::string::npos) << tap.found;
  }
}
