#pragma once
// The customization garage, "Garage" (build index 3): the showroom with
// every city car model at its index, the customization spot, the showroom
// and cut-scene cameras, the driving canvas, the cash display, the
// modification canvas with its shop classes and the garage's panels, built
// from scenes/data/garage.json and the city's cars (scenes/data/city.json)
// and wired into the garage's controller (GarageManager). A data file that
// is missing or wrong fails the load with the error screen naming the file
// and the entry.
namespace engine {
class Scene;
}

namespace scenes {

void BuildGarageScene(engine::Scene& scene);

}  // namespace scenes
