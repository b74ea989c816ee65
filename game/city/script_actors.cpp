#include "game/city/script_actors.h"

#include "engine/script/script_runner.h"
#include "game/city/game_manager.h"

void AttachScriptActors(engine::ScriptRunner& runner) {
  runner.SetCarLocator([]() -> engine::SceneObject* {
    GameManager* gm = GameManager::instance.get();
    // Only while the player sits in it: the driving HUD shows.
    if (!gm || !GameManager::IsShown(gm->car_canvas)) return nullptr;
    return gm->car.get();
  });
  runner.SetWalkerLocator([]() -> engine::SceneObject* {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return nullptr;
    engine::SceneObject* p = gm->player.get();
    return p && p->activeInHierarchy() ? p : nullptr;
  });
}
