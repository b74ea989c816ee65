/*
 * Gives behaviours their memory, their delayed calls and their access to the engine. Memory comes
 * from a pool with a free list per size class, or from the general heap in sanitizer builds. A
 * delayed call goes to the engine's scheduler, and the slot it returns is kept in invokes_, which
 * the cancel and query methods walk. Coroutines and the service accessors are passed straight on
 * to the engine.
 */
#include "engine/core/behaviour.h"

#include "engine/core/engine.h"

#include <cstddef>
#include <mutex>

namespace engine {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizer builds keep the general heap so a stale behaviour is reported.
void* Behaviour::operator new(size_t size) { return ::operator new(size); }
void Behaviour::operator delete(void* p, size_t) { ::operator delete(p); }
#else
namespace {
// Size classes of 16 bytes up to 1 KiB, carved from 64 KiB blocks and kept
// on free lists; larger behaviours use the general heap.
class BehaviourPool {
 public:
  // kMax is a multiple of kStep, so the largest class is 64 and free_ needs 65 entries to be
  // indexed by class directly.
  static constexpr size_t kStep = 16, kMax = 1024, kBlock = 64 * 1024;
  void* Allocate(size_t size) {
    if (size > kMax) return ::operator new(size);
    // Rounds up to whole steps: 40 bytes give (40 + 15) / 16 = 3, a 48-byte slot. Release must
    // compute the same class from the same size, or the slot lands on the wrong list.
    size_t cls = (size + kStep - 1) / kStep;
    std::lock_guard lock(mu_);
    // A reference, so taking the first node also updates the list itself.
    Node*& head = free_[cls];
    if (head) {
      Node* n = head;
      head = n->next;
      return n;
    }
    size_t bytes = cls * kStep;
    // A new block is started when the current one can't hold the slot; the old block's remaining
    // tail is not used again.
    if (left_ < bytes) {
      blocks_.push_back(std::make_unique<std::byte[]>(kBlock));
      cursor_ = blocks_.back().get();
      left_ = kBlock;
    }
    void* p = cursor_;
    cursor_ += bytes;
    left_ -= bytes;
    return p;
  }
  // The size must be the one given to Allocate. Deleting through a Behaviour pointer meets this,
  // because the virtual destructor makes the language pass the full object's size.
  void Release(void* p, size_t size) {
    if (!p) return;
    if (size > kMax) {
      ::operator delete(p);
      return;
    }
    size_t cls = (size + kStep - 1) / kStep;
    std::lock_guard lock(mu_);
    // The link is written over the dead object's first bytes; even the smallest slot, 16 bytes,
    // has room for it.
    Node* n = static_cast<Node*>(p);
    n->next = free_[cls];
    free_[cls] = n;
  }

 private:
  struct Node {
    Node* next;
  };
  std::mutex mu_;
  Node* free_[kMax / kStep + 1] = {};
  // Owns the blocks. Released slots go back to the free lists, not to the heap.
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* cursor_ = nullptr;
  size_t left_ = 0;
};

BehaviourPool& Pool() {
  // Never deleted, so behaviours destroyed during static teardown can still give back their
  // memory.
  static BehaviourPool* pool = new BehaviourPool();  // lives to the very end
  return *pool;
}
}  // namespace

void* Behaviour::operator new(size_t size) { return Pool().Allocate(size); }
void Behaviour::operator delete(void* p, size_t size) { Pool().Release(p, size); }
#endif

Behaviour::Behaviour() = default;

// A behaviour without a game object has no engine to tell. Derived parts are already gone here, so
// virtual calls made on this pointer reach Behaviour's own versions.
Behaviour::~Behaviour() {
  if (gameObject()) engine().OnBehaviourDestroyed(this);
}

// The table is created on first use, so behaviours that register nothing pay for one pointer.
// Registering a name again replaces its function.
void Behaviour::RegisterMethod(std::string name, std::function<void()> fn) {
  if (!methods_) methods_ = std::make_unique<std::unordered_map<std::string, std::function<void()>>>();
  (*methods_)[std::move(name)] = std::move(fn);
}

void Behaviour::Invoke(std::string_view name, float seconds) {
  // With no table the iterator is just a placeholder; the check below tests methods_ first and so
  // never compares it.
  auto it = methods_ ? methods_->find(std::string(name)) : decltype(methods_->end()){};
  if (!methods_ || it == methods_->end()) {
    log().Errorf("Trying to Invoke method: {}.{} couldn't be called.", gameObject()->name(), name);
    return;
  }
  // The function is copied, so registering the name anew doesn't change a call already pending.
  Invoke(name, seconds, it->second);
}

// Takes the function directly, so the name need not be registered; it serves for cancelling and
// queries. Negative delays count as 0: at time 5, a delay of -2 gives a due time of 5.
void Behaviour::Invoke(std::string_view name, float seconds, std::function<void()> fn) {
  Engine& e = engine();
  uint32_t slot =
      e.scheduler().Add(this, std::string(name), e.time().time() + std::max(0.f, seconds), 0, std::move(fn),
                        e.time().frameCount());
  invokes_.push_back(slot);
}

void Behaviour::InvokeRepeating(std::string_view name, float seconds, float repeatRate) {
  auto it = methods_ ? methods_->find(std::string(name)) : decltype(methods_->end()){};
  if (!methods_ || it == methods_->end()) {
    log().Errorf("Trying to Invoke method: {}.{} couldn't be called.", gameObject()->name(), name);
    return;
  }
  Engine& e = engine();
  // The interval is at least 0.001, so a repeatRate of 0 never becomes the interval of 0 that
  // Invoke passes for a single call.
  uint32_t slot = e.scheduler().Add(this, std::string(name), e.time().time() + std::max(0.f, seconds),
                                    std::max(0.001f, repeatRate), it->second, e.time().frameCount());
  invokes_.push_back(slot);
}

void Behaviour::CancelInvoke(std::string_view name) {
  Scheduler& s = engine().scheduler();
  // Walks a copy, so the loop stays valid even if cancelling alters invokes_.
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

// Counts any slot still listed, without asking the scheduler whether it is pending as the named
// form does.
bool Behaviour::IsInvoking() const { return !invokes_.empty(); }

// The routine is moved to the engine; the returned task is the handle StopCoroutine takes.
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
