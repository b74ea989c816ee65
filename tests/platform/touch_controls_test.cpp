// The on-screen touch controls feed the engine's Input as a finger holds
// them: the joystick with its vertical move scale, hold buttons, the
// steering wheel and the nitro button -- and only where a finger can reach.
#include <gtest/gtest.h>

#include "engine/app/input.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "platform/touch_controls/joystick.h"
#include "platform/touch_controls/nitro_button.h"
#include "platform/touch_controls/steering_wheel.h"
#include "platform/touch_controls/touch_button.h"

using namespace engine;
using namespace touch_controls;

namespace {

struct TouchControlsTest : ::testing::Test {
  Engine e;
  Scene* scene = nullptr;
  SceneObject* canvas = nullptr;
  void SetUp() override {
    e.scenes().Register(0, "Hud", [](Scene&) {});
    scene = e.scenes().LoadNow(0);
    canvas = scene->CreateObject("fp_Canvas");
    canvas->AddComponent<Canvas>();
  }
  // A 200 x 200 widget whose centre is at `center` of the canvas.
  template <class T>
  T* Widget(const char* name, Vector2 center, SceneObject* parent = nullptr) {
    auto* o = (parent ? parent : canvas)->CreateChild(name);
    auto* rt = o->AddComponent<RectTransform>();
    // Anchoring to the canvas's lower left corner makes anchoredPosition the same as canvas
    // coordinates, so tests can give finger positions directly.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->anchoredPosition = center;
    rt->sizeDelta = {200, 200};
    // The control is added last, so its RectTransform is already there when it starts.
    return o->AddComponent<T>();
  }
  Input& in() { return e.input(); }
};

}  // namespace

