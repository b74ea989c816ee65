/*
 * Builds the table of remote entries and changes the values inside a single entry. BuiltIn makes
 * the known entries with usable defaults, and FromJson lays a document over them, one entry at a
 * time. Each document item goes through ReadEntry, which has SetDefault check the value against
 * the entry's type, and ResetToDefaults then copies the accepted defaults into the values in use.
 * Init repeats that copy for entries with a key, and the Update methods later overwrite only the
 * values in use, so a default survives a fetch.
 */
#include "game/ads/remote_config.h"

#include <nlohmann/json.hpp>

#include "game/ads/ad_sequence.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

namespace TavrenRemoteAds {

void RemoteConfig::Init(engine::Log& log) {
  // The key is tested before anything is written, so a keyless entry keeps the values in use it
  // already had.
  if (key.empty()) {
    log.Errorf("RemoteConfig: Key is null!) asset '{}'", name);
    return;
  }
  stringValue.remoteValue = stringValue.defaultValue;
  boolValue.remoteValue = boolValue.defaultValue;
  floatValue.remoteValue = floatValue.defaultValue;
  intValue.remoteValue = intValue.defaultValue;
  longValue.remoteValue = longValue.defaultValue;
  jsonValue.remoteValue = jsonValue.defaultValue;
}

bool RemoteConfig::UpdateJSONValue(std::string_view text) {
  // "{}" (or less) is what the service hands back when it has nothing; it
  // must not wipe the document in use.
  if (text.empty() || text.size() <= 2) return false;
  // The refusal above goes by length alone, so "[]" is ignored like "{}". The text is stored
  // without being parsed here.
  jsonValue.remoteValue = std::string(text);
  return true;
}

bool RemoteConfig::UpdateStringValue(std::string_view text) {
  // A caller can pass "" as the fallback for a missing key and rely on the current text staying in
  // place.
  if (text.empty()) return false;
  stringValue.remoteValue = std::string(text);
  return true;
}

std::vector<std::string> RemoteConfig::GetArrayValue(std::string_view separator) const {
  std::vector<std::string> out;
  const std::string& s = stringValue.remoteValue;
  // An empty separator would be found at `from` each time and advance it by 0, so the loop below
  // would never end. The whole text is returned as one item instead.
  if (separator.empty()) {
    out.push_back(s);
    return out;
  }
  size_t from = 0;
  while (true) {
    size_t at = s.find(separator, from);
    if (at == std::string::npos) {
      out.push_back(s.substr(from));
      return out;
    }
    out.push_back(s.substr(from, at - from));
    // For "a,,b" `from` goes 0, 2, 3: the separators at 1 and 2 give "a" and "", and the search
    // from 3 finds none, which leaves "b" as the last item.
    from = at + separator.size();
  }
}

// Returns the shared entry itself, not a copy, so a change made through the result is seen by the
// other holders. Null slots in the list are skipped, and the first match wins.
RemoteConfigPtr RemoteConfigTable::Find(std::string_view name) const {
  if (dynamicAdsRC && dynamicAdsRC->name == name) return dynamicAdsRC;
  for (auto& e : allRemoteConfigs)
    if (e && e->name == name) return e;
  return nullptr;
}

namespace {

using nlohmann::json;

// The seven interstitial situations as the ad layer has them by default.
json DefaultDynamicAds() {
  json doc = json::object();
  // The number beside each name is written to both timeAndroid and timeIOS, so idleTime gets 20 on
  // either platform.
  const std::pair<const char*, int> placements[] = {{"mainMenu", 0},  {"levelSelection", 0}, {"pause", 0},
                                                    {"levelCompletion", 0}, {"idleTime", 20},   {"gameplayBreak", 60},
                                                    {"onDemand", 0}};
  for (auto& [name, seconds] : placements) {
    // The JSON library turns a braced list into an object when each element is a pair starting
    // with a string; an element of another shape would make this an array.
    doc[name] = {{"enabledAndroid", true}, {"sequenceAndroid", "static,admob,applovin"}, {"timeAndroid", seconds},
                 {"enabledIOS", true},     {"sequenceIOS", "static,admob,applovin"},     {"timeIOS", seconds}};
  }
  return doc;
}

RemoteConfigPtr Make(std::string name, RemoteConfigType type) {
  auto e = std::make_shared<RemoteConfig>();
  // The key is copied before `name` is moved from on the next line; in the other order it could
  // come out empty.
  e->key = name;
  e->name = std::move(name);
  e->remoteConfigType = type;
  return e;
}

RemoteConfigPtr MakeBool(std::string name, bool def) {
  auto e = Make(std::move(name), RemoteConfigType::BOOLEAN);
  // Both values are set, so the entry reads correctly even before Init has run.
  e->boolValue.defaultValue = e->boolValue.remoteValue = def;
  return e;
}

RemoteConfigPtr MakeString(std::string name, std::string def) {
  auto e = Make(std::move(name), RemoteConfigType::STRING);
  e->stringValue.defaultValue = e->stringValue.remoteValue = std::move(def);
  return e;
}

// Sets the entry's default of its own type from `v`; false when `v` is not
// a value of that type.
bool SetDefault(RemoteConfig& e, const json& v) {
  switch (e.remoteConfigType) {
    case RemoteConfigType::STRING:
      if (!v.is_string()) return false;
      // The rule goes by the entry's name, so it also covers extra entries of a document whose
      // name contains "SequenceRC".
      if (e.name.find("SequenceRC") != std::string::npos && !IsKnownAdSequence(v.get<std::string>())) return false;
      e.stringValue.defaultValue = v.get<std::string>();
      return true;
    case RemoteConfigType::BOOLEAN:
      if (!v.is_boolean()) return false;
      e.boolValue.defaultValue = v.get<bool>();
      return true;
    case RemoteConfigType::FLOAT:
      // The range is tested as double before narrowing: 1e39 is finite as a double but beyond the
      // largest float, so it is refused.
      if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > std::numeric_limits<float>::max())
        return false;
      e.floatValue.defaultValue = v.get<float>();
      return true;
    case RemoteConfigType::INTEGER:
      // The library keeps large positive integers as unsigned. 9223372036854775808 would turn
      // negative when read as int64_t, so it is refused before any signed read. A number written
      // as 1.0 is not an integer here.
      if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)))
        return false;
      // Read as 64 bits first, so 3000000000 is refused rather than cut down to 32 bits.
      if (v.get<int64_t>() < std::numeric_limits<int32_t>::min() || v.get<int64_t>() > std::numeric_limits<int32_t>::max())
        return false;
      e.intValue.defaultValue = v.get<int32_t>();
      return true;
    case RemoteConfigType::LONG:
      if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)))
        return false;
      e.longValue.defaultValue = v.get<int64_t>();
      return true;
    case RemoteConfigType::JSON:
      if (v.is_object() || v.is_array()) {
        e.jsonValue.defaultValue = v.dump();
        return true;
      }
      // JSON given as text must parse, with exceptions turned off so that bad text only yields a
      // discarded value. The text is then kept as written, while an object or array is stored as
      // dumped.
      if (v.is_string() && !json::parse(v.get<std::string>(), nullptr, false).is_discarded()) {
        e.jsonValue.defaultValue = v.get<std::string>();
        return true;
      }
      return false;
  }
  return false;
}

