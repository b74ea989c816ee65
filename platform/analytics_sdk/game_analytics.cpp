/*
 * Turns game calls into a kind and a JSON object of fields, with enum values written by name. The
 * public event calls build the fields, most of them after checking required arguments, and pass
 * them to Send. Send records at once when initialised and otherwise parks the event until
 * Initialize replays it. A parked event carries no time of its own, so the moment it was sent is
 * not kept.
 */
#include "platform/analytics_sdk/game_analytics.h"

namespace analytics_sdk {

std::string_view ToString(GAProgressionStatus s) {
  switch (s) {
    case GAProgressionStatus::Start: return "Start";
    case GAProgressionStatus::Complete: return "Complete";
    case GAProgressionStatus::Fail: return "Fail";
    // Undefined shares the final return with values outside the enum. Having no default label lets
    // compilers warn when a new enumerator is not handled.
    case GAProgressionStatus::Undefined: break;
  }
  return "Undefined";
}

std::string_view ToString(GAResourceFlowType f) {
  switch (f) {
    case GAResourceFlowType::Source: return "Source";
    case GAResourceFlowType::Sink: return "Sink";
    case GAResourceFlowType::Undefined: break;
  }
  return "Undefined";
}

std::string_view ToString(GAAdAction a) {
  switch (a) {
    case GAAdAction::Clicked: return "Clicked";
    case GAAdAction::Show: return "Show";
    case GAAdAction::FailedShow: return "FailedShow";
    case GAAdAction::RewardReceived: return "RewardReceived";
    case GAAdAction::Request: return "Request";
    case GAAdAction::Loaded: return "Loaded";
    // This name can reach the log, because NewAdEvent does not refuse Undefined.
    case GAAdAction::Undefined: break;
  }
  return "Undefined";
}

std::string_view ToString(GAAdType t) {
  switch (t) {
    case GAAdType::Video: return "Video";
    case GAAdType::RewardedVideo: return "RewardedVideo";
    case GAAdType::Playable: return "Playable";
    case GAAdType::Interstitial: return "Interstitial";
    case GAAdType::OfferWall: return "OfferWall";
    case GAAdType::Banner: return "Banner";
    case GAAdType::Undefined: break;
  }
  return "Undefined";
}

void GameAnalytics::Initialize() {
  if (initialized_) return;
  // Set before the replay, so a Send from here on records directly instead of adding to the held
  // list.
  initialized_ = true;
  std::vector<Held> held;
  // Moves the list out, which leaves held_ empty and lets the loop run over a local that nothing
  // else can change. The loop keeps the order in which the events were sent.
  held.swap(held_);
  for (auto& h : held) rt_.Record(kGameAnalyticsLibrary, std::move(h.kind), std::move(h.fields));
}

void GameAnalytics::Send(std::string kind, nlohmann::json fields) {
  if (initialized_) {
    rt_.Record(kGameAnalyticsLibrary, std::move(kind), std::move(fields));
    return;
  }
  // With a limit of 1000, the 1000th event finds 999 held and is kept; the 1001st finds 1000 and
  // is dropped. A limit of 0 holds nothing.
  if (held_.size() >= rt_.settings().gameAnalyticsPendingLimit) {
    if (!overflowWarned_) rt_.log().Warning("GameAnalytics: not initialised; further events are dropped");
    overflowWarned_ = true;
    return;
  }
  held_.push_back({std::move(kind), std::move(fields)});
}

void GameAnalytics::NewDesignEvent(std::string_view eventId) {
  if (eventId.empty()) {
    rt_.log().Warning("GameAnalytics: design event without an id refused");
    return;
  }
  // The "value" key is left out altogether, so a log reader can tell an event without a value from
  // one whose value is 0.
  Send("design", {{"eventId", std::string(eventId)}});
}

void GameAnalytics::NewDesignEvent(std::string_view eventId, float value) {
  if (eventId.empty()) {
    rt_.log().Warning("GameAnalytics: design event without an id refused");
    return;
  }
  Send("design", {{"eventId", std::string(eventId)}, {"value", value}});
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                                        std::string_view progression02, std::string_view progression03) {
  if (status == GAProgressionStatus::Undefined || progression01.empty()) {
    rt_.log().Warning("GameAnalytics: progression event without status or first progression refused");
    return;
  }
  // Empty lower levels are left out: Start with "world1" alone gives only "status" and
  // "progression01". The second and third levels are tested separately, so the third can appear
  // without the second.
  nlohmann::json f = {{"status", std::string(ToString(status))}, {"progression01", std::string(progression01)}};
  if (!progression02.empty()) f["progression02"] = std::string(progression02);
  if (!progression03.empty()) f["progression03"] = std::string(progression03);
  Send("progression", std::move(f));
}

void GameAnalytics::NewResourceEvent(GAResourceFlowType flow, std::string_view currency, float amount,
                                     std::string_view itemType, std::string_view itemId) {
  // Only the flow and the currency are required. The amount is stored as given, and empty item
  // texts are written as empty strings.
  if (flow == GAResourceFlowType::Undefined || currency.empty()) {
    rt_.log().Warning("GameAnalytics: resource event without flow or currency refused");
    return;
  }
  Send("resource", {{"flowType", std::string(ToString(flow))},
                    {"currency", std::string(currency)},
                    {"amount", amount},
                    {"itemType", std::string(itemType)},
                    {"itemId", std::string(itemId)}});
}

void GameAnalytics::NewAdEvent(GAAdAction action, GAAdType adType, std::string_view adSdkName,
                               std::string_view adPlacement) {
  Send("ad", {{"adAction", std::string(ToString(action))},
              {"adType", std::string(ToString(adType))},
              {"adSdkName", std::string(adSdkName)},
              {"adPlacement", std::string(adPlacement)}});
}

}  // namespace analytics_sdk
