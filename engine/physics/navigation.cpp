/*
 * Finds a walking route by putting segment and sphere questions to the caller's probes. Run tries
 * the straight line first; failing that, Grid searches the cells around both ends with A* and
 * Smooth drops corners the path can skip. Distances ignore Y, and node heights are interpolated
 * between the two ends. The grid's size, origin and free-cell cache are set up by Grid, so NodePos
 * and Free depend on it having done so.
 */
#include "engine/physics/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>

namespace engine::nav {

namespace {

float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(b.x - a.x, b.z - a.z); }

class Search {
 public:
  Search(Vector3 from, Vector3 to, const Probes& probes, const Settings& s)
      : from_(from), to_(to), probes_(probes), s_(s) {}

  // The extra 0.05 keeps probes just above step height, so an obstacle exactly one step tall is
  // not hit.
  Vector3 Lift(Vector3 p) const { return p + Vector3(0, s_.stepHeight + 0.05f, 0); }

  // A ray at walking height.
  bool ThinClear(Vector3 a, Vector3 b) const { return !probes_.segmentBlocked(Lift(a), Lift(b)); }

  // The centre line and both edges of an agent-wide lane.
  bool WideClear(Vector3 a, Vector3 b) const {
    if (!ThinClear(a, b)) return false;
    Vector3 d{b.x - a.x, 0, b.z - a.z};
    float len = d.Magnitude();
    // Too short to give a direction, and the division below needs a usable length.
    if (len < 1e-5f) return true;
    // The direction turned a quarter in the XZ plane, scaled to the agent's radius: d = (0, 0, 2)
    // with radius 0.3 gives (0.3, 0, 0).
    Vector3 side = Vector3(d.z, 0, -d.x) * (s_.agentRadius / len);
    return ThinClear(a + side, b + side) && ThinClear(a - side, b - side);
  }

  // Room for the agent to stand at p.
  bool Roomy(Vector3 p, float radius) const { return !probes_.sphereBlocked(Lift(p) + Vector3(0, radius, 0), radius); }

  bool Run(std::vector<Vector3>& corners) {
    // A tiny sphere, so an end close to a wall is still accepted; the full radius would refuse it.
    if (!Roomy(from_, 0.05f) || !Roomy(to_, 0.05f)) return false;
    bool thin = ThinClear(from_, to_);
    if (thin && WideClear(from_, to_)) {
      corners = {from_, to_};
      return true;
    }
    std::vector<Vector3> raw;
    if (!Grid(raw)) {
      // Squeezing along a wall: the centre line alone is clear.
      if (thin) {
        corners = {from_, to_};
        return true;
      }
      return false;
    }
    Smooth(raw, corners);
    return true;
  }

 private:
  Vector3 NodePos(int i, int j) const {
    float x = x0_ + i * cell_, z = z0_ + j * cell_;
    // Height between the two ends, by progress along the way.
    Vector3 d{to_.x - from_.x, 0, to_.z - from_.z};
    float len2 = d.x * d.x + d.z * d.z;
    // Clamped so nodes beyond an end take that end's height. With heights 0 and 4, a node halfway
    // along gets 2. Ends above one another give no direction, so from_'s height is used.
    float t = len2 > 1e-8f ? std::clamp(((x - from_.x) * d.x + (z - from_.z) * d.z) / len2, 0.f, 1.f) : 0.f;
    return {x, from_.y + (to_.y - from_.y) * t, z};
  }

  bool Free(int idx) {
    // -1 means not probed yet, 0 blocked, 1 free; each cell costs at most one sphere probe per
    // search.
    int8_t& f = free_[idx];
    if (f < 0) f = Roomy(NodePos(idx % nx_, idx / nx_), s_.agentRadius) ? 1 : 0;
    return f == 1;
  }

