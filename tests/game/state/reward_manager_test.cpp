// What a completed rewarded ad pays: in the menu through the menu's payout,
// in the city by the panels on screen (the dispatcher's order, and the
// reward pop-ups' offers on top), and the pop-up cycle itself.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/city/tutorial_lessons.h"
#include "game/cars/car_customization_process.h"
#include "game/city/car_entry.h"
#include "game/city/fuel.h"
#include "game/city/game_manager.h"
#include "game/city/haggling.h"
#include "game/city/parking.h"
#include "game/city/races.h"
#include "game/city/travel.h"
#include "game/state/keys.h"
#include "game/state/reward_manager.h"
#include "game/state/pop_ups_fill_bar.h"
#include "game/state/reward_pop_ups.h"
#include "game/state/xp_manager.h"
#include "platform/vehicle/car_controller.h"
#include "scenes/city/city_rewards.h"
#include "scenes/prefabs/ad_layer_prefab.h"
#include "tests/game/frontend/menu_harness.h"
#include "tests/support/game_harness.h"

namespace {

using TavrenRemoteAds::AdNetworks;
using ObjectRef = GameManager::ObjectRef;

// The panels the dispatcher reads, wherever they live.
using Panel = ObjectRef& (*)(GameManager&);
namespace panel {
// Each accessor returns the panel's slot by reference, from the manager or from the feature that
// holds it. Tables can therefore list plain function pointers that belong to no city, and resolve
// them later against whichever GameManager is loaded.
ObjectRef& player_InsufficiantCash(GameManager& g) { return g.player_InsufficiantCash; }
ObjectRef& car_InsufficiantCash(GameManager& g) { return g.car_InsufficiantCash; }
ObjectRef& refillPetrolPanel(GameManager& g) { return g.fuel().refillPetrolPanel; }
ObjectRef& callTowTruckPanel(GameManager& g) { return g.fuel().callTowTruckPanel; }
ObjectRef& insuffCoinsForRace(GameManager& g) { return g.races().insuffCoinsForRace; }
ObjectRef& transportPanel(GameManager& g) { return g.travel().transportPanel; }
ObjectRef& purchaseChatPanel(GameManager& g) { return g.haggling().purchaseChatPanel; }
ObjectRef& sellChatPanel(GameManager& g) { return g.haggling().sellChatPanel; }
ObjectRef& bargain_free_Purchase_Panel(GameManager& g) { return g.haggling().bargain_free_Purchase_Panel; }
ObjectRef& parking_LvlComplete(GameManager& g) { return g.parking().parking_LvlComplete; }
ObjectRef& parking_LvlFailed(GameManager& g) { return g.parking().parking_LvlFailed; }
ObjectRef& parkingSkipLvlPanel(GameManager& g) { return g.parking().parkingSkipLvlPanel; }
ObjectRef& carResetBtn(GameManager& g) { return g.carEntry().carResetBtn; }
}  // namespace panel

// The city in free play with the ad layer and the dispatcher beside it.
class City : public testing_support::GameHarness {
 public:
  // Only registers the scene; its objects are built when Enter loads it.
  City() {
    AddScene("Services", [](engine::Scene& s) {
      scenes::CreateAdLayer(s);
      s.CreateObject("RewardManager")->AddComponent<RewardManager>();
    });
  }
  // The tutorial flags are written before the city loads, so it comes up in free play, and the
  // services load ahead of it. A failed ASSERT returns from Enter alone, and the calling test
  // carries on.
  void Enter() {
    for (const auto& lesson : city::kLessons) prefs().SetInt(lesson.flag, 1);
    prefs().SetInt(keys::Tutorial, 1);
    ASSERT_TRUE(Load("Services"));
    ASSERT_TRUE(Load("DADodi"));
    Tick(0.1);
    ASSERT_NE(RewardPopUps::Instance(engine()), nullptr);
    // A destination chosen, so a paid ride has somewhere to go.
    gm().travel().travelDestinationNo = city::Travel::kOffice;
  }
  // Looked up on each call, so after another Load it gives the new city's manager. The pointer is
  // not checked, which makes a loaded city a precondition.
  GameManager& gm() { return *GameManager::Instance(engine()); }
  RewardPopUps& popUps() { return *RewardPopUps::Instance(engine()); }
  int Cash() { return prefs().GetInt(keys::TotalCoins); }
  // What the ad layer does once a rewarded ad has been watched.
  void AdPaid() {
    // Raises the event directly, with no ad played. The frame afterwards lets an update run before
    // the caller checks the results.
    AdNetworks::OnRewardGiven(engine()).Invoke();
    Frames(1);
  }
  // Every dispatcher panel, hidden.
  void HideCityPanels() {
    // Tests call this before showing their own panels, because one left visible could come first
    // in the order and take the reward. bargain_free_Purchase_Panel is not in the list and keeps
    // its state.
    for (Panel p : kCityPanels) GameManager::SetShown(p(gm()), false);
  }
  // The panels the city's own dispatcher checks.
  static inline const Panel kCityPanels[] = {
      &panel::player_InsufficiantCash, &panel::car_InsufficiantCash,
      &panel::refillPetrolPanel,       &panel::callTowTruckPanel,
      &panel::insuffCoinsForRace,      &panel::transportPanel,
      &panel::purchaseChatPanel,       &panel::sellChatPanel,
      &panel::parking_LvlComplete,     &panel::parking_LvlFailed,
      &panel::parkingSkipLvlPanel,     &panel::carResetBtn,
  };
  // The ride a travel payout starts.
  bool Travelled() { return gm().travel().riding(); }
};

// ---- the dispatcher's order in the city ------------------------------------------------

enum class Paid { Cash2500, Refuel, TowTruck, Travel, DoubleParking, ResetCar, SkipLevel, ContinueLevel, Bargain };

// Each row shows a group of panels, pays one ad and works out from the side effects which payouts
// ran. The whole set is compared, so an extra payout fails a row just as a missing one does.
TEST(RewardDispatcher, TheFirstPanelInTheCityOrderGetsTheReward) {
  struct Case {
    const char* name;
    std::vector<Panel> shown;
    std::set<Paid> paid;
    Panel closed;  // the panel the reward takes away, or null
  };
  // Most of these rows put a winner beside panels that rank lower, which pins the order step by
  // step. A null last field means that closing is not checked, as for travel and the doubled
  // parking reward.
  const Case cases[] = {
      {"on-foot cash beats everything below",
       {&panel::player_InsufficiantCash, &panel::refillPetrolPanel, &panel::transportPanel, &panel::purchaseChatPanel},
       {Paid::Cash2500}, &panel::player_InsufficiantCash},
      {"driving cash beats the tow truck", {&panel::car_InsufficiantCash, &panel::callTowTruckPanel}, {Paid::Cash2500},
       &panel::car_InsufficiantCash},
      {"refuel beats the tow truck and race cash",
       {&panel::refillPetrolPanel, &panel::callTowTruckPanel, &panel::insuffCoinsForRace}, {Paid::Refuel}, &panel::refillPetrolPanel},
      {"tow truck beats race cash and travel", {&panel::callTowTruckPanel, &panel::insuffCoinsForRace, &panel::transportPanel},
       {Paid::TowTruck}, &panel::callTowTruckPanel},
      {"race cash beats travel and a chat", {&panel::insuffCoinsForRace, &panel::transportPanel, &panel::purchaseChatPanel},
       {Paid::Cash2500}, &panel::insuffCoinsForRace},
      {"travel beats a chat", {&panel::transportPanel, &panel::sellChatPanel}, {Paid::Travel}, nullptr},
      {"a finished parking level doubles before a reset", {&panel::parking_LvlComplete, &panel::parking_LvlFailed, &panel::carResetBtn},
       {Paid::DoubleParking}, nullptr},
      {"the car reset beats the skip", {&panel::carResetBtn, &panel::parkingSkipLvlPanel, &panel::parking_LvlFailed},
       {Paid::ResetCar}, &panel::carResetBtn},
      {"the skip offer skips", {&panel::parkingSkipLvlPanel, &panel::parking_LvlFailed}, {Paid::SkipLevel},
       &panel::parkingSkipLvlPanel},
      {"a failed level alone continues", {&panel::parking_LvlFailed}, {Paid::ContinueLevel}, &panel::parking_LvlFailed},
      {"the reset button on its own", {&panel::carResetBtn}, {Paid::ResetCar}, &panel::carResetBtn},
      {"nothing shown pays nothing", {}, {}, nullptr},
      {"a chat haggles, whatever parking shows", {&panel::purchaseChatPanel, &panel::parking_LvlComplete}, {Paid::Bargain},
       &panel::bargain_free_Purchase_Panel},
      {"a sale chat haggles with the buyer", {&panel::sellChatPanel}, {Paid::Bargain}, &panel::bargain_free_Purchase_Panel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new city for each row, so fuel, cash and level changes from one payout cannot count
    // towards the next.
    City city;
    city.Enter();
    GameManager& gm = city.gm();
    engine::SceneObject* car = gm.allCars.at(3).get();
    auto* controller = GameManager::ControllerOf(car);
    auto* record = GameManager::RecordOf(car);
    // Both pointers are used below. A failure here ends the whole test, including the rows still
    // to come.
    ASSERT_TRUE(controller && record);
    gm.car = car;
    controller->SetKinematic(false);  // as while driving; the reset holds it still
    // From here on, starting values are picked so that each payout leaves its own mark: parking
    // rewards go from 700 to 1400, crashes from 4 to 0 and the unlocked level from 3 to 4.
    controller->fuelTank = 5.f;
    gm.parking().parkingLvlNo = 3;
    gm.parking().currentTotalRewards = 700;
    gm.parking().crashesCount = 4;
    city.prefs().SetInt(keys::UnlockedParkingLevel, 3);
    // Hiding comes first; the canvas, the haggle offer and the row's own panels are then shown on
    // top of a known state.
    city.HideCityPanels();
    GameManager::SetShown(gm.car_canvas, true);  // where the reset button sits
    GameManager::SetShown(gm.haggling().bargain_free_Purchase_Panel, true);  // the haggle's offer, waiting for its ad
    for (Panel p : c.shown) GameManager::SetShown(p(gm), true);
    // Read after all the setup, so the difference below comes from the ad alone.
    const int cash = city.Cash();

    city.AdPaid();

    std::set<Paid> paid;
    // The match is exact: cash paid twice would add 5000, leave Cash2500 out of the set and fail
    // the row.
    if (city.Cash() == cash + 2500) paid.insert(Paid::Cash2500);
    // The doubled reward is paid by the panel's NEXT; the panel stays.
    if (gm.parking().currentTotalRewards == 1400) paid.insert(Paid::DoubleParking);
    // A refuel starts the refuelling bar from empty; the tank fills when it is full.
    if (GameManager::IsShown(gm.fuel().refillingBarImage) && controller->fuelTank == 5.f) paid.insert(Paid::Refuel);
    if (gm.fuel().isTowTruckCall) paid.insert(Paid::TowTruck);
    if (city.Travelled()) paid.insert(Paid::Travel);
    // The haggle opens the panel of the chat on screen.
    const bool haggling = GameManager::IsShown(GameManager::IsShown(gm.haggling().purchaseChatPanel) ? gm.haggling().bargainWithSellerPanel
                                                                                          : gm.haggling().bargainWithBuyerPanel);
    // Without a purchase chat on screen the buyer's panel is the one examined, so in rows with no
    // chat at all it has to stay hidden.
    if (haggling) paid.insert(Paid::Bargain);
    // The setup switched kinematic off, so finding it on again marks the reset.
    if (controller->isKinematic()) paid.insert(Paid::ResetCar);
    if (city.prefs().GetInt(keys::UnlockedParkingLevel) == 4) paid.insert(Paid::SkipLevel);
    // Both halves are needed: the crash count is cleared and the level's clock is running again.
    if (gm.parking().crashesCount == 0 && gm.parking().isTimerOn) paid.insert(Paid::ContinueLevel);
    EXPECT_EQ(paid, c.paid);
    if (c.closed) {
      EXPECT_FALSE(GameManager::IsShown(c.closed(gm)));
    }
    // The label is checked only for cash rows, since the other payouts have no amount to show.
    if (c.paid.count(Paid::Cash2500)) {
      EXPECT_EQ(gm.incCoins->text(), "+2500");
    }
  }
}

// One ad event has two takers here: the refuel panel goes through the city's order while the open
// cash offer pays its own 4000. Neither may use up the event for the other.
TEST(RewardDispatcher, ARefuelAndACashOfferOpenTogetherBothPay) {
  City city;
  city.Enter();
  GameManager& gm = city.gm();
  engine::SceneObject* car = gm.allCars.at(3).get();
  auto* controller = GameManager::ControllerOf(car);
  gm.car = car;
  // An empty tank gives the refuelling bar its full length, which the timing at the end relies on.
  controller->fuelTank = 0.f;
  city.HideCityPanels();
  GameManager::SetShown(gm.fuel().refillPetrolPanel, true);
  city.popUps().Cash_4000_Btn();
  EXPECT_EQ(city.engine().time().timeScale(), 0.f) << "an offer panel pauses the game";
  const int cash = city.Cash();

  city.AdPaid();

  EXPECT_TRUE(city.IsShown("**/refillingBarImage"));
  EXPECT_FALSE(city.IsShown("**/refillPetrolPanel"));
  EXPECT_EQ(city.Cash(), cash + 4000);
  EXPECT_FALSE(city.IsShown("**/Cash_4000_Panel"));
  EXPECT_TRUE(city.IsShown("**/rewarded_4000_Panel"));
  EXPECT_EQ(gm.incCoins->text(), "+4000");
  EXPECT_EQ(city.engine().time().timeScale(), 1.f);
  // An empty tank's bar takes 12.5 s; only then is the tank full.
  city.Tick(12.0);
  // After 12.0 s the bar is still short of 12.5 s and the tank reads 0, so fuel does not trickle
  // in. One more second passes the mark and fills it in one go.
  EXPECT_EQ(controller->fuelTank, 0.f);
  city.Tick(1.0);
  EXPECT_EQ(controller->fuelTank, controller->fuelTankCapacity);
}

// The features' payouts go with their city: back from the menu, an ad pays
// the new city's feature once, never the one that was left.
TEST(RewardDispatcher, ACityEnteredAgainPaysItsAdsOnceThroughItsOwnFeatures) {
  // Enters the city, leaves for the menu and enters again, comparing the number of payout
  // listeners. Listeners left behind by the first city would raise the count on the second visit.
  City city;
  city.Enter();
  const int payouts = RewardManager::CityPayoutsOf(city.engine()).count();
  // Without this, a city that registered nothing would pass the later comparison as 0 against 0.
  ASSERT_GT(payouts, 0);

  ASSERT_TRUE(city.Load("MainMenu"));
  city.Tick(0.1);
  ASSERT_TRUE(city.Load("DADodi"));
  city.Tick(0.1);
  EXPECT_EQ(RewardManager::CityPayoutsOf(city.engine()).count(), payouts) << "the city that was left still pays";
  // The second city has its own Travel and was loaded without Enter, so the destination has to be
  // chosen again.
  city.gm().travel().travelDestinationNo = city::Travel::kOffice;
  city.HideCityPanels();
  GameManager::SetShown(city.gm().travel().transportPanel, true);

  city.AdPaid();
  EXPECT_TRUE(city.Travelled());
}

// The whole game from its start-up scene, so the ad layer is configured and
// the dispatcher is the start-up scene's own.
TEST(RewardDispatcher, ThePaidCarResetRunsThroughTheAdLayer) {
  // Unlike the tests built on City, this one presses the reset button and waits for the simulated
  // ad instead of raising the reward event by hand.
  menu_test::MenuHarness city;
  city.Launch();
  // Written before the city loads, as in City::Enter, so that it starts in free play.
  for (const auto& lesson : city::kLessons) city.prefs().SetInt(lesson.flag, 1);
  city.prefs().SetInt(keys::Tutorial, 1);
  ASSERT_TRUE(city.Load("DADodi"));
  city.Tick(0.1);
  GameManager& gm = *GameManager::Instance(city.engine());
  engine::SceneObject* car = gm.allCars.at(3).get();
  gm.car = car;
  // The panel table is a static member, so it can be used here without building a City.
  for (Panel p : City::kCityPanels) GameManager::SetShown(p(gm), false);
  GameManager::SetShown(gm.car_canvas, true);
  GameManager::SetShown(gm.fp_Canvas, false);
  GameManager::SetShown(gm.carEntry().carResetBtn, true);
  // A roll of 180 degrees puts the car on its roof: up().y is about -1 now and has to be close to
  // 1 after the reset. The 40 degrees of heading do not affect that value.
  car->transform()->SetRotation(engine::Quaternion::Euler(0, 40, 180));
  const int cash = city.Cash();

  int given = 0;
  // Counts payouts so the wait below knows when to stop. The lambda refers to a local variable, so
  // the listener must be removed before the test returns.
  const int token = AdNetworks::OnRewardGiven(city.engine()).AddListener([&] { ++given; });
  gm.carEntry().ResetCarBtn();
  // The limit makes an ad that never pays end the wait with false instead of hanging the test.
  const bool rewarded = city.engine().RunUntil([&] { return given > 0; }, 60 * 60);
  // Removed ahead of the ASSERT, which would otherwise return with the listener still registered.
  AdNetworks::OnRewardGiven(city.engine()).RemoveListener(token);
  ASSERT_TRUE(rewarded) << "the simulated ad pays out";

  EXPECT_FALSE(city.IsShown("**/carResetBtn"));
  EXPECT_GT(car->transform()->up().y, 0.999f);
  EXPECT_EQ(city.Cash(), cash) << "a reset is not paid in cash";
  EXPECT_FALSE(city.IsShown("**/Cash_2500_Panel"));
}

// ---- the offers' rewards ----------------------------------------------------------------

TEST(RewardOffers, EachOfferPaysItsOwnReward) {
  // The offers run one after another in a single city: a button opens the offer, the ad is paid,
  // and the saved flag and panel are checked. The city's panels are hidden first, so the reward
  // can only come from the open offer.
  City city;
  city.Enter();
  GameManager& gm = city.gm();
  RewardPopUps& p = city.popUps();
  city.HideCityPanels();

  p.GetCarWashBtn();
  city.AdPaid();
  EXPECT_EQ(city.prefs().GetInt(keys::CarWashUnlocked), 1);
  EXPECT_TRUE(city.IsShown("**/rewarded_CarWash_Panel"));

  p.GetGarageBtn();
  city.AdPaid();
  EXPECT_EQ(city.prefs().GetInt(keys::GarageUnlocked), 1);
  EXPECT_TRUE(city.IsShown("**/rewarded_Garage_Panel"));

  p.GetUnlockCar1Btn();
  // Switched off after the offer opens, so finding the car active below is the reward's doing.
  gm.allCars.at(RewardPopUps::kRewardCar1)->SetActive(false);
  city.AdPaid();
  EXPECT_EQ(city.prefs().GetInt(keys::UnlockedCar1), 1);
  EXPECT_EQ(city.prefs().GetInt(keys::CarMine(RewardPopUps::kRewardCar1)), 1);
  EXPECT_TRUE(gm.allCars.at(RewardPopUps::kRewardCar1)->activeSelf());
  EXPECT_TRUE(city.IsShown("**/rewarded_UnlockCar1_Panel"));
  EXPECT_TRUE(GameManager::RecordOf(gm.allCars.at(RewardPopUps::kRewardCar1).get())->isCarPurchased);
  // The second reward car has its own offer and must still be unowned.
  EXPECT_EQ(city.prefs().GetInt(keys::CarMine(RewardPopUps::kRewardCar2)), 0);

  p.GetParkingSlotBtn();
  city.AdPaid();
  EXPECT_EQ(city.prefs().GetInt(keys::ParkingSlotUnlocked), 1);
  EXPECT_TRUE(city.IsShown("**/rewarded_ParkingSlot_Panel"));
  XPManager* xp = XPManager::Instance(city.engine());
  // Guards the access to index 5 below; a shorter list stops the test here.
  ASSERT_TRUE(xp && xp->lockedParkingSlots.size() > 5u);
  engine::SceneObject* slot = xp->lockedParkingSlots[5].get();
  // An unlocked slot shows as a swap of its first two children: child 0 goes off and child 1 comes
  // on. Both must exist before they are fetched.
  ASSERT_GE(slot->childCount(), 2);
  EXPECT_FALSE(slot->GetChild(0)->activeSelf());
  EXPECT_TRUE(slot->GetChild(1)->activeSelf());

  p.GetPremiumBuyerBtn();
  city.AdPaid();
  // This offer sets a flag on the pop-ups object and closes its panel; no saved key is checked for
  // it.
  EXPECT_TRUE(p.isPremiumBuyer);
  EXPECT_FALSE(city.IsShown("**/PremiumBuyerPanel"));

  // Damage protection: the driven car stops taking damage while the bar runs
  // down, and only while driving.
  engine::SceneObject* car = gm.allCars.at(3).get();
  auto* controller = GameManager::ControllerOf(car);
  // Protection applies to the car being driven, so the car is made the active vehicle and the
  // driving canvas is shown before the offer opens.
  vehicle::CarController::SetActivePlayerVehicle(city.engine(), controller);
  GameManager::SetShown(gm.car_canvas, true);
  p.GetDamageProtectionBtn();
  city.AdPaid();
  EXPECT_TRUE(p.isDamageProtectionOn);
  EXPECT_TRUE(city.IsShown("**/damageProtectionBar"));
  controller->AddDamage(30.f);
  // The full 30 points have to be absorbed, not merely reduced.
  EXPECT_EQ(controller->damage(), 0.f);
  city.Tick(0.5);
  // Half a second leaves the bar about half full, with a tolerance for frame steps. Another 0.6 s
  // makes 1.1 s in all, past the end of a bar that lasts about one second.
  EXPECT_NEAR(p.ProtectionBar->fillAmount, 0.5f, 0.05f);
  city.Tick(0.6);
  EXPECT_FALSE(p.isDamageProtectionOn);
  EXPECT_FALSE(city.IsShown("**/damageProtectionBar"));
  // The active vehicle was registered on the engine by this test, so it is cleared again here.
  vehicle::CarController::ClearActivePlayerVehicle(city.engine());
}

// Goes through the panel's real close button and raises no ad event. Time has to run again
// afterwards, because opening the offer set the time scale to 0.
TEST(RewardOffers, CloseResumesTheGameWithoutAReward) {
  City city;
  city.Enter();
  const int cash = city.Cash();
  city.popUps().Cash_6000_Btn();
  EXPECT_EQ(city.engine().time().timeScale(), 0.f);
  ASSERT_TRUE(city.Click("**/Cash_6000_Panel/CloseBtn"));
  EXPECT_EQ(city.engine().time().timeScale(), 1.f);
  EXPECT_FALSE(city.IsShown("**/Cash_6000_Panel"));
  EXPECT_EQ(city.Cash(), cash);
}

TEST(RewardOffers, TheConsultantsTipsComeInOrderAndStartAgain) {
  City city;
  city.Enter();
  GameManager& gm = city.gm();
  RewardPopUps& p = city.popUps();
  // Replaces the loaded tips with three known ones, so the result does not depend on the data
  // file.
  p.tips = {"first", "second", "third"};
  city.HideCityPanels();
  std::vector<std::string> seen;
  // Four rounds over three tips: the fourth has to wrap round to "first".
  for (int i = 0; i < 4; ++i) {
    // Shown at the start of each round, so that the hidden canvas checked below is the tip panel's
    // effect. Closing the panel must bring it back.
    GameManager::SetShown(gm.fp_Canvas, true);
    p.GetBusinessConsultantBtn();
    city.AdPaid();
    EXPECT_TRUE(city.IsShown("**/afterAdConsultantPanel"));
    EXPECT_FALSE(city.IsShown("**/fp_Canvas"));
    seen.push_back(city.TextOf("**/afterAdConsultantPanel/tipTxt"));
    ASSERT_TRUE(city.Click("**/afterAdConsultantPanel/ConsultantPanelOff"));
    EXPECT_FALSE(city.IsShown("**/afterAdConsultantPanel"));
    EXPECT_TRUE(city.IsShown("**/fp_Canvas"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "third", "first"}));
}

// ---- the pop-up cycle ----------------------------------------------------------------

TEST(RewardPopUpCycle, WithEveryRewardTakenOnlyTheAlwaysEligibleRemain) {
  City city;
  city.Enter();
  // These rewards are stored as int flags, while the follow rewards in the next loop are stored as
  // the string kDone; each kind has to be written in its own form.
  for (std::string_view k : {keys::CarWashUnlocked, keys::GarageUnlocked, keys::ParkingSlotUnlocked,
                             keys::UnlockedCar1, keys::UnlockedCar2})
    city.prefs().SetInt(k, 1);
  for (std::string_view k : {keys::FollowYoutube, keys::FollowLinkedIn, keys::FollowTikTok, keys::FollowFaceBook,
                             keys::FollowInstagram, keys::FollowSnapchat})
    city.prefs().SetString(k, keys::kDone);
  RewardPopUps& p = city.popUps();
  // Indices 0 to 3 are eligible in both states, 6 only on foot and 4 only while driving. The other
  // indices of the 16 must all be refused.
  const std::set<int> onFoot{0, 1, 2, 3, 6}, driving{0, 1, 2, 3, 4};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(p.IsEligible(i, false), onFoot.count(i) == 1) << "on foot " << i;
    EXPECT_EQ(p.IsEligible(i, true), driving.count(i) == 1) << "driving " << i;
  }

  // Whatever the draws, the pop-ups that appear are only those.
  for (int round = 0; round < 12; ++round) {
    // A timer at 0 makes a pop-up due on the next frame, which saves waiting out the interval in
    // each of the twelve rounds.
    p.timer = 0.f;
    city.Frames(1);
    ASSERT_TRUE(p.isPopupActive);
    int index = -1;
    // Finds the pop-up by object identity. One that is not in the on-foot list leaves index at -1,
    // which is not in the expected set either, so the check below fails.
    for (size_t i = 0; i < p.player_AdPopUps.size(); ++i)
      if (p.player_AdPopUps[i].get() == p.currentPopup.get()) index = static_cast<int>(i);
    EXPECT_EQ(onFoot.count(index), 1u) << index;
    // Just over the ten seconds a pop-up stays up, so the next round starts with none active.
    city.Tick(10.1);
    EXPECT_FALSE(p.isPopupActive);
  }
}

TEST(RewardPopUpCycle, APopUpShowsForTenSecondsAndTheNextComesThirtyToFortyNineLater) {
  City city;
  city.Enter();
  RewardPopUps& p = city.popUps();
  ASSERT_TRUE(p.isShow) << "free play starts the cycle";
  EXPECT_GE(p.popupInterval, 30.f);
  EXPECT_LE(p.popupInterval, 49.f);
  // The extra 0.1 s carries the clock past the due moment, so the pop-up has been up for roughly
  // 0.1 s at most when the checks start.
  city.Tick(p.timer + 0.1);
  ASSERT_TRUE(p.currentPopup.get());
  EXPECT_TRUE(p.currentPopup->activeInHierarchy());
  // Kept separately because currentPopup is emptied when the pop-up goes, and the object is still
  // examined after that.
  engine::SceneObject* shown = p.currentPopup.get();
  // At most about 9.9 s on screen here, still inside the ten; the 0.3 s that follow bring it to
  // more than ten.
  city.Tick(9.8);
  EXPECT_TRUE(shown->activeInHierarchy());
  city.Tick(0.3);
  EXPECT_FALSE(shown->activeInHierarchy());
  EXPECT_EQ(p.currentPopup.get(), nullptr);
  // The bound is 29 and not 30 because the new interval has already been counting down for a
  // fraction of a second.
  EXPECT_GE(p.timer, 29.f);
  EXPECT_LE(p.timer, 49.f);
}

TEST(RewardPopUpCycle, ADuePopUpWaitsWhileBothHudsAreHidden) {
  City city;
  city.Enter();
  GameManager& gm = city.gm();
  RewardPopUps& p = city.popUps();
  GameManager::SetShown(gm.fp_Canvas, false);
  GameManager::SetShown(gm.car_canvas, false);
  // Due at once, yet two seconds with both canvases hidden must bring nothing up. The pop-up is
  // held back, not dropped: one frame after the car canvas appears it is there.
  p.timer = 0.f;
  city.Tick(2.0);
  EXPECT_FALSE(p.isPopupActive);
  EXPECT_EQ(p.currentPopup.get(), nullptr);
  GameManager::SetShown(gm.car_canvas, true);
  city.Frames(1);
  ASSERT_TRUE(p.currentPopup.get());
  bool fromDrivingList = false;
  // Compares by object identity; a single match in the driving list is enough, as the driving
  // canvas is the visible one.
  for (auto& o : p.car_AdPopUps) fromDrivingList |= o.get() == p.currentPopup.get();
  EXPECT_TRUE(fromDrivingList);
}

TEST(RewardPopUpCycle, TheCycleWaitsForTheTutorialAndStopsOnHide) {
  City city;
  city.Enter();
  RewardPopUps& p = city.popUps();
  // Enter left the cycle running, so it is stopped first; otherwise isShow could not tell whether
  // StartPopUps had any effect.
  p.HideAllPopUps();
  EXPECT_FALSE(p.isShow);
  // With the flag at 0 StartPopUps has to leave the cycle off. The same call succeeds once the
  // flag is 1, so the flag alone decides.
  city.prefs().SetInt(keys::Tutorial, 0);
  p.StartPopUps();
  EXPECT_FALSE(p.isShow);
  city.prefs().SetInt(keys::Tutorial, 1);
  p.StartPopUps();
  EXPECT_TRUE(p.isShow);
}

TEST(RewardPopUpCycle, ThePopUpsBarDrainsWhileShownAndIsFullWhenItComesBack) {
  City city;
  city.Enter();
  RewardPopUps& p = city.popUps();
  p.timer = 0.f;
  city.Frames(1);
  ASSERT_TRUE(p.currentPopup.get());
  auto* bar = p.currentPopup->GetComponentInChildren<PopUpsFillBar>();
  ASSERT_NE(bar, nullptr);
  auto* fill = bar->GetComponent<engine::Image>();
  city.Tick(5.0);
  // The bar loses its time value as a share of the fill each second: a value of 0.1 would leave 1
  // - 5 x 0.1 = 0.5 after five seconds.
  EXPECT_NEAR(fill->fillAmount, 1.f - 5.f * bar->time, 0.02f);
  // No frame runs between this and the check, so the refill has to happen as part of the
  // deactivation itself.
  p.currentPopup->SetActive(false);
  EXPECT_EQ(fill->fillAmount, 1.f);
}

TEST(RewardPopUpData, ABrokenEntryIsNamedAndTheShippedFileReads) {
  const std::string list16 = R"(["Cash_2500_Btn","Cash_4000_Btn","Cash_5000_Btn","Cash_6000_Btn","GetCarWashBtn",
      "GetGarageBtn","GetBusinessConsultantBtn","GetParkingSlotBtn","GetUnlockCar1Btn","GetUnlockCar2Btn",
      "youtube","linkedIn","tikTok","facebook","instagram","snapchat"])";
  // Fills in the parts under test, while the driving list is the valid one in every document, so
  // an error can only come from the part a row changes.
  auto doc = [&](std::string fill, std::string onFoot, std::string tips) {
    return "{\"popUpFillTime\":" + fill + ",\"player_AdPopUps\":" + onFoot + ",\"car_AdPopUps\":" + list16 +
           ",\"tips\":" + tips + "}";
  };
  std::string bad = list16;
  // Both names have 12 characters, so the replacement keeps the JSON intact. The entry is the
  // sixth, hence index 5 in the expected message.
  bad.replace(bad.find("GetGarageBtn"), 12, "GetMoneyTree");
  struct Case {
    std::string text;
    std::string error;  // empty: reads
  } cases[] = {
      {doc("0.1", list16, R"(["a","b"])"), ""},
      {doc("0", list16, R"(["a"])"), "popUpFillTime: missing or not above 0"},
      {doc("0.1", bad, R"(["a"])"), "player_AdPopUps[5]: not an offer"},
      {doc("0.1", R"(["Cash_2500_Btn"])", R"(["a"])"), "player_AdPopUps: needs 16 entries"},
      {doc("0.1", list16, "[]"), "tips: missing or empty"},
      {doc("0.1", list16, R"(["a", ""])"), "tips[1]: not a text"},
      {"not json", "not a JSON object"},
  };
  // The data and the error text are new for each row, so no message carries over. A good document
  // must return true and leave the error empty.
  for (const Case& c : cases) {
    scenes::city::RewardsData d;
    std::string error;
    EXPECT_EQ(scenes::city::ParseRewardsData(c.text, d, error), c.error.empty()) << c.text;
    EXPECT_EQ(error, c.error);
  }
  // The shipped data builds the city's pop-ups.
  City city;
  city.Enter();
  EXPECT_EQ(city.popUps().player_AdPopUps.size(), scenes::city::kPopUpsPerList);
  EXPECT_EQ(city.popUps().car_AdPopUps.size(), scenes::city::kPopUpsPerList);
  EXPECT_FALSE(city.popUps().tips.empty());
  // The shipped file must load without a single log entry that mentions it.
  EXPECT_EQ(city.engine().log().Count("rewards.json"), 0);
}

