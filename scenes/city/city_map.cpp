// The bus and the map: the bus stop's button and the destination chooser's
// buttons bound to the city's travel feature, and the map panel's controls
// bound to its map panel feature.
#include <functional>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/media/line_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/city/game_manager.h"
#include "game/city/map_panel.h"
#include "game/city/travel.h"
#include "game/city/tutorial.h"
#include "game/map/map_marker.h"
#include "game/map/map_touch_area.h"
#include "game/map/marker_txt.h"
#include "game/map/path_drawer.h"
#include "game/map/pinch_scroll_detection.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/minimap/minimap_item.h"
#include "platform/minimap/minimap_route.h"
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
  // The bus lesson's banner stands above the chooser, clear of its title.
  if (SceneObject* hint = b.gm.tutorial().tut_Panel.get())
    if (auto* rect = hint->GetComponent<engine::RectTransform>()) rect->anchoredPosition = {0, 425};
  OnTap(b, Under(panel, "TransportBtn"), "TransportBtn", [](GameManager& g) { g.travel().TransportBtn(); });
  OnTap(b, Under(panel, "WatchAdForTravel"), "WatchAdForTravel",
        [](GameManager& g) { g.travel().WatchAdForTravel(); });
  OnTap(b, Under(panel, "TransportPanelBackBtn"), "TransportPanelBackBtn",
        [](GameManager& g) { g.travel().TransportPanelBackBtn(); });
}

namespace {

// The names the map shows for its places, by icon.
struct PlaceName {
  const char* object;
  const char* name;
};
constexpr PlaceName kPlaceNames[] = {
    {"MapIcon_Office", "OFFICE"},
    {"MapIcon_Junkyard", "JUNKYARD"},
    {"MapIcon_Market", "MARKET"},
    {"MapIcon_Neighbourhood", "NEIGHBOURHOOD"},
    {"MapIcon_CarWash", "CAR WASH"},
    {"MapIcon_Garage", "GARAGE"},
    {"RaceTrack1Point", "RACE"},
    {"RaceTrack2Point", "RACE"},
    {"StuntPoint", "STUNTS"},
    {"ParkingPoint", "PARKING CHALLENGE"},
};
constexpr const char* kGasStationName = "GAS STATION";
constexpr const char* kCarOnSaleName = "CAR ON SALE";

// The map view's scale: world units from the top of the map to the bottom
// per degree of the map camera's field of view, and the marker size.
constexpr float kViewUnitsPerDegree = 3.f;
constexpr float kMarkerSize = 1.f;
// The guide line on the ground from the player to a routed place.
constexpr engine::Color kGuideLineColour{0.2f, 0.6f, 1.f, 1.f};
constexpr float kGuideLineWidth = 0.8f;

// The map panel's children by position.
constexpr int kIncreaseButton = 2;
constexpr int kZoomInButton = 3;
constexpr int kZoomOutButton = 4;
constexpr int kPlaceNameLabel = 12;
constexpr int kCloseButton = 14;

SceneObject* Anywhere(engine::Scene& scene, std::string_view name) {
  for (int i = 0; i < scene.rootCount(); ++i) {
    SceneObject* root = scene.GetRoot(i);
    if (root->name() == name) return root;
    if (SceneObject* o = root->FindDeep(name)) return o;
  }
  return nullptr;
}

void Name(SceneObject* o, const std::string& name) {
  if (!o) return;
  MarkerTxt* t = o->GetComponent<MarkerTxt>();
  if (!t) t = o->AddComponent<MarkerTxt>();
  t->txt = name;
}

}  // namespace

