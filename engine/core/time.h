#pragma once
#include <algorithm>

namespace engine {

// The frame clock. `time` and `deltaTime` are scaled game time and stand
// still at time scale 0; the unscaled values always run.
class Time {
 public:
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() const { return unscaledTime_; }
  int frameCount() const { return frameCount_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = std::max(0.f, s); }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float s) { fixedDeltaTime_ = std::max(0.001f, s); }
  // Inside FixedUpdate and physics callbacks: the fixed step's time.
  double fixedTime() const { return fixedTime_; }
  // A frame longer than this counts as this long for game time, as on a phone
  // that stalls; real time still advances by the full amount.
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void SetMaximumDeltaTime(float s) { maximumDeltaTime_ = std::max(0.01f, s); }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class Engine;
  void BeginFrame(double realDelta) {
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(std::max(0.0, realDelta));
    unscaledTime_ += unscaledDeltaTime_;
    float capped = std::min(unscaledDeltaTime_, maximumDeltaTime_);
    deltaTime_ = capped * timeScale_;
    time_ += deltaTime_;
  }

  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
  double accumulator_ = 0;
  int frameCount_ = 0;
  float timeScale_ = 1.f;
  float fixedDeltaTime_ = 0.02f;
  float maximumDeltaTime_ = 1.f / 3.f;
  bool inFixedStep_ = false;
};

}  // namespace engine
