#pragma once
// Simulated client library of the AdMob network: start-up with the states of
// its mediation adapters, banner objects, full-screen ad objects
// (interstitial, rewarded, app-open) loaded per ad unit id, the app-state
// notifier, the consent service and the ad inspector.
//
//   auto& client = ads_sdk::admob::Client::Of(engine);
//   client.Initialize([](const StartupReport& r) { ... });      // worker thread
//   client.LoadInterstitial(unit, {}, [](auto ad, auto failure) { ... });
//   client.RunOnMainThread([] { ... });                          // to the main thread
//
// Every callback of this library arrives on its worker thread; the caller
// moves it to the main thread with RunOnMainThread. How fast and how well the
// network answers is in settings(), which tests set.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads_sdk/callback_list.h"
#include "platform/ads_sdk/sdk_runtime.h"

namespace ads_sdk::admob {

// Where a banner sits on the screen (the library's position codes).
enum class Position { Bottom = 0, Top = 1, Center = 2, TopLeft = 3, TopRight = 4, BottomLeft = 5, BottomRight = 6 };
std::optional<Position> ParsePosition(std::string_view name);
std::string_view ToString(Position p);

struct Size {
  int width = 320;
  int height = 50;
  static constexpr Size Standard() { return {320, 50}; }
  static constexpr Size MediumRectangle() { return {300, 250}; }
  bool operator==(const Size&) const = default;
};

enum class Format { Banner, Interstitial, Rewarded, AppOpen };
std::string_view ToString(Format f);

struct LoadOptions {
  std::vector<std::string> keywords;
};

struct Failure {
  int code = 0;
  std::string message;
};
inline constexpr int kErrorInvalidRequest = 1;
inline constexpr int kErrorNoFill = 3;
inline constexpr int kErrorAlreadyShowing = 19;
inline constexpr int kErrorNotReady = 20;

// What one impression earned.
struct Revenue {
  int64_t micros = 0;
  std::string currency;
  double value() const { return static_cast<double>(micros) / 1e6; }
};

struct RewardItem {
  std::string type;
  double amount = 0;
};

enum class MediationState { NotReady, Ready };
struct MediationAdapter {
  std::string name;
  MediationState state = MediationState::Ready;
  std::string description;
};
struct StartupReport {
  std::vector<MediationAdapter> adapters;
  std::string Summary() const;
};

enum class AppState { Background, Foreground };
std::string_view ToString(AppState s);

struct FormatSettings {
  bool fill = true;
  double loadLatency = 0.5;  // real seconds from the load to its answer
  double length = 5;         // real seconds a full-screen ad plays
  bool failToShow = false;
  int64_t revenueMicros = 10000;
};

struct Settings {
  double initLatency = 0.3;
  std::vector<MediationAdapter> adapters = {
      {"admob.core", MediationState::Ready, "Ready"},
      {"partner.exchange", MediationState::NotReady, "Timed out waiting for the partner"},
  };
  FormatSettings banner{true, 0.5, 0, false, 200};
  FormatSettings interstitial{true, 0.5, 5, false, 15000};
  FormatSettings rewarded{true, 0.5, 5, false, 25000};
  FormatSettings appOpen{true, 0.5, 4, false, 8000};
  // Fill per ad unit id, over the format's setting.
  std::map<std::string, bool> fillByUnit;
  std::string currency = "USD";
  RewardItem reward{"coins", 10};
  // A full-screen ad closes by itself after its length; unset: when the
  // program runs headless. In the window the player closes it.
  std::optional<bool> autoClose;
  // Ad inspector: real seconds it stays open, and the error it closes with
  // (empty: none).
  double inspectorSeconds = 0.2;
  std::string inspectorError;
  // Consent: whether this user must answer the form, and an error the
  // service answers with (empty: none).
  bool consentRequired = false;
  std::string consentError;
  double consentLatency = 0.2;
};

class Client;

// A banner view. Made by Client::CreateBanner; used on the main thread.
class Banner : public std::enable_shared_from_this<Banner> {
 public:
  const std::string& unitId() const { return unitId_; }
  Size size() const { return size_; }
  Position position() const { return position_; }
  void Load(const LoadOptions& options = {});
  void Show();
  void Hide();
  void Destroy();
  bool loaded() const { return loaded_; }
  bool visible() const { return visible_; }
  bool destroyed() const { return destroyed_; }
  // The player taps the banner.
  void Click();

  CallbackList<> onLoaded;
  CallbackList<Failure> onLoadFailed;
  CallbackList<Revenue> onPaid;
  CallbackList<> onClicked;
  CallbackList<> onOpened;
  CallbackList<> onClosed;

