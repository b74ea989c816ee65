// The game's screens in a real window (Xvfb in CI) of a desktop's and a
// phone's sizes, played through window scripts and real SDL events: what
// the window drew has no overlapping controls, the haggle slider answers a
// mouse drag of a measured length with the value its rectangle gives, and
// the chase camera stays in front of a wall while the car reverses.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/game_setup.h"
#include "app/options.h"
#include "app/window/game_window.h"
#include "app/window/png_writer.h"
#include "app/window/window_host.h"
#include "app/window/window_script.h"
#include "engine/core/engine.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/media/material.h"
#include "engine/media/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/script/script_runner.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "platform/vehicle/car_camera.h"
#include "platform/vehicle/car_controller.h"
#include "tests/window/window_test_support.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using namespace window_test;
using Px = Picture::Px;

// The program's game (or one the test made) in a window of the given size.
struct Session : WindowSession {
  Session() : WindowSession(TempDir("screens")) {}
  bool Open(int width, int height, std::unique_ptr<engine::Engine> g = {}) {
    window::WindowConfig config;
    config.width = width;
    config.height = height;
    return OpenWindow(config, [&] {
      // No start-up scene of its own: the script loads one.
      return g ? std::move(g) : ProgramGame(1, dir + "/none.txt");
    });
  }
  bool Play(const std::string& script) { return WindowSession::Play(script, "screen.txt"); }
};

void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

void PushKey(Uint32 type, SDL_Scancode sc) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  SDL_PushEvent(&e);
}

// The full-screen ad on show, if any, closed with the mouse on its X once
// it lets itself be closed.
bool CloseAd(Session& s) {
  for (int tries = 0; tries < 20; ++tries) {
    engine::SceneObject* shown = nullptr;
    engine::Scene& persistent = s.game->scenes().persistentScene();
    for (int i = 0; i < persistent.rootCount(); ++i) {
      engine::SceneObject* root = persistent.GetRoot(i);
      if (root->activeInHierarchy() && root->name().find("FullScreenAd") != std::string::npos) shown = root;
    }
    if (!shown) return true;
    engine::SceneObject* x = shown->FindDeep("CloseBtn");
    if (!x) return false;
    const Vector2 c = s.ScreenRect(x).center();
    PushMouse(SDL_MOUSEMOTION, int(c.x), int(c.y));
    PushMouse(SDL_MOUSEBUTTONDOWN, int(c.x), int(c.y));
    s.Frames(1);
    PushMouse(SDL_MOUSEBUTTONUP, int(c.x), int(c.y));
    s.Frames(30);
  }
  return false;
}

constexpr const char* kFreePlay =
    "set-pref Tut_Controls int 1\nset-pref Tut_GoToBusStop int 1\nset-pref Tut_PurchaseCar int 1\n"
    "set-pref Tut_CarWash int 1\nset-pref Tut_Customize int 1\nset-pref Tut_GetLicense int 1\n"
    "set-pref Tut_Racing int 1\nset-pref Tut_SellCar int 1\nset-pref Tut_PurchaseAnotherCar int 1\n"
    "set-pref Tut_Map int 1\nset-pref Tut_Stunt int 1\nset-pref Tut_TowTruck int 1\nset-pref Tutorial int 1\n"
    "set-pref ProfileSubmitted int 1\nset-pref PlayerName string Dealer\n";

// The seller of the old sedan at the junkyard, talking; with the ad layer
// of a launch's start-up scene when the screen needs an ad.
const std::string kToTheSeller = "move **/player **/Car_1_Sedan/SellerTrigger/ChatPoint\nwait 0.3\n"
                                 "click **/buyCarButton\nwait 2\n";
const std::string kSellerChat = std::string(kFreePlay) + "load DADodi\nwait 2\n" + kToTheSeller;
const std::string kSellerChatWithAds =
    std::string(kFreePlay) +
    "load Startup\nwait 10\nframes 2\n"
    // The launch's app-open ad, closed on its X.
    "mouse-click \"**/AdmobClient FullScreenAd/Panel/CloseBtn\"\nframes 2\n"
    "load DADodi\nwait 2\n" + kToTheSeller;

struct ScreenCase {
  const char* name;
  std::string script;
  std::string then = {};  // played once a full-screen ad the first part brought is closed
};

