#pragma once
// A city car's customization loadout as the game stores it: JSON text
// under the car's save name, with the keys in this order --
//   {"paint":{"r":1.0,"g":1.0,"b":1.0,"a":0.0},"spoiler":-1,"siren":-1,
//    "wheel":-1,"engineLevel":0,"handlingLevel":0,"brakeLevel":0}
// (the record of a fresh car). The record itself is the customization
// toolkit's: the fields the toolkit puts on a car.
//
// Reading is strict about types: text that is not JSON, or that holds a
// value of the wrong type (a paint part that is not a number, a level that is
// not a whole number), gives no loadout at all, and the caller keeps the
// fresh defaults. A key that is missing keeps its default; keys the game does
// not know are ignored. Paint parts are kept within 0..1 and levels within
// 0..5, as a car can wear no other.
#include <optional>
#include <string>
#include <string_view>

#include "platform/vehicle_customization/loadout.h"

using CustomizationLoadout = vehicle_customization::Loadout;

// The stored text of `loadout`.
std::string LoadoutToJson(const CustomizationLoadout& loadout);

// The loadout in `text`; nullopt, with `why` saying what is wrong, when the
// text is not a loadout.
std::optional<CustomizationLoadout> LoadoutFromJson(std::string_view text, std::string* why = nullptr);
