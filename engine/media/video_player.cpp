/*
 * Keeps a playback clock and reports its milestones as events. The public calls change only flags
 * and time; Update raises the events.
 */
#include "engine/media/video_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace engine {

void VideoPlayer::Play() {
  if (!isActiveAndEnabled() || clip.empty() || playing_) return;
  if (length > 0.0 && time_ >= length) time_ = 0.0;
  playing_ = true;
  paused_ = false;
  startPending_ = true;
}

void VideoPlayer::Pause() {
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

void VideoPlayer::Stop() {
  playing_ = false;
  paused_ = false;
  startPending_ = false;
  time_ = 0.0;
}

void VideoPlayer::Seek(double t) {
  // With an unknown length only the lower bound applies.
  time_ = std::max(0.0, length > 0.0 ? std::min(t, length) : t);
  seekPending_ = true;
}

void VideoPlayer::Update() {
  if (seekPending_) {
    seekPending_ = false;
    seekCompleted.Invoke(this);
  }
  if (!playing_) return;
  if (startPending_) {
    startPending_ = false;
    started.Invoke(this);
    // A started handler may have paused or stopped the player; the clock must not advance then.
    if (!playing_) return;
  }
  time_ += Behaviour::time().unscaledDeltaTime() * static_cast<double>(playbackSpeed);
  if (length <= 0.0 || time_ < length) return;
  if (isLooping) {
    // Keeps the overshoot, so loops do not drift: 10.3 in a 10 s video resumes at 0.3.
    time_ = std::fmod(time_, length);
  } else {
    time_ = length;
    playing_ = false;
  }
  loopPointReached.Invoke(this);
}

void VideoPlayer::OnEnable() {
  if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

}  // namespace engine
