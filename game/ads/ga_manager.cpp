/*
 * Forwards the game's progression, resource, design and ad events to GameAnalytics. The overloads
 * that take a struct unpack it and call the ones with separate arguments, so each kind of event
 * reaches the library at one place. Start initialises the library; the event methods do not check
 * for that themselves.
 */
#include "game/ads/ga_manager.h"

// Looked up through the engine on each call, so the manager keeps no reference of its own to the
// library.
analytics_sdk::GameAnalytics& GAManager::library() {
  return analytics_sdk::AnalyticsRuntime::Of(engine()).gameAnalytics();
}

void GAManager::Start() { library().Initialize(); }

void GAManager::CustomDesignEvent(std::string_view value) { library().NewDesignEvent(value); }

void GAManager::CustomDesignEvent(std::string_view value, float time) { library().NewDesignEvent(value, time); }

void GAManager::NewProgressionEvent(GAProgressionStatus status, std::string_view missionNo, std::string_view missionIndex,
                                    std::string_view progress) {
  library().NewProgressionEvent(status, missionNo, missionIndex, progress);
}

// The three progression levels are passed in order, 01 to 03.
void GAManager::NewProgressionEvent(const analytics_events::Progression& p) {
  NewProgressionEvent(p.status, p.progression01, p.progression02, p.progression03);
}

void GAManager::NewResourceEvent(GAResourceFlowType flowType, std::string_view resourceCurrency, float amount,
                                 std::string_view itemType, std::string_view itemId) {
  library().NewResourceEvent(flowType, resourceCurrency, amount, itemType, itemId);
}

void GAManager::NewResourceEvent(const analytics_events::Resource& r) {
  NewResourceEvent(r.flow, r.currency, r.amount, r.itemType, r.itemId);
}

void GAManager::RewardAdEvent(GAAdAction ad, GAAdType adType, std::string_view adSdkName, std::string_view adPlacement) {
  library().NewAdEvent(ad, adType, adSdkName, adPlacement);
}
