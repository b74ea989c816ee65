#pragma once
// The main menu as the tests play it: launched the way a player launches the
// game (start-up scene, its loading screen, then the menu), or loaded alone
// when a test needs no ad layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/frontend/loading_manager.h"
#include "game/frontend/main_menu.h"
#include "game/state/keys.h"
#include "tests/support/game_harness.h"

namespace menu_test {

class MenuHarness : public testing_support::GameHarness {
 public:
  using GameHarness::GameHarness;

  // Start-up, remote configuration, the start-up loading screen, the menu.
  void Launch() {
    if (!Load("Startup")) return;
    const bool arrived = engine().RunUntil(
        [this] {
          LoadingManager* loading = LoadingManager::Instance(engine());
          return SceneName() == "MainMenu" && (!loading || !loading->IsLoadingScreenActive());
        },
        60 * 30);
    if (!arrived) ADD_FAILURE() << "the menu did not come up; the scene is " << SceneName();
    Tick(0.1);
  }
  // The menu scene on its own (no ad layer, no loading manager).
  void OpenMenu() {
    Load("MainMenu");
    Tick(0.05);
  }

  int Cash() { return prefs().GetInt(keys::TotalCoins); }
  MainMenu& menu() {
    MainMenu* m = MainMenu::Instance(engine());
    if (!m) ADD_FAILURE() << "no main menu";
    return *m;
  }
  const std::vector<std::string>& OpenedUrls() { return engine().application().openedUrls(); }
  bool Opened(const std::string& url) {
    for (const std::string& u : OpenedUrls())
      if (u == url) return true;
    return false;
  }
};

}  // namespace menu_test
