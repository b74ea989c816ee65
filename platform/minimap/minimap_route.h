#pragma once
// The minimap's route display: a walking/driving path from `start` to the
// destination over the physics world's paths, redrawn as the start moves.
//
//   route->SetStart(car->transform());
//   route->SetDestination(pump->transform());   // or SetDestinationPoint
//   route->StartRoute();                         // calculate and show
//   route->SetDestination(nullptr);              // no destination: route off
//
// While showing, the route is recalculated every recalculateInterval
// seconds once the start has moved more than recalculateDistance. The way
// is found by `pathFinder` when the game sets one. The
// route's corners go into the LineRenderer on the same object, when there is
// one, at lineWidth.
#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace minimap {

class MinimapRoute : public engine::Behaviour {
 public:
  float lineWidth = 4.f;
  float recalculateInterval = 0.5f;
  float recalculateDistance = 2.f;
  engine::Color color{0.2f, 0.6f, 1.f, 1.f};
  // How a way is found: the game's own graph (its roads) when set, else a
  // walking search around the physics world's static bodies.
  std::function<bool(engine::Vector3 from, engine::Vector3 to, std::vector<engine::Vector3>& corners)>
      pathFinder;

  engine::Transform* start() const { return start_.get(); }
  void SetStart(engine::Transform* start);
  bool hasDestination() const;
  engine::Vector3 destination() const;
  void SetDestination(engine::Transform* destination);
  void SetDestinationPoint(engine::Vector3 point);

  // Calculates the route now and shows it. False (and nothing shown) when
  // there is no start or no destination, or no way is found.
  bool StartRoute();
  // Hides the route; the start and destination are kept.
  void StopRoute();
  bool showing() const { return showing_; }

  const std::vector<engine::Vector3>& corners() const { return corners_; }
  // Length of the route from its first corner to its last.
  float length() const;
  int calculations() const { return calculations_; }

  void Update() override;

 private:
  bool Calculate();
  void Draw();
  engine::Ref<engine::Transform> start_;
  engine::Ref<engine::Transform> destination_;
  engine::Vector3 destinationPoint_{};
  bool hasPoint_ = false;
  bool showing_ = false;
  std::vector<engine::Vector3> corners_;
  engine::Vector3 calculatedFrom_{};
  float sinceCalc_ = 0.f;
  int calculations_ = 0;
};

}  // namespace minimap
