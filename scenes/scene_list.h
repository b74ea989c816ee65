#pragma once
// The game's build list: every scene with its build index and builder.
#include <string>
#include <string_view>

namespace engine {
class Engine;
class SceneManager;
}  // namespace engine

namespace scenes {

// Registers every scene of the game under its build index
// (game/frontend/scene_names.h); the game launches into the start-up scene.
void RegisterScenes(engine::SceneManager& scenes);

// The path of a shipped data file ("cars.json") in the game's data folder
// (Application::dataPath; a bare engine, as in a test, has none and reads
// the game's own). Empty when `name` would leave that folder.
std::string DataFile(engine::Engine& engine, std::string_view name);

}  // namespace scenes
