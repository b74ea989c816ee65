/*
 * Answers a component's questions through its owner, which must be set first, and sends enable
 * changes on to the engine.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

Transform* Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // Stored before the call, because Activate reads enabled_ to decide whether OnEnable runs.
  enabled_ = on;
  engine().SetComponentEnabled(this, on);
}

}  // namespace engine
