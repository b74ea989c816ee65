#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <string_view>

#include "engine/core/object.h"

namespace engine {

class Engine;
class SceneObject;
class Transform;

// A piece of behaviour or state attached to a SceneObject. Lifecycle:
// Awake once, when its object is first active in the hierarchy (for objects
// built by a scene builder: after the whole scene is wired); OnEnable and
// OnDisable whenever it starts or stops being active and enabled; OnDestroy
// once, at the end of the frame in which it was destroyed.
class Component : public Object {
 public:
  ~Component() override = default;

  SceneObject* gameObject() const { return owner_; }
  Transform* transform() const;
  Engine& engine() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and its object active in the hierarchy: the component is live.
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Engine;
  friend class SceneObject;
  friend class Behaviour;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awakened_ = false;
  bool live_ = false;  // OnEnable called without a matching OnDisable yet
  // Behaviours only; kept beside live_ so the frame loop reads one cache line.
  bool started_ = false;
  bool startQueued_ = false;
  // Which per-frame methods a behaviour overrides (bit 0 Update, 1 LateUpdate,
  // 2 FixedUpdate), so the frame loops visit only those that do something.
  uint8_t hooks_ = 0;
};

class Behaviour;
namespace detail {
template <class T>
constexpr uint8_t HookMask() {
  uint8_t m = 0;
  // An inaccessible member means the class redeclared it: it overrides.
  if constexpr (requires { &T::Update; }) {
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= 1;
  } else {
    m |= 1;
  }
  if constexpr (requires { &T::LateUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= 2;
  } else {
    m |= 2;
  }
  if constexpr (requires { &T::FixedUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= 4;
  } else {
    m |= 4;
  }
  return m;
}
}  // namespace detail

}  // namespace engine
