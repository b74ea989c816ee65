/*
 * Shows timed offers in the city and hands out a reward once an ad has paid. Update counts a timer
 * down, ChoosePopup shows one eligible entry of the list that fits the visible HUD, and HidePopup
 * ends it and draws the next wait. An offer button opens a panel and stops game time; WatchAd_Btn
 * requests the ad, and PayShownOffer later tells the offer by the panel that is still shown, since
 * no other record of the choice is kept. Unlock rewards write stored flags that IsEligible reads
 * back, so a taken unlock drops out of the cycle.
 */
#include "game/state/reward_pop_ups.h"

#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/shown.h"
#include "engine/core/time.h"
#include "engine/store/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/ads/ga_manager.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"
#include "game/state/xp_manager.h"
#include "platform/vehicle/car_controller.h"

namespace {

// Used both to register the method and to schedule it with Invoke, which finds it by name, so the
// two must stay equal.
constexpr std::string_view kHidePopup = "HidePopup";

using engine::IsShown;
using engine::SetShown;

// The once-only offers: list index -> the stored value that retires it. The
// unlocks sit one place later in the driving list.
struct OnceOnly {
  // Positions in player_AdPopUps and car_AdPopUps. Reordering either scene list means changing
  // these numbers too, or a taken offer would keep appearing and another would vanish in its
  // place.
  int onFoot, driving;
  std::string_view key;
  bool isFollow;  // retired by "Done", else by the int 1
};
constexpr OnceOnly kOnceOnly[] = {
    {4, 5, keys::CarWashUnlocked, false},   {5, 6, keys::GarageUnlocked, false},
    {7, 7, keys::ParkingSlotUnlocked, false}, {8, 8, keys::UnlockedCar1, false},
    {9, 9, keys::UnlockedCar2, false},      {10, 10, keys::FollowYoutube, true},
    {11, 11, keys::FollowLinkedIn, true},   {12, 12, keys::FollowTikTok, true},
    {13, 13, keys::FollowFaceBook, true},   {14, 14, keys::FollowInstagram, true},
    {15, 15, keys::FollowSnapchat, true},
};

}  // namespace

void RewardPopUps::Awake() {
  engine().services().Claim(this);
  RegisterMethod(std::string(kHidePopup), [this] { HidePopup(); });
}

// The cycle runs from the city's start in free play.
void RewardPopUps::Start() { StartPopUps(); }

// ---- the cycle -------------------------------------------------------------

void RewardPopUps::StartPopUps() {
  // Until the stored tutorial value is 1, isShow stays false and Update leaves the timer alone.
  if (prefs().GetInt(keys::Tutorial) != 1) return;
  isShow = true;
  popupInterval = timer = static_cast<float>(random().RangeInclusive(kMinInterval, kMaxInterval));
}

// Clearing isShow stops the countdown until StartPopUps runs again. isPopupActive is left as it
// is: a HidePopup already scheduled still clears it.
void RewardPopUps::HideAllPopUps() {
  isShow = false;
  for (auto& p : player_AdPopUps) SetShown(p, false);
  for (auto& p : car_AdPopUps) SetShown(p, false);
}

// The same index can mean different offers in the two lists: 5 is the garage on foot but the car
// wash while driving. An index with no row, such as 6 on foot or 4 while driving, is a repeatable
// offer and stays eligible.
bool RewardPopUps::IsEligible(int index, bool driving) const {
  for (const OnceOnly& o : kOnceOnly) {
    if ((driving ? o.driving : o.onFoot) != index) continue;
    if (o.isFollow) return prefs().GetString(o.key) != keys::kDone;
    return prefs().GetInt(o.key) != 1;
  }
  return true;
}

void RewardPopUps::Update() {
  const float dt = Behaviour::time().deltaTime();
  if (isShow) {
    timer -= dt;
    // The timer keeps falling below zero while a pop-up is up; HidePopup sets it afresh, so the 30
    // to 49 seconds run from the end of one pop-up to the start of the next.
    if (timer <= 0.f && !isPopupActive) ChoosePopup();
  }
  DamageProtection(dt);
}

