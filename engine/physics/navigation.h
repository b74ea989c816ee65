#pragma once
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace engine::nav {

// What the path search asks of the world, in world space.
struct Probes {
  // Something solid lies on the segment.
  std::function<bool(Vector3 from, Vector3 to)> segmentBlocked;
  // Something solid touches the sphere.
  std::function<bool(Vector3 center, float radius)> sphereBlocked;
};

struct Settings {
  float stepHeight = 0.5f;   // anything lower is walked over
  float agentRadius = 0.3f;  // clearance kept from walls
  float cellSize = 1.f;      // grid spacing of the detour search
  int maxCellsPerSide = 96;  // the grid coarsens beyond this
  float margin = 10.f;       // how far beyond the two ends a detour may go
};

// A walking path from `from` to `to` as its corners (both ends included):
// the straight line when it is clear at walking height, else a detour found
// by A* over a grid around the two ends. The ground height along the way is
// taken between the two ends' heights. False when no way is found.
bool FindPath(Vector3 from, Vector3 to, const Probes& probes, std::vector<Vector3>& corners,
              const Settings& settings = {});

}  // namespace engine::nav
