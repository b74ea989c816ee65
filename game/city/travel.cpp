#include "game/city/travel.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/cars/volume_table.h"
#include "game/city/game_manager.h"
#include "game/state/keys.h"
#include "game/ads/analytics_events.h"
#include "game/state/reward_manager.h"

namespace city {

namespace {
// Where the bus stop's button keeps its lesson hint.
constexpr struct {
  // The travel button's pointing hand is its second child.
  int buttonHand = 1;
} kTravel;

void ShowHand(engine::SceneObject* button, bool shown) {
  if (button && kTravel.buttonHand < button->childCount())
    if (engine::SceneObject* hand = button->GetChild(kTravel.buttonHand)) hand->SetActive(shown);
}
}  // namespace

void Travel::RegisterVolumes(VolumeTable& table) {
  table.OnFoot(
      "BusStop",
      [this](engine::SceneObject&, engine::SceneObject&) {
        GameManager::SetShown(busTravelButton, true);
        const bool lesson = !keys::IsSet(gm.prefs(), keys::Tut_GoToBusStop);
        ShowHand(busTravelButton.get(), lesson);
        if (lesson) gm.HideWalkButtons();
      },
      [this](engine::SceneObject&, engine::SceneObject&) { GameManager::SetShown(busTravelButton, false); });
}

void Travel::RegisterPayouts(CityPayouts& payouts) {
  payouts.Register(
      gm, reward_order::kTravel, analytics_events::ad_placement::kTravel,
      [this] { return GameManager::IsShown(transportPanel); },
      [this] {
        if (travelWithAd)
          travelWithAd();
        else
          gm.log().Warning("RewardManager: the travel payout is not there; the ad's reward is skipped");
      });
}

}  // namespace city
