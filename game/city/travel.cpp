/*
 * Takes the player by bus to another district, first through a chooser that hides parts of the
 * street's display and remembers them, then through a ride made of two delayed calls. Paying cash
 * and earning the ad's reward both lead to TravelNow, which turns the chosen number into a ride,
 * and every ride passes through StartRide. `riding_` is set there and cleared in Arrive; in
 * between, the stop's button and further rides are blocked. The lesson state is read from the
 * preferences each time it is needed.
 */
#include "game/city/travel.h"

#include <string>
#include <string_view>

#include "engine/core/shown.h"
#include "engine/media/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "game/ads/ad_networks.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/cars/volume_table.h"
#include "game/city/city_layout.h"
#include "game/city/game_manager.h"
#include "game/events/game_events.h"
#include "game/state/keys.h"
#include "game/state/reward_manager.h"
#include "game/state/wallet.h"
#include "platform/character/third_person_character.h"

namespace city {

namespace {

constexpr struct {
  // The travel button's pointing hand is its second child.
  int buttonHand = 1;
  // The chooser's office and market buttons, which the bus lesson does not
  // offer.
  int officeButton = 2;
  int marketButton = 5;
  // The ride's two steps, as delayed calls of the city controller.
  std::string_view moveCall = "Travel_Move";
  std::string_view arriveCall = "Travel_Arrive";
  // Analytics.
  std::string_view itemType = "Travel";
  std::string_view itemId = "_";
  std::string_view toMarket = "Travel_To_Market";
  std::string_view toOffice = "Travel_To_Office";
  std::string_view toNeighbourhood = "Travel_To_Neighbourhood";
  std::string_view toJunkyard = "Travel_To_Junkyard";
} kTravel;

// Does nothing for a missing button or one with fewer than two children, since the hand is child
// 1.
void ShowHand(engine::SceneObject* button, bool shown) {
  if (button && kTravel.buttonHand < button->childCount())
    if (engine::SceneObject* hand = button->GetChild(kTravel.buttonHand)) hand->SetActive(shown);
}

// Leaves the button visible and changes only whether it can be pressed. A missing panel or child
// is passed over.
void Offer(const engine::Ref<engine::SceneObject>& panel, int child, bool offered) {
  engine::SceneObject* p = panel.get();
  if (!p || child >= p->childCount()) return;
  if (auto* b = p->GetChild(child)->GetComponent<engine::Button>()) b->SetInteractable(offered);
}

// Without an analytics manager the event is dropped and the ride is unaffected.
void Design(engine::Engine& e, std::string_view event) {
  if (GAManager* ga = GAManager::Instance(e)) ga->CustomDesignEvent(event);
}

}  // namespace

// The lesson stays open until its key is set, so the answer can change between opening the chooser
// and arriving.
bool Travel::InLesson() const { return !keys::IsSet(gm.prefs(), keys::Tut_GoToBusStop); }

void Travel::RegisterVolumes(VolumeTable& table) {
  table.OnFoot(
      "BusStop",
      [this](engine::SceneObject&, engine::SceneObject&) {
        // Touching a stop's volume during a ride must not bring the button back over the ride's
        // screen.
        if (riding_) return;
        GameManager::SetShown(busTravelButton, true);
        const bool lesson = InLesson();
        // Called outside the lesson too, so a hand left showing from the lesson is hidden again.
        ShowHand(busTravelButton.get(), lesson);
        if (lesson) gm.HideWalkButtons();
      },
      [this](engine::SceneObject&, engine::SceneObject&) { GameManager::SetShown(busTravelButton, false); });
}

void Travel::RegisterPayouts(CityPayouts& payouts) {
  // The first function tells whether the reward belongs to travel, the second spends it. It goes
  // straight to TravelNow, past the wallet, so the ad ride takes no cash.
  payouts.Register(
      gm, reward_order::kTravel, analytics_events::ad_placement::kTravel,
      [this] { return GameManager::IsShown(transportPanel); }, [this] { TravelNow(); });
}

// ---- the chooser --------------------------------------------------------------

void Travel::TravelButton() {
  // Pressed again with the chooser open (the button stays beside it), it
  // would take what the chooser hid for the street's own state.
  if (riding_ || GameManager::IsShown(transportPanel)) return;
  if (engine::AudioSource* click = gm.buttonSound.get()) click->Play();
  // The four states must be read before anything is hidden; afterwards they would all be false and
  // the way out would restore nothing.
  hidden_.banner = GameManager::IsShown(gm.instructionPanel);
  hidden_.map = GameManager::IsShown(gm.map);
  engine::SceneObject* experience = gm.CashChild(layout::kCashChildExperience);
  hidden_.experience = experience && experience->activeSelf();
  hidden_.controls = GameManager::IsShown(gm.fp_Canvas);
  // The chooser takes the middle of the screen: the walking controls make
  // way, as they do for a chat.
  GameManager::SetShown(gm.fp_Canvas, false);
  GameManager::SetShown(gm.instructionPanel, false);
  GameManager::SetShown(gm.map, false);
  if (experience) experience->SetActive(false);
  GameManager::SetShown(transportPanel, true);
  const bool lesson = InLesson();
  // The lesson offers the junkyard alone, in the neighbourhood's place.
  GameManager::SetShown(neighbourhoodBtn, !lesson);
  GameManager::SetShown(junkyardBtn, lesson);
  Offer(transportPanel, kTravel.officeButton, !lesson);
  Offer(transportPanel, kTravel.marketButton, !lesson);
  gm.engine().events().Publish(game_events::TransportPanelOpened{lesson});
}

// An unknown number is logged and the earlier choice stays: after 3, a 4 leaves 3 in place. During
// the lesson 1 and 3 are dropped without a log or an event.
void Travel::TravelLocationNo(int no) {
  if (no != kOffice && no != kSecond && no != kMarket) {
    gm.log().Warningf("Travel: no destination {}; the choice stays {}", no, travelDestinationNo);
    return;
  }
  const bool lesson = InLesson();
  // The lesson's chooser offers nothing but the junkyard.
  if (lesson && no != kSecond) return;
  travelDestinationNo = no;
  gm.engine().events().Publish(game_events::TravelDestinationChosen{no, lesson});
}

void Travel::TransportBtn() {
  if (engine::AudioSource* click = gm.buttonSound.get()) click->Play();
  // Nothing chosen yet: nothing to pay for.
  if (travelDestinationNo == 0) {
    // The three destinations are numbered from 1, so the starting value 0 means that no button has
    // been pressed yet.
    gm.log().Info("Travel: no destination chosen; nothing is paid");
    return;
  }
  engine::Store& store = gm.prefs();
  if (!wallet::CanAfford(store, kFare)) {
    // The chooser stays open and the choice is kept, so the player can still take the ad or go
    // back.
    GameManager::SetShown(gm.player_InsufficiantCash, true);
    return;
  }
  wallet::Spend(store, {gm.decCoins, gm.incCoins}, kFare);
  TravelNow();
  if (GAManager* ga = GAManager::Instance(gm.engine()))
    ga->NewResourceEvent(
        analytics_events::resource::Sink(kFare, std::string(kTravel.itemType), std::string(kTravel.itemId)));
}

// Only asks for the ad and starts no ride. The payout goes to whatever `travelDestinationNo` holds
// when the reward arrives.
void Travel::WatchAdForTravel() {
  if (travelDestinationNo == 0) {
    gm.log().Info("Travel: no destination chosen; no ad is asked for");
    return;
  }
  auto* ads = TavrenRemoteAds::AdNetworks::Instance(gm.engine());
  if (!ads) {
    gm.log().Warning("Travel: no ad layer to show the ad for the ride");
    return;
  }
  ads->ShowRewardedAd();
}

void Travel::TravelNow() {
  switch (travelDestinationNo) {
    case kMarket:
      Market_TravelBtn();
      Design(gm.engine(), kTravel.toMarket);
      break;
    case kOffice:
      Ofc_TravelBtn();
      Design(gm.engine(), kTravel.toOffice);
      break;
    case kSecond:
      // Number 2 stands for two places, and the lesson state at this moment decides which: the
      // neighbourhood once the lesson is done, the junkyard before that.
      if (!InLesson()) {
        Neighbourhood_TravelBtn();
        Design(gm.engine(), kTravel.toNeighbourhood);
      } else {
        for (int item : {0, 1, 2}) engine::SetShown(gm.FpActionItem(item), true);
        JunkYard_TravelBtn();
        Design(gm.engine(), kTravel.toJunkyard);
      }
      break;
    default:
      break;
  }
}

void Travel::TransportPanelBackBtn() {
  if (engine::AudioSource* click = gm.buttonSound.get()) click->Play();
  GameManager::SetShown(transportPanel, false);
  // Only what was showing when the chooser opened comes back: a map hidden at that time has
  // `hidden_.map` false and stays hidden.
  if (hidden_.banner) GameManager::SetShown(gm.instructionPanel, true);
  if (hidden_.map) GameManager::SetShown(gm.map, true);
  if (hidden_.experience) engine::SetShown(gm.CashChild(layout::kCashChildExperience), true);
  if (hidden_.controls) GameManager::SetShown(gm.fp_Canvas, true);
  // Cleared so that old states are not applied again. The chosen destination is not cleared and
  // outlives the chooser.
  hidden_ = {};
  gm.engine().events().Publish(game_events::TransportPanelClosed{InLesson()});
}

// ---- the ride -----------------------------------------------------------------

void Travel::Ofc_TravelBtn() { StartRide(kOffice, gm.ofc_SpawnPoint); }
// Sends the same number as the neighbourhood, so a listener to TravelArrived cannot tell the two
// apart by the number alone.
void Travel::JunkYard_TravelBtn() { StartRide(kSecond, gm.junkyard_Point); }
void Travel::Neighbourhood_TravelBtn() { StartRide(kSecond, gm.neigbourHood_SpawnPoint); }

void Travel::Market_TravelBtn() {
  // An empty list is turned away before the draw, which needs at least one point. With four points
  // the index is 0 to 3.
  const int points = static_cast<int>(gm.market_SpawnPoint.size());
  if (points == 0) {
    gm.log().Error("Travel: the market has no spawn point; the ride is off");
    return;
  }
  randomSpawnPoint = gm.random().Range(0, points);
  StartRide(kMarket, gm.market_SpawnPoint[static_cast<size_t>(randomSpawnPoint)]);
}

void Travel::StartRide(int to, const engine::Ref<engine::Transform>& point) {
  // A second press during the ride ends here, before it can queue another move and arrival.
  if (riding_) return;
  if (!point || !gm.player) {
    gm.log().Error("Travel: the ride has no destination point or no player; it is off");
    return;
  }
  if (engine::AudioSource* click = gm.buttonSound.get()) click->Play();
  riding_ = true;
  // The character component is held if there is one, and the bare body only if there is not.
  // Arrive releases the player through KinematicOff.
  if (auto* character = gm.player->GetComponent<character::ThirdPersonCharacter>())
    character->SetKinematic(true);
  else if (auto* body = gm.player->GetComponent<engine::Rigidbody>())
    body->SetKinematic(true);
  GameManager::SetShown(travelingPanel, true);
  GameManager::SetShown(gm.cashCanvas, false);
  GameManager::SetShown(transportPanel, false);
  GameManager::SetShown(busTravelButton, false);
  // The ride closes the chooser without its way out, so the remembered states are dropped; Arrive
  // shows a fixed set instead.
  hidden_ = {};
  // The move runs a second later, so it holds its own reference and does not depend on the
  // caller's argument.
  engine::Ref<engine::Transform> target = point;
  gm.Invoke(kTravel.moveCall, kBeforeMove, [this, target] { gm.PlacePlayer(target); });
  // Both delays count from now: the move comes at 1 s and the arrival at 1 + 2 = 3 s, not 3 s
  // after the move.
  gm.Invoke(kTravel.arriveCall, kBeforeMove + kAfterMove, [this, to] { Arrive(to); });
}

// Shows the map, cash, experience and walking controls whatever their state before the chooser
// opened.
void Travel::Arrive(int destination) {
  riding_ = false;
  GameManager::SetShown(travelingPanel, false);
  gm.KinematicOff();
  GameManager::SetShown(gm.map, true);
  GameManager::SetShown(gm.cashCanvas, true);
  engine::SetShown(gm.CashChild(layout::kCashChildExperience), true);
  GameManager::SetShown(gm.fp_Canvas, true);
  // Published last, so listeners find `riding()` false, the player released and the display back,
  // and can change it without being overruled here.
  gm.engine().events().Publish(game_events::TravelArrived{destination});
}

}  // namespace city
