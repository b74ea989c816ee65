#include "engine/core/behaviour.h"

#include "engine/core/engine.h"

namespace engine {

Behaviour::Behaviour() = default;

Behaviour::~Behaviour() {
  if (gameObject()) engine().OnBehaviourDestroyed(this);
}

void Behaviour::RegisterMethod(std::string name, std::function<void()> fn) { methods_[std::move(name)] = std::move(fn); }

void Behaviour::Invoke(std::string_view name, float seconds) {
  auto it = methods_.find(std::string(name));
  if (it == methods_.end()) {
    log().Errorf("Trying to Invoke method: {}.{} couldn't be called.", gameObject()->name(), name);
    return;
  }
  Invoke(name, seconds, it->second);
}

void Behaviour::Invoke(std::string_view name, float seconds, std::function<void()> fn) {
  Engine& e = engine();
  uint32_t slot =
      e.scheduler().Add(this, std::string(name), e.time().time() + std::max(0.f, seconds), 0, std::move(fn),
                        e.time().frameCount());
  invokes_.push_back(slot);
}

void Behaviour::InvokeRepeating(std::string_view name, float seconds, float repeatRate) {
  auto it = methods_.find(std::string(name));
  if (it == methods_.end()) {
    log().Errorf("Trying to Invoke method: {}.{} couldn't be called.", gameObject()->name(), name);
    return;
  }
  Engine& e = engine();
  uint32_t slot = e.scheduler().Add(this, std::string(name), e.time().time() + std::max(0.f, seconds),
                                    std::max(0.001f, repeatRate), it->second, e.time().frameCount());
  invokes_.push_back(slot);
}

void Behaviour::CancelInvoke(std::string_view name) {
  Scheduler& s = engine().scheduler();
  auto copy = invokes_;
  for (uint32_t slot : copy)
    if (s.Pending(slot) && s.NameOf(slot) == name) s.Cancel(slot);
}

void Behaviour::CancelInvoke() {
  Scheduler& s = engine().scheduler();
  auto copy = invokes_;
  for (uint32_t slot : copy) s.Cancel(slot);
  invokes_.clear();
}

bool Behaviour::IsInvoking(std::string_view name) const {
  Scheduler& s = engine().scheduler();
  for (uint32_t slot : invokes_)
    if (s.Pending(slot) && s.NameOf(slot) == name) return true;
  return false;
}

bool Behaviour::IsInvoking() const { return !invokes_.empty(); }

RoutineTask* Behaviour::StartCoroutine(Routine routine) { return engine().StartRoutine(this, std::move(routine)); }
void Behaviour::StopCoroutine(RoutineTask* task) { engine().StopRoutine(task); }
void Behaviour::StopAllCoroutines() { engine().StopRoutinesOf(this); }
int Behaviour::runningCoroutines() const { return engine().RoutinesOf(this); }

Time& Behaviour::time() const { return engine().time(); }
Store& Behaviour::prefs() const { return engine().prefs(); }
Log& Behaviour::log() const { return engine().log(); }
Random& Behaviour::random() const { return engine().random(); }
Input& Behaviour::input() const { return engine().input(); }
Application& Behaviour::application() const { return engine().application(); }
SceneManager& Behaviour::sceneManager() const { return engine().scenes(); }

}  // namespace engine
