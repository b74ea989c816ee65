/*
 * Polls network reachability once or twice per frame-long wait and stops or releases the game
 * accordingly. StartInternetHandler starts the one check cycle, which calls HoldGame or
 * ReleaseGame on each pass for as long as checkInternet is true. The finished remote fetch can
 * clear that switch, which ends the cycle. The holding_ flag marks a stop made here, so that only
 * such a stop is undone.
 */
#include "game/ads/internet_handler.h"

#include "game/ads/remote_config_manager.h"

namespace TavrenRemoteAds {

bool InternetHandler::IsInternetAvailable() const {
  return application().internetReachability() != engine::NetworkReachability::NotReachable;
}

void InternetHandler::SingletonAwake() {
  checkInternet = true;
  SetOverlay(false);
}

void InternetHandler::OnEnable() {
  if (isDuplicate()) return;
  if (RemoteConfigManager* m = RemoteConfigManager::Instance(engine()); m && !fetchListener_) {
    engine::Ref<InternetHandler> self(this);
    fetchListener_ = m->OnRemoteConfigFetchCompleted.AddListener([self] {
      if (self) self->UpdateCheckInternetValues();
    });
    // Kept so that OnDisable removes the listener from the same manager it was added to.
    listenedManager_ = m;
  }
}

void InternetHandler::OnDisable() {
  if (RemoteConfigManager* m = listenedManager_.get(); m && fetchListener_)
    m->OnRemoteConfigFetchCompleted.RemoveListener(fetchListener_);
  fetchListener_ = 0;
  listenedManager_.reset();
  // The engine stops this behaviour's sequences with it; a watcher that is
  // switched off must not leave the game stopped behind it.
  cycleRunning_ = false;
  checkRoutine_ = nullptr;
  if (holding_) ReleaseGame();
}

void InternetHandler::StartInternetHandler() {
  if (checkAgainBtn) {
    if (!clickListener_) {
      engine::Ref<InternetHandler> self(this);
      clickListener_ = checkAgainBtn->onClick.AddListener([self] {
        if (self) self->CheckAgain();
      });
    }
  } else {
    log().Error("InternetHandler: checkAgainBtn is not wired");
  }
  if (!cycleRunning_ && isActiveAndEnabled()) {
    engine::RoutineTask* task = StartCoroutine(CheckCycle());
    // A cycle that ended at once (check already off) leaves no handle.
    checkRoutine_ = cycleRunning_ ? task : nullptr;
  }
}

void InternetHandler::CheckAgain() {
  checkAgainTime = 3.f;
  checkAgain = true;
}

engine::Routine InternetHandler::CheckCycle() {
  cycleRunning_ = true;
  while (checkInternet) {
    // A requested re-check only adds a frame's wait to the pass; the reachability test below still
    // runs.
    if (checkAgain) {
      checkAgainTime -= time().deltaTime();
      co_await engine::NextFrame();
      if (checkAgainTime < 0) checkAgain = false;
    }
    if (IsInternetAvailable())
      ReleaseGame();
    else
      HoldGame();
    co_await engine::NextFrame();
  }
  cycleRunning_ = false;
  checkRoutine_ = nullptr;
}

void InternetHandler::HoldGame() {
  // The scale is saved on the first pass only. If the game ran at 0.5, a second save would store
  // the 0 set below, and the release would leave the game stopped.
  if (!holding_) {
    holding_ = true;
    heldTimeScale_ = time().timeScale();
  }
  // Re-asserted every check: a loading screen that sets the scale back to 1
  // must not run the game behind the overlay.
  time().SetTimeScale(0.f);
  SetOverlay(true);
}

// Called on every pass with a network, so the time scale is touched only after a hold; otherwise
// it would undo the game's own pause.
void InternetHandler::ReleaseGame() {
  if (holding_) {
    holding_ = false;
    time().SetTimeScale(heldTimeScale_);
  }
  SetOverlay(false);
}

void InternetHandler::SetOverlay(bool shown) {
  if (internetNACanvas) {
    if (internetNACanvas->activeSelf() != shown) internetNACanvas->SetActive(shown);
  }
}

void InternetHandler::StopCheckCycle() {
  // The task pointer is valid only while the cycle runs, hence the test of both.
  if (cycleRunning_ && checkRoutine_) StopCoroutine(checkRoutine_);
  cycleRunning_ = false;
  checkRoutine_ = nullptr;
}

void InternetHandler::UpdateCheckInternetValues() {
  const bool iPhone = application().platform() == engine::RuntimePlatform::IPhonePlayer;
  const RemoteConfigPtr& entry = iPhone ? internetCheckIOSRC : internetCheckAndroidRC;
  if (entry)
    checkInternet = entry->GetBoolValue();
  else
    log().Errorf("InternetHandler: {} is not set; the check stays {}", iPhone ? "internetCheckIOSRC" : "internetCheckAndroidRC",
                 checkInternet ? "on" : "off");
  // With the cycle stopped, nothing else would lift a hold already in place, so it is released
  // here. Switching the check on does not start a cycle; that takes StartInternetHandler.
  if (!checkInternet) {
    StopCheckCycle();
    ReleaseGame();
  }
}

}  // namespace TavrenRemoteAds
