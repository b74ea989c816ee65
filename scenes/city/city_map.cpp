// The bus and the map: the bus stop's button and the destination chooser's
// buttons bound to the city's travel feature, and the map panel's controls
// bound to its map panel feature.
#include <functional>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "game/city/game_manager.h"
#include "game/city/travel.h"
#include "scenes/city/city_build.h"

namespace scenes::city {

namespace {

using engine::SceneObject;

engine::Button* ButtonAt(SceneObject* o) { return o ? o->GetComponent<engine::Button>() : nullptr; }

// Binds a tap to an operation of the city; the city may be gone by the time
// a stray tap comes. A missing button is a wiring error, named once.
void OnTap(CityBuild& b, SceneObject* o, std::string_view what, std::function<void(GameManager&)> op) {
  engine::Button* button = ButtonAt(o);
  if (!button) {
    b.scene.engine().log().Errorf("city: the button {} is missing; it does nothing", what);
    return;
  }
  engine::Ref<GameManager> city(&b.gm);
  button->onClick.AddListener([city, op] {
    if (GameManager* g = city.get()) op(*g);
  });
}

SceneObject* Under(const GameManager::ObjectRef& panel, std::string_view path) {
  return panel ? panel->Find(path) : nullptr;
}

}  // namespace

void BuildTravelWiring(CityBuild& b) {
  using ::city::Travel;
  Travel& travel = b.gm.travel();
  const GameManager::ObjectRef& panel = travel.transportPanel;
  travel.neighbourhoodBtn = Under(panel, "neighbourhoodBtn");
  travel.junkyardBtn = Under(panel, "junkyardBtn");
  OnTap(b, travel.busTravelButton.get(), "busTravelButton", [](GameManager& g) { g.travel().TravelButton(); });
  struct Destination {
    const char* button;
    int no;
  };
  for (const Destination& d : {Destination{"OfficeDestinationBtn", Travel::kOffice},
                               Destination{"neighbourhoodBtn", Travel::kSecond},
                               Destination{"junkyardBtn", Travel::kSecond},
                               Destination{"MarketDestinationBtn", Travel::kMarket}}) {
    const int no = d.no;
    OnTap(b, Under(panel, d.button), d.button, [no](GameManager& g) { g.travel().TravelLocationNo(no); });
  }
  OnTap(b, Under(panel, "TransportBtn"), "TransportBtn", [](GameManager& g) { g.travel().TransportBtn(); });
  OnTap(b, Under(panel, "WatchAdForTravel"), "WatchAdForTravel",
        [](GameManager& g) { g.travel().WatchAdForTravel(); });
  OnTap(b, Under(panel, "TransportPanelBackBtn"), "TransportPanelBackBtn",
        [](GameManager& g) { g.travel().TransportPanelBackBtn(); });
}

}  // namespace scenes::city
