#pragma once
// The ad layer as the start-up scene holds it: the AdNetworks object with its
// AdSettings (read from scenes/data/ad_settings.json), both adapters and
// their slots, the layer's own screens (the rewarded waiting screen, the
// 3-second countdown, the no-ad panel) and the AppLovinAdsTester screen
// (hidden), every field wired.
//
// The remote-config manager gets the layer's settings as
//   root->GetComponent<TavrenRemoteAds::AdSettings>()
#include <string>
#include <string_view>

namespace engine {
class Log;
class Scene;
class SceneObject;
}  // namespace engine

namespace TavrenRemoteAds {
class AdSettings;
class AdNetworks;
}  // namespace TavrenRemoteAds

namespace scenes {

inline constexpr std::string_view kAdSettingsFile = "ad_settings.json";

// The configuration read from a document. A document that cannot be read, or
// a missing or malformed entry, is logged as an error naming `source` and the
// entry; the entry keeps its built-in default (an empty id, whose slot then
// reports its id missing).
void ReadAdSettings(std::string_view text, std::string_view source, TavrenRemoteAds::AdSettings& settings,
                    TavrenRemoteAds::AdNetworks* layer, engine::Log& log);

// Builds the ad layer in `scene`; returns its root object ("AdNetworks").
engine::SceneObject* CreateAdLayer(engine::Scene& scene);

}  // namespace scenes
