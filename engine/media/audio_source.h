#pragma once
#include <string>

#include "engine/core/behaviour.h"

namespace engine {

// A sound player. Without a mixer, "playing" is state: a clip plays for
// its `length` in seconds (real time, scaled by pitch), or until stopped
// when the length is unknown (0) or the source loops. A muted source still
// plays, silently. Disabling the source or its object stops it; enabling
// it again with playOnAwake starts it again.
class AudioSource : public Behaviour {
 public:
  std::string clip;  // a name; empty: nothing to play
  float length = 0.f;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  float volume = 1.f;
  float pitch = 1.f;

  // Starts the clip from the beginning (a paused clip restarts too).
  // Nothing happens without a clip or while the source is not live.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  // Plays `oneShot` over whatever plays, without changing `clip`. Recorded
  // for tests and for the window; refused while the source is not live.
  void PlayOneShot(const std::string& oneShot, float volumeScale = 1.f);
  void PlayOneShot() { PlayOneShot(clip); }
  // Seconds into the current clip (hides Behaviour::time(), the clock).
  float time() const { return time_; }
  // Heard: playing, not muted, volume above 0.
  bool audible() const { return isPlaying() && !mute && volume > 0.f; }

  int playCount() const { return playCount_; }
  int oneShotCount() const { return oneShotCount_; }
  const std::string& lastOneShot() const { return lastOneShot_; }

  void Update() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.f;
  int playCount_ = 0;
  int oneShotCount_ = 0;
  std::string lastOneShot_;
};

}  // namespace engine
