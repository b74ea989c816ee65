#pragma once
// The open city, "DADodi" (build index 2): its districts, cars, HUD and
// panels, built from scenes/data/city.json and wired into the city
// controller (GameManager). A data file that is missing or wrong fails the
// load with one error line naming the file and the entry; the scene then
// stays empty rather than half built.
#include <string_view>

namespace engine {
class Scene;
}

namespace scenes {

inline constexpr std::string_view kCitySceneName = "DADodi";
inline constexpr int kCityBuildIndex = 2;

void BuildCityScene(engine::Scene& scene);

}  // namespace scenes
