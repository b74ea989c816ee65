#pragma once
// The character's camera: orbits `target` at `distance`, `height` above its
// feet, turned by the look input ("Mouse X" turns, "Mouse Y" tilts, lookSpeed
// degrees per second at full deflection) of the target's CharacterInput (or
// the one wired in `input`). Pulled in front of anything solid between the
// character and the camera. Placed in LateUpdate; disabling it holds the
// camera still (the map panel and camera glides do so).
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace character {

class CharacterInput;

class ThirdPersonCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  engine::Ref<CharacterInput> input;
  float distance = 4.f;
  float height = 1.6f;
  float lookSpeed = 180.f;
  float minPitch = -20.f, maxPitch = 60.f;
  bool invertY = false;
  int obstacleLayers = ~0;

  float yaw = 0.f;
  float pitch = 15.f;

  // Behind the target again, at the default tilt, placed at once.
  void Reinitialize();

  void Start() override;
  void LateUpdate() override;

 private:
  void Place();
};

}  // namespace character
