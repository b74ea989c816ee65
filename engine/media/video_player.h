#pragma once
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace engine {

// A video's playback state. It runs on the wall clock (a paused game does
// not hold a video), `playbackSpeed` times real time. Reaching the end
// raises loopPointReached; a looping video then starts over, another one
// stops at its last frame. A seek lands on the next frame, raising
// seekCompleted. Disabling the player stops it.
class VideoPlayer : public Behaviour {
 public:
  std::string clip;     // a name; empty: nothing to play
  double length = 0.0;  // seconds; 0: unknown, plays until stopped
  bool playOnAwake = true;
  bool isLooping = false;
  float playbackSpeed = 1.f;

  Event<VideoPlayer*> started;
  Event<VideoPlayer*> loopPointReached;
  Event<VideoPlayer*> seekCompleted;

  // Plays from where it is (from the start after Stop or at the end).
  void Play();
  void Pause();
  void Stop();
  // Moves to `t` seconds (kept within the video).
  void Seek(double t);
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  double time() const { return time_; }  // hides Behaviour::time(), the clock

  void Update() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  bool startPending_ = false;
  bool seekPending_ = false;
  double time_ = 0.0;
};

}  // namespace engine
