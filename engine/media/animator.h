#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

// The parameters and current state of an animation controller. There is no
// pose to compute: what the game sets is what the window and tests read.
// Parameters need no declaring; an unknown one reads as false / 0. A
// trigger stays set until something consumes it (a transition would) or it
// is reset.
class Animator : public Component {
 public:
  std::string controller;  // the controller's name (swapped for endings)
  float speed = 1.f;

  void SetBool(std::string_view name, bool v) { bools_[std::string(name)] = v; }
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int v) { ints_[std::string(name)] = v; }
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name) { triggers_.insert(std::string(name)); }
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const { return triggers_.count(name) > 0; }
  // True (and clears it) when the trigger was set.
  bool ConsumeTrigger(std::string_view name);

  // Jumps to a state by name.
  void Play(std::string_view stateName, float normalizedTime = 0.f);
  const std::string& currentState() const { return state_; }
  float normalizedTime() const { return normalizedTime_; }
  int playCount() const { return playCount_; }
  // Forgets every parameter and the current state.
  void Rebind();

 private:
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> ints_;
  std::set<std::string, std::less<>> triggers_;
  std::string state_;
  float normalizedTime_ = 0.f;
  int playCount_ = 0;
};

}  // namespace engine
