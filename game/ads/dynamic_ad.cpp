#include "game/ads/dynamic_ad.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "engine/core/log.h"

namespace TavrenRemoteAds {

namespace {
bool OnIPhone(engine::RuntimePlatform p) { return p == engine::RuntimePlatform::IPhonePlayer; }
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
bool RemoteDynamicAd::CanShowStaticAdFirst(engine::RuntimePlatform platform) const {
  const std::string& seq = GetSequence(platform);
  std::string first = seq.substr(0, seq.find(','));
  return first.find("static") != std::string::npos;
}

void DynamicAd::LoadDefaultValues() {
  for (RemoteDynamicAd* p : {&mainMenu, &levelSelection, &pause, &levelCompletion, &idleTime, &gameplayBreak, &onDemand}) {
    *p = RemoteDynamicAd{};
  }
  idleTime.timeAndroid = idleTime.timeIOS = 20;
  gameplayBreak.timeAndroid = gameplayBreak.timeIOS = 60;
}

bool DynamicAd::ApplyJson(std::string_view text, std::string_view source, engine::Log& log) {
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
      out = m->get<std::string>();
    };
    auto readNumber = [&](const char* member, float& out) {
      auto m = o.find(member);
      if (m == o.end()) return problems.push_back(std::string(name) + "." + member + " missing");
      if (!m->is_number()) return problems.push_back(std::string(name) + "." + member + " not a number");
      out = m->get<float>();
    };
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
  return true;
}

}  // namespace TavrenRemoteAds
