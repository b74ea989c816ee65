/*
 * Takes a car through the wash bay as a chain of timed coroutines started on the car itself.
 * Driving into a "Wash" volume closes the station and runs Entry, which parks the car and arms the
 * wash button. The press leads either to Washing and then AfterWash, or, when the wallet is short,
 * to Refused and then LeaveUnwashed. Both exits end in CloseBay and clear busy_ and car_, which
 * keep the bay to one car at a time. StationReArm later re-opens the volume by distance. The
 * routines recheck the city and the car after their waits, as either may be gone by then.
 */
#include "game/city/wash.h"

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/core/transform.h"
#include "engine/media/animator.h"
#include "engine/media/particle_system.h"
#include "engine/ui/button.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/volume_table.h"
#include "game/city/car_entry.h"
#include "game/city/city_layout.h"
#include "game/city/game_manager.h"
#include "game/city/tutorial.h"
#include "game/events/game_events.h"
#include "game/state/keys.h"
#include "game/state/reward_pop_ups.h"
#include "game/state/wallet.h"
#include "platform/tween/tween.h"
#include "platform/vehicle/car_controller.h"

namespace city {

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vector3;

// What the wash costs, how long each of its steps takes and where the
// machine's parts move.
constexpr struct {
  // Serves three uses: the sum charged, the amount added to the car's sell price and the figure
  // sent to analytics.
  int price = 1000;
  // Entry: fade in, car in the bay, fade back.
  float entryStep = 1.f;
  // The wash itself.
  float pressButton = 1.2f;
  // Used for both the push in and the release, so the two moves and the waits that cover them stay
  // equal.
  float buttonMove = 0.5f;
  float brushesRun = 10.f;
  float releaseButton = 1.8f;
  // Leaving the bay.
  float sparkle = 2.f;
  // The last three steps are shared by the washed and the refused exit. The cameras switch after
  // fadeIn has run out, and cameraBack holds the fade a little longer before it is reversed.
  float fadeIn = 1.f;
  float cameraBack = 0.5f;
  float fadeOut = 1.f;
  // Refused for lack of cash.
  float panelOut = 1.f;
  float beforeFade = 0.3f;
  // The brush gantry and the third brush swing there and back for the 10 s.
  int brushLegs = 12;
  // Seconds for one leg of a swing. The even leg count brings a part back to where it started.
  float brushLeg = 1.f;
  // Local positions of the machine's button. In and out share x and differ by about 0.001 on y and
  // on z.
  Vector3 buttonIn{-0.00002798932f, -0.00214f, 0.0157f};
  Vector3 buttonOut{-0.00002798932f, -0.003127662f, 0.01668245f};
  Vector3 gantryTo{-8.24f, 7.129997f, 2.5f};
  Vector3 thirdBrushTo{0.02f, 0.74f, 3.f};
  // Zero-based index into the shop's brushes.
  int thirdBrush = 2;
  // The wash button's pointing hand.
  int buttonHand = 2;
  // The station re-opens only beyond this distance: at exactly 30 it stays closed.
  float reArmDistance = 30.f;
  // Passed for both dirt values after a wash, so 1 rather than 0 means clean here.
  float clean = 1.f;
} kWash;

using engine::SetShown;

// An object without a tween is left as it is; the same holds for Backward.
void Restart(SceneObject* o) {
  if (tween::Tween* t = tween::Of(o)) t->Restart();
}
void Backward(SceneObject* o) {
  if (tween::Tween* t = tween::Of(o)) t->PlayBackward();
}

engine::Button* ButtonOf(const Ref<SceneObject>& o) { return o ? o->GetComponent<engine::Button>() : nullptr; }

}  // namespace

// The volume is switched off before WashOn decides anything, so a car turned away closes the
// station too and depends on StationReArm to open it again. Reward pop-ups are hidden only once
// the whole tutorial is done.
void Wash::RegisterVolumes(VolumeTable& table) {
  table.OnCar("Wash", [this](Car_Col_Detection& car, SceneObject& v) {
    // The car keeps the station to re-open it once it has driven off.
    car.trigger = &v;
    v.SetActive(false);
    if (gm.prefs().GetInt(keys::Tutorial) == 1) gm.HideRewardPopups();
    WashOn(car, v);
  });
}

// The shop is a component of the volume last entered by an accepted car, and is null before the
// first visit, so callers test the result.
CarWashShop* Wash::Shop() const { return station_ ? station_->GetComponent<CarWashShop>() : nullptr; }

// Driving HUD, exit button and car controls switch together; changing one alone would leave the
// player half in control during the wash.
void Wash::TakeControl(Car_Col_Detection& car, bool driver) {
  gm.DrivingHud(driver);
  // Nobody gets out in the middle of the bay.
  GameManager::SetShown(gm.carEntry().exitCarButton, driver);
  if (vehicle::CarController* c = car.carController.get()) c->SetCanControl(driver);
}

