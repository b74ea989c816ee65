/*
 * Keeps a line renderer filled with a path from this object to the destination. Draw drops both
 * ends onto the ground, asks the path finder for corners and hands them to the renderer; Update
 * repeats that on a timer. Stop empties the line and holds the timer until a later Draw with a
 * destination clears the flag.
 */
#include "game/map/path_drawer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/media/line_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace {
// The rays start a little above each end, so an end standing on the
// ground still finds it.
constexpr float kRayFrom = 0.5f;
constexpr float kRayLength = 100000.f;
}  // namespace

void PathDrawer::Awake() {
  lr = GetComponent<engine::LineRenderer>();
  if (!lr) lr = gameObject()->AddComponent<engine::LineRenderer>();
  lr->useWorldSpace = true;
  path.clear();
  Draw();
}

void PathDrawer::Draw() {
  // Without a destination nothing changes, the stopped flag included.
  if (!destination) return;
  stopped = false;
  auto ground = [&](engine::Vector3 p) {
    engine::RaycastHit hit;
    // This object's own colliders are not ground.
    if (engine().physics().Raycast(p + engine::Vector3{0, kRayFrom, 0}, {0, -1, 0}, kRayLength, &hit, groundLayers,
                                   false) &&
        hit.collider && hit.collider->gameObject() != gameObject())
      p.y = hit.point.y;
    // When the ray finds no ground, the point keeps its own height.
    return p;
  };
  const engine::Vector3 to = ground(destination->position());
  const engine::Vector3 from = ground(transform()->position());
  std::vector<engine::Vector3> corners;
  const bool found = pathFinder ? pathFinder(from, to, corners) : engine().physics().CalculatePath(from, to, corners);
  // A failed search empties the path, so an outdated route does not stay on the ground.
  path = found ? corners : std::vector<engine::Vector3>{};
  if (lr) lr->SetPositions(path);
  UpdateFadeEffect();
}

float PathDrawer::alpha() const {
  if (!destination) return 0.f;
  const float d = engine::Vector3::Distance(transform()->position(), destination->position());
  // Equal distances would make the division below 0 by 0 or worse, so the line is hidden instead.
  if (fadeDistance == minFadeDistance) return 0.f;
  // With the defaults 5 and 1, a distance of 3 gives (3 - 1) / (5 - 1) = 0.5.
  return std::clamp((d - minFadeDistance) / (fadeDistance - minFadeDistance), 0.f, 1.f);
}

void PathDrawer::UpdateFadeEffect() {
  if (!lr) return;
  const float a = alpha();
  lr->startColor.a = a;
  lr->endColor.a = a;
}

void PathDrawer::Update() {
  if (!recalculatePath) return;
  if (!stopped) time_ += time().deltaTime();
  if (time_ >= recalculationTime) {
    time_ = 0.f;
    Draw();
  }
}

void PathDrawer::Stop() {
  stopped = true;
  path.clear();
  if (lr) lr->SetPositions({});
}
