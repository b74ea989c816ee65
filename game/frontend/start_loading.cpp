/*
 * Asks the loading manager for the main menu on start; without a manager it logs an error and
 * loads nothing.
 */
#include "game/frontend/start_loading.h"

#include "engine/core/engine.h"
#include "game/frontend/loading_manager.h"
#include "game/frontend/scene_names.h"

void StartLoading::Start() {
  if (LoadingManager* loading = LoadingManager::Instance(engine()))
    loading->LoadScene(frontend::kMainMenuScene);
  else
    log().Errorf("StartLoading: there is no LoadingManager; \"{}\" is not loaded", frontend::kMainMenuScene);
}
