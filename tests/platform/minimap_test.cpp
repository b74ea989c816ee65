// The minimap: icons sized by the global marker size, taps that find the
// icon under the finger, highlight slots, the map camera over its target,
// and routes over the physics world's walking paths.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/media/camera.h"
#include "engine/media/line_renderer.h"
#include "engine/media/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/minimap/minimap_item.h"
#include "platform/minimap/minimap_route.h"

using namespace engine;
using namespace minimap;

namespace {

// Checks a map that shows world objects as icons, finds the one under a tap and draws routes. The
// fixture provides a scene with flat ground at y = 0 and a Minimap, and Place puts items into it.
// Tests work in world coordinates, or through a viewport running from 0 to 1 once a map camera is
// set. Taps, highlights and drags take effect within the call, while camera position, icon looks
// and line width follow when the next frame runs.
struct MinimapTest : ::testing::Test {
  Engine e;
  Scene* scene = nullptr;
  Minimap* map = nullptr;
  void SetUp() override {
    e.scenes().Register(0, "City", [](Scene&) {});
    scene = e.scenes().LoadNow(0);
    auto* ground = scene->CreateObject("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>(Vector3{400, 1, 400});
    map = scene->CreateObject("minimapRenderer")->AddComponent<Minimap>();
  }
  MinimapItem* Place(const char* name, Vector3 at) {
    auto* o = scene->CreateObject(name);
    o->transform()->SetPosition(at);
    return o->AddComponent<MinimapItem>();
  }
};

}  // namespace

TEST_F(MinimapTest, TapsFindTheIconUnderTheFingerAtTheGlobalMarkerSize) {
  ASSERT_EQ(Minimap::Main(e), map);
  MinimapItem* pump = Place("GasStation", {50, 0, 50});
  MinimapItem* wash = Place("CarWash", {56, 0, 50});
  std::vector<std::pair<Vector3, MinimapItem*>> taps;
  map->onClick.AddListener([&](Vector3 at, MinimapItem* item) { taps.push_back({at, item}); });

  struct Case {
    const char* name;
    float markerSize;
    Vector3 tap;
    MinimapItem* expected;
  };
  // An icon is 5 across times the marker size and is hit within half of that. At size 1 the reach
  // is 2.5: 2 away hits, 3 away misses. At 0.5 it is 1.25, so 2 away misses; at 2 it is 5, so 4
  // away hits. The point at 53.5 is 3.5 from the pump but 2.5 from the wash.
  const Case cases[] = {
      {"on the icon", 1.f, {52, 0, 50}, pump},
      {"between two icons, nearer the wash", 1.f, {53.5f, 0, 50}, wash},
      {"beyond the icon", 1.f, {50, 0, 53}, nullptr},
      {"smaller markers miss", 0.5f, {52, 0, 50}, nullptr},
      {"larger markers reach", 2.f, {50, 0, 54}, pump},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map->globalMarkerSize = c.markerSize;
    taps.clear();
    map->TapAtWorld(c.tap);
    // A tap on empty ground is reported too, with a null item, so listeners have to check for it.
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].second, c.expected);
    EXPECT_EQ(taps[0].first, c.tap);
  }
  map->globalMarkerSize = 1.f;
  EXPECT_EQ(pump->DrawnSize(), Vector3(5, 0, 5));

  // An icon switched off is not on the map.
  pump->SetEnabled(false);
  EXPECT_EQ(map->ItemAt({50, 0, 50}), nullptr);
}

TEST_F(MinimapTest, HighlightSlotsMarkTheirItems) {
  MinimapItem* towed = Place("TowedCar", {0, 0, 0});
  MinimapItem* station = Place("GasStation", {10, 0, 0});
  map->SetHighlight(15, towed);
  EXPECT_TRUE(towed->isHighlighted());
  EXPECT_EQ(map->highlight(15), towed);
  map->SetHighlight(15, station);  // one slot, one item
  EXPECT_FALSE(towed->isHighlighted());
  EXPECT_TRUE(station->isHighlighted());
  // Slot 15 worked above, so 16 is the first one past the end.
  map->SetHighlight(16, towed);
  map->SetHighlight(-1, towed);
  EXPECT_FALSE(towed->isHighlighted()) << "slots outside the list are ignored";
  map->SetHighlight(3, towed);
  map->ClearHighlights();
  EXPECT_FALSE(towed->isHighlighted() || station->isHighlighted());

  // A destroyed item leaves its slot empty.
  map->SetHighlight(15, station);
  e.Destroy(station->gameObject());
  // The frame lets the destruction take effect; after it the slot reads as null instead of
  // pointing to a dead item.
  e.RunFrames(1);
  EXPECT_EQ(map->highlight(15), nullptr);
}

