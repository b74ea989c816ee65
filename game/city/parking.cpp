#include "game/city/parking.h"

#include "game/city/game_manager.h"

namespace city {

void Parking::Accept_Parking_Challenge_Btn() {}

void Parking::TimeCalcultion() {}

void Parking::CrashLimit() {}

void Parking::LicenseDoneBtn() {}

}  // namespace city