void RewardPopUps::ChoosePopup() {
  isPopupActive = true;
  const std::vector<ObjectRef>* list = nullptr;
  bool driving = false;
  if (IsShown(fp_Canvas)) {
    list = &player_AdPopUps;
  } else if (IsShown(car_canvas)) {
    list = &car_AdPopUps;
    driving = true;
  }
  if (!list) {  // a chat or the map hides both HUDs: try again next frame
    isPopupActive = false;
    return;
  }
  // Holds list positions rather than objects, because eligibility is tied to the position. Empty
  // references are passed over.
  std::vector<int> eligible;
  for (int i = 0; i < static_cast<int>(list->size()); ++i)
    if ((*list)[static_cast<size_t>(i)] && IsEligible(i, driving)) eligible.push_back(i);
  if (eligible.empty()) {
    // The timer is still at or below zero, so the choice is tried again on the next frame and an
    // offer that becomes eligible shows up without a new wait.
    isPopupActive = false;
    return;
  }
  const int pick = eligible[static_cast<size_t>(random().Range(0, static_cast<int>(eligible.size())))];
  currentPopup = (*list)[static_cast<size_t>(pick)];
  SetShown(currentPopup, true);
  Invoke(kHidePopup, popupShowTime);
}

void RewardPopUps::HidePopup() {
  SetShown(currentPopup, false);
  currentPopup = nullptr;
  isPopupActive = false;
  popupInterval = timer = static_cast<float>(random().RangeInclusive(kMinInterval, kMaxInterval));
}

// ---- offers ------------------------------------------------------------------

void RewardPopUps::OpenOffer(const ObjectRef& panel) {
  // Returning before the time scale changes matters: with no panel on screen there would be no
  // close button to start the game again.
  if (!panel) {
    Warn("an offer panel");
    return;
  }
  SetShown(panel, true);
  Behaviour::time().SetTimeScale(0.f);
}

void RewardPopUps::Cash_2500_Btn() { OpenOffer(cash_2500_Panel); }
void RewardPopUps::Cash_4000_Btn() { OpenOffer(cash_4000_Panel); }
void RewardPopUps::Cash_5000_Btn() { OpenOffer(cash_5000_Panel); }
void RewardPopUps::Cash_6000_Btn() { OpenOffer(cash_6000_Panel); }
void RewardPopUps::GetInstantClientBtn() { OpenOffer(instantClientPanel); }
void RewardPopUps::GetPremiumBuyerBtn() { OpenOffer(premiumBuyerPanel); }
void RewardPopUps::GetDamageProtectionBtn() { OpenOffer(damageProtectionPanel); }
void RewardPopUps::GetCarWashBtn() { OpenOffer(carWashPanel); }
void RewardPopUps::GetGarageBtn() { OpenOffer(garagePanel); }
void RewardPopUps::GetBusinessConsultantBtn() { OpenOffer(businessConsultantPanel); }
void RewardPopUps::GetParkingSlotBtn() { OpenOffer(parkingSlotPanel); }
void RewardPopUps::GetUnlockCar1Btn() { OpenOffer(unlockCar1Panel); }
void RewardPopUps::GetUnlockCar2Btn() { OpenOffer(unlockCar2Panel); }

// The offer panel stays open while the ad runs. PayShownOffer looks for a shown panel, so closing
// it here would lose the reward.
void RewardPopUps::WatchAd_Btn() {
  if (auto* ads = TavrenRemoteAds::AdNetworks::Instance(engine()))
    ads->ShowRewardedAd();
  else
    Warn("the ad layer");
}

// Serves every offer panel, so it hides them all without asking which one is open; hiding one that
// is already hidden changes nothing.
void RewardPopUps::CloseBtn() {
  for (const ObjectRef* p : {&cash_2500_Panel, &cash_4000_Panel, &cash_5000_Panel, &cash_6000_Panel,
                             &instantClientPanel, &premiumBuyerPanel, &damageProtectionPanel, &carWashPanel,
                             &garagePanel, &businessConsultantPanel, &parkingSlotPanel, &unlockCar1Panel,
                             &unlockCar2Panel})
    SetShown(*p, false);
  Behaviour::time().SetTimeScale(1.f);
}

