#pragma once
// The advertising libraries call back on their own worker thread. Every
// handler the adapters register goes through PostToMain: on the worker it
// only copies its arguments into a task for the library's main-thread
// executor; the member handler then runs on the main thread, and only while
// its component still exists (and `wanted` still holds, when given: a
// callback of an ad object the slot has since replaced is dropped).
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/object.h"
#include "platform/common/main_thread_queue.h"

namespace TavrenRemoteAds {

template <class T, class... A>
std::function<void(A...)> PostToMain(std::shared_ptr<platform::MainThreadQueue> queue, T* self,
                                     void (T::*handler)(A...), std::function<bool(T&)> wanted = {}) {
  engine::Ref<T> ref(self);
  return [queue = std::move(queue), ref, handler, wanted = std::move(wanted)](A... args) {
    queue->Post([ref, handler, wanted, args...]() mutable {
      T* s = ref.get();
      if (!s || (wanted && !wanted(*s))) return;
      (s->*handler)(std::move(args)...);
    });
  };
}

}  // namespace TavrenRemoteAds
