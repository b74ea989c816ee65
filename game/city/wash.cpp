#include "game/city/wash.h"

#include "game/cars/car_col_detection.h"
#include "game/city/game_manager.h"

namespace city {

void Wash::WashOn(Car_Col_Detection&) {}

}  // namespace city
