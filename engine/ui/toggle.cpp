/*
 * Holds on/off switches and the groups that keep at most one of their members on. A change
 * requested on a toggle goes through Set, which asks the group's rule first, then stores and
 * redraws, has the group switch the others off, and notifies last. Toggles and group refer to each
 * other, so joining, enabling and destroying keep the group's list in step.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* t) {
  if (!t) return;
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.push_back(Ref<Toggle>(t));
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  // Entries whose toggle is gone are swept out on the same pass.
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

bool ToggleGroup::AnyTogglesOn() const {
  for (auto& r : toggles_)
    if (r && r->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (r && r->isOn()) out.push_back(r.get());
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  // Set would refuse to switch off the last one on, so the rule is lifted for the loop and then
  // put back. The loop runs over a copy because listeners may change the membership.
  bool keep = allowSwitchOff;
  allowSwitchOff = true;
  auto copy = toggles_;
  for (auto& r : copy)
    if (r) r->Set(false, sendCallback);
  allowSwitchOff = keep;
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
  auto copy = toggles_;
  for (auto& r : copy) {
    Toggle* o = r.get();
    if (!o || o == t || !o->isOn_) continue;
    // Written directly, not through Set, so the rule that keeps one on is not applied to the
    // members being replaced.
    o->isOn_ = false;
    o->UpdateGraphic();
    if (sendCallback) o->onValueChanged.Invoke(false);
  }
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (group_.get() == g) return;
  if (auto* old = group_.get()) old->UnregisterToggle(this);
  group_ = Ref<ToggleGroup>(g);
  if (g) {
    // Registering comes first so that the count below includes this toggle; more than one then
    // means another is on.
    g->RegisterToggle(this);
    // Joining a group that already has one on switches this one off.
    if (isOn_ && g->ActiveToggles().size() > 1) Set(false, false);
  }
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  ToggleGroup* g = group_.get();
  if (!on && g && !g->allowSwitchOff && g->isActiveAndEnabled()) {
    // The last one on stays on.
    bool othersOn = false;
    for (auto& r : g->toggles())
      if (r && r.get() != this && r->isOn()) othersOn = true;
    if (!othersOn) return;
  }
  isOn_ = on;
  UpdateGraphic();
  if (on && g) g->NotifyToggleOn(this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

bool Toggle::Press() {
  if (!IsReachable()) return false;
  OutsideScope scope(engine(), [&] { return PlayerAction{PlayerAction::Kind::Toggle, gameObject()}; });
  // The tap counts as taken even when the group keeps the toggle on.
  Set(!isOn_, true);
  return true;
}

void Toggle::UpdateGraphic() {
  // A tick on the toggle's own object would hide the toggle itself.
  if (auto* g = graphic.get(); g && g->gameObject() != gameObject()) g->gameObject()->SetActive(isOn_);
}

void Toggle::OnEnable() {
  if (auto* g = group_.get()) g->RegisterToggle(this);
  UpdateGraphic();
}

void Toggle::OnDestroy() {
  if (auto* g = group_.get()) g->UnregisterToggle(this);
}

}  // namespace engine
