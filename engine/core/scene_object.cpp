/*
 * Builds and edits the tree of scene nodes. Ownership runs downwards through the children and
 * component lists, while parent, scene and transform are plain pointers; reparenting and
 * reordering move the owning pointer between or within lists, so a node's address stays the same.
 * SetActive and SetParent work out the new hierarchy state, compare it with the cached
 * activeInHierarchy_ and hand the engine only a real change.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(Scene* scene, std::string name) : name_(std::move(name)), scene_(scene) {
  creationIndex_ = scene->engine().NextCreationIndex();
  // The transform skips Attach, so OnComponentAttached is not called for it, and its owner and
  // awakened flag are set by hand. It must land at index 0, which the destructor relies on.
  auto t = std::unique_ptr<Transform>(new Transform());
  transform_ = t.get();
  t->owner_ = this;
  t->awakened_ = true;
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
  // Children first, then components newest first; the transform goes last.
  while (!children_.empty()) children_.pop_back();
  while (components_.size() > 1) components_.pop_back();
  components_.clear();
}

Engine& SceneObject::engine() const { return scene_->engine(); }

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root counts as having an active parent. Switching on a child under an inactive parent gives
  // now = false, equal to the cached value, so only activeSelf_ changes.
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  bool now = active && parentActive;
  if (now != activeInHierarchy_) engine().PropagateActivation(this, now);
}

SceneObject* SceneObject::GetChild(int index) const {
  return index >= 0 && index < childCount() ? children_[index].get() : nullptr;
}

int SceneObject::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int cur = GetSiblingIndex();
  if (cur < 0) return;
  // The list holds at least this object here, so the upper bound is never below 0.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  // The index counts places after removal: moving A to 1 in [A, B, C] leaves [B, C], then gives
  // [B, A, C].
  auto self = std::move(list[cur]);
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, std::move(self));
}

void SceneObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->SetSceneRecursive(s);
}

// The walk starts at the object itself, so it counts as its own child; SetParent relies on that to
// refuse an object as its own parent.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* p = this; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* np, bool worldPositionStays) {
  if (np == parent_) return;
  if (np && np->IsChildOf(this)) {
    engine().log().Errorf("SetParent: '{}' cannot become a child of its own descendant '{}'", name_, np->name_);
    return;
  }
  // World values are computed through the parent chain, so they must be read before parent_
  // changes.
  Vector3 wp = transform_->position();
  Quaternion wr = transform_->rotation();
  Vector3 ws = transform_->lossyScale();

  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
  if (it == from.end()) return;
  // Holds ownership between the two lists; erasing the entry without it would destroy the object.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  parent_ = np;
  transform_->MarkWorldChanged();
  if (np) {
    np->children_.push_back(std::move(self));
    if (np->scene_ != scene_) SetSceneRecursive(np->scene_);
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  if (worldPositionStays) {
    // The setters convert through the new parent, which is already in place.
    transform_->SetPosition(wp);
    transform_->SetRotation(wr);
    // A world scale of 2 under a parent scale of 4 becomes a local 0.5. On an axis where the
    // parent's scale is almost zero, the world value is kept as the local one.
    Vector3 ps = np ? np->transform_->lossyScale() : Vector3::One();
    auto d = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
    transform_->SetLocalScale({d(ws.x, ps.x), d(ws.y, ps.y), d(ws.z, ps.z)});
  }
  // Comes last, so whatever activation sets off sees the new parent, scene and pose.
  bool now = activeSelf_ && (np ? np->activeInHierarchy_ : true);
  if (now != activeInHierarchy_) engine().PropagateActivation(this, now);
}

SceneObject* SceneObject::CreateChild(std::string name) {
  // Uses plain new because make_unique cannot reach the private constructor.
  auto child = std::unique_ptr<SceneObject>(new SceneObject(scene_, std::move(name)));
  SceneObject* raw = child.get();
  raw->parent_ = this;
  raw->activeInHierarchy_ = activeInHierarchy_;
  children_.push_back(std::move(child));
  if (engine().building()) raw->awaitingBuild_ = true;
  return raw;
}

// Takes the first child matching each part and never backtracks: with two children named "Panel",
// only the first is searched for "OkBtn". An empty path gives null, and inactive objects are found
// too.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur == this ? nullptr : cur);
}

// A match deep inside the first child wins over a direct child further down the list.
SceneObject* SceneObject::FindDeep(std::string_view name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (SceneObject* f = c->FindDeep(name)) return f;
  }
  return nullptr;
}

// Starts with the root's name, which Find called on that root would not expect.
std::string SceneObject::Path() const {
  std::string p = name_;
  for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

// The engine is told last, when the component already has its owner and its place in the list.
void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  engine().OnComponentAttached(raw);
}

}  // namespace engine
