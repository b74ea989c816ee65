#pragma once
// The garage's shops on screen: the item lists of the paint, wheel, upgrade
// and spoiler classes with their prices and owned marks, the classes' buy
// buttons and the lesson's pointing hands, all wired into the garage's
// controller and every car's record. The prices are scene data
// (scenes/data/garage_shops.json).
//
// The garage builder calls BuildShops once the cars (with their toolkit and
// loadout holder), the modification canvas with its empty classes, the
// customization manager and the insufficient-cash panel are wired into
// `gm`. A price file that cannot be read puts up the error screen.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}
class GarageManager;

namespace scenes::garage {

inline constexpr std::string_view kShopsDataFile = "garage_shops.json";

struct ShopPrices {
  std::vector<int> paints;    // one per paint of the seventeen
  std::vector<int> wheels;    // one per wheel of the wheel set
  std::vector<int> spoilers;  // one per spoiler of the spoiler set
  std::vector<int> speed, handling, brake;  // five steps each
};

std::optional<ShopPrices> ParseShopPrices(std::string_view text, std::string_view source, std::string& error);

void BuildShops(engine::Scene& scene, GarageManager& gm);

}  // namespace scenes::garage
