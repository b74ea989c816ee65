#pragma once
// The trading record of one city car: whether the player owns it, whether
// it is listed and at what asking price, where it stands at each stage of a
// deal, and its card on the office computer. The deals themselves (buying
// from the seller, listing and withdrawing, selling to a buyer) are the
// city's dealing feature, which writes this record and the car's stored
// record ("Car" + c + ... keys) as they happen; the record keeps what the
// car does on its own: its place, its buyers, its card, its timed calls.
//
// Pieces that belong to other features are reached through the city the
// car stands in (CarCity, game/cars/car_city.h) and named calls:
//  - the buyers: BuyerOn sends one of the car's figures (Buyer_AI) with an
//    offer; a figure sent away calls BuyerOn again once he has gone;
//  - the reward pop-ups (RewardPopUps::Instance(engine())): their cycle restarts after
//    a deal, and the instant-client and premium-buyer offers show beside a
//    listing and a buyer on his way.
//
// The two buyer offers pay out for the car they were shown for (the
// engine's instantClientFor / premiumBuyerFor), not for whichever car the
// player last walked past.
//
// A premium offer raises the standing offer itself: the sale conversation's
// texts and "CarSellPrice" show saleValue - 1000, the amount the sale pays,
// and the premium buyer's offer cannot be haggled down (the conversation's
// bargain button stays locked until the next buyer comes).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {
class Button;
class Image;
class InputField;
class Text;
}  // namespace engine

class CarCustomizationProcess : public engine::Behaviour {
 public:
  // Delays of the timed calls.
  static constexpr float kGarageReturnAfterStart = 0.1f;
  static constexpr float kUnattendedReturn = 180.f;
  static constexpr float kKinematicOffDelay = 0.5f;
  static constexpr float kUnlockGarageDelay = 1.f;
  static constexpr float kConfettiTime = 1.2f;
  static constexpr float kAdAfterConfetti = 1.f;
  static constexpr float kBuyerAfterStart = 5.f;
  static constexpr float kBuyerAfterListing = 10.f;
  static constexpr float kInstantClientOfferTime = 7.f;
  static constexpr float kPremiumBuyerOfferTime = 10.f;
  // What a premium buyer takes off the asking price.
  static constexpr int kPremiumDiscount = 1000;
  static constexpr float kCardTween = 0.2f;
  static constexpr float kCardSwap = 0.1f;
  // The owned-cars list grows by this much per car beyond the third.
  static constexpr float kListRowHeight = 200.f;
  static constexpr int kListRowsWithoutGrowth = 3;
  static constexpr float kFirstFill = 100.f;
  static constexpr float kReflectionDistance = 10.f;
  // The cars the tutorial shows before they are bought.
  static constexpr int kTutorialCarA = 0;
  static constexpr int kTutorialCarB = 9;
  // The asking price goes up to the car's price plus this.
  static constexpr int kListingPriceRange = 10000;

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
  // Bottom offset of the owned-cars list recorded when the car joined it.
  float bottom = 0.f;

  // Where the car stands: offered by its seller, parked after a purchase,
  // and parked after a purchase during the tutorial.
  engine::Ref<engine::Transform> beforeBuyPoint;
  engine::Ref<engine::Transform> afterBuyGaragePoint;
  engine::Ref<engine::Transform> tut_AfterBuyGaragePoint;

  // The seller figure and the signs on the car.
  engine::Ref<engine::SceneObject> seller;
  engine::Ref<engine::SceneObject> priceTag;
  engine::Ref<engine::SceneObject> forSale;
  // The painted body, tagged "Car" while the car can be driven off and
  // "Untagged" while it is listed. Found as the child "Body" when unwired.
  engine::Ref<engine::SceneObject> carBody;
  engine::Ref<engine::SceneObject> confettiParticles;

  // The office computer's card of the car.
  engine::Ref<engine::Image> color;
  engine::Ref<engine::Button> state;
  engine::Ref<engine::SceneObject> myCarDetails;
  engine::Ref<engine::SceneObject> purchasedCarsPanel;
  engine::Ref<engine::SceneObject> carDetailPanel;
  engine::Ref<engine::InputField> salePrice;