TEST(XvfbScreens, NothingOverlapsOnTheScreensAtEachWindowSize) {
  const ScreenCase screens[] = {
      {"the main menu", std::string(kFreePlay) + "load MainMenu\nwait 0.5\nframes 2\n"},
      {"the city on foot", std::string(kFreePlay) + "load DADodi\nwait 1\nframes 2\n"},
      {"a seller's chat", kSellerChat + "frames 2\n"},
      {"driving", kSellerChatWithAds + "click **/purchaseChatPanel/Car_1_Sedan/carPurchasingChat/PurchaseBtn\nwait 3\n",
       "move **/player **/Car_1_Sedan/carExitPoint\nwait 0.3\nclick **/getIncarButton\n"
       "wait 0.5\nexpect-active **/car_canvas\nframes 2\n"},
  };
  const struct {
    int w, h;
  } sizes[] = {{1280, 720}, {1920, 1080}, {2400, 1080}};
  for (const auto& size : sizes)
    for (const ScreenCase& screen : screens) {
      SCOPED_TRACE(std::string(screen.name) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      Session s;
      ASSERT_TRUE(s.Open(size.w, size.h));
      ASSERT_TRUE(s.Play(screen.script));
      ASSERT_TRUE(CloseAd(s));
      if (!screen.then.empty()) {
        ASSERT_TRUE(s.Play(screen.then));
        ASSERT_TRUE(CloseAd(s));
      }
      s.Frames(2);
      ASSERT_EQ(s.window->width(), size.w) << "the window has the size asked for";
      ASSERT_EQ(s.window->height(), size.h);
      std::ostringstream all;
      for (const std::string& f : LayoutFaults(s.window->widgets().lastNodes(), {float(size.w), float(size.h)}))
        all << "\n  " << f;
      EXPECT_TRUE(all.str().empty()) << all.str();
      s.Shot();
    }
}

// The seller's haggle, paid with a rewarded ad: the mouse takes the slider's
// knob and drags it 160 pixels to the left; the offer falls by the share of
// the track that is, and the fill ends at the knob inside the track.
TEST(XvfbScreens, TheHaggleSliderFollowsADragOfMeasuredLength) {
  Session s;
  ASSERT_TRUE(s.Open(1280, 720));
  ASSERT_TRUE(s.Play(kSellerChatWithAds +
                     "click **/purchaseChatPanel/Car_1_Sedan/carPurchasingChat/BargainBtn\n"
                     "click **/bargain_free_Purchase_Panel/FreeBargainBtn\nwait 7\nframes 2\n"));
  ASSERT_TRUE(CloseAd(s));
  s.Frames(2);
  engine::SceneObject* haggle = s.Find("**/bargainWithSellerPanel");
  ASSERT_TRUE(haggle && haggle->activeInHierarchy()) << "the paid ad opens the haggle";
  engine::SceneObject* track = s.Find("**/bargainWithSellerPanel/slider");
  ASSERT_NE(track, nullptr);
  auto* slider = track->GetComponent<engine::Slider>();
  ASSERT_NE(slider, nullptr);
  const Rect r = s.ScreenRect(track);
  const Rect panel = s.ScreenRect(s.Find("**/bargainWithSellerPanel"));
  EXPECT_GE(r.x, panel.x) << "the slider lies inside its panel";
  EXPECT_LE(r.xMax(), panel.xMax());
  const float start = slider->value();
  ASSERT_FLOAT_EQ(slider->normalizedValue(), 1.f) << "the offer starts at the asking price";
  const Rect knob = s.ScreenRect(s.Find("**/bargainWithSellerPanel/slider/Handle"));
  EXPECT_NEAR(knob.center().x, r.xMax(), 1.5f) << "the knob stands at the value";

  const int x0 = int(knob.center().x), y = int(knob.center().y);
  PushMouse(SDL_MOUSEMOTION, x0, y);
  PushMouse(SDL_MOUSEBUTTONDOWN, x0, y);
  s.Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), start) << "taking the knob moves nothing";
  for (int i = 1; i <= 8; ++i) {
    PushMouse(SDL_MOUSEMOTION, x0 - 20 * i, y);
    s.Frames(1);
  }
  PushMouse(SDL_MOUSEBUTTONUP, x0 - 160, y);
  s.Frames(2);
  const float range = slider->maxValue - slider->minValue;
  const float expected = slider->maxValue - range * 160.f / r.width;
  EXPECT_NEAR(slider->value(), expected, range / r.width + 1.f)
      << "160 of the track's " << r.width << " pixels";

  // The picture: the fill's green from the track's start up to the knob,
  // the bare track beyond it, nothing of either outside the track.
  const Picture pic = s.Shot();
  const float at = r.x + r.width * slider->normalizedValue();
  const Px fill{51, 166, 77}, bare{77, 77, 89};
  const int cy = int(r.y + r.height * 0.5f);
  EXPECT_TRUE(Near(pic.at(int(r.x + 6), cy), fill, 20));
  EXPECT_TRUE(Near(pic.at(int(at - 40), cy), fill, 20));
  EXPECT_TRUE(Near(pic.at(int(at + 40), cy), bare, 20));
  EXPECT_TRUE(Near(pic.at(int(r.xMax() - 6), cy), bare, 20));
  EXPECT_FALSE(Near(pic.at(int(r.xMax() + 8), cy), fill, 20)) << "the fill stops at the track's end";
}

