#pragma once
// The in-scene loading screen of the challenge modes: a percent counter, a
// random hint, a random cross-promotion picture, the real progress of an
// asynchronous scene load, and a tap-to-continue button that lets the loaded
// scene take over.
//
//   LoadGameScene(name, gameCall)  a mission or race scene, held at 90 %
//                                  until the player taps; gameCall false
//                                  lets the stored "ModeSelect" choose
//   LoadMainScene()                back to the main menu (build index 1)
//   ShowLoading()                  the 3-second counter only
//
// The buttons on the pictures (Ad1Link..Ad4Link) open the configured store
// pages of the maker's other games. The controller binds TapFunc to the
// TapToContinueBtn button and AdNLink to the button on the Nth picture
// itself; builders only wire the objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class LoadingUIController : public engine::Behaviour {
 public:
  std::shared_ptr<engine::AsyncOperation> async;
  engine::Ref<engine::Image> loadingBar;
  engine::Ref<engine::Text> Loadingpercent;
  engine::Ref<engine::SceneObject> LoadingImage;
  engine::Ref<engine::SceneObject> TapToContinueBtn;
  std::string SceneName;
  bool isGameplay = false;
  engine::Ref<engine::Text> hintText;
  std::vector<std::string> hints;
  std::vector<engine::Ref<engine::SceneObject>> Ads;  // may be empty
  int adshow = 0;
  // The store pages behind the pictures, in picture order (configuration).
  std::vector<std::string> otherGameLinks;

  static constexpr float kGameCounterTime = 3.5f;
  static constexpr float kGameLoadDelay = 3.8f;
  static constexpr float kMenuDelay = 3.5f;
  static constexpr float kMenuDelayFromStartup = 5.f;
  static constexpr float kMenuRealDelayFromStartup = 1.5f;
  static constexpr float kShowLoadingTime = 3.f;
  // The engine holds a load whose activation is held back here.
  static constexpr float kHeldProgress = 0.9f;

  void LoadGameScene(std::string_view sceneName, bool gameCall);
  void LoadMainScene();
  void ShowLoading();
  void TapFunc();
  void Ad1Link();
  void Ad2Link();
  void Ad3Link();
  void Ad4Link();

  // "90%": the whole part of fill x 100 and a percent sign.
  static std::string PercentText(float fill);

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  engine::Routine LoadingProgress(float seconds);
  engine::Routine LoadGameSequence();
  engine::Routine LoadMenuSequence();
  void ShowProgress(float fill);
  void OpenLink(int index);
  void WiringError(std::string_view what);
  bool wiringReported_ = false;
};
