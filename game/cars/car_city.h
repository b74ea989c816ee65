#pragma once
// What the car components ask of the city they stand in. The city registers
// one with its engine (`engine.services()`) while its scene is loaded; in any
// other scene (the garage, a race) there is none and the cars keep to
// themselves. The cars never see the city's features: they hand volumes to
// the table, ask the few things below, and announce the rest as events on
// `engine.events()` (game/events/game_events.h).
#include "engine/core/object.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine
class CarCustomizationProcess;
class VolumeTable;

class CarCity : public engine::Object {
 public:
  // The city loaded on `engine`, or null.
  static CarCity* Of(engine::Engine& engine);

  // Which feature answers a trigger volume, by its tag.
  virtual const VolumeTable& volumes() const = 0;
  // The player is driving (the driving HUD is up).
  virtual bool PlayerDriving() const = 0;
  // The on-foot character, or null when the scene has none.
  virtual engine::SceneObject* Player() const = 0;
  // `car` is the player's: at scene start, once bought, or once given. Its
  // card goes on the office computer's list and its seller leaves.
  virtual void CarOwned(CarCustomizationProcess& car) = 0;
  // The celebration of a deal is over: the city shows what comes next
  // (the consent question, an ad between deals).
  virtual void AfterDeal() = 0;
};
