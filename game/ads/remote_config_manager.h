#pragma once
// Fetches the remote values once per launch and then starts the ad layer.
//
// Start (when the start-up scene starts): starts the internet watcher, sets
// every entry to its default, and -- when the device reaches the internet --
// shows the waiting animation, arms the 10-second real-time fetch time-out
// and initialises and signs in to the remote service; then fetches. Whichever
// comes first of the fetch's answer and the time-out applies the values,
// starts the ad layer (`AdNetworks::InitializeNetworks(adSettings)`) and
// raises OnRemoteConfigFetchCompleted, exactly once; the other does nothing.
//
// What other parts read (the ad layer, the internet watcher, start-up):
//   dynamicAdsRC      the JSON entry of the interstitial situations (the ad
//                     layer's `dynamicAdRC` is this same entry)
//   allRemoteConfigs  every other fetched entry; FindRemoteConfig(name) finds
//                     one by its name (see remote_entries in remote_config.h)
//   configsLoaded     the values were applied and the ad layer started
//   OnRemoteConfigFetchCompleted  raised once, after the ad layer was started
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "game/ads/remote_config.h"
#include "game/ads/singleton.h"
#include "platform/remote_config_service/remote_config_service.h"

#if __has_include("game/ads/ad_settings.h")
#include "game/ads/ad_settings.h"
#define TAVREN_HAS_AD_SETTINGS 1
#else
namespace TavrenRemoteAds {
class AdSettings;
}
#define TAVREN_HAS_AD_SETTINGS 0
#endif

namespace TavrenRemoteAds {

namespace detail {
// The ad configuration asset is held by Ref when it is an engine object, by
// plain pointer when it is a plain asset.
template <class T, bool Complete = TAVREN_HAS_AD_SETTINGS>
struct AdSettingsHandleOf {
  using type = T*;
};
template <class T>
struct AdSettingsHandleOf<T, true> {
  using type = std::conditional_t<std::is_base_of_v<engine::Object, T>, engine::Ref<T>, T*>;
};
}  // namespace detail
using AdSettingsHandle = detail::AdSettingsHandleOf<AdSettings>::type;

class RemoteConfigManager : public Singleton<RemoteConfigManager> {
 public:
  AdSettingsHandle adSettings{};
  RemoteConfigPtr dynamicAdsRC;
  std::vector<RemoteConfigPtr> allRemoteConfigs;
  engine::Ref<engine::SceneObject> loadingCanvas;
  engine::Ref<engine::Image> loadingImg;
  std::vector<std::string> loadingImgSprites;  // the waiting animation, in order
  bool configsLoaded = false;
  float timeoutForRemoteFetch = 10.f;  // seconds of real time
  engine::Event<> OnRemoteConfigFetchCompleted;

  // The entry of that name (dynamicAdsRC included), or null.
  RemoteConfigPtr FindRemoteConfig(std::string_view name) const;

  // Fetch-completed handler of the remote service.
  void ApplyRemoteSettings(const remote_config_service::ConfigResponse& response);
  // The typed update of every entry of allRemoteConfigs from the values of a
  // successful fetch: a key the fetch lacks reads false / 0 (a text keeps
  // its value).
  void UpdateAdsSettings();
  // Starts the ad layer and raises OnRemoteConfigFetchCompleted.
  void InitializeAdNetworks();

 protected:
  void SingletonAwake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine StartSequence();
  engine::Routine WaitingAnimation();
  engine::Routine FetchTimeout();
  // `missingReadsEmpty`: a key the service lacks reads false / 0 (after a
  // successful fetch); otherwise such an entry keeps its value (after a
  // time-out, when the service only holds what an earlier fetch left).
  void UpdateTypedEntries(bool missingReadsEmpty);
  AdSettings* adSettingsPtr() const;
  remote_config_service::RemoteConfigService& service();
  engine::Ref<remote_config_service::RemoteConfigService> listenedService_;
  int fetchListener_ = 0;
  bool sequenceStarted_ = false;
};

}  // namespace TavrenRemoteAds
