#pragma once
// One remote value of the game (a configuration asset): its key in the
// remote configuration, which typed value is fetched, and each typed value's
// default and value in use.
//
// Entries are shared: the remote-configuration manager fetches them, and the
// ad layer and the internet watcher read the very same objects (the ad
// layer's `dynamicAdRC` is the manager's `dynamicAdsRC`). Hold them as
// RemoteConfigPtr.
//
// The game's entries, their keys and defaults are a configuration file of
// the game (remote_config_defaults.json, see RemoteConfigTable below); each
// entry's `name` is the name of the field that holds it (`allAdsRCAndroid`,
// `interstitialSequenceRCIOS`, ...), and the names are listed in
// remote_entries below.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "game/ads/remote_config_type.h"
#include "game/ads/remote_config_value.h"

namespace TavrenRemoteAds {

class RemoteConfig {
 public:
  std::string name;  // the asset's name: the field that holds it
  std::string key;   // the key in the remote configuration
  RemoteConfigType remoteConfigType = RemoteConfigType::STRING;
  RemoteConfigValue<std::string> stringValue;
  RemoteConfigValue<bool> boolValue;
  RemoteConfigValue<float> floatValue;
  RemoteConfigValue<int32_t> intValue;
  RemoteConfigValue<int64_t> longValue;
  RemoteConfigValue<std::string> jsonValue;  // a JSON document

  // Every value starts as its default. An entry without a key is an error of
  // the configuration: logged, and nothing changes.
  void Init(engine::Log& log);

  // A JSON document replaces the current one only when it says something:
  // empty text and "{}" are ignored. Returns whether it was taken.
  bool UpdateJSONValue(std::string_view text);
  // Empty text is ignored.
  bool UpdateStringValue(std::string_view text);
  void UpdateBoolValue(bool v) { boolValue.remoteValue = v; }
  void UpdateFloatValue(float v) { floatValue.remoteValue = v; }
  void UpdateIntegerValue(int32_t v) { intValue.remoteValue = v; }
  void UpdateLongValue(int64_t v) { longValue.remoteValue = v; }

  const std::string& GetJSONValue() const { return jsonValue.remoteValue; }
  const std::string& GetStringValue() const { return stringValue.remoteValue; }
  bool GetBoolValue() const { return boolValue.remoteValue; }
  float GetFloatValue() const { return floatValue.remoteValue; }
  int32_t GetIntValue() const { return intValue.remoteValue; }
  int64_t GetLongValue() const { return longValue.remoteValue; }
  // The text value split at `separator`; empty items are kept ("a,,b" gives
  // "a", "", "b"; an empty text gives one empty item).
  std::vector<std::string> GetArrayValue(std::string_view separator = ",") const;
};

using RemoteConfigPtr = std::shared_ptr<RemoteConfig>;

// The names (and keys) of the game's remote entries.
namespace remote_entries {
inline constexpr std::string_view kPlatforms[] = {"Android", "Amazon", "IOS"};

inline constexpr std::string_view kDynamicAdsRC = "dynamicAdsRC";
// BOOLEAN, one per platform: name prefix + "Android" | "Amazon" | "IOS".
inline constexpr std::string_view kEnableRC = "enableRC";
inline constexpr std::string_view kEnableRCSequence = "enableRCSequence";
inline constexpr std::string_view kAllAdsRC = "allAdsRC";
inline constexpr std::string_view kShowAppOpenRC = "showAppOpenRC";
inline constexpr std::string_view kShowInterstitialRC = "showInterstitialRC";
inline constexpr std::string_view kShowBannerSimpleRC = "showBannerSimpleRC";
inline constexpr std::string_view kShowBannerRectRC = "showBannerRectRC";
// STRING, one per platform: comma-separated network names.
inline constexpr std::string_view kAppOpenSequenceRC = "appOpenSequenceRC";
inline constexpr std::string_view kBannerSimpleSequenceRC = "bannerSimpleSequenceRC";
inline constexpr std::string_view kBannerRectSequenceRC = "bannerRectSequenceRC";
inline constexpr std::string_view kInterstitialSequenceRC = "interstitialSequenceRC";
inline constexpr std::string_view kRewardedSequenceRC = "rewardedSequenceRC";
// BOOLEAN: the internet watcher's switch.
inline constexpr std::string_view kInternetCheckAndroidRC = "internetCheckAndroidRC";
inline constexpr std::string_view kInternetCheckIOSRC = "internetCheckIOSRC";

// "allAdsRC" + "Amazon" -> "allAdsRCAmazon".
inline std::string Name(std::string_view prefix, std::string_view platform) {
  return std::string(prefix) + std::string(platform);
}
}  // namespace remote_entries

// The game's remote entries: the JSON entry of the interstitial situations
// and every other fetched entry.
struct RemoteConfigTable {
  RemoteConfigPtr dynamicAdsRC;
  std::vector<RemoteConfigPtr> allRemoteConfigs;

  // The entry of that name (the JSON entry included), or null.
  RemoteConfigPtr Find(std::string_view name) const;

  // Every entry with its built-in key and default.
  static RemoteConfigTable BuiltIn();
  // The built-in entries with the keys and defaults of a configuration
  // document {"entries": [{"name", "key", "type", "default"}, ...]}. A
  // document that cannot be read, or an entry that is missing or malformed,
  // is logged as an error naming `source` and the entry, and that entry (or
  // every entry) keeps its built-in key and default. Entries the game does
  // not know are taken as extra fetched entries when well formed.
  static RemoteConfigTable FromJson(std::string_view text, std::string_view source, engine::Log& log);
};

}  // namespace TavrenRemoteAds