TEST_F(MinimapTest, MapCameraLooksDownOnItsTargetAndTapsMapThroughIt) {
  auto* player = scene->CreateObject("Player");
  player->transform()->SetPosition({100, 0, -20});
  // This camera is the player's child and is given no target, yet it has to follow the player.
  auto* camObj = player->CreateChild("PlayerMinimapCam");
  auto* screen = camObj->AddComponent<Camera>();
  auto* cam = camObj->AddComponent<MinimapCamera>();
  auto* carCamObj = scene->CreateObject("CarMinimapCam");
  auto* carScreen = carCamObj->AddComponent<Camera>();
  auto* carCam = carCamObj->AddComponent<MinimapCamera>();

  Vector3 world;
  EXPECT_FALSE(map->ViewportToWorld({0.5f, 0.5f}, &world)) << "no camera yet";
  map->SetMapCamera(carCam);
  // Setting another map camera switches the Camera of the one before off, so the last one set is
  // the one that draws.
  map->SetMapCamera(cam);
  EXPECT_TRUE(screen->enabled());
  EXPECT_FALSE(carScreen->enabled()) << "only the shown camera draws";

  e.RunFrames(1);
  EXPECT_EQ(camObj->transform()->position(), Vector3(100, 100, -20));
  EXPECT_GT(Vector3::Dot(camObj->transform()->forward(), {0, -1, 0}), 0.999f);
  EXPECT_TRUE(screen->orthographic);
  // The orthographic size is half the view: 30 for the 60 units here, and 50 for the field of view
  // of 100 set below.
  EXPECT_FLOAT_EQ(screen->orthographicSize, 30.f);

  ASSERT_TRUE(map->ViewportToWorld({0.5f, 0.5f}, &world));
  // The point is put on the ground at y = 0, not at the camera's height.
  EXPECT_EQ(world, Vector3(100, 0, -20));
  // From the centre it is half a view each way: 100 + 30 = 130 and -20 + 30 = 10.
  ASSERT_TRUE(map->ViewportToWorld({1.f, 1.f}, &world));
  EXPECT_EQ(world, Vector3(130, 0, 10)) << "north-east corner of a 60-unit view";

  // The player walks; the camera follows. A drag pans it; the pan resets.
  player->transform()->SetPosition({0, 0, 0});
  cam->Pan({5, 0, -5});
  cam->fieldOfView = 100.f;
  e.RunFrames(1);
  // The pan is an offset added to the player's new position, so following goes on while the map is
  // panned.
  EXPECT_EQ(camObj->transform()->position(), Vector3(5, 100, -5));
  EXPECT_FLOAT_EQ(screen->orthographicSize, 50.f);
  std::vector<std::pair<Vector3, Vector3>> drags;
  map->onDrag.AddListener([&](Vector3 a, Vector3 b) { drags.push_back({a, b}); });
  ASSERT_TRUE(map->DragViewport({0.5f, 0.5f}, {0.6f, 0.5f}));
  ASSERT_EQ(drags.size(), 1u);
  // A tenth of a 100-unit view is 10 units.
  EXPECT_NEAR(drags[0].second.x - drags[0].first.x, 10.f, 1e-4f);
  cam->ResetPan();
  e.RunFrames(1);
  EXPECT_EQ(camObj->transform()->position(), Vector3(0, 100, 0));

  // A tap at the middle of the view lands on the icon standing there.
  MinimapItem* office = Place("Office", {0, 0, 0});
  MinimapItem* tapped = nullptr;
  map->onClick.AddListener([&](Vector3, MinimapItem* item) { tapped = item; });
  ASSERT_TRUE(map->TapAtViewport({0.5f, 0.5f}));
  EXPECT_EQ(tapped, office);
}

