#pragma once
// The in-scene loading screen of the challenge scenes, with its
// LoadingUIController wired: the bar, the percent text, the hint, the
// "LOADING" picture, the tap-to-continue button and the four cross-promotion
// pictures with their store links. Hints and pictures come from
// scenes/data/loading_ui.json, the links from links.json.
//
// The screen ("LoadingScreen", under the canvas "LoadingCanvas") is built
// switched off; a caller switches it on and then calls LoadGameScene,
// LoadMainScene or ShowLoading on its controller.
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class Log;
class Scene;
}  // namespace engine

class LoadingUIController;

namespace scenes {

inline constexpr std::string_view kLoadingUIFile = "loading_ui.json";

struct LoadingUIData {
  std::vector<std::string> hints;
  std::vector<std::string> pictures;  // sprite names, one per picture
};

// A malformed or missing entry is logged naming `source` and the entry and
// reads empty (no hint changes the text; no picture is shown).
LoadingUIData ReadLoadingUIData(std::string_view text, std::string_view source, engine::Log& log);
LoadingUIData LoadLoadingUIData(engine::Engine& engine);

// Builds the screen in `scene`; returns its controller.
LoadingUIController* CreateLoadingUI(engine::Scene& scene);

}  // namespace scenes
