#include "engine/physics/physics_world.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float) {}

}  // namespace engine
