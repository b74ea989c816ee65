/*
 * Declares an event front end whose calls all funnel into the private Send, so the choice between
 * recording and holding is made in one place. The initialised flag goes from false to true once
 * and has no way back, and the held list grows only before that. Each enum puts Undefined first,
 * so a value-initialised argument is Undefined; progression and resource calls refuse it, while ad
 * calls record it by name.
 */
#pragma once
// GameAnalytics stand-in: design, progression, resource and ad events.
// Events sent before Initialize() are held and sent when the library is
// initialised (up to Settings::gameAnalyticsPendingLimit; later ones are
// dropped with one warning).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics_sdk/analytics_runtime.h"

namespace analytics_sdk {

enum class GAProgressionStatus { Undefined, Start, Complete, Fail };
enum class GAResourceFlowType { Undefined, Source, Sink };
enum class GAAdAction { Undefined, Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GAAdType { Undefined, Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };

std::string_view ToString(GAProgressionStatus s);
std::string_view ToString(GAResourceFlowType f);
std::string_view ToString(GAAdAction a);
std::string_view ToString(GAAdType t);

class GameAnalytics {
 public:
  explicit GameAnalytics(AnalyticsRuntime& rt) : rt_(rt) {}

  void Initialize();
  bool initialized() const { return initialized_; }

  void NewDesignEvent(std::string_view eventId);
  void NewDesignEvent(std::string_view eventId, float value);
  // A level left at its empty default is omitted from the record.
  void NewProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                           std::string_view progression02 = {}, std::string_view progression03 = {});
  void NewResourceEvent(GAResourceFlowType flow, std::string_view currency, float amount, std::string_view itemType,
                        std::string_view itemId);
  void NewAdEvent(GAAdAction action, GAAdType adType, std::string_view adSdkName, std::string_view adPlacement);

 private:
  void Send(std::string kind, nlohmann::json fields);
  // Held by reference, so the runtime must outlive this object.
  AnalyticsRuntime& rt_;
  bool initialized_ = false;
  // Not cleared again, not even by Initialize.
  bool overflowWarned_ = false;
  struct Held {
    std::string kind;
    nlohmann::json fields;
  };
  std::vector<Held> held_;
};

}  // namespace analytics_sdk
