#pragma once
// The game's reports to GameAnalytics. Reach it through
// GAManager::Instance(engine); event names come from analytics_events.h.
// GameAnalytics is initialised when the manager starts; events sent before
// that are held by the library and sent once it is initialised.
#include <string_view>

#include "game/ads/analytics_events.h"
#include "game/ads/singleton.h"
#include "platform/analytics_sdk/game_analytics.h"

using analytics_sdk::GAAdAction;
using analytics_sdk::GAAdType;
using analytics_sdk::GAProgressionStatus;
using analytics_sdk::GAResourceFlowType;

class GAManager : public TavrenRemoteAds::Singleton<GAManager> {
 public:
  void CustomDesignEvent(std::string_view value);
  void CustomDesignEvent(std::string_view value, float time);
  void NewProgressionEvent(GAProgressionStatus status, std::string_view missionNo, std::string_view missionIndex,
                           std::string_view progress);
  void NewProgressionEvent(const analytics_events::Progression& p);
  void NewResourceEvent(GAResourceFlowType flowType, std::string_view resourceCurrency, float amount,
                        std::string_view itemType, std::string_view itemId);
  void NewResourceEvent(const analytics_events::Resource& r);
  void RewardAdEvent(GAAdAction ad, GAAdType adType, std::string_view adSdkName, std::string_view adPlacement);
  // A rewarded video's reward reached the player at `adPlacement`.
  void RewardAdEvent(std::string_view adSdkName, std::string_view adPlacement) {
    RewardAdEvent(GAAdAction::RewardReceived, GAAdType::RewardedVideo, adSdkName, adPlacement);
  }

 protected:
  void Start() override;

 private:
  analytics_sdk::GameAnalytics& library();
};
