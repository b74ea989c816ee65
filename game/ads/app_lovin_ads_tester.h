#pragma once
// A test screen for the ad layer: one button per game operation. Each button
// is a child object named after its handler ("RewardedBtn", ...); the screen
// binds them when it wakes.
#include <string_view>

#include "engine/core/behaviour.h"

namespace TavrenRemoteAds {

class AppLovinAdsTester : public engine::Behaviour {
 public:
  void AppOpenBtn();
  void RewardedBtn();
  void BannerSimpleShowBtn();
  void BannerSimpleHideBtn();
  void BannerRectShowBtn();
  void BannerRectHideBtn();
  void InterstitialMainmenuBtn();
  void InterstitialLevelSelectionBtn();
  void InterstitialPauseBtn();
  void InterstitialLevelEndBtn();
  void InterstitialOnDemandBtn();
  void StartIdleTimerBtn();
  void StartGameplayBreakTimerBtn();
  void StopGameplayBreakTimerBtn();

  // The handlers in the order the screen lists them.
  struct Entry {
    std::string_view name;
    void (AppLovinAdsTester::*handler)();
  };
  static const Entry kButtons[14];

 protected:
  void Awake() override;
};

}  // namespace TavrenRemoteAds
