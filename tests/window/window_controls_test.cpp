// The on-screen controls in the window, played with the mouse as a finger:
// real SDL events through the real window loop on the real game. The
// joystick walks the player, the GAS pedal drives the car and the speedometer
// reads it, the steering wheel turns the car. Run through run_under_xvfb.sh.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/game_setup.h"
#include "app/options.h"
#include "app/window/game_window.h"
#include "app/window/window_host.h"
#include "app/window/window_script.h"
#include "engine/core/engine.h"
#include "engine/script/script_runner.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "tests/window/window_test_support.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using namespace window_test;

// The city in free play with the lessons done and cash for the sedan.
constexpr const char* kCity =
    "set-pref Tut_Controls int 1\nset-pref Tut_GoToBusStop int 1\nset-pref Tut_PurchaseCar int 1\n"
    "set-pref Tut_CarWash int 1\nset-pref Tut_Customize int 1\nset-pref Tut_GetLicense int 1\n"
    "set-pref Tut_Racing int 1\nset-pref Tut_SellCar int 1\nset-pref Tut_PurchaseAnotherCar int 1\n"
    "set-pref Tut_Map int 1\nset-pref Tut_Stunt int 1\nset-pref Tut_TowTruck int 1\nset-pref Tutorial int 1\n"
    "set-pref TotalCoins int 15000\n";

// On from kCity: the player walks up to the junkyard's seller, buys the
// sedan, walks round it to the driver's door and gets in.
constexpr const char* kInTheSedan =
    "load DADodi\nwait 0.5\n"
    "place **/player -120 0 -101 270\nwait 0.3\n"
    "walk-to **/Car_1_Sedan/SellerTrigger/ChatPoint 10\nwait 0.3\n"
    "click **/buyCarButton\nwait 2\n"
    "click **/purchaseChatPanel/Car_1_Sedan/carPurchasingChat/PurchaseBtn\nwait 2.2\n"
    "walk-to -123.5,0,-98 10\nwalk-to -123.5,0,-93.8 10\nwalk-to **/Car_1_Sedan/carExitPoint 10\nwait 0.3\n"
    "click **/getIncarButton\nwait 0.5\nexpect-active **/car_canvas\n";

// A small window: the controls answer the same, and the software renderer
// of a test display draws it quickly.
window::WindowConfig SmallWindow() {
  window::WindowConfig config;
  config.width = 640;
  config.height = 360;
  return config;
}

struct Game : WindowSession {
  Game() : WindowSession(TempDir("window-controls")) { shutDownGame = true; }

  bool Open() {
    return OpenWindow(SmallWindow(), [this] { return ProgramGame(7, dir + "/unused.txt"); });
  }
  bool Play(const std::string& script) { return WindowSession::Play(script, "controls.txt"); }
  // A scene of the test's own instead of the game.
  bool OpenWith(engine::SceneBuilder build) {
    return OpenWindow(SmallWindow(), [&build] { return EngineWith(std::move(build)); });
  }
  float Scale() const { return static_cast<float>(window->height()) / 1080.f; }
};

std::string Num(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

float Yaw(const engine::SceneObject* o) { return o->transform()->eulerAngles().y; }
float SignedTurn(float from, float to) { return std::fmod(to - from + 540.f, 360.f) - 180.f; }

TEST(XvfbControls, AMouseDragOnTheJoystickWalksThePlayer) {
  Game g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Play(std::string(kCity) + "load DADodi\nwait 0.5\nframes 2\n"));
  engine::SceneObject* player = g.Find("**/player");
  ASSERT_NE(player, nullptr);
  const Vector3 before = player->transform()->position();
  const Vector2 c = g.Centre("**/fp_Canvas/Controls/Joystick");
  // Pressed on the pad, pushed up (forward) by most of its radius and held
  // there for two seconds, then let go.
  const std::string x = Num(c.x), up = Num(c.y - 90 * g.Scale());
  ASSERT_TRUE(g.Play("mouse-down " + x + " " + Num(c.y) + "\nmouse-move " + x + " " + up + "\nframes 120\n"));
  EXPECT_GT(g.game->input().GetAxis("Vertical"), 0.5f) << "the stick pushes forward while held";
  ASSERT_TRUE(g.Play("mouse-up " + x + " " + up + "\nframes 2\n"));
  const float walked = Vector3::Distance(before, player->transform()->position());
  EXPECT_GT(walked, 3.f) << "the player hardly moved";
  EXPECT_EQ(g.game->input().GetAxis("Vertical"), 0.f) << "let go, the stick stops";
}

