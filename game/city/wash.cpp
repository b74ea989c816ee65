#include "game/city/wash.h"

#include <string_view>

#include "engine/core/engine.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/volume_table.h"
#include "game/city/game_manager.h"

namespace city {

namespace {
// What the wash says when it turns a car away.
constexpr struct {
  std::string_view closed = "the car wash does not serve cars yet";
} kWash;
}  // namespace

void Wash::RegisterVolumes(VolumeTable& table) {
  table.OnCar("Wash", [this](Car_Col_Detection& car, engine::SceneObject& v) {
    // The car keeps the station to re-open it once it has driven off.
    car.trigger = &v;
    VolumeTable::Close(gm.log(), v, kWash.closed);
  });
}

}  // namespace city
