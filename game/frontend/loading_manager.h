#pragma once
// The loading screen every scene change of the game goes through (main menu,
// city, garage, missions, races). A persistent service of the start-up scene.
//
// A screen runs for a fixed, simulated time whatever the real load takes: a
// 1-second wait, then the bar fills over `maxLoadingTime` (4 s over the
// start-up scene, 2 s anywhere else), all in game time. The rectangle banner
// is up while the panel is. When the screen ends, OnLoadingScreenFinished is
// raised once, the time scale goes back to 1 and the panel and banner go.
//
//   LoadScene(name)          loads `name` behind a screen; the new scene
//                            takes over once loaded, the panel stays up until
//                            the bar has run and the scene is there
//   ShowLoadingScreen(false) a screen over the current scene, no change
//
// A request while a screen runs still starts its load but no second screen;
// the running one closes when its own sequence ends. The screen's waits stand
// still at time scale 0: a caller that may be paused sets it to 1 first.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "game/ads/singleton.h"

class LoadingManager : public TavrenRemoteAds::Singleton<LoadingManager> {
 public:
  engine::Ref<engine::Image> loadingSlider;
  engine::Ref<engine::SceneObject> LoadingPanal;
  bool loadingBarFinished = false;
  float maxLoadingTime = 5.f;  // seconds of game time; set at each showing
  bool IsLoadingScreenActive() const { return isLoadingScreenActive_; }
  // Recorded by LoadScene and cleared again by the ShowLoadingScreen it
  // calls, so listeners of the flows here receive an empty text.
  std::string loadedSceneName;

  // Raised in engine `e` once per loading screen, when it ends, with
  // loadedSceneName. Listeners that capture an object hold it through a
  // Ref: the event outlives every scene of that engine.
  static engine::Event<std::string>& OnLoadingScreenFinished(engine::Engine& e);

  static constexpr float kStartupLoadingTime = 4.f;
  static constexpr float kLoadingTime = 2.f;
  static constexpr float kFirstWait = 1.f;
  static constexpr float kCloseDelay = 0.2f;  // real time
  static constexpr float kStartFill = 0.05f;

  void LoadScene(std::string_view sceneName);
  void ShowLoadingScreen(bool switchScene);

 protected:
  void SingletonAwake() override;

 private:
  engine::Routine LoadingSequence(bool switchScene);
  engine::Routine CompletionSequence();
  void OnSceneLoadCompleted();
  void SetPanelShown(bool shown);
  void SetFill(float fill);
  void ShowBannerRect(bool show);
  void WiringError(std::string_view what);

  bool isLoadingScreenActive_ = false;
  float loadingTime_ = 0.f;
  bool wiringReported_ = false;
};
