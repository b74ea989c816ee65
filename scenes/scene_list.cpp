#include "scenes/scene_list.h"

#include <filesystem>

#include "engine/core/engine.h"
#include "scenes/city_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/startup_scene.h"

namespace scenes {

void RegisterScenes(engine::SceneManager& scenes) {
  scenes.Register(0, std::string(kStartupSceneName), BuildStartupScene);
  scenes.Register(kMainMenuBuildIndex, std::string(kMainMenuSceneName), BuildMainMenuScene);
  scenes.Register(kCityBuildIndex, std::string(kCitySceneName), BuildCityScene);
}

std::string DataFile(engine::Engine& engine, std::string_view name) {
  namespace fs = std::filesystem;
  fs::path relative(name);
  // Data files are named by the code, but a name that climbs out of the data
  // folder or is absolute is refused rather than followed.
  if (name.empty() || relative.is_absolute() || relative.has_root_name()) return {};
  for (const auto& part : relative)
    if (part == "..") return {};
  return (fs::path(engine.application().dataPath()) / relative).string();
}

}  // namespace scenes
