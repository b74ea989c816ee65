/*
 * Sends one paid ad impression to Firebase Analytics as a single event with six parameters.
 */
#include "game/ads/firebase_analytics_manager.h"

#include <string>

#include "platform/analytics_sdk/firebase.h"

namespace TavrenRemoteAds {

void FirebaseAnalyticsManager::LogAdImpressionEvent(std::string_view adPlatform, std::string_view adSource,
                                                    std::string_view adUnitName, std::string_view adFormat,
                                                    double revenue) {
  using analytics_sdk::Parameter;
  // The views are copied into strings for the parameters. The revenue goes out unconverted under
  // the fixed currency, so callers must pass US dollars: 0.02 is reported as 0.02 USD.
  analytics_sdk::AnalyticsRuntime::Of(engine()).firebaseAnalytics().LogEvent(
      kAdImpressionEvent, {Parameter("ad_platform", std::string(adPlatform)), Parameter("ad_source", std::string(adSource)),
                           Parameter("ad_unit_name", std::string(adUnitName)), Parameter("ad_format", std::string(adFormat)),
                           Parameter("value", revenue), Parameter("currency", std::string(kRevenueCurrency))});
}

}  // namespace TavrenRemoteAds
