// The deal as a player plays it, where it used to go wrong for him: walking
// into the junkyard and up to a seller, the purchase chat with the car in
// view, a car paid for once, an owned car's look after the game starts
// again, reward offers around getting in and out, the walk buttons after a
// listing, and what a sale pays when the store holds a price the game could
// never have set.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "game/city/office.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/city/dealing.h"
#include "game/city/haggling.h"
#include "game/state/reward_pop_ups.h"
#include "tests/support/city_harness.h"
#include "tests/support/city_walk.h"

namespace {

using engine::Vector3;
using testing_support::WalkRoute;

// The junkyard's old sedan ($7800) and pickup ($9600).
constexpr int kSedan = 1;
constexpr int kPickup = 2;
constexpr int kCash = 30000;
// The first open slot of the dealership's lot, in front of the office.
const Vector3 kSlot{56.f, 0.f, 30.f};
constexpr float kSlotYaw = 180.f;
// In the street north-east of the junkyard, outside every volume.
const Vector3 kBeforeTheYard{-80.f, 0.f, -60.f};

class Player : public testing_support::CityHarness {
 public:
  void Arrive(int cash = kCash) {
    FinishTutorial();
    prefs().SetInt(keys::TotalCoins, cash);
    Enter();
    Tick(0.6);
  }
  // Owned and left standing in the lot's first slot on the last visit.
  void OwnParked(int car) {
    prefs().SetInt(keys::CarMine(car), 1);
    StoreParkedPose(car, kSlot, kSlotYaw);
  }
  int Cash() { return prefs().GetInt(keys::TotalCoins); }
  std::string Name(int car) { return Car(car)->name(); }
  std::string PurchaseView(int car) { return "**/purchaseChatPanel/" + Name(car) + "/carPurchasingChat"; }
  bool ActionRowShown() { return gm().fp_Canvas->GetChild(0)->GetChild(0)->activeInHierarchy(); }

  // Along the street to the junkyard, through its gate in the north fence,
  // and up to the seller standing by `car`.
  void WalkToSeller(int car) {
    ASSERT_TRUE(Place("**/player", kBeforeTheYard.x, 0, kBeforeTheYard.z));
    Tick(0.2);
    ASSERT_FALSE(Car(car)->activeSelf()) << "the yard's cars show only once the player comes near";
    const Vector3 chat = Find("**/" + Name(car) + "/SellerTrigger/ChatPoint")->transform()->position();
    ASSERT_TRUE(WalkRoute(*this, {{-80, 0, -80}, {-93, 0, -88}, {-93, 0, -91}, {-115, 0, -91}, {-115, 0, chat.z}, chat}));
  }
  // Back the way he came, out of the yard and its cars' volume.
  void WalkOutOfTheYard() {
    ASSERT_TRUE(WalkRoute(*this, {{-115, 0, -91}, {-93, 0, -91}, {-93, 0, -88}, {-80, 0, -80}, kBeforeTheYard}));
    Tick(0.2);
  }
  // A few steps off the seller and back to him, inside the yard.
  void StepAwayAndBack(int car) {
    const Vector3 chat = Find("**/" + Name(car) + "/SellerTrigger/ChatPoint")->transform()->position();
    ASSERT_TRUE(WalkRoute(*this, {{-115, 0, chat.z}, chat}));
  }
  // From the office door across the lot to the driver's side of the car in
  // the first slot.
  void WalkToLotCar() {
    const Vector3 door = Car(kSedan)->transform()->position() - Car(kSedan)->transform()->right() * 1.8f;
    ASSERT_TRUE(WalkRoute(*this, {{door.x, 0, 36}, door}));
  }

