#pragma once
// The open city, "DADodi" (build index 2): its districts, cars, HUD and
// panels, built from scenes/data/city.json and wired into the city
// controller (GameManager). A data file that is missing or wrong fails the
// load with one error line naming the file and the entry; the scene then
// stays empty rather than half built.
namespace engine {
class Scene;
}

namespace scenes {

void BuildCityScene(engine::Scene& scene);

}  // namespace scenes
