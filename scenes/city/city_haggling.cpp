#include "scenes/city/city_build.h"

namespace scenes::city {

void BuildHaggling(CityBuild& b) { (void)b; }

}  // namespace scenes::city
