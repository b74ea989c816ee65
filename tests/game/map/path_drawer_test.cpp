// The guide line on the ground: it follows the way found between its two
// ground points, fades out over the last units before the destination and
// is gone within the last one; stopped, it shows nothing until drawn again.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/media/line_renderer.h"
#include "engine/physics/collider.h"
#include "game/map/path_drawer.h"

namespace {

using engine::Vector3;

struct Guide : ::testing::Test {
  engine::Engine e;
  engine::Scene* scene = nullptr;
  PathDrawer* line = nullptr;
  engine::SceneObject* goal = nullptr;
  std::vector<std::pair<Vector3, Vector3>> asked;
  void SetUp() override {
    e.scenes().Register(0, "Ground", [](engine::Scene&) {});
    scene = e.scenes().LoadNow(0);
    auto* ground = scene->CreateObject("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>(Vector3{400, 1, 400});
    goal = scene->CreateObject("Goal");
    auto* walker = scene->CreateObject("Walker");
    walker->transform()->SetPosition({0, 3, 0});  // above the ground, say on a step
    line = walker->AddComponent<PathDrawer>();
    line->pathFinder = [this](Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
      asked.push_back({from, to});
      corners = {from, {from.x, 0, to.z}, to};
      return true;
    };
  }
  float AlphaAt(float distance) {
    goal->transform()->SetPosition({distance, 0, 0});
    line->destination = goal->transform();
    line->Draw();
    return line->lr->startColor.a;
  }
};

TEST_F(Guide, FadesOverTheLastUnitsAndIsGoneWithinTheLastOne) {
  struct Case {
    float distance, alpha;
  };
  const Case cases[] = {{0.f, 0.f}, {0.5f, 0.f}, {1.f, 0.f}, {3.f, 0.5f}, {5.f, 1.f}, {40.f, 1.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    line->transform()->SetPosition({0, 0, 0});
    EXPECT_NEAR(AlphaAt(c.distance), c.alpha, 1e-4f);
    EXPECT_EQ(line->lr->endColor.a, line->lr->startColor.a);
  }
}

TEST_F(Guide, FollowsTheFoundWayFromGroundToGroundAndStopsClearingTheLine) {
  goal->transform()->SetPosition({20, 0, 30});
  line->destination = goal->transform();
  line->Draw();
  ASSERT_FALSE(asked.empty());
  EXPECT_NEAR(asked.back().first.y, 0.f, 1e-3f) << "the walker's end on the ground under him";
  EXPECT_EQ(line->lr->positions.size(), 3u);
  EXPECT_EQ(line->lr->positions.back(), goal->transform()->position());
  line->Stop();
  EXPECT_TRUE(line->lr->positions.empty());
  // Stopped, it does not redraw by itself.
  const size_t calls = asked.size();
  e.RunFrames(30);
  EXPECT_EQ(asked.size(), calls);
  // Drawn again, it redraws every recalculationTime.
  line->Draw();
  e.RunFrames(30);
  EXPECT_GT(asked.size(), calls + 3);
}

}  // namespace
