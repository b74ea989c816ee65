#include "engine/core/routine.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace engine {

void Routine::promise_type::unhandled_exception() {
  // Game logic does not throw; an exception here is a bug worth stopping on.
  try {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fatal: exception escaped a timed sequence: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "fatal: exception escaped a timed sequence\n");
  }
  std::abort();
}

namespace detail {
RoutineTask*& CurrentTask() {
  thread_local RoutineTask* current = nullptr;
  return current;
}
}  // namespace detail

}  // namespace engine
