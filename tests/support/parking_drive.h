#pragma once
// Driving the player's car by the controls in a closed loop: each frame the
// "Horizontal" axis turns the wheel toward the next waypoint and "Vertical"
// holds a walking pace, forwards or (pulled back) backwards, until the car
// is within reach of the point or `done` holds. Nothing is placed: walls,
// cones and the bay's finish stop or end the drive as they would a player.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/app/input.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "platform/vehicle/car_controller.h"
#include "tests/support/game_harness.h"
#include "tests/support/steering.h"

namespace testing_support {

struct Leg {
  engine::Vector3 to;
  bool reverse = false;
  float reach = 1.5f;
};

struct Drive {
  float kmh = 14.f;
  double secondsPerLeg = 30.0;
  // Ends the drive early (the car parked, a panel shown).
  std::function<bool()> done;
};

// True when every leg was driven (or `done` held); false, with the test
// failed, when the car did not get to a point in time.
inline bool DriveLegs(GameHarness& h, vehicle::CarController& car, const std::vector<Leg>& legs, Drive how = {}) {
  engine::Input& in = h.engine().input();
  auto release = [&] {
    in.SetAxis("Horizontal", 0.f);
    in.SetAxis("Vertical", 0.f);
  };
  constexpr double kFrame = 1.0 / 60.0;
  for (const Leg& leg : legs) {
    bool arrived = false;
    for (double t = 0; t < how.secondsPerLeg; t += kFrame) {
      if (how.done && how.done()) {
        release();
        return true;
      }
      const Bearing to = BearingOf(*car.transform(), leg.to, leg.reverse);
      if (to.distance <= leg.reach) {
        arrived = true;
        break;
      }
      in.SetAxis("Horizontal", to.Steer(3.f));
      const float pace = std::min(how.kmh, 4.f + to.distance * 2.f);
      const float push = car.speed() < pace ? 0.6f : 0.f;
      in.SetAxis("Vertical", leg.reverse ? -push : push);
      h.Frames(1);
    }
    if (!arrived) {
      release();
      const engine::Vector3 at = car.transform()->position();
      ADD_FAILURE() << "the car did not get to (" << leg.to.x << ", " << leg.to.z << "); it stands at (" << at.x
                    << ", " << at.z << ")";
      return false;
    }
  }
  release();
  if (how.done && how.done()) return true;
  in.SetButton("Brake", true);
  h.Tick(1.0);
  in.SetButton("Brake", false);
  return true;
}

}  // namespace testing_support
