#pragma once
// The loadout holder of one city car, on the car's object: its
// customization loadout (CustomizationLoadout), stored as JSON text under the
// car's save name, and put on the car by the customization toolkit's
// components when the holder is enabled. The city's cars carry one enabled,
// so every car comes into the city looking and driving as it was
// customized; the garage enables the one of the car it shows once the
// customization lesson is done.
//
// What is stored is what the player owns: a shop's save keeps the paint last
// committed (`now_Color`), and a spoiler or upgrade level still on preview
// (not bought for this car) is stored as it was before, so buying one thing
// never keeps another thing only tried on.
//
// A stored loadout that is not a loadout (not JSON, a value of the wrong
// type) is replaced by the fresh defaults with one line in the log; the
// other cars' loadouts are not touched.
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/garage/customization_loadout.h"
#include "platform/vehicle_customization/loadout_holder.h"

class CarCustomizationProcess;

class CustomizationApplier : public vehicle_customization::LoadoutHolder {
 public:
  // Key of the car's loadout; when empty, the car object's name.
  std::string saveFileName;
  bool autoLoadLoadout = true;
  // The last committed body colour, which undoes a paint preview.
  engine::Color now_Color{0, 0, 0, 0};
  // The stored purchased marker, "True" or empty.
  std::string isPurchased;

  void LoadLoadout() override;
  void SaveLoadout() override;

  // In the city: the office computer's card of an owned car shows its colour
  // and "NOT ON SALE".
  void PlayerCarsData();
  // The car's four wheel models and radii into the garage's lists.
  void CurrentWheels();

  // Leaving customization mode: each undoes its class's preview.
  void Back_ColorBtn();
  void Back_WheelBtn() {}
  void Back_UpgradeBtn();
  void Back_SpoilersBtn();
  void Back_CustomizationBtn();

  // The car's index in the city's car list (-1 without a car record).
  int carIndex() const;
  const std::string& saveName() const;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  CarCustomizationProcess* Record() const;
  // The loadout last read or written, against which previews are judged.
  CustomizationLoadout stored_;
};
