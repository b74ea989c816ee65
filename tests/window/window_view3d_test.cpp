// The 3D view's pure parts: the matrices it draws with, the primitive
// meshes, and what it reads from the scenes.
#include <gtest/gtest.h>

#include <cmath>

#include "app/window/gl_math.h"
#include "app/window/primitive_mesh.h"
#include "app/window/render_list.h"
#include "engine/core/engine.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/media/material.h"
#include "engine/media/mesh_renderer.h"
#include "tests/window/window_test_support.h"

namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using window::CameraView;
using window::RenderList;
using window::RenderPass;

// Both numbers are ints, so the tests cast one to float before dividing: 1280 / 720 would
// otherwise give an aspect of 1 instead of about 1.78. kH also turns bottom-up screen heights into
// top-down ones.
constexpr int kW = 1280, kH = 720;

// camera points at a component inside the scene that engine holds, so it may be used only while
// this struct keeps the engine alive.
struct CameraScene {
  std::unique_ptr<engine::Engine> engine;
  engine::Camera* camera = nullptr;
};

// The lambda fills s.camera while EngineWith builds the scene. Returning s hands over just the
// owning pointer, so the camera's address stays good for the caller.
CameraScene SceneWithCamera(Vector3 pos, Vector3 euler, float fov) {
  CameraScene s;
  s.engine = window_test::EngineWith([&](engine::Scene& scene) {
    auto* o = scene.CreateObject("Main Camera");
    o->transform()->SetPosition(pos);
    o->transform()->SetEulerAngles(euler);
    s.camera = o->AddComponent<engine::Camera>();
    s.camera->fieldOfView = fov;
  });
  return s;
}

TEST(WindowProjection, DrawnWhereTheCameraModelSaysForEveryPoint) {
  auto s = SceneWithCamera({2, 3, -10}, {10, 20, 0}, 50);
  RenderList list = window::CollectRenderList(*s.engine, float(kW) / kH);
  ASSERT_EQ(list.cameras.size(), 1u);
  const window::Mat4 gpu = list.cameras[0].projection * list.cameras[0].view;
  engine::Transform* t = s.camera->transform();
  // The shadow pass builds its matrices with the window's own helpers; they
  // must agree with the camera's.
  const window::Mat4 own =
      window::Perspective(50, float(kW) / kH, s.camera->nearClipPlane, s.camera->farClipPlane) *
      window::ViewMatrix(t->position(), t->rotation());
  const Vector3 points[] = {{0, 0, 0}, {5, 1, 3}, {-4, 2, 8}, {2, 3, 0}, {10, -2, 30}, {-1, 6, 2}};
  for (Vector3 p : points) {
    SCOPED_TRACE(testing::Message() << "point " << p.x << "," << p.y << "," << p.z);
    Vector3 expected = s.camera->WorldToScreenPoint(p, kW, kH);  // origin bottom-left
    // A point behind the camera has no meaningful place on screen, so the test stops here should a
    // new entry in points end up there.
    ASSERT_GT(expected.z, 0.f);
    for (const window::Mat4* m : {&gpu, &own}) {
      window::ScreenPoint sp = window::WorldToScreen(*m, p, kW, kH);
      EXPECT_TRUE(sp.visible);
      EXPECT_NEAR(sp.x, expected.x, 0.5f);
      // expected.y counts up from the bottom and sp.y down from the top: 200 up in a 720 high
      // window is 520 down.
      EXPECT_NEAR(sp.y, kH - expected.y, 0.5f);
    }
  }
}

TEST(WindowProjection, DepthRangeAndWhatIsBehind) {
  const window::Mat4 vp = window::Perspective(60, 16.f / 9.f, 0.5f, 100.f) * window::ViewMatrix({0, 0, 0}, {});
  // The near plane lands on -1 and the far plane on 1, the OpenGL depth range. A projection built
  // for a 0 to 1 range would fail the first of these two checks.
  EXPECT_NEAR(window::WorldToScreen(vp, {0, 0, 0.5f}, kW, kH).depth, -1.f, 1e-4f);
  EXPECT_NEAR(window::WorldToScreen(vp, {0, 0, 100.f}, kW, kH).depth, 1.f, 1e-4f);
  window::ScreenPoint ahead = window::WorldToScreen(vp, {0, 0, 10}, kW, kH);
  EXPECT_TRUE(ahead.visible);
  EXPECT_NEAR(ahead.x, kW / 2.f, 1e-3f);
  EXPECT_NEAR(ahead.y, kH / 2.f, 1e-3f);
  // +X is right and +Y is up on screen (whose y grows downwards).
  EXPECT_GT(window::WorldToScreen(vp, {1, 0, 10}, kW, kH).x, kW / 2.f);
  EXPECT_LT(window::WorldToScreen(vp, {0, 1, 10}, kW, kH).y, kH / 2.f);
  EXPECT_FALSE(window::WorldToScreen(vp, {0, 0, -5}, kW, kH).visible);
  EXPECT_FALSE(window::WorldToScreen(vp, {0, 0, 150}, kW, kH).visible);
}

