#pragma once
// Hands work from a client library's worker threads to the engine's main
// thread. Real client libraries call back on threads of their own; game code
// must only ever run on the main thread, so a library posts its callbacks here
// and its per-frame hook drains them.
//
//   platform::MainThreadQueue queue;          // owned by the library's host
//   queue.Post([=] { OnLoaded(unit); });      // any thread
//   queue.Drain();                            // main thread, once a frame
//
// Callbacks posted while a drain runs wait for the next drain, so a callback
// that posts again cannot keep one frame busy for ever. The stand-ins in this
// folder decide deterministically when a callback is due (by frame or time)
// and then deliver it through `DeliverFromWorker`, which really crosses a
// thread (so ThreadSanitizer sees the hand-off) but waits for the worker, so
// tests stay deterministic.
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  // Any thread.
  void Post(Task task) {
    std::lock_guard<std::mutex> lock(mu_);
    tasks_.push_back(std::move(task));
  }

  // Main thread: runs every task posted before the call, in posting order.
  // Returns how many ran.
  size_t Drain() {
    std::vector<Task> batch;
    {
      std::lock_guard<std::mutex> lock(mu_);
      batch.swap(tasks_);
    }
    for (Task& t : batch)
      if (t) t();
    return batch.size();
  }

  size_t size() const {
    std::lock_guard<std::mutex> lock(mu_);
    return tasks_.size();
  }
  bool empty() const { return size() == 0; }

  // Drops what is queued (the library shuts down).
  void Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    tasks_.clear();
  }

 private:
  mutable std::mutex mu_;
  std::vector<Task> tasks_;
};

// Runs `work` on a fresh worker thread, as a client library's network or
// callback thread would, and waits for it to finish. `work` typically builds
// the callback's arguments and posts the callback to a MainThreadQueue; it must
// not touch game state itself.
inline void DeliverFromWorker(const std::function<void()>& work) {
  std::thread worker(work);
  worker.join();
}

}  // namespace platform