// Fading out only starts the tween backwards and leaves the panel shown. The caller has to wait
// for it and then hide the panel, as Entry does itself and the exits do through CloseBay.
void Wash::Fade(bool in) {
  if (in) {
    GameManager::SetShown(gm.fadePanel, true);
    Restart(gm.fadePanel.get());
  } else {
    Backward(gm.fadePanel.get());
  }
}

void Wash::BayCamera(bool on) {
  GameManager::SetShown(gm.carCam, !on);
  if (CarWashShop* shop = Shop()) SetShown(shop->camera, on);
}

// The two animator flags are kept opposite, so the attendant is either idle or pressing. A shop
// without an attendant or animator is skipped.
void Wash::Attendant(bool pressing) {
  CarWashShop* shop = Shop();
  SceneObject* guy = shop ? shop->carWasherCharacter.get() : nullptr;
  auto* anim = guy ? guy->GetComponentInChildren<engine::Animator>(true) : nullptr;
  if (!anim) return;
  anim->SetBool("IsIdle", !pressing);
  anim->SetBool("IsButtonPress", pressing);
}

// Common end of both exits, called after the fade has played back. Dropping the listeners keeps
// the wash button from acting until the next Entry arms it.
void Wash::CloseBay() {
  GameManager::SetShown(carWashPanel, false);
  if (engine::Button* b = ButtonOf(washButton)) b->onClick.RemoveAllListeners();
  GameManager::SetShown(gm.fadePanel, false);
}

// ---- entry ------------------------------------------------------------------

void Wash::WashOn(Car_Col_Detection& car, SceneObject& volume) {
  if (busy_) {
    // One car at a time; a second one is turned away as if the station
    // were closed, and re-opens it later like any other.
    gm.log().Warning("the car wash is busy with another car");
    return;
  }
  // The shared state is set before the routine starts, since Shop() and WashBtn read station_ and
  // car_ while it runs.
  busy_ = true;
  refused_ = false;
  car_ = &car;
  station_ = &volume;
  car.StartCoroutine(Entry(&car, &volume));
}

// Three steps of 1 s each: fade in, car placed behind the fade, fade back. The wash button
// therefore appears about 3 s after the car drives in.
engine::Routine Wash::Entry(Ref<Car_Col_Detection> carRef, Ref<SceneObject> stationRef) {
  // The routine runs on the car; the city may go while it waits.
  Ref<GameManager> city(&gm);
  if (Car_Col_Detection* car = carRef.get()) TakeControl(*car, false);
  Fade(true);
  co_await engine::Wait(kWash.entryStep);
  if (!city || !carRef) co_return;

  Car_Col_Detection* car = carRef.get();
  if (SceneObject* station = stationRef.get())
    if (SceneObject* bay = station->GetChild(0)) car->PlaceAt(*bay->transform());
  // Kinematic while the car sits at its new place behind the fade, and released when the fade
  // starts back.
  car->SetKinematic(true);
  // The tutorial's cut-scene camera, if still on, gives way before the bay camera is turned on.
  if (gm.tutorial().tut_CarWashCutSceneCam && GameManager::IsShown(gm.tutorial().tut_CarWashCutSceneCam))
    GameManager::SetShown(gm.tutorial().tut_CarWashCutSceneCam, false);
  BayCamera(true);
  co_await engine::Wait(kWash.entryStep);
  if (!city || !carRef) co_return;

  Fade(false);
  carRef->SetKinematic(false);
  co_await engine::Wait(kWash.entryStep);
  if (!city || !carRef) co_return;

  GameManager::SetShown(gm.fadePanel, false);
  GameManager::SetShown(carWashPanel, true);
  GameManager::SetShown(washButton, true);
  if (washButton)
    SetShown(washButton->GetChild(kWash.buttonHand), gm.prefs().GetInt(keys::Tut_CarWash) != 1);
  if (engine::Button* b = ButtonOf(washButton)) {
    // The button is reused on every visit, so old listeners go first and a press calls WashBtn
    // once. The listener holds a reference to the city and looks the wash up at press time.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([city] {
      if (GameManager* g = city.get()) g->wash().WashBtn();
    });
  }
  GameManager::SetShown(gm.cashCanvas, true);
  SetShown(gm.CashChild(layout::kCashChildCash), true);
}

// ---- the paid wash ------------------------------------------------------------

