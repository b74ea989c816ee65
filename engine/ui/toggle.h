#pragma once
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

namespace engine {

class Toggle;

// At most one toggle of the group is on; with allowSwitchOff false the one
// that is on cannot be switched off by tapping it again.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  bool AnyTogglesOn() const;
  // The live members that are on.
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // Switches every other member off (the toggle `t` just came on).
  void NotifyToggleOn(Toggle* t, bool sendCallback = true);
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

 private:
  std::vector<Ref<Toggle>> toggles_;
};

// An on/off switch with a tick mark: the tick's object is shown while on.
class Toggle : public Selectable {
 public:
  Ref<Image> graphic;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* g);

  // The player's tap: flips the switch when interactable (a group may keep
  // it on); false when the tap is refused.
  bool Press();

  // Shows or hides the tick for the current state.
  void UpdateGraphic();

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace engine
