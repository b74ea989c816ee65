#include "scenes/city/city_build.h"

namespace scenes::city {

void BuildBuyers(CityBuild& b) { (void)b; }

}  // namespace scenes::city
