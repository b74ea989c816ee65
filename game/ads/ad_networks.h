#pragma once
// The one place through which the game shows advertising. Owns the AppLovin
// and AdMob adapters and runs them as ordered fallback lists per format
// ("sequences"); the sequences, switches and interstitial situations come
// from remote configuration and are applied once, when the remote-config
// manager starts the layer (InitializeNetworks).
//
// Game code: ShowAppOpenAd, ShowBannerSimpleAd/ShowBannerRectAd, the five
// ShowInterstitialAd* situations, ShowRewardedAd (payout through the
// engine's OnRewardGiven), and the idle / gameplay-break timers.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/ads/ad_network.h"
#include "game/ads/ad_settings.h"
#include "game/ads/dynamic_ad.h"
#include "game/ads/remote_config.h"
#include "game/ads/singleton.h"
#include "platform/ads_sdk/admob_client.h"

namespace TavrenRemoteAds {

class AdmobHandler;
class AppLovinHandler;

using AdNetworkList = std::vector<engine::Ref<AdNetwork>>;

class AdNetworks : public Singleton<AdNetworks> {
 public:
  bool enableTestAds = false;
  std::string adName;
  engine::Ref<AdSettings> adSettings;

  AdNetworkList appOpenAdSequence, bannerSimpleAdSequence, bannerRectAdSequence, interstitialAdSequence,
      rewardedAdSequence;
  AdNetworkList sasMainmenu, sasLevelSelection, sasPause, sasLevelEnd, sasIdleTime, sasGameBreak, sasOnDemand;

  engine::Ref<AppLovinHandler> applovinHandler;
  engine::Ref<AdmobHandler> admobHandler;

  engine::Ref<engine::Canvas> adLoadingCanvas;
  engine::Ref<engine::SceneObject> rewardedLoadingUI;
  engine::Ref<engine::Text> adInfoText;
  engine::Ref<engine::SceneObject> closeButton;
  engine::Ref<engine::SceneObject> interstitialLoadingUI;
  engine::Ref<engine::Text> adLoadingTimeText;
  // Our canvases always draw over the screen; the camera is kept so a canvas
  // that renders through one gets it back after the countdown.
  engine::Ref<engine::Component> canvasCamera;
  int canvasSortingOrder = 0;
  engine::Ref<engine::SceneObject> noAdAvailablePanel;

  bool showAllAds = true;
  bool showAppOpenAds = true;
  bool showInterstitialsAds = true;
  bool showBannerSimpleAds = true;
  bool showBannerRectAds = true;
  bool enableRemoteConfig = false;
  bool enableRemoteConfigSequence = false;

  // Remote entries, shared with the remote-config manager. Those left unset
  // by the scene are taken from the manager by name at initialisation.
  RemoteConfigPtr enableRCAndroid, enableRCAmazon, enableRCIOS;
  RemoteConfigPtr enableRCSequenceAndroid, enableRCSequenceAmazon, enableRCSequenceIOS;
  RemoteConfigPtr allAdsRCAndroid, allAdsRCAmazon, allAdsRCIOS;
  RemoteConfigPtr showAppOpenRCAndroid, showAppOpenRCAmazon, showAppOpenRCIOS;
  RemoteConfigPtr showInterstitialRCAndroid, showInterstitialRCAmazon, showInterstitialRCIOS;
  RemoteConfigPtr showBannerSimpleRCAndroid, showBannerSimpleRCAmazon, showBannerSimpleRCIOS;
  RemoteConfigPtr showBannerRectRCAndroid, showBannerRectRCAmazon, showBannerRectRCIOS;
  RemoteConfigPtr appOpenSequenceRCAndroid, appOpenSequenceRCAmazon, appOpenSequenceRCIOS;
  RemoteConfigPtr bannerSimpleSequenceRCAndroid, bannerSimpleSequenceRCAmazon, bannerSimpleSequenceRCIOS;
  RemoteConfigPtr bannerRectSequenceRCAndroid, bannerRectSequenceRCAmazon, bannerRectSequenceRCIOS;
  RemoteConfigPtr interstitialSequenceRCAndroid, interstitialSequenceRCAmazon, interstitialSequenceRCIOS;
  RemoteConfigPtr rewardedSequenceRCAndroid, rewardedSequenceRCAmazon, rewardedSequenceRCIOS;
  RemoteConfigPtr dynamicAdRC;

  DynamicAd dynamicAd;