// Undoes what the consultant reward did to the screen: that branch hides the on-foot HUD while the
// tip is read, and ChoosePopup needs a visible HUD to pick a list.
void RewardPopUps::ConsultantPanelOff() {
  SetShown(afterAdConsultantPanel, false);
  SetShown(fp_Canvas, true);
}

// ---- rewards -----------------------------------------------------------------

bool RewardPopUps::PayShownOffer() {
  // Comes before the panel checks, so the game runs again even when no offer is shown and the
  // result is false.
  Behaviour::time().SetTimeScale(1.f);
  if (IsShown(cash_2500_Panel)) {
    SetShown(cash_2500_Panel, false);
    PayCash(rewarded_2500_Panel, 2500);
  } else if (IsShown(cash_4000_Panel)) {
    SetShown(cash_4000_Panel, false);
    PayCash(rewarded_4000_Panel, 4000);
  } else if (IsShown(cash_5000_Panel)) {
    SetShown(cash_5000_Panel, false);
    PayCash(rewarded_5000_Panel, 5000);
  } else if (IsShown(cash_6000_Panel)) {
    SetShown(cash_6000_Panel, false);
    PayCash(rewarded_6000_Panel, 6000);
  } else if (IsShown(instantClientPanel)) {
    SetShown(instantClientPanel, false);
    if (bringBuyerNow)
      bringBuyerNow();
    else
      Warn("the instant client's buyer");
  } else if (IsShown(premiumBuyerPanel)) {
    SetShown(premiumBuyerPanel, false);
    // Set before the hook is called, so code reached through makePremiumOffer already sees it.
    isPremiumBuyer = true;
    if (makePremiumOffer)
      makePremiumOffer();
    else
      Warn("the premium buyer's offer");
  } else if (IsShown(damageProtectionPanel)) {
    SetShown(damageProtectionPanel, false);
    if (auto* car = vehicle::CarController::ActivePlayerVehicle(engine()))
      car->damageEnabled = false;
    else
      Warn("a driven car to protect");
    HideAllPopUps();
    isDamageProtectionOn = true;
    SetShown(damageProtectionBar, true);
    if (engine::Image* bar = ProtectionBar.get())
      bar->SetFillAmount(1.f);
    else
      Warn("ProtectionBar");
  } else if (IsShown(carWashPanel)) {
    SetShown(carWashPanel, false);
    UnlockFlag(keys::CarWashUnlocked, rewarded_CarWash_Panel);
  } else if (IsShown(garagePanel)) {
    SetShown(garagePanel, false);
    UnlockFlag(keys::GarageUnlocked, rewarded_Garage_Panel);
  } else if (IsShown(businessConsultantPanel)) {
    SetShown(businessConsultantPanel, false);
    SetShown(fp_Canvas, false);
    SetShown(afterAdConsultantPanel, true);
    if (!tips.empty()) {
      // tipCounter is a public field, so a value outside the list is brought back to 0 before it
      // is used as an index. With three tips the order is 0, 1, 2, then 0 again.
      if (tipCounter < 0 || tipCounter >= static_cast<int>(tips.size())) tipCounter = 0;
      if (engine::Text* t = tipTxt.get())
        t->SetText(tips[static_cast<size_t>(tipCounter)]);
      else
        Warn("tipTxt");
      tipCounter = (tipCounter + 1) % static_cast<int>(tips.size());
    } else {
      Warn("tips");
    }
  } else if (IsShown(parkingSlotPanel)) {
    SetShown(parkingSlotPanel, false);
    // Stored before the slot is looked up. If the slot cannot be reached now,
    // XPManager::UpdateXpLevel opens it from this flag when it next runs in the city.
    prefs().SetInt(keys::ParkingSlotUnlocked, 1);
    XPManager* xp = XPManager::Instance(engine());
    engine::SceneObject* slot = nullptr;
    if (xp && xp->lockedParkingSlots.size() > static_cast<size_t>(XPManager::kRewardSlot))
      slot = xp->lockedParkingSlots[static_cast<size_t>(XPManager::kRewardSlot)].get();
    if (slot && slot->childCount() >= 2) {
      slot->GetChild(0)->SetActive(false);
      slot->GetChild(1)->SetActive(true);
    } else {
      Warn("the reward parking slot");
    }
    SetShown(rewarded_ParkingSlot_Panel, true);
  } else if (IsShown(unlockCar1Panel)) {
    SetShown(unlockCar1Panel, false);
    UnlockCar(keys::UnlockedCar1, rewarded_UnlockCar1_Panel, kRewardCar1);
  } else if (IsShown(unlockCar2Panel)) {
    SetShown(unlockCar2Panel, false);
    UnlockCar(keys::UnlockedCar2, rewarded_UnlockCar2_Panel, kRewardCar2);
  } else {
    return false;
  }
  return true;
}

