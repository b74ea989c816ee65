#pragma once
// Base of the city's features: each is owned by the city controller and
// reaches the scene, and the other features, only through it.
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

 protected:
  GameManager& gm;
};

}  // namespace city
