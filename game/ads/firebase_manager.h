#pragma once
// Firebase start-up, push messaging and a generic event call. At creation it
// asks the library to check its dependencies; only once that succeeded is
// Firebase used (`isFirebaseInit`, per engine: the kept manager's own). The push registration token is a secret
// of the device: it is never logged.
#include <string_view>

#include "game/ads/singleton.h"
#include "platform/analytics_sdk/firebase.h"

class FirebaseManager : public TavrenRemoteAds::Singleton<FirebaseManager> {
 public:
  // Firebase is up for engine `e` (its kept manager resolved the
  // dependencies); false with no manager.
  static bool isFirebaseInit(engine::Engine& e);

  // One frame later: user property `identifier` = `value`, and the event
  // `eventName` with the parameter `identifier` = `value`. Nothing before
  // Firebase is initialised.
  void LogEvent(std::string_view eventName, std::string_view identifier, std::string_view value);

  void OnTokenReceived(const analytics_sdk::TokenReceivedEventArgs& token);
  void OnMessageReceived(const analytics_sdk::MessageReceivedEventArgs& e);

 protected:
  void SingletonAwake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnDependencies(analytics_sdk::DependencyStatus status);
  void Subscribe();
  void Unsubscribe();
  engine::Routine LogEventNextFrame(std::string eventName, std::string identifier, std::string value);
  analytics_sdk::AnalyticsRuntime& sdk();
  bool firebaseInit_ = false;
  int tokenHandle_ = 0;
  int messageHandle_ = 0;
};
