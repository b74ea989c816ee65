#pragma once
// Base of the city's features: each is owned by the city controller and
// reaches the scene, and the other features, only through it.
class CityPayouts;
class GameManager;
class VolumeTable;

namespace city {

class Feature {
 public:
  explicit Feature(GameManager& gm) : gm(gm) {}
  virtual ~Feature() = default;
  Feature(const Feature&) = delete;
  Feature& operator=(const Feature&) = delete;

  // Claims the trigger volumes this feature answers, by their tags.
  virtual void RegisterVolumes(VolumeTable&) {}
  // Registers this feature's rewarded-ad payouts with the dispatcher (in
  // its fixed order, reward_order); called once the city is awake.
  virtual void RegisterPayouts(CityPayouts&) {}

 protected:
  GameManager& gm;
};

}  // namespace city
