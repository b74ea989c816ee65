#include "engine/media/particle_system.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

template <class Fn>
void ParticleSystem::ForTree(bool withChildren, Fn fn) {
  if (!withChildren) {
    fn(*this);
    return;
  }
  for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(false)) fn(*p);
}

void ParticleSystem::PlaySelf() {
  if (!gameObject()->activeInHierarchy()) return;
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_) return;
  playing_ = true;
  time_ = 0.f;
  ++playCount_;
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    p.playing_ = false;
    p.paused_ = false;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    if (p.playing_) p.paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    p.time_ = 0.f;
    p.emitted_ = 0;
  });
}

void ParticleSystem::Update() {
  if (!playing_ || paused_) return;
  const Time& clock = Behaviour::time();
  time_ += (useUnscaledTime ? clock.unscaledDeltaTime() : clock.deltaTime()) * simulationSpeed;
  if (duration <= 0.f) return;
  if (loop) {
    time_ = std::fmod(time_, duration);
    return;
  }
  if (time_ < duration) return;
  time_ = duration;
  playing_ = false;
  stopped.Invoke(this);
  switch (stopAction) {
    case StopAction::None: break;
    case StopAction::Disable: gameObject()->SetActive(false); break;
    case StopAction::Destroy: engine().Destroy(gameObject()); break;
  }
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  playing_ = false;
  paused_ = false;
}

}  // namespace engine
