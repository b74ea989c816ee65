#pragma once
// Showing and hiding a wired object that may be gone. Panels, hints and
// markers are held by reference and outlive nothing: a scene that unloads, a
// car that is sold or a panel a test never built leaves the reference null,
// and a handler that shows or hides it then does nothing rather than crash.
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {

inline void SetShown(SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
inline void SetShown(const Ref<SceneObject>& o, bool shown) { SetShown(o.get(), shown); }

// Whether the player can see it: it exists and it and every parent are
// active. An object that is gone reads as hidden.
inline bool IsShown(const SceneObject* o) { return o && o->activeInHierarchy(); }
inline bool IsShown(const Ref<SceneObject>& o) { return IsShown(o.get()); }

}  // namespace engine
