#pragma once
// The trading record of one city car: its index (every per-car key is built
// from it), its price and the seller's lowest offer, the buyers' discounts,
// where it stands at each stage of a deal, and where the driver sits. For now
// it carries the car's data as the scene gives it; the dealing itself (buying,
// listing, selling, the office card) is added on top of these fields.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class CarCustomizationProcess : public engine::Behaviour {
 public:
  int car_Index = 0;

  // Price and haggling.
  int carPrice = 0;        // the seller's price, replaced by an agreed price
  int minimunOffer = 0;    // the lowest the seller's slider goes
  int saleValue = 0;       // the player's asking price while listed
  std::vector<int> buyer_CarPrice;  // a buyer offers saleValue less one of these
  int randomBuyerNo = 0;
  int randomBuyerCarPriceNo = 0;

  // Deal state.
  bool isCarPurchased = false;
  bool isOnSale = false;
  bool isBuyerOn = false;
  bool isCarParked = false;
  bool isCarUnattended = false;

  // Where the car stands: offered by its seller, parked after a purchase,
  // and parked after a purchase during the tutorial.
  engine::Ref<engine::Transform> beforeBuyPoint;
  engine::Ref<engine::Transform> afterBuyGaragePoint;
  engine::Ref<engine::Transform> tut_AfterBuyGaragePoint;

  // The seller figure and the signs on the car.
  engine::Ref<engine::SceneObject> seller;
  engine::Ref<engine::SceneObject> priceTag;
  engine::Ref<engine::SceneObject> forSale;

  // Driving: the seated driver's pose, the exit point, the hands on the
  // wheel (local to the steering wheel), the car's own sound rig.
  engine::Ref<engine::Transform> playerInCarPoint;
  engine::Ref<engine::Transform> carExitPoint;
  engine::Ref<engine::Transform> steeringWheel;
  float rightHandPos_x = 0, rightHandPos_y = 0, rightHandPos_z = 0;
  float rightHandRot_x = 0, rightHandRot_y = 0, rightHandRot_z = 0;
  float leftHandPos_x = 0, leftHandPos_y = 0, leftHandPos_z = 0;
  float leftHandRot_x = 0, leftHandRot_y = 0, leftHandRot_z = 0;
  bool isNonSpoiler = false;
  bool isUsingRc2 = false;
  engine::Ref<engine::SceneObject> rc2;
  engine::Ref<engine::SceneObject> mirror;
  engine::Ref<engine::SceneObject> reflectionProb;

  // The second model shown while the car is towed.
  engine::Ref<engine::SceneObject> towedCar;

  // Puts the car at `point` (position and rotation), moving its physics
  // body with it.
  void PlaceAt(const engine::Transform& point);
  void PlaceAt(engine::Vector3 position, engine::Quaternion rotation);
};
