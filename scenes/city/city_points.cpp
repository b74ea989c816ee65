// The on-foot interaction points that belong to the cars: the volumes that
// show the cars on offer only while the player is near, the car-reset button
// and the watch that shows it. (A car's buyers carry their own volumes.)
#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/car_on_off.h"
#include "game/city/car_entry.h"
#include "game/city/game_manager.h"
#include "scenes/city/city_build.h"

namespace scenes::city {

using namespace build;
using engine::SceneObject;
using engine::Vector3;

namespace {

// How far around its cars a district's show-cars volume reaches.
constexpr float kCarOnOffMargin = 25.f;
constexpr float kCarOnOffHeight = 12.f;

// One volume around every car a district's sellers offer.
void BuildCarOnOff(CityBuild& b, SceneObject* root, std::string name, SellerSpot spot) {
  Vector3 lo{std::numeric_limits<float>::max(), 0, std::numeric_limits<float>::max()};
  Vector3 hi{std::numeric_limits<float>::lowest(), 0, std::numeric_limits<float>::lowest()};
  std::vector<engine::Ref<SceneObject>> cars;
  for (const CarData& c : b.data.cars) {
    if (c.sellerSpot != spot || c.index < 0 || c.index >= static_cast<int>(b.gm.allCars.size())) continue;
    lo = {std::min(lo.x, c.beforeBuyPoint.pos.x), 0, std::min(lo.z, c.beforeBuyPoint.pos.z)};
    hi = {std::max(hi.x, c.beforeBuyPoint.pos.x), 0, std::max(hi.z, c.beforeBuyPoint.pos.z)};
    cars.push_back(b.gm.allCars[static_cast<size_t>(c.index)]);
  }
  if (cars.empty()) return;
  const Vector3 centre{(lo.x + hi.x) / 2, 0, (lo.z + hi.z) / 2};
  const Vector3 size{hi.x - lo.x + 2 * kCarOnOffMargin, kCarOnOffHeight, hi.z - lo.z + 2 * kCarOnOffMargin};
  SceneObject* volume = Trigger(root, std::move(name), "CarOnOff", size, {0, kCarOnOffHeight / 2, 0});
  volume->transform()->SetPosition(centre);
  volume->AddComponent<CarOn_Off>()->objects = std::move(cars);
}

}  // namespace

void BuildOnFootPoints(CityBuild& b) {
  SceneObject* root = b.scene.CreateObject("CarOn_Off");
  BuildCarOnOff(b, root, "JunkyardCars", SellerSpot::Junkyard);
  BuildCarOnOff(b, root, "MarketCars", SellerSpot::Market);

  if (SceneObject* reset = b.gm.carEntry().carResetBtn.get())
    if (auto* button = reset->GetComponent<engine::Button>()) {
      engine::Ref<GameManager> target(&b.gm);
      button->onClick.AddListener([target] {
        if (GameManager* g = target.get()) g->carEntry().ResetCarBtn();
      });
    }
  b.gm.gameObject()->AddComponent<::city::CarResetWatch>();
}

}  // namespace scenes::city