  bool Grid(std::vector<Vector3>& out) {
    float dist = FlatDistance(from_, to_);
    // The room for detours grows with the trip: under the default settings, ends 40 apart get 20
    // on each side instead of 10.
    float margin = std::max(s_.margin, 0.5f * dist);
    float minX = std::min(from_.x, to_.x) - margin, maxX = std::max(from_.x, to_.x) + margin;
    float minZ = std::min(from_.z, to_.z) - margin, maxZ = std::max(from_.z, to_.z) + margin;
    // Ends 200 apart along X span 400 with their margins, so at 96 cells per side the spacing
    // grows from 1 to about 4.17.
    cell_ = std::max(s_.cellSize, std::max(maxX - minX, maxZ - minZ) / static_cast<float>(s_.maxCellsPerSide));
    nx_ = static_cast<int>(std::ceil((maxX - minX) / cell_)) + 1;
    nz_ = static_cast<int>(std::ceil((maxZ - minZ) / cell_)) + 1;
    x0_ = minX;
    z0_ = minZ;
    const int n = nx_ * nz_;
    // The two ends lie off the grid and take the indices just after its nodes.
    const int start = n, goal = n + 1;
    free_.assign(n, -1);
    std::vector<float> g(n + 2, INFINITY);
    std::vector<int> came(n + 2, -1);
    std::vector<uint8_t> closed(n + 2, 0);
    using Entry = std::pair<float, int>;  // f, index: ties go to the lower index
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    auto pos = [&](int idx) { return idx == start ? from_ : idx == goal ? to_ : NodePos(idx % nx_, idx / nx_); };
    // The straight flat distance never exceeds the remaining cost, because steps are measured the
    // same way. That is why a closed node need not be reopened.
    auto h = [&](int idx) { return FlatDistance(pos(idx), to_); };
    auto relax = [&](int from, int to, float cost) {
      float ng = g[from] + cost;
      // The small threshold ignores gains that are only rounding noise.
      if (ng < g[to] - 1e-6f) {
        g[to] = ng;
        came[to] = from;
        open.push({ng + h(to), to});
      }
    };
    // Grid nodes the ends reach: the cells around them, by the centre line
    // (an end may stand closer to a wall than the agent's clearance).
    auto near = [&](Vector3 p, const std::function<void(int)>& fn) {
      int ci = static_cast<int>(std::floor((p.x - x0_) / cell_)),
          cj = static_cast<int>(std::floor((p.z - z0_) / cell_));
      // Covers up to 4 by 4 nodes around the end, less those outside the grid.
      for (int j = cj - 1; j <= cj + 2; ++j)
        for (int i = ci - 1; i <= ci + 2; ++i)
          if (i >= 0 && j >= 0 && i < nx_ && j < nz_) fn(j * nx_ + i);
    };
    std::vector<uint8_t> nearGoal(n, 0);
    near(to_, [&](int idx) { nearGoal[idx] = 1; });

    g[start] = 0;
    open.push({h(start), start});
    while (!open.empty()) {
      auto [f, cur] = open.top();
      open.pop();
      // A node that got cheaper was pushed again, so its older entries are skipped here.
      if (closed[cur]) continue;
      closed[cur] = 1;
      if (cur == goal) break;
      Vector3 p = pos(cur);
      if (cur == start) {
        near(from_, [&](int idx) {
          if (Free(idx) && ThinClear(from_, pos(idx))) relax(start, idx, FlatDistance(from_, pos(idx)));
        });
        // The start's index has no row or column, so the neighbour code below must not see it.
        continue;
      }
      if (nearGoal[cur] && ThinClear(p, to_)) relax(cur, goal, FlatDistance(p, to_));
      int ci = cur % nx_, cj = cur / nx_;
      for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di) {
          if (!di && !dj) continue;
          int i = ci + di, j = cj + dj;
          if (i < 0 || j < 0 || i >= nx_ || j >= nz_) continue;
          int nb = j * nx_ + i;
          if (closed[nb] || !Free(nb)) continue;
          // No cutting a corner diagonally past a blocked cell.
          if (di && dj && (!Free(cj * nx_ + i) || !Free(j * nx_ + ci))) continue;
          Vector3 q = pos(nb);
          if (!ThinClear(p, q)) continue;
          relax(cur, nb, FlatDistance(p, q));
        }
    }
    if (came[goal] < 0) return false;
    // The start has no predecessor, and its -1 ends the walk.
    for (int at = goal; at >= 0; at = came[at]) out.push_back(pos(at));
    std::reverse(out.begin(), out.end());
    return true;
  }

  // Drops every corner that a wide lane lets the path skip.
  void Smooth(const std::vector<Vector3>& raw, std::vector<Vector3>& corners) const {
    corners.clear();
    corners.push_back(raw.front());
    size_t i = 0;
    while (i + 1 < raw.size()) {
      // The next corner is taken without a test, so every round advances even where the lane is
      // narrow.
      size_t j = i + 1;
      while (j + 1 < raw.size() && WideClear(raw[i], raw[j + 1])) ++j;
      corners.push_back(raw[j]);
      i = j;
    }
  }

  Vector3 from_, to_;
  // Held by reference: the probes and settings must outlive the Search.
  const Probes& probes_;
  const Settings& s_;
  float cell_ = 1, x0_ = 0, z0_ = 0;
  int nx_ = 0, nz_ = 0;
  std::vector<int8_t> free_;
};

}  // namespace

bool FindPath(Vector3 from, Vector3 to, const Probes& probes, std::vector<Vector3>& corners, const Settings& settings) {
  // A failed search thus leaves the list empty, not holding an earlier path.
  corners.clear();
  Search s(from, to, probes, settings);
  return s.Run(corners);
}

}  // namespace engine::nav