  bool isInitialized = false;
  bool canShowAppOpenAdIOS = false;
  bool isWaitingForAppopenAdFix = false;
  float appopenWaitTimeToEnableAgainIOS = 30.f;

  bool IsIdleTimeAdTriggered() const { return isIdleTimeAdTriggered_; }
  bool IsGameplayBreakAdTriggered() const { return isGameplayBreakAdTriggered_; }
  bool IsIdleTimerRunning() const { return idleTimer_ != nullptr; }
  bool IsGameplayBreakTimerRunning() const { return gameplayBreakTimer_ != nullptr; }

  // The layer's events in engine `e`. They belong to the engine, not to
  // the layer, so a listener may subscribe before the layer exists and a
  // second engine's listeners never hear this one's ads.
  static engine::Event<>& OnRewardedAdNotAvailable(engine::Engine& e);
  static engine::Event<>& OnRewardGiven(engine::Engine& e);
  static engine::Event<>& OnRewardedAdClosed(engine::Engine& e);

  // ---- for game code ----
  void ShowAppOpenAd();
  void ShowBannerSimpleAd(bool show);
  void ShowBannerRectAd(bool show);
  void ShowInterstitialAdMainmenu();
  void ShowInterstitialAdLevelSelection();
  void ShowInterstitialAdPause();
  void ShowInterstitialAdLevelEnd();
  void ShowInterstitialAdOnDemand();
  void ShowRewardedAd();
  void StartIdleTimeCounting();
  void StopIdleTimeAdCounting();
  void StartGameplayBreakTimeCounting();
  void StopGameplayBreakTimeAdCounting();

  // ---- for the rest of the package ----
  void InitializeNetworks(AdSettings* settings);
  void UpdateRemoteData();
  void InitializeAdmobHandler();
  void RequestNewAppOpenAd(bool applovin, bool admob);
  void RequestSimpleBannerAd(bool applovin, bool admob);
  void RequestBannerRectAd(bool applovin, bool admob);
  void RequestNewInterstitialAd(bool applovin, bool admob);
  void RequestNewStaticInterstitialAd();
  void RequestNewRewardedAd(bool applovin, bool admob);
  void RewardUser();
  bool CanShowAnyInterstitialAd() const;
  void ShowGDPRConsent();
  void ShowMaxDebugger();
  void ShowAdmobInspector();

  // The slots of a situation in the order they are tried.
  std::vector<BaseInterstitialAd*> GetInterstitialSequenceFromAdNetworks(const RemoteDynamicAd& placement,
                                                                         const AdNetworkList& list);
  // A comma-separated sequence read into adapters.
  AdNetworkList ReadSequence(std::string_view sequence) const;
  // Whether the rewarded flow (waiting screen and show) is under way.
  bool IsRewardedFlowRunning() const { return rewardedFlow_ != nullptr; }

  // The timer-triggered entries (what the timers run when they fire).
  void ShowInterstitialAdIdleTime();
  void ShowInterstitialAdGameplayBreak();

 protected:
  void SingletonAwake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::RuntimePlatform platform() const;
  bool onIPhone() const;
  TargetPlatform target() const;
  void ResolveRemoteEntries();
  RemoteConfigPtr Entry(std::string_view prefix, std::string_view platform) const;
  void OnAppStateChanged(ads_sdk::admob::AppState state);
  bool CanShowSituation(const RemoteDynamicAd& placement) const;
  void ShowSituation(const RemoteDynamicAd& placement, const AdNetworkList& list, std::string_view logLine,
                     bool countdown);
  void SetCanvasShown(bool shown);
  engine::Routine ShowInterstitialWithSequences(std::vector<engine::Ref<BaseInterstitialAd>> slots, bool countdown);
  engine::Routine ShowAdTimer();
  engine::Routine RewardedFlow();
  engine::Routine IdleTimeCounter(float seconds);
  engine::Routine GameplayBreakCounter(float seconds);
  engine::Routine AppOpenReEnableWait();

  bool isIdleTimeAdTriggered_ = false;
  bool isGameplayBreakAdTriggered_ = false;
  engine::RoutineTask* idleTimer_ = nullptr;
  engine::RoutineTask* gameplayBreakTimer_ = nullptr;
  engine::RoutineTask* rewardedFlow_ = nullptr;
  int appStateToken_ = 0;
  bool entriesWarned_ = false;
};

}  // namespace TavrenRemoteAds
