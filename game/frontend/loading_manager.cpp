#include "game/frontend/loading_manager.h"

#include "engine/core/engine.h"
#include "game/ads/ad_networks.h"
#include "game/frontend/scene_names.h"

namespace {
struct LoadingEvents {
  engine::Event<std::string> loadingScreenFinished;
};
}  // namespace

engine::Event<std::string>& LoadingManager::OnLoadingScreenFinished(engine::Engine& e) {
  return e.services().State<LoadingEvents>().loadingScreenFinished;
}

void LoadingManager::SingletonAwake() {
  // The panel belongs to the screens only.
  SetPanelShown(false);
}

void LoadingManager::LoadScene(std::string_view sceneName) {
  std::shared_ptr<engine::AsyncOperation> op = sceneManager().LoadSceneAsync(sceneName);
  if (!op) {
    // Not in the build list (the scene manager said so): a screen that
    // waited for this load would never close.
    log().Errorf("LoadingManager: no loading screen for '{}', which cannot be loaded", sceneName);
    return;
  }
  loadedSceneName = std::string(sceneName);
  op->completed.push_back([self = engine::Ref<LoadingManager>(this)](engine::AsyncOperation&) {
    if (LoadingManager* m = self.get()) m->OnSceneLoadCompleted();
  });
  ShowLoadingScreen(true);
}

void LoadingManager::ShowLoadingScreen(bool switchScene) {
  log().Info("Showing Loading Screen");
  loadedSceneName.clear();
  if (isLoadingScreenActive_) return;
  StartCoroutine(LoadingSequence(switchScene));
}

void LoadingManager::OnSceneLoadCompleted() { StartCoroutine(CompletionSequence()); }

engine::Routine LoadingManager::LoadingSequence(bool switchScene) {
  loadingTime_ = 0.f;
  SetFill(kStartFill);
  loadingBarFinished = false;
  maxLoadingTime = sceneManager().activeBuildIndex() == frontend::kStartupBuildIndex ? kStartupLoadingTime : kLoadingTime;
  SetPanelShown(true);
  isLoadingScreenActive_ = true;
  ShowBannerRect(true);

  co_await engine::Wait(kFirstWait);
  while (loadingTime_ < maxLoadingTime) {
    loadingTime_ += time().deltaTime();
    SetFill(loadingTime_ / maxLoadingTime);
    if (loadingTime_ >= maxLoadingTime) break;
    co_await engine::NextFrame();
  }
  loadingBarFinished = true;
  if (switchScene) co_return;  // the completion sequence closes the screen

  // Raised while the screen still counts as active, so a listener that loads
  // the next scene (start-up) adds no second screen.
  OnLoadingScreenFinished(engine()).Invoke(loadedSceneName);
  isLoadingScreenActive_ = false;
  co_await engine::WaitRealtime(kCloseDelay);
  time().SetTimeScale(1.f);
  SetPanelShown(false);
  ShowBannerRect(false);
  log().Info("LoadingFinished");
}

engine::Routine LoadingManager::CompletionSequence() {
  while (!loadingBarFinished) {
    SetPanelShown(true);
    co_await engine::NextFrame();
  }
  // Another sequence (an earlier load, or a screen without a scene change)
  // closed the screen already.
  if (!isLoadingScreenActive_) co_return;
  isLoadingScreenActive_ = false;
  co_await engine::WaitRealtime(kCloseDelay);
  OnLoadingScreenFinished(engine()).Invoke(loadedSceneName);
  time().SetTimeScale(1.f);
  SetPanelShown(false);
  ShowBannerRect(false);
  loadedSceneName.clear();
}

void LoadingManager::SetPanelShown(bool shown) {
  if (engine::SceneObject* panel = LoadingPanal.get())
    panel->SetActive(shown);
  else
    WiringError("LoadingPanal");
}

void LoadingManager::SetFill(float fill) {
  if (engine::Image* bar = loadingSlider.get())
    bar->SetFillAmount(fill);
  else
    WiringError("loadingSlider");
}

void LoadingManager::ShowBannerRect(bool show) {
  // Without the ad layer (a scene played on its own) there is no banner.
  if (TavrenRemoteAds::AdNetworks* ads = TavrenRemoteAds::AdNetworks::Instance(engine())) ads->ShowBannerRectAd(show);
}

void LoadingManager::WiringError(std::string_view what) {
  if (wiringReported_) return;
  wiringReported_ = true;
  log().Errorf("LoadingManager: {} is not wired; the loading screen runs without it", what);
}
