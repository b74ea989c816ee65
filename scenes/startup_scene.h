#pragma once
#include "game/ads/remote_config.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace scenes {

// The scene the game launches into (build index 0): the persistent services
// of remote configuration (RemoteConfigManager with its waiting animation,
// InternetHandler with its no-internet overlay), analytics (GAManager,
// FirebaseManager, FirebaseAnalyticsManager), the ad layer, the loading
// manager with its panel, the rating panel, and FirstLoading, which takes the
// game on to "MainMenu" once the remote values are in.
void BuildStartupScene(engine::Scene& scene);

// The loading manager ("LoadingManager") with its full-screen LoadingPanal
// and loadingSlider bar; a persistent service once awake.
void CreateLoadingManager(engine::Scene& scene);
// The rating panel ("RateUsUIController") with its stars, submit, close and
// thank-you panel, and the review starter it uses; a persistent service.
void CreateRateUsPanel(engine::Scene& scene);

// The game's remote entries with their keys and defaults, read from the
// shipped remote_config_defaults.json; built-in defaults (with an error line
// naming the file and the entry) for whatever is missing or malformed.
TavrenRemoteAds::RemoteConfigTable LoadRemoteConfigTable(engine::Engine& engine);

}  // namespace scenes
