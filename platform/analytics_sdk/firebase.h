#pragma once
// Firebase stand-in: the app's start-up (an asynchronous dependency check),
// analytics (named events with parameters, user properties, collection
// switch) and push messaging (registration token and incoming messages).
// Reached through the engine's AnalyticsRuntime:
//   auto& sdk = analytics_sdk::AnalyticsRuntime::Of(engine);
//   sdk.firebaseApp().CheckAndFixDependenciesAsync([](DependencyStatus s) {...});
//   sdk.firebaseAnalytics().LogEvent("ad_impression", {{"value", 0.01}});
// Every callback runs on the main thread, during the frame it falls due.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/event.h"
#include "platform/analytics_sdk/analytics_runtime.h"

namespace analytics_sdk {

enum class LogLevel { Verbose, Debug, Info, Warning, Error, Assert };

class FirebaseApp {
 public:
  explicit FirebaseApp(AnalyticsRuntime& rt) : rt_(rt) {}

  // Checks (and would fix) the native dependencies. `continuation` gets the
  // status on the main thread a few frames later (Settings). Firebase is
  // usable once a check reported Available.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
  bool ready() const { return ready_; }

  void SetLogLevel(LogLevel level) { logLevel_ = level; }
  LogLevel logLevel() const { return logLevel_; }

 private:
  AnalyticsRuntime& rt_;
  bool ready_ = false;
  LogLevel logLevel_ = LogLevel::Info;
};

// One event parameter: text, floating-point or integer.
struct Parameter {
  std::string name;
  std::variant<std::string, double, int64_t> value;
  Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
  Parameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
  Parameter(std::string n, int v) : name(std::move(n)), value(static_cast<int64_t>(v)) {}
};

class FirebaseAnalytics {
 public:
  explicit FirebaseAnalytics(AnalyticsRuntime& rt) : rt_(rt) {}

  // Names follow Firebase's rules: a letter first, then letters, digits and
  // underscores, at most 40 characters. Anything else is refused with a
  // warning, as are calls before the app is ready; while collection is off
  // events are dropped silently.
  void LogEvent(std::string_view name, const std::vector<Parameter>& parameters = {});
  void LogEvent(std::string_view name, std::string_view parameterName, std::string_view parameterValue);
  void SetUserProperty(std::string_view name, std::string_view value);
  void SetAnalyticsCollectionEnabled(bool on) { collectionEnabled_ = on; }
  bool analyticsCollectionEnabled() const { return collectionEnabled_; }

  static bool IsValidName(std::string_view name, size_t maxLength = 40);

 private:
  bool Accepting(std::string_view what, std::string_view name);
  AnalyticsRuntime& rt_;
  bool collectionEnabled_ = true;
};

struct FirebaseMessage {
  std::string From;
  std::string MessageId;
  std::map<std::string, std::string> Data;
};
struct TokenReceivedEventArgs {
  std::string Token;
};
struct MessageReceivedEventArgs {
  FirebaseMessage Message;
};

class FirebaseMessaging {
 public:
  using TokenHandler = std::function<void(const TokenReceivedEventArgs&)>;
  using MessageHandler = std::function<void(const MessageReceivedEventArgs&)>;

  explicit FirebaseMessaging(AnalyticsRuntime& rt) : rt_(rt) {}

  // A new token listener receives the registration token a frame later (once
  // the app is ready). Returns a handle for the Remove call.
  int AddTokenReceived(TokenHandler h);
  void RemoveTokenReceived(int handle);
  int AddMessageReceived(MessageHandler h);
  void RemoveMessageReceived(int handle);
  int tokenListenerCount() const { return tokenReceived_.listenerCount(); }
  int messageListenerCount() const { return messageReceived_.listenerCount(); }

  // A push message arrives (tests, the desktop console): delivered on the
  // main thread at the next frame to the listeners present then.
  void DeliverMessage(FirebaseMessage message);

 private:
  std::string Token();
  AnalyticsRuntime& rt_;
  engine::Event<const TokenReceivedEventArgs&> tokenReceived_;
  engine::Event<const MessageReceivedEventArgs&> messageReceived_;
  std::set<int> tokenHandles_;  // token listeners still subscribed
};

}  // namespace analytics_sdk