TEST(WindowProjection, NormalsStayPerpendicularUnderUnevenScale) {
  // Uneven scale is what tells a normal matrix from the model matrix. Scaling the normal (1, 1, 0)
  // by (3, 0.5, 1.5) gives (3, 0.5, 0), whose dot with the scaled edge (3, -0.5, 0) is 8.75;
  // dividing by the scale instead gives (1/3, 2, 0) and a dot of 0.
  const window::Mat4 model = window::TRS({1, 2, 3}, Quaternion::Euler(30, 45, 10), {3, 0.5f, 1.5f});
  const window::Mat3 n = window::NormalMatrix(model);
  // Mat3 is read column by column: n[0], n[1] and n[2] form the first column, so x of the result
  // takes elements 0, 3 and 6.
  auto apply = [&](Vector3 v) {
    return Vector3{n[0] * v.x + n[3] * v.y + n[6] * v.z, n[1] * v.x + n[4] * v.y + n[7] * v.z,
                   n[2] * v.x + n[5] * v.y + n[8] * v.z};
  };
  // A slanted surface: its normal and two directions along it.
  const Vector3 normal = Vector3{1, 1, 0}.Normalized();
  for (Vector3 along : {Vector3{1, -1, 0}, Vector3{0, 0, 1}}) {
    Vector3 t = model.TransformVector(along);
    EXPECT_NEAR(Vector3::Dot(apply(normal).Normalized(), t.Normalized()), 0.f, 1e-5f);
  }
}

class WindowPrimitive : public testing::TestWithParam<window::MeshShape> {};

TEST_P(WindowPrimitive, FacesOutAndFillsTheModelsSize) {
  const window::MeshShape shape = GetParam();
  const window::MeshData m = window::BuildPrimitive(shape);
  // Without this an empty mesh would pass the triangle loop below unchecked, and the check for a
  // multiple of three keeps i + 1 and i + 2 in range there.
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  // The bounds start inside out, low at 1e9 and high at -1e9, so the first vertex replaces both.
  Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const auto& v : m.vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    EXPECT_NEAR(v.normal.Magnitude(), 1.f, 1e-4f);
  }
  const Vector3 size = engine::MeshRenderer::PrimitiveSize(shape);
  EXPECT_NEAR(hi.x - lo.x, size.x, 1e-4f);
  EXPECT_NEAR(hi.y - lo.y, size.y, 1e-4f);
  EXPECT_NEAR(hi.z - lo.z, size.z, 1e-4f);
  EXPECT_NEAR(hi.x + lo.x, 0.f, 1e-4f);  // centred on the object
  EXPECT_NEAR(hi.y + lo.y, 0.f, 1e-4f);
  EXPECT_NEAR(hi.z + lo.z, 0.f, 1e-4f);

  const bool flat = shape == window::MeshShape::Plane || shape == window::MeshShape::Quad;
  EXPECT_EQ(m.twoSided, flat);
  // The Quad value doubles as the fallback for closed shapes, where facing goes unread because out
  // comes from the triangle's centre.
  const Vector3 facing = shape == window::MeshShape::Plane ? Vector3{0, 1, 0} : Vector3{0, 0, -1};
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                  c = m.vertices[m.indices[i + 2]].position;
    // The order a, b, c decides the sign of this cross product, which is how a triangle's winding
    // is turned into a direction to compare with out.
    const Vector3 cross = Vector3::Cross(b - a, c - a);
    // Closed shapes are convex around their centre: out is away from it.
    const Vector3 out = flat ? facing : (a + b + c) / 3.f;
    // The strict comparison also rejects a triangle with no area, whose cross product is zero.
    ASSERT_GT(Vector3::Dot(cross, out), 0.f) << "triangle " << i / 3 << " faces inwards";
  }
}

