#pragma once
// The services of one engine instance, found by their type: a scene's
// controller registers itself here when it is created, and every other
// script asks the engine it runs on. Two engines in one process (as the
// tests make) never see each other's services, and a registered service
// reads as absent once its object is destroyed.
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

 private:
  std::unordered_map<std::type_index, Ref<Object>> map_;
};

}  // namespace engine
