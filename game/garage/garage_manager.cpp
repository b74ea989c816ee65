/*
 * Sets up the garage scene around one car and serves the shops that work on it. Awake registers
 * the instance and the ad payout, then Start picks the car from the stored index and ShowCar
 * readies its controller, driver, customization manager and lesson state. From then on the class
 * buttons call the angle methods, which move the showroom camera and, for three of them, prepare a
 * lesson step. The shops come in through Instance and share the car, the cash labels and the
 * insufficient-cash panel held here.
 */
#include "game/garage/garage_manager.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/media/animator.h"
#include "engine/media/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "game/ads/ad_networks.h"
#include "game/ads/analytics_events.h"
#include "game/ads/ga_manager.h"
#include "game/cars/car_customization_process.h"
#include "game/frontend/loading_manager.h"
#include "game/frontend/scene_names.h"
#include "game/garage/customization_applier.h"
#include "game/state/keys.h"
#include "game/state/reward_manager.h"
#include "game/state/wallet.h"
#include "platform/tween/tween.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/showroom_camera.h"
#include "platform/vehicle_customization/customization_manager.h"
#include "platform/vehicle_customization/modification_canvas.h"

namespace {

// The showroom camera of each shop class.
struct Angle {
  float distance, minY, maxY, orbitX, orbitY;
  int orbiting;  // -1 unchanged, 0 off, 1 on
};
constexpr Angle kWheelAngle{4.1f, -2.f, 35.f, 284.67f, 2.5f, -1};
constexpr Angle kColorAngle{7.2f, -2.f, 35.f, 433.61f, 29.2f, -1};
constexpr Angle kUpgradeAngle{6.f, -2.f, 35.f, 359.6f, 15.3f, -1};
constexpr Angle kSpoilerAngle{5.27f, -2.f, 35.f, 437.92f, 20.f, 0};
constexpr Angle kCustomizeAngle{5.27f, -2.f, 0.f, 416.5974f, 2.8f, 0};

constexpr std::string_view kUnknownCar =
    "GarageManager: GarageCar names car {}, which the garage does not have ({} cars); back to the city";

// Hides the first two children at most, and copes with fewer; later children keep their state. The
// shops' function of the same name hides all of them.
void HideChildren(const engine::Ref<engine::SceneObject>& o) {
  if (engine::SceneObject* p = o.get())
    for (int i = 0; i < p->childCount() && i < 2; ++i) p->GetChild(i)->SetActive(false);
}

// Switches one component of an object on or off and leaves the object itself visible. A null
// reference or an object without that component is passed over.
template <class T>
void Enable(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (engine::SceneObject* p = o.get())
    if (auto* c = p->GetComponent<T>()) c->SetEnabled(on);
}

// A list held still for the lesson keeps its items where the layout puts
// them: laid out once more (its class may not have been shown yet), then
// stopped.
void FreezeLayout(const engine::Ref<engine::SceneObject>& o) {
  if (engine::SceneObject* p = o.get())
    if (auto* layout = p->GetComponent<engine::LayoutGroup>()) {
      layout->Rebuild();
      layout->SetEnabled(false);
    }
}

}  // namespace

GarageManager* GarageManager::Instance(engine::Engine& engine) { return engine.services().Get<GarageManager>(); }

// The payout callback belongs to the reward manager and may be called at any later time, so it
// holds a reference to the garage and looks it up when called, where a plain `this` could dangle.
void GarageManager::Awake() {
  engine().services().Claim(this);
  engine::Ref<GarageManager> self(this);
  RewardManager::SetScenePayout(engine(), frontend::kGarageBuildIndex, [self] {
    if (GarageManager* g = self.get()) g->PayAdCash();
  });
}

void GarageManager::OnDestroy() {
  // Only the registered garage clears the payout. Were another instance destroyed, clearing
  // without this test would take away the callback of the one still in use.
  if (GarageManager::Instance(engine()) == this)
    RewardManager::ClearScenePayout(engine(), frontend::kGarageBuildIndex);
}

void GarageManager::OnApplicationQuit() { prefs().SetInt(keys::ComesFromGarage, 0); }

// Any stored value other than 1 counts as pending. The value is read afresh on each call, so a
// lesson that ends during the visit takes effect at the next check.
bool GarageManager::tutorialPending() const { return prefs().GetInt(keys::Tut_Customize) != 1; }

// Null before Start has chosen a car, after Start has refused the index, or when the car has no
// such component, so callers must check. The same holds for record().
CustomizationApplier* GarageManager::applier() const {
  return car ? car->GetComponent<CustomizationApplier>() : nullptr;
}
CarCustomizationProcess* GarageManager::record() const {
  return car ? car->GetComponent<CarCustomizationProcess>() : nullptr;
}

