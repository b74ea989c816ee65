#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {

// An effect that emits for `duration` seconds of game time (then stops,
// unless it loops). Play, Stop, Pause and Clear act on the particle systems
// of the child objects too unless told otherwise. Nothing plays on an
// inactive object; deactivating it stops the effect.
//
// With an emissionRate it also simulates its particles, so a window can
// draw them: each leaves the object's position along its forward (up when
// `upward`), spread in a cone of `spreadAngle` degrees, at startSpeed, and
// falls with gravityModifier x 9.81 for startLifetime seconds. The spread
// draws come from the system's own generator, never the engine's, so an
// effect playing changes no other random draw.
class ParticleSystem : public Behaviour {
 public:
  enum class StopAction { None, Disable, Destroy };

  bool playOnAwake = true;
  bool loop = true;
  float duration = 5.f;
  float simulationSpeed = 1.f;
  bool useUnscaledTime = false;
  Color startColor = Color::White();
  // What happens to the object when a non-looping effect runs out.
  StopAction stopAction = StopAction::None;
  // The simulated particles (none with a rate of 0).
  float emissionRate = 0.f;  // per second while playing
  float startLifetime = 1.f;
  float startSpeed = 2.f;
  float startSize = 0.1f;
  float spreadAngle = 25.f;
  float gravityModifier = 1.f;
  bool upward = false;
  int maxParticles = 400;
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0.f;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  Event<ParticleSystem*> stopped;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  void Emit(int count) { emitted_ += count > 0 ? count : 0; }

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  float time() const { return time_; }  // hides Behaviour::time(), the clock
  int playCount() const { return playCount_; }
  int emitted() const { return emitted_; }

  void Update() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class Fn>
  void ForTree(bool withChildren, Fn fn);
  void PlaySelf();
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.f;
  int playCount_ = 0;
  int emitted_ = 0;
  void Simulate(float dt);
  std::vector<Particle> particles_;
  float toEmit_ = 0.f;
  uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace engine
