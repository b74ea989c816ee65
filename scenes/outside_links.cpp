#include "scenes/outside_links.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "scenes/scene_list.h"

namespace scenes {

namespace {

// The link at `entry` of `obj`, or empty (and one error line) when it is
// missing or not a web address.
std::string Link(const nlohmann::json& obj, const std::string& key, const std::string& entry, std::string_view source,
                 engine::Log& log) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    log.Errorf("{}: {}: missing", source, entry);
    return {};
  }
  if (!it->is_string() || !engine::Application::IsWebAddress(it->get<std::string>())) {
    log.Errorf("{}: {}: not an http(s) address", source, entry);
    return {};
  }
  return it->get<std::string>();
}

}  // namespace

std::string OutsideLinks::Social(std::string_view network) const {
  auto it = social.find(network);
  return it == social.end() ? std::string() : it->second;
}

OutsideLinks ReadOutsideLinks(std::string_view text, std::string_view source, engine::Log& log) {
  OutsideLinks links;
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log.Errorf("{}: not a JSON object; no outside link opens", source);
    return links;
  }
  links.storePage = Link(doc, "storePage", "storePage", source, log);
  links.developerPage = Link(doc, "developerPage", "developerPage", source, log);
  links.otherGame = Link(doc, "otherGame", "otherGame", source, log);
  links.privacyPolicy = Link(doc, "privacyPolicy", "privacyPolicy", source, log);

  auto social = doc.find("social");
  if (social == doc.end() || !social->is_object()) {
    log.Errorf("{}: social: {}", source, social == doc.end() ? "missing" : "not an object");
  } else {
    for (std::string_view network : kSocialNetworks) {
      const std::string key(network);
      links.social[key] = Link(*social, key, "social." + key, source, log);
    }
  }

  auto games = doc.find("otherGames");
  if (games == doc.end() || !games->is_array()) {
    log.Errorf("{}: otherGames: {}", source, games == doc.end() ? "missing" : "not a list");
  } else {
    if (static_cast<int>(games->size()) != kOtherGameLinks)
      log.Errorf("{}: otherGames: {} links, the loading screens have {} pictures", source, games->size(),
                 kOtherGameLinks);
    for (size_t i = 0; i < games->size(); ++i) {
      const nlohmann::json& g = (*games)[i];
      const std::string entry = "otherGames[" + std::to_string(i) + "]";
      if (g.is_string() && engine::Application::IsWebAddress(g.get<std::string>())) {
        links.otherGames.push_back(g.get<std::string>());
      } else {
        log.Errorf("{}: {}: not an http(s) address", source, entry);
        links.otherGames.emplace_back();
      }
    }
  }
  links.otherGames.resize(kOtherGameLinks);
  return links;
}

OutsideLinks LoadOutsideLinks(engine::Engine& engine) {
  const std::string path = engine.application().dataPath().empty()
                               ? std::string(DEALERSHIP_DATA_DIR) + "/" + std::string(kLinksFile)
                               : DataFile(engine, kLinksFile);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine.log().Errorf("{}: cannot be read; no outside link opens", path.empty() ? std::string(kLinksFile) : path);
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  return ReadOutsideLinks(text.str(), path, engine.log());
}

}  // namespace scenes
