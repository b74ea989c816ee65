#pragma once
// The on-screen navigation markers: each marker's icon stands on the screen
// over its target as `camera` sees it (at the bottom edge while the target
// is behind), with the distance from `player` in whole metres. A marker
// whose target is gone or hidden is hidden with it.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {
class Camera;
class RectTransform;
class Text;
}  // namespace engine

namespace markers {

class HudNavigationSystem : public engine::Behaviour {
 public:
  struct Marker {
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::RectTransform> icon;
    engine::Ref<engine::Text> distance;
  };
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::Transform> player;
  std::vector<Marker> markers;
  // Drawn this high over the target, metres.
  float height = 2.5f;

  void LateUpdate() override;
};

}  // namespace markers
