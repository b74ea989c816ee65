/*
 * Runs a button's click handlers when the button can be reached, inside an OutsideScope built from
 * a Click action.
 */
#include "engine/ui/button.h"

#include "engine/core/engine.h"

namespace engine {

bool Button::Click() {
  if (!CanClick()) return false;
  OutsideScope scope(engine(), [&] { return PlayerAction{PlayerAction::Kind::Click, gameObject()}; });
  onClick.Invoke();
  return true;
}

}  // namespace engine
