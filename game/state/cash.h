#pragma once
// A display of "TotalCash" as a plain number on the Text of its own object.
// Nothing in the game writes that key, so it reads 0; the component is kept so
// scenes that carry it keep working.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Engine;
}

class Cash : public engine::Behaviour {
 public:
  // The one registered on `engine`, or null.
  static Cash* Instance(engine::Engine& engine);

  void ShowCash();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  bool warned_ = false;
};
