#include "game/city/script_actors.h"

#include "engine/core/engine.h"
#include "engine/script/script_runner.h"
#include "game/city/game_manager.h"
#include "platform/vehicle/car_controller.h"

void AttachScriptActors(engine::ScriptRunner& runner, engine::Engine& e) {
  runner.SetCarLocator([&e]() -> engine::SceneObject* {
    GameManager* gm = GameManager::Instance(e);
    // Elsewhere (the garage's showroom): the player's vehicle while it
    // answers the controls.
    if (!gm) {
      vehicle::CarController* car = vehicle::CarController::ActivePlayerVehicle(e);
      return car && car->canControl() && car->isActiveAndEnabled() ? car->gameObject() : nullptr;
    }
    // Only while the player sits in it: the driving HUD shows.
    if (!GameManager::IsShown(gm->car_canvas)) return nullptr;
    // The tow truck while the player drives it for a stranded car.
    if (vehicle::CarController* active = vehicle::CarController::ActivePlayerVehicle(e))
      if (active->gameObject()->activeInHierarchy() && active->gameObject() == gm->towTruck.get())
        return active->gameObject();
    return gm->car.get();
  });
  runner.SetWalkerLocator([&e]() -> engine::SceneObject* {
    GameManager* gm = GameManager::Instance(e);
    if (!gm) return nullptr;
    engine::SceneObject* p = gm->player.get();
    return p && p->activeInHierarchy() ? p : nullptr;
  });
}