// info.index picks the name, so this list must keep the same order and length as the Values list
// below. googletest needs the names to be unique and made of letters, digits and underscores.
constexpr const char* kShapeNames[] = {"Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad"};
INSTANTIATE_TEST_SUITE_P(Shapes, WindowPrimitive,
                         testing::Values(window::MeshShape::Cube, window::MeshShape::Sphere,
                                         window::MeshShape::Cylinder, window::MeshShape::Capsule,
                                         window::MeshShape::Plane, window::MeshShape::Quad),
                         [](const auto& info) {
                           return std::string(kShapeNames[info.index]);
                         });

TEST(WindowProjection, FacesTowardsTheCameraAreClockwiseOnScreen) {
  // The renderer culls with glFrontFace(GL_CW); this is why.
  auto s = SceneWithCamera({3, 4, -6}, {30, -25, 0}, 60);
  RenderList list = window::CollectRenderList(*s.engine, float(kW) / kH);
  const window::Mat4 vp = list.cameras[0].projection * list.cameras[0].view;
  // The scale is uneven but positive on each axis; a negative factor on one axis would mirror the
  // cube and reverse the winding on screen.
  const window::Mat4 model = window::TRS({0, 0, 0}, Quaternion::Euler(0, 15, 0), {2, 1, 3});
  const window::MeshData cube = window::BuildPrimitive(window::MeshShape::Cube);
  const Vector3 eye = s.camera->transform()->position();
  int facing = 0;
  for (size_t i = 0; i < cube.indices.size(); i += 3) {
    Vector3 w[3];
    window::ScreenPoint sp[3];
    for (int k = 0; k < 3; ++k) {
      w[k] = model.TransformPoint(cube.vertices[cube.indices[i + k]].position);
      sp[k] = window::WorldToScreen(vp, w[k], kW, kH);
    }
    const Vector3 n = Vector3::Cross(w[1] - w[0], w[2] - w[0]);
    // The sign is the same for whichever corner is used, since the three lie in one plane.
    // Positive means the eye is on the triangle's outer side.
    const bool towards = Vector3::Dot(n, eye - w[0]) > 0;
    // Signed area with y up (screen y grows down, so flip it back).
    const float area = (sp[1].x - sp[0].x) * (-(sp[2].y - sp[0].y)) - (-(sp[1].y - sp[0].y)) * (sp[2].x - sp[0].x);
    if (towards) {
      ++facing;
      // Negative area with y up is clockwise: corners (0,0), (0,1), (1,0) give 0 * 0 - 1 * 1 = -1.
      EXPECT_LT(area, 0.f) << "triangle " << i / 3;
    } else {
      EXPECT_GT(area, 0.f) << "triangle " << i / 3;
    }
  }
  EXPECT_EQ(facing, 6);  // three faces of two triangles are in view
}

// ---- what the 3D view reads from the scenes ----------------------------------

struct World {
  std::unique_ptr<engine::Engine> engine;
  engine::MeshRenderer *ground = nullptr, *car = nullptr, *dirt = nullptr, *glass = nullptr, *hidden = nullptr,
                       *off = nullptr, *clean = nullptr, *far = nullptr, *near = nullptr, *minimapOnly = nullptr;
  engine::Camera* camera = nullptr;
  engine::Light* sun = nullptr;
  std::shared_ptr<engine::Material> dirtMaterial;
};

