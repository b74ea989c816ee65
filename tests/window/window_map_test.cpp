// The city map in a real window, played with the mouse: "+" enlarges it, a
// drag across its picture pans the map camera, the wheel over it zooms, and
// "X" brings the camera back over the player.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/window/game_window.h"
#include "app/window/widget_view.h"
#include "engine/core/engine.h"
#include "game/city/game_manager.h"
#include "game/city/map_panel.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"
#include "tests/window/window_test_support.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using namespace window_test;

constexpr const char* kFreePlay =
    "set-pref Tut_Controls int 1\nset-pref Tut_GoToBusStop int 1\nset-pref Tut_PurchaseCar int 1\n"
    "set-pref Tut_CarWash int 1\nset-pref Tut_Customize int 1\nset-pref Tut_GetLicense int 1\n"
    "set-pref Tut_Racing int 1\nset-pref Tut_SellCar int 1\nset-pref Tut_PurchaseAnotherCar int 1\n"
    "set-pref Tut_Map int 1\nset-pref Tut_Stunt int 1\nset-pref Tut_TowTruck int 1\nset-pref Tutorial int 1\n"
    "load DADodi\nwait 0.5\nframes 2\n";

struct MapWindow : WindowSession {
  MapWindow() : WindowSession(TempDir("window-map")) { shutDownGame = true; }
  bool Open() {
    window::WindowConfig config;
    config.width = 640;
    config.height = 360;
    return OpenWindow(config, [this] { return ProgramGame(5, dir + "/unused.txt"); });
  }
  bool Play(const std::string& script) { return WindowSession::Play(script, "map.txt"); }
  minimap::MinimapCamera& Camera() { return *minimap::Minimap::Main(*game)->mapCamera(); }
};

std::string Num(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

TEST(XvfbMap, TheMouseEnlargesPansZoomsAndClosesTheMap) {
  MapWindow g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Play(kFreePlay));
  ASSERT_TRUE(g.Play("mouse-click **/map/mapIncreaseBtn\nframes 2\n"));
  GameManager* gm = GameManager::Instance(*g.game);
  ASSERT_TRUE(gm && gm->mapPanel().isMapSizeInc);

  // A drag to the right across the picture: the map follows the mouse, so
  // the camera goes west.
  const Vector2 c = g.Centre("**/map/minimapRenderer");
  const float before = g.Camera().center().x;
  const std::string y = Num(c.y);
  ASSERT_TRUE(g.Play("mouse-down " + Num(c.x) + " " + y + "\nmouse-move " + Num(c.x + 60) + " " + y +
                     "\nframes 30\nmouse-up " + Num(c.x + 60) + " " + y + "\nframes 2\n"));
  EXPECT_LT(g.Camera().center().x, before - 3.f);
  EXPECT_NE(g.Camera().panOffset, Vector3{});

  // The wheel turned up over the map brings it closer.
  const float fov = g.Camera().fieldOfView;
  EXPECT_TRUE(g.window->widgets().Wheel(c, 3.f));
  EXPECT_LT(g.Camera().fieldOfView, fov);

  // "X": the camera over the player again.
  ASSERT_TRUE(g.Play("mouse-click **/map/CloseMapBtn\nframes 2\n"));
  EXPECT_FALSE(gm->mapPanel().isMapSizeInc);
  EXPECT_EQ(g.Camera().panOffset, Vector3{});
  EXPECT_EQ(g.Camera().fieldOfView, 60.f);
}

}  // namespace