  // The car, its seller and its price tag, each shown.
  void ExpectOnOffer(int car, const std::string& when) {
    SCOPED_TRACE(when);
    const CarCustomizationProcess& r = *Record(car);
    EXPECT_TRUE(Car(car)->activeInHierarchy());
    EXPECT_TRUE(r.seller->activeInHierarchy());
    EXPECT_TRUE(r.priceTag->activeInHierarchy());
  }
  // The name of the reward offer on screen, "" when none is.
  std::string OfferShown() {
    RewardPopUps* p = RewardPopUps::Instance(engine());
    for (const auto* list : {&p->player_AdPopUps, &p->car_AdPopUps})
      for (const auto& o : *list)
        if (o && o->activeInHierarchy()) return o->name();
    return "";
  }
  // Waits (at most a full cycle) for the next reward offer to come up.
  bool WaitForOffer() {
    for (int i = 0; i < 130 && OfferShown().empty(); ++i) Tick(0.5);
    return !OfferShown().empty();
  }
};

// ---- buying ---------------------------------------------------------------------------

TEST(Buying, ACarIsPaidForOnceAndItsSellerHasNothingLeftToOffer) {
  Player p;
  p.Arrive();
  p.WalkToSeller(kSedan);
  ASSERT_TRUE(p.IsShown("**/buyCarButton"));
  ASSERT_TRUE(p.Click("**/buyCarButton"));
  p.Tick(city::Haggling::kChatOpenDelay + 0.05);
  ASSERT_TRUE(p.Click(p.PurchaseView(kSedan) + "/PurchaseBtn"));
  EXPECT_EQ(p.Cash(), kCash - 7800);
  EXPECT_EQ(p.Pref(keys::CarMine(kSedan)), "1");

  // The camera comes home with the player still beside the seller: no buy
  // button, and none when he steps off and comes back.
  p.Tick(city::Haggling::kChatCloseTime + 0.2);
  EXPECT_TRUE(p.IsShown("**/player"));
  EXPECT_FALSE(p.IsShown("**/buyCarButton"));
  p.StepAwayAndBack(kSedan);
  EXPECT_FALSE(p.IsShown("**/buyCarButton"));
  EXPECT_TRUE(p.Car(kSedan)->activeInHierarchy()) << "his car stays";

  // A tap that still reaches the button (pressed the frame it went) opens
  // no chat and takes nothing; nor does the chat's purchase button.
  p.gm().haggling().buyCarButton->GetComponent<engine::Button>()->onClick.Invoke();
  p.Tick(city::Haggling::kChatOpenDelay + 0.1);
  EXPECT_FALSE(p.IsShown("**/purchaseChatPanel"));
  p.gm().dealing().PurchaseBtn(*p.Record(kSedan));
  p.Tick(0.1);
  EXPECT_EQ(p.Cash(), kCash - 7800);
  EXPECT_EQ(p.gm().office().totalOwnCars, 1);
  EXPECT_TRUE(p.IsShown("**/player"));
}

struct Leaving {
  const char* name;
  const char* button;  // under the purchase chat's panel
};
const Leaving kLeavings[] = {
    {"NotPurchaseBtn", "NotPurchaseBtn"},
    {"BackButton", "purchaseChatPanelBackBtn"},
};

class TheChat : public ::testing::TestWithParam<Leaving> {};

// Hiding the player for the conversation is not walking out of the yard:
// the car he is talking about, its seller and its tag stay in view.
TEST_P(TheChat, KeepsTheCarItsSellerAndItsTagInViewAndDecliningLeavesThemOnOffer) {
  Player p;
  p.Arrive();
  p.WalkToSeller(kPickup);
  p.ExpectOnOffer(kPickup, "walked up");
  ASSERT_TRUE(p.Click("**/buyCarButton"));
  // Each frame of the camera's glide, the player hidden throughout.
  const int glide = static_cast<int>(city::Haggling::kChatOpenDelay * 60) + 3;
  for (int f = 0; f < glide; ++f) {
    p.Frames(1);
    ASSERT_FALSE(p.IsShown("**/player"));
    if (!p.Car(kPickup)->activeInHierarchy()) FAIL() << "the car went " << f + 1 << " frames into the chat";
  }
  ASSERT_TRUE(p.IsShown(p.PurchaseView(kPickup)));
  p.ExpectOnOffer(kPickup, "the chat open");
  p.Tick(3);
  p.ExpectOnOffer(kPickup, "the chat open a while");

  const std::string button = std::string(GetParam().button);
  const std::string path = button == "NotPurchaseBtn" ? p.PurchaseView(kPickup) + "/" + button : "**/" + button;
  ASSERT_TRUE(p.Click(path));
  p.Tick(city::Haggling::kChatCloseTime + 0.2);
  p.ExpectOnOffer(kPickup, "declined");
  EXPECT_EQ(p.Cash(), kCash);
  EXPECT_TRUE(p.IsShown("**/buyCarButton")) << "he still stands by the seller";

  // Walking out of the yard still takes the unbought cars away.
  p.WalkOutOfTheYard();
  EXPECT_FALSE(p.Car(kPickup)->activeSelf());
  EXPECT_FALSE(p.Car(kSedan)->activeSelf());
}
INSTANTIATE_TEST_SUITE_P(Buying, TheChat, ::testing::ValuesIn(kLeavings),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- an owned car after a restart -----------------------------------------------------

struct OwnedCar {
  const char* name;
  std::function<void(Player&)> play;  // the first visit
  bool listed;
};
const OwnedCar kOwnedCars[] = {
    {"BoughtAtTheJunkyard",
     [](Player& p) {
       p.Arrive();
       p.WalkToSeller(kSedan);
       ASSERT_TRUE(p.Click("**/buyCarButton"));
       p.Tick(city::Haggling::kChatOpenDelay + 0.05);
       ASSERT_TRUE(p.Click(p.PurchaseView(kSedan) + "/PurchaseBtn"));
       p.Tick(city::Haggling::kChatCloseTime + 0.2);
       ASSERT_FALSE(p.Record(kSedan)->priceTag->activeSelf());
     },
     false},
    {"ListedOnTheLot",
     [](Player& p) {
       p.OwnParked(kSedan);
       p.Arrive();
       p.WalkToLotCar();
       ASSERT_TRUE(p.Click("**/putItOnSaleButton"));
       ASSERT_TRUE(p.Slide("**/putPriceOnCarPanel/PriceBlock/slider", 12000));
       ASSERT_TRUE(p.Click("**/SetPriceBtn"));
       p.Tick(0.5);
     },
     true},
};

class AfterARestart : public ::testing::TestWithParam<OwnedCar> {};

TEST_P(AfterARestart, AnOwnedCarWearsNoSellerPriceTag) {
  Player p;
  GetParam().play(p);
  p.Restart();
  p.Enter();
  p.Tick(1);
  const CarCustomizationProcess& r = *p.Record(kSedan);
  ASSERT_TRUE(r.isCarPurchased);
  EXPECT_TRUE(p.Car(kSedan)->activeInHierarchy());
  EXPECT_FALSE(r.priceTag->activeInHierarchy());
  EXPECT_FALSE(r.seller->activeInHierarchy());
  EXPECT_EQ(r.forSale->activeInHierarchy(), GetParam().listed);
  // The cars still on offer keep theirs.
  EXPECT_TRUE(p.Record(kPickup)->priceTag->activeSelf());
}
INSTANTIATE_TEST_SUITE_P(Buying, AfterARestart, ::testing::ValuesIn(kOwnedCars),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- reward offers around the car -----------------------------------------------------

TEST(RewardOffers, AnOfferShownWhileDrivingGoesWhenThePlayerGetsOutAndTheCycleStartsAgain) {
  Player p;
  p.OwnParked(kSedan);
  p.Arrive();
  p.WalkToLotCar();
  ASSERT_TRUE(p.Click("**/getIncarButton"));
  p.Tick(0.5);
  ASSERT_TRUE(p.IsShown("**/car_canvas"));
  ASSERT_TRUE(p.WaitForOffer()) << "an offer comes up while driving";
  const std::string driving = p.OfferShown();

  ASSERT_TRUE(p.Click("**/exitCarButton"));
  p.Frames(1);
  EXPECT_EQ(p.OfferShown(), "") << driving << " stayed on the on-foot screen";
  EXPECT_TRUE(RewardPopUps::Instance(p.engine())->isShow) << "the cycle runs on";
  // A new wait of 30 s or more starts from getting out.
  p.Tick(RewardPopUps::kMinInterval - 1);
  EXPECT_EQ(p.OfferShown(), "");
  ASSERT_TRUE(p.WaitForOffer());
  EXPECT_TRUE(p.IsShown("**/fp_Canvas"));

  // And the on-foot offer goes as he gets in.
  ASSERT_TRUE(p.Click("**/getIncarButton"));
  p.Frames(1);
  EXPECT_EQ(p.OfferShown(), "");
  EXPECT_TRUE(RewardPopUps::Instance(p.engine())->isShow);
}

// ---- listing ------------------------------------------------------------------------

TEST(Listing, AfterThePriceIsSetThePlayerHasHisWalkButtonsBackAndWalksOff) {
  Player p;
  p.OwnParked(kSedan);
  p.Arrive();
  p.WalkToLotCar();
  ASSERT_TRUE(p.Click("**/putItOnSaleButton"));
  EXPECT_FALSE(p.ActionRowShown()) << "the price panel takes them";
  ASSERT_TRUE(p.Slide("**/putPriceOnCarPanel/PriceBlock/slider", 12000));
  ASSERT_TRUE(p.Click("**/SetPriceBtn"));
  ASSERT_EQ(p.Pref(keys::CarOnSale(kSedan)), keys::kTrue);
  for (double t : {0.1, 5.0, 10.0}) {
    p.Tick(t);
    SCOPED_TRACE(t);
    EXPECT_TRUE(p.ActionRowShown());
    EXPECT_TRUE(p.IsShown("**/ActionRow/RunBtn"));
    EXPECT_TRUE(p.IsShown("**/ActionRow/JumpBtn"));
  }
  // He walks back to the office door.
  EXPECT_TRUE(WalkRoute(p, {{48, 0, 36}}));
}

// ---- what a sale pays -----------------------------------------------------------------

struct StoredSale {
  const char* name;
  int cash;    // in the wallet when the city starts
  int asking;  // "SaleValue" as the store holds it
  int offer;   // what the buyer (taking the first discount, $900) then offers
  int after;   // the wallet after the sale
};
// The sedan's price is $7800: a listing asks at most $17800.
const StoredSale kStoredSales[] = {
    {"AskingTheLargestInt", 10000, INT_MAX, 17800 - 900, 10000 + 17800 - 900},
    {"AskingBelowNothing", 10000, -5000, 0, 10000},
    {"AWalletNearlyFull", INT_MAX - 5000, 12000, 12000 - 900, INT_MAX},
};

class ASale : public ::testing::TestWithParam<StoredSale> {};

TEST_P(ASale, NeverWrapsTheWalletNorTakesCashAway) {
  const StoredSale& k = GetParam();
  Player p;
  p.OwnParked(kSedan);
  p.prefs().SetString(keys::CarOnSale(kSedan), keys::kTrue);
  p.prefs().SetInt(keys::CarSaleValue(kSedan), k.asking);
  p.Arrive(k.cash);
  const bool clamped = k.asking < 0 || k.asking > 17800;
  EXPECT_EQ(p.engine().log().Count("SaleValue"), clamped ? 1 : 0);

  // Five seconds in, the first figure comes with the first discount.
  p.engine().random().QueueNext({0, 0});
  p.Tick(CarCustomizationProcess::kBuyerAfterStart);
  ASSERT_TRUE(p.Find("**/" + p.Name(kSedan) + "/Buyers/Buyer_0")->activeSelf());
  const std::string selling = "**/sellChatPanel/" + p.Name(kSedan) + "/carSellingChat";
  EXPECT_EQ(p.TextOf(selling + "/sellingText"), "BUYER PRICE : <color=red> $" + std::to_string(k.offer) + "</color>");
  p.Tick(20);
  const Vector3 chat = p.Find("**/" + p.Name(kSedan) + "/Buyers/Buyer_0/ChatPoint")->transform()->position();
  ASSERT_TRUE(WalkRoute(p, {{chat.x + 1.5f, 0, 36}, {chat.x + 1.f, 0, chat.z}, chat}, {.reach = 0.6f}));
  ASSERT_TRUE(p.Click("**/sellCarButton"));
  p.Tick(city::Haggling::kChatOpenDelay + 0.1);
  ASSERT_TRUE(p.Click(selling + "/SellBtn"));

  EXPECT_EQ(p.Cash(), k.after);
  EXPECT_GE(p.Cash(), 0);
  EXPECT_EQ(p.Pref(keys::CarMine(kSedan)), "0");
  p.Tick(1);
  EXPECT_EQ(p.TextOf("**/cashCanvas/CashBar/CashText"), std::to_string(k.after));
}
INSTANTIATE_TEST_SUITE_P(Selling, ASale, ::testing::ValuesIn(kStoredSales),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Seated in his new car the player is hidden too: the yard's cars stay
// while he sits in it there, and go once he drives it out.
TEST(Buying, TheYardsCarsStayWhileThePlayerSitsInHisCarThereAndGoWhenHeDrivesOut) {
  Player p;
  p.Arrive();
  p.WalkToSeller(kSedan);
  ASSERT_TRUE(p.Click("**/buyCarButton"));
  p.Tick(city::Haggling::kChatOpenDelay + 0.05);
  ASSERT_TRUE(p.Click(p.PurchaseView(kSedan) + "/PurchaseBtn"));
  p.Tick(city::Haggling::kChatCloseTime + 0.2);

  // Round the front of the car to its driver's door.
  const Vector3 door = p.Record(kSedan)->carExitPoint->position();
  ASSERT_TRUE(WalkRoute(p, {{-123.f, 0, -99.4f}, {-123.f, 0, door.z}, door}));
  ASSERT_TRUE(p.Click("**/getIncarButton"));
  p.Tick(2);
  ASSERT_FALSE(p.IsShown("**/player"));
  p.ExpectOnOffer(kPickup, "seated in his car in the yard");

  ASSERT_TRUE(testing_support::DriveRoute(p, *p.Controller(kSedan),
                                          {{-112, 0, -95}, {-104, 0, -90}, {-93, 0, -88}, {-93, 0, -80}, {-94, 0, -60}}));
  p.Tick(0.2);
  EXPECT_FALSE(p.Car(kPickup)->activeSelf()) << "driven out of the yard";
  EXPECT_TRUE(p.Car(kSedan)->activeSelf());
}

}  // namespace