TEST(XvfbControls, HoldingGasMakesTheSpeedometerReadAboveTwentyWithinThreeSeconds) {
  Game g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Play(std::string(kCity) + kInTheSedan + "frames 2\n"));
  auto* speedo = g.Find("**/GaugeGroup/Speedometer")->GetComponent<engine::Text>();
  ASSERT_NE(speedo, nullptr);
  EXPECT_EQ(speedo->text(), "0");
  ASSERT_TRUE(g.Play("hold **/ControlGroup/AccelBtn 3\n"));
  EXPECT_GT(std::stoi(speedo->text()), 20) << speedo->text();
  // The pedal let go with the mouse button.
  EXPECT_FALSE(g.game->pointer().IsDown(window::GameWindow::kMouseFinger));
  EXPECT_EQ(g.game->input().GetAxis("Vertical"), 0.f);
}

TEST(XvfbControls, TurningTheOnScreenWheelTurnsTheCar) {
  Game g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Play(std::string(kCity) + "set-pref Controls string Steering\n" + kInTheSedan + "frames 2\n"));
  ASSERT_TRUE(g.Find("**/steeringControls")->activeInHierarchy());
  engine::SceneObject* car = g.Find("**/allCars/Car_1_Sedan");
  ASSERT_TRUE(g.Play("hold Vertical 1.2\n"));  // rolling, by the W key
  struct Case {
    const char* name;
    float dx;  // the drag across the wheel's top, in canvas units
    float sign;
  };
  for (const Case c : {Case{"right", 300, 1.f}, Case{"left", -300, -1.f}}) {
    SCOPED_TRACE(c.name);
    // The wheel grabbed at its top and turned while the car coasts.
    const float before = Yaw(car);
    const Vector2 w = g.Centre("**/steeringControls");
    const float top = w.y - 100 * g.Scale();
    ASSERT_TRUE(g.Play("drag " + Num(w.x) + " " + Num(top) + " " + Num(c.dx * g.Scale()) + " 0 1\n"));
    const float turned = SignedTurn(before, Yaw(car));
    EXPECT_GT(turned * c.sign, 10.f) << "turned " << turned << " degrees";
    ASSERT_TRUE(g.Play("hold Vertical 0.5\n"));
  }
}

