#pragma once
// What the customization toolkit puts on a car: its body paint, the spoiler,
// siren and wheel of the package's sets (-1: none, the car's own), and the
// engine, handling and brake upgrade levels (0 to 5). The game stores it;
// the toolkit only reads and records it.
//
// A paint with alpha 0 is no paint at all: the car keeps the colour it was
// built with (a fresh record is white with alpha 0).
#include "engine/core/math.h"

namespace vehicle_customization {

constexpr int kMaxUpgradeLevel = 5;

struct Loadout {
  engine::Color paint{1.f, 1.f, 1.f, 0.f};
  int spoiler = -1;
  int siren = -1;
  int wheel = -1;
  int engineLevel = 0;
  int handlingLevel = 0;
  int brakeLevel = 0;

  bool operator==(const Loadout&) const = default;
};

}  // namespace vehicle_customization
