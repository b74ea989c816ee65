#pragma once
// Typed game events of one engine instance. A feature publishes a plain
// struct (`bus.Publish(CarSold{...})`) and whoever cares subscribes to that
// type; publisher and listener never include each other. The bus belongs to
// the engine, so a second engine in one process hears nothing of the first.
//
// Listeners run at once, in the order they subscribed. One added or removed
// while its event is being published takes effect from the next publish, so
// a listener may unsubscribe itself (or publish another event) safely.
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class EventBus {
  struct Entry {
    int id;
    std::shared_ptr<std::function<void(const void*)>> fn;
  };
  struct Channels {
    std::unordered_map<std::type_index, std::vector<Entry>> byType;
  };

 public:
  // Unsubscribes when destroyed (or reset); safe to outlive the bus.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&& o) noexcept { *this = std::move(o); }
    Subscription& operator=(Subscription&& o) noexcept {
      if (this != &o) {
        reset();
        channels_ = std::move(o.channels_);
        type_ = o.type_;
        id_ = o.id_;
        o.id_ = 0;
      }
      return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }
    void reset() {
      if (auto c = channels_.lock(); c && id_) {
        auto it = c->byType.find(type_);
        if (it != c->byType.end()) std::erase_if(it->second, [&](const Entry& e) { return e.id == id_; });
      }
      channels_.reset();
      id_ = 0;
    }
    explicit operator bool() const { return id_ != 0 && !channels_.expired(); }

   private:
    friend class EventBus;
    Subscription(std::weak_ptr<Channels> c, std::type_index t, int id) : channels_(std::move(c)), type_(t), id_(id) {}
    std::weak_ptr<Channels> channels_;
    std::type_index type_ = typeid(void);
    int id_ = 0;
  };

  template <class E>
  [[nodiscard]] Subscription Subscribe(std::function<void(const E&)> listener) {
    int id = next_++;
    auto fn = std::make_shared<std::function<void(const void*)>>(
        [l = std::move(listener)](const void* e) { l(*static_cast<const E*>(e)); });
    channels_->byType[typeid(E)].push_back({id, std::move(fn)});
    return Subscription(channels_, typeid(E), id);
  }

  template <class E>
  void Publish(const E& event) const {
    auto it = channels_->byType.find(typeid(E));
    if (it == channels_->byType.end() || it->second.empty()) return;
    auto copy = it->second;  // listeners may (un)subscribe while we call them
    for (auto& entry : copy)
      if (IsLive(typeid(E), entry.id)) (*entry.fn)(&event);
  }

  template <class E>
  int listenerCount() const {
    auto it = channels_->byType.find(typeid(E));
    return it == channels_->byType.end() ? 0 : static_cast<int>(it->second.size());
  }

 private:
  // A listener removed by an earlier listener of the same publish is skipped.
  bool IsLive(std::type_index t, int id) const {
    auto it = channels_->byType.find(t);
    if (it == channels_->byType.end()) return false;
    for (auto& e : it->second)
      if (e.id == id) return true;
    return false;
  }

  std::shared_ptr<Channels> channels_ = std::make_shared<Channels>();
  int next_ = 1;
};

}  // namespace engine
