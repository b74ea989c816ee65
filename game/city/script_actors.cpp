#include "game/city/script_actors.h"

#include "engine/core/engine.h"
#include "engine/script/script_runner.h"
#include "game/city/game_manager.h"

void AttachScriptActors(engine::ScriptRunner& runner, engine::Engine& e) {
  runner.SetCarLocator([&e]() -> engine::SceneObject* {
    GameManager* gm = GameManager::Instance(e);
    // Only while the player sits in it: the driving HUD shows.
    if (!gm || !GameManager::IsShown(gm->car_canvas)) return nullptr;
    return gm->car.get();
  });
  runner.SetWalkerLocator([&e]() -> engine::SceneObject* {
    GameManager* gm = GameManager::Instance(e);
    if (!gm) return nullptr;
    engine::SceneObject* p = gm->player.get();
    return p && p->activeInHierarchy() ? p : nullptr;
  });
}
