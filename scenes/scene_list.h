#pragma once
// The game's build list: every scene with its build index and builder.
#include <string>
#include <string_view>

namespace engine {
class Engine;
class SceneManager;
}  // namespace engine

namespace scenes {

// The name of the scene the game launches into (build index 0).
inline constexpr std::string_view kStartupSceneName = "Startup";

// Registers every scene of the game under its build index.
void RegisterScenes(engine::SceneManager& scenes);

// The path of a shipped data file ("cars.json") in the game's data folder
// (Application::dataPath). Empty when `name` would leave that folder.
std::string DataFile(engine::Engine& engine, std::string_view name);

}  // namespace scenes
