// The first lesson on a first launch, played by the player's controls across
// real frames: walking, running full forward, dragging the view, jumping --
// with the keys and mouse of the desktop (the axes and buttons the window
// feeds) and with the on-screen joystick and jump button pressed and dragged
// as a finger would. The lesson ends with "Tut_Controls" stored and the bus
// lesson's arrows and banner shown.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/ads/ga_manager.h"
#include "game/city/game_manager.h"
#include "game/city/tutorial.h"
#include "game/state/keys.h"
#include "platform/analytics_sdk/analytics_runtime.h"
#include "platform/touch_controls/joystick.h"
#include "platform/touch_controls/touch_button.h"
#include "scenes/prefabs/ad_layer_prefab.h"
#include "tests/support/game_harness.h"

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr const char* kMoveHint = "**/tut_MoveJoystickTxt";
constexpr const char* kRunHint = "**/tut_MoveJoystickFastTxt";
constexpr const char* kLookHint = "**/tut_LookAroundTxt";
constexpr const char* kJumpHint = "**/tut_JumpTxt";
constexpr const char* kRunItem = "**/ActionRow/RunBtn";
constexpr const char* kLookItem = "**/ActionRow/LookAroundArea";
constexpr const char* kJumpItem = "**/ActionRow/JumpBtn";
constexpr const char* kBusArrows = "**/tut_GoToBusStopArrows";
constexpr const char* kBanner = "**/instructionPanel";

class FirstLaunch : public testing_support::GameHarness {
 public:
  FirstLaunch() {
    AddScene("Services", [](engine::Scene& s) {
      s.CreateObject("GAManager")->AddComponent<GAManager>();
      scenes::CreateAdLayer(s);
    });
  }
  void Enter() {
    ASSERT_TRUE(Load("Services"));
    ASSERT_TRUE(Load("DADodi"));
    Tick(0.1);
  }
  GameManager& gm() { return *GameManager::Instance(engine()); }
  touch_controls::Joystick& Stick() { return *Get<touch_controls::Joystick>("**/Joystick"); }
  Vector3 PlayerAt() { return gm().player->transform()->position(); }
  // What the hints, the action row, the arrows and the banner show, in one
  // line a failure prints whole.
  std::string Screen() {
    std::string s;
    for (const char* p : {kMoveHint, kRunHint, kLookHint, kJumpHint, kRunItem, kLookItem, kJumpItem, kBusArrows,
                          kBanner})
      if (IsShown(p)) s += std::string(p + 3) + " ";
    return s;
  }
  bool SentProgression(const std::string& status, const std::string& lesson, const std::string& phase) {
    for (auto& e : analytics_sdk::AnalyticsRuntime::Of(engine()).Events(analytics_sdk::kGameAnalyticsLibrary,
                                                                         "progression"))
      if (e.fields.value("status", "") == status && e.fields.value("progression01", "") == "Tutorial" &&
          e.fields.value("progression02", "") == lesson && e.fields.value("progression03", "") == phase)
        return true;
    return false;
  }
};

// One way of playing the lesson: how the player pushes forward (a share of
// full reach), how far is all the way, how the player lets go, drags the
// view and jumps.
struct Controls {
  const char* name;
  float allTheWay;
  std::function<void(FirstLaunch&, float)> push;
  std::function<void(FirstLaunch&)> release;
  std::function<void(FirstLaunch&)> drag;
  std::function<void(FirstLaunch&)> jump;
};

// The keys, the mouse and a gamepad's sticks reach the game as the axes and
// buttons the window feeds each frame (W or the left stick "Vertical", a
// mouse drag or the right stick "Mouse X", Space or A "Jump").
const Controls kKeysAndMouse{
    "KeysAndMouse",
    1.f,
    [](FirstLaunch& h, float forward) { h.engine().input().SetAxis("Vertical", forward); },
    [](FirstLaunch& h) { h.engine().input().SetAxis("Vertical", 0.f); },
    [](FirstLaunch& h) {
      h.engine().input().SetAxis("Mouse X", 0.4f);
      h.Frames(3);
      h.engine().input().SetAxis("Mouse X", 0.f);
    },
    [](FirstLaunch& h) {
      h.engine().input().SetButton("Jump", true);
      h.Frames(1);
      h.engine().input().SetButton("Jump", false);
    },
};

// A finger on the on-screen joystick, dragged up by a share of its radius;
// the look-around area hands its drag to the view as the mouse does; the
// jump button pressed where it shows.
const Controls kTouchScreen{
    "TouchScreen",
    // Once the run hint shows, four fifths of the stick's reach is full
    // forward.
    0.8f,
    [](FirstLaunch& h, float forward) {
      touch_controls::Joystick& stick = h.Stick();
      const Vector2 at = stick.Center() + Vector2{0.f, stick.radius * forward};
      if (!stick.isPressed()) {
        ASSERT_TRUE(stick.PointerDown(stick.Center()));
      }
      stick.Drag(at);
    },
    [](FirstLaunch& h) { h.Stick().PointerUp(); },
    [](FirstLaunch& h) {
      h.engine().input().SetAxis("Mouse X", -0.3f);
      h.Frames(3);
      h.engine().input().SetAxis("Mouse X", 0.f);
    },
    [](FirstLaunch& h) {
      auto* jump = h.Get<touch_controls::TouchButton>(kJumpItem);
      ASSERT_TRUE(jump);
      ASSERT_TRUE(jump->Press()) << "the jump button is there to press";
      h.Frames(1);
      jump->Release();
    },
};