  // The conversation views.
  engine::Ref<engine::SceneObject> carPurchasingChat, carSellingChat;
  engine::Ref<engine::Text> sellingText, sellerPriceText, buyerPriceText, finalPriceTxt;
  engine::Ref<engine::SceneObject> bargainBtn, buyBtn, notBuyBtn, sellBtn, notSellBtn;
  engine::Ref<engine::SceneObject> buyer_FinalBargainPriceMsg, seller_FinalBargainPriceMsg, withBuyer_BargainBtn,
      withBuyer_Buyer_FinalBargainPriceMsg, withBuyer_Seller_FinalBargainPriceMsg;
  // The buyer figures of this car.
  std::vector<engine::Ref<engine::SceneObject>> buyer;

  // The customization loadout's save name (analytics item id).
  std::string saveFileName;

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
  // Where the seated driver sits in the garage's showroom (the driving
  // seat when unset).
  engine::Ref<engine::Transform> playerOnCar_CS_Point;
  bool isUsingRc2 = false;
  engine::Ref<engine::SceneObject> rc2;
  engine::Ref<engine::SceneObject> mirror;
  engine::Ref<engine::SceneObject> reflectionProb;

  // The second model shown while the car is towed.
  engine::Ref<engine::SceneObject> towedCar;

  // The garage shops' item buttons for this car, and the car's own look and
  // upgrade levels: its paint (of the shops' seventeen), its wheel of the
  // wheel set and its spoiler (-1: none).
  std::vector<engine::Ref<engine::SceneObject>> colorBtns, wheelBtns, upgradeBtns, spoilersBtns;
  int color_Index = 0;
  int wheel_Index = 0;
  int spoiler_Index = -1;
  bool isTyreSizeIncrease = false;
  int speed = 0, handling = 0, brake = 0;

  // The cars the instant-client and premium-buyer offers were last shown
  // for: their rewards go to these cars.
  static engine::Ref<CarCustomizationProcess>& instantClientFor(engine::Engine& engine);
  static engine::Ref<CarCustomizationProcess>& premiumBuyerFor(engine::Engine& engine);

  // Puts the car at `point` (position and rotation), moving its physics
  // body with it.
  void PlaceAt(const engine::Transform& point);
  void PlaceAt(engine::Vector3 position, engine::Quaternion rotation);

  // ---- the office computer's card
  void CarDetailBtn();
  void CarDetailBackBtn();

  // ---- called by other features and by name
  void CarUnlocked();
  void BuyerOn();
  void CarOnGaragePoint();
  void CarOnStartPoint();
  void KinamticOff();
  void ConfettiOff();
  void ShowAd();
  void InstantClientOff();
  void PremiumBuyerOff();
  // The current buyer makes the premium offer: the asking price less 1000.
  void PremiumOffer();

  // The asking price less the current buyer's discount.
  int StandingOffer() const;

  // ---- for the city's dealing feature
  // The card's sale state and the for-sale sign; `clearEntry` empties the
  // card's price entry.
  void ShowListed(bool listed, bool clearEntry);
  // "Car" while the car can be driven off, "Untagged" while listed.
  void TagBody(std::string_view tag);
  void RestartRewardPopUps();
  // A price read back from the store, kept within what the game can
  // produce (never below 0; an asking price at most the car's price plus the
  // listing range); a value outside it is logged and clamped.
  int StoredPrice(std::string_view key, int value, bool askingPrice);

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  bool InCityScene() const;
  void SetKinematic(bool on);
  void StartFuel();
  // The sale conversation's texts and the stored standing offer.
  void ShowStandingOffer();
  void WarnOnce(bool& flag, std::string_view what);

  bool warnedNoBuyers_ = false;
  bool warnedNotListed_ = false;
  bool warnedPremiumDropped_ = false;
  // The premium buyer's conversation has its bargain button locked.
  bool premiumLocked_ = false;
};
