#pragma once
// The dealership's office: the computer at the desk (the camera flies to
// its screen, the list of owned cars), putting a parked car on sale or
// taking it off, and the office name on the sign.
//
// The computer. UseComputerBtn flies the player camera to the screen and
// opens the computer panel 1.8 s later; ComputerPanelBackBtn flies it back
// and gives the on-foot HUD back 2 s later. The third-person camera orbits
// the character every frame and would pull the camera straight back, so it
// is held still from the moment the flight starts until the camera is home
// again. The owned-cars list has a back button of its own
// (OwnedCarsBackBtn): it covers the computer panel, whose back button would
// otherwise be out of sight.
//
// The name editor is offered on the computer: its "OFFICE NAME" button
// (EditOfcNameBtn) leaves the computer for the sign -- the camera flight
// ends there, the sign camera takes over -- and opens the name panel. Once
// the name is updated, the short cut scene at the sign plays and the
// player walks on from the office's tutorial spot. Outside the tutorial the
// map comes back with the rest of the HUD; during the tutorial it stays
// hidden, as every lesson keeps it.
//
// Listing. PutItOnSaleButton (beside a parked owned car) and the computer
// card's "SALE" button open the same price panel through OpenPricePanel:
// the slider's bounds follow the current car's price, the price shown and
// picked start at that price, and the slider keeps wherever it was left.
// A car that is already listed, or not the player's, is never offered the
// price panel; RemoveItFromSale withdraws only a listed car, so a second
// tap on a stale button cannot list the car at no price.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/cars/car_customization_process.h"
#include "game/city/city_feature.h"

class Car_Col_Detection;
namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace city {

class Office : public Feature {
 public:
  using Feature::Feature;

  void RegisterVolumes(VolumeTable& table) override;

  // Seconds from the tap to the computer panel, and from the back tap until
  // the camera is home.
  static constexpr float kComputerPanelDelay = 1.8f;
  static constexpr float kComputerCamOutTime = 2.f;
  // Length of the cut scene at the sign.
  static constexpr float kCutSceneTime = 3.f;
  // The asking price goes up to the car's price plus this.
  static constexpr int kListingPriceRange = CarCustomizationProcess::kListingPriceRange;

  using ObjectRef = engine::Ref<engine::SceneObject>;
  // The buttons beside a car in the lot and at the desk.
  ObjectRef putItOnSaleButton, removeItFromSaleButton, useComputerButton;
  // The listing's price panel.
  ObjectRef putPriceOnCarPanel;
  // The computer: its panel, the owned-cars list panel, and the list's
  // content (the cards) inside its place holder, which grows with the list.
  ObjectRef computerPanel, computerPanel_OwnedCars, computerPanel_Content, placeHolder_Content;
  // The camera's flight to the computer screen and back: where it goes, where
  // it started, which way it is going.
  engine::Ref<engine::Transform> computerCamTarget;
  engine::Vector3 computerCamStartPos;
  engine::Quaternion computerCamStartRot;
  bool isComputerCamIn = false, isComputerCamOut = false;
  // One frame of that flight (the city's frame loop calls it).
  void CameraGlide(float dt);

  // The cars on the owned-cars list.
  int totalOwnCars = 0;
  // The office sign, the name editor, and the camera that frames the sign
  // while its name is edited.
  engine::Ref<engine::Text> officeNametxt;
  ObjectRef changeOfcNamePanel;
  ObjectRef officeTxtChangeCamera;

  void UseComputerBtn();
  void ComputerPanelOn();
  void OwnedCarsBtn();
  void OwnedCarsBackBtn();
  void ComputerPanelBackBtn();
  void PutItOnSaleButton();
  // The price panel's way out without listing (its child 1, hidden during
  // the sale lesson, which must end in a listing).
  void PutPricePanelBackBtn();
  void RemoveItFromSale();
  void EditOfcNameBtn();
  void Tut_AfterOfcNameCutScene();
  void Call_Tut_AfterOfcNameCutScene();

  // Shows the price panel for the current car (gm.car) with the slider set
  // up for it; false, with nothing shown, when the current car cannot be
  // listed (none, not owned, already listed).
  bool OpenPricePanel();

  // The computer's list of owned cars: a car joins it once it is the
  // player's (its seller leaves) and leaves it once sold. Beyond the third
  // car the list grows a row.
  void JoinOwnedList(CarCustomizationProcess& car);
  void LeaveOwnedList(CarCustomizationProcess& car);

 private:
  CarCustomizationProcess* CurrentRecord(const char* action);
  void ComputerCamHome();
  // A car taking a dealership slot stores its pose there and counts as
  // parked; leaving frees the slot.
  void EnterParkingLot(Car_Col_Detection& car, engine::SceneObject& volume);
  void ExitParkingLot(Car_Col_Detection& car);

  bool reportedNoSaleManager_ = false;
};

}  // namespace city
