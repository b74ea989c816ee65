// What the 3D view draws of a particle effect: every live particle of a
// playing system, in the system's colour, and nothing once it has stopped
// and its particles have run out.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/window/render_list.h"
#include "engine/core/engine.h"
#include "engine/media/camera.h"
#include "engine/media/particle_system.h"
#include "tests/window/window_test_support.h"

namespace {

using engine::Vector3;

TEST(WindowParticles, EveryLiveParticleIsDrawnInItsSystemsColour) {
  engine::ParticleSystem* spray = nullptr;
  auto e = window_test::EngineWith([&](engine::Scene& scene) {
    scene.CreateObject("Main Camera")->AddComponent<engine::Camera>();
    auto* o = scene.CreateObject("Jet");
    o->transform()->SetPosition({0, 1, 5});
    spray = o->AddComponent<engine::ParticleSystem>();
    spray->emissionRate = 60;
    spray->startLifetime = 0.5f;
    spray->startColor = engine::Color(0.5f, 0.8f, 1.f, 0.7f);
  });
  e->RunFrames(30);
  ASSERT_NE(spray, nullptr);
  ASSERT_GT(spray->particles().size(), 20u);
  auto drawn = [&] {
    const window::RenderList list = window::CollectRenderList(*e, 16.f / 9.f);
    return std::count_if(list.items.begin(), list.items.end(), [](const window::RenderItem& i) {
      return i.shape == window::MeshShape::Sphere && i.pass == window::RenderPass::Transparent && i.color.b == 1.f;
    });
  };
  EXPECT_EQ(static_cast<size_t>(drawn()), spray->particles().size());
  // The jet sprays away from its object, along its forward.
  for (const auto& p : spray->particles()) EXPECT_GE(p.position.z, 5.f - 0.01f);

  spray->Stop();
  e->RunFrames(40);
  EXPECT_TRUE(spray->particles().empty());
  EXPECT_EQ(drawn(), 0);
}

}  // namespace
