#pragma once
// A place or vehicle shown on the minimap. Its icon sits at the object's
// ground position, `size` across (x and z, world units) times the map's
// globalMarkerSize. Disabling the component takes the icon off the map.
//
// When `icon` is wired (a flat mesh that only the map camera draws), the
// item keeps it under the object's position, scaled to the drawn size and
// tinted (highlightColor while in a highlight slot).
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace minimap {

class Minimap;

class MinimapItem : public engine::Behaviour {
 public:
  engine::Vector3 size{5.f, 0.f, 5.f};
  engine::Color color = engine::Color::White();
  engine::Color highlightColor{1.f, 0.85f, 0.1f, 1.f};
  std::string iconName;          // the picture's name, for the window
  bool rotateWithObject = false;
  engine::Ref<engine::Transform> icon;

  // size x the map's globalMarkerSize (size alone without a map).
  engine::Vector3 DrawnSize() const;
  bool isHighlighted() const;
  bool visible() const { return isActiveAndEnabled(); }
  engine::Vector3 position() const;
  // The ground point lies on the icon (a disc of the drawn size).
  bool Covers(engine::Vector3 world) const;

  void LateUpdate() override;

 private:
  Minimap* map() const;
  mutable engine::Ref<Minimap> map_;
};

}  // namespace minimap
