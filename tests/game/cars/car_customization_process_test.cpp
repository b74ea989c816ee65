// The dealing record of a city car as the player meets it: buying from the
// seller, listing and withdrawing, selling to a buyer, and what the city
// start and a restart make of the stored record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/cars/car_col_detection.h"
#include "game/city/tutorial_lessons.h"
#include "game/cars/car_customization_process.h"
#include "game/city/dealing.h"
#include "game/city/game_manager.h"
#include "game/city/haggling.h"
#include "game/city/office.h"
#include "game/events/game_events.h"
#include "game/state/keys.h"
#include "platform/vehicle/car_controller.h"
#include "scenes/prefabs/ad_layer_prefab.h"
#include "tests/support/game_harness.h"

namespace {

using engine::Vector3;

// Each test builds its own City, drives the loaded scenes and reads the outcome from the car's
// record, the stored preferences and what is on screen. Preferences that describe how the city
// should be found, such as ownership, a listing or fuel, are written before Enter, because the
// start turns them into the state of the record and the car. Cash that depends on a car's price is
// written after it, once the record exists. Delays are tested by ticking to just before the moment
// and then just past it. The restart test does without seeding the deal: it buys and lists through
// the game, then enters again on what was stored.
constexpr int kCar = 3;


class City : public testing_support::GameHarness {
 public:
  // Registers a scene under the name Services that holds the ad layer, so that Enter can load it
  // by name.
  explicit City(testing_support::HarnessOptions o = {}) : GameHarness(std::move(o)) {
    AddScene("Services", [](engine::Scene& s) { scenes::CreateAdLayer(s); });
  }
  // Sets each lesson's flag as well as the overall one. It goes before Enter, and a test that
  // wants one lesson open clears that lesson's flags again afterwards.
  void FinishTutorial() {
    for (const auto& lesson : city::kLessons) prefs().SetInt(lesson.flag, 1);
    prefs().SetInt(keys::Tutorial, 1);
  }
  // Writes only the stored flag. The record's isCarPurchased follows at the city start, so call
  // this before Enter.
  void Own(int i) { prefs().SetInt(keys::CarMine(i), 1); }
  // Returns void because ASSERT_TRUE can only be used in a function that does. The 0.1 s ticked
  // here counts towards the delays that run from the city start.
  void Enter() {
    ASSERT_TRUE(Load("Services"));
    ASSERT_TRUE(Load("DADodi"));
    Tick(0.1);
  }
  // Looks the manager up at every call instead of keeping it, so it is still right after a
  // restart. It dereferences the result, so it needs a city that has been entered.
  GameManager& gm() { return *GameManager::Instance(engine()); }
  // The index is the same one the preference keys take. One outside the list makes at() throw; a
  // negative one becomes a huge size_t and throws too.
  engine::SceneObject* Car(int i = kCar) { return gm().allCars.at(static_cast<size_t>(i)).get(); }
  CarCustomizationProcess* Record(int i = kCar) { return Car(i)->GetComponent<CarCustomizationProcess>(); }
  std::string Name(int i = kCar) { return Car(i)->name(); }
  int Cash() { return prefs().GetInt(keys::TotalCoins, 0); }
  // Whether one of the car's buyer figures is out.
  bool BuyerSent(int i = kCar) {
    // A slot in the list may be empty, so each figure is checked before it is asked whether it is
    // active.
    for (const auto& figure : Record(i)->buyer)
      if (figure && figure->activeSelf()) return true;
    return false;
  }
  // The conversation with the car's seller, as the haggling opens it.
  void OpenPurchase(int i = kCar) {
    Car(i)->SetActive(true);
    // The panel is shared by the cars and each car has its own chat below it. Both are switched
    // on, since the button's path runs through both.
    gm().haggling().purchaseChatPanel->SetActive(true);
    Record(i)->carPurchasingChat->SetActive(true);
  }
  void OpenSale(int i = kCar) {
    gm().haggling().sellChatPanel->SetActive(true);
    Record(i)->carSellingChat->SetActive(true);
  }
  std::string PurchaseBtn(int i = kCar) { return "**/purchaseChatPanel/" + Name(i) + "/carPurchasingChat/PurchaseBtn"; }
  std::string SellBtn(int i = kCar) { return "**/sellChatPanel/" + Name(i) + "/carSellingChat/SellBtn"; }
  // On the point's spot (a released car settles on its wheels).
  bool At(const engine::Transform& point, int i = kCar) {
    const Vector3 d = Car(i)->transform()->position() - point.position();
    // Height gets the wider margin. Sideways, 0.03 off in both x and z gives about 0.042 and
    // passes, while 0.04 in both gives about 0.057 and fails.
    return std::hypot(d.x, d.z) < 0.05f && std::abs(d.y) < 0.5f;
  }
  std::string StateLabel(int i = kCar) {
    return Record(i)->state->gameObject()->GetComponentInChildren<engine::Text>(true)->text();
  }
};

// ---- purchase --------------------------------------------------------------------------

struct PurchaseCase {
  // Becomes the end of the test's name, so it must be unique within the table and use only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  // Added to the car's own price, so the cases hold whatever the car costs.
  int cashOverPrice;
  bool bought;
};
// The two sides of the limit: a purse equal to the price buys, one coin less does not.
const PurchaseCase kPurchases[] = {{"ExactlyEnoughCash", 0, true}, {"OneShort", -1, false}};

class Purchase : public ::testing::TestWithParam<PurchaseCase> {};

TEST_P(Purchase, TheCashDecidesAndATooSmallPurseChangesNothing) {
  City c;
  c.FinishTutorial();
  c.Enter();
  CarCustomizationProcess* r = c.Record();
  const int price = r->carPrice;
  // Written after Enter because the price is read from the loaded record.
  c.prefs().SetInt(keys::TotalCoins, price + GetParam().cashOverPrice);
  c.OpenPurchase();
  ASSERT_TRUE(c.Click(c.PurchaseBtn()));
  c.Tick(0.1);

  const bool bought = GetParam().bought;
  // A purchase takes price from price and leaves 0; a refusal leaves the price - 1 that was put
  // in.
  EXPECT_EQ(c.Cash(), bought ? 0 : price - 1);
  EXPECT_EQ(r->isCarPurchased, bought);
  // After a refusal the key must be missing altogether, not stored as "0", which is what a sale
  // leaves behind.
  EXPECT_EQ(c.Pref(keys::CarMine(kCar)), bought ? std::optional<std::string>("1") : std::nullopt);
  EXPECT_EQ(c.IsShown("**/player_InsufficiantCash"), !bought);
  EXPECT_EQ(c.gm().office().totalOwnCars, bought ? 1 : 0);
  // The car's card hangs under the office computer's list only once the car is owned.
  EXPECT_EQ(r->myCarDetails->parent() == c.gm().office().computerPanel_Content.get(), bought);
  EXPECT_EQ(r->seller->activeSelf(), !bought);
  EXPECT_EQ(r->priceTag->activeSelf(), !bought);
  if (bought) {
    EXPECT_EQ(c.TextOf("**/decCoins"), "-" + std::to_string(price));
    EXPECT_FALSE(c.IsShown("**/purchaseChatPanel"));
    EXPECT_TRUE(r->confettiParticles->activeSelf());
    // This makes 1.4 s since the click, by which time the confetti must be off and a child of the
    // car.
    c.Tick(1.3);
    EXPECT_FALSE(r->confettiParticles->activeSelf());
    EXPECT_EQ(r->confettiParticles->parent(), c.Car());
  }
}
INSTANTIATE_TEST_SUITE_P(CarCustomizationProcess, Purchase, ::testing::ValuesIn(kPurchases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what the deals announce -----------------------------------------------------------

// Each deal is announced once, with the car and the money that changed
// hands; a refused second purchase announces nothing.
TEST(DealEvents, APurchaseAndASaleAreAnnouncedOnceWithWhatWasPaid) {
  City c;
  c.FinishTutorial();
  c.Enter();
  // The handlers fill these vectors by reference, so they are declared before the subscription
  // handles and destroyed after them.
  std::vector<game_events::CarPurchased> bought;
  std::vector<game_events::CarSold> sold;
  auto onBuy = c.engine().events().Subscribe<game_events::CarPurchased>(
      [&](const game_events::CarPurchased& e) { bought.push_back(e); });
  auto onSell =
      c.engine().events().Subscribe<game_events::CarSold>([&](const game_events::CarSold& e) { sold.push_back(e); });
  CarCustomizationProcess* r = c.Record();
  const int price = r->carPrice;
  // Enough for two purchases, so the second click cannot be refused for want of money, only
  // because the car is already owned.
  c.prefs().SetInt(keys::TotalCoins, 2 * price);
  c.OpenPurchase();
  ASSERT_TRUE(c.Click(c.PurchaseBtn()));
  c.Tick(0.1);
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0].car, kCar);
  EXPECT_EQ(bought[0].price, price);
  // The same chat opened again on the bought car: the button takes nothing.
  c.OpenPurchase();
  ASSERT_TRUE(c.Click(c.PurchaseBtn()));
  c.Tick(0.1);
  EXPECT_EQ(bought.size(), 1u);
  EXPECT_EQ(c.Cash(), price);
  EXPECT_TRUE(sold.empty());

  c.gm().dealing().OnSaleBtn(*r, price + 3000);  // the price panel's slider value
  // Fixes which of the buyer's discounts applies, so the offer does not depend on chance.
  r->randomBuyerCarPriceNo = 0;
  // Read before the click, because the sale ends the listing the offer belongs to.
  const int offer = r->StandingOffer();
  c.OpenSale();
  ASSERT_TRUE(c.Click(c.SellBtn()));
  c.Tick(0.1);
  ASSERT_EQ(sold.size(), 1u);
  EXPECT_EQ(sold[0].car, kCar);
  EXPECT_EQ(sold[0].price, offer);
  // One price is left from the two after the purchase, and the offer comes on top.
  EXPECT_EQ(c.Cash(), price + offer);
}

// ---- listing ---------------------------------------------------------------------------

TEST(CarCustomizationProcessListing, ListingStoresTheAskingPriceAndCallsABuyerTenSecondsLater) {
  City c;
  c.FinishTutorial();
  c.Own(kCar);
  c.Enter();
  CarCustomizationProcess* r = c.Record();
  const int asking = r->carPrice + 4000;
  c.gm().dealing().OnSaleBtn(*r, asking);  // the price panel's slider value

  EXPECT_TRUE(r->isOnSale);
  EXPECT_EQ(c.Pref(keys::CarOnSale(kCar)), "True");
  EXPECT_EQ(c.Pref(keys::CarSaleValue(kCar)), std::to_string(asking));
  // The profit is the asking price less the car's price, here 4000. Its key takes no car index, so
  // there is one value for all cars.
  EXPECT_EQ(c.Pref(keys::CarProfitValue), "4000");
  EXPECT_EQ(c.gm().dealing().carProfitValue, 4000);
  EXPECT_TRUE(r->forSale->activeSelf());
  // A listed car's body loses its "Car" tag; withdrawing the listing gives it back.
  EXPECT_EQ(c.Car()->Find("Body")->tag(), "Untagged");
  EXPECT_EQ(c.StateLabel(), "ON SALE");

  // Stops at 9.8 s and then goes to 10.1 s, one check on each side of the ten seconds.
  c.Tick(9.8);
  EXPECT_FALSE(c.BuyerSent());
  c.Tick(0.3);
  EXPECT_TRUE(c.BuyerSent());
}

TEST(CarCustomizationProcessListing, WithdrawingFromTheCardClearsTheListingAndCancelsTheBuyerOnTheWay) {
  City c;
  c.FinishTutorial();
  c.Own(kCar);
  c.Enter();
  CarCustomizationProcess* r = c.Record();
  c.gm().dealing().OnSaleBtn(*r, r->carPrice + 2000);
  // Written by hand so that there is something for the withdrawal to reset to "0".
  c.prefs().SetInt(keys::CarSellPrice(kCar), r->carPrice + 900);  // the buyer's standing offer
  // The buyer is due at ten seconds, so at three he is still on the way when the listing is
  // withdrawn.
  c.Tick(3);

  // The office computer's detail panel of the car.
  c.gm().office().computerPanel_OwnedCars->SetActive(true);
  r->carDetailPanel->SetActive(true);
  ASSERT_TRUE(c.Click("**/CarDetails/" + c.Name() + "/carDetailPanel/OnSaleBtn"));
  EXPECT_FALSE(r->isOnSale);
  EXPECT_FALSE(r->isBuyerOn);
  EXPECT_EQ(c.Pref(keys::CarOnSale(kCar)), "False");
  EXPECT_EQ(c.Pref(keys::CarSellPrice(kCar)), "0");
  EXPECT_FALSE(r->forSale->activeSelf());
  EXPECT_EQ(c.Car()->Find("Body")->tag(), "Car");
  EXPECT_EQ(c.StateLabel(), "NOT ON SALE");

  // Fifteen seconds after the listing, well past the time the buyer would have come had he not
  // been cancelled.
  c.Tick(12);
  EXPECT_FALSE(c.BuyerSent());
  EXPECT_FALSE(r->carDetailPanel->activeSelf());
  EXPECT_TRUE(r->purchasedCarsPanel->activeSelf());
}

TEST(CarCustomizationProcessListing, InTheSaleLessonTheListingTellsThePlayerToWaitForTheBuyer) {
  City c;
  c.FinishTutorial();
  // FinishTutorial has set every flag; clearing these two and the overall one makes selling the
  // open lesson again.
  c.prefs().SetInt(keys::Tut_SellCar, 0);
  c.prefs().SetInt(keys::Tut_PurchaseAnotherCar, 0);
  c.prefs().SetInt(keys::Tutorial, 0);
  c.Own(kCar);
  c.Enter();
  c.gm().dealing().OnSaleBtn(*c.Record(), c.Record()->carPrice + 5000);
  EXPECT_TRUE(c.IsShown("**/tut_instructionBG"));
  EXPECT_EQ(c.TextOf("**/tut_instructionBGText"), "NOW WAIT FOR BUYER");
  EXPECT_EQ(c.TextOf("**/instructionText"), "TALK TO BUYER & SELL YOUR CAR");
  EXPECT_FALSE(c.IsShown("**/fp_Canvas"));
  EXPECT_FALSE(c.IsShown("**/map"));
  c.Tick(10.2);
  EXPECT_TRUE(c.BuyerSent());
}

// ---- sale ------------------------------------------------------------------------------

struct SaleCase {
  const char* name;
  bool haggled;
  int storedOffer;  // "CarSellPrice" after the haggle
};
// In the first case nothing is stored and the price follows from the asking price and the
// discount, so its 0 is not used.
const SaleCase kSales[] = {{"AtTheBuyersOffer", false, 0}, {"AfterAHaggle", true, 19300}};

class Sale : public ::testing::TestWithParam<SaleCase> {};

TEST_P(Sale, CreditsTheOfferClearsOwnershipAndSendsTheCarBackToItsSeller) {
  City c;
  c.FinishTutorial();
  c.Own(kCar);
  // The listing and parking flags are stored as the words "True" and "False", unlike ownership,
  // which is the number 1 or 0.
  c.prefs().SetString(keys::CarOnSale(kCar), "True");
  c.prefs().SetInt(keys::CarSaleValue(kCar), 20000);
  c.prefs().SetString(keys::CarIsParked(kCar), "True");
  // A purse that is not empty shows that the payment is added to it and does not replace it.
  c.prefs().SetInt(keys::TotalCoins, 1000);
  c.Enter();
  CarCustomizationProcess* r = c.Record();
  ASSERT_EQ(c.gm().office().totalOwnCars, 1);
  r->randomBuyerCarPriceNo = 1;
  // The entry is an amount taken off the asking price, not the price the buyer pays.
  const int discount = r->buyer_CarPrice.at(1);
  // Values other than 1, so that the return to 1 on the sale can be seen.
  c.Car()->GetComponent<Car_Col_Detection>()->SetDirt(0.4f, 0.5f);
  if (GetParam().haggled) {
    c.prefs().SetInt(keys::CarSellPrice(kCar), GetParam().storedOffer);
    // The haggled case needs both the stored offer and this message showing, the state in which
    // the sale pays the stored offer.
    r->withBuyer_Buyer_FinalBargainPriceMsg->SetActive(true);
  }
  c.OpenSale();
  ASSERT_TRUE(c.Click(c.SellBtn()));
  c.Tick(0.1);

  // After the haggle 19300 is paid and the purse ends at 20300. Without it the buyer pays 20000
  // less the discount.
  const int paid = GetParam().haggled ? GetParam().storedOffer : 20000 - discount;
  EXPECT_EQ(c.Cash(), 1000 + paid);
  EXPECT_EQ(c.TextOf("**/incCoins"), "+" + std::to_string(paid));
  EXPECT_EQ(c.Pref(keys::CarMine(kCar)), "0");
  EXPECT_EQ(c.Pref(keys::CarOnSale(kCar)), "False");
  EXPECT_EQ(c.Pref(keys::CarIsParked(kCar)), "False");
  EXPECT_FALSE(r->isCarPurchased);
  EXPECT_FALSE(r->isOnSale);
  EXPECT_EQ(c.gm().office().totalOwnCars, 0);
  EXPECT_FALSE(r->myCarDetails->activeSelf());
  EXPECT_TRUE(c.At(*r->beforeBuyPoint));
  EXPECT_TRUE(r->priceTag->activeSelf());
  EXPECT_TRUE(r->seller->activeSelf());
  EXPECT_FALSE(r->forSale->activeSelf());
  auto* world = c.Car()->GetComponent<Car_Col_Detection>();
  EXPECT_FLOAT_EQ(world->mudValue, 1.f);
  EXPECT_FLOAT_EQ(world->dustValue, 1.f);
  EXPECT_FALSE(c.IsShown("**/sellChatPanel"));
}
INSTANTIATE_TEST_SUITE_P(CarCustomizationProcess, Sale, ::testing::ValuesIn(kSales),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- start -----------------------------------------------------------------------------

TEST(CarCustomizationProcessStart, AStoredListedCarStandsInItsSlotAndItsBuyerComesAfterFiveSeconds) {
  City c;
  c.FinishTutorial();
  c.Own(kCar);
  c.prefs().SetString(keys::CarOnSale(kCar), "True");
  c.prefs().SetInt(keys::CarSaleValue(kCar), 23500);
  c.prefs().SetString(keys::CarIsParked(kCar), "True");
  const Vector3 slot{40.f, 0.f, 30.f};
  // The rotation is stored as the four parts of the quaternion, not as angles. A quarter turn
  // about y has y and w of about 0.707 and x and z of 0.
  const engine::Quaternion turn = engine::Quaternion::Euler(0, 90, 0);
  c.prefs().SetFloat(keys::CarPOSX(kCar), slot.x);
  c.prefs().SetFloat(keys::CarPOSY(kCar), slot.y);
  c.prefs().SetFloat(keys::CarPOSZ(kCar), slot.z);
  c.prefs().SetFloat(keys::CarROTX(kCar), turn.x);
  c.prefs().SetFloat(keys::CarROTY(kCar), turn.y);
  c.prefs().SetFloat(keys::CarROTZ(kCar), turn.z);
  c.prefs().SetFloat(keys::CarROTW(kCar), turn.w);
  c.Enter();
  CarCustomizationProcess* r = c.Record();

  EXPECT_TRUE(r->isCarPurchased);
  EXPECT_TRUE(r->isOnSale);
  EXPECT_EQ(r->saleValue, 23500);
  EXPECT_TRUE(r->forSale->activeSelf());
  EXPECT_EQ(c.Car()->Find("Body")->tag(), "Untagged");
  EXPECT_EQ(c.gm().office().totalOwnCars, 1);
  EXPECT_EQ(r->myCarDetails->parent(), c.gm().office().computerPanel_Content.get());
  EXPECT_TRUE(r->myCarDetails->activeSelf());
  EXPECT_FALSE(r->seller->activeSelf());

  // Put there 0.1 s after the start, held until it is released at rest.
  c.Tick(0.2);
  // While the car is held its full position must match. After the release only x and z are
  // compared, since it sinks onto its wheels.
  EXPECT_LT(Vector3::Distance(c.Car()->transform()->position(), slot), 0.05f);
  c.Tick(0.5);
  const Vector3 settled = c.Car()->transform()->position();
  EXPECT_LT(std::hypot(settled.x - slot.x, settled.z - slot.z), 0.05f);
  // The dot product of two unit directions is the cosine of the angle between them, so 0.99 allows
  // about 8 degrees.
  EXPECT_GT(engine::Vector3::Dot(c.Car()->transform()->forward(), turn * Vector3{0, 0, 1}), 0.99f);

  c.Tick(4.0);  // 4.8 s since the start
  EXPECT_FALSE(c.BuyerSent());
  // Now 5.2 s since the start, so the two checks lie on either side of the five seconds.
  c.Tick(0.4);
  EXPECT_TRUE(c.BuyerSent());
}

TEST(CarCustomizationProcessStart, TheOwnedCarsListGrowsByARowForEachCarBeyondTheThird) {
  City c;
  c.FinishTutorial();
  for (int i : {1, 2, 3, 4, 5}) c.Own(i);
  c.Enter();
  EXPECT_EQ(c.gm().office().totalOwnCars, 5);
  auto* holder = c.gm().office().placeHolder_Content->GetComponent<engine::RectTransform>();
  // The first car to join saw the list as built; cars four and five each
  // added a row.
  float asBuilt = c.Record(1)->bottom;
  // Each added row moves the bottom edge down, so the highest edge any record saw is that of the
  // list as built, whichever car joined first.
  for (int i : {2, 3, 4, 5}) asBuilt = std::max(asBuilt, c.Record(i)->bottom);
  // Five cars are two more than the three that fit, so the edge lies two row heights lower.
  EXPECT_FLOAT_EQ(holder->offsetMin().y, asBuilt - 2 * CarCustomizationProcess::kListRowHeight);
  for (int i : {1, 2, 3, 4, 5}) EXPECT_EQ(c.Record(i)->myCarDetails->parent(), c.gm().office().computerPanel_Content.get());
}

struct UnattendedCase {
  const char* name;
  bool getsIn;
};
const UnattendedCase kUnattended[] = {{"LeftOnFoot", false}, {"DrivenAgain", true}};

class Unattended : public ::testing::TestWithParam<UnattendedCase> {};

TEST_P(Unattended, ACarLeftInTheStreetReturnsToItsGaragePointAfterThreeMinutesUnlessDriven) {
  City c;
  c.FinishTutorial();
  c.Own(kCar);
  c.Enter();
  CarCustomizationProcess* r = c.Record();
  // Lets the start finish placing the car at its garage point before it is moved into the street.
  c.Tick(0.7);
  ASSERT_TRUE(c.At(*r->afterBuyGaragePoint));
  const Vector3 street{-60.f, 0.2f, 0.f};
  r->PlaceAt(street, engine::Quaternion::Euler(0, 0, 0));
  if (GetParam().getsIn) {
    // GetInCarBtn works on the manager's current car, so that is set here instead of walking the
    // player up to it.
    c.gm().car = c.Car();
    c.gm().GetInCarBtn();
  }
  // The checks fall at 178 s and 180 s in the street, which is 178.8 s and 180.8 s since the
  // start. At the first one the car must still be away in both cases.
  c.Tick(178.f);
  EXPECT_FALSE(c.At(*r->afterBuyGaragePoint));
  c.Tick(2.f);
  EXPECT_EQ(c.At(*r->afterBuyGaragePoint), !GetParam().getsIn);
  EXPECT_EQ(r->isCarUnattended, !GetParam().getsIn);
}
INSTANTIATE_TEST_SUITE_P(CarCustomizationProcess, Unattended, ::testing::ValuesIn(kUnattended),
                         [](const auto& info) { return std::string(info.param.name); });

struct FuelCase {
  const char* name;
  // No value means the key is never written, which is a different start from a stored 0.
  std::optional<float> storedFuel;
  int fuelSet;
  float tank;
};
// The separate marker tells an emptied tank from one never filled: fuel 0 with the marker at 1
// stays 0, while with neither stored the tank starts at 100.
const FuelCase kFuel[] = {
    {"FirstStartFillsTheTank", std::nullopt, 0, 100.f},
    {"AnEmptiedTankStaysEmpty", 0.f, 1, 0.f},
    {"ALeftoverIsKept", 35.f, 1, 35.f},
};

class StartFuel : public ::testing::TestWithParam<FuelCase> {};

TEST_P(StartFuel, TheFirstFillIsGivenOnce) {
  City c;
  c.FinishTutorial();
  c.Own(kCar);
  // Tests whether a value is present, not whether it is zero, so the emptied tank's 0 is written.
  if (GetParam().storedFuel) c.prefs().SetFloat(keys::CarFuel(kCar), *GetParam().storedFuel);
  if (GetParam().fuelSet) c.prefs().SetInt(keys::CarFuelSet(kCar), GetParam().fuelSet);
  c.Enter();
  EXPECT_FLOAT_EQ(c.Car()->GetComponent<vehicle::CarController>()->fuelTank, GetParam().tank);
  // The fallback of -1 matches none of the cases, so a key that was never stored cannot pass for
  // an empty tank.
  EXPECT_FLOAT_EQ(c.prefs().GetFloat(keys::CarFuel(kCar), -1.f), GetParam().tank);
  EXPECT_EQ(c.prefs().GetInt(keys::CarFuelSet(kCar), 0), 1);
}
INSTANTIATE_TEST_SUITE_P(CarCustomizationProcess, StartFuel, ::testing::ValuesIn(kFuel),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- restart ---------------------------------------------------------------------------

TEST(CarCustomizationProcessRestart, ABoughtAndListedCarIsFoundAsItWasLeft) {
  City c;
  c.FinishTutorial();
  c.Enter();
  CarCustomizationProcess* r = c.Record();
  const int price = r->carPrice;
  // The 700 over the price is what must still be in the purse after the restart.
  c.prefs().SetInt(keys::TotalCoins, price + 700);
  c.OpenPurchase();
  ASSERT_TRUE(c.Click(c.PurchaseBtn()));
  c.Tick(0.5);
  c.gm().dealing().OnSaleBtn(*c.Record(), price + 3000);
  c.Tick(0.5);

  c.Restart();
  c.Enter();
  // The earlier pointer belongs to the city before the restart, so the record is fetched again
  // before anything is read from it.
  r = c.Record();
  EXPECT_EQ(c.Cash(), 700);
  EXPECT_TRUE(r->isCarPurchased);
  EXPECT_TRUE(r->isOnSale);
  EXPECT_EQ(r->saleValue, price + 3000);
  EXPECT_TRUE(r->forSale->activeSelf());
  EXPECT_TRUE(c.Car()->activeSelf());
  EXPECT_EQ(c.gm().office().totalOwnCars, 1);
  EXPECT_EQ(c.StateLabel(), "ON SALE");
}

}  // namespace
