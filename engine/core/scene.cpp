/*
 * Creates and looks up the objects of a scene through its list of owned roots, and destroys them
 * from the last root to the first.
 */
#include "engine/core/scene.h"

#include "engine/core/engine.h"

namespace engine {

Scene::~Scene() {
  // Cleared first, so code run by the dying objects sees isLoaded() as false.
  loaded_ = false;
  while (!roots_.empty()) roots_.pop_back();
}

SceneObject* Scene::CreateObject(std::string name) {
  auto o = std::unique_ptr<SceneObject>(new SceneObject(this, std::move(name)));
  SceneObject* raw = o.get();
  roots_.push_back(std::move(o));
  // Marks an object made while the engine is building a scene; roots_ keeps ownership either way.
  if (engine_.building()) raw->awaitingBuild_ = true;
  return raw;
}

SceneObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    // Roots may share a name, so a miss under one goes on to the next.
    if (SceneObject* f = r->Find(path.substr(slash + 1))) return f;
  }
  return nullptr;
}

SceneObject* Scene::FindAnywhere(std::string_view name) const {
  // Creation order, not tree order: the first object made with that name.
  SceneObject* best = nullptr;
  std::vector<SceneObject*> stack;
  for (auto& r : roots_) stack.push_back(r.get());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->name() == name && (!best || o->creationIndex() < best->creationIndex())) best = o;
    // The whole tree is visited, since an earlier object may sit at any depth.
    for (int i = 0; i < o->childCount(); ++i) stack.push_back(o->GetChild(i));
  }
  return best;
}

}  // namespace engine