TEST_F(MinimapTest, IconFollowsItsItemAtTheDrawnSizeAndColour) {
  MinimapItem* car = Place("Car", {20, 0, 30});
  auto* icon = car->gameObject()->CreateChild("MinimapIcon");
  icon->transform()->SetLocalPosition({0, 50, 0});
  auto* r = icon->AddComponent<MeshRenderer>(PrimitiveType::Plane, Material::Make("shared", Color::Gray()));
  // Kept from before the first frame, because colouring the icon gives the renderer a material of
  // its own.
  auto shared = r->material;
  car->icon = icon->transform();
  car->color = Color::Green();
  map->globalMarkerSize = 2.f;
  e.RunFrames(1);
  EXPECT_EQ(icon->transform()->position(), Vector3(20, 50, 30));
  // The drawn size is 5 * 2 = 10, and 10 over the plane's own 10 gives a scale of 1.
  EXPECT_EQ(icon->transform()->localScale(), Vector3(1, 1, 1)) << "a 10-unit plane drawn 10 across";
  EXPECT_EQ(r->material->color, Color::Green());
  EXPECT_EQ(shared->color, Color::Gray()) << "the shared material is not touched";

  // Turning the car leaves a north-up icon level.
  car->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  map->SetHighlight(15, car);
  e.RunFrames(1);
  // The icon is a child of the car, so its local turn has to cancel the car's 90 degrees.
  EXPECT_LT(Quaternion::Angle(icon->transform()->rotation(), Quaternion::Identity()), 0.01f);
  EXPECT_EQ(r->material->color, car->highlightColor);
}

TEST_F(MinimapTest, RouteRunsAroundWallsAndFollowsTheStart) {
  auto* wall = scene->CreateObject("Wall");
  // The wall covers z from -10 to 10 at x = 15, right across the straight line from the car at the
  // origin to the pump at x = 30.
  wall->transform()->SetPosition({15, 1.5f, 0});
  wall->AddComponent<BoxCollider>(Vector3{1, 3, 20});
  auto* car = scene->CreateObject("Car");
  auto* pump = scene->CreateObject("Pump");
  pump->transform()->SetPosition({30, 0, 0});
  auto* routeObj = scene->CreateObject("minimapRoutes");
  auto* line = routeObj->AddComponent<LineRenderer>();
  auto* route = routeObj->AddComponent<MinimapRoute>();
  e.RunFrames(1);

  EXPECT_FALSE(route->StartRoute()) << "no start, no destination";
  route->SetStart(car->transform());
  route->SetDestination(pump->transform());
  ASSERT_TRUE(route->StartRoute());
  EXPECT_TRUE(route->showing());
  ASSERT_GE(route->corners().size(), 3u) << "around the wall, not through it";
  // Going round an end of the wall takes at least twice the root of 15 squared plus 10 squared,
  // about 36.
  EXPECT_GT(route->length(), 30.f);
  EXPECT_EQ(route->corners().front(), Vector3(0, 0, 0));
  EXPECT_LT(Vector3::Distance(route->corners().back(), {30, 0, 0}), 1e-3f);
  EXPECT_EQ(line->positions, route->corners());
  EXPECT_EQ(line->startWidth, 4.f);

  // The car drives past the wall: the route is redrawn from where it is.
  int before = route->calculations();
  car->transform()->SetPosition({25, 0, 0});
  // The route is worked out again as its start moves, without another StartRoute. From x = 25 the
  // wall lies behind, which leaves a straight 30 - 25 = 5 with two corners.
  e.RunFor(1.0);
  EXPECT_GT(route->calculations(), before);
  EXPECT_EQ(route->corners().size(), 2u);
  EXPECT_NEAR(route->length(), 5.f, 0.01f);

  // The zoom thickens the line at once.
  route->lineWidth = 7.f;
  e.RunFrames(1);
  EXPECT_EQ(line->startWidth, 7.f);

  // No destination: the route goes off.
  route->SetDestination(nullptr);
  EXPECT_FALSE(route->showing());
  // Clearing the destination empties the line within the call, with no frame between.
  EXPECT_TRUE(line->positions.empty());
  route->SetDestinationPoint({0, 0, 40});
  // A fixed point serves as a destination just as a transform does; the route had gone off, so it
  // is started again here.
  ASSERT_TRUE(route->StartRoute());
  EXPECT_LT(Vector3::Distance(route->destination(), {0, 0, 40}), 1e-4f);
}
