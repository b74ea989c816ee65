#pragma once
// Keeps the game behind a no-internet overlay, stopped at time scale 0, while
// the device has no network. Started by the remote-configuration manager;
// after the fetch the remote switch (internetCheckAndroidRC on Android and
// everywhere but an iPhone, internetCheckIOSRC on an iPhone) decides whether
// the check goes on.
//
// The watcher only undoes a stop it made itself: when the network returns it
// puts back the time scale it found, and it never overrides a pause the game
// made while the network was there.
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "game/ads/remote_config.h"
#include "game/ads/singleton.h"

namespace TavrenRemoteAds {

class RemoteConfigManager;

class InternetHandler : public Singleton<InternetHandler> {
 public:
  engine::Ref<engine::SceneObject> internetNACanvas;
  engine::Ref<engine::Button> checkAgainBtn;
  RemoteConfigPtr internetCheckAndroidRC;
  RemoteConfigPtr internetCheckIOSRC;
  bool checkInternet = true;
  float checkAgainTime = 3.f;
  bool checkAgain = false;

  // The device reports some network reachability.
  bool IsInternetAvailable() const;

  // Binds CheckAgain to checkAgainBtn and starts the check cycle.
  void StartInternetHandler();
  // The overlay's button: the cycle keeps checking in any case.
  void CheckAgain();
  // After the fetch: the remote switch decides whether the check goes on.
  void UpdateCheckInternetValues();

  bool isChecking() const { return cycleRunning_; }
  // The watcher has stopped the game (overlay up, time scale held at 0).
  bool isHoldingGame() const { return holding_; }

 protected:
  void SingletonAwake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine CheckCycle();
  void StopCheckCycle();
  void HoldGame();
  void ReleaseGame();
  void SetOverlay(bool shown);

  engine::RoutineTask* checkRoutine_ = nullptr;  // valid while cycleRunning_
  bool cycleRunning_ = false;
  int fetchListener_ = 0;
  engine::Ref<RemoteConfigManager> listenedManager_;
  int clickListener_ = 0;
  bool holding_ = false;
  float heldTimeScale_ = 1.f;
};

}  // namespace TavrenRemoteAds
