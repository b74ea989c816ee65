#pragma once
#include <memory>

namespace engine {

class Engine;

// The physics simulation of the loaded scenes (Bullet inside). The engine
// calls Step once per fixed step; Step raises the trigger and collision
// callbacks of that step.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  void Step(float dt);

 private:
  Engine& engine_;
};

}  // namespace engine
