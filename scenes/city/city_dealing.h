#pragma once
// The dealing views of every city car: its purchase and sale conversation
// views inside the two chat panels, its card in the office computer's
// owned-cars list and its detail panel, its confetti, each wired into the
// car's CarCustomizationProcess and bound to its buttons.
#include "scenes/city/city_build.h"

namespace scenes::city {

// After the cars and the panels.
void BuildDealing(CityBuild& b);

}  // namespace scenes::city
