#pragma once
// Where a client-library stand-in lives in a running engine: a component on a
// hidden root object of the persistent scene, created on first use. The
// component gets the engine's per-frame calls (to drain its callbacks and
// flush its files) and dies with the engine, so every engine (every test) has
// its own library state.
#include <string>

#include "engine/core/engine.h"

namespace platform {

template <class T>
T& HostedLibrary(engine::Engine& e, const std::string& objectName) {
  engine::Scene& persistent = e.scenes().persistentScene();
  if (engine::SceneObject* o = persistent.Find(objectName))
    if (T* t = o->GetComponent<T>()) return *t;
  engine::SceneObject* o = persistent.CreateObject(objectName);
  return *o->AddComponent<T>();
}

}  // namespace platform
