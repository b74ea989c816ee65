/*
 * Tracks which named clip is playing and how far it has got. Play chooses the clip and its
 * starting time, and Update advances that time with the scaled clock until an end is reached.
 */
#include "engine/media/animation.h"

#include <cmath>

#include "engine/core/time.h"

namespace engine {

const Animation::Clip* Animation::Find(std::string_view name) const {
  for (const Clip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

bool Animation::Play(std::string_view name) {
  // Falls back from the given name to the default clip, then to the first declared one.
  std::string n(name.empty() ? std::string_view(clip) : name);
  if (n.empty() && !clips.empty()) n = clips.front().name;
  if (n.empty()) return false;
  current_ = n;
  const Clip* c = Find(n);
  time_ = speed < 0 && c ? c->length : 0.f;
  playing_ = true;
  ++playCount_;
  return true;
}

void Animation::Stop() {
  playing_ = false;
  time_ = 0.f;
}

void Animation::Rewind() {
  const Clip* c = Find(current_);
  time_ = speed < 0 && c ? c->length : 0.f;
}

void Animation::Update() {
  if (!playing_) return;
  const Clip* c = Find(current_);
  time_ += Behaviour::time().deltaTime() * speed;
  // With no known length there is no end to reach, so time runs on until Stop.
  if (!c || c->length <= 0.f) return;
  if (c->loop) {
    // fmod keeps the sign, so playing backwards can give -0.25, which a length of 1 turns into
    // 0.75.
    time_ = std::fmod(time_, c->length);
    if (time_ < 0) time_ += c->length;
    return;
  }
  if (speed > 0 && time_ >= c->length) {
    time_ = c->length;
    playing_ = false;
  } else if (speed < 0 && time_ <= 0.f) {
    time_ = 0.f;
    playing_ = false;
  }
}

void Animation::OnEnable() {
  // Every time the object appears: a floating text that is shown plays its
  // appear animation each time.
  if (playAutomatically) Play();
}

}  // namespace engine
