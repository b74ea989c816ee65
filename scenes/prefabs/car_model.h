#pragma once
// One city car model, as both the city and the garage's showroom build it
// from the same car data, so the car the player customizes in the garage is
// the car he drives in the city: its body ("Body", painted with a material
// of its own), cabin, four wheels ("Wheel_FL" .. "Wheel_RR"), physics body
// and collider, its vehicle controller tuned from the data (disabled until
// somebody drives it), the customization toolkit's per-car components and
// the car's loadout holder (CustomizationApplier). The holder starts
// enabled or not as the scene asks: enabled, it puts the car's stored
// loadout on it as soon as the scene starts.
//
// The object is tagged "Car" and named after the car, which is also the
// key of its stored loadout.
#include "engine/core/scene_object.h"
#include "scenes/city/city_data.h"

namespace engine {
class Transform;
}

namespace scenes::prefabs {

struct CarModel {
  engine::SceneObject* car = nullptr;
  engine::SceneObject* body = nullptr;
  engine::SceneObject* wheels[4] = {};
  engine::Transform* steeringWheel = nullptr;
};

CarModel BuildCarModel(engine::SceneObject* parent, const scenes::city::CarData& c, bool applyLoadout);

}  // namespace scenes::prefabs
