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

  // The full-screen ad on show (the launch's app-open ad, an interstitial)
  // lies over the whole screen: the player watches it to its end and closes
  // it on its X where it waits for that.
  void CloseFullScreenAd() {
    for (int tries = 0; tries < 3; ++tries) {
      engine::SceneObject* ad = ShownFullScreenAd();
      if (!ad) return;
      const std::string close = "**/" + ad->name() + "/Panel/CloseBtn";
      engine().RunUntil([&] { return !ad->activeInHierarchy() || IsShown(close); }, 60 * 60);
      if (ad->activeInHierarchy() && IsShown(close)) Click(close);
      Frames(2);
    }
    if (engine::SceneObject* ad = ShownFullScreenAd()) ADD_FAILURE() << ad->Path() << " stays over the screen";
  }
  // A new player's first screen: the profile form, accepted with the tick
  // set, and the daily gifts it opens closed again.
  void SubmitProfile() {
    if (!IsShown("**/ProfilePanel")) return;
    if (!IsShown("**/ProfilePanel/CheckFunc/Check")) Click("**/ProfilePanel/CheckFunc");
    Click("**/ProfilePanel/AcceptBtn");
    if (IsShown("**/DailyReward")) Click("**/DailyReward/CloseDailyReward");
  }
  // The menu with nothing over its buttons, as a player gets to it.
  void ReachTheMenuButtons() {
    CloseFullScreenAd();
    SubmitProfile();
  }

  int Cash() { return prefs().GetInt(keys::TotalCoins); }
  MainMenu& menu() {
    MainMenu* m = MainMenu::Instance(engine());
    if (!m) ADD_FAILURE() << "no main menu";
    return *m;
  }
  engine::SceneObject* ShownFullScreenAd() {
    engine::Scene& persistent = engine().scenes().persistentScene();
    for (int i = 0; i < persistent.rootCount(); ++i) {
      engine::SceneObject* root = persistent.GetRoot(i);
      if (root->activeInHierarchy() && root->name().ends_with(" FullScreenAd")) return root;
    }
    return nullptr;
  }
  const std::vector<std::string>& OpenedUrls() { return engine().application().openedUrls(); }
  bool Opened(const std::string& url) {
    for (const std::string& u : OpenedUrls())
      if (u == url) return true;
    return false;
  }
};

}  // namespace menu_test
