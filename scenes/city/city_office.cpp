#include "scenes/city/city_build.h"

namespace scenes::city {

void BuildOffice(CityBuild& b) { (void)b; }

}  // namespace scenes::city