// Reads one entry of the document into `e`; an empty text when it is fine,
// else what is wrong with it.
std::string ReadEntry(const json& item, RemoteConfig& e, bool typeFixed) {
  if (!item.is_object()) return "is not an object";
  auto key = item.find("key");
  if (key == item.end() || !key->is_string()) return "has no text \"key\"";
  auto type = item.find("type");
  if (type == item.end() || !type->is_string()) return "has no text \"type\"";
  std::optional<RemoteConfigType> t = ParseRemoteConfigType(type->get<std::string>());
  if (!t) return "has an unknown type \"" + type->get<std::string>() + "\"";
  if (typeFixed && *t != e.remoteConfigType)
    return std::string("must be of type ") + std::string(ToString(e.remoteConfigType));
  auto def = item.find("default");
  if (def == item.end()) return "has no \"default\"";
  // Work is done on a copy, so a failure leaves `e` with its old type, key and default. The type
  // is set first because SetDefault chooses its check by it.
  RemoteConfig copy = e;
  copy.remoteConfigType = *t;
  if (!SetDefault(copy, *def)) return std::string("has a default that is not a ") + std::string(ToString(*t)) + " value";
  // An empty text passes as a key here; Init later logs such an entry.
  copy.key = key->get<std::string>();
  e = copy;
  return {};
}