void Wash::WashBtn() {
  Car_Col_Detection* car = car_.get();
  // Hiding the button straight away makes a second press fall out here, so one visit cannot be
  // charged twice.
  if (!car || !GameManager::IsShown(washButton)) return;
  GameManager::SetShown(washButton, false);
  if (!wallet::CanAfford(gm.prefs(), kWash.price)) {
    refused_ = true;
    // Cleared before Refused starts waiting; an OK left from an earlier refusal would end the wait
    // at once.
    okPressed_ = false;
    GameManager::SetShown(gm.car_InsufficiantCash, true);
    if (engine::Button* ok = ButtonOf(carWashPanel_InsufficiantCash_OkBtn)) {
      // The panel's own close button gives way to the wash's OK, which
      // takes the car out of the bay.
      if (gm.car_InsufficiantCash)
        if (SceneObject* close = gm.car_InsufficiantCash->Find("CloseBtn")) close->SetActive(false);
      GameManager::SetShown(carWashPanel_InsufficiantCash_OkBtn, true);
      ok->onClick.RemoveAllListeners();
      Ref<GameManager> city(&gm);
      ok->onClick.AddListener([city] {
        if (GameManager* g = city.get()) g->wash().InsufficiantCast_OkBtn();
      });
    }
    car->StartCoroutine(Refused(car));
    return;
  }
  car->StartCoroutine(Washing(car));
}

// Expects the price to be affordable, which WashBtn has checked. With the current timings the car
// is clean 1.2 + 0.5 + 10 + 1.8 + 0.5 = 14 s after the press, and AfterWash takes another 4.5 s to
// leave the bay.
engine::Routine Wash::Washing(Ref<Car_Col_Detection> carRef) {
  Ref<GameManager> city(&gm);
  Car_Col_Detection* car = carRef.get();
  engine::Store& prefs = gm.prefs();
  // Read before the first wait and kept for the analytics at the end.
  const int c = car->carIndex();
  wallet::Spend(prefs, {gm.decCoins, gm.incCoins}, kWash.price);
  // The wash adds its price to the car's value, clean car or not.
  prefs.SetInt(keys::CarSellPrice(c), prefs.GetInt(keys::CarSellPrice(c)) + kWash.price);
  Attendant(true);
  co_await engine::Wait(kWash.pressButton);
  if (!city || !carRef) co_return;

  if (CarWashShop* shop = Shop()) tween::MoveLocal(shop->button.get(), kWash.buttonIn, kWash.buttonMove);
  co_await engine::Wait(kWash.buttonMove);
  if (!city || !carRef) co_return;

  carRef->isCarWashing = true;
  if (CarWashShop* shop = Shop()) {
    SetShown(shop->waterParticles, true);
    if (SceneObject* water = shop->waterParticles.get())
      if (auto* ps = water->GetComponent<engine::ParticleSystem>()) ps->Play();
    if (auto* t = tween::MoveLocal(shop->allBrushes.get(), kWash.gantryTo, kWash.brushLeg)) t->SetPingPong(kWash.brushLegs);
    // The brush at index 2 gets a scripted move as well as its own tween; the others only restart
    // the tween they carry.
    for (size_t i = 0; i < shop->brushes.size(); ++i) {
      SceneObject* brush = shop->brushes[i].get();
      if (i == static_cast<size_t>(kWash.thirdBrush)) {
        if (auto* t = tween::MoveLocal(brush, kWash.thirdBrushTo, kWash.brushLeg)) t->SetPingPong(kWash.brushLegs);
        // Its own spin goes on beside the move.
        for (tween::Tween* own : brush ? brush->GetComponents<tween::Tween>() : std::vector<tween::Tween*>{})
          if (!own->scripted) own->Restart();
      } else {
        Restart(brush);
      }
    }
  }
  Attendant(false);
  co_await engine::Wait(kWash.brushesRun);
  if (!city || !carRef) co_return;

  Attendant(true);
  co_await engine::Wait(kWash.releaseButton);
  if (!city || !carRef) co_return;

  if (CarWashShop* shop = Shop()) tween::MoveLocal(shop->button.get(), kWash.buttonOut, kWash.buttonMove);
  co_await engine::Wait(kWash.buttonMove);
  if (!city || !carRef) co_return;

  car = carRef.get();
  car->isCarWashing = false;
  car->SetDirt(kWash.clean, kWash.clean);
  car->ShowDirt(false);
  if (CarWashShop* shop = Shop()) {
    SetShown(shop->waterParticles, false);
    SetShown(shop->sparkleParticle, true);
    if (SceneObject* sparkle = shop->sparkleParticle.get())
      if (auto* ps = sparkle->GetComponent<engine::ParticleSystem>()) ps->Play();
  }
  // Started as a routine of its own, so the analytics below go out now and not after the sparkle
  // and the fades.
  car->StartCoroutine(AfterWash(carRef));
  if (GAManager* ga = GAManager::Instance(gm.engine())) {
    ga->CustomDesignEvent(analytics_events::design::CarWashed(c));
    const CarCustomizationProcess* record = car->record();
    ga->NewResourceEvent(analytics_events::resource::CarWash(record ? record->saveFileName : std::string(), kWash.price));
  }
}

