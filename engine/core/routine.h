#pragma once
// Timed sequences as C++20 coroutines. A function returning Routine may
// `co_await Wait(s)`, `WaitRealtime(s)`, `NextFrame()`, `WaitUntil(pred)`,
// `WaitWhile(pred)` or another Routine. Behaviour::StartCoroutine runs it at
// once up to its first wait; the engine resumes it after Update. It belongs to
// its behaviour and stops when that behaviour's object is deactivated or
// destroyed.
#include <coroutine>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class Behaviour;
struct RoutineTask;

class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto c = h.promise().continuation;
        return c ? c : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a nested routine runs it to its end before the caller goes on.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
      child.promise().continuation = parent;
      return child;
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const& noexcept { return Awaiter{h_}; }

 private:
  Handle h_;
};

enum class WaitKind { None, Scaled, Realtime, Frame, Until, While };

// One running sequence: the outer routine and where it stands.
struct RoutineTask {
  Behaviour* owner = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> leaf;
  WaitKind kind = WaitKind::None;
  double until = 0;
  int frame = 0;
  std::function<bool()> pred;
  bool running = false;
  bool stopped = false;
  bool finished = false;
};

namespace detail {
// The task being resumed on this thread (set by the engine around resume).
RoutineTask*& CurrentTask();
void Suspend(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> pred);
}  // namespace detail

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) { detail::Suspend(h, kind, seconds, std::move(pred)); }
  void await_resume() const noexcept {}
};

// Scaled game seconds: stands still while the time scale is 0. A wait of 0
// resumes on the next frame.
inline WaitAwaiter Wait(double seconds) { return {WaitKind::Scaled, seconds, {}}; }
inline WaitAwaiter WaitRealtime(double seconds) { return {WaitKind::Realtime, seconds, {}}; }
inline WaitAwaiter NextFrame() { return {WaitKind::Frame, 0, {}}; }
// Checked once a frame from the next frame on.
//
// g++ 12 destroys a temporary argument of a call inside a co_await
// expression twice. A predicate written in place must therefore be trivially
// destructible (a lambda capturing `this`, references, pointers or numbers);
// one that owns something (a shared_ptr, a string) is named first and passed
// as a variable:  std::function<bool()> ready = [...] {...};
//                 co_await WaitUntil(ready);
template <class F>
  requires std::is_trivially_destructible_v<std::remove_cvref_t<F>> && std::is_invocable_r_v<bool, F&>
WaitAwaiter WaitUntil(F&& pred) {
  return {WaitKind::Until, 0, std::function<bool()>(std::forward<F>(pred))};
}
inline WaitAwaiter WaitUntil(std::function<bool()>& named) { return {WaitKind::Until, 0, named}; }
template <class F>
  requires std::is_trivially_destructible_v<std::remove_cvref_t<F>> && std::is_invocable_r_v<bool, F&>
WaitAwaiter WaitWhile(F&& pred) {
  return {WaitKind::While, 0, std::function<bool()>(std::forward<F>(pred))};
}
inline WaitAwaiter WaitWhile(std::function<bool()>& named) { return {WaitKind::While, 0, named}; }

}  // namespace engine
