// Signs in the world (price tags, the office sign) as the window finds them
// over the 3D view: where they land on the screen, how large, and which are
// left out.
#include <gtest/gtest.h>

#include "app/window/gl_math.h"
#include "app/window/render_list.h"
#include "app/window/world_text.h"
#include "engine/core/engine.h"
#include "engine/media/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/window/window_test_support.h"

namespace {

using engine::Vector3;

constexpr int kW = 1280, kH = 720;

engine::Text* Sign(engine::Scene& s, const char* name, Vector3 at, const char* text, int size = 20) {
  auto* o = s.CreateObject(name);
  o->transform()->SetPosition(at);
  auto* t = o->AddComponent<engine::Text>(text);
  t->fontSize = size;
  return t;
}

window::CameraView EyeAtOriginLookingNorth() {
  window::CameraView c;
  c.position = {0, 2, 0};
  c.view = window::ViewMatrix(c.position, engine::Quaternion::Identity());
  c.projection = window::Perspective(60.f, static_cast<float>(kW) / kH, c.nearPlane, c.farPlane);
  return c;
}

const window::WorldLabel* Find(const std::vector<window::WorldLabel>& labels, const std::string& text) {
  for (const auto& l : labels) {
    std::string all;
    for (const auto& r : l.runs) all += r.text;
    if (all == text) return &l;
  }
  return nullptr;
}

TEST(WindowWorldText, SignsInSightAreDrawnWhereTheyStandAndTheRestAreLeftOut) {
  auto e = window_test::EngineWith([](engine::Scene& s) {
    Sign(s, "Near", {0, 2, 10}, "$7800");
    Sign(s, "Far", {4, 2, 40}, "<color=#FF0000>$9000</color>", 40);
    Sign(s, "Behind", {0, 2, -10}, "BEHIND");
    Sign(s, "TooFar", {0, 2, 200}, "TOO FAR", 200);
    Sign(s, "Tiny", {0, 2, 60}, "TINY", 10);
    // Behind a wall, and behind a car (a body: the view goes past it).
    Sign(s, "Walled", {-6, 2, 30}, "WALLED", 30);
    auto* wall = s.CreateObject("Wall");
    wall->transform()->SetPosition({-4, 2, 20});
    wall->AddComponent<engine::BoxCollider>(Vector3{4, 4, 1});
    Sign(s, "PastACar", {6, 2, 30}, "PAST A CAR", 30);
    auto* car = s.CreateObject("Car");
    car->transform()->SetPosition({4, 2, 20});
    car->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    car->AddComponent<engine::BoxCollider>(Vector3{2, 2, 2});
    // A widget's text belongs to its canvas.
    auto* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* label = canvas->CreateChild("Label");
    label->AddComponent<engine::RectTransform>();
    label->AddComponent<engine::Text>("WIDGET");
    // Hidden signs are not seen.
    Sign(s, "Hidden", {0, 2, 12}, "HIDDEN")->gameObject()->SetActive(false);
  });
  e->RunFrames(2);
  const auto labels = window::CollectWorldLabels(*e, EyeAtOriginLookingNorth(), kW, kH);

  const window::WorldLabel* near = Find(labels, "$7800");
  ASSERT_NE(near, nullptr);
  EXPECT_NEAR(near->center.x, kW / 2.f, 1.f);
  EXPECT_NEAR(near->center.y, kH / 2.f, 1.f);
  ASSERT_EQ(near->runs.size(), 1u);
  EXPECT_NEAR(near->runs[0].size, 20 * window::kWorldTextScale / 10.f, 0.01f);

  const window::WorldLabel* far = Find(labels, "$9000");
  ASSERT_NE(far, nullptr) << "rich-text colours are kept";
  EXPECT_GT(far->center.x, kW / 2.f);
  EXPECT_LT(far->runs[0].size, near->runs[0].size);
  EXPECT_EQ(&labels.front(), far) << "drawn far to near";
  EXPECT_NE(Find(labels, "PAST A CAR"), nullptr);

  for (const char* gone : {"BEHIND", "TOO FAR", "TINY", "WALLED", "WIDGET", "HIDDEN"})
    EXPECT_EQ(Find(labels, gone), nullptr) << gone;
}

// A sign near the screen's edge is moved in to read whole; one that would
// then lie on a control (the price tag over JUMP) is not drawn at all.
TEST(WindowWorldText, SignsStayOnScreenAndOffTheControls) {
  const engine::Vector2 screen{1280, 720};
  struct Case {
    engine::Vector2 center;
    engine::Rect expected;
  };
  const Case cases[] = {
      {{640, 360}, {590, 350, 100, 20}},   // in the middle: where it stands
      {{20, 360}, {4, 350, 100, 20}},      // off the left edge: moved in
      {{1275, 715}, {1176, 696, 100, 20}}, // off the bottom-right corner
  };
  for (const Case& c : cases) {
    const engine::Rect r = window::PlaceWorldLabel(c.center, {100, 20}, screen);
    EXPECT_EQ(r, c.expected) << c.center.x << "," << c.center.y;
  }
  const std::vector<engine::Rect> controls{{1100, 560, 90, 90}, {60, 490, 170, 170}};
  EXPECT_TRUE(window::ClearOfControls({590, 350, 100, 20}, controls));
  EXPECT_FALSE(window::ClearOfControls({1050, 600, 100, 20}, controls)) << "across the first control";
  EXPECT_FALSE(window::ClearOfControls({100, 500, 40, 10}, controls)) << "inside the second";
  EXPECT_TRUE(window::ClearOfControls({1190, 560, 50, 20}, controls)) << "touching an edge is clear";
}

}  // namespace
