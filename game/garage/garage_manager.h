#pragma once
// The customization garage's controller ("Garage", build index 3): the
// showroom with one car object per car index, of which it shows the one
// the city sent ("GarageCar"); the shop classes' camera angles; the
// first-time customization lesson; the ad that pays cash when the player
// is short. Everything of the garage reaches it through
// GarageManager::Instance(engine).
//
// A "GarageCar" outside the showroom's list shows the first car, with one
// line in the log, so the visit still ends back in the city.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/media/material.h"

namespace engine {
class AudioSource;
class Button;
class MeshRenderer;
class SceneObject;
class Slider;
class Text;
}  // namespace engine
namespace vehicle {
class ShowroomCamera;
}
namespace vehicle_customization {
class CustomizationManager;
class CustomizationModeController;
class ModificationCanvas;
}  // namespace vehicle_customization

class CustomizationApplier;
class CarCustomizationProcess;

class GarageManager : public engine::Behaviour {
 public:
  using ObjectRef = engine::Ref<engine::SceneObject>;

  // What the ad for cash pays.
  static constexpr int kAdCash = 2500;

  static GarageManager* Instance(engine::Engine& engine);

  ObjectRef drivingCanvas;
  std::vector<ObjectRef> allCars;
  ObjectRef car;
  ObjectRef customizationPanel_InsufficiantCash;
  engine::Ref<engine::Button> customizationPanel_InsufficiantCash_OkBtn;
  ObjectRef cutSceneCam, playerInCar;
  std::shared_ptr<engine::Material> tut_CarMaterial, purchasedCarMaterial;
  ObjectRef tut_DonePanel, cashCanvas;
  engine::Ref<engine::Text> decCoins, incCoins;
  engine::Ref<engine::AudioSource> buttonSound;
  engine::Ref<vehicle_customization::ModificationCanvas> canvasModification;
  engine::Ref<vehicle_customization::CustomizationManager> carCustomizationManagerScript;
  engine::Ref<vehicle_customization::CustomizationModeController> customizationDemoScript;
  engine::Ref<vehicle::ShowroomCamera> showroomCameraScript;
  ObjectRef cust_FadePanel;
  std::array<ObjectRef, 4> currentWheels, newWheel;
  std::array<float, 4> wheelsRadius{};
  int currentSpeed = 0, currentHandling = 0, currentBrake = 0;
  int current_SpoilerIndex = -1;
  engine::Ref<engine::Slider> frontChamber_Slider, rearChamber_Slider, frontForce_Slider, rearForce_Slider;
  ObjectRef spoilers;
  engine::Ref<engine::Button> backBtn, driveBtn;
  ObjectRef tut_Color, tut_Wheel, tut_Upgrade;
  ObjectRef colorScrollView, colorsLayout, selectColorHand;
  ObjectRef buyBtnHand;
  std::vector<engine::Ref<engine::MeshRenderer>> tut_CarMeshes;
  ObjectRef wheelScrollView, wheelsLayout, selectWheelHand;
  ObjectRef upgradeLayout, selectEngineHand;

  // ---- the class buttons' camera angles (the first three also arm the
  // lesson while it is pending)
  void WheelSelectionAngle();
  void ColorSelectionAngle();
  void UpgradeSelectionAngle();
  void SpoliersSelectionAngle();
  void CustomizeSelectionAngle();

  // The insufficient-cash panel's ad: a rewarded ad, paid by the reward
  // dispatcher while the panel is up.
  void WatchAdForCash();
  // Too little cash for a purchase: the shared panel, whose OK button plays
  // its show tween backwards and hides it a second later.
  void ShowInsufficientCash();
  static constexpr float kPanelCloseDelay = 1.f;

  // The garage car's parts.
  CustomizationApplier* applier() const;
  CarCustomizationProcess* record() const;
  bool tutorialPending() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  void ShowCar();
  void PayAdCash();
  engine::Routine CloseInsufficientCash();
  void SetAngle(float distance, float minY, float maxY, float orbitX, float orbitY, int orbiting);
};
