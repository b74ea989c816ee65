// The buyers of a listed car as the player meets them: when one is sent and
// what he offers, how he walks in beside the car and away again, the
// instant-client and premium-buyer rewards, and the buyer data of the city.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/media/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/cars/buyer_ai.h"
#include "game/cars/car_customization_process.h"
#include "game/city/dealing.h"
#include "game/city/game_manager.h"
#include "game/city/haggling.h"
#include "game/state/keys.h"
#include "game/state/reward_manager.h"
#include "game/state/reward_pop_ups.h"
#include "scenes/city/city_data.h"
#include "scenes/prefabs/ad_layer_prefab.h"
#include "tests/support/city_harness.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr int kCar = 3;
constexpr int kOtherCar = 5;
constexpr int kAsking = 30000;
// An open slot of the dealership lot, where a listed car stands.
constexpr Vector3 kSlot{56.f, 0.f, 30.f};
constexpr float kSlotYaw = 180.f;
// Long enough for any figure of the city data to walk his path.
constexpr double kWalkLimit = 40.0;

class Buyers : public testing_support::CityHarness {
 public:
  Buyers() {
    AddScene("RewardServices", [](engine::Scene& s) {
      scenes::CreateAdLayer(s);
      s.CreateObject("RewardManager")->AddComponent<RewardManager>();
    });
  }
  // The city after every lesson, with the dispatcher of rewarded ads.
  void EnterFreePlay() {
    FinishTutorial();
    ASSERT_TRUE(Load("RewardServices"));
    ASSERT_TRUE(Load("DADodi"));
    enteredAt_ = engine().time().time();
    Tick(0.1);
  }
  void Own(int i) { prefs().SetInt(keys::CarMine(i), 1); }
  SceneObject* Car(int i = kCar) { return CityHarness::Car(i); }
  CarCustomizationProcess* Record(int i = kCar) { return CityHarness::Record(i); }
  // Owned and listed at `asking` in a slot of the lot, as a previous visit
  // left it: its first buyer comes 5 s after the city starts.
  void StoreListed(int i, int asking) {
    Own(i);
    prefs().SetString(keys::CarOnSale(i), "True");
    prefs().SetInt(keys::CarSaleValue(i), asking);
    StoreParkedPose(i, kSlot, kSlotYaw);
  }
  // Up to just before a call due `at` seconds after now, then the draws the
  // call takes, then just past it.
  void CallWithDraws(double at, std::initializer_list<double> draws) {
    Tick(at - 0.1);
    engine().random().QueueNext(draws);
    Tick(0.2);
  }
  // The first buyer of a stored listing, 5 s after the city started.
  void FirstBuyer(std::initializer_list<double> draws) {
    CallWithDraws(CarCustomizationProcess::kBuyerAfterStart - (engine().time().time() - enteredAt_), draws);
  }

  SceneObject* FigureObject(int k, int car = kCar) { return Record(car)->buyer.at(static_cast<size_t>(k)).get(); }
  Buyer_AI* Figure(int k, int car = kCar) { return FigureObject(k, car)->GetComponent<Buyer_AI>(); }
  engine::Animator* Anim(int k) { return FigureObject(k)->GetComponent<engine::Animator>(); }
  // The figure out for the car, or -1.
  int ShownFigure(int car = kCar) {
    const auto& cast = Record(car)->buyer;
    for (size_t k = 0; k < cast.size(); ++k)
      if (cast[k]->activeSelf()) return static_cast<int>(k);
    return -1;
  }
  std::string FigurePath(int k, int car = kCar) {
    return "**/allCars/" + Car(car)->name() + "/Buyers/" + FigureObject(k, car)->name();
  }
  Vector3 LastWaypoint(int k) { return Figure(k)->waypoints.back()->position(); }
  bool Arrived(int k) { return FigureObject(k)->tag() == "Buyer"; }
  // Frame by frame until `done` holds (true) or `seconds` have passed.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += engine().time().deltaTime()) {
      Frames(1);
      if (done()) return true;
    }
    return false;
  }
  bool SellButtonShown() { return GameManager::IsShown(gm().haggling().sellCarButton); }
  std::string SaleChat() { return "**/sellChatPanel/" + Car()->name() + "/carSellingChat/"; }
  // Walks up beside the arrived figure and opens the sale conversation.
  void TalkTo(int k) {
    ASSERT_TRUE(Move("**/player", FigurePath(k) + "/ChatPoint"));
    Tick(0.2);
    ASSERT_TRUE(Click("**/sellCarButton"));
    Tick(2.0);  // the camera glides in and the conversation opens
  }
  // What the sell button does, for a player beside the buyer.
  void OpenSaleChat() {
    gm().haggling().SellCarBtn();
    Tick(2.0);
  }
  void Refuse(int k) {
    TalkTo(k);
    ASSERT_TRUE(Click(SaleChat() + "NotSellBtn"));
    Tick(0.1);
  }
  // What the ad layer does once a rewarded ad has been watched to its end.
  void AdPaid() {
    TavrenRemoteAds::AdNetworks::OnRewardGiven(engine()).Invoke();
    Frames(1);
  }
  int Offer(int car = kCar) { return prefs().GetInt(keys::CarSellPrice(car), -1); }

 private:
  double enteredAt_ = 0;
};

