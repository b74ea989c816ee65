#pragma once
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

// A button. Its handlers run only through Click, which a finger (or a
// script) uses: a hidden, disabled or non-interactable button, or one under
// a canvas group that locks it or lets the pointer through, or under a
// switched-off canvas, does nothing.
class Button : public Selectable {
 public:
  Event<> onClick;

  // Whether a tap would reach the button now.
  bool CanClick() const { return IsReachable(); }
  // The player's tap: raises onClick and returns true when CanClick; else
  // nothing happens and it returns false.
  bool Click();
};

}  // namespace engine
