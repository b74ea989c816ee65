#pragma once
// A list of callbacks that the game registers on the main thread and the
// advertising libraries raise on their worker thread. Registration and
// raising may overlap, so the list is guarded; the handlers run outside the
// lock, on the raising thread.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace ads_sdk {

template <class... Args>
class CallbackList {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler h) {
    std::lock_guard<std::mutex> lock(mu_);
    int token = next_++;
    handlers_.emplace_back(token, std::move(h));
    return token;
  }
  void Remove(int token) {
    std::lock_guard<std::mutex> lock(mu_);
    std::erase_if(handlers_, [&](auto& e) { return e.first == token; });
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    handlers_.clear();
  }
  int count() const {
    std::lock_guard<std::mutex> lock(mu_);
    return static_cast<int>(handlers_.size());
  }
  void Raise(Args... args) const {
    std::vector<std::pair<int, Handler>> copy;
    {
      std::lock_guard<std::mutex> lock(mu_);
      copy = handlers_;
    }
    for (auto& [_, h] : copy)
      if (h) h(args...);
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::pair<int, Handler>> handlers_;
  int next_ = 1;
};

}  // namespace ads_sdk
