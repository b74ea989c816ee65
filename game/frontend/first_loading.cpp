/*
 * Chains the start-up steps through events: configuration fetched, loading screen over the current
 * scene, screen finished, main menu load. OnEnable adds both listeners and OnDisable removes them,
 * while the handlers look LoadingManager up only when they run.
 */
#include "game/frontend/first_loading.h"

#include <string>

#include "engine/core/engine.h"
#include "game/ads/ad_networks.h"
#include "game/ads/remote_config_manager.h"
#include "game/frontend/loading_manager.h"
#include "game/frontend/scene_names.h"
#include "game/state/keys.h"

using TavrenRemoteAds::AdNetworks;
using TavrenRemoteAds::RemoteConfigManager;

void FirstLoading::OnEnable() {
  // Held through a Ref: both events outlive this scene.
  engine::Ref<FirstLoading> self(this);
  if (RemoteConfigManager* rc = RemoteConfigManager::Instance(engine())) {
    fetchSource_ = rc;
    fetchToken_ = rc->OnRemoteConfigFetchCompleted.AddListener([self] {
      if (FirstLoading* f = self.get()) f->OnRemoteConfigFetched();
    });
  }
  // Without a LoadingManager the token stays 0, which OnDisable reads as nothing to remove.
  if (LoadingManager::Instance(engine()))
    finishedToken_ = LoadingManager::OnLoadingScreenFinished(engine()).AddListener([self](const std::string&) {
      if (FirstLoading* f = self.get()) f->LoadMainmenu();
    });
}

void FirstLoading::OnDisable() {
  if (RemoteConfigManager* rc = fetchSource_.get()) rc->OnRemoteConfigFetchCompleted.RemoveListener(fetchToken_);
  fetchSource_.reset();
  fetchToken_ = 0;
  if (finishedToken_) LoadingManager::OnLoadingScreenFinished(engine()).RemoveListener(finishedToken_);
  finishedToken_ = 0;
}

void FirstLoading::OnRemoteConfigFetched() {
  // With false the screen raises its finished event without waiting for a scene load, and that
  // event leads to LoadMainmenu.
  if (LoadingManager* loading = LoadingManager::Instance(engine()))
    loading->ShowLoadingScreen(false);
  else
    log().Error("FirstLoading: there is no LoadingManager to show the start-up loading screen");
}

void FirstLoading::LoadMainmenu() {
  // A missing ad layer only skips the ad; the menu is still loaded.
  if (AdNetworks* ads = AdNetworks::Instance(engine())) ads->ShowAppOpenAd();
  if (LoadingManager* loading = LoadingManager::Instance(engine()))
    loading->LoadScene(frontend::kMainMenuScene);
  else
    log().Errorf("FirstLoading: there is no LoadingManager; \"{}\" is not loaded", frontend::kMainMenuScene);
  // Switching off runs OnDisable, so later loading screens that finish do not load the menu again.
  gameObject()->SetActive(false);
}

void FirstLoading::OnVideoSeekCompleted() {
  log().Info("Video player seek completed!");
  prefs().SetInt(keys::Video, 1);
  LoadMainmenu();
}
