#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {

// An effect that emits for `duration` seconds of game time (then stops,
// unless it loops). Play, Stop, Pause and Clear act on the particle systems
// of the child objects too unless told otherwise. Nothing plays on an
// inactive object; deactivating it stops the effect.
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
};

}  // namespace engine