engine::Routine Wash::AfterWash(Ref<Car_Col_Detection> carRef) {
  Ref<GameManager> city(&gm);
  co_await engine::Wait(kWash.sparkle);
  if (!city || !carRef) co_return;

  GameManager::SetShown(gm.cashCanvas, false);
  Fade(true);
  co_await engine::Wait(kWash.fadeIn);
  if (!city || !carRef) co_return;

  carRef->SetKinematic(false);
  BayCamera(false);
  co_await engine::Wait(kWash.cameraBack);
  if (!city || !carRef) co_return;

  Fade(false);
  if (CarWashShop* shop = Shop()) SetShown(shop->sparkleParticle, false);
  Attendant(false);
  co_await engine::Wait(kWash.fadeOut);
  if (!city || !carRef) co_return;

  CloseBay();
  Car_Col_Detection* car = carRef.get();
  const int c = car->carIndex();
  // The bay is released before CarWashed is published, so listeners already find it free.
  busy_ = false;
  car_.reset();
  // With the customization flag set, the driver gets the car back here.
  if (gm.prefs().GetInt(keys::Tut_Customize) == 1) {
    TakeControl(*car, true);
    GameManager::SetShown(gm.cashCanvas, true);
  }
  // Before the customization lesson the car stays without driver control:
  // the tutorial takes it from here.
  gm.engine().events().Publish(game_events::CarWashed{c});
  if (RewardPopUps* popUps = RewardPopUps::Instance(gm.engine())) popUps->StartPopUps();
}

// ---- refused for lack of cash -------------------------------------------------------

engine::Routine Wash::Refused(Ref<Car_Col_Detection> carRef) {
  // The OK button, or the panel going some other way (an ad paid the
  // cash): either way the car leaves the bay unwashed, never stuck in it.
  Ref<GameManager> city(&gm);
  // Hiding the panel counts as an answer too. Whether it is still shown is read after the wait,
  // because only then does LeaveUnwashed have to play it out.
  co_await engine::WaitUntil([this] { return okPressed_ || !GameManager::IsShown(gm.car_InsufficiantCash); });
  if (!city || !carRef) co_return;
  const bool stillShown = GameManager::IsShown(gm.car_InsufficiantCash);
  co_await LeaveUnwashed(carRef, stillShown);
}

void Wash::InsufficiantCast_OkBtn() {
  // A press counts only while a refusal is open.
  if (!refused_) return;
  okPressed_ = true;
}

// Takes 1 + 0.3 + 1 + 0.5 + 1 = 3.8 s with the panel still up, and 2.8 s when it has already gone.
// Control always returns to the driver here, whatever the tutorial's state.
engine::Routine Wash::LeaveUnwashed(Ref<Car_Col_Detection> carRef, bool panelStillShown) {
  Ref<GameManager> city(&gm);
  GameManager::SetShown(carWashPanel_InsufficiantCash_OkBtn, false);
  if (panelStillShown) {
    if (gm.car_InsufficiantCash)
      if (auto* t = gm.car_InsufficiantCash->GetComponentInChildren<tween::Tween>(true)) t->PlayBackward();
    co_await engine::Wait(kWash.panelOut);
    if (!city || !carRef) co_return;
    GameManager::SetShown(gm.car_InsufficiantCash, false);
  }
  // Outside the branch above on purpose: WashBtn hid the close button, so it has to come back
  // however the panel went away.
  if (gm.car_InsufficiantCash)
    if (SceneObject* close = gm.car_InsufficiantCash->Find("CloseBtn")) close->SetActive(true);
  co_await engine::Wait(kWash.beforeFade);
  if (!city || !carRef) co_return;

  Fade(true);
  co_await engine::Wait(kWash.fadeIn);
  if (!city || !carRef) co_return;

  carRef->SetKinematic(false);
  BayCamera(false);
  co_await engine::Wait(kWash.cameraBack);
  if (!city || !carRef) co_return;

  Fade(false);
  co_await engine::Wait(kWash.fadeOut);
  if (!city || !carRef) co_return;

  CloseBay();
  TakeControl(*carRef, true);
  refused_ = false;
  busy_ = false;
  car_.reset();
}

// ---- re-arm ---------------------------------------------------------------------

void Wash::StationReArm() {
  // Goes by the volume each car remembers in trigger. That reference is not cleared on re-opening;
  // the activeSelf test makes later passes skip a station that is already open.
  for (const auto& ref : gm.allCars) {
    Car_Col_Detection* car = GameManager::WorldOf(ref.get());
    SceneObject* station = car ? car->trigger.get() : nullptr;
    if (!station || station->activeSelf()) continue;
    const float d = Vector3::Distance(car->transform()->position(), station->transform()->position());
    if (d > kWash.reArmDistance) station->SetActive(true);
  }
}

}  // namespace city