// SDL's finger events, as a touch screen sends them: one finger holds GAS
// while another turns the wheel.
TEST(XvfbControls, TwoFingersOnATouchScreenDriveAndSteerAtOnce) {
  Game g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Play(std::string(kCity) + "set-pref Controls string Steering\n" + kInTheSedan + "frames 2\n"));
  engine::SceneObject* car = g.Find("**/allCars/Car_1_Sedan");
  const float before = Yaw(car);
  const float w = static_cast<float>(g.window->width()), h = static_cast<float>(g.window->height());
  auto finger = [&](Uint32 type, SDL_FingerID id, Vector2 px) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = px.x / w;
    e.tfinger.y = px.y / h;
    e.tfinger.pressure = 1.f;
    SDL_PushEvent(&e);
  };
  const Vector2 gas = g.Centre("**/ControlGroup/AccelBtn");
  const Vector2 wheel = g.Centre("**/steeringControls");
  const Vector2 top{wheel.x, wheel.y - 100 * g.Scale()};
  finger(SDL_FINGERDOWN, 21, gas);
  finger(SDL_FINGERDOWN, 22, top);
  g.window->Step(window::GameWindow::kFixedStep);
  EXPECT_EQ(g.game->pointer().TargetOf(window::GameWindow::kFirstTouchFinger),
            engine::PointerRouter::Target::Control);
  EXPECT_EQ(g.game->input().touchCount(), 2);
  for (int i = 1; i <= 90; ++i) {
    finger(SDL_FINGERMOTION, 22, {top.x + std::min(i, 30) * 10 * g.Scale(), top.y});
    g.window->Step(window::GameWindow::kFixedStep);
  }
  auto* speedo = g.Find("**/GaugeGroup/Speedometer")->GetComponent<engine::Text>();
  EXPECT_GT(std::stoi(speedo->text()), 10) << "GAS held by the first finger";
  EXPECT_GT(SignedTurn(before, Yaw(car)), 10.f) << "turned right by the second";
  finger(SDL_FINGERUP, 21, gas);
  finger(SDL_FINGERUP, 22, top);
  g.window->Step(window::GameWindow::kFixedStep);
  g.window->Step(window::GameWindow::kFixedStep);
  EXPECT_EQ(g.game->input().touchCount(), 0);
  EXPECT_EQ(g.game->input().GetAxis("Vertical"), 0.f);
}

TEST(XvfbControls, WindowScriptsTypeTextDragSlidersAndPhotographTheGameAsItIsNow) {
  Game g;
  ASSERT_TRUE(g.OpenWith([](engine::Scene& s) {
    engine::SceneObject* canvas = MakeCanvas(s, "Canvas");
    engine::SceneObject* field = Place(canvas, "Name Field", {100, 800, 800, 120});
    field->AddComponent<engine::Image>(engine::Color::White());
    field->AddComponent<engine::InputField>();
    engine::SceneObject* bar = Place(canvas, "Price", {100, 500, 1000, 60});
    bar->AddComponent<engine::Image>(engine::Color::Gray());
    bar->AddComponent<engine::Slider>()->maxValue = 100;
    engine::Ref<engine::SceneObject> banner(
        Panel(canvas, "Banner", {1300, 100, 500, 400}, engine::Color(1, 0, 0, 1))->gameObject());
    MakeButton(canvas, "HideBannerBtn", {1300, 800, 300, 150}, engine::Color::Gray())
        ->onClick.AddListener([banner] {
          if (engine::SceneObject* b = banner.get()) b->SetActive(false);
        });
  }));
  ASSERT_TRUE(g.Play("frames 2\nmouse-click \"Canvas/Name Field\"\ntext Ann Lee \u00e9\nkey Return\n"));
  EXPECT_EQ(g.Find("Canvas/Name Field")->GetComponent<engine::InputField>()->text(), "Ann Lee \u00e9");

  // Pressed a twentieth in from the bar's left end and dragged three
  // quarters of its width along it: the value follows to 80 of 100.
  const float s = g.Scale();
  const Vector2 left{150 * s, (1080 - 530) * s};
  ASSERT_TRUE(g.Play("drag " + Num(left.x) + " " + Num(left.y) + " " + Num(750 * s) + " 0 0.3\n"));
  EXPECT_NEAR(g.Find("Canvas/Price")->GetComponent<engine::Slider>()->value(), 80.f, 2.f);

  // The banner hidden by undrawn script frames: the screenshot still shows
  // the game as it is now.
  const std::string png = g.dir + "/now.png";
  ASSERT_TRUE(g.Play("click Canvas/HideBannerBtn\nscreenshot " + png + "\n"));
  Picture pic = LoadPng(png);
  ASSERT_TRUE(pic.ok());
  const Vector2 banner{1550 * s, (1080 - 300) * s};
  EXPECT_FALSE(Near(pic.at(static_cast<int>(banner.x), static_cast<int>(banner.y)), {255, 0, 0}, 30))
      << "the banner is gone from the picture";
}

}  // namespace
