/*
 * Declares the scene node and defines its typed component lookups. Each lookup tests components
 * with dynamic_cast in list order, then may go down through the children or up through the
 * parents. The constructor is private, so outside code gets nodes from CreateChild or from the
 * friend classes. Component's own lookup templates are defined at the end, because they need the
 * complete SceneObject type.
 */
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

// A named node of a scene: tag, layer, active flag, ordered children and
// components. Owned by its parent (or its scene, for a root).
class SceneObject final : public Object {
 public:
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  Engine& engine() const;
  // Taken from the engine at construction; reparenting and sibling moves leave it alone.
  uint64_t creationIndex() const { return creationIndex_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  SceneObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneObject* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Drawn and hit last among its siblings (SetSiblingIndex clamps).
  void SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }
  // Moves this object under `parent` (null: to the root of its scene).
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  // The child goes last in sibling order and starts with this object's hierarchy state. The
  // returned pointer does not own it.
  SceneObject* CreateChild(std::string name);
  // A descendant by slash-separated path of names ("Panel/OkBtn"), or null.
  SceneObject* Find(std::string_view path) const;
  // The first descendant with this name, depth first in child order, or null.
  SceneObject* FindDeep(std::string_view name) const;
  bool IsChildOf(const SceneObject* ancestor) const;
  std::string Path() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    // T's constructor runs before the component has an owner.
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    // The mask depends on the static type T, known only here, and must be set before Attach passes
    // the component to the engine as a plain Component.
    raw->hooks_ = detail::HookMask<T>();
    Attach(std::move(c));
    return raw;
  }
  // Derived types match too, and the earliest added wins. The transform sits first, so asking for
  // Component itself returns the transform.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // Tested again at every level of the recursion, so an inactive child is skipped with its whole
    // subtree. Only the object's state counts here, not whether a component is enabled.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // Appends to `out` without clearing it, which lets the recursion share one vector and a caller
  // gather from several objects. This object's components come before those of its children.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    // T is deduced from `out`, which selects the overload above.
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // Begins with this object and ignores active state on the way up.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Scene;
  // Transform walks children_ directly to mark a whole subtree as moved.
  friend class Transform;
  friend class SceneManager;
  SceneObject(Scene* scene, std::string name);
  void Attach(std::unique_ptr<Component> c);
  void SetSceneRecursive(Scene* s);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  // Cached result of activeSelf_ and the parent's own cached value, so reading it needs no walk up
  // the tree.
  bool activeInHierarchy_ = true;
  bool awaitingBuild_ = false;  // built by a scene builder that has not finished
  uint64_t creationIndex_ = 0;
  // Not owned, and kept equal to the parent's scene: SetParent updates the whole subtree when the
  // scene differs.
  Scene* scene_ = nullptr;
  // Null for a root, which is owned by its scene's roots_ list instead.
  SceneObject* parent_ = nullptr;
  // Points at the first entry of components_, which owns it.
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  // The order here is the sibling order.
  std::vector<std::unique_ptr<SceneObject>> children_;
};

// Goes through owner_, which Attach sets only after the component's constructor has run, so this
// and the two lookups below cannot be used in that constructor.
template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}

}  // namespace engine
