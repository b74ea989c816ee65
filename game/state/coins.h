#pragma once
// The cash display of menus and reward pop-ups: "TotalCoins" as a plain
// number on the Text of its own object. It refreshes when shown and when a
// credit calls ShowCoins, not on its own, so it may lag the wallet in between.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Engine;
}

class Coins : public engine::Behaviour {
 public:
  // The first display created; later ones keep working but are not shared.
  // The one registered on `engine`, or null.
  static Coins* Instance(engine::Engine& engine);

  void ShowCoins();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  bool warned_ = false;
};
