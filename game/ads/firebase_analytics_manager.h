#pragma once
// Ad-revenue impressions to Firebase Analytics. The AppLovin adapter calls
// FirebaseAnalyticsManager::Instance(engine)->LogAdImpressionEvent(...) for every
// paid impression, with ad platform "AppLovin".
#include <string_view>

#include "game/ads/singleton.h"

namespace TavrenRemoteAds {

class FirebaseAnalyticsManager : public Singleton<FirebaseAnalyticsManager> {
 public:
  static constexpr std::string_view kAdImpressionEvent = "ad_impression";
  static constexpr std::string_view kRevenueCurrency = "USD";

  // "ad_impression" with "ad_platform", "ad_source", "ad_unit_name",
  // "ad_format", "value" (the revenue) and "currency" = "USD".
  void LogAdImpressionEvent(std::string_view adPlatform, std::string_view adSource, std::string_view adUnitName,
                            std::string_view adFormat, double revenue);
};

}  // namespace TavrenRemoteAds