void PrintTo(const Controls& c, std::ostream* os) { *os << c.name; }

class ControlsLesson : public testing::TestWithParam<Controls> {};

TEST_P(ControlsLesson, WalkRunLookAndJumpEndTheLessonAndStartTheBusLesson) {
  const Controls& c = GetParam();
  FirstLaunch h;
  h.Enter();
  EXPECT_EQ(h.Screen(), "tut_MoveJoystickTxt ActionRow/RunBtn ");
  const Vector3 start = h.PlayerAt();

  // A jump or a drag before their step teaches nothing (Space and the mouse
  // work whatever the screen shows).
  kKeysAndMouse.jump(h);
  kKeysAndMouse.drag(h);
  h.Tick(1.2);
  EXPECT_EQ(h.Screen(), "tut_MoveJoystickTxt ActionRow/RunBtn ");

  // Walking: the run item goes at once and the run hint comes a second later.
  c.push(h, 0.5f);
  h.Frames(2);
  EXPECT_FALSE(h.IsShown(kRunItem));
  h.Tick(0.5);
  EXPECT_TRUE(h.IsShown(kMoveHint)) << "not before a second has passed";
  h.Tick(0.6);
  EXPECT_EQ(h.Screen(), "tut_MoveJoystickFastTxt ActionRow/RunBtn ");
  EXPECT_FLOAT_EQ(h.Stick().verticalMoveScale, 1.3f) << "a shorter push now runs";
  EXPECT_GT(Vector3::Distance(h.PlayerAt(), start), 0.5f) << "the player walked";

  // Half-way forward is no run.
  h.Tick(2.0);
  EXPECT_EQ(h.Screen(), "tut_MoveJoystickFastTxt ActionRow/RunBtn ");

  // Full forward: the look-around step a second later.
  c.push(h, c.allTheWay);
  h.Tick(0.3);
  c.release(h);
  EXPECT_TRUE(h.IsShown(kRunHint));
  h.Tick(0.8);
  EXPECT_EQ(h.Screen(), "tut_LookAroundTxt ActionRow/LookAroundArea ");

  // A jump now is still too early; a drag of the view brings the jump step.
  kKeysAndMouse.jump(h);
  h.Tick(0.1);
  EXPECT_FALSE(h.IsShown(kJumpHint));
  c.drag(h);
  h.Tick(1.05);
  EXPECT_EQ(h.Screen(), "tut_JumpTxt ActionRow/JumpBtn ");
  EXPECT_EQ(h.Pref(keys::Tut_Controls), std::nullopt);

  // The jump ends the lesson; the bus lesson follows a second later.
  c.jump(h);
  EXPECT_EQ(h.Pref(keys::Tut_Controls), "1");
  EXPECT_EQ(h.Screen(), "");
  EXPECT_TRUE(h.SentProgression("Complete", "_1", "_Controls_Complete"));
  h.Tick(1.05);
  EXPECT_EQ(h.Screen(),
            "ActionRow/RunBtn ActionRow/LookAroundArea ActionRow/JumpBtn tut_GoToBusStopArrows instructionPanel ");
  EXPECT_EQ(h.TextOf("**/instructionPanel/instructionText"), "GO TO BUS STOP");
  EXPECT_TRUE(h.SentProgression("Start", "_2", "_Bus_Stop_Start"));
}

INSTANTIATE_TEST_SUITE_P(Played, ControlsLesson, testing::Values(kKeysAndMouse, kTouchScreen),
                         [](const testing::TestParamInfo<Controls>& i) { return std::string(i.param.name); });

// Quitting in the middle: the lesson starts again from its beginning; quitting
// after the jump but before the bus lesson showed brings the bus lesson.
TEST(ControlsLessonRestart, AQuitBeforeTheJumpRestartsTheLessonAndOneAfterItResumesAtTheBusLesson) {
  FirstLaunch h;
  h.Enter();
  kKeysAndMouse.push(h, 1.f);
  h.Tick(1.1);
  h.Tick(1.1);
  kKeysAndMouse.release(h);
  kKeysAndMouse.drag(h);
  h.Tick(1.1);
  ASSERT_TRUE(h.IsShown(kJumpHint));
  h.Restart();
  h.Enter();
  EXPECT_EQ(h.Screen(), "tut_MoveJoystickTxt ActionRow/RunBtn ");
  EXPECT_EQ(h.gm().tutorial().controlsStep(), city::Tutorial::ControlsStep::Move);

  kKeysAndMouse.push(h, 1.f);
  h.Tick(1.1);
  h.Tick(1.1);
  kKeysAndMouse.release(h);
  kKeysAndMouse.drag(h);
  h.Tick(1.1);
  kKeysAndMouse.jump(h);
  h.Tick(0.5);
  h.Restart();
  h.Enter();
  EXPECT_EQ(h.Screen(),
            "ActionRow/RunBtn ActionRow/LookAroundArea ActionRow/JumpBtn tut_GoToBusStopArrows instructionPanel ");
  EXPECT_EQ(h.TextOf("**/instructionPanel/instructionText"), "GO TO BUS STOP");
}

}  // namespace
