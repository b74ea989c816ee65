#pragma once
// The city's reward pop-ups: every 30 to 49 seconds of free play a small
// offer appears for 10 seconds (one list on foot, one while driving); its
// button opens an offer panel that pauses the game, whose watch-ad button
// asks for a rewarded ad. When the ad pays, the reward dispatcher calls
// PayShownOffer, which gives the reward of the first offer panel shown.
//
// Offers that could only be taken once (unlocks, follows) stop appearing
// once taken; see IsEligible.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Engine;
class Image;
class Text;
}  // namespace engine

class RewardPopUps : public engine::Behaviour {
 public:
  using ObjectRef = engine::Ref<engine::SceneObject>;

  // The first pop-up manager created on `engine`; null once its scene is
  // gone (and on any other engine).
  static RewardPopUps* Instance(engine::Engine& engine);

  static constexpr int kMinInterval = 30;  // seconds, both inclusive
  static constexpr int kMaxInterval = 49;
  // The car of allCars each reward car offer unlocks.
  static constexpr int kRewardCar1 = 4;
  static constexpr int kRewardCar2 = 6;

  std::vector<ObjectRef> player_AdPopUps, car_AdPopUps;
  ObjectRef currentPopup;
  float popupShowTime = 10.f;
  float popupInterval = 0.f, timer = 0.f;
  bool isShow = false;
  bool isPopupActive = false;

  // Offer panels.
  ObjectRef cash_2500_Panel, cash_4000_Panel, cash_5000_Panel, cash_6000_Panel, instantClientPanel,
      premiumBuyerPanel, damageProtectionPanel, carWashPanel, garagePanel, businessConsultantPanel,
      parkingSlotPanel, unlockCar1Panel, unlockCar2Panel;
  // Confirmations.
  ObjectRef rewarded_2500_Panel, rewarded_4000_Panel, rewarded_5000_Panel, rewarded_6000_Panel,
      rewarded_CarWash_Panel, rewarded_Garage_Panel, rewarded_ParkingSlot_Panel, rewarded_UnlockCar1_Panel,
      rewarded_UnlockCar2_Panel;
  ObjectRef instantClientBtn, premiumBuyerBtn;
  bool isPremiumBuyer = false;
  ObjectRef damageProtectionBar;
  engine::Ref<engine::Image> ProtectionBar;
  bool isDamageProtectionOn = false;
  ObjectRef afterAdConsultantPanel;
  engine::Ref<engine::Text> tipTxt;
  std::vector<std::string> tips;
  int tipCounter = 0;

  // The city's objects the pop-ups read (wired by the city's builder): the
  // on-foot and driving HUDs, the wallet's gain label, and the city's cars
  // by index.
  ObjectRef fp_Canvas, car_canvas;
  engine::Ref<engine::Text> incCoins;
  std::vector<ObjectRef> allCars;

  // What the car dealing does when these offers pay: bring the current car's
  // buyer now, and have it make the premium offer; and a reward car's unlock
  // handling (given its car root). Unset, the reward is logged and skipped.
  std::function<void()> bringBuyerNow;
  std::function<void()> makePremiumOffer;
  std::function<void(engine::SceneObject*)> unlockRewardCar;

  RewardPopUps() = default;

  // ---- the cycle
  void StartPopUps();
  void HideAllPopUps();
  // Whether the pop-up at `index` of the on-foot (`driving` false) or
  // driving list may still be offered.
  bool IsEligible(int index, bool driving) const;

  // ---- offer buttons (each opens its panel and pauses the game)
  void Cash_2500_Btn();
  void Cash_4000_Btn();
  void Cash_5000_Btn();
  void Cash_6000_Btn();
  void GetInstantClientBtn();
  void GetPremiumBuyerBtn();
  void GetDamageProtectionBtn();
  void GetCarWashBtn();
  void GetGarageBtn();
  void GetBusinessConsultantBtn();
  void GetParkingSlotBtn();
  void GetUnlockCar1Btn();
  void GetUnlockCar2Btn();
  // On every offer panel.
  void WatchAd_Btn();
  void CloseBtn();
  void ConsultantPanelOff();

  // The ad paid in the city: the game runs again, and the first offer panel
  // shown gets its reward. Returns whether one was shown.
  bool PayShownOffer();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void ChoosePopup();
  void HidePopup();
  void OpenOffer(const ObjectRef& panel);
  void PayCash(const ObjectRef& confirmation, int amount);
  void UnlockFlag(std::string_view key, const ObjectRef& confirmation);
  void UnlockCar(std::string_view key, const ObjectRef& confirmation, int carIndex);
  void DamageProtection(float dt);
  bool Warn(std::string_view what);
  engine::SceneObject* CarAt(int index, std::string_view key);

  std::vector<std::string> warned_;
};
