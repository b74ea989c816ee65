#pragma once
// The outside links of the game, read from scenes/data/links.json: the
// game's own store page, the maker's developer page, privacy policy and
// social pages, and the store pages of the maker's other games.
//
// Every entry is checked on load: a missing entry, or one that is not an
// http(s) address, is logged as an error naming the file and the entry
// ("links.json: social.youtube: missing") and reads empty, which
// Application::OpenURL refuses; the rest of the file still serves.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace scenes {

inline constexpr std::string_view kLinksFile = "links.json";

struct OutsideLinks {
  std::string storePage;      // this game's page in the app store
  std::string developerPage;  // the maker's page in the app store ("more games")
  std::string otherGame;      // one of the maker's other games
  std::string privacyPolicy;
  // The maker's page on each network, by network: youtube, linkedIn, tikTok,
  // facebook, instagram, snapchat.
  std::map<std::string, std::string, std::less<>> social;
  // The store pages behind the loading screens' cross-promotion pictures,
  // in picture order (four).
  std::vector<std::string> otherGames;

  // The social page of `network`, empty when it is not configured.
  std::string Social(std::string_view network) const;
};

inline constexpr std::string_view kSocialNetworks[] = {"youtube", "linkedIn", "tikTok",
                                                       "facebook", "instagram", "snapchat"};
inline constexpr int kOtherGameLinks = 4;

OutsideLinks ReadOutsideLinks(std::string_view text, std::string_view source, engine::Log& log);
// The shipped links.json (a bare engine reads the game's own).
OutsideLinks LoadOutsideLinks(engine::Engine& engine);

}  // namespace scenes
