#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// A strip through points (a route on the ground), its colour and width
// blended from the start to the end.
class LineRenderer : public Component {
 public:
  std::vector<Vector3> positions;
  bool useWorldSpace = true;  // false: points are in the object's space
  Color startColor = Color::White();
  Color endColor = Color::White();
  float startWidth = 1.f;
  float endWidth = 1.f;
  bool loop = false;

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositionCount(int n) { positions.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
  void SetPosition(int i, Vector3 p) {
    if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
  }
  Vector3 GetPosition(int i) const { return i >= 0 && i < positionCount() ? positions[static_cast<size_t>(i)] : Vector3{}; }
  void SetPositions(std::vector<Vector3> ps) { positions = std::move(ps); }
};

}  // namespace engine
