/*
 * Runs the launch sequence that fills the remote entries and then starts the ad layer.
 * StartSequence resets the entries, prepares the service and requests the fetch, whose answer
 * arrives in ApplyRemoteSettings. When the connection check succeeds, FetchTimeout runs beside it,
 * and both paths end in InitializeAdNetworks. The flag configsLoaded settles which of them counts
 * and also ends WaitingAnimation. Values must be applied before InitializeAdNetworks, since that
 * call sets the flag and tells the listeners.
 */
#include "game/ads/remote_config_manager.h"

#include "game/ads/ad_sequence.h"
#include "game/ads/internet_handler.h"

#if __has_include("game/ads/ad_networks.h")
#include "game/ads/ad_networks.h"
#include "engine/core/shown.h"
// Lets the manager compile without the ad layer's header; InitializeAdNetworks then logs a warning
// and still completes the launch.
#define TAVREN_HAS_AD_NETWORKS 1
#else
#define TAVREN_HAS_AD_NETWORKS 0
#endif

namespace TavrenRemoteAds {

namespace rcs = remote_config_service;

RemoteConfigPtr RemoteConfigManager::FindRemoteConfig(std::string_view name) const {
  if (dynamicAdsRC && dynamicAdsRC->name == name) return dynamicAdsRC;
  for (auto& e : allRemoteConfigs)
    if (e && e->name == name) return e;
  return nullptr;
}

rcs::RemoteConfigService& RemoteConfigManager::service() { return rcs::RemoteConfigService::Of(engine()); }

namespace {
// AdSettingsHandle is a plain pointer or a Ref depending on the settings type. These two overloads
// let adSettingsPtr be written once for both.
template <class T>
T* Raw(T* p) {
  return p;
}
template <class T>
T* Raw(const engine::Ref<T>& r) {
  return r.get();
}
}  // namespace

AdSettings* RemoteConfigManager::adSettingsPtr() const { return Raw(adSettings); }

void RemoteConfigManager::SingletonAwake() {
  engine::SetShown(loadingCanvas, false);
}

void RemoteConfigManager::Start() {
  // A second Start would reset the entries and fetch again, so the sequence is started once per
  // manager.
  if (sequenceStarted_) return;
  sequenceStarted_ = true;
  StartCoroutine(StartSequence());
}

void RemoteConfigManager::OnDestroy() {
  // The service is held by Ref, so if it has gone first there is nothing to unsubscribe from. A
  // listener id of 0 means none was registered.
  if (auto* svc = listenedService_.get(); svc && fetchListener_) svc->FetchCompleted.RemoveListener(fetchListener_);
  fetchListener_ = 0;
}

engine::Routine RemoteConfigManager::StartSequence() {
  if (InternetHandler* watcher = InternetHandler::Instance(engine()))
    watcher->StartInternetHandler();
  else
    log().Error("RemoteConfigManager: InternetHandler is missing; the game runs without the internet check");

  // Defaults go in before any fetch is requested; run later, Init would overwrite fetched values.
  if (dynamicAdsRC)
    dynamicAdsRC->Init(log());
  else
    log().Error("RemoteConfigManager: dynamicAdsRC is not set");
  for (auto& e : allRemoteConfigs)
    if (e) e->Init(log());

  rcs::RemoteConfigService& svc = service();
  log().Info("RemoteConfigManager: Checking internet connection...");
  if (svc.CheckForInternetConnection()) {
    StartCoroutine(WaitingAnimation());
    // Armed before the first wait below. A failed initialisation or sign-in leaves this routine
    // without fetching, and the time-out is then what starts the ad layer.
    StartCoroutine(FetchTimeout());
    log().Info("RemoteConfigManager: Initializing services...");
    // Polled by frame rather than through WaitUntil(lambda): g++ 12 destroys
    // a capturing lambda temporary inside co_await twice.
    auto init = svc.InitializeAsync();
    while (!init->done) co_await engine::NextFrame();
    if (init->faulted) {
      log().Errorf("RemoteConfigManager: Services initialization failed: {}", init->error);
      co_return;
    }
    if (!svc.IsSignedIn()) {
      log().Info("RemoteConfigManager: Signing in anonymously...");
      auto signIn = svc.SignInAnonymouslyAsync();
      while (!signIn->done) co_await engine::NextFrame();
      if (signIn->faulted) {
        log().Errorf("RemoteConfigManager: Anonymous sign-in failed: {}", signIn->error);
        co_return;
      }
    }
  } else {
    log().Warning("RemoteConfigManager: No internet connection; fetching without signing in");
  }

  // The listener is added before FetchConfigs so that even an immediate answer reaches it. It
  // captures a Ref instead of `this`, so an answer arriving after the manager is destroyed does
  // nothing.
  if (!fetchListener_) {
    engine::Ref<RemoteConfigManager> self(this);
    fetchListener_ = svc.FetchCompleted.AddListener([self](const rcs::ConfigResponse& r) {
      if (self) self->ApplyRemoteSettings(r);
    });
    listenedService_ = &svc;
  }
  svc.FetchConfigs({}, {});
}

void RemoteConfigManager::ApplyRemoteSettings(const rcs::ConfigResponse& response) {
  // An answer that comes after the time-out is dropped whole, so values do not change once the ad
  // layer has been started with them.
  if (configsLoaded) return;
  log().Infof("RemoteConfigManager: Fetch completed. Request status: {}, origin: {}", rcs::ToString(response.requestStatus),
              rcs::ToString(response.requestOrigin));
  if (response.requestStatus == rcs::ConfigRequestStatus::Success) {
    // The fallback "{}" is refused by UpdateJSONValue, so a missing key keeps the document in use.
    if (dynamicAdsRC && !dynamicAdsRC->key.empty()) dynamicAdsRC->UpdateJSONValue(service().GetJson(dynamicAdsRC->key, "{}"));
    UpdateAdsSettings();
  }
  // Also reached when the request failed: the entries then keep what they hold and the ads start
  // with that.
  InitializeAdNetworks();
}

void RemoteConfigManager::UpdateAdsSettings() { UpdateTypedEntries(true); }

void RemoteConfigManager::UpdateTypedEntries(bool missingReadsEmpty) {
  rcs::RemoteConfigService& svc = service();
  for (auto& e : allRemoteConfigs) {
    if (!e || e->key.empty()) continue;  // a keyless entry is never updated by key
    const std::string& k = e->key;
    // A value of the wrong type keeps what the entry has (the service logs
    // it); a missing key reads the service's plain default only when a fetch
    // really answered without it.
    const bool has = svc.HasKey(k);
    if (!has && !missingReadsEmpty) continue;
    switch (e->remoteConfigType) {
      case RemoteConfigType::STRING: {
        // A missing key reads as "", which UpdateStringValue ignores, so a text entry never
        // becomes empty here.
        std::string value = svc.GetString(k, "");
        std::string unknown;
        // A network order naming a network the game does not have keeps the
        // order it had, rather than leaving that format without ads.
        if (e->name.find("SequenceRC") != std::string::npos && !IsKnownAdSequence(value, &unknown)) {
          log().Warningf("RemoteConfig: '{}' = '{}' names the unknown network '{}'; keeping '{}'", k, value, unknown,
                         e->GetStringValue());
          break;
        }
        e->UpdateStringValue(value);
        break;
      }
      // With the key present, the current value is passed as the fallback, so an entry holding
      // true stays true if the service cannot read a boolean. With the key absent after a
      // successful fetch, the same entry becomes false.
      case RemoteConfigType::BOOLEAN: e->UpdateBoolValue(svc.GetBool(k, has ? e->GetBoolValue() : false)); break;
      case RemoteConfigType::FLOAT: e->UpdateFloatValue(svc.GetFloat(k, has ? e->GetFloatValue() : 0.f)); break;
      case RemoteConfigType::INTEGER: e->UpdateIntegerValue(svc.GetInt(k, has ? e->GetIntValue() : 0)); break;
      case RemoteConfigType::LONG: e->UpdateLongValue(svc.GetLong(k, has ? e->GetLongValue() : 0)); break;
      case RemoteConfigType::JSON: break;  // only the situations document is JSON, updated on its own
    }
  }
}

void RemoteConfigManager::InitializeAdNetworks() {
  if (configsLoaded) return;
  // Set before the networks start and the event is raised, so a call back into this method from
  // either one returns at once.
  configsLoaded = true;
#if TAVREN_HAS_AD_NETWORKS
  if (AdNetworks* ads = AdNetworks::Instance(engine()))
    ads->InitializeNetworks(adSettingsPtr());
  else
    log().Error("RemoteConfigManager: AdNetworks is missing; no ads this run");
#else
  log().Warning("RemoteConfigManager: this build has no ad layer; no ads this run");
#endif
  // Raised even when no ad layer was found, so listeners waiting for the launch to go on are not
  // left hanging.
  OnRemoteConfigFetchCompleted.Invoke();
}

engine::Routine RemoteConfigManager::WaitingAnimation() {
  engine::SetShown(loadingCanvas, true);
  configsLoaded = false;
  size_t index = 0;
  while (!configsLoaded) {
    if (loadingImg && !loadingImgSprites.empty()) loadingImg->SetSprite(loadingImgSprites[index]);
    co_await engine::Wait(0.05);
    // With 3 sprites the index runs 0, 1, 2, 0. The empty test also prevents a remainder by zero.
    if (!loadingImgSprites.empty()) index = (index + 1) % loadingImgSprites.size();
  }
  engine::SetShown(loadingCanvas, false);
}

engine::Routine RemoteConfigManager::FetchTimeout() {
  // Counts the public field itself down: from 10 it takes ten one-second waits to reach 0, and 2.5
  // would take three.
  while (timeoutForRemoteFetch > 0 && !configsLoaded) {
    co_await engine::WaitRealtime(1.0);
    timeoutForRemoteFetch -= 1.f;
  }
  // The loop also ends when the fetch was answered, in which case nothing is left to do.
  if (configsLoaded) co_return;
  log().Warning("RemoteConfigManager: Remote config fetch timed out; starting with the values held");
  // Nothing held gives "", which UpdateJSONValue refuses, so the default document stays.
  if (dynamicAdsRC && !dynamicAdsRC->key.empty()) dynamicAdsRC->UpdateJSONValue(service().GetString(dynamicAdsRC->key, ""));
  // Nothing was fetched: only what the service still holds from an earlier
  // fetch replaces a default.
  UpdateTypedEntries(false);
  InitializeAdNetworks();
}

}  // namespace TavrenRemoteAds
