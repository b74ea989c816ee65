/*
 * Carries a car from a low tank to a full one through a chain of separate entry points. A pump
 * volume opens the offer, a payment or an ad's payout starts the bar, the frame loop fills it, and
 * a delayed call by name hands the car back; a tow truck's delivery joins that chain at the bar.
 * The steps share no state machine: which panel is shown, together with isTowTruckCall and
 * filled_, decides what a button or a frame may do. Code that shows or hides these panels
 * therefore also changes what can be paid for.
 */
#include "game/city/fuel.h"

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/shown.h"
#include "engine/media/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/ads/ad_networks.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/pump_collider.h"
#include "game/cars/volume_table.h"
#include "game/city/city_layout.h"
#include "game/city/game_manager.h"
#include "game/city/map_panel.h"
#include "game/city/parking.h"
#include "game/city/tow_truck.h"
#include "game/events/game_events.h"
#include "game/state/keys.h"
#include "game/state/reward_manager.h"
#include "game/state/reward_pop_ups.h"
#include "game/state/wallet.h"
#include "game/state/xp_manager.h"
#include "platform/minimap/minimap_route.h"
#include "platform/vehicle/car_controller.h"

namespace city {

namespace {

// What fuel is tuned by, and what it tells the driver.
constexpr struct {
  // A pump serves the same car again only once the car is this far away.
  float pumpReArmDistance = 30.f;
  // Above this a pump turns the car away; an empty tank costs more to fill.
  float fullTank = 90.f;
  // EnterPump charges this only at 0 or below; a tank holding 0.5 already gets the refill price,
  // 120 instead of 200.
  int emptyTankPrice = 200;
  int refillPrice = 120;
  // Inclusive: a tank at exactly 20 raises the warning.
  float lowFuel = 20.f;
  // How long the turned-away message stays up.
  float alertTime = 3.f;
  std::string_view enoughFuel = "YOU'VE ENOUGH FUEL";
  std::string_view lowFuelText = "LOW FUEL";
  std::string_view noFuelText = "NO FUEL";
  // A full tank, as the store keeps it.
  float fullLevel = 100.f;
  // The car is handed back this long after the bar is full.
  float handBackDelay = 1.f;
  int towTruckPrice = 200;
  // The refuelling lesson starts with this much in the tank.
  float lessonFuel = 20.f;
} kFuel;

// The refuelling bar's fill per second, by the tank level when it runs:
// the emptier the tank, the longer the bar takes (3.3 s above 80, 12.5 s at
// 10 and below).
constexpr struct {
  // An exclusive bound: a tank at exactly 80 falls through to the 70 row, rate 0.25, and its bar
  // takes 4 s.
  float above;
  float rate;
} kRefillRates[] = {
    {80.f, 0.3f}, {70.f, 0.25f}, {60.f, 0.2f}, {50.f, 0.15f}, {40.f, 0.1f},
    {30.f, 0.095f}, {20.f, 0.09f}, {10.f, 0.085f},
};
// For a tank that is above none of the bounds, an empty one included.
constexpr float kSlowestRate = 0.08f;

using engine::SetShown;

void SetAlert(engine::Text* alert, std::string_view text) {
  if (!alert) return;
  alert->SetText(std::string(text));
  alert->gameObject()->SetActive(true);
}

void ReportReward(engine::Engine& e, std::string_view placement) {
  auto* ga = GAManager::Instance(e);
  if (!ga) return;
  auto* ads = TavrenRemoteAds::AdNetworks::Instance(e);
  ga->RewardAdEvent(ads ? std::string_view(ads->adName) : std::string_view{}, placement);
}

}  // namespace

// Returns the first row whose bound lies below the tank, so the table must stay in descending
// order. A tank of 50 is not above 50, matches the 40 row and fills at 0.1 per second, which makes
// a 10 s bar.
float Fuel::RefillRate(float fuel) {
  for (const auto& row : kRefillRates)
    if (fuel > row.above) return row.rate;
  return kSlowestRate;
}

void Fuel::RegisterVolumes(VolumeTable& table) {
  // Only arrival is handled. Leaving the volume does nothing, since the pump is re-armed by
  // distance in PumpReArm.
  table.OnCar("Pump", [this](Car_Col_Detection& car, engine::SceneObject& v) { EnterPump(car, v); });
}

// Stops the car at the pump and puts up the offer. Nothing is paid or filled here: the price is
// left on the car for the buy button, and the camera and attendant are kept for PetrolRefilled to
// put back.
void Fuel::EnterPump(Car_Col_Detection& car, engine::SceneObject& v) {
  vehicle::CarController* controller = car.carController.get();
  if (!controller) return;
  engine::Text* alert = alertTxt.get();
  // A tank at exactly 90 is still served. A car turned away keeps its controls, and the pump stays
  // armed.
  if (controller->fuelTank > kFuel.fullTank) {
    SetAlert(alert, kFuel.enoughFuel);
    // Runs by name, so the string must match the one registered in GameManager::Awake.
    gm.Invoke("FuelAlertTxtOff", kFuel.alertTime);
    return;
  }
  auto* pump = v.GetComponent<PumpCollider>();
  gm.HideRewardPopups();
  if (alert) alert->gameObject()->SetActive(false);
  // The volume's parent is the pump's whole area. Switching it off keeps the stopped car from
  // setting the pump off again, and the reference lets PumpReArm find it later.
  if (engine::Transform* area = v.transform()->parent()) {
    refillCollider = area->gameObject();
    area->gameObject()->SetActive(false);
  }
  gm.DrivingHud(false);
  // Control and physics are taken away before the car is moved, so neither works against the
  // placing.
  car.SetControllerEnabled(false);
  car.SetKinematic(true);
  if (pump && pump->carPosPoint) car.PlaceAt(*pump->carPosPoint);

  GameManager::SetShown(gm.map, false);
  GameManager::SetShown(refillPetrolPanel, true);
  GameManager::SetShown(gm.cashCanvas, true);
  SetShown(gm.CashChild(city::layout::kCashChildCash), true);
  SetShown(gm.CashChild(city::layout::kCashChildExperience), false);

  // Fixed on arrival and stored on the car, so the price shown is the one CoinsPurchaseRefillBtn
  // takes.
  car.carRefillPrice = controller->fuelTank <= 0.f ? kFuel.emptyTankPrice : kFuel.refillPrice;
  if (coinsPurchaseRefillTxt) coinsPurchaseRefillTxt->SetText(std::to_string(car.carRefillPrice));

  GameManager::SetShown(gm.carCam, false);
  if (pump) {
    pumpCam = pump->cam;
    SetShown(pump->cam.get(), true);
    if (engine::SceneObject* guy = pump->pumpGuy.get()) {
      if (auto* anim = guy->GetComponentInChildren<engine::Animator>(true)) {
        anim->SetBool("IsIdle", false);
        anim->SetBool("IsFilling", true);
      }
      if (engine::Transform* at = pump->pumpGuyFillingPosPoint.get())
        guy->transform()->SetPositionAndRotation(at->position(), at->rotation());
      pumpGuy = guy;
      // He is moved to the filler now; this is the spot PetrolRefilled returns him to.
      pumpGuyStandingPos = pump->pumpGuyStandingPosPoint;
    }
  }
  if (gm.prefs().GetInt(keys::Tut_GasRefill) != 1) {
    if (alert) alert->gameObject()->SetActive(false);
    GameManager::SetShown(gm.instructionPanel, false);
    if (gm.instructionText) gm.instructionText->gameObject()->SetActive(false);
  }
}

// ---- the refill offer ------------------------------------------------------------

void Fuel::CoinsPurchaseRefillBtn() {
  Car_Col_Detection* world = GameManager::WorldOf(gm.car.get());
  // The open panel is what permits a payment. A paid press hides it, so a second press takes
  // nothing.
  if (!world || !GameManager::IsShown(refillPetrolPanel)) return;
  const int price = world->carRefillPrice;
  // Checked before the spend, so a player short of cash loses nothing and starts no bar.
  if (!wallet::CanAfford(gm.prefs(), price)) {
    // The offer stays open: the player may still watch the ad.
    GameManager::SetShown(gm.car_InsufficiantCash, true);
    return;
  }
  wallet::Spend(gm.prefs(), {gm.decCoins, gm.incCoins}, price);
  GameManager::SetShown(refillPetrolPanel, false);
  StartRefillBar();
  if (GAManager* ga = GAManager::Instance(gm.engine())) {
    const std::string name = world->dustBody ? world->dustBody->name() : std::string("Car");
    ga->NewResourceEvent(analytics_events::resource::FuelRefill(name, static_cast<float>(price)));
  }
}

// Only asks for the ad. The refill itself comes through the payout set up in RegisterPayouts.
void Fuel::WatchAdForRefillBtn() {
  if (auto* ads = TavrenRemoteAds::AdNetworks::Instance(gm.engine())) ads->ShowRewardedAd();
}

void Fuel::RefillWithAd() {
  GameManager::SetShown(refillPetrolPanel, false);
  StartRefillBar();
}

// ---- the refuelling bar ------------------------------------------------------------

void Fuel::StartRefillBar() {
  // Every refuel starts from an empty bar, however the last one ended.
  fill_ = 0.f;
  // Without this RefillBar would return at once on a second refuel, as the last one left the flag
  // set.
  filled_ = false;
  if (engine::Image* image = RefillBarFillAmount.get()) image->SetFillAmount(0.f);
  GameManager::SetShown(refillingBarImage, true);
}

// Advances the bar by one frame. The speed follows the tank, which is written only when the bar
// completes; with no controller the tank counts as 0 and the slowest rate applies.
void Fuel::RefillBar(float dt) {
  if (!GameManager::IsShown(refillingBarImage) || filled_) return;
  // Checked on each filling frame, because FuelAlerts can raise the text again while the bar is
  // up.
  if (engine::Text* alert = alertTxt.get(); alert && alert->gameObject()->activeSelf())
    alert->gameObject()->SetActive(false);
  vehicle::CarController* controller = GameManager::ControllerOf(gm.car.get());
  const float fuel = controller ? controller->fuelTank : 0.f;
  // Capped at 1 so that a long frame cannot overfill: 0.98 plus 0.05 gives 1, and the bar
  // completes in that same frame.
  if (fill_ < 1.f) fill_ = std::min(1.f, fill_ + dt * RefillRate(fuel));
  if (engine::Image* image = RefillBarFillAmount.get()) image->SetFillAmount(fill_);
  if (fill_ < 1.f) return;
  // Only a full bar fills the tank.
  filled_ = true;
  GameManager::SetShown(refillingBarImage, false);
  // The level goes both to the live controller and, below, to the stored value for this car, so
  // the two agree.
  if (controller) controller->SetFuel(kFuel.fullLevel);
  if (CarCustomizationProcess* r = GameManager::RecordOf(gm.car.get()))
    gm.prefs().SetFloat(keys::CarFuel(r->car_Index), kFuel.fullLevel);
  gm.Invoke("PetrolRefilled", kFuel.handBackDelay);
}

// Undoes what the stop at the pump or the tow call changed: controls, physics, cameras, map and
// attendant. The pump references may be empty, and those steps are then skipped.
void Fuel::PetrolRefilled() {
  engine::SceneObject* car = gm.car.get();
  vehicle::CarController* controller = GameManager::ControllerOf(car);
  CarCustomizationProcess* record = GameManager::RecordOf(car);
  gm.DrivingHud(true);
  if (controller) {
    controller->SetEnabled(true);
    controller->SetKinematic(false);
  }
  GameManager::SetShown(pumpCam, false);
  if (engine::SceneObject* guy = pumpGuy.get()) {
    if (auto* anim = guy->GetComponentInChildren<engine::Animator>(true)) {
      anim->SetBool("IsFilling", false);
      anim->SetBool("IsIdle", true);
    }
    if (engine::Transform* at = pumpGuyStandingPos.get())
      guy->transform()->SetPositionAndRotation(at->position(), at->rotation());
  }
  GameManager::SetShown(gm.carCam, true);
  GameManager::SetShown(gm.map, true);
  GameManager::SetShown(gm.mapPanel().mapMarker, true);
  SetShown(gm.CashChild(layout::kCashChildExperience), true);
  SetShown(gm.ControlItem(layout::kControlItemTowTruck), true);
  // Lets FuelAlerts offer the truck again the next time the tank runs dry.
  isTowTruckCall = false;
  xp::AwardRefuel(gm.engine());
  if (RewardPopUps* popUps = RewardPopUps::Instance(gm.engine())) popUps->StartPopUps();
  // The event and the analytics still go out for a car without a record, with -1 as its index.
  const int c = record ? record->car_Index : -1;
  // The tow-truck lesson ends on the refuel (the tutorial's step).
  gm.engine().events().Publish(game_events::CarRefuelled{c});
  if (GAManager* ga = GAManager::Instance(gm.engine())) ga->CustomDesignEvent(analytics_events::design::CarFuelRefilled(c));
}

// ---- alerts ---------------------------------------------------------------------

void Fuel::FuelAlerts() {
  // Called on each frame the player drives outside a parking test, so the text and button are set
  // again until the state changes.
  vehicle::CarController* controller = GameManager::ControllerOf(gm.car.get());
  if (!controller) return;
  const float fuel = controller->fuelTank;
  // Covers levels above 0 up to 20; zero belongs to the other branch. The bar check keeps the
  // warning away during a refuel.
  if (fuel <= kFuel.lowFuel && fuel > 0.f && !GameManager::IsShown(refillingBarImage)) {
    SetAlert(alertTxt.get(), kFuel.lowFuelText);
  } else if (fuel <= 0.f && !isTowTruckCall) {
    SetAlert(alertTxt.get(), kFuel.noFuelText);
    gm.DrivingHud(false);
    GameManager::SetShown(callTowTruckBtn, true);
  }
}

void Fuel::FuelAlertTxtOff() {
  if (engine::Text* alert = alertTxt.get()) alert->gameObject()->SetActive(false);
}

// Measures from the current car to the closed pump area. At 29.9 units the pump stays closed, at
// 30 it opens.
void Fuel::PumpReArm() {
  engine::SceneObject* pump = refillCollider.get();
  engine::SceneObject* car = gm.car.get();
  if (!pump || !car) return;
  if (engine::Vector3::Distance(car->transform()->position(), pump->transform()->position()) < kFuel.pumpReArmDistance)
    return;
  pump->SetActive(true);
  // Emptying the reference ends the distance check until another pump is used.
  refillCollider.reset();
}

// ---- the tow truck --------------------------------------------------------------------

void Fuel::CallTowTrucnButton() {
  if (!GameManager::IsShown(callTowTruckBtn)) return;
  // Must be set while the tank is empty, or FuelAlerts would show the button again on the next
  // frame.
  isTowTruckCall = true;
  GameManager::SetShown(callTowTruckBtn, false);
  GameManager::SetShown(gm.map, false);
  SetShown(gm.ControlItem(layout::kControlItemTowTruck), false);
  if (gm.prefs().GetInt(keys::Tut_TowTruck) == 1) {
    GameManager::SetShown(callTowTruckPanel, true);
  } else {
    // The lesson: at once, and paid.
    CoinsPurchaseTowTruckBtn();
  }
}

void Fuel::CoinsPurchaseTowTruckBtn() {
  if (!wallet::CanAfford(gm.prefs(), kFuel.towTruckPrice)) {
    GameManager::SetShown(gm.car_InsufficiantCash, true);
    // Without the offer panel (the lesson's call) nothing would be left to
    // call the truck with: the empty tank offers the button again.
    if (!GameManager::IsShown(callTowTruckPanel)) isTowTruckCall = false;
    return;
  }
  wallet::Spend(gm.prefs(), {gm.decCoins, gm.incCoins}, kFuel.towTruckPrice);
  // Paid and advertised calls meet here, so the truck is sent the same way for both.
  DispatchTowTruck();
  if (gm.prefs().GetInt(keys::Tut_TowTruck) != 1) {
    MapPanel& map = gm.mapPanel();
    for (auto& icon : map.mapIconsOff) GameManager::SetShown(icon, false);
  }
  if (GAManager* ga = GAManager::Instance(gm.engine())) ga->CustomDesignEvent(analytics_events::design::kTowTruckActive);
}

void Fuel::WatchAdForTowTruckBtn() {
  if (auto* ads = TavrenRemoteAds::AdNetworks::Instance(gm.engine())) ads->ShowRewardedAd();
}

void Fuel::CallTowTruckWithAd() { DispatchTowTruck(); }

void Fuel::DispatchTowTruck() {
  GameManager::SetShown(callTowTruckPanel, false);
  isTowTruckCall = true;
  engine::SceneObject* car = gm.car.get();
  TowTruck* truck = gm.towTruck ? gm.towTruck->GetComponent<TowTruck>() : nullptr;
  // With either one missing the call ends before the controller is switched off or the event is
  // published.
  if (!car || !truck) {
    gm.log().Error("the tow truck cannot come: no stranded car or no truck in the city");
    return;
  }
  if (vehicle::CarController* c = GameManager::ControllerOf(car)) c->SetEnabled(false);
  // SetShown takes an object reference, so the text's owner is wrapped in one; a missing text
  // becomes null.
  GameManager::SetShown(alertTxt.get() ? engine::Ref<engine::SceneObject>(alertTxt->gameObject()) : nullptr, false);
  GameManager::SetShown(callTowTruckBtn, false);
  truck->Dispatch(*car);
  if (CarCustomizationProcess* r = GameManager::RecordOf(car))
    gm.engine().events().Publish(game_events::TowTruckCalled{r->car_Index});
}

void Fuel::Tut_GasStationDestinationON() {
  // The lesson's 20 is also the warning level, and since that test is inclusive the player sees
  // the low-fuel alert at once.
  if (vehicle::CarController* c = GameManager::ControllerOf(gm.car.get())) c->SetFuel(kFuel.lessonFuel);
  minimap::MinimapRoute* route = gm.mapPanel().minimapRoutes.get();
  if (!route || !gasStationDestination) return;
  route->SetDestination(gasStationDestination.get());
  route->StartRoute();
}

// Each payout pairs a test for its open panel with the action to run, so a finished ad is matched
// to the offer on screen.
void Fuel::RegisterPayouts(CityPayouts& payouts) {
  namespace placement = analytics_events::ad_placement;
  payouts.Register(
      gm, reward_order::kRefuel, placement::kFuelRefilling, [this] { return GameManager::IsShown(refillPetrolPanel); },
      [this] { RefillWithAd(); });
  payouts.Register(
      gm, reward_order::kTowTruck, placement::kTowTruckOn, [this] { return GameManager::IsShown(callTowTruckPanel); },
      [this] { CallTowTruckWithAd(); });
}

}  // namespace city
