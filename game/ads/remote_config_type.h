/*
 * Names the value types an entry can have and converts them to and from the text used in
 * configuration documents.
 */
#pragma once
#include <optional>
#include <string_view>

namespace TavrenRemoteAds {

// Which of a RemoteConfig's values is fetched.
enum class RemoteConfigType { STRING = 0, BOOLEAN = 1, FLOAT = 2, INTEGER = 3, LONG = 4, JSON = 5 };

inline std::string_view ToString(RemoteConfigType t) {
  switch (t) {
    case RemoteConfigType::STRING: return "STRING";
    case RemoteConfigType::BOOLEAN: return "BOOLEAN";
    case RemoteConfigType::FLOAT: return "FLOAT";
    case RemoteConfigType::INTEGER: return "INTEGER";
    case RemoteConfigType::LONG: return "LONG";
    case RemoteConfigType::JSON: return "JSON";
  }
  // Reached only by a number cast to the enum that matches no enumerator.
  return "STRING";
}

// Compares with ToString's own output, so both directions agree; case matters, and "string" gives
// nullopt.
inline std::optional<RemoteConfigType> ParseRemoteConfigType(std::string_view s) {
  for (auto t : {RemoteConfigType::STRING, RemoteConfigType::BOOLEAN, RemoteConfigType::FLOAT,
                 RemoteConfigType::INTEGER, RemoteConfigType::LONG, RemoteConfigType::JSON})
    if (s == ToString(t)) return t;
  return std::nullopt;
}

}  // namespace TavrenRemoteAds