void GarageManager::Start() {
  const int index = prefs().GetInt(keys::GarageCar);
  // With 12 cars, indices 0 to 11 pass if their slot is filled; -1, 12 and an empty slot all end
  // the visit. The range is tested first, so the list is never read outside its bounds.
  if (index < 0 || index >= static_cast<int>(allCars.size()) || !allCars[static_cast<size_t>(index)]) {
    // The store names a car this garage cannot show: nothing here can be
    // bought for it, so the visit ends at once and the city keeps the
    // player where it finds him.
    log().Warningf(kUnknownCar, index, allCars.size());
    if (auto* loading = LoadingManager::Instance(engine()))
      loading->LoadScene(frontend::kCityScene);
    else
      sceneManager().LoadScene(frontend::kCityScene);
    // Returning here leaves `car` unset, so applier() and record() give null while the city loads.
    return;
  }
  car = allCars[static_cast<size_t>(index)];
  ShowCar();

  if (auto* ads = TavrenRemoteAds::AdNetworks::Instance(engine())) ads->ShowBannerRectAd(false);
  if (auto* ga = GAManager::Instance(engine())) ga->CustomDesignEvent(analytics_events::design::kInGarage);
}

// Needs `car` to be set, as the object is used without a check; Start calls this only after its
// index test.
void GarageManager::ShowCar() {
  engine::SceneObject* c = car.get();
  c->SetActive(true);
  auto* controller = c->GetComponent<vehicle::CarController>();
  if (controller) {
    controller->SetEnabled(true);
    controller->SetKinematic(false);
    controller->SetCanControl(true);
    controller->StartEngine();
    vehicle::CarController::SetActivePlayerVehicle(engine(), controller);
  }
  const bool pending = tutorialPending();
  CustomizationApplier* holder = applier();
  // While the lesson is pending the applier is not enabled here, though its loadout is still read
  // below and it is still given to the manager.
  if (holder && !pending) holder->SetEnabled(true);
  if (holder) {
    // The levels and spoiler the car comes in with are the ones a preview
    // falls back to.
    currentSpeed = holder->loadout.engineLevel;
    currentHandling = holder->loadout.handlingLevel;
    currentBrake = holder->loadout.brakeLevel;
    current_SpoilerIndex = holder->loadout.spoiler;
  }
  // The shops get this same object back from the manager's CurrentVehicle() and cast it to the
  // applier, so this call decides which car their purchases change. It is null when the car has no
  // applier.
  if (auto* manager = carCustomizationManagerScript.get()) manager->SetCurrentVehicle(holder);

  CarCustomizationProcess* rec = record();
  if (engine::SceneObject* driver = playerInCar.get()) {
    // The seat made for customization is preferred, then the ordinary in-car point. Without a
    // record there is no seat, and the driver is just attached to the car and shown.
    engine::Transform* seat = rec ? (rec->playerOnCar_CS_Point ? rec->playerOnCar_CS_Point.get()
                                                               : rec->playerInCarPoint.get())
                                  : nullptr;
    // The car becomes the parent before the seat's pose is applied, so the pose is set under the
    // new parent and the driver then moves with the car.
    driver->transform()->SetParent(c->transform(), false);
    if (seat) {
      driver->transform()->SetPositionAndRotation(seat->position(), seat->rotation());
      driver->transform()->SetLocalScale(seat->localScale());
    }
    driver->SetActive(true);
  }
  // A car without a record still gets the spoilers; only a record that says isNonSpoiler hides
  // them.
  engine::SetShown(spoilers, !(rec && rec->isNonSpoiler));

  // The lesson's material stays on these meshes until the colour shop swaps in
  // purchasedCarMaterial, when the red paint is picked.
  if (pending) {
    for (auto& mesh : tut_CarMeshes)
      if (engine::MeshRenderer* m = mesh.get(); m && tut_CarMaterial) m->SetMaterial(tut_CarMaterial);
    if (backBtn) backBtn->gameObject()->SetActive(false);
    if (driveBtn) driveBtn->gameObject()->SetActive(false);
  }
}

// ---- the class angles ------------------------------------------------------------

void GarageManager::SetAngle(float distance, float minY, float maxY, float orbitX, float orbitY, int orbiting) {
  vehicle::ShowroomCamera* cam = showroomCameraScript.get();
  if (!cam) return;
  cam->distance = distance;
  cam->minY = minY;
  cam->maxY = maxY;
  cam->orbitX = orbitX;
  cam->orbitY = orbitY;
  // With -1 the camera keeps orbiting or standing as it was; 0 stops it and 1 starts it.
  if (orbiting >= 0) cam->orbitingNow = orbiting == 1;
}

