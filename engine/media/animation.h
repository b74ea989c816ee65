#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine {

// Named clips played one at a time on game time (a pulse, a fade, an
// enlarge). A clip plays for its length, backwards when speed is negative,
// or until stopped when it loops or its length is unknown (0); a clip never
// declared plays with unknown length. With playAutomatically the default
// clip starts each time the component is enabled (its object shown);
// disabling the component pauses it.
class Animation : public Behaviour {
 public:
  struct Clip {
    std::string name;
    float length = 0.f;
    bool loop = false;
  };
  std::vector<Clip> clips;
  std::string clip;  // the default clip
  bool playAutomatically = true;
  float speed = 1.f;

  void AddClip(std::string name, float length, bool loop = false) { clips.push_back({std::move(name), length, loop}); }
  // Restarts the named clip (the default one with no name) from its start
  // (its end when speed is negative). False without any clip to play.
  bool Play(std::string_view name = {});
  void Stop();
  // Back to the start of the current clip, still playing if it was.
  void Rewind();
  bool isPlaying() const { return playing_; }
  bool IsPlaying(std::string_view name) const { return playing_ && current_ == name; }
  const std::string& currentClip() const { return current_; }
  float time() const { return time_; }  // hides Behaviour::time(), the clock
  int playCount() const { return playCount_; }

  void Update() override;

 protected:
  void OnEnable() override;

 private:
  const Clip* Find(std::string_view name) const;
  std::string current_;
  float time_ = 0.f;
  bool playing_ = false;
  int playCount_ = 0;
};

}  // namespace engine
