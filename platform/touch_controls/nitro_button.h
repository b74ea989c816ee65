#pragma once
// The nitro button. Its charge is the fill of `fillImage` (when not wired,
// the Image of the button's first child): held with charge left, it holds
// the Input button `buttonName` ("Nitro", which the player's car boosts on)
// and burns the charge at drainPerSecond; empty, it lets go even while held.
// Refill() (a nitro pickup, a rewarded ad) fills it again; setting the
// image's fill directly does the same.
#include <string>

#include "engine/core/object.h"
#include "platform/touch_controls/touch_control.h"

namespace engine {
class Image;
}

namespace touch_controls {

class NitroButton : public TouchControl {
 public:
  std::string buttonName = "Nitro";
  float drainPerSecond = 0.25f;
  engine::Ref<engine::Image> fillImage;

  float charge() const;  // 0..1
  void Refill();
  bool boosting() const { return boosting_; }

  void Awake() override;
  void Update() override;

 protected:
  void OnRelease() override;

 private:
  bool boosting_ = false;
};

}  // namespace touch_controls
