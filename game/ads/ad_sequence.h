#pragma once
// What a network sequence may hold: comma-separated items, each naming
// AppLovin or AdMob (any case, within a longer name too) or the static slot.
// An item that names neither is a typo or a network this game does not have;
// taken as written it would silently turn a format off, so a sequence with
// one is refused as a whole and its reader keeps the value it had.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace TavrenRemoteAds {

// True when every item is known; else false with the first unknown item in
// `unknown`. Empty items (",,") name nothing and are let through.
inline bool IsKnownAdSequence(std::string_view sequence, std::string* unknown = nullptr) {
  size_t start = 0;
  while (start <= sequence.size()) {
    size_t at = sequence.find(',', start);
    if (at == std::string_view::npos) at = sequence.size();
    std::string item(sequence.substr(start, at - start));
    std::string lower = item;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    lower.erase(0, lower.find_first_not_of(" \t"));
    lower.erase(lower.find_last_not_of(" \t") + 1);
    const bool known = lower.empty() || lower.find("applovin") != std::string::npos ||
                       lower.find("admob") != std::string::npos || lower.find("static") != std::string::npos;
    if (!known) {
      if (unknown) *unknown = item;
      return false;
    }
    start = at + 1;
  }
  return true;
}

}  // namespace TavrenRemoteAds
