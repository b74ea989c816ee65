// The guide line as the 3D view reads it: one flat band a leg, in the
// line's colour at the alpha its fade gives, just above the ground, as wide
// as the line; gone once the destination is within its last unit. The
// map's route line is left to the map's picture.
#include <gtest/gtest.h>

#include <vector>

#include "app/window/ground_lines.h"
#include "app/window/render_list.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/media/line_renderer.h"
#include "game/map/path_drawer.h"
#include "platform/minimap/minimap_route.h"
#include "tests/window/window_test_support.h"

namespace {

using engine::Vector3;

constexpr engine::Color kBlue{0.2f, 0.6f, 1.f, 1.f};

struct GuideScene {
  std::unique_ptr<engine::Engine> engine;
  engine::SceneObject* walker = nullptr;
  engine::SceneObject* place = nullptr;
};

// A walker at the origin with a guide line to a place `distance` ahead,
// whose way turns once half way; and the map's route line, showing.
GuideScene Scene(float distance) {
  GuideScene s;
  s.engine = window_test::EngineWith([&](engine::Scene& scene) {
    s.place = scene.CreateObject("Place");
    s.place->transform()->SetPosition({distance, 0, 0});
    s.walker = scene.CreateObject("Walker");
    auto* line = s.walker->AddComponent<engine::LineRenderer>();
    line->startColor = line->endColor = kBlue;
    line->startWidth = line->endWidth = 0.8f;
    auto* guide = s.walker->AddComponent<PathDrawer>();
    guide->pathFinder = [](Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
      const Vector3 bend{(from.x + to.x) * 0.5f, 0, 2};
      corners = {from, bend, to};
      return true;
    };
    guide->destination = s.place->transform();
    auto* route = scene.CreateObject("minimapRoutes");
    route->AddComponent<engine::LineRenderer>()->SetPositions({{0, 0, 0}, {0, 0, 50}});
    route->AddComponent<minimap::MinimapRoute>();
  });
  s.engine->RunFrames(12);  // the line is drawn again every tenth of a second
  return s;
}

std::vector<window::RenderItem> Strips(engine::Engine& e) {
  window::RenderList list = window::CollectRenderList(e, 16.f / 9.f);
  return list.items;
}

TEST(WindowGuideLine, EachLegIsABandInTheLinesColourAtItsFadedAlpha) {
  struct Case {
    float distance;
    size_t bands;
    float alpha;
  };
  const Case cases[] = {
      {20.f, 2, 1.f},   // far off: the line at full strength
      {3.f, 2, 0.5f},   // half way through its fade (between 5 and 1 units)
      {0.8f, 0, 0.f},   // within the last unit: nothing drawn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("destination " + std::to_string(c.distance) + " away");
    GuideScene s = Scene(c.distance);
    const std::vector<window::RenderItem> items = Strips(*s.engine);
    ASSERT_EQ(items.size(), c.bands) << "the map's route line is not the world's";
    const auto& path = s.walker->GetComponent<PathDrawer>()->path;
    for (size_t i = 0; i < items.size(); ++i) {
      const window::RenderItem& band = items[i];
      EXPECT_EQ(band.pass, window::RenderPass::Transparent);
      EXPECT_NEAR(band.color.a, c.alpha, 1e-4f);
      EXPECT_FLOAT_EQ(band.color.r + band.color.g + band.color.b, 0.f) << "unlit";
      EXPECT_FLOAT_EQ(band.emission.r, kBlue.r);
      EXPECT_FLOAT_EQ(band.emission.g, kBlue.g);
      EXPECT_FLOAT_EQ(band.emission.b, kBlue.b);
      EXPECT_FLOAT_EQ(band.scale.x, 0.8f) << "as wide as the line";
      EXPECT_NEAR(band.scale.z, Vector3::Distance(path[i], path[i + 1]), 1e-4f) << "as long as its leg";
      const Vector3 middle = (path[i] + path[i + 1]) * 0.5f;
      EXPECT_NEAR(band.position.x, middle.x, 1e-4f);
      EXPECT_NEAR(band.position.z, middle.z, 1e-4f);
      EXPECT_NEAR(band.position.y, middle.y + window::kGroundLineLift, 1e-4f) << "just above the ground";
      EXPECT_FALSE(band.castShadows);
    }
  }
}

TEST(WindowGuideLine, AStoppedLineAndOneOfASinglePointDrawNothing) {
  GuideScene s = Scene(20.f);
  s.walker->GetComponent<PathDrawer>()->Stop();
  EXPECT_TRUE(Strips(*s.engine).empty());
  auto* line = s.walker->GetComponent<engine::LineRenderer>();
  line->SetPositions({{1, 0, 1}});
  EXPECT_TRUE(Strips(*s.engine).empty());
  line->SetPositions({{1, 0, 1}, {1, 5, 1}});  // straight up: no band lies flat there
  EXPECT_TRUE(Strips(*s.engine).empty());
}

}  // namespace
