#pragma once
// The city's roads as a graph: every road is a straight, axis-aligned strip
// whose centre line is an edge chain, and where two centre lines meet (a
// crossing, a T or a corner) they share a junction. Routes follow the centre
// lines, so a route never cuts through a block the way a straight line or a
// free-space search would.
//
//   city::RoadNetwork roads({{{0, 0}, {360, 14}}, {{0, 0}, {14, 360}}});
//   std::vector<engine::Vector3> corners;
//   if (roads.Route(car, pump, corners)) ...   // car, road..., road, pump
#include <vector>

#include "engine/core/math.h"

namespace city {

class RoadNetwork {
public:
  // A road strip on the ground: its centre (x, z) and its size (x, z). The
  // longer side is the road's direction.
  struct Road {
    engine::Vector2 center;
    engine::Vector2 size;
  };

  // Farther than this from every centre line, a place is not on the road
  // network (the yard, the lot and the districts' points all lie closer).
  static constexpr float kMaxOffRoad = 100.f;

  RoadNetwork() = default;
  explicit RoadNetwork(const std::vector<Road> &roads);

  bool empty() const { return segments_.empty(); }
  int junctionCount() const { return static_cast<int>(nodes_.size()); }

  // The corners of the shortest driving route from `from` to `to` along the
  // centre lines: `from`, its nearest road point, the junctions passed, the
  // nearest road point of `to`, `to` (consecutive duplicates dropped). Road
  // points lie at ground height (y = 0). False, with `corners` cleared, when
  // either end is farther than kMaxOffRoad from every road or the two ends'
  // roads are not connected.
  bool Route(engine::Vector3 from, engine::Vector3 to,
             std::vector<engine::Vector3> &corners) const;

  // The nearest point on any centre line to `p` (at y = 0), and its
  // distance in the ground plane; false on an empty network.
  bool NearestRoadPoint(engine::Vector3 p, engine::Vector3 &onRoad,
                        float &distance) const;

private:
  struct Segment {
    bool alongX = true; // the centre line runs along x (else along z)
    float fixed = 0;    // its z (along x) or x (along z)
    float from = 0, to = 0;
    float halfWidth = 0;
    // The junctions on it, sorted along the line: (coordinate, node).
    std::vector<std::pair<float, int>> stops;
  };
  struct Edge {
    int to;
    float length;
  };
  struct Projection {
    int segment = -1;
    float along = 0;
    float distance = 0;
  };

  engine::Vector3 PointOn(const Segment &s, float along) const;
  Projection Project(engine::Vector3 p) const;
  int AddNode(engine::Vector2 at);

  std::vector<Segment> segments_;
  std::vector<engine::Vector2> nodes_;
  std::vector<std::vector<Edge>> edges_;
};

} // namespace city
