/*
 * Carries one car's customization between the store, the loadout in memory and the car itself.
 * Enabling marks the car as purchased, reads the loadout, applies it and takes the resulting body
 * colour as the committed one. While the player tries things on, `loadout` may hold previews;
 * `stored_` holds what was last read or written, and SaveLoadout falls back to it piece by piece.
 * The Back_ methods go the other way, putting committed values back on the car and into `loadout`.
 */
#include "game/garage/customization_applier.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/media/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/cars/car_city.h"
#include "game/cars/car_customization_process.h"
#include "game/garage/garage_manager.h"
#include "game/state/keys.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle_customization/paint_manager.h"
#include "platform/vehicle_customization/spoiler_manager.h"
#include "platform/vehicle_customization/upgrade_manager.h"

namespace {

constexpr std::string_view kNotOnSale = "NOT ON SALE";
const engine::Color kStateRed{1.f, 0.f, 0.f, 1.f};
// The camber and spring force of a car whose camber and suspension class
// was not bought.
constexpr float kFactoryCamber = 0.f;
constexpr float kFactorySpring = 65000.f;

// Whether level `level` of a kind is bought for car `c`: the step from
// level - 1 was paid for (level 0 always is).
bool LevelOwned(const engine::Store& s, std::string (*stepKey)(int, int), int level, int c) {
  // Only the last step is looked up: level 3 checks the key for step 2 and not the steps below it.
  return level <= 0 || s.GetInt(stepKey(level - 1, c)) == 1;
}

}  // namespace

void CustomizationApplier::Awake() {
  // The name is part of the store keys. OnEnable, LoadLoadout and SaveLoadout repeat this
  // fallback, so none of them depends on Awake having run first.
  if (saveFileName.empty()) saveFileName = gameObject()->name();
}

const std::string& CustomizationApplier::saveName() const { return saveFileName; }

CarCustomizationProcess* CustomizationApplier::Record() const {
  return GetComponent<CarCustomizationProcess>();
}

int CustomizationApplier::carIndex() const {
  const CarCustomizationProcess* r = Record();
  return r ? r->car_Index : -1;
}

void CustomizationApplier::OnEnable() {
  if (saveFileName.empty()) saveFileName = gameObject()->name();
  // Written before LoadLoadout, which reads the marker back into isPurchased; PlayerCarsData does
  // nothing unless it finds "True" there.
  prefs().SetString(keys::LoadoutPurchased(saveFileName), std::string(keys::kTrue));
  if (autoLoadLoadout) LoadLoadout();
  ApplyLoadout();
  if (CarCity::Of(engine())) PlayerCarsData();
  // Reads the colour back from the car after the loadout was applied. If several paints have a
  // renderer, the last one wins.
  if (vehicle_customization::PaintManager* paints = GetPaintManager())
    for (const auto& paint : paints->paints)
      if (engine::MeshRenderer* body = paint.bodyRenderer.get()) loadout.paint = body->color();
  now_Color = loadout.paint;
}

void CustomizationApplier::LoadLoadout() {
  if (saveFileName.empty()) saveFileName = gameObject()->name();
  if (vehicle::CarController* controller = GetCarController()) controller->LoadStats();
  // Starts from defaults, so a missing or unreadable entry cannot leave values from an earlier
  // load behind.
  loadout = CustomizationLoadout{};
  engine::Store& s = prefs();
  isPurchased = s.GetString(keys::LoadoutPurchased(saveFileName));
  if (s.HasKey(keys::Loadout(saveFileName))) {
    std::string why;
    if (auto read = LoadoutFromJson(s.GetString(keys::Loadout(saveFileName)), &why))
      loadout = *read;
    else
      log().Warningf("{}: the stored customization cannot be read ({}); the car keeps its factory look", saveFileName,
                     why);
  }
  // From here on this is the fallback for pieces that turn out not to be owned.
  stored_ = loadout;
}

void CustomizationApplier::SaveLoadout() {
  if (saveFileName.empty()) saveFileName = gameObject()->name();
  // Only what the player owns is stored; a piece still on preview keeps
  // the value stored before it.
  CustomizationLoadout keep = loadout;
  // Zero alpha means that no colour has been committed, which is how now_Color starts out.
  if (now_Color.a > 0.f) keep.paint = now_Color;
  else keep.paint = stored_.paint;
  // A negative index means no spoiler and is stored without an ownership check. An index past the
  // end of the list, or a missing spoiler manager, counts as not bought.
  if (keep.spoiler >= 0) {
    const vehicle_customization::SpoilerManager* set = GetSpoilerManager();
    const bool bought = set && keep.spoiler < static_cast<int>(set->spoilers.size()) &&
                        set->spoilers[static_cast<size_t>(keep.spoiler)].isPurchased;
    if (!bought) keep.spoiler = stored_.spoiler;
  }
  const int c = carIndex();
  // The upgrade keys need a car index, so without a car record the levels are stored unchecked.
  // For example, with engine level 1 stored and level 3 on preview, the key for step 2 is not 1
  // and level 1 is written again.
  if (c >= 0) {
    const engine::Store& s = prefs();
    if (!LevelOwned(s, keys::SpeedGetCar, keep.engineLevel, c)) keep.engineLevel = stored_.engineLevel;
    if (!LevelOwned(s, keys::HandlingGetCar, keep.handlingLevel, c)) keep.handlingLevel = stored_.handlingLevel;
    if (!LevelOwned(s, keys::BrakeGetCar, keep.brakeLevel, c)) keep.brakeLevel = stored_.brakeLevel;
  }
  prefs().SetString(keys::Loadout(saveFileName), LoadoutToJson(keep));
  // Only the filtered copy becomes the new fallback; `loadout` itself still holds any preview.
  stored_ = keep;
}

