#pragma once
// The scenes of the game as the code names them, and their build indices:
// the one list every layer from game/ up reads them from. Code that behaves
// per scene tests the build index: 0 start-up, 1 main menu, 2 city, 3
// garage; the challenge and race scenes have no fixed index and are loaded
// by name.
#include <string_view>

namespace frontend {

inline constexpr int kStartupBuildIndex = 0;
inline constexpr int kMainMenuBuildIndex = 1;
inline constexpr int kCityBuildIndex = 2;
inline constexpr int kGarageBuildIndex = 3;

inline constexpr std::string_view kStartupScene = "Startup";
inline constexpr std::string_view kMainMenuScene = "MainMenu";
inline constexpr std::string_view kCityScene = "DADodi";
inline constexpr std::string_view kGarageScene = "Garage";
inline constexpr std::string_view kStuntScene = "GamePlay 1";
inline constexpr std::string_view kHurdlesScene = "Hurdles_GamePlay";
inline constexpr std::string_view kEndlessScene = "Endless";
inline constexpr std::string_view kGameOverScene = "GameOver";

}  // namespace frontend