void RewardPopUps::PayCash(const ObjectRef& confirmation, int amount) {
  // The null entry is the spent label, which an earning does not use. The cash is paid before
  // analytics is looked up, so a missing GAManager costs the player nothing.
  wallet::Earn(prefs(), {nullptr, incCoins}, amount);
  SetShown(confirmation, true);
  if (auto* ga = GAManager::Instance(engine())) {
    const std::string placement = std::to_string(amount) + "_Cash_Received";
    auto* ads = TavrenRemoteAds::AdNetworks::Instance(engine());
    ga->RewardAdEvent(ads ? std::string_view(ads->adName) : std::string_view{}, placement);
  }
}

void RewardPopUps::UnlockFlag(std::string_view key, const ObjectRef& confirmation) {
  prefs().SetInt(key, 1);
  SetShown(confirmation, true);
}

void RewardPopUps::UnlockCar(std::string_view key, const ObjectRef& confirmation, int carIndex) {
  UnlockFlag(key, confirmation);
  // Two values are stored: the offer's own flag, which retires the pop-up, and the ownership of
  // the car by index. Both are written before CarAt, so they stand even when this scene lacks the
  // car.
  prefs().SetInt(keys::CarMine(carIndex), 1);
  engine::SceneObject* car = CarAt(carIndex, key);
  if (!car) return;
  car->SetActive(true);
  if (unlockRewardCar)
    unlockRewardCar(car);
  else
    Warn("the reward car's unlock handling");
}

void RewardPopUps::DamageProtection(float dt) {
  if (!isDamageProtectionOn) return;
  // Protection is used up only while the driving HUD is shown; time on foot or with that HUD
  // hidden does not count.
  if (!IsShown(car_canvas)) return;
  engine::Image* bar = ProtectionBar.get();
  const float left = bar ? bar->fillAmount - dt : 0.f;
  if (bar) bar->SetFillAmount(left);
  if (left <= 0.f) {
    SetShown(damageProtectionBar, false);
    isDamageProtectionOn = false;
  }
}

// The key serves the log line only. An index past the list and an empty entry both end in the
// warning and null, so index 6 needs at least seven cars.
engine::SceneObject* RewardPopUps::CarAt(int index, std::string_view key) {
  if (index >= 0 && index < static_cast<int>(allCars.size()))
    if (engine::SceneObject* c = allCars[static_cast<size_t>(index)].get()) return c;
  log().Warningf("RewardPopUps: {} names car {}, which this city does not have ({} cars)", key, index, allCars.size());
  return nullptr;
}

// Logs a given text once per manager, since a missing reference would otherwise repeat its line at
// each use. Returns true when it did log.
bool RewardPopUps::Warn(std::string_view what) {
  if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return false;
  warned_.emplace_back(what);
  log().Warningf("RewardPopUps: {} is missing; that part of the reward is skipped", what);
  return true;
}

RewardPopUps* RewardPopUps::Instance(engine::Engine& engine) { return engine.services().Get<RewardPopUps>(); }
