#pragma once
// The player walking by the controls, as W A S D (or the stick) move him:
// the "Horizontal" and "Vertical" axes are held toward each point of a
// route, turned to the view of the player's camera, frame by frame, until
// he stands within reach of it. Walls and cars stop him as they would a
// player, so a route that runs into one fails instead of passing through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/app/input.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "platform/character/third_person_character.h"
#include "platform/vehicle/car_controller.h"
#include "tests/support/game_harness.h"
#include "tests/support/steering.h"

namespace testing_support {

struct Walk {
  // Close enough to a point of the route to go on to the next.
  float reach = 0.5f;
  // Given up after this much walking per point.
  double secondsPerPoint = 30.0;
  // Full push (a run) until this close, then a walk.
  float runUntil = 3.f;
};

// Walks the player along `route` (the heights are ignored). False, with the
// test failed, when he does not reach a point in time.
inline bool WalkRoute(GameHarness& h, const std::vector<engine::Vector3>& route, Walk how = {}) {
  engine::SceneObject* player = h.Find("**/player");
  if (!player) {
    ADD_FAILURE() << "no player to walk";
    return false;
  }
  auto* character = player->GetComponent<character::ThirdPersonCharacter>();
  engine::Input& in = h.engine().input();
  auto release = [&] {
    in.SetAxis("Horizontal", 0.f);
    in.SetAxis("Vertical", 0.f);
  };
  constexpr double kFrame = 1.0 / 60.0;
  for (const engine::Vector3& point : route) {
    bool arrived = false;
    for (double t = 0; t < how.secondsPerPoint; t += kFrame) {
      const engine::Vector3 at = player->transform()->position();
      engine::Vector3 d{point.x - at.x, 0.f, point.z - at.z};
      const float distance = d.Magnitude();
      if (distance <= how.reach) {
        arrived = true;
        break;
      }
      d = d * (1.f / distance);
      // The stick moves the player relative to his camera's heading.
      const engine::Transform* view = (character && character->cameraTransform) ? character->cameraTransform.get()
                                                                                : player->transform();
      engine::Vector3 forward = view->forward();
      forward.y = 0.f;
      forward = forward.Magnitude() > 1e-4f ? forward * (1.f / forward.Magnitude()) : engine::Vector3{0, 0, 1};
      const engine::Vector3 right{forward.z, 0.f, -forward.x};
      const float push = distance > how.runUntil ? 1.f : std::max(0.35f, distance / how.runUntil * 0.9f);
      in.SetAxis("Horizontal", (d.x * right.x + d.z * right.z) * push);
      in.SetAxis("Vertical", (d.x * forward.x + d.z * forward.z) * push);
      h.Frames(1);
    }
    if (!arrived) {
      release();
      const engine::Vector3 at = player->transform()->position();
      ADD_FAILURE() << "the player did not get to (" << point.x << ", " << point.z << "); he stands at (" << at.x
                    << ", " << at.z << ")";
      return false;
    }
  }
  release();
  h.Frames(6);  // he comes to a stop
  return true;
}

// Drives the car the player sits in along `route` by the same axes: the
// throttle held to a walking pace, the wheel turned toward each point. False,
// with the test failed, when the car does not get to a point in time.
inline bool DriveRoute(GameHarness& h, vehicle::CarController& car, const std::vector<engine::Vector3>& route,
                       float reach = 2.f, double secondsPerPoint = 40.0, float kmh = 18.f) {
  engine::Input& in = h.engine().input();
  auto release = [&] {
    in.SetAxis("Horizontal", 0.f);
    in.SetAxis("Vertical", 0.f);
  };
  constexpr double kFrame = 1.0 / 60.0;
  for (const engine::Vector3& point : route) {
    bool arrived = false;
    for (double t = 0; t < secondsPerPoint; t += kFrame) {
      const Bearing to = BearingOf(*car.transform(), point);
      if (to.distance <= reach) {
        arrived = true;
        break;
      }
      in.SetAxis("Horizontal", to.Steer(2.5f));
      in.SetAxis("Vertical", car.speed() < kmh ? 0.6f : 0.f);
      h.Frames(1);
    }
    if (!arrived) {
      release();
      const engine::Vector3 at = car.transform()->position();
      ADD_FAILURE() << "the car did not get to (" << point.x << ", " << point.z << "); it stands at (" << at.x << ", "
                    << at.z << ")";
      return false;
    }
  }
  release();
  in.SetButton("Brake", true);
  h.Tick(1.5);
  in.SetButton("Brake", false);
  return true;
}

}  // namespace testing_support
