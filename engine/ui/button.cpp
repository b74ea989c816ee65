#include "engine/ui/button.h"

namespace engine {

bool Button::Click() {
  if (!CanClick()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace engine
