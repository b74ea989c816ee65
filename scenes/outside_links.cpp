/*
 * Turns the text of a JSON link list into an OutsideLinks whose fields hold web addresses or empty
 * strings. LoadOutsideLinks finds and reads the file, then hands its text to ReadOutsideLinks,
 * which passes the entries through WebAddress. A bad entry leaves its own place empty and the
 * others are still read, while text that is not a JSON object ends the reading at once.
 */
#include "scenes/outside_links.h"


#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "scenes/data_reader.h"
#include "scenes/scene_list.h"

namespace scenes {

namespace {

using nlohmann::json;

// A web address, or empty (and one error line) when it is not one.
std::string WebAddress(DataReader& r, const json& v, const std::string& path) {
  // The type test must come first, because get<std::string>() throws on a JSON value that is not a
  // string.
  if (!v.is_string() || !engine::Application::IsWebAddress(v.get<std::string>())) {
    r.Fail(path, "not an http(s) address");
    return {};
  }
  return v.get<std::string>();
}

// The link `key` of `obj` at `path`, or empty (and one error line) when it
// is missing or not a web address.
std::string Link(DataReader& r, const json& obj, const std::string& key, const std::string& path = {}) {
  const json* v = r.Field(obj, key, path);
  return v ? WebAddress(r, *v, DataReader::Join(path, key)) : std::string();
}

}  // namespace

std::string OutsideLinks::Social(std::string_view network) const {
  auto it = social.find(network);
  return it == social.end() ? std::string() : it->second;
}

OutsideLinks ReadOutsideLinks(std::string_view text, std::string_view source, engine::Log& log) {
  OutsideLinks links;
  DataReader r(source, log);
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    r.Fail("", "not a JSON object; no outside link opens");
    return links;
  }
  links.storePage = Link(r, doc, "storePage");
  links.developerPage = Link(r, doc, "developerPage");
  links.otherGame = Link(r, doc, "otherGame");
  links.privacyPolicy = Link(r, doc, "privacyPolicy");

  if (const json* social = r.Object(doc, "social", "")) {
    for (std::string_view network : kSocialNetworks) {
      const std::string key(network);
      // A failed entry is stored too, as an empty string, so once the "social" object is found the
      // map has a key for each known network.
      links.social[key] = Link(r, *social, key, "social");
    }
  }

  if (const json* games = r.Field(doc, "otherGames", ""); games && !games->is_array()) {
    r.Fail("otherGames", "not a list");
  } else if (games) {
    if (static_cast<int>(games->size()) != kOtherGameLinks)
      r.Fail("otherGames",
             fmt::format("{} links, the loading screens have {} pictures", games->size(), kOtherGameLinks));
    for (size_t i = 0; i < games->size(); ++i)
      links.otherGames.push_back(WebAddress(r, (*games)[i], DataReader::Index("otherGames", i)));
  }
  // Pads or cuts the list to four while keeping its order: two links gain two empty strings, and
  // six lose the last two.
  links.otherGames.resize(kOtherGameLinks);
  return links;
}

OutsideLinks LoadOutsideLinks(engine::Engine& engine) {
  const std::string path = DataFile(engine, kLinksFile);
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    engine.log().Errorf("{}: cannot be read; no outside link opens", path.empty() ? std::string(kLinksFile) : path);
    return {};
  }
  return ReadOutsideLinks(*text, path, engine.log());
}

}  // namespace scenes