void CustomizationApplier::PlayerCarsData() {
  if (isPurchased != keys::kTrue) return;
  CarCustomizationProcess* r = Record();
  if (!r) return;
  if (engine::Image* swatch = r->color.get()) swatch->color = now_Color;
  if (engine::Button* state = r->state.get()) {
    if (auto* image = state->GetComponent<engine::Image>()) image->color = kStateRed;
    if (auto* label = state->gameObject()->GetComponentInChildren<engine::Text>(true))
      label->SetText(std::string(kNotOnSale));
  }
}

void CustomizationApplier::CurrentWheels() {
  GarageManager* gm = GarageManager::Instance(engine());
  vehicle::CarController* controller = GetCarController();
  if (!gm || !controller) return;
  static constexpr const char* kWheelNames[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
  for (size_t i = 0; i < gm->currentWheels.size(); ++i) {
    // Prefers the wheel model wired on the controller and otherwise looks the wheel up by name.
    // The names must stay in the order of the garage's list: front left, front right, rear left,
    // rear right.
    engine::SceneObject* model = i < controller->wheelModels.size() && controller->wheelModels[i]
                                     ? controller->wheelModels[i]->gameObject()
                                     : gameObject()->Find(kWheelNames[i]);
    if (!model) continue;
    // The wheel itself sits two levels below the model, and the last grandchild found is the one
    // kept. A model without grandchildren leaves the old entry in place, though its radius is
    // still updated.
    for (int a = 0; a < model->childCount(); ++a)
      for (int b = 0; b < model->GetChild(a)->childCount(); ++b) gm->currentWheels[i] = model->GetChild(a)->GetChild(b);
    gm->wheelsRadius[i] = controller->wheelRadius;
  }
}

// ---- leaving customization mode ---------------------------------------------------

void CustomizationApplier::Back_ColorBtn() {
  // A car never painted in this visit (nothing committed) keeps its look.
  if (now_Color.a <= 0.f) return;
  vehicle_customization::PaintManager* paints = GetPaintManager();
  if (!paints) return;
  // Only the first two paint entries are restored, and those without a renderer or material are
  // skipped.
  for (size_t i = 0; i < paints->paints.size() && i < 2; ++i)
    if (engine::MeshRenderer* body = paints->paints[i].bodyRenderer.get(); body && body->material)
      body->material->color = now_Color;
  loadout.paint = now_Color;
}

// Puts each upgrade back to the level the garage holds for it, runs the upgrade so the car takes
// that level, then copies the manager's resulting level into the loadout. A held level above
// kMaxUpgradeLevel leaves that upgrade as it is.
void CustomizationApplier::Back_UpgradeBtn() {
  GarageManager* gm = GarageManager::Instance(engine());
  vehicle_customization::UpgradeManager* upgrades = GetUpgradeManager();
  if (!gm || !upgrades) return;
  using vehicle_customization::kMaxUpgradeLevel;
  if (auto* brake = upgrades->GetBrakeUpgrade(); brake && gm->currentBrake <= kMaxUpgradeLevel) {
    brake->brakeLevel = gm->currentBrake;
    upgrades->UpgradeBrake();
    loadout.brakeLevel = upgrades->brakeLevel;
  }
  if (auto* handling = upgrades->GetHandlingUpgrade(); handling && gm->currentHandling <= kMaxUpgradeLevel) {
    handling->handlingLevel = gm->currentHandling;
    upgrades->UpgradeHandling();
    loadout.handlingLevel = upgrades->handlingLevel;
  }
  if (auto* speed = upgrades->GetEngineUpgrade(); speed && gm->currentSpeed <= kMaxUpgradeLevel) {
    speed->engineLevel = gm->currentSpeed;
    upgrades->UpgradeEngine();
    loadout.engineLevel = upgrades->engineLevel;
  }
}

void CustomizationApplier::Back_SpoilersBtn() {
  GarageManager* gm = GarageManager::Instance(engine());
  vehicle_customization::SpoilerManager* set = GetSpoilerManager();
  if (!gm || !set) return;
  int shown = -1;
  for (size_t k = 0; k < set->spoilers.size(); ++k) {
    // A spoiler stays only if it is both the garage's current one and bought. If none qualifies,
    // every model is hidden and -1 is recorded, so the car has no spoiler.
    const bool keep = static_cast<int>(k) == gm->current_SpoilerIndex && set->spoilers[k].isPurchased;
    if (keep) shown = static_cast<int>(k);
    if (engine::SceneObject* model = set->spoilers[k].model.get()) model->SetActive(keep);
  }
  set->SetSpoiler(shown);
  loadout.spoiler = shown;
}

void CustomizationApplier::Back_CustomizationBtn() {
  const int c = carIndex();
  // A bought class keeps its slider values. A car without an index cannot be looked up and is
  // reset like one not bought.
  if (c >= 0 && prefs().GetInt(keys::CarCustomization(c)) == 1) return;
  if (vehicle::CarController* controller = GetCarController()) {
    controller->SetFrontCambers(kFactoryCamber);
    controller->SetRearCambers(kFactoryCamber);
    controller->SetFrontSuspensionsSpring(kFactorySpring);
    controller->SetRearSuspensionsSpring(kFactorySpring);
  }
  if (GarageManager* gm = GarageManager::Instance(engine())) {
    // The sliders are moved without notifying, since the car has already been reset above and
    // needs no second call through their change events.
    for (auto* slider : {gm->frontChamber_Slider.get(), gm->rearChamber_Slider.get()})
      if (slider) slider->SetValueWithoutNotify(kFactoryCamber);
    for (auto* slider : {gm->frontForce_Slider.get(), gm->rearForce_Slider.get()})
      if (slider) slider->SetValueWithoutNotify(kFactorySpring);
  }
}
