#pragma once
// The office-name panel: its field starts with whatever the sign shows when
// the panel opens, and the sign follows the field as the player types, so
// the name is seen in place before it is kept. Only UpdateBtn stores it;
// a name typed and never updated stays on the sign until the city starts
// again, which puts the stored name back.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class InputField;
}

class ChangeOfcName : public engine::Behaviour {
 public:
  engine::Ref<engine::InputField> input;

  // Keeps the typed name, gives the player back and plays the cut scene at
  // the sign.
  void UpdateBtn();

  void Update() override;

 protected:
  void OnEnable() override;
};