// A car of our own before a wall, the chase camera behind it; S held in the
// window (a real key event) reverses it up to the wall. The camera never
// goes behind the wall and the car stays in the picture.
TEST(XvfbScreens, TheChaseCameraStaysInFrontOfAWallWhileReversing) {
  const Color carColour{0.9f, 0.15f, 0.1f};
  auto game = EngineWith([&](engine::Scene& s) {
    auto* ground = s.CreateObject("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->transform()->SetLocalScale({200, 1, 200});
    ground->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cube,
                                               engine::Material::Make("Grass", Color(0.2f, 0.55f, 0.2f)));
    ground->AddComponent<engine::BoxCollider>();
    auto* wall = s.CreateObject("Wall");
    wall->transform()->SetPosition({0, 3.f, -9.f});
    wall->transform()->SetLocalScale({30, 6, 0.5f});
    wall->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cube,
                                             engine::Material::Make("Brick", Color(0.5f, 0.45f, 0.4f)));
    wall->AddComponent<engine::BoxCollider>();
    auto* sun = s.CreateObject("Sun");
    sun->transform()->SetRotation(engine::Quaternion::LookRotation(Vector3(0.3f, -1.f, 0.5f)));
    sun->AddComponent<engine::Light>(engine::LightType::Directional);
    auto* carObj = s.CreateObject("Car");
    carObj->transform()->SetPosition({0, 0.3f, 0});
    auto* body = carObj->CreateChild("Body");
    body->transform()->SetLocalPosition({0, 0.55f, 0});
    body->transform()->SetLocalScale({1.8f, 0.8f, 4.2f});
    body->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cube, engine::Material::Make("Paint", carColour));
    carObj->AddComponent<engine::BoxCollider>(Vector3{1.8f, 0.8f, 4.2f}, Vector3{0, 0.55f, 0});
    carObj->AddComponent<engine::Rigidbody>()->SetMass(1200);
    auto* car = carObj->AddComponent<vehicle::CarController>();
    car->wheelMountHeight = 0.35f;
    auto* camObj = s.CreateObject("Main Camera");
    camObj->AddComponent<engine::Camera>();
    auto* cam = camObj->AddComponent<vehicle::CarCamera>();
    cam->TPSDistance = 6.f;
    cam->TPSHeight = 2.f;
  });
  Session s;
  ASSERT_TRUE(s.Open(1280, 720, std::move(game)));
  engine::SceneObject* carObj = s.Find("Car");
  auto* car = carObj->GetComponent<vehicle::CarController>();
  auto* cam = s.Find("Main Camera")->GetComponent<vehicle::CarCamera>();
  s.Frames(30);
  vehicle::CarController::SetActivePlayerVehicle(car->engine(), car);
  car->SetCanControl(true);
  cam->SetTarget(car);
  s.Frames(2);

  PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
  float closest = 1e9f;
  for (int i = 0; i < 600 && carObj->transform()->position().z > -5.5f; ++i) {
    s.Frames(1);
    closest = std::min(closest, cam->transform()->position().z + 8.75f);
    ASSERT_GT(cam->transform()->position().z, -8.75f) << "the camera went behind the wall at frame " << i;
  }
  PushKey(SDL_KEYUP, SDL_SCANCODE_S);
  s.Frames(30);
  ASSERT_LE(carObj->transform()->position().z, -5.5f) << "the car reversed up to the wall";
  EXPECT_GT(cam->transform()->position().z, -8.75f);

  // The car fills the middle of the picture, not the wall.
  const Picture pic = s.Shot();
  int red = 0;
  for (int y = 200; y < 620; y += 4)
    for (int x = 340; x < 940; x += 4) {
      const Px p = pic.at(x, y);
      red += p.r > 2 * p.g && p.r > 2 * p.b && p.r > 60;
    }
  EXPECT_GT(red, 500) << "the car is in sight";
  vehicle::CarController::ClearActivePlayerVehicle(car->engine());
}

}  // namespace