void BuildMapWiring(CityBuild& b) {
  using ::city::MapPanel;
  GameManager& gm = b.gm;
  MapPanel& panel = gm.mapPanel();
  SceneObject* map = gm.map.get();
  if (!map || !panel.minimapRenderer) {
    b.scene.engine().log().Error("city: the map panel is missing; the map does nothing");
    return;
  }
  auto child = [&](int i) { return i < map->childCount() ? map->GetChild(i) : nullptr; };

  // The map's camera views: as wide as the map's picture, and its scale.
  const engine::Rect picture = engine::RectTransform::LayoutRectOf(panel.minimapRenderer.get());
  const float aspect = picture.height > 0 ? picture.width / picture.height : 1.f;
  for (int i = 0; i < b.scene.rootCount(); ++i)
    for (auto* camera : b.scene.GetRoot(i)->GetComponentsInChildren<minimap::MinimapCamera>(true)) {
      camera->aspect = aspect;
      camera->viewUnitsPerDegree = kViewUnitsPerDegree;
      camera->fieldOfView = MapPanel::kMapFieldOfView;
    }

  // Every place's name; the cars' icons show while they are on sale.
  for (const PlaceName& p : kPlaceNames) Name(Anywhere(b.scene, p.object), p.name);
  for (const GasStation& g : b.data.gasStations) Name(Anywhere(b.scene, "MapIcon_" + g.name), kGasStationName);
  for (auto& car : gm.allCars) Name(car.get(), kCarOnSaleName);

  // Taps on the map route to the places; the route starts at the player and
  // its guide line runs on the ground from him.
  SceneObject* minimapObject = b.scene.Find("Minimap");
  auto* minimap = minimapObject ? minimapObject->GetComponent<minimap::Minimap>() : nullptr;
  if (minimap) {
    minimap->globalMarkerSize = kMarkerSize;
    auto* marker = minimapObject->AddComponent<MapMarker>();
    if (SceneObject* name = child(kPlaceNameLabel)) marker->placeName = name->GetComponent<engine::Text>();
    if (gm.player) {
      auto* line = gm.player->AddComponent<engine::LineRenderer>();
      line->startColor = line->endColor = kGuideLineColour;
      line->startWidth = line->endWidth = kGuideLineWidth;
      auto* guide = gm.player->AddComponent<PathDrawer>();
      guide->pathFinder = [roads = gm.sharedRoads()](engine::Vector3 from, engine::Vector3 to,
                                                     std::vector<engine::Vector3>& corners) {
        return roads->Route(from, to, corners);
      };
      marker->guideLine = guide;
    }
  }
  if (panel.minimapRoutes && gm.player) panel.minimapRoutes->SetStart(gm.player->transform());

  // The picture: drags pan, taps route, the wheel and two fingers zoom.
  SceneObject* picture0 = panel.minimapRenderer.get();
  picture0->AddComponent<MapTouchArea>()->SetEnabled(false);
  picture0->AddComponent<PinchScrollDetection>()->SetEnabled(false);
  if (minimap) minimap->onDrag.AddListener([city = engine::Ref<GameManager>(&gm)](engine::Vector3 a, engine::Vector3 c) {
    if (GameManager* g = city.get()) g->mapPanel().OnDragInMinimapRendererArea(a, c);
  });

  // Enlarging and closing; the zoom buttons, held or tapped.
  panel.mapIncreaseBtn = child(kIncreaseButton);
  OnTap(b, child(kIncreaseButton), "mapIncreaseBtn", [](GameManager& g) { g.mapPanel().MapBtn(); });
  OnTap(b, child(kCloseButton), "CloseMapBtn", [](GameManager& g) {
    if (g.mapPanel().isMapSizeInc) g.mapPanel().MapBtn();
  });
  for (int i : {kZoomInButton, kZoomOutButton}) {
    SceneObject* zoom = child(i);
    if (!zoom) continue;
    const bool in = i == kZoomInButton;
    zoom->AddComponent<MapZoomButton>()->zoomIn = in;
    // A tap that reaches the button itself (past the finger) zooms a step.
    OnTap(b, zoom, in ? "ZoomInBtn" : "ZoomOutBtn", [in](GameManager& g) {
      if (PinchScrollDetection* pinch = g.mapPanel().PinchScroll()) pinch->ZoomStep(in);
    });
  }
  // The frames, the legend and the name lines lie over the picture and the
  // buttons: they let the finger through.
  for (int i = 0; i < map->childCount(); ++i) {
    SceneObject* c = map->GetChild(i);
    if (c == picture0 || c->GetComponent<engine::Button>()) continue;
    for (auto* g : c->GetComponentsInChildren<engine::Graphic>(true)) g->raycastTarget = false;
  }
  // Enlarged, the zoom buttons and the way out stand beside the picture and
  // the place's name above it, clear of the finger's map.
  struct Beside {
    int child;
    engine::Vector2 at;
  };
  for (const Beside& place : {Beside{kCloseButton, {215, 115}}, Beside{kZoomInButton, {215, -40}},
                              Beside{kZoomOutButton, {215, -100}}, Beside{kPlaceNameLabel, {0, 168}}})
    if (SceneObject* c = child(place.child))
      if (auto* rect = c->GetComponent<engine::RectTransform>()) rect->anchoredPosition = place.at;
  // The small map shows only itself and its enlarge button.
  for (int i : {kZoomInButton, kZoomOutButton, kPlaceNameLabel, kCloseButton})
    if (SceneObject* c = child(i)) c->SetActive(false);
}

}  // namespace scenes::city
