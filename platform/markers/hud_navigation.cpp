/*
 * Places each marker's icon by projecting a point above its target onto a fixed reference screen,
 * then clamping the result to a margin inside the edges. Icons without a camera or an active
 * target are switched off before any projection.
 */
#include "platform/markers/hud_navigation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/media/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace markers {

namespace {
// The canvases' reference screen.
constexpr float kWidth = 1920.f, kHeight = 1080.f;
constexpr float kEdge = 60.f;  // kept this far inside the screen
}  // namespace

void HudNavigationSystem::LateUpdate() {
  engine::Camera* cam = camera.get();
  for (Marker& m : markers) {
    engine::RectTransform* icon = m.icon.get();
    if (!icon) continue;
    engine::Transform* target = m.target.get();
    const bool shown = cam && target && target->gameObject()->activeInHierarchy();
    icon->gameObject()->SetActive(shown);
    if (!shown) continue;
    const engine::Vector3 at = target->position() + engine::Vector3{0, height, 0};
    engine::Vector3 p = cam->WorldToScreenPoint(at, kWidth, kHeight);
    float x = p.x - kWidth / 2, y = p.y - kHeight / 2;
    // A point behind the camera projects mirrored, so x is flipped back. The y of -540 is then
    // clamped to -480, the lowest place an icon may take.
    if (p.z < 0) {
      // Behind the view: along the bottom edge, on the target's side.
      x = -x;
      y = -kHeight / 2;
    }
    icon->anchoredPosition = {std::clamp(x, -kWidth / 2 + kEdge, kWidth / 2 - kEdge),
                              std::clamp(y, -kHeight / 2 + kEdge, kHeight / 2 - kEdge)};
    if (engine::Text* t = m.distance.get()) {
      const engine::Transform* from = player.get();
      // Measured to the target itself, without the height added for the icon.
      const float d = from ? engine::Vector3::Distance(from->position(), target->position()) : 0.f;
      t->SetText(std::to_string(static_cast<int>(std::lround(d))) + " m");
    }
  }
}

}  // namespace markers
