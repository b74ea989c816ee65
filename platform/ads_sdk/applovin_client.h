#pragma once
// Simulated client library of the AppLovin mediation service. Unlike the
// AdMob library it hands out no ad objects: the game addresses every ad by
// its ad unit id (create, load, show, hide, destroy, "is it ready"), and
// listens to one list of events per format.
//
//   auto& client = ads_sdk::applovin::Client::Of(engine);
//   client.onSdkStarted.Add([](const Configuration& c) { ... });   // worker thread
//   client.StartSdk();
//   client.interstitials.loaded.Add([](std::string unit, AdDetails d) { ... });
//   client.LoadInterstitial(unit);
//
// Every event is raised on the library's worker thread; the caller moves it
// to the main thread with RunOnMainThread. The SDK key is build
// configuration (SetSdkKey), never passed at start and never logged.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "platform/ads_sdk/callback_list.h"
#include "platform/ads_sdk/sdk_runtime.h"

namespace ads_sdk::applovin {

// Banner anchors (the library's position codes).
enum class BannerAnchor { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };
std::optional<BannerAnchor> ParseAnchor(std::string_view name);
std::string_view ToString(BannerAnchor a);

// Where the consent rules put this user.
enum class Geography { Unknown, Regulated, Unregulated };
std::string_view ToString(Geography g);

struct Configuration {
  bool started = false;
  Geography geography = Geography::Unknown;
};

struct AdDetails {
  std::string unitId;
  std::string format;   // "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN"
  std::string network;  // the demand source that served it
  std::string placement;
  double revenue = 0;   // in US dollars, for this impression
};

struct Issue {
  int code = 0;
  std::string message;
  std::string ToString() const { return "code " + std::to_string(code) + ": " + message; }
};
inline constexpr int kIssueNoFill = 204;
inline constexpr int kIssueInvalidUnit = -5603;
inline constexpr int kIssueNotReady = -24;
inline constexpr int kIssueAlreadyShowing = -23;
inline constexpr int kIssueDisplay = -4205;

struct Reward {
  std::string label;
  int amount = 0;
};

// The event lists of one format. The first argument is the ad unit id.
struct FormatEvents {
  CallbackList<std::string, AdDetails> loaded;
  CallbackList<std::string, Issue> loadFailed;
  CallbackList<std::string, AdDetails> displayed;
  CallbackList<std::string, Issue, AdDetails> displayFailed;
  CallbackList<std::string, AdDetails> hidden;
  CallbackList<std::string, AdDetails> clicked;
  CallbackList<std::string, AdDetails> revenuePaid;
  CallbackList<std::string, Reward, AdDetails> rewardReceived;  // rewarded only
};

struct FormatSettings {
  bool fill = true;
  double loadLatency = 0.5;
  double length = 5;
  bool failToShow = false;
  double revenue = 0.01;
};

struct Settings {
  double initLatency = 0.3;
  bool initSucceeds = true;
  Geography geography = Geography::Unregulated;
  FormatSettings banner{true, 0.5, 0, false, 0.0002};
  FormatSettings mediumRect{true, 0.5, 0, false, 0.0004};
  FormatSettings interstitial{true, 0.5, 5, false, 0.015};
  FormatSettings rewarded{true, 0.5, 5, false, 0.025};
  FormatSettings appOpen{true, 0.5, 4, false, 0.008};
  std::map<std::string, bool> fillByUnit;
  std::string network = "ApplovinExchange";
  Reward reward{"coins", 10};
  std::optional<bool> autoClose;  // unset: close by itself when headless
  // Consent flow for an existing user: error text (empty: none), latency.
  std::string cmpError;
  double cmpLatency = 0.2;
  double debuggerSeconds = 0.2;
};

class Client;

// The consent flow of the library.
class ConsentFlow {
 public:
  // Shows the consent form to a user who already started the game;
  // `done` gets the error, if any.
  void ShowForExistingUser(std::function<void(std::optional<Issue>)> done);
  int timesShown() const { return shown_; }

 private:
  friend class Client;
  Client* client_ = nullptr;
  int shown_ = 0;
};

class Client final : public SdkRuntime {
 public:
  Client();
  static Client& Of(engine::Engine& e);
  // The library when it was started in this engine, else null.
  static Client* Existing(engine::Engine& e);

  Settings& settings() { return settings_; }
  void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }

  void StartSdk();
  bool started() const { return started_; }
  CallbackList<Configuration> onSdkStarted;

  FormatEvents banners, mediumRects, interstitials, rewardeds, appOpens;

  void CreateBanner(const std::string& unitId, BannerAnchor anchor);
  void SetBannerBackground(const std::string& unitId, engine::Color color);
  void ShowBanner(const std::string& unitId);
  void HideBanner(const std::string& unitId);
  void DestroyBanner(const std::string& unitId);
  void CreateMediumRect(const std::string& unitId, BannerAnchor anchor);
  void ShowMediumRect(const std::string& unitId);
  void HideMediumRect(const std::string& unitId);
  void DestroyMediumRect(const std::string& unitId);
  bool BannerVisible(const std::string& unitId) const;
  std::optional<engine::Color> BannerBackground(const std::string& unitId) const;

  void LoadInterstitial(const std::string& unitId);
  bool InterstitialReady(const std::string& unitId) const;
  void ShowInterstitial(const std::string& unitId);
  void LoadRewarded(const std::string& unitId);
  bool RewardedReady(const std::string& unitId) const;
  void ShowRewarded(const std::string& unitId);
  void LoadAppOpen(const std::string& unitId);
  bool AppOpenReady(const std::string& unitId) const;
  void ShowAppOpen(const std::string& unitId);

  void OpenMediationDebugger();
  bool debuggerOpen() const { return debuggerOpen_; }

  ConsentFlow& consent() { return consent_; }

  struct LoadRequest {
    std::string format;
    std::string unitId;
    double time;
  };
  const std::vector<LoadRequest>& loadRequests() const { return loadRequests_; }
  int LoadRequestsFor(std::string_view unitId) const;

 private:
  enum class Kind { Banner, MediumRect, Interstitial, Rewarded, AppOpen };
  struct BannerState {
    Kind kind = Kind::Banner;
    BannerAnchor anchor = BannerAnchor::BottomCenter;
    std::optional<engine::Color> background;
    bool loaded = false, visible = true;
    uint64_t generation = 0;
  };
  struct FullState {
    bool ready = false;
    bool loading = false;
  };
  FormatEvents& EventsOf(Kind k);
  const FormatSettings& SettingsOf(Kind k) const;
  static const char* FormatName(Kind k);
  bool Fills(Kind k, const std::string& unitId) const;
  AdDetails DetailsFor(Kind k, const std::string& unitId) const;
  void MakeBannerOf(Kind k, const std::string& unitId, BannerAnchor anchor);
  void SetVisible(Kind k, const std::string& unitId, bool visible);
  void Drop(Kind k, const std::string& unitId);
  void LoadFull(Kind k, const std::string& unitId);
  bool Ready(Kind k, const std::string& unitId) const;
  void ShowFull(Kind k, const std::string& unitId);
  std::string KeyOf(Kind k, const std::string& unitId) const;

  Settings settings_;
  std::string sdkKey_;
  bool started_ = false, starting_ = false, debuggerOpen_ = false, keyWarned_ = false;
  std::map<std::string, BannerState> banners_;  // by KeyOf
  std::map<std::string, FullState> full_;       // by KeyOf
  std::vector<LoadRequest> loadRequests_;
  ConsentFlow consent_;
};

}  // namespace ads_sdk::applovin
