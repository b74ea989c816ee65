/*
 * Runs an effect's clock and its particles side by side. Update first lets Simulate move and emit
 * particles, then advances time_ and handles looping or the end of the effect. The two are
 * separate: particles already out live on after Stop, until they reach their lifetime, while
 * OnDisable drops them at once.
 */
#include "engine/media/particle_system.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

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
  // Playing a paused effect resumes it where it was, without rewinding or counting a new play.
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
    p.particles_.clear();
  });
}

void ParticleSystem::Simulate(float dt) {
  // Age and move what is out; drop what has lived its time.
  size_t kept = 0;
  // Compacts the survivors in place, keeping their order; kept never passes the element being
  // read, so nothing unread is overwritten.
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= startLifetime) continue;
    p.velocity.y -= 9.81f * gravityModifier * dt;
    p.position += p.velocity * dt;
    particles_[kept++] = p;
  }
  particles_.resize(kept);
  if (!playing_ || paused_ || emissionRate <= 0.f) return;
  // The fraction carries over between steps: a rate of 10 over 0.25 seconds owes 2.5, so two are
  // emitted and 0.5 waits.
  toEmit_ += emissionRate * dt;
  Transform* t = transform();
  const Vector3 axis = upward ? t->up() : t->forward();
  const Vector3 side = upward ? t->right() : t->right();
  const Vector3 other = upward ? t->forward() : t->up();
  auto next = [this] {
    seed_ = seed_ * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);  // 0..1
  };
  const float spread = std::tan(spreadAngle * 0.5f * 3.14159265f / 180.f);
  while (toEmit_ >= 1.f) {
    toEmit_ -= 1.f;
    // At the limit the owed particle is dropped, not saved up, so no burst follows when room
    // appears.
    if (static_cast<int>(particles_.size()) >= maxParticles) continue;
    const float a = next() * 6.2831853f;
    // The square root spreads the draws evenly over the cone's cross-section; without it they
    // would crowd around the axis.
    const float r = std::sqrt(next()) * spread;
    Vector3 dir = axis + side * (std::cos(a) * r) + other * (std::sin(a) * r);
    dir = dir.Normalized();
    particles_.push_back({t->position(), dir * (startSpeed * (0.8f + 0.4f * next())), 0.f});
    ++emitted_;
  }
}

void ParticleSystem::Update() {
  const Time& clock = Behaviour::time();
  const float step = (useUnscaledTime ? clock.unscaledDeltaTime() : clock.deltaTime()) * simulationSpeed;
  if (emissionRate > 0.f || !particles_.empty()) Simulate(step);
  if (!playing_ || paused_) return;
  time_ += step;
  if (duration <= 0.f) return;
  if (loop) {
    time_ = std::fmod(time_, duration);
    return;
  }
  if (time_ < duration) return;
  // The state is settled before the event, so listeners see a stopped effect; stopAction is
  // applied after they have run.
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

// paused_ must be cleared too, or the next PlaySelf would take its resume branch and return
// without starting the effect.
void ParticleSystem::OnDisable() {
  playing_ = false;
  paused_ = false;
  particles_.clear();
  toEmit_ = 0.f;
}

}  // namespace engine
