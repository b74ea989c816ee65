#pragma once
// The minimap component: a top-down map of the scene drawn by one of the
// scene's map cameras (MinimapCamera), with an icon for every MinimapItem,
// a highlight list and the taps and drags the player makes on it.
//
//   auto* map = minimap::Minimap::Main(engine);
//   map->globalMarkerSize = 1.5f;          // every icon, at once
//   map->SetMapCamera(carCam->GetComponentInChildren<minimap::MinimapCamera>());
//   map->SetHighlight(15, item);           // slot 15 marks a destination
//   map->onClick.AddListener([](engine::Vector3 at, minimap::MinimapItem* item) { ... });
//   map->TapAtViewport({0.5f, 0.5f});      // the player's tap, 0..1 over the map
//
// One per scene; Main() finds the first live one of the loaded scenes.
#include <array>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Engine;
}

namespace minimap {

class MinimapCamera;
class MinimapItem;

inline constexpr int kHighlightSlots = 16;
// The one slot that marks where the route on the map leads: the tapped
// place, or the tow truck on its way. Whoever sets a route puts its target
// here (replacing the last one), and whoever turns a route off empties it.
inline constexpr int kRouteHighlightSlot = 15;

class Minimap : public engine::Behaviour {
 public:
  static Minimap* Main(engine::Engine& engine);

  // Multiplies every item's icon size.
  float globalMarkerSize = 1.f;
  // Height of the ground the map looks at (taps land on it).
  float groundHeight = 0.f;

  // The camera the map shows. Choosing one switches its Camera on and the
  // previous one's off.
  MinimapCamera* mapCamera() const { return mapCamera_.get(); }
  void SetMapCamera(MinimapCamera* camera);

  // Highlight slots (0..kHighlightSlots-1); an item in a slot draws
  // highlighted. Out-of-range slots are ignored.
  MinimapItem* highlight(int slot) const;
  void SetHighlight(int slot, MinimapItem* item);
  void ClearHighlight(int slot) { SetHighlight(slot, nullptr); }
  void ClearHighlights();
  bool IsHighlighted(const MinimapItem* item) const;

  // Every live item of the loaded scenes.
  std::vector<MinimapItem*> Items() const;

  // Where a point of the map view (0..1 from the lower-left corner) lies on
  // the ground, and back; false without a map camera.
  bool ViewportToWorld(engine::Vector2 viewport, engine::Vector3* world) const;
  bool WorldToViewport(engine::Vector3 world, engine::Vector2* viewport) const;

  // A tap on the map: raises onClick with the ground point and the item
  // whose icon covers it (the nearest such, or null on empty map).
  engine::Event<engine::Vector3, MinimapItem*> onClick;
  void TapAtWorld(engine::Vector3 world);
  bool TapAtViewport(engine::Vector2 viewport);
  // The nearest visible item whose icon covers the ground point, or null.
  MinimapItem* ItemAt(engine::Vector3 world) const;

  // A drag over the map: raises onDrag with the ground points of the drag's
  // start and of its current point.
  engine::Event<engine::Vector3, engine::Vector3> onDrag;
  bool DragViewport(engine::Vector2 startViewport, engine::Vector2 currentViewport);

 private:
  engine::Ref<MinimapCamera> mapCamera_;
  std::array<engine::Ref<MinimapItem>, kHighlightSlots> highlights_;
};

}  // namespace minimap
