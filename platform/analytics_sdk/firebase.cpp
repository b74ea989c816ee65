/*
 * Gates analytics and token callbacks on a start-up check: until one has reported Available,
 * events and user properties are dropped and no token is delivered. Delayed results take two
 * steps, a frame-counted job on a worker and then a Post to the main-thread queue, so the ready
 * flag and the listeners are touched on the main thread alone. Events and user properties skip
 * that route: they are validated and go to the runtime's Record within the call. Incoming messages
 * take the two steps without looking at readiness.
 */
#include "platform/analytics_sdk/firebase.h"

#include <cctype>

namespace analytics_sdk {

void FirebaseApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  // Read at the call, so changing the setting later does not alter a check already under way.
  const DependencyStatus status = rt_.settings().dependencyStatus;
  rt_.AfterFrames(rt_.settings().dependencyCheckFrames, [this, status, continuation = std::move(continuation)] {
    // On the library's thread: only the hand-over to the main thread.
    rt_.mainThread().Post([this, status, continuation] {
      // Set before the continuation runs, so the continuation can log events at once. A later
      // check with another status leaves the flag as it is.
      if (status == DependencyStatus::Available) ready_ = true;
      if (continuation) continuation(status);
    });
  });
}

// "level_1" passes; "1up" and "_level" fail on the first character. The casts are needed because
// isalpha and isalnum are undefined for negative char values.
bool FirebaseAnalytics::IsValidName(std::string_view name, size_t maxLength) {
  if (name.empty() || name.size() > maxLength) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

bool FirebaseAnalytics::Accepting(std::string_view what, std::string_view name) {
  if (!rt_.firebaseApp().ready()) {
    rt_.log().Warningf("Firebase Analytics: not initialised; {} '{}' dropped", what, name);
    return false;
  }
  // `what` is both the label in the warnings and the key to the length limit, so the spelling must
  // match the one SetUserProperty passes.
  if (!IsValidName(name, what == "user property" ? 24 : 40)) {
    rt_.log().Warningf("Firebase Analytics: invalid {} name '{}' refused", what, name);
    return false;
  }
  // Tested last, so a bad name still gets its warning while collection is off.
  return collectionEnabled_;
}

void FirebaseAnalytics::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
  if (!Accepting("event", name)) return;
  nlohmann::json params = nlohmann::json::object();
  for (const Parameter& p : parameters) {
    // A bad parameter costs only itself; the event is still recorded with the rest.
    if (!IsValidName(p.name)) {
      rt_.log().Warningf("Firebase Analytics: invalid parameter name '{}' of event '{}' skipped", p.name, name);
      continue;
    }
    // Each value keeps its own type, so an int64_t stays a JSON integer. If a name occurs twice,
    // the later value replaces the earlier one.
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  }
  if (rt_.firebaseApp().logLevel() <= LogLevel::Debug) rt_.log().Debugf("Firebase Analytics: logging event '{}'", name);
  rt_.Record(kFirebaseLibrary, "event", {{"name", std::string(name)}, {"parameters", std::move(params)}});
}

void FirebaseAnalytics::LogEvent(std::string_view name, std::string_view parameterName, std::string_view parameterValue) {
  LogEvent(name, {Parameter(std::string(parameterName), std::string(parameterValue))});
}

void FirebaseAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
  if (!Accepting("user property", name)) return;
  rt_.Record(kFirebaseLibrary, "user_property", {{"name", std::string(name)}, {"value", std::string(value)}});
}

std::string FirebaseMessaging::Token() {
  if (rt_.settings().messagingToken.empty()) {
    // Any long opaque text serves; it identifies nothing outside this run.
    rt_.settings().messagingToken = "sim-fcm-registration-token-0f3a9c51e2b74d86";
  }
  return rt_.settings().messagingToken;
}

int FirebaseMessaging::AddTokenReceived(TokenHandler h) {
  int handle = tokenReceived_.AddListener(h);
  tokenHandles_.insert(handle);
  const std::string token = Token();
  // Calls the new handler directly instead of raising the event, so listeners added earlier do not
  // get the token again.
  rt_.AfterFrames(rt_.settings().messagingTokenFrames, [this, handle, token, h] {
    rt_.mainThread().Post([this, handle, token, h] {
      // Only while the listener is still subscribed and the app is ready.
      if (!rt_.firebaseApp().ready()) return;
      if (tokenHandles_.count(handle) && h) h(TokenReceivedEventArgs{token});
    });
  });
  return handle;
}

void FirebaseMessaging::RemoveTokenReceived(int handle) {
  tokenReceived_.RemoveListener(handle);
  tokenHandles_.erase(handle);
}

int FirebaseMessaging::AddMessageReceived(MessageHandler h) { return messageReceived_.AddListener(std::move(h)); }

void FirebaseMessaging::RemoveMessageReceived(int handle) { messageReceived_.RemoveListener(handle); }

void FirebaseMessaging::DeliverMessage(FirebaseMessage message) {
  rt_.AfterFrames(1, [this, message = std::move(message)] {
    rt_.mainThread().Post([this, message] { messageReceived_.Invoke(MessageReceivedEventArgs{message}); });
  });
}

}  // namespace analytics_sdk
