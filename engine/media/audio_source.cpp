/*
 * Keeps playback as two flags and a position that Update moves forward. playing_ stays true during
 * a pause, so UnPause carries on from the same time_, while Play and Stop rewind to 0.
 */
#include "engine/media/audio_source.h"

#include <cmath>

#include "engine/core/time.h"

namespace engine {

void AudioSource::Play() {
  if (!isActiveAndEnabled() || clip.empty()) return;
  playing_ = true;
  paused_ = false;
  time_ = 0.f;
  ++playCount_;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.f;
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const std::string& oneShot, float /*volumeScale*/) {
  if (!isActiveAndEnabled() || oneShot.empty()) return;
  lastOneShot_ = oneShot;
  ++oneShotCount_;
}

void AudioSource::Update() {
  if (!playing_ || paused_) return;
  // Sound runs on the wall clock: a paused game (time scale 0) still hears
  // its music.
  time_ += Behaviour::time().unscaledDeltaTime() * std::fabs(pitch);
  // fmod keeps the overshoot: with a length of 2, a looping source at 2.1 goes on from about 0.1.
  if (length > 0.f && time_ >= length) {
    if (loop)
      time_ = std::fmod(time_, length);
    else
      Stop();
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