// The camera moves on every call, but the rest runs only during the lesson: the class button stops
// responding and the list is held still, so the item the hand points at stays in its place.
void GarageManager::WheelSelectionAngle() {
  const Angle& a = kWheelAngle;
  SetAngle(a.distance, a.minY, a.maxY, a.orbitX, a.orbitY, a.orbiting);
  if (!tutorialPending()) return;
  if (auto* canvas = canvasModification.get(); canvas && canvas->rimButton) canvas->rimButton->SetInteractable(false);
  FreezeLayout(wheelsLayout);
  Enable<engine::ScrollRect>(wheelScrollView, false);
  HideChildren(tut_Wheel);
  // The first wheel of the list beckons.
  if (engine::SceneObject* list = wheelScrollView.get(); list && list->childCount() > 0)
    if (engine::SceneObject* content = list->GetChild(0); content->childCount() > 0) {
      // The scroll view's first child is taken as the content and that child's first child as the
      // first wheel. The child counts are tested on the way, so an empty list simply has nothing
      // to animate.
      engine::SceneObject* first = content->GetChild(0);
      if (auto* anim = first->GetComponent<engine::Animator>()) anim->SetEnabled(true);
      if (auto* tween = first->GetComponent<tween::Tween>()) tween->SetEnabled(true);
    }
  engine::SetShown(selectWheelHand, true);
}

void GarageManager::ColorSelectionAngle() {
  const Angle& a = kColorAngle;
  SetAngle(a.distance, a.minY, a.maxY, a.orbitX, a.orbitY, a.orbiting);
  if (!tutorialPending()) return;
  if (auto* canvas = canvasModification.get(); canvas && canvas->bodyPaintButton)
    canvas->bodyPaintButton->SetInteractable(false);
  FreezeLayout(colorsLayout);
  Enable<engine::ScrollRect>(colorScrollView, false);
  HideChildren(tut_Color);
  engine::SetShown(selectColorHand, true);
}

// Same pattern as the wheel and colour classes, except that there is no scroll view to stop, only
// the layout.
void GarageManager::UpgradeSelectionAngle() {
  const Angle& a = kUpgradeAngle;
  SetAngle(a.distance, a.minY, a.maxY, a.orbitX, a.orbitY, a.orbiting);
  if (!tutorialPending()) return;
  HideChildren(tut_Upgrade);
  if (auto* canvas = canvasModification.get(); canvas && canvas->upgradeButton)
    canvas->upgradeButton->SetInteractable(false);
  FreezeLayout(upgradeLayout);
  engine::SetShown(selectEngineHand, true);
}

void GarageManager::SpoliersSelectionAngle() {
  const Angle& a = kSpoilerAngle;
  SetAngle(a.distance, a.minY, a.maxY, a.orbitX, a.orbitY, a.orbiting);
}

void GarageManager::CustomizeSelectionAngle() {
  const Angle& a = kCustomizeAngle;
  SetAngle(a.distance, a.minY, a.maxY, a.orbitX, a.orbitY, a.orbiting);
}

// ---- the ad for cash -------------------------------------------------------------

void GarageManager::WatchAdForCash() {
  // Nothing is paid here. The cash comes later through the callback registered in Awake, which
  // ends in PayAdCash.
  if (auto* ads = TavrenRemoteAds::AdNetworks::Instance(engine())) ads->ShowRewardedAd();
}

void GarageManager::PayAdCash() {
  // The panel being up is the condition for payment, and hiding it comes before the payment. A
  // second call for the same showing therefore finds it hidden and pays nothing: 1000 in cash
  // becomes 3500, not 6000.
  if (!engine::IsShown(customizationPanel_InsufficiantCash)) return;
  customizationPanel_InsufficiantCash->SetActive(false);
  wallet::Earn(prefs(), {decCoins, incCoins}, kAdCash);
}

void GarageManager::ShowInsufficientCash() {
  engine::SceneObject* panel = customizationPanel_InsufficiantCash.get();
  if (!panel) return;
  panel->SetActive(true);
  if (auto* show = panel->GetComponent<tween::Tween>()) show->PlayForward();
  if (engine::Button* ok = customizationPanel_InsufficiantCash_OkBtn.get()) {
    // The panel is reused for each refused purchase. Without this, every showing would add one
    // more listener, and after three showings a single tap would start three closing routines.
    ok->onClick.RemoveAllListeners();
    engine::Ref<GarageManager> self(this);
    ok->onClick.AddListener([self] {
      if (GarageManager* g = self.get()) g->StartCoroutine(g->CloseInsufficientCash());
    });
  }
}

engine::Routine GarageManager::CloseInsufficientCash() {
  engine::Ref<engine::SceneObject> panel = customizationPanel_InsufficiantCash;
  if (panel)
    if (auto* show = panel->GetComponent<tween::Tween>()) show->PlayBackward();
  // Gives the backward tween its second to play; hiding the panel at once would cut it off.
  co_await engine::Wait(kPanelCloseDelay);
  engine::SetShown(panel, false);
}
