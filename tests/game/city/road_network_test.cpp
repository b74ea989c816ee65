/*
 * Checks RoadNetwork::Route at three scales: small hand-made layouts with exact expected corners,
 * the roads of the city's data file with every ordered pair of listed places, and the running
 * city's map route. The layout test compares corners one by one, while the data-file test has no
 * expected corners and uses ExpectAlongRoads and Crosses to judge the shape of each route. The
 * last test asks the city's own network for the same trip and compares the map's route with that
 * answer.
 */
#include "game/city/road_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/city/map_panel.h"
#include "platform/minimap/minimap_route.h"
#include "scenes/city/city_data.h"
#include "tests/support/city_harness.h"

namespace {

using city::RoadNetwork;
using engine::Vector2;
using engine::Vector3;

// Every leg of a route runs along one road's centre line, apart from the
// first and last legs, which reach the road.
void ExpectAlongRoads(const std::vector<Vector3> &corners,
                      const std::vector<RoadNetwork::Road> &roads) {
  // A fatal assertion here leaves only this helper; the calling test carries on with its building
  // check.
  ASSERT_GE(corners.size(), 2u);
  // Leg i joins corners[i - 1] to corners[i]. Starting at 2 and stopping before the last corner
  // skips the legs that reach and leave the road, so four corners give one checked leg and two or
  // three give none.
  for (size_t i = 2; i + 1 < corners.size(); ++i) {
    const Vector3 a = corners[i - 1], b = corners[i];
    bool onOne = false;
    for (const RoadNetwork::Road &r : roads) {
      // A road is a flat rectangle whose y components lie along world z. The longer side gives its
      // direction, and a square one counts as running along x.
      const bool alongX = r.size.x >= r.size.y;
      // A road that stops at the one it joins is carried on to that road's
      // centre line: at most the widest road's half width.
      const float tol = 7.f;
      if (alongX) {
        // For a road centred on 0,0 and sized 100 by 10, both ends must have z within 0.01 of 0
        // and x between -57 and 57.
        onOne |= std::abs(a.z - r.center.y) < 0.01f &&
                 std::abs(b.z - r.center.y) < 0.01f &&
                 std::min(a.x, b.x) >= r.center.x - r.size.x / 2 - tol &&
                 std::max(a.x, b.x) <= r.center.x + r.size.x / 2 + tol;
      } else {
        onOne |= std::abs(a.x - r.center.x) < 0.01f &&
                 std::abs(b.x - r.center.x) < 0.01f &&
                 std::min(a.z, b.z) >= r.center.y - r.size.y / 2 - tol &&
                 std::max(a.z, b.z) <= r.center.y + r.size.y / 2 + tol;
      }
    }
    EXPECT_TRUE(onOne) << "leg " << i << " (" << a.x << "," << a.z << ") -> ("
                       << b.x << "," << b.z << ") is on no road";
  }
}

// A segment crosses the block's footprint (sampled every half unit).
bool Crosses(Vector3 a, Vector3 b, const scenes::city::Building &bd) {
  const float len = Vector3::Distance(a, b);
  // At least one step keeps the division below valid when both ends coincide. A leg of length 10
  // gives 20 steps, so 21 points including both ends.
  const int steps = std::max(1, static_cast<int>(len * 2));
  for (int k = 0; k <= steps; ++k) {
    const Vector3 p = Vector3::Lerp(a, b, static_cast<float>(k) / steps);
    // Height is ignored, and the strict comparison lets a leg run exactly along a wall without
    // counting as a crossing.
    if (std::abs(p.x - bd.center.x) < bd.size.x / 2 &&
        std::abs(p.z - bd.center.z) < bd.size.z / 2)
      return true;
  }
  return false;
}

TEST(RoadNetwork, SmallLayouts) {
  // A plus, a T whose stem stops at the bar's edge, a corner, and a road on
  // its own.
  const std::vector<RoadNetwork::Road> plus = {{{0, 0}, {100, 10}},
                                               {{0, 0}, {10, 100}}};
  // The bar covers z from -5 to 5 and the stem z from 5 to 55, so they only touch. The route must
  // still turn on the bar's centre line, at z 0.
  const std::vector<RoadNetwork::Road> tee = {{{0, 0}, {100, 10}},
                                              {{0, 30}, {10, 50}}};
  // The centre lines meet at x 50, z 50, which is the very end of both roads.
  const std::vector<RoadNetwork::Road> corner = {{{0, 50}, {100, 10}},
                                                 {{50, 0}, {10, 100}}};
  const std::vector<RoadNetwork::Road> apart = {{{0, 0}, {100, 10}},
                                                {{0, 100}, {100, 10}}};
  struct Case {
    const char *name;
    const std::vector<RoadNetwork::Road> *roads;
    Vector3 from, to;
    bool found;
    std::vector<Vector3> corners;
  };
  // In the first case the start lies 3 units off the centre line, which adds the corner at 40, 0.
  // In the second both points are already on the line, so no doubled corners may appear.
  const Case cases[] = {
      {"plus: arm to arm through the crossing",
       &plus,
       {40, 0, 3},
       {0, 0, 45},
       true,
       {{40, 0, 3}, {40, 0, 0}, {0, 0, 0}, {0, 0, 45}}},
      {"plus: same road goes straight",
       &plus,
       {-40, 0, 0},
       {40, 0, 0},
       true,
       {{-40, 0, 0}, {40, 0, 0}}},
      {"tee: the stem meets the bar",
       &tee,
       {0, 0, 50},
       {45, 0, 0},
       true,
       {{0, 0, 50}, {0, 0, 0}, {45, 0, 0}}},
      {"corner: ends meet",
       &corner,
       {-40, 0, 50},
       {50, 0, -40},
       true,
       {{-40, 0, 50}, {50, 0, 50}, {50, 0, -40}}},
      {"apart: no way between", &apart, {0, 0, 0}, {0, 0, 100}, false, {}},
      {"too far off every road", &plus, {0, 0, 0}, {300, 0, 300}, false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RoadNetwork net(*c.roads);
    // The leftover corner proves that Route replaces what the vector held, and empties it when no
    // route is found; otherwise the size check below fails.
    std::vector<Vector3> got{{9, 9, 9}};
    EXPECT_EQ(net.Route(c.from, c.to, got), c.found);
    ASSERT_EQ(got.size(), c.corners.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.corners[i].x, 1e-3f) << i;
      EXPECT_NEAR(got[i].z, c.corners[i].z, 1e-3f) << i;
    }
  }
  // A network without roads must report failure even for two points close together.
  std::vector<Vector3> none;
  EXPECT_FALSE(RoadNetwork().Route({0, 0, 0}, {1, 0, 1}, none));
}

TEST(RoadNetwork, CityRoutesFollowTheRoadsAndMissTheBuildings) {
  std::string error;
  auto data = scenes::city::LoadCityDataFile(
      std::string(DEALERSHIP_SOURCE_DIR) + "/scenes/data/city.json", error);
  ASSERT_TRUE(data) << error;
  std::vector<RoadNetwork::Road> roads;
  for (const auto &r : data->roads)
    roads.push_back({r.center, r.size});
  // Each ring is itself a list of roads, so the rings are flattened into the same list as the
  // streets.
  for (const auto &ring : data->ringRoads)
    for (const auto &r : ring)
      roads.push_back({r.center, r.size});
  RoadNetwork net(roads);

  // Every place the map or the tow truck routes to, to and from each other.
  std::vector<std::pair<std::string, Vector3>> places = {
      {"office", data->ofc_SpawnPoint.pos},
      {"junkyard", data->junkyard_Point.pos},
      {"neighbourhood", data->neigbourHood_SpawnPoint.pos},
      {"tow truck", data->towTruckStart.pos},
      {"wash", data->carWashEntrance.pos},
      {"garage", data->garageEntrance.pos},
      {"stunt", data->stuntPoint.pos},
      {"parking", data->parkingChallengePoint.pos}};
  for (const auto &m : data->market_SpawnPoint)
    places.push_back({"market", m.pos});
  for (const auto &g : data->gasStations)
    for (const auto &p : g.pumps)
      places.push_back({"pump", p.pos});
  for (const auto &r : data->raceStartPoints)
    places.push_back({"race", r.pos});

  // The pairs include each place with itself, so Route must succeed there too and still give at
  // least two corners.
  for (const auto &[fromName, from] : places) {
    for (const auto &[toName, to] : places) {
      SCOPED_TRACE(fromName + " -> " + toName);
      std::vector<Vector3> corners;
      ASSERT_TRUE(net.Route(from, to, corners));
      ExpectAlongRoads(corners, roads);
      // The legs along the roads never pass through a block.
      for (size_t i = 2; i + 1 < corners.size(); ++i)
        for (const auto &bd : data->buildings)
          EXPECT_FALSE(Crosses(corners[i - 1], corners[i], bd)) << bd.name;
    }
  }
}

TEST(RoadNetwork, TheCityMapRouteFollowsTheRoads) {
  testing_support::CityHarness h;
  h.FinishTutorial();
  h.Enter();
  minimap::MinimapRoute *route = h.gm().mapPanel().minimapRoutes.get();
  ASSERT_NE(route, nullptr);
  // An empty network finds no route, so this stops the test before the route checks that depend on
  // it.
  ASSERT_FALSE(h.gm().roads().empty());
  // Both ends are set before StartRoute, and the corners are read only after it has succeeded.
  route->SetStart(h.gm().ofc_SpawnPoint.get());
  route->SetDestination(h.gm().junkyard_Point.get());
  ASSERT_TRUE(route->StartRoute());
  std::vector<Vector3> expected;
  ASSERT_TRUE(h.gm().roads().Route(h.gm().ofc_SpawnPoint->position(),
                                   h.gm().junkyard_Point->position(),
                                   expected));
  ASSERT_EQ(route->corners().size(), expected.size());
  // Office to junkyard is not one straight leg: it turns at junctions.
  EXPECT_GE(route->corners().size(), 4u);
  // A route with no bend would be exactly this long, so a greater length shows that the map
  // measures the way round by the roads.
  const float straight = Vector3::Distance(expected.front(), expected.back());
  EXPECT_GT(route->length(), straight);
}

} // namespace
