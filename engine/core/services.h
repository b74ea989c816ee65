#pragma once
// The services of one engine instance, found by their type: a scene's
// controller registers itself here when it is created, and every other
// script asks the engine it runs on. Two engines in one process (as the
// tests make) never see each other's services, and a registered service
// reads as absent once its object is destroyed.
//
// Beside the scene objects it holds the engine's plain session values (a
// count that outlives scene loads, the ad layer's events, a hook a scene
// sets): State<T>() makes a T on first use and keeps it as long as the
// engine, so nothing of one game is kept class-wide for the next.
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/object.h"

namespace engine {

class Services {
 public:
  // The live service of type T, or null.
  template <class T>
  T* Get() const {
    auto it = map_.find(std::type_index(typeid(T)));
    return it == map_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // Registers `service` as the T of this engine, replacing any other.
  template <class T>
  void Set(T* service) {
    map_[std::type_index(typeid(T))] = Ref<Object>(service);
  }
  // Registers `service` unless a live T is registered; true if it now is.
  template <class T>
  bool Claim(T* service) {
    if (T* kept = Get<T>()) return kept == service;
    Set(service);
    return true;
  }

  // This engine's T, default-made on first use; it lives until the engine
  // goes (after its scenes).
  template <class T>
  T& State() {
    auto& slot = state_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  std::unordered_map<std::type_index, Ref<Object>> map_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> state_;
};

}  // namespace engine