World BuildWorld() {
  World w;
  w.engine = window_test::EngineWith([&](engine::Scene& scene) {
    auto* cam = scene.CreateObject("Main Camera");
    cam->transform()->SetPosition({0, 2, -10});
    w.camera = cam->AddComponent<engine::Camera>();
    // Clears bit 5 and so leaves out layer 5, where MapIcon is put below; the remaining layers
    // stay visible to this camera.
    w.camera->cullingMask = ~(1 << 5);
    auto* sun = scene.CreateObject("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    w.sun = sun->AddComponent<engine::Light>(engine::LightType::Directional);
    w.sun->color = Color(1, 0.5f, 0.5f);
    w.sun->intensity = 0.8f;

    auto add = [&](const char* name, engine::PrimitiveType shape, Vector3 pos, std::shared_ptr<engine::Material> m) {
      auto* o = scene.CreateObject(name);
      o->transform()->SetPosition(pos);
      return o->AddComponent<engine::MeshRenderer>(shape, m);
    };
    w.ground = add("Ground", engine::PrimitiveType::Plane, {0, 0, 0}, engine::Material::Make("Ground", Color(0.2f, 0.6f, 0.2f)));
    w.car = add("Car", engine::PrimitiveType::Cube, {0, 0.5f, 0}, engine::Material::Make("Paint", Color::Red()));
    w.dirtMaterial = engine::Material::Make("Dirt", Color(0.4f, 0.3f, 0.2f));
    w.dirtMaterial->SetFloat(engine::Material::kCutoff, 0.3f);
    // Order matters: the paint stays first and the dirt second, which is the order in which the
    // render items are expected.
    w.car->SetMaterials({w.car->material, w.dirtMaterial});
    auto glassM = engine::Material::Make("Glass", Color(0.5f, 0.7f, 1.f, 0.4f));
    // Both glass spheres share this material, at z 2 and z 20, and supply the two transparent
    // items whose order is compared later.
    glassM->transparent = true;
    w.glass = add("Glass", engine::PrimitiveType::Sphere, {0, 1, 2}, glassM);
    w.far = add("FarGlass", engine::PrimitiveType::Sphere, {0, 1, 20}, glassM);
    w.near = add("NearBox", engine::PrimitiveType::Cube, {0, 1, -5}, engine::Material::Make("N"));
    w.hidden = add("Hidden", engine::PrimitiveType::Cube, {3, 0, 0}, engine::Material::Make("H"));
    // Hidden is switched off at the object, Off at its renderer component; the render list has to
    // leave out both.
    w.hidden->gameObject()->SetActive(false);
    w.off = add("Off", engine::PrimitiveType::Cube, {4, 0, 0}, engine::Material::Make("O"));
    w.off->SetEnabled(false);
    auto cleanM = engine::Material::Make("CleanDirt");
    cleanM->SetFloat(engine::Material::kCutoff, 1.f);
    w.clean = add("Clean", engine::PrimitiveType::Cube, {5, 0, 0}, cleanM);
    w.minimapOnly = add("MapIcon", engine::PrimitiveType::Quad, {0, 5, 0}, engine::Material::Make("Icon"));
    w.minimapOnly->gameObject()->SetLayer(5);
  });
  return w;
}

// Matches by exact position and compares no names, so two objects at one place would be counted
// together. An object yields one item per drawn material: the car would count as 2.
size_t CountNamed(const RenderList& l, const World& w, const engine::MeshRenderer* r) {
  size_t n = 0;
  for (const auto& item : l.items) n += item.position == r->transform()->position() ? 1 : 0;
  (void)w;
  return n;
}

TEST(WindowRenderList, ReadsLiveRenderersWithEveryMaterial) {
  World w = BuildWorld();
  // A persistent object (the ad layer lives there) is drawn too.
  auto* keep = w.engine->scenes().activeScene()->CreateObject("Kept");
  keep->transform()->SetPosition({-7, 0, 0});
  keep->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Capsule, engine::Material::Make("K"));
  w.engine->scenes().DontDestroyOnLoad(keep);

  RenderList l = window::CollectRenderList(*w.engine, 16.f / 9.f);
  EXPECT_EQ(CountNamed(l, w, w.hidden), 0u);
  EXPECT_EQ(CountNamed(l, w, w.off), 0u);
  EXPECT_EQ(CountNamed(l, w, w.clean), 0u) << "a cut-off of 1 leaves nothing to draw";
  EXPECT_EQ(CountNamed(l, w, w.ground), 1u);
  EXPECT_EQ(CountNamed(l, w, keep->GetComponent<engine::MeshRenderer>()), 1u);

  // The car: its paint, then the dirt over it covering 1 - cut-off.
  std::vector<const window::RenderItem*> car;
  for (const auto& item : l.items)
    if (item.position == w.car->transform()->position()) car.push_back(&item);
  ASSERT_EQ(car.size(), 2u);
  EXPECT_EQ(car[0]->pass, RenderPass::Opaque);
  EXPECT_EQ(car[0]->color, Color::Red());
  EXPECT_EQ(car[1]->pass, RenderPass::Cutout);
  EXPECT_NEAR(car[1]->coverage, 0.7f, 1e-6f);
  EXPECT_FALSE(car[1]->castShadows);

  // Washing the car raises the cut-off; the next frame shows less dirt.
  w.dirtMaterial->SetFloat(engine::Material::kCutoff, 0.9f);
  // Replacing l ends the life of the items that car points at, so car must not be read past this
  // line. The new coverage is 1 - 0.9 = 0.1.
  l = window::CollectRenderList(*w.engine, 16.f / 9.f);
  for (const auto& item : l.items) {
    if (item.pass == RenderPass::Cutout) {
      EXPECT_NEAR(item.coverage, 0.1f, 1e-6f);
    }
  }

  // The light comes from the scene's sun.
  EXPECT_NEAR(Vector3::Dot(l.light.direction, w.sun->transform()->forward()), 1.f, 1e-5f);
  EXPECT_EQ(l.light.color, Color(1, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(l.light.intensity, 0.8f);
}

TEST(WindowRenderList, DrawOrderPutsSolidsFirstAndGlassFarToNear) {
  World w = BuildWorld();
  RenderList l = window::CollectRenderList(*w.engine, 16.f / 9.f);
  ASSERT_EQ(l.cameras.size(), 1u);
  // The result holds indices into l.items, not items, and is made for this one camera.
  std::vector<size_t> order = window::DrawOrder(l.items, l.cameras[0]);
  std::vector<RenderPass> passes;
  for (size_t i : order) passes.push_back(l.items[i].pass);
  // The comparison uses the enum's numeric order, so RenderPass has to list its passes in the
  // order they are drawn.
  EXPECT_TRUE(std::is_sorted(passes.begin(), passes.end(),
                             [](RenderPass a, RenderPass b) { return static_cast<int>(a) < static_cast<int>(b); }));
  std::vector<float> glassZ;
  for (size_t i : order) {
    EXPECT_NE(l.items[i].layer, 5) << "the camera's culling mask leaves layer 5 out";
    // z can stand for distance because the camera is at z -10 with no rotation: the spheres at 20
    // and 2 are 30 and 12 away along the view.
    if (l.items[i].pass == RenderPass::Transparent) glassZ.push_back(l.items[i].position.z);
  }
  ASSERT_EQ(glassZ.size(), 2u);
  EXPECT_GT(glassZ[0], glassZ[1]) << "transparent surfaces blend far to near";
}

TEST(WindowRenderList, CamerasShadowsAndTheDefaultSun) {
  auto e = window_test::EngineWith([](engine::Scene& scene) {
    auto* a = scene.CreateObject("Showroom");
    a->AddComponent<engine::Camera>()->depth = 0;
    auto* b = scene.CreateObject("Driving");
    b->AddComponent<engine::Camera>()->depth = 2;
    auto* m = scene.CreateObject("Minimap");
    auto* mini = m->AddComponent<engine::Camera>();
    mini->depth = 5;
    // The viewport is in fractions of the window: it starts at three quarters and takes a quarter
    // each way, so it does not hide what lies beneath it as a full-window camera does.
    mini->viewport = {0.75f, 0.75f, 0.25f, 0.25f};
    mini->clearFlags = engine::CameraClearFlags::SolidColor;
    auto* t = scene.CreateObject("MapTexture");
    t->AddComponent<engine::Camera>()->targetTexture = "minimap";
  });
  e->quality().SetQualityLevel(2);
  RenderList l = window::CollectRenderList(*e, 16.f / 9.f);
  // The driving camera covers the showroom one; the minimap corner is drawn
  // over it; a camera drawing into a picture is not on screen.
  ASSERT_EQ(l.cameras.size(), 2u);
  EXPECT_TRUE(l.cameras[0].base) << "the driving view is drawn first and gets the shadows";
  EXPECT_FALSE(l.cameras[1].base);
  EXPECT_FLOAT_EQ(l.cameras[1].viewport.x, 0.75f);
  EXPECT_FALSE(l.shadows) << "Medium has no shadows";
  e->quality().SetQualityLevel(3);
  EXPECT_TRUE(window::CollectRenderList(*e, 16.f / 9.f).shadows) << "High has shadows";
  // No light in the scene: a default sun shines down.
  EXPECT_LT(l.light.direction.y, -0.5f);

  auto empty = window_test::EngineWith([](engine::Scene&) {});
  // A scene without a camera gives an empty list, not an error, so callers must check before
  // taking cameras[0].
  EXPECT_TRUE(window::CollectRenderList(*empty, 1.f).cameras.empty());
}

}  // namespace
