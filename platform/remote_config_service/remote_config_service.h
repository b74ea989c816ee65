#pragma once
// Stand-in of the remote configuration service and its anonymous sign-in.
//
//   auto& svc = remote_config_service::RemoteConfigService::Of(engine);
//   auto init = svc.InitializeAsync();          // completes frames later
//   while (!init->done) co_await engine::NextFrame();
//   auto signIn = svc.SignInAnonymouslyAsync(); // likewise
//   svc.FetchCompleted.AddListener(...);
//   svc.FetchConfigs({}, {});                   // answers after a latency
//   svc.GetBool("someKey", false);
//
// The values come from a JSON document: one object whose members are the
// remote keys, each with a string, bool, number or JSON (object/array) value.
// Where the document is read from, at each fetch, first found wins:
//   1. settings().document (tests),
//   2. the file named by the application setting "remote-config"
//      (command line `--remote-config FILE`),
//   3. remote_config.json in the player's data directory,
//   4. remote_config_values.json in the game's shipped data directory
//      (Application::dataPath()).
// With none of them there is nothing on the server: the fetch succeeds with
// no values. A document that is not valid JSON, or not an object, fails the
// fetch with one error line naming it; a value of the wrong type for a
// look-up gives the caller's default with one warning naming the key.
//
// A successful fetch is cached in remote_config_cache.json in the player's
// data directory; the next launch starts from those values (origin Cached)
// until a fetch succeeds.
//
// Everything asynchronous completes on the main thread: results are produced
// on a worker thread and drained through a MainThreadQueue once a frame.
// Timing and outcome are settings, so tests decide them.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "platform/common/main_thread_queue.h"

namespace remote_config_service {

enum class ConfigRequestStatus { None, Failed, Success, Pending };
enum class ConfigOrigin { Default, Cached, Remote };
// How the (simulated) server answers a fetch.
enum class FetchOutcome { Success, Failure, NeverAnswers };

std::string_view ToString(ConfigRequestStatus s);
std::string_view ToString(ConfigOrigin o);

struct ConfigResponse {
  ConfigRequestStatus requestStatus = ConfigRequestStatus::None;
  ConfigOrigin requestOrigin = ConfigOrigin::Default;
  std::string error;  // why a fetch failed
};

// An asynchronous step (initialisation, sign-in). Read on the main thread.
struct ServiceTask {
  bool done = false;
  bool faulted = false;
  std::string error;
};

// Attributes sent with a fetch (kept for the record; the stand-in ignores them).
using Attributes = std::map<std::string, std::string>;

struct ServiceSettings {
  int initializeFrames = 2;
  bool initializeFails = false;
  int signInFrames = 2;
  bool signInFails = false;
  double fetchLatency = 0.25;  // real seconds from the fetch to its answer
  FetchOutcome fetchOutcome = FetchOutcome::Success;
  std::optional<std::string> document;  // served instead of the files
};

class RemoteConfigService final : public engine::Behaviour {
 public:
  static constexpr std::string_view kShippedFileName = "remote_config_values.json";
  static constexpr std::string_view kDataDirFileName = "remote_config.json";
  static constexpr std::string_view kCacheFileName = "remote_config_cache.json";
  static constexpr std::string_view kFileSetting = "remote-config";
  // Application setting: "ok", "fail" or "never" overrides settings().fetchOutcome.
  static constexpr std::string_view kOutcomeSetting = "remote-config-outcome";

  // The service of this engine, created on first use.
  static RemoteConfigService& Of(engine::Engine& e);

  ServiceSettings& settings() { return settings_; }

  // The services' start-up and the device's anonymous sign-in.
  std::shared_ptr<const ServiceTask> InitializeAsync();
  bool isInitialized() const { return initialized_; }
  std::shared_ptr<const ServiceTask> SignInAnonymouslyAsync();
  bool IsSignedIn() const { return signedIn_; }
  const std::string& playerId() const { return playerId_; }

  // The device reports some network reachability.
  bool CheckForInternetConnection() const;

  // Raised on the main thread when a fetch is answered.
  engine::Event<const ConfigResponse&> FetchCompleted;
  void FetchConfigs(const Attributes& userAttributes, const Attributes& appAttributes);
  ConfigRequestStatus requestStatus() const { return status_; }
  ConfigOrigin origin() const {
    LoadCache();
    return origin_;
  }
  int fetchCount() const { return fetchCount_; }
  const Attributes& lastUserAttributes() const { return lastUser_; }
  const Attributes& lastAppAttributes() const { return lastApp_; }

  // Typed look-ups of the values held now, with the caller's default for a
  // missing key or a value of another type.
  bool HasKey(std::string_view key) const;
  std::vector<std::string> GetKeys() const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  bool GetBool(std::string_view key, bool defaultValue = false) const;
  float GetFloat(std::string_view key, float defaultValue = 0.f) const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  int64_t GetLong(std::string_view key, int64_t defaultValue = 0) const;
  // An object or array value as JSON text (a text value as it stands).
  std::string GetJson(std::string_view key, std::string_view defaultValue = "{}") const;

  // Where the next fetch reads its document ("" when there is none; "<settings>"
  // for an in-memory one).
  std::string DocumentSource() const;

 protected:
  void Update() override;

 private:
  struct PendingStep {
    int dueFrame;
    std::shared_ptr<ServiceTask> task;
    bool signIn;
    bool fails;
  };
  struct PendingFetch {
    double due;  // real time
  };
  const nlohmann::json* Lookup(std::string_view key) const;
  void WrongType(std::string_view key, std::string_view wanted) const;
  // Reads the document; false (and `error`) when it cannot be used.
  bool ReadDocument(nlohmann::json& out, std::string& source, std::string& error) const;
  void Answer();
  FetchOutcome Outcome() const;
  void WriteCache(const nlohmann::json& doc);
  // The values an earlier launch's successful fetch left, read on first use.
  void LoadCache() const;

  ServiceSettings settings_;
  bool initialized_ = false;
  bool initializing_ = false;
  bool signedIn_ = false;
  std::string playerId_;
  std::vector<PendingStep> steps_;
  std::vector<PendingFetch> fetches_;
  ConfigRequestStatus status_ = ConfigRequestStatus::None;
  mutable ConfigOrigin origin_ = ConfigOrigin::Default;
  mutable nlohmann::json values_ = nlohmann::json::object();
  mutable bool cacheLoaded_ = false;
  int fetchCount_ = 0;
  Attributes lastUser_, lastApp_;
  mutable std::set<std::string> typeWarned_;
  platform::MainThreadQueue mainThread_;
};

}  // namespace remote_config_service
