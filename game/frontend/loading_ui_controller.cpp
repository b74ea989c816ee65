/*
 * Drives a loading view with a random hint and picture, a timed progress bar and the scene load
 * behind them. LoadGameScene and LoadMainScene each start two coroutines side by side, one filling
 * the bar by time and one waiting, loading and then showing the real progress. A game scene is
 * held back until TapFunc releases it, while the menu load is not held. Both loads keep their
 * operation in `async`, the one the tap acts on.
 */
#include "game/frontend/loading_ui_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/ui/button.h"
#include "game/frontend/scene_names.h"
#include "game/state/keys.h"

// Rounds down after clamping: 0.755 gives "75%", and an overshoot such as 1.015 gives "100%".
std::string LoadingUIController::PercentText(float fill) {
  // A bar held at 0.9f reads 90, not 89: the float's last bit is not the
  // player's percent.
  const int percent = static_cast<int>(std::floor(std::clamp(fill, 0.f, 1.f) * 100.f + 1e-3f));
  return std::to_string(percent) + "%";
}

void LoadingUIController::Awake() {
  if (engine::SceneObject* tap = TapToContinueBtn.get())
    if (auto* b = tap->GetComponent<engine::Button>()) b->onClick.AddListener([this] { TapFunc(); });
  // The index is captured by value, so picture i opens otherGameLinks[i]; the two lists must keep
  // the same order.
  for (size_t i = 0; i < Ads.size(); ++i)
    if (engine::SceneObject* picture = Ads[i].get())
      if (auto* b = picture->GetComponentInChildren<engine::Button>(true))
        b->onClick.AddListener([this, i] { OpenLink(static_cast<int>(i)); });
}

void LoadingUIController::OnEnable() {
  if (!hints.empty()) {
    // The pick is used directly as an index, which relies on Range leaving out its upper bound:
    // three hints give 0 to 2.
    const int pick = random().Range(0, static_cast<int>(hints.size()));
    if (engine::Text* t = hintText.get())
      t->SetText(hints[pick]);
    else
      WiringError("hintText");
  }
  if (!Ads.empty()) {
    adshow = random().Range(0, static_cast<int>(Ads.size()));
    engine::SetShown(Ads[adshow], true);
  }
}

// LoadGameSequence reads both fields only after its delay, so they must keep their values until
// then.
void LoadingUIController::LoadGameScene(std::string_view sceneName, bool gameCall) {
  SceneName = std::string(sceneName);
  isGameplay = gameCall;
  StartCoroutine(LoadingProgress(kGameCounterTime));
  StartCoroutine(LoadGameSequence());
}

void LoadingUIController::LoadMainScene() {
  StartCoroutine(LoadingProgress(kGameCounterTime));
  StartCoroutine(LoadMenuSequence());
}

void LoadingUIController::ShowLoading() { StartCoroutine(LoadingProgress(kShowLoadingTime)); }

void LoadingUIController::TapFunc() {
  // Before a load has started there is no operation and the tap does nothing.
  if (async) async->allowSceneActivation = true;
}

void LoadingUIController::Ad1Link() { OpenLink(0); }
void LoadingUIController::Ad2Link() { OpenLink(1); }
void LoadingUIController::Ad3Link() { OpenLink(2); }
void LoadingUIController::Ad4Link() { OpenLink(3); }

void LoadingUIController::OpenLink(int index) {
  // A missing entry and an empty one are treated alike. The log counts pictures from 1, so index 0
  // is reported as picture 1.
  if (index < 0 || index >= static_cast<int>(otherGameLinks.size()) || otherGameLinks[index].empty()) {
    log().Errorf("LoadingUIController: no store link is configured for picture {}", index + 1);
    return;
  }
  application().OpenURL(otherGameLinks[index]);
}

// Counts game time. The final step may overshoot: with 2 seconds asked for, 1.98 plus a 0.05 frame
// shows 1.015.
engine::Routine LoadingUIController::LoadingProgress(float seconds) {
  float loadingTime = 0.f;
  while (loadingTime < seconds) {
    loadingTime += time().deltaTime();
    ShowProgress(loadingTime / seconds);
    co_await engine::NextFrame();
  }
}

engine::Routine LoadingUIController::LoadGameSequence() {
  log().Info("Loading Game Scene");
  co_await engine::Wait(kGameLoadDelay);
  std::string scene;
  // A gameplay call loads the given scene whatever the mode. Otherwise the stored mode decides,
  // and only mode 0 uses the given name: mode 2 loads kHurdlesScene even if another scene was
  // passed.
  if (isGameplay) {
    scene = SceneName;
    isGameplay = false;
  } else {
    switch (prefs().GetInt(keys::ModeSelect)) {
      case 0: scene = SceneName; break;
      case 1: scene = frontend::kStuntScene; break;
      case 2: scene = frontend::kHurdlesScene; break;
      case 3: scene = frontend::kEndlessScene; break;
      default:
        log().Warningf("LoadingUIController: mode {} has no scene; nothing is loaded",
                       prefs().GetInt(keys::ModeSelect));
        co_return;
    }
  }
  async = sceneManager().LoadSceneAsync(scene);
  if (!async) co_return;  // not in the build list; the scene manager said so
  // Set before the first wait, or the scene could take over without the player's tap.
  async->allowSceneActivation = false;
  // The local copy keeps this loop on its own operation even if a later load replaces `async`.
  std::shared_ptr<engine::AsyncOperation> op = async;
  while (!op->isDone) {
    ShowProgress(op->progress);
    // isDone cannot come true while activation is held, so readiness is judged by the progress
    // reached. This repeats every frame until the tap lets the scene in.
    if (op->progress >= kHeldProgress) {
      engine::SetShown(LoadingImage, false);
      if (engine::SceneObject* tap = TapToContinueBtn.get())
        tap->SetActive(true);
      else
        WiringError("TapToContinueBtn");
    }
    co_await engine::NextFrame();
  }
}

engine::Routine LoadingUIController::LoadMenuSequence() {
  // From the start-up scene two waits run one after the other, the second in real time and so
  // independent of the time scale.
  if (sceneManager().activeBuildIndex() != frontend::kStartupBuildIndex) {
    co_await engine::Wait(kMenuDelay);
  } else {
    co_await engine::Wait(kMenuDelayFromStartup);
    co_await engine::WaitRealtime(kMenuRealDelayFromStartup);
  }
  log().Info("Loading Menu Scene");
  async = sceneManager().LoadSceneAsync(frontend::kMainMenuBuildIndex);
  if (!async) co_return;
  std::shared_ptr<engine::AsyncOperation> op = async;
  while (!op->isDone) {
    // Only the bar is updated here, and a missing one is passed over without a log line.
    if (engine::Image* bar = loadingBar.get()) bar->SetFillAmount(op->progress);
    co_await engine::NextFrame();
  }
}

void LoadingUIController::ShowProgress(float fill) {
  engine::Image* bar = loadingBar.get();
  engine::Text* percent = Loadingpercent.get();
  if (!bar || !percent) {
    WiringError(!bar ? "loadingBar" : "Loadingpercent");
    // With just one of the two missing, the other is still updated below.
    if (!bar && !percent) return;
  }
  if (bar) bar->SetFillAmount(fill);
  if (percent) percent->SetText(PercentText(fill));
}

void LoadingUIController::WiringError(std::string_view what) {
  // ShowProgress may report every frame; the flag limits the log to the first missing reference,
  // so a second one shows up only after the first is wired.
  if (wiringReported_) return;
  wiringReported_ = true;
  log().Errorf("LoadingUIController: {} is not wired", what);
}
