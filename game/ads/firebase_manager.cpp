/*
 * Brings Firebase up in steps and then relays push messages and game events. Awake starts an
 * asynchronous dependency check, and its callback subscribes to messaging, turns on collection and
 * sets firebaseInit_, the flag that LogEvent and isFirebaseInit depend on. Enabling and disabling
 * the manager add and remove the messaging handlers, whose non-zero handles show that they are
 * registered.
 */
#include "game/ads/firebase_manager.h"

namespace sdkns = analytics_sdk;

sdkns::AnalyticsRuntime& FirebaseManager::sdk() { return sdkns::AnalyticsRuntime::Of(engine()); }

void FirebaseManager::SingletonAwake() {
  firebaseInit_ = false;
  // The answer may arrive after this manager is gone, so the callback holds a Ref and tests it
  // rather than capturing a bare this.
  engine::Ref<FirebaseManager> self(this);
  sdk().firebaseApp().CheckAndFixDependenciesAsync([self](sdkns::DependencyStatus status) {
    if (self) self->OnDependencies(status);
  });
}

void FirebaseManager::OnDependencies(sdkns::DependencyStatus status) {
  if (status != sdkns::DependencyStatus::Available) {
    log().Errorf("Firebase: Could not resolve all Firebase dependencies: {}", sdkns::ToString(status));
    return;
  }
  sdk().firebaseApp().SetLogLevel(sdkns::LogLevel::Debug);
  Subscribe();
  sdk().firebaseAnalytics().SetAnalyticsCollectionEnabled(true);
  firebaseInit_ = true;
  log().Infof("Firebase: Successfully resolved all Firebase dependencies: {}", sdkns::ToString(status));
}

void FirebaseManager::Subscribe() {
  // The dependency check can finish while the manager is switched off. Nothing is registered then;
  // OnEnable calls here again once firebaseInit_ is set.
  if (!isActiveAndEnabled()) return;
  engine::Ref<FirebaseManager> self(this);
  auto& messaging = sdk().messaging();
  // A handle of 0 means not registered, so a repeated call does not add a second handler.
  if (!tokenHandle_)
    tokenHandle_ = messaging.AddTokenReceived([self](const sdkns::TokenReceivedEventArgs& t) {
      if (self) self->OnTokenReceived(t);
    });
  if (!messageHandle_)
    messageHandle_ = messaging.AddMessageReceived([self](const sdkns::MessageReceivedEventArgs& m) {
      if (self) self->OnMessageReceived(m);
    });
}

void FirebaseManager::Unsubscribe() {
  if (!tokenHandle_ && !messageHandle_) return;
  auto& messaging = sdk().messaging();
  if (tokenHandle_) messaging.RemoveTokenReceived(tokenHandle_);
  if (messageHandle_) messaging.RemoveMessageReceived(messageHandle_);
  tokenHandle_ = messageHandle_ = 0;
}

void FirebaseManager::OnEnable() {
  if (isDuplicate()) return;
  // Back from being switched off: listen again once Firebase is up.
  if (firebaseInit_) Subscribe();
}

void FirebaseManager::OnDisable() { Unsubscribe(); }

void FirebaseManager::OnDestroy() { firebaseInit_ = false; }

bool FirebaseManager::isFirebaseInit(engine::Engine& e) {
  FirebaseManager* kept = Kept(e);
  return kept && kept->firebaseInit_;
}

void FirebaseManager::OnTokenReceived(const sdkns::TokenReceivedEventArgs&) {
  // The token itself identifies the device to the push service: never logged.
  log().Info("Firebase: Received Registration Token");
}

void FirebaseManager::OnMessageReceived(const sdkns::MessageReceivedEventArgs& e) {
  // The sender is outside input; keep it on one log line.
  std::string from = e.Message.From;
  // The cast matters where char is signed: bytes of 0x80 and above would be negative, pass as
  // below 0x20 and turn UTF-8 text into spaces.
  for (char& c : from)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  log().Info("Firebas: Received a new message from => " + from);
}

void FirebaseManager::LogEvent(std::string_view eventName, std::string_view identifier, std::string_view value) {
  if (!firebaseInit_) return;
  if (!isActiveAndEnabled()) return;
  // The views are copied into strings because the routine uses them a frame later, when the
  // caller's text may no longer exist.
  StartCoroutine(LogEventNextFrame(std::string(eventName), std::string(identifier), std::string(value)));
}

engine::Routine FirebaseManager::LogEventNextFrame(std::string eventName, std::string identifier, std::string value) {
  co_await engine::NextFrame();
  auto& analytics = sdk().firebaseAnalytics();
  analytics.SetUserProperty(identifier, value);
  analytics.LogEvent(eventName, identifier, value);
}
