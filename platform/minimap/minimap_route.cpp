/*
 * Turns a start and a destination into a list of corners and hands them to the LineRenderer.
 * Calculate fills corners_, Draw sends them or an empty list depending on showing_, and Update
 * repeats the search on a timer. When a recalculation fails the route is hidden, and it stays
 * hidden until StartRoute is called again.
 */
#include "platform/minimap/minimap_route.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/media/line_renderer.h"
#include "engine/physics/physics_world.h"

namespace minimap {

using engine::Vector3;

void MinimapRoute::SetStart(engine::Transform* start) {
  start_ = start;
  if (showing_ && !Calculate()) StopRoute();
}

bool MinimapRoute::hasDestination() const { return destination_ || hasPoint_; }

Vector3 MinimapRoute::destination() const {
  // The setters keep either a transform or a point, so a transform here means no point is in
  // force.
  if (destination_) return destination_->position();
  return destinationPoint_;
}

void MinimapRoute::SetDestination(engine::Transform* destination) {
  destination_ = destination;
  hasPoint_ = false;
  if (!destination) {
    StopRoute();
    // StopRoute keeps the corners, so they are cleared here to make length() return 0.
    corners_.clear();
    return;
  }
  if (showing_ && !Calculate()) StopRoute();
}

void MinimapRoute::SetDestinationPoint(Vector3 point) {
  destination_.reset();
  destinationPoint_ = point;
  hasPoint_ = true;
  if (showing_ && !Calculate()) StopRoute();
}

bool MinimapRoute::StartRoute() {
  if (!Calculate()) {
    StopRoute();
    return false;
  }
  showing_ = true;
  sinceCalc_ = 0.f;
  // On a first start Calculate drew while showing_ was still false, which sent an empty line, so
  // the line is drawn again.
  Draw();
  return true;
}

void MinimapRoute::StopRoute() {
  showing_ = false;
  Draw();
}

float MinimapRoute::length() const {
  float total = 0.f;
  for (size_t i = 1; i < corners_.size(); ++i) total += Vector3::Distance(corners_[i - 1], corners_[i]);
  return total;
}

bool MinimapRoute::Calculate() {
  if (!start_ || !hasDestination()) return false;
  Vector3 from = start_->position();
  // A local list keeps the last good corners_ when the search fails.
  std::vector<Vector3> corners;
  ++calculations_;
  const bool found = pathFinder ? pathFinder(from, destination(), corners)
                                : engine().physics().CalculatePath(from, destination(), corners);
  if (!found) return false;
  corners_ = std::move(corners);
  calculatedFrom_ = from;
  Draw();
  return true;
}

void MinimapRoute::Draw() {
  auto* line = GetComponent<engine::LineRenderer>();
  if (!line) return;
  line->useWorldSpace = true;
  line->startWidth = line->endWidth = lineWidth;
  line->startColor = line->endColor = color;
  line->SetPositions(showing_ ? corners_ : std::vector<Vector3>{});
}

void MinimapRoute::Update() {
  // The map view rescales the line as it zooms.
  if (auto* line = GetComponent<engine::LineRenderer>()) line->startWidth = line->endWidth = lineWidth;
  if (!showing_) return;
  if (!start_ || !hasDestination()) {
    StopRoute();
    return;
  }
  sinceCalc_ += time().deltaTime();
  if (sinceCalc_ < recalculateInterval) return;
  sinceCalc_ = 0.f;
  // With the default distance of 2, a move of 3 units triggers a search and 1.5 does not.
  bool startMoved = Vector3::Distance(start_->position(), calculatedFrom_) > recalculateDistance;
  bool endMoved = !corners_.empty() && Vector3::Distance(destination(), corners_.back()) > recalculateDistance;
  if ((startMoved || endMoved) && !Calculate()) StopRoute();
}

}  // namespace minimap
