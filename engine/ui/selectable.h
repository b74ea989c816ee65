#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace engine {

// Tints of a widget's target graphic by state.
struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{245 / 255.f, 245 / 255.f, 245 / 255.f, 1};
  Color pressedColor{200 / 255.f, 200 / 255.f, 200 / 255.f, 1};
  Color disabledColor{200 / 255.f, 200 / 255.f, 200 / 255.f, 128 / 255.f};
  float colorMultiplier = 1.f;
};

// The base of every widget the player operates. A widget takes input only
// while it is live (its object active in the hierarchy, the component
// enabled), its own interactable flag is on and no canvas group above it
// switches interaction off.
class Selectable : public Component {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool IsInteractable() const;
  // IsInteractable, no canvas group above lets the pointer through and no
  // canvas above is switched off: a finger can reach it. Taps, drags and
  // typing all need this.
  bool IsReachable() const;

  Ref<Graphic> targetGraphic;
  ColorBlock colors;
  // The tint the window multiplies into the target graphic.
  Color CurrentTint() const;

 protected:
  bool interactable_ = true;
};

}  // namespace engine