// Unlike Init it neither looks at the key nor logs, so it also suits entries whose document item
// was refused.
void ResetToDefaults(RemoteConfig& e) {
  e.stringValue.remoteValue = e.stringValue.defaultValue;
  e.boolValue.remoteValue = e.boolValue.defaultValue;
  e.floatValue.remoteValue = e.floatValue.defaultValue;
  e.intValue.remoteValue = e.intValue.defaultValue;
  e.longValue.remoteValue = e.longValue.defaultValue;
  e.jsonValue.remoteValue = e.jsonValue.defaultValue;
}

}  // namespace

// The list gets 7 switches and 5 sequences for each of 3 platforms plus 2 internet switches, 38
// entries in all; the JSON entry stays outside it.
RemoteConfigTable RemoteConfigTable::BuiltIn() {
  namespace n = remote_entries;
  RemoteConfigTable t;
  t.dynamicAdsRC = Make(std::string(n::kDynamicAdsRC), RemoteConfigType::JSON);
  t.dynamicAdsRC->jsonValue.defaultValue = t.dynamicAdsRC->jsonValue.remoteValue = DefaultDynamicAds().dump();
  // Remote switches apply only when the server turns them on; until then the
  // ad layer keeps the switches and sequences it was configured with.
  const std::pair<std::string_view, bool> switches[] = {
      {n::kEnableRC, false},           {n::kEnableRCSequence, false},   {n::kAllAdsRC, true},
      {n::kShowAppOpenRC, true},       {n::kShowInterstitialRC, true},  {n::kShowBannerSimpleRC, true},
      {n::kShowBannerRectRC, true},
  };
  for (auto& [prefix, def] : switches)
    for (std::string_view p : n::kPlatforms) t.allRemoteConfigs.push_back(MakeBool(n::Name(prefix, p), def));
  const std::string_view sequences[] = {n::kAppOpenSequenceRC, n::kBannerSimpleSequenceRC, n::kBannerRectSequenceRC,
                                        n::kInterstitialSequenceRC, n::kRewardedSequenceRC};
  for (std::string_view prefix : sequences)
    for (std::string_view p : n::kPlatforms) t.allRemoteConfigs.push_back(MakeString(n::Name(prefix, p), "applovin,admob"));
  t.allRemoteConfigs.push_back(MakeBool(std::string(n::kInternetCheckAndroidRC), true));
  t.allRemoteConfigs.push_back(MakeBool(std::string(n::kInternetCheckIOSRC), true));
  return t;
}

RemoteConfigTable RemoteConfigTable::FromJson(std::string_view text, std::string_view source, engine::Log& log) {
  // Starting from the full built-in table means each early return or refused item still leaves a
  // usable entry behind.
  RemoteConfigTable t = BuiltIn();
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) {
    log.Errorf("{}: not a JSON object with an \"entries\" list; every remote entry keeps its built-in default", source);
    return t;
  }
  const json& items = doc["entries"];
  std::set<std::string> seen;
  // Uses the first item with the entry's name. The name goes into `seen` even when the item is
  // missing or refused, so the loop over extras below cannot add a second entry under a known
  // name.
  auto readKnown = [&](RemoteConfig& e) {
    const json* found = nullptr;
    for (const json& item : items)
      if (item.is_object() && item.contains("name") && item["name"] == e.name) {
        found = &item;
        break;
      }
    seen.insert(e.name);
    if (!found) {
      log.Errorf("{}: entry '{}' is missing; it keeps its built-in default", source, e.name);
      return;
    }
    if (std::string why = ReadEntry(*found, e, true); !why.empty())
      log.Errorf("{}: entry '{}' {}; it keeps its built-in default", source, e.name, why);
    ResetToDefaults(e);
  };
  readKnown(*t.dynamicAdsRC);
  for (auto& e : t.allRemoteConfigs) readKnown(*e);
  for (const json& item : items) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
      log.Errorf("{}: an entry without a text \"name\" is ignored", source);
      continue;
    }
    std::string name = item["name"].get<std::string>();
    // Skips known entries and repeated names without a message. A refused extra has used up its
    // name too, so a later item of the same name is not tried.
    if (!seen.insert(name).second) continue;
    // STRING is only a placeholder: with typeFixed false, ReadEntry replaces it by the type the
    // item states.
    auto e = Make(name, RemoteConfigType::STRING);
    if (std::string why = ReadEntry(item, *e, false); !why.empty()) {
      log.Errorf("{}: entry '{}' {}; it is ignored", source, name, why);
      continue;
    }
    ResetToDefaults(*e);
    t.allRemoteConfigs.push_back(e);
  }
  return t;
}

}  // namespace TavrenRemoteAds
