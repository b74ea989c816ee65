#pragma once
// Travel between the city's districts by bus. The bus stop's volume offers
// the travel button to the player on foot (with its pointing hand during
// the bus lesson) and takes it away when he walks off.
#include <functional>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/city/city_feature.h"

namespace city {

class Travel : public Feature {
 public:
  using Feature::Feature;

  void RegisterVolumes(VolumeTable& table) override;
  void RegisterPayouts(CityPayouts& payouts) override;
  // The ride a watched ad pays for (the destination chooser's Travel);
  // unset, the payout is logged and skipped.
  std::function<void()> travelWithAd;

  // The bus stop's button, the destination chooser and the ride's screen.
  engine::Ref<engine::SceneObject> busTravelButton;
  engine::Ref<engine::SceneObject> transportPanel;
  engine::Ref<engine::SceneObject> travelingPanel;
};

}  // namespace city
