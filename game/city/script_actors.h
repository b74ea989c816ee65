#pragma once
// Tells a script runner who the player is in the city: the car being driven
// (for drive-to) and the figure on foot (for walk-to).
namespace engine {
class Engine;
class ScriptRunner;
}  // namespace engine

// The city looked up is the one loaded on `engine`.
void AttachScriptActors(engine::ScriptRunner& runner, engine::Engine& engine);