// ---- the walk -------------------------------------------------------------------------------

class BuyerWalk : public ::testing::TestWithParam<int> {};

TEST_P(BuyerWalk, HeWalksInAtHisPaceToTheLastWaypointAndWaitsThereTaggedBuyer) {
  const int k = GetParam();
  Buyers c;
  c.StoreListed(kCar, kAsking);
  c.EnterFreePlay();
  c.FirstBuyer({static_cast<double>(k), 0});
  ASSERT_EQ(c.ShownFigure(), k);
  Buyer_AI* ai = c.Figure(k);
  EXPECT_EQ(c.FigureObject(k)->tag(), "Untagged");
  EXPECT_TRUE(c.Anim(k)->GetBool("IsWalk"));
  EXPECT_TRUE(ai->isForwardMoving);

  // Never faster than his pace nor turning faster than his turning speed.
  Vector3 last = c.FigureObject(k)->transform()->position();
  engine::Quaternion lastTurn = c.FigureObject(k)->transform()->rotation();
  float worstStep = 0.f, worstTurn = 0.f;
  const bool arrived = c.RunUntil(
      [&] {
        const float dt = c.engine().time().deltaTime();
        const engine::Transform* t = c.FigureObject(k)->transform();
        worstStep = std::max(worstStep, Vector3::Distance(t->position(), last) - ai->speed * dt);
        worstTurn = std::max(worstTurn, engine::Quaternion::Angle(t->rotation(), lastTurn) - ai->rotSpeed * dt);
        last = t->position();
        lastTurn = t->rotation();
        return c.Arrived(k);
      },
      kWalkLimit);
  ASSERT_TRUE(arrived);
  EXPECT_LE(worstStep, 1e-3f);
  EXPECT_LE(worstTurn, 0.05f);
  EXPECT_LE(Vector3::Distance(c.FigureObject(k)->transform()->position(), c.LastWaypoint(k)), 0.1f);
  EXPECT_FALSE(ai->isWalking);
  EXPECT_FALSE(c.Anim(k)->GetBool("IsWalk"));
  EXPECT_TRUE(c.Anim(k)->GetBool("IsIdle"));

  // He stays put.
  const Vector3 standing = c.FigureObject(k)->transform()->position();
  c.Tick(3);
  EXPECT_LT(Vector3::Distance(c.FigureObject(k)->transform()->position(), standing), 1e-3f);
  EXPECT_EQ(c.FigureObject(k)->tag(), "Buyer");
}
INSTANTIATE_TEST_SUITE_P(Buyer_AI, BuyerWalk, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Figure" + std::to_string(info.param); });

TEST(Buyer_AIWalk, AWallAcrossHisPathIsWalkedRound) {
  Buyers c;
  c.StoreListed(kCar, kAsking);
  c.EnterFreePlay();
  c.Tick(1);
  // A wall straight across the stretch from his waiting point to his first
  // waypoint.
  Buyer_AI* ai = c.Figure(0);
  const Vector3 from = ai->buyerOnPoint->position(), to = ai->waypoints.front()->position();
  const Vector3 middle = (from + to) * 0.5f;
  SceneObject* wall = c.engine().scenes().activeScene()->CreateObject("Wall");
  const engine::Quaternion across = engine::Quaternion::LookRotation(to - from);
  wall->transform()->SetPositionAndRotation(middle, across);
  wall->AddComponent<engine::BoxCollider>(Vector3{6.f, 3.f, 0.6f}, Vector3{0, 1.5f, 0});
  c.engine().physics().SyncTransforms();

  c.FirstBuyer({0, 0});
  ASSERT_EQ(c.ShownFigure(), 0);
  bool touchedTheWall = false;
  const bool arrived = c.RunUntil(
      [&] {
        const Vector3 local = wall->transform()->InverseTransformPoint(c.FigureObject(0)->transform()->position());
        if (std::abs(local.x) < 3.f && std::abs(local.z) < 0.3f) touchedTheWall = true;
        return c.Arrived(0);
      },
      kWalkLimit);
  EXPECT_TRUE(arrived);
  EXPECT_FALSE(touchedTheWall);
}

// ---- walking away -----------------------------------------------------------------------------

struct WalkAwayCase {
  const char* name;
  bool playerWalksOff;  // to another car before the buyer has gone
};
const WalkAwayCase kWalkAway[] = {{"PlayerStaysByTheCar", false}, {"PlayerWalkedToAnotherCar", true}};

class WalkAway : public ::testing::TestWithParam<WalkAwayCase> {};

TEST_P(WalkAway, ARefusedBuyerWalksOnlyToHisFirstWayBackPointAndTheNextComesTenSecondsAfterHeHasGone) {
  Buyers c;
  c.StoreListed(kCar, kAsking);
  c.Own(kOtherCar);
  c.EnterFreePlay();
  c.FirstBuyer({1, 2});
  ASSERT_EQ(c.ShownFigure(), 1);
  ASSERT_TRUE(c.RunUntil([&] { return c.Arrived(1); }, kWalkLimit));

  // A first way-back point near the car and a second one far off: only the
  // first is walked to.
  Buyer_AI* ai = c.Figure(1);
  SceneObject* paths = c.Car()->Find("BuyerPaths/Buyer_1");
  ASSERT_NE(paths, nullptr);
  SceneObject* nearBy = paths->CreateChild("NearWayBack");
  nearBy->transform()->SetLocalPosition({-6.f, 0.f, 4.f});
  SceneObject* farOff = paths->CreateChild("FarWayBack");
  farOff->transform()->SetLocalPosition({-40.f, 0.f, 40.f});
  ai->backward_Waypoints = {nearBy->transform(), farOff->transform()};

  c.Refuse(1);
  EXPECT_EQ(c.FigureObject(1)->tag(), "Untagged");
  EXPECT_FALSE(c.Anim(1)->GetBool("IsIdle"));
  EXPECT_FLOAT_EQ(ai->rotSpeed, Buyer_AI::kRotSpeedBack);
  if (GetParam().playerWalksOff) {
    c.WalkUpTo(kOtherCar);
    ASSERT_EQ(c.gm().car.get(), c.Car(kOtherCar));
  }

  Vector3 lastSeen = c.FigureObject(1)->transform()->position();
  const bool gone = c.RunUntil(
      [&] {
        if (!c.FigureObject(1)->activeSelf()) return true;
        lastSeen = c.FigureObject(1)->transform()->position();
        return false;
      },
      kWalkLimit);
  ASSERT_TRUE(gone);
  EXPECT_LE(Vector3::Distance(lastSeen, nearBy->transform()->position()), 0.1f + ai->speed / 60.f);
  EXPECT_FALSE(c.Record()->isBuyerOn);
  // Hidden, he is ready to walk in again from his waiting point.
  EXPECT_EQ(ai->index_, 0);
  EXPECT_TRUE(ai->isForwardMoving);
  EXPECT_TRUE(ai->isWalking);
  EXPECT_FLOAT_EQ(ai->rotSpeed, Buyer_AI::kRotSpeedIn);
  EXPECT_LT(Vector3::Distance(c.FigureObject(1)->transform()->position(), ai->buyerOnPoint->position()), 1e-3f);

  // The next buyer comes to this car, whichever car the player stands by.
  c.Tick(9.8);
  EXPECT_EQ(c.ShownFigure(), -1);
  c.engine().random().QueueNext({2, 0});
  c.Tick(0.3);
  EXPECT_EQ(c.ShownFigure(), 2);
  EXPECT_TRUE(c.Record()->isBuyerOn);
  EXPECT_EQ(c.Offer(), kAsking - c.Record()->buyer_CarPrice.at(0));
  EXPECT_EQ(c.ShownFigure(kOtherCar), -1);
  EXPECT_FALSE(c.Record(kOtherCar)->isBuyerOn);
}
INSTANTIATE_TEST_SUITE_P(Buyer_AI, WalkAway, ::testing::ValuesIn(kWalkAway),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Buyer_AIWalkAway, AHiddenFigureSentAwayStillWalksInNextTime) {
  Buyers c;
  c.StoreListed(kCar, kAsking);
  c.EnterFreePlay();
  // The sale conversation closing after the buyer was already taken away.
  c.Figure(2)->Backwards();
  c.FirstBuyer({2, 0});
  ASSERT_EQ(c.ShownFigure(), 2);
  EXPECT_TRUE(c.Figure(2)->isForwardMoving);
  EXPECT_TRUE(c.RunUntil([&] { return c.Arrived(2); }, kWalkLimit));
}

// ---- talking to him -----------------------------------------------------------------------------

enum class Approach { BesideHimWhileHeWalksIn, UpToHimOnceArrived, WaitingAtTheCarAsHeArrives, AgainAfterARefusal };
struct TalkCase {
  const char* name;
  Approach approach;
  bool sellButton;
};
const TalkCase kTalk[] = {
    {"BesideHimWhileHeWalksIn", Approach::BesideHimWhileHeWalksIn, false},
    {"UpToHimOnceArrived", Approach::UpToHimOnceArrived, true},
    {"WaitingAtTheCarAsHeArrives", Approach::WaitingAtTheCarAsHeArrives, true},
    {"AgainAfterARefusal", Approach::AgainAfterARefusal, true},
};

class TalkToBuyer : public ::testing::TestWithParam<TalkCase> {};

TEST_P(TalkToBuyer, ThePlayerOnFootBesideAnArrivedBuyerGetsTheSellButton) {
  Buyers c;
  c.StoreListed(kCar, kAsking);
  c.EnterFreePlay();
  const Approach a = GetParam().approach;
  if (a == Approach::WaitingAtTheCarAsHeArrives) {
    c.Tick(1);  // the car is in its slot
    c.WalkUpTo(kCar);
  }
  c.FirstBuyer({0, 0});
  ASSERT_EQ(c.ShownFigure(), 0);
  const std::string chatPoint = c.FigurePath(0) + "/ChatPoint";

  if (a == Approach::BesideHimWhileHeWalksIn) {
    c.Tick(2);
    ASSERT_TRUE(c.Move("**/player", chatPoint));
    c.Tick(0.2);
    EXPECT_FALSE(c.SellButtonShown());
    return;
  }
  ASSERT_TRUE(c.RunUntil([&] { return c.Arrived(0); }, kWalkLimit));
  if (a == Approach::AgainAfterARefusal) {
    // The conversation hides the player, and the on-foot trigger keeps
    // counting the buyer it was touching then: it needs to forget what it
    // touched while hidden before a second buyer can be talked to.
    c.Refuse(0);
    ASSERT_TRUE(c.RunUntil([&] { return c.ShownFigure() == -1; }, kWalkLimit));
    c.CallWithDraws(Buyer_AI::kNextBuyerDelay, {0, 0});
    ASSERT_EQ(c.ShownFigure(), 0);
    ASSERT_TRUE(c.Place("**/player", 0, 0, 0));  // away while he walks in
    c.Tick(0.2);
    ASSERT_TRUE(c.RunUntil([&] { return c.Arrived(0); }, kWalkLimit));
  }
  if (a != Approach::WaitingAtTheCarAsHeArrives) {
    ASSERT_TRUE(c.Move("**/player", chatPoint));
  }
  c.Tick(0.2);
  EXPECT_EQ(c.SellButtonShown(), GetParam().sellButton);
  EXPECT_EQ(c.gm().car.get(), c.Car());
  EXPECT_EQ(c.gm().haggling().buy_Sell_CarCamTarget.get(), c.FigureObject(0)->GetChild(2)->transform());
}
INSTANTIATE_TEST_SUITE_P(Buyer_AI, TalkToBuyer, ::testing::ValuesIn(kTalk),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- which buyer, what offer -----------------------------------------------------------------

struct OfferCase {
  const char* name;
  bool saleLesson;
  int slot;  // the discount slot the offer comes from
};
const OfferCase kOffers[] = {{"InTheSaleLessonTheFirstSlot", true, 0}, {"InFreePlayTheDrawnSlot", false, 2}};

class BuyerOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(BuyerOffer, TheBuyerOffersTheAskingPriceLessADiscountAndSaysSo) {
  Buyers c;
  c.FinishTutorial();
  if (GetParam().saleLesson) {
    c.prefs().SetInt(keys::Tut_SellCar, 0);
    c.prefs().SetInt(keys::Tut_PurchaseAnotherCar, 0);
    c.prefs().SetInt(keys::Tutorial, 0);
  }
  c.Own(kCar);
  ASSERT_TRUE(c.Load("RewardServices"));
  ASSERT_TRUE(c.Load("DADodi"));
  c.Tick(0.1);
  CarCustomizationProcess* r = c.Record();
  c.gm().dealing().OnSaleBtn(*r, kAsking);  // the price panel's slider value
  c.CallWithDraws(CarCustomizationProcess::kBuyerAfterListing, {1, 2});

  EXPECT_EQ(c.ShownFigure(), 1);
  EXPECT_EQ(r->randomBuyerCarPriceNo, GetParam().slot);
  const std::string offer = std::to_string(kAsking - r->buyer_CarPrice.at(static_cast<size_t>(GetParam().slot)));
  EXPECT_EQ(c.Pref(keys::CarSellPrice(kCar)), offer);
  EXPECT_EQ(r->sellingText->text(), "BUYER PRICE : <color=red> $" + offer + "</color>");
  EXPECT_EQ(r->sellerPriceText->text(), "CAR PRICE IS <color=red> $" + std::to_string(kAsking) + "</color>");
  EXPECT_EQ(r->buyerPriceText->text(), "I WANT TO BUY THIS CAR IN <color=red> $" + offer + "</color>");
  // The premium buyer is offered after the lessons only, and for 10 s.
  EXPECT_EQ(c.IsShown("**/premiumBuyerBtn"), !GetParam().saleLesson);
  c.Tick(CarCustomizationProcess::kPremiumBuyerOfferTime);
  EXPECT_FALSE(c.IsShown("**/premiumBuyerBtn"));
}
INSTANTIATE_TEST_SUITE_P(CarCustomizationProcess, BuyerOffer, ::testing::ValuesIn(kOffers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarCustomizationProcessBuyers, ACarWithNoBuyerFiguresSaysSoOnceAndCarriesOn) {
  Buyers c;
  c.StoreListed(kCar, kAsking);
  c.EnterFreePlay();
  c.Record()->buyer.clear();
  c.Tick(5.0);
  c.Record()->BuyerOn();
  EXPECT_TRUE(c.Record()->isBuyerOn);
  EXPECT_EQ(c.engine().log().Count("has no buyer figures"), 1);
}

// ---- the instant client --------------------------------------------------------------------------

enum class SentBy { Timer, Reward };
struct InstantCase {
  const char* name;
  SentBy sentBy;
};
const InstantCase kInstant[] = {{"ByTheTimer", SentBy::Timer}, {"ByTheReward", SentBy::Reward}};

class InstantClient : public ::testing::TestWithParam<InstantCase> {};

TEST_P(InstantClient, TheOfferDisappearsWhenABuyerIsSent) {
  Buyers c;
  c.Own(kCar);
  c.Own(kOtherCar);
  c.EnterFreePlay();
  c.gm().dealing().OnSaleBtn(*c.Record(), kAsking);
  EXPECT_TRUE(c.IsShown("**/instantClientBtn"));

  if (GetParam().sentBy == SentBy::Reward) {
    c.Tick(1);
    ASSERT_TRUE(c.Click("**/instantClientBtn"));
    EXPECT_TRUE(c.IsShown("**/InstantClientPanel"));
    c.engine().random().QueueNext({2, 1});
    c.AdPaid();
    // At once, and the call the listing left pending is gone.
    EXPECT_EQ(c.ShownFigure(), 2);
    EXPECT_FALSE(c.IsShown("**/instantClientBtn"));
    EXPECT_EQ(c.Offer(), kAsking - c.Record()->buyer_CarPrice.at(1));
    c.engine().random().QueueNext({0, 0});
    c.Tick(CarCustomizationProcess::kBuyerAfterListing);
    EXPECT_EQ(c.ShownFigure(), 2);
    EXPECT_EQ(c.Record()->randomBuyerCarPriceNo, 1);
    return;
  }
  // Another listing shows the offer again just before the first car's
  // buyer is due; sending him takes it away.
  c.Tick(8);
  c.gm().dealing().OnSaleBtn(*c.Record(kOtherCar), kAsking);
  c.Tick(1.8);
  ASSERT_TRUE(c.IsShown("**/instantClientBtn"));
  ASSERT_EQ(c.ShownFigure(), -1);
  c.Tick(0.3);
  EXPECT_NE(c.ShownFigure(), -1);
  EXPECT_FALSE(c.IsShown("**/instantClientBtn"));
}
INSTANTIATE_TEST_SUITE_P(CarCustomizationProcess, InstantClient, ::testing::ValuesIn(kInstant),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the premium buyer ------------------------------------------------------------------------

struct PremiumCase {
  const char* name;
  int laterSlot;  // the discount slot the next buyer draws
  bool premiumPrice;
};
const PremiumCase kPremium[] = {{"ALaterBuyerOfTheSameSlot", 1, true}, {"ALaterBuyerOfAnotherSlot", 0, false}};

class PremiumBuyer : public ::testing::TestWithParam<PremiumCase> {};

TEST_P(PremiumBuyer, ThePremiumOfferRaisesTheSlotForThisBuyerAndLaterOnes) {
  Buyers c;
  c.StoreListed(kCar, kAsking);
  c.Own(kOtherCar);
  c.EnterFreePlay();
  CarCustomizationProcess* r = c.Record();
  const std::vector<int> discounts = r->buyer_CarPrice;
  const std::vector<int> otherDiscounts = c.Record(kOtherCar)->buyer_CarPrice;
  c.FirstBuyer({0, 1});
  ASSERT_EQ(c.ShownFigure(), 0);
  ASSERT_TRUE(c.IsShown("**/premiumBuyerBtn"));

  // The player stands by another car when he takes the offer: it is this
  // car's buyer the offer was for.
  c.WalkUpTo(kOtherCar);
  ASSERT_TRUE(c.Click("**/premiumBuyerBtn"));
  EXPECT_TRUE(c.IsShown("**/PremiumBuyerPanel"));
  c.AdPaid();
  EXPECT_TRUE(RewardPopUps::Instance(c.engine())->isPremiumBuyer);
  EXPECT_EQ(c.engine().time().timeScale(), 1.f);

  const std::string premium = std::to_string(kAsking - CarCustomizationProcess::kPremiumDiscount);
  EXPECT_EQ(r->buyer_CarPrice.at(1), CarCustomizationProcess::kPremiumDiscount);
  EXPECT_EQ(c.Record(kOtherCar)->buyer_CarPrice, otherDiscounts);
  EXPECT_EQ(c.Pref(keys::CarSellPrice(kCar)), premium);
  EXPECT_EQ(r->buyerPriceText->text(), "I WANT TO BUY THIS CAR IN <color=red> $" + premium + "</color>");
  EXPECT_EQ(r->withBuyer_Seller_FinalBargainPriceMsg->GetChild(1)->GetComponent<engine::Text>()->text(),
            "I'M GONNA MAKE YOU AN OFFER YOU CAN'T REFUSE.MY OFFER IS <color=#FF0000>$" + premium + "</color>");
  // His offer is not haggled; buying a car is haggled as before.
  EXPECT_FALSE(r->withBuyer_BargainBtn->GetComponent<engine::Button>()->interactable());
  EXPECT_TRUE(r->bargainBtn->GetComponent<engine::Button>()->interactable());

  // He is refused and a later buyer comes.
  ASSERT_TRUE(c.RunUntil([&] { return c.Arrived(0); }, kWalkLimit));
  c.Refuse(0);
  ASSERT_TRUE(c.RunUntil([&] { return c.ShownFigure() == -1; }, kWalkLimit));
  c.CallWithDraws(Buyer_AI::kNextBuyerDelay, {2, static_cast<double>(GetParam().laterSlot)});
  ASSERT_EQ(c.ShownFigure(), 2);
  const int later = GetParam().premiumPrice ? kAsking - CarCustomizationProcess::kPremiumDiscount
                                            : kAsking - discounts.at(static_cast<size_t>(GetParam().laterSlot));
  EXPECT_EQ(c.Offer(), later);
  EXPECT_TRUE(r->withBuyer_BargainBtn->GetComponent<engine::Button>()->interactable());

  // Accepting him pays what he offers.
  ASSERT_TRUE(c.RunUntil([&] { return c.Arrived(2); }, kWalkLimit));
  c.prefs().SetInt(keys::TotalCoins, 100);
  ASSERT_TRUE(c.Move("**/player", c.FigurePath(2) + "/ChatPoint"));
  c.Tick(0.2);
  c.OpenSaleChat();
  ASSERT_TRUE(c.Click(c.SaleChat() + "SellBtn"));
  EXPECT_EQ(c.prefs().GetInt(keys::TotalCoins), 100 + later);
}
INSTANTIATE_TEST_SUITE_P(CarCustomizationProcess, PremiumBuyer, ::testing::ValuesIn(kPremium),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the buyer data ---------------------------------------------------------------------------

TEST(CityBuyerData, ABrokenBuyerEntryFailsTheLoadNamingIt) {
  const std::string path = std::string(DEALERSHIP_SOURCE_DIR) + "/scenes/data/city.json";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json doc = nlohmann::json::parse(text.str());
  std::string error;
  auto data = scenes::city::ParseCityData(doc.dump(), "city.json", error);
  ASSERT_TRUE(data) << error;
  EXPECT_FALSE(data->buyers.figures.empty());
  EXPECT_GT(data->buyers.speed, 0.f);

  struct Broken {
    std::function<void(nlohmann::json&)> edit;
    const char* entry;
  };
  const Broken cases[] = {
      {[](nlohmann::json& d) { d.erase("buyers"); }, "buyers: missing"},
      {[](nlohmann::json& d) { d["buyers"]["speed"] = 0; }, "buyers.speed"},
      {[](nlohmann::json& d) { d["buyers"]["figures"] = nlohmann::json::array(); }, "buyers.figures"},
      {[](nlohmann::json& d) { d["buyers"]["figures"][1]["waypoints"] = nlohmann::json::array(); },
       "buyers.figures[1].waypoints"},
      {[](nlohmann::json& d) { d["buyers"]["figures"][2].erase("backward_Waypoints"); },
       "buyers.figures[2].backward_Waypoints"},
      {[](nlohmann::json& d) { d["buyers"]["figures"][0]["buyerOnPoint"]["pos"] = {1, 2}; },
       "buyers.figures[0].buyerOnPoint.pos"},
      // More figures than a car has discounts.
      {[](nlohmann::json& d) { d["buyers"]["figures"].push_back(d["buyers"]["figures"][0]); },
       "cars[0].buyer_CarPrice"},
  };
  for (const Broken& b : cases) {
    nlohmann::json copy = doc;
    b.edit(copy);
    EXPECT_FALSE(scenes::city::ParseCityData(copy.dump(), "city.json", error)) << b.entry;
    EXPECT_NE(error.find(b.entry), std::string::npos) << error;
  }
}

}  // namespace
