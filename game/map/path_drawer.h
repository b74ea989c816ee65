#pragma once
// The guide line on the ground from its object (the player) to `destination`:
// a line renderer along a path between the two ground points, redrawn every
// recalculationTime seconds, fading out over the last units before the
// destination (fully gone within minFadeDistance).
#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

class PathDrawer : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> destination;
  bool recalculatePath = true;
  float recalculationTime = 0.1f;
  int groundLayers = ~0;
  float fadeDistance = 5.f;
  float minFadeDistance = 1.f;
  std::vector<engine::Vector3> path;
  engine::Ref<engine::LineRenderer> lr;
  float time_ = 0.f;
  bool stopped = false;
  // How the way is found (the roads, set by the city); unset, the physics
  // world's walking path.
  std::function<bool(engine::Vector3, engine::Vector3, std::vector<engine::Vector3>&)> pathFinder;

  void Awake() override;
  void Update() override;
  void Draw();
  void Stop();
  void UpdateFadeEffect();
  // The line's alpha now (both ends).
  float alpha() const;
};
