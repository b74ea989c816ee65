#pragma once
// Stand-ins of the analytics client libraries the game reports to: Firebase
// (app start-up with its dependency check, analytics events and user
// properties, push messaging) and GameAnalytics (design, progression,
// resource and ad events).
//
// One AnalyticsRuntime lives in each engine, on a hidden persistent object.
// It is what the real libraries keep inside their native code:
//   - the record of every event accepted, readable by tests (`events()`);
//   - the event log, one JSON line per event
//       {"time": <real seconds since start>, "library": "firebase" |
//        "gameanalytics", "kind": ..., "fields": {...}}
//     appended to analytics.jsonl in the player's data directory
//     (Application::persistentDataPath; no file when that is empty) and
//     flushed once a frame;
//   - the libraries' worker threads: asynchronous results and messaging
//     callbacks are produced on a worker and handed to the main thread
//     through a MainThreadQueue that is drained once a frame, so game code
//     only ever runs on the main thread.
//
// Settings for tests and launches: `settings()` (or the application setting
// "analytics-dependency-check" = "fail" to make Firebase's check fail).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "platform/common/main_thread_queue.h"

namespace analytics_sdk {

class FirebaseApp;
class FirebaseAnalytics;
class FirebaseMessaging;
class GameAnalytics;

inline constexpr std::string_view kFirebaseLibrary = "firebase";
inline constexpr std::string_view kGameAnalyticsLibrary = "gameanalytics";
inline constexpr std::string_view kLogFileName = "analytics.jsonl";

// Result of Firebase's dependency check.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
std::string_view ToString(DependencyStatus s);

struct RecordedEvent {
  double time = 0;  // real seconds since the engine started
  std::string library;
  std::string kind;
  nlohmann::json fields;
};

struct Settings {
  // What Firebase's dependency check reports, and how many frames it takes.
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  int dependencyCheckFrames = 2;
  // The push-messaging registration token handed to token listeners; a
  // made-up one when empty. Secret: the libraries never log or record it.
  std::string messagingToken;
  int messagingTokenFrames = 1;
  // Events GameAnalytics holds before it is initialised; later ones are
  // dropped with a warning.
  size_t gameAnalyticsPendingLimit = 1000;
  // Events kept in the in-memory record at most; past it the oldest quarter
  // is dropped.
  size_t recordLimit = 10000;
};

class AnalyticsRuntime final : public engine::Behaviour {
 public:
  AnalyticsRuntime();
  ~AnalyticsRuntime() override;

  // The runtime of this engine, created on first use.
  static AnalyticsRuntime& Of(engine::Engine& e);

  Settings& settings() { return settings_; }
  FirebaseApp& firebaseApp() { return *firebaseApp_; }
  FirebaseAnalytics& firebaseAnalytics() { return *firebaseAnalytics_; }
  FirebaseMessaging& messaging() { return *messaging_; }
  GameAnalytics& gameAnalytics() { return *gameAnalytics_; }

  // Every event accepted so far, oldest first.
  const std::vector<RecordedEvent>& events() const { return events_; }
  // The events of one library (and kind, when given).
  std::vector<RecordedEvent> Events(std::string_view library, std::string_view kind = {}) const;
  void ClearRecord() { events_.clear(); }

  // The log file ("" when the player's data directory is not set).
  std::string logFilePath() const;
  // Writes the lines of this frame to the log file.
  void Flush();

  // For the libraries: accept one event (record and log line).
  void Record(std::string_view library, std::string kind, nlohmann::json fields);
  // For the libraries: after `frames` frames, run `work` on a worker thread;
  // `work` posts whatever callback it produces to mainThread().
  void AfterFrames(int frames, std::function<void()> work);
  platform::MainThreadQueue& mainThread() { return mainThread_; }

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnApplicationQuit() override { Flush(); }
  void OnApplicationPause(bool paused) override {
    if (paused) Flush();
  }
  void OnDestroy() override { Flush(); }

 private:
  struct Job {
    int dueFrame;
    std::function<void()> work;
  };
  Settings settings_;
  std::unique_ptr<FirebaseApp> firebaseApp_;
  std::unique_ptr<FirebaseAnalytics> firebaseAnalytics_;
  std::unique_ptr<FirebaseMessaging> messaging_;
  std::unique_ptr<GameAnalytics> gameAnalytics_;
  std::vector<RecordedEvent> events_;
  std::vector<std::string> pendingLines_;
  std::vector<Job> jobs_;
  platform::MainThreadQueue mainThread_;
  std::string logPath_;
  bool fileWarned_ = false;
  int frame_ = 0;
};

}  // namespace analytics_sdk
