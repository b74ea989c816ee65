#pragma once
// The main menu, "MainMenu" (build index 1): the menu screen with its
// buttons, the cash display and the profile badge; the store, settings (with
// the controls panel), exit and follow-reward panels; the player-profile
// form and the daily-reward calendar. What a designer tunes -- countries,
// profile pictures, the store's offers and sections, the daily gifts, the
// shop hint -- is read from scenes/data/main_menu.json; the outside links
// from links.json.
//
// A data file that is missing or wrong fails the load with one error line
// naming the file and the entry; the scene then stays empty rather than
// half built.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Scene;
}

namespace scenes {

inline constexpr std::string_view kMainMenuDataFile = "main_menu.json";

struct MainMenuData {
  struct CountryEntry {
    std::string name;
    std::string flag;
  };
  struct Picture {
    std::string sprite;
    engine::Color color;
  };
  struct Section {
    std::string title;
    std::vector<std::string> items;
  };
  struct Day {
    std::string label;
    int amount = 0;
  };

  std::vector<CountryEntry> countries;  // at least one
  std::vector<Picture> profilePictures; // at least one
  int playerNameLimit = 16;
  std::string shopTutorialText;
  // The six cash offers' titles by button name (BasicCashBtn ... CeoCashBtn).
  std::map<std::string, std::string, std::less<>> cashOffers;
  std::vector<Section> sections;  // store sections 2 to 4
  std::vector<Day> dailyRewards;  // seven
};

// Reads and checks the menu's data; on a missing or malformed entry returns
// nothing and sets `error` to "<source>: <entry>: <what>".
std::optional<MainMenuData> ParseMainMenuData(std::string_view text, std::string_view source, std::string& error);

void BuildMainMenuScene(engine::Scene& scene);

}  // namespace scenes
