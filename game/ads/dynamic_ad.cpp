/*
 * Picks the Android or iPhone half of an interstitial placement's rules and overlays a remote JSON
 * document on those rules. The getters share one platform test, so anything that is not an iPhone
 * reads the Android fields. Defaults come first, from the constructor, and ApplyJson then writes
 * over them member by member. Each value is checked before it is stored, so a bad one leaves the
 * field as it was and adds an entry to a list that ends up in a single warning.
 */
#include "game/ads/dynamic_ad.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

#include "game/ads/ad_sequence.h"

#include "engine/core/log.h"

namespace TavrenRemoteAds {

namespace {
bool OnIPhone(engine::RuntimePlatform p) { return p == engine::RuntimePlatform::IPhonePlayer; }
// A day: longer than any session, so a longer wait is a slip of the pen.
constexpr double kMaxSeconds = 86400;
}  // namespace

bool RemoteDynamicAd::GetEnabled(engine::RuntimePlatform platform) const {
  return OnIPhone(platform) ? enabledIOS : enabledAndroid;
}
const std::string& RemoteDynamicAd::GetSequence(engine::RuntimePlatform platform) const {
  return OnIPhone(platform) ? sequenceIOS : sequenceAndroid;
}
float RemoteDynamicAd::GetTime(engine::RuntimePlatform platform) const {
  return OnIPhone(platform) ? timeIOS : timeAndroid;
}
// Takes the text before the first comma: "static,admob,applovin" gives "static" and true,
// "admob,static" gives "admob" and false. With no comma, find returns npos and substr yields the
// whole sequence. The test is a substring match, so spaces around the name do no harm.
bool RemoteDynamicAd::CanShowStaticAdFirst(engine::RuntimePlatform platform) const {
  const std::string& seq = GetSequence(platform);
  std::string first = seq.substr(0, seq.find(','));
  return first.find("static") != std::string::npos;
}

void DynamicAd::LoadDefaultValues() {
  for (RemoteDynamicAd* p : {&mainMenu, &levelSelection, &pause, &levelCompletion, &idleTime, &gameplayBreak, &onDemand}) {
    *p = RemoteDynamicAd{};
  }
  // Must follow the loop, which resets these times to 0 along with everything else.
  idleTime.timeAndroid = idleTime.timeIOS = 20;
  gameplayBreak.timeAndroid = gameplayBreak.timeIOS = 60;
}

bool DynamicAd::ApplyJson(std::string_view text, std::string_view source, engine::Log& log) {
  // With exceptions off, malformed text comes back as a discarded value instead of throwing, so
  // the next test catches both bad syntax and a top level that is not an object.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    log.Warningf("AdNetworks: {} is not a JSON object of interstitial placements; keeping the current placements",
                 source);
    return false;
  }
  // "{}" says nothing: the placements stay as they are, nothing to report.
  if (doc.empty()) return true;
  std::vector<std::string> problems;
  const std::pair<const char*, RemoteDynamicAd*> placements[] = {
      {"mainMenu", &mainMenu},   {"levelSelection", &levelSelection}, {"pause", &pause},
      {"levelCompletion", &levelCompletion}, {"idleTime", &idleTime}, {"gameplayBreak", &gameplayBreak},
      {"onDemand", &onDemand}};
  for (auto& [name, placement] : placements) {
    auto it = doc.find(name);
    // One absent or malformed placement is noted and skipped; the others are still read.
    if (it == doc.end() || !it->is_object()) {
      problems.push_back(std::string(name) + (it == doc.end() ? " missing" : " not an object"));
      continue;
    }
    const nlohmann::json& o = *it;
    auto readBool = [&](const char* member, bool& out) {
      auto m = o.find(member);
      if (m == o.end()) return problems.push_back(std::string(name) + "." + member + " missing");
      if (!m->is_boolean()) return problems.push_back(std::string(name) + "." + member + " not a bool");
      out = m->get<bool>();
    };
    auto readText = [&](const char* member, std::string& out) {
      auto m = o.find(member);
      if (m == o.end()) return problems.push_back(std::string(name) + "." + member + " missing");
      if (!m->is_string()) return problems.push_back(std::string(name) + "." + member + " not a text");
      std::string unknown;
      // The whole sequence is refused if one network in it is unknown, and the unknown name goes
      // into the warning.
      if (!IsKnownAdSequence(m->get<std::string>(), &unknown))
        return problems.push_back(std::string(name) + "." + member + " '" + m->get<std::string>() +
                                  "' names the unknown network '" + unknown + "'");
      out = m->get<std::string>();
    };
    // The two timers wait this long between interstitials: zero or less
    // would show one every frame the timer is allowed to fire.
    const bool timer = placement == &idleTime || placement == &gameplayBreak;
    auto readNumber = [&](const char* member, float& out) {
      auto m = o.find(member);
      if (m == o.end()) return problems.push_back(std::string(name) + "." + member + " missing");
      if (!m->is_number()) return problems.push_back(std::string(name) + "." + member + " not a number");
      const double seconds = m->get<double>();
      // The range is tested on the double, before narrowing, because a value too large for a float
      // must not reach the cast. For example, 0 is accepted for pause but refused for idleTime,
      // 86400 passes everywhere and 86401 nowhere.
      if (!std::isfinite(seconds) || seconds > kMaxSeconds || seconds < 0 || (timer && seconds <= 0))
        return problems.push_back(std::string(name) + "." + member + " " + m->dump() +
                                  (timer ? " is not a time above 0 seconds" : " is not a time of 0 seconds or more"));
      out = static_cast<float>(seconds);
    };
    // The six reads are independent: a bad sequenceAndroid does not stop timeAndroid from being
    // applied.
    readBool("enabledAndroid", placement->enabledAndroid);
    readText("sequenceAndroid", placement->sequenceAndroid);
    readNumber("timeAndroid", placement->timeAndroid);
    readBool("enabledIOS", placement->enabledIOS);
    readText("sequenceIOS", placement->sequenceIOS);
    readNumber("timeIOS", placement->timeIOS);
  }
  if (!problems.empty()) {
    std::string joined;
    for (auto& p : problems) joined += (joined.empty() ? "" : ", ") + p;
    log.Warningf("AdNetworks: {} kept defaults for: {}", source, joined);
  }
  // True even when members were refused, since the document itself could be read.
  return true;
}

}  // namespace TavrenRemoteAds