TEST_F(TouchControlsTest, JoystickFeedsTheMoveAxesScaled) {
  auto* stick = Widget<Joystick>("jostickHat", {200, 200});
  auto* handle = stick->gameObject()->CreateChild("Handle")->AddComponent<RectTransform>();
  stick->handle = handle;
  ASSERT_EQ(stick->Center(), Vector2(200, 200));

  struct Case {
    const char* name;
    float scale;
    Vector2 finger;
    float horizontal, vertical;
  };
  // The widget is 200 wide, so its radius is 100 and (260, 120) around the centre (200, 200) gives
  // 60/100 and -80/100. With scale 1.3, 0.8 becomes 1.04 and is held to 1, and 0.5 becomes 0.65.
  // (203, 202) is under 4 units off centre and reads as zero.
  const Case cases[] = {
      {"half forward", 1.f, {200, 250}, 0.f, 0.5f},
      {"right and back", 1.f, {260, 120}, 0.6f, -0.8f},
      {"beyond the rim stays on it", 1.f, {200, 500}, 0.f, 1.f},
      {"scaled: 0.8 forward reads full", 1.3f, {200, 280}, 0.f, 1.f},
      {"scaled: half forward", 1.3f, {200, 250}, 0.f, 0.65f},
      {"inside the dead zone", 1.f, {203, 202}, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stick->verticalMoveScale = c.scale;
    ASSERT_TRUE(stick->PointerDown({200, 200}));
    stick->Drag(c.finger);
    // The stick writes its axes during a frame, so one has to run before they are read. Letting go
    // clears them at once, which is why no frame follows PointerUp().
    e.RunFrames(1);
    EXPECT_NEAR(in().GetAxis("Horizontal"), c.horizontal, 1e-4f);
    EXPECT_NEAR(in().GetAxis("Vertical"), c.vertical, 1e-4f);
    stick->PointerUp();
    EXPECT_EQ(in().GetAxis("Vertical"), 0.f);
    EXPECT_EQ(handle->anchoredPosition, Vector2(0, 0)) << "the handle recentres";
  }
  // HoldAt takes a position as a share of the radius, so 0.5 puts the handle 50 units up.
  stick->HoldAt({0, 0.5f});
  EXPECT_EQ(handle->anchoredPosition, Vector2(0, 50)) << "the handle follows the finger";

  // Let go, the joystick leaves the axes to the keyboard.
  stick->Release();
  in().SetAxis("Vertical", 1.f);
  // Two frames pass with the stick released. If it went on writing zeros, the 1 set here would be
  // lost.
  e.RunFrames(2);
  EXPECT_EQ(in().GetAxis("Vertical"), 1.f);
}

TEST_F(TouchControlsTest, ControlsTakeOnlyTheFingersThatReachThem) {
  // The button hangs under a parent that can be locked through its group or hidden as an object,
  // so both ways of blocking it come from above and not from the button itself.
  auto* row = canvas->CreateChild("controls");
  auto* group = row->AddComponent<CanvasGroup>();
  auto* brake = Widget<TouchButton>("BrakeBtn", {1700, 200}, row);
  brake->buttonName = "Brake";

  group->interactable = false;
  EXPECT_FALSE(brake->PointerDown({1700, 200})) << "a locked group";
  group->interactable = true;
  row->SetActive(false);
  EXPECT_FALSE(brake->Press()) << "a hidden control";
  row->SetActive(true);

  ASSERT_TRUE(brake->Press());
  e.RunFrames(1);
  EXPECT_TRUE(in().GetButton("Brake"));
  // Hidden while held, it lets go.
  row->SetActive(false);
  // No frame runs between hiding and this check, so the release happens within SetActive. A locked
  // group is noticed on the next frame instead.
  EXPECT_FALSE(brake->isPressed());
  EXPECT_FALSE(in().GetButton("Brake"));
  row->SetActive(true);

  // Locked while held: let go on the next frame.
  ASSERT_TRUE(brake->Press());
  group->interactable = false;
  e.RunFrames(1);
  EXPECT_FALSE(brake->isPressed());
  EXPECT_FALSE(in().GetButton("Brake"));
}

TEST_F(TouchControlsTest, PedalsAndArrowsHoldTheirAxis) {
  auto* gas = Widget<TouchButton>("GasBtn", {1800, 200});
  gas->axisName = "Vertical";
  gas->axisValue = 1.f;
  auto* left = Widget<TouchButton>("LeftBtn", {200, 200});
  left->axisName = "Horizontal";
  left->axisValue = -1.f;
  ASSERT_TRUE(gas->Press());
  ASSERT_TRUE(left->Press());
  // Half a second of holding leaves both axes at their full value: a pedal neither ramps up nor
  // wears off.
  e.RunFor(0.5);
  EXPECT_EQ(in().GetAxis("Vertical"), 1.f);
  EXPECT_EQ(in().GetAxis("Horizontal"), -1.f);
  gas->Release();
  EXPECT_EQ(in().GetAxis("Vertical"), 0.f);
  // Letting go of the gas clears the axis it feeds and leaves the arrow's alone.
  EXPECT_EQ(in().GetAxis("Horizontal"), -1.f);
}

TEST_F(TouchControlsTest, SteeringWheelTurnsWithTheFingerAndSpringsBack) {
  auto* wheel = Widget<SteeringWheel>("steeringControls", {300, 300});
  ASSERT_TRUE(wheel->PointerDown({300, 400}));  // top of the wheel
  // The wheel adds up the turn between finger positions, so the drag goes in steps of about 45
  // degrees. 90 of at most 180 degrees then gives an axis value of 0.5.
  wheel->Drag({370, 370});
  wheel->Drag({400, 300});  // a quarter turn clockwise
  e.RunFrames(1);
  EXPECT_NEAR(wheel->angle(), 90.f, 0.01f);
  EXPECT_NEAR(in().GetAxis("Horizontal"), 0.5f, 1e-4f);
  EXPECT_GT(Vector3::Dot(wheel->transform()->up(), {1, 0, 0}), 0.99f) << "drawn turned: its top points right";

  // On round past half a turn, held at the stop.
  wheel->Drag({370, 230});
  wheel->Drag({300, 200});
  wheel->Drag({230, 230});
  e.RunFrames(1);
  EXPECT_NEAR(wheel->angle(), 180.f, 0.01f);
  EXPECT_NEAR(in().GetAxis("Horizontal"), 1.f, 1e-4f);

  wheel->PointerUp();
  e.RunFor(0.2);
  // At 400 degrees a second, 0.2 s takes off 80 and leaves about 100. The tolerance of 8 covers
  // one frame, which is worth about 6.7 degrees.
  EXPECT_NEAR(wheel->angle(), 180.f - 400.f * 0.2f, 8.f) << "springs back";
  // The whole way back takes 180 / 400 = 0.45 s, so after 0.6 s the wheel rests at exactly zero.
  e.RunFor(0.4);
  EXPECT_EQ(wheel->angle(), 0.f);
  EXPECT_EQ(in().GetAxis("Horizontal"), 0.f);
  in().SetAxis("Horizontal", -1.f);
  e.RunFrames(1);
  EXPECT_EQ(in().GetAxis("Horizontal"), -1.f) << "centred and let go, it stays quiet";
}

TEST_F(TouchControlsTest, NitroBurnsItsChargeAndRefills) {
  auto* nitro = Widget<NitroButton>("NitroBtn", {1600, 400});
  auto* fill = nitro->gameObject()->CreateChild("Fill")->AddComponent<Image>();
  fill->type = ImageType::Filled;
  // Wired by the button itself from its first child at Awake.
  nitro->Awake();
  ASSERT_EQ(nitro->fillImage.get(), fill);
  EXPECT_EQ(nitro->charge(), 1.f);

  ASSERT_TRUE(nitro->Press());
  e.RunFor(2.0);
  EXPECT_TRUE(in().GetButton("Nitro"));
  EXPECT_TRUE(nitro->boosting());
  // Half the charge goes in 2 s, so a full one lasts 4 s. The 2.5 s that follow make 4.5 s, enough
  // to reach exactly zero.
  EXPECT_NEAR(nitro->charge(), 0.5f, 0.02f);
  e.RunFor(2.5);
  EXPECT_EQ(nitro->charge(), 0.f);
  EXPECT_FALSE(in().GetButton("Nitro")) << "empty: no boost though still held";

  // A pickup fills it: the held button boosts again.
  fill->SetFillAmount(1.f);
  e.RunFrames(1);
  EXPECT_TRUE(in().GetButton("Nitro"));
  nitro->Release();
  EXPECT_FALSE(in().GetButton("Nitro"));
  float left = nitro->charge();
  e.RunFor(1.0);
  EXPECT_EQ(nitro->charge(), left) << "charge burns only while held";
}
