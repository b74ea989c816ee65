/*
 * Finds the loaded city through the services of the given engine.
 */
#include "game/cars/car_city.h"

#include "engine/core/engine.h"

CarCity* CarCity::Of(engine::Engine& engine) { return engine.services().Get<CarCity>(); }
