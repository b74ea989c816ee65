#pragma once
// A list of handlers to call: button clicks, value changes, and the events
// an engine keeps for the game (engine.services().State). Handlers added or
// removed while it is raised take effect from the next raise.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  // Returns a token for RemoveListener.
  int AddListener(Handler h) {
    int token = next_++;
    handlers_.push_back({token, std::move(h)});
    return token;
  }
  void RemoveListener(int token) {
    std::erase_if(handlers_, [&](auto& e) { return e.first == token; });
  }
  void RemoveAllListeners() { handlers_.clear(); }
  int listenerCount() const { return static_cast<int>(handlers_.size()); }
  void Invoke(Args... args) const {
    auto copy = handlers_;
    for (auto& [_, h] : copy)
      if (h) h(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int next_ = 1;
};

}  // namespace engine