 private:
  friend class Client;
  engine::Ref<Client> client_;
  std::string unitId_;
  Size size_;
  Position position_ = Position::Bottom;
  std::string stripKey_;
  bool loaded_ = false, visible_ = false, destroyed_ = false, loading_ = false, paidThisLoad_ = false;
  uint64_t generation_ = 0;
};

// A loaded full-screen ad. Shown at most once.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  const std::string& unitId() const { return unitId_; }
  Format format() const { return format_; }
  bool CanShow() const { return !shown_ && !destroyed_ && client_; }
  void Destroy() { destroyed_ = true; }
  bool destroyed() const { return destroyed_; }

  CallbackList<> onOpened;
  CallbackList<> onClosed;
  CallbackList<Failure> onShowFailed;
  CallbackList<> onImpression;
  CallbackList<> onClicked;
  CallbackList<Revenue> onPaid;

 protected:
  friend class Client;
  void Present(std::function<void(RewardItem)> onEarned);
  engine::Ref<Client> client_;
  std::string unitId_;
  Format format_ = Format::Interstitial;
  bool shown_ = false, destroyed_ = false;
};

class Interstitial final : public FullScreenAd {
 public:
  void Show() { Present({}); }
};
class Rewarded final : public FullScreenAd {
 public:
  // `onEarned` is raised (on the worker thread) when the player has watched
  // the ad to its end.
  void Show(std::function<void(RewardItem)> onEarned) { Present(std::move(onEarned)); }
};
class AppOpen final : public FullScreenAd {
 public:
  void Show() { Present({}); }
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<Failure>)>;

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

// The consent platform: find out whether this user must be asked, and show
// the form when so.
class ConsentService {
 public:
  void RequestInfoUpdate(std::function<void(std::optional<Failure>)> done);
  void LoadAndShowFormIfRequired(std::function<void(std::optional<Failure>)> done);
  ConsentStatus status() const { return status_; }
  bool canRequestAds() const { return status_ == ConsentStatus::NotRequired || status_ == ConsentStatus::Obtained; }

 private:
  friend class Client;
  Client* client_ = nullptr;
  ConsentStatus status_ = ConsentStatus::Unknown;
};

class Client final : public SdkRuntime {
 public:
  Client();
  static Client& Of(engine::Engine& e);
  // The library when it was started in this engine, else null.
  static Client* Existing(engine::Engine& e);

  Settings& settings() { return settings_; }

  // Build configuration: the application id the library is shipped with.
  void SetApplicationId(std::string id) { applicationId_ = std::move(id); }

  void Initialize(std::function<void(StartupReport)> done);
  bool initialized() const { return initialized_; }
  bool initializing() const { return initializing_; }
  // iOS only: whether the game is paused while a full-screen ad is shown.
  void SetAppPauseOnBackground(bool on) { pauseOnBackground_ = on; }
  bool appPauseOnBackground() const { return pauseOnBackground_; }

  std::shared_ptr<Banner> CreateBanner(std::string unitId, Size size, Position position);
  void LoadInterstitial(std::string unitId, const LoadOptions& options, LoadCallback<Interstitial> done);
  void LoadRewarded(std::string unitId, const LoadOptions& options, LoadCallback<Rewarded> done);
  void LoadAppOpen(std::string unitId, const LoadOptions& options, LoadCallback<AppOpen> done);

  // Raised on the worker thread when the app goes to the background and
  // comes back.
  CallbackList<AppState> appStateChanged;

  // Opens the ad inspector; `closed` gets the error it closed with, if any.
  void OpenAdInspector(std::function<void(std::optional<Failure>)> closed);
  bool inspectorOpen() const { return inspectorOpen_; }

  ConsentService& consent() { return consent_; }

  // The units the network publishes for testing; they always fill.
  static std::string TestUnit(Format f, bool mediumRectangle = false);

  // Every load request, for the record.
  struct LoadRequest {
    Format format;
    std::string unitId;
    double time;
  };
  const std::vector<LoadRequest>& loadRequests() const { return loadRequests_; }
  int LoadRequestsFor(std::string_view unitId) const;

  // For the ad objects.
  const FormatSettings& FormatOf(Format f) const;
  bool Fills(Format f, const std::string& unitId) const;
  void LoadBanner(const std::shared_ptr<Banner>& b);
  void PresentFullScreen(const std::shared_ptr<FullScreenAd>& ad, std::function<void(RewardItem)> onEarned);
  void ShowBannerStrip(Banner& b);
  void HideBannerStrip(Banner& b);
  void RemoveBannerStrip(Banner& b);

 protected:
  void OnAppStateChanged(bool background) override;

 private:
  template <class Ad>
  void LoadFullScreen(Format f, std::string unitId, LoadCallback<Ad> done);
  Settings settings_;
  std::string applicationId_;
  bool initialized_ = false, initializing_ = false, pauseOnBackground_ = false, inspectorOpen_ = false;
  std::vector<std::function<void(StartupReport)>> initWaiters_;
  std::vector<LoadRequest> loadRequests_;
  ConsentService consent_;
  int nextBanner_ = 1;
};

}  // namespace ads_sdk::admob
