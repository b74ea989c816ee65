#pragma once
// The vehicle package's dashboard display on the driving HUD: each frame,
// while enabled, it reads the active player vehicle and keeps the values a
// HUD shows -- speed in km/h, fuel, gear, engine speed -- and writes them
// into whichever widgets are wired. Disabling it freezes the gauges (the
// game does so while driving is blocked).
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace vehicle {

class CarController;

class Dashboard : public engine::Behaviour {
 public:
  // Optional widgets.
  engine::Ref<engine::Text> speedText;  // "87"
  engine::Ref<engine::Text> gearText;   // "R", "N", "1".."n"
  engine::Ref<engine::Image> fuelBar;   // fill = tank share
  engine::Ref<engine::Image> rpmBar;    // fill = rpm / maxRpm

  // What the display shows now (last frame it ran).
  float speedKmh = 0.f;
  float fuel = 0.f;          // litres
  float fuelFraction = 0.f;  // 0..1
  int gear = 0;              // -1 reverse, 0 neutral, 1..n
  float rpm = 0.f;
  bool hasVehicle = false;

  // "R", "N" or the gear number.
  static std::string GearLabel(int gear);

  void Update() override;
};

}  // namespace vehicle
