#pragma once
// The start-up driver: once remote configuration has been fetched (which
// also starts the ad layer) it runs one loading screen over the start-up
// scene, and when that screen ends asks for an app-open ad and loads
// "MainMenu". It lives only in the start-up scene.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace TavrenRemoteAds {
class RemoteConfigManager;
}

class FirstLoading : public engine::Behaviour {
 public:
  // Shows an app-open ad, loads "MainMenu" behind the loading screen and
  // switches this object off.
  void LoadMainmenu();
  // The intro video's seek-completed handler: records that the video was
  // seen and goes on to the main menu.
  void OnVideoSeekCompleted();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnRemoteConfigFetched();
  int fetchToken_ = 0;
  int finishedToken_ = 0;
  // The manager whose event we listen to, to stop listening to that one.
  engine::Ref<TavrenRemoteAds::RemoteConfigManager> fetchSource_;
};
