#include "game/city/road_network.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace city {

using engine::Vector2;
using engine::Vector3;

namespace {
// Junctions closer than this are one junction: the data's road ends meet
// their crossing roads only to within a road's width.
constexpr float kSameJunction = 1.f;
} // namespace

RoadNetwork::RoadNetwork(const std::vector<Road> &roads) {
  for (const Road &r : roads) {
    if (r.size.x <= 0 || r.size.y <= 0)
      continue;
    Segment s;
    s.alongX = r.size.x >= r.size.y;
    s.fixed = s.alongX ? r.center.y : r.center.x;
    const float half = (s.alongX ? r.size.x : r.size.y) / 2;
    const float mid = s.alongX ? r.center.x : r.center.y;
    s.from = mid - half;
    s.to = mid + half;
    s.halfWidth = (s.alongX ? r.size.y : r.size.x) / 2;
    segments_.push_back(s);
  }

  // Where an x-road and a z-road meet. A road that stops at the edge of the
  // one it joins (a T or a corner) meets it within the other's half width;
  // its centre line is carried on to the junction.
  for (size_t i = 0; i < segments_.size(); ++i) {
    for (size_t j = 0; j < segments_.size(); ++j) {
      Segment &a = segments_[i];
      Segment &b = segments_[j];
      if (!a.alongX || b.alongX)
        continue;
      const float x = b.fixed, z = a.fixed;
      if (x < a.from - b.halfWidth || x > a.to + b.halfWidth)
        continue;
      if (z < b.from - a.halfWidth || z > b.to + a.halfWidth)
        continue;
      const int node = AddNode({x, z});
      a.from = std::min(a.from, x);
      a.to = std::max(a.to, x);
      b.from = std::min(b.from, z);
      b.to = std::max(b.to, z);
      a.stops.push_back({x, node});
      b.stops.push_back({z, node});
    }
  }

  // Dead ends are junctions too, so a place past a road's last crossing is
  // still reached along it.
  for (Segment &s : segments_) {
    for (float end : {s.from, s.to}) {
      const Vector2 at =
          s.alongX ? Vector2(end, s.fixed) : Vector2(s.fixed, end);
      s.stops.push_back({end, AddNode(at)});
    }
  }

  edges_.assign(nodes_.size(), {});
  for (Segment &s : segments_) {
    std::sort(s.stops.begin(), s.stops.end());
    s.stops.erase(std::unique(s.stops.begin(), s.stops.end(),
                              [](const auto &l, const auto &r) {
                                return l.second == r.second;
                              }),
                  s.stops.end());
    for (size_t k = 1; k < s.stops.size(); ++k) {
      const int u = s.stops[k - 1].second, v = s.stops[k].second;
      if (u == v)
        continue;
      const float length = s.stops[k].first - s.stops[k - 1].first;
      edges_[u].push_back({v, length});
      edges_[v].push_back({u, length});
    }
  }
}

int RoadNetwork::AddNode(Vector2 at) {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (std::abs(nodes_[i].x - at.x) <= kSameJunction &&
        std::abs(nodes_[i].y - at.y) <= kSameJunction)
      return static_cast<int>(i);
  }
  nodes_.push_back(at);
  return static_cast<int>(nodes_.size() - 1);
}

Vector3 RoadNetwork::PointOn(const Segment &s, float along) const {
  return s.alongX ? Vector3(along, 0, s.fixed) : Vector3(s.fixed, 0, along);
}

RoadNetwork::Projection RoadNetwork::Project(Vector3 p) const {
  Projection best;
  best.distance = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < segments_.size(); ++i) {
    const Segment &s = segments_[i];
    const float coord = s.alongX ? p.x : p.z;
    const float side = s.alongX ? p.z : p.x;
    const float along = std::clamp(coord, s.from, s.to);
    const float d = std::hypot(coord - along, side - s.fixed);
    if (d < best.distance)
      best = {static_cast<int>(i), along, d};
  }
  return best;
}

bool RoadNetwork::NearestRoadPoint(Vector3 p, Vector3 &onRoad,
                                   float &distance) const {
  if (segments_.empty())
    return false;
  const Projection pr = Project(p);
  onRoad = PointOn(segments_[pr.segment], pr.along);
  distance = pr.distance;
  return true;
}

bool RoadNetwork::Route(Vector3 from, Vector3 to,
                        std::vector<Vector3> &corners) const {
  corners.clear();
  if (segments_.empty())
    return false;
  const Projection a = Project(from);
  const Projection b = Project(to);
  if (a.distance > kMaxOffRoad || b.distance > kMaxOffRoad)
    return false;

  // Dijkstra over the junctions plus the two ends' road points: the start
  // (index n) joins the junctions either side of it on its road, the goal
  // (n + 1) is joined the same way; on one road they also join directly.
  const int n = static_cast<int>(nodes_.size());
  const int start = n, goal = n + 1;
  std::vector<std::vector<Edge>> extra(n + 2);
  auto attach = [&](int end, const Projection &pr) {
    const Segment &s = segments_[pr.segment];
    auto after = std::lower_bound(s.stops.begin(), s.stops.end(),
                                  std::make_pair(pr.along, -1));
    if (after != s.stops.end()) {
      extra[end].push_back({after->second, after->first - pr.along});
      extra[after->second].push_back({end, after->first - pr.along});
    }
    if (after != s.stops.begin()) {
      auto before = std::prev(after);
      extra[end].push_back({before->second, pr.along - before->first});
      extra[before->second].push_back({end, pr.along - before->first});
    }
  };
  attach(start, a);
  attach(goal, b);
  if (a.segment == b.segment) {
    extra[start].push_back({goal, std::abs(a.along - b.along)});
  }

  std::vector<float> dist(n + 2, std::numeric_limits<float>::infinity());
  std::vector<int> prev(n + 2, -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  dist[start] = 0;
  open.push({0.f, start});
  while (!open.empty()) {
    auto [d, u] = open.top();
    open.pop();
    if (d > dist[u])
      continue;
    if (u == goal)
      break;
    auto relax = [&](const Edge &e) {
      if (d + e.length < dist[e.to]) {
        dist[e.to] = d + e.length;
        prev[e.to] = u;
        open.push({dist[e.to], e.to});
      }
    };
    if (u < n)
      for (const Edge &e : edges_[u])
        relax(e);
    for (const Edge &e : extra[u])
      relax(e);
  }
  if (prev[goal] < 0)
    return false;

  std::vector<int> chain;
  for (int v = goal; v >= 0; v = prev[v])
    chain.push_back(v);
  std::reverse(chain.begin(), chain.end());

  auto push = [&](Vector3 p) {
    if (!corners.empty() && Vector3::Distance(corners.back(), p) < 0.05f)
      return;
    corners.push_back(p);
  };
  push(from);
  for (int v : chain) {
    if (v == start)
      push(PointOn(segments_[a.segment], a.along));
    else if (v == goal)
      push(PointOn(segments_[b.segment], b.along));
    else
      push(Vector3(nodes_[v].x, 0, nodes_[v].y));
  }
  push(to);
  return true;
}

} // namespace city
