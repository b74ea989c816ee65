/*
 * Looks each parameter up in a map for its type and reads a name that was never set as false or 0.
 * A trigger is set while its name is in the set, so resetting or consuming one erases it. Nothing
 * here advances time or follows transitions: the state changes only through Play and Rebind.
 */
#include "engine/media/animator.h"

namespace engine {

bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

float Animator::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.f : it->second;
}

int Animator::GetInteger(std::string_view name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

void Animator::ResetTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it != triggers_.end()) triggers_.erase(it);
}

bool Animator::ConsumeTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it == triggers_.end()) return false;
  triggers_.erase(it);
  return true;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  state_ = std::string(stateName);
  normalizedTime_ = normalizedTime;
  ++playCount_;
}

// playCount_ is kept, so it counts Play calls across rebinds.
void Animator::Rebind() {
  bools_.clear();
  floats_.clear();
  ints_.clear();
  triggers_.clear();
  state_.clear();
  normalizedTime_ = 0.f;
}

}  // namespace engine