// ---- the main menu -------------------------------------------------------------------

TEST(RewardDispatcher, AMenuAdPaysThroughTheMenu) {
  struct Case {
    const char* name;
    bool exitOffer;
    int paid;
  };
  // Both offers run through the same steps in a fresh menu, and the different amounts show which
  // of them was paid.
  for (const Case c : {Case{"the watch-ad offer", false, 2500}, Case{"the exit offer", true, 5000}}) {
    SCOPED_TRACE(c.name);
    menu_test::MenuHarness h;
    h.Launch();
    h.ReachTheMenuButtons();
    // Read once the menu buttons are reached, so cash gained on the way there does not count.
    const int cash = h.Cash();
    int given = 0;
    const int token = AdNetworks::OnRewardGiven(h.engine()).AddListener([&] { ++given; });
    // The exit offer sits one step deeper: the exit panel has to be opened before its ad button
    // can be clicked.
    if (c.exitOffer) {
      ASSERT_TRUE(h.Click("**/ExitBtn"));
      ASSERT_TRUE(h.Click("**/exitPanel/Window/WatchAdBtn"));
    } else {
      ASSERT_TRUE(h.Click("**/watchAdPanel/WatchAdBtn"));
    }
    const bool rewarded = h.engine().RunUntil([&] { return given > 0; }, 60 * 60);
    AdNetworks::OnRewardGiven(h.engine()).RemoveListener(token);
    ASSERT_TRUE(rewarded);
    // One frame after the event, so the payout is complete before cash is compared.
    h.Frames(1);
    EXPECT_EQ(h.Cash(), cash + c.paid);
    EXPECT_FALSE(h.IsShown("**/exitPanel"));
  }
}

}  // namespace
