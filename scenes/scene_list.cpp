#include "scenes/scene_list.h"

#include <filesystem>

#include "engine/core/engine.h"
#include "game/frontend/scene_names.h"
#include "scenes/city_scene.h"
#include "scenes/garage_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/startup_scene.h"

namespace scenes {

void RegisterScenes(engine::SceneManager& scenes) {
  scenes.Register(frontend::kStartupBuildIndex, std::string(frontend::kStartupScene), BuildStartupScene);
  scenes.Register(frontend::kMainMenuBuildIndex, std::string(frontend::kMainMenuScene), BuildMainMenuScene);
  scenes.Register(frontend::kCityBuildIndex, std::string(frontend::kCityScene), BuildCityScene);
  scenes.Register(frontend::kGarageBuildIndex, std::string(frontend::kGarageScene), BuildGarageScene);
}

std::string DataFile(engine::Engine& engine, std::string_view name) {
  namespace fs = std::filesystem;
  fs::path relative(name);
  // Data files are named by the code, but a name that climbs out of the data
  // folder or is absolute is refused rather than followed.
  if (name.empty() || relative.is_absolute() || relative.has_root_name()) return {};
  for (const auto& part : relative)
    if (part == "..") return {};
  std::string dir = engine.application().dataPath();
  if (dir.empty()) dir = DEALERSHIP_DATA_DIR;
  return (fs::path(dir) / relative).string();
}

}  // namespace scenes
