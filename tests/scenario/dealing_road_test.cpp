// scripts/dealing_road.txt: a car bought at the junkyard, parked on the lot,
// listed, haggled over with its buyer through a rewarded ad and sold -- by
// the real program and through the harness -- and the game started again on
// the same store, at the end of the road and half-way along it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "game/cars/car_customization_process.h"
#include "game/city/game_manager.h"
#include "game/city/office.h"
#include "game/state/keys.h"
#include "tests/support/game_harness.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector3;

const std::string kScript = std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/dealing_road.txt";
constexpr int kCar = 1;
// The starting grant less the sedan's $7800, then the agreed $11000.
constexpr int kCashAfterPurchase = 7200;
constexpr int kCashAfterSale = 18200;
constexpr int kAsking = 12000;

// The script up to the line starting with `marker` (exclusive).
std::string ScriptUpTo(const std::string& marker) {
  const std::string text = testing_support::ReadFile(kScript);
  const size_t at = text.find("\n" + marker);
  EXPECT_NE(at, std::string::npos) << marker;
  return at == std::string::npos ? text : text.substr(0, at + 1);
}

GameManager& City(testing_support::GameHarness& h) { return *GameManager::Instance(h.engine()); }
engine::SceneObject* Sedan(testing_support::GameHarness& h) { return City(h).allCars.at(kCar).get(); }
CarCustomizationProcess& Record(testing_support::GameHarness& h) { return *GameManager::RecordOf(Sedan(h)); }

TEST(DealingRoad, TheProgramPlaysItAndTheNextLaunchFindsTheDealDone) {
  const fs::path dir = testing_support::MakeTempDir("dealership-dealing-road");
  ASSERT_FALSE(dir.empty());
  const std::string data = (dir / "data").string();
  const testing_support::ProgramOutcome o =
      testing_support::RunDealership(dir, {"--headless", "--data-dir", data, "--seed", "4", "--script", kScript});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find("TotalCoins = int 18200\n"), std::string::npos) << o.out;

  // The store file on disk: the next launch of the city finds the cash and
  // the sedan back at its seller, not the player's and not listed.
  const fs::path again = dir / "again.txt";
  std::ofstream(again) << "load DADodi\nwait 0.5\n"
                          "expect-pref TotalCoins 18200\n"
                          "expect-pref Car1Car_Mine1 0\n"
                          "expect-pref Car1CarOnSale1 False\n"
                          "expect-pref Car1SaleValue1 12000\n"
                          "expect-inactive **/allCars/Car_1_Sedan\n"
                          "expect-text **/cashCanvas/CashBar/CashText 18200\n";
  const testing_support::ProgramOutcome second =
      testing_support::RunDealership(dir, {"--headless", "--data-dir", data, "--seed", "5", "--script", again.string()});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(DealingRoad, AfterTheSaleARestartFindsTheWalletAndTheCarsRecordAsLeft) {
  testing_support::GameHarness h;
  const engine::ScriptResult road = h.RunScript(testing_support::ReadFile(kScript), "dealing_road.txt");
  ASSERT_TRUE(road.ok()) << road.message;
  const Vector3 sellerSpot = Record(h).beforeBuyPoint->position();

  h.Restart();
  ASSERT_TRUE(h.Load("DADodi"));
  h.Tick(0.5);
  EXPECT_EQ(h.prefs().GetInt(keys::TotalCoins), kCashAfterSale);
  EXPECT_EQ(h.prefs().GetInt(keys::CarMine(kCar)), 0);
  EXPECT_EQ(h.prefs().GetString(keys::CarOnSale(kCar)), keys::kFalse);
  EXPECT_EQ(h.prefs().GetString(keys::CarIsParked(kCar)), keys::kFalse);
  CarCustomizationProcess& r = Record(h);
  EXPECT_FALSE(r.isCarPurchased);
  EXPECT_FALSE(r.isOnSale);
  EXPECT_EQ(City(h).office().totalOwnCars, 0) << "no card on the computer";
  EXPECT_FALSE(Sedan(h)->activeSelf()) << "offered again by its seller, shown once the player comes near";
  EXPECT_LT(Vector3::Distance(Sedan(h)->transform()->position(), sellerSpot), 0.05f);
  EXPECT_TRUE(r.priceTag->activeSelf());
}

TEST(DealingRoad, ARestartWhileTheCarIsListedKeepsItOnTheLotAndItsBuyerComesFiveSecondsIn) {
  testing_support::GameHarness h;
  const engine::ScriptResult toListing = h.RunScript(ScriptUpTo("# Ten seconds later"), "dealing_road.txt");
  ASSERT_TRUE(toListing.ok()) << toListing.message;
  const Vector3 slot = Sedan(h)->transform()->position();

  h.Restart();
  ASSERT_TRUE(h.Load("DADodi"));
  h.Tick(0.5);
  CarCustomizationProcess& r = Record(h);
  EXPECT_EQ(h.prefs().GetInt(keys::TotalCoins), kCashAfterPurchase);
  EXPECT_TRUE(r.isCarPurchased);
  EXPECT_TRUE(r.isOnSale);
  EXPECT_EQ(r.saleValue, kAsking);
  EXPECT_TRUE(Sedan(h)->activeInHierarchy());
  EXPECT_TRUE(r.forSale->activeSelf());
  EXPECT_EQ(City(h).office().totalOwnCars, 1);
  EXPECT_LT(Vector3::Distance(Sedan(h)->transform()->position(), slot), 0.05f) << "still in its slot";

  // Five seconds after the start (not ten) a buyer is sent: figure 2, who
  // takes the first discount ($900) off.
  h.Tick(4.3);
  for (const auto& figure : r.buyer) EXPECT_FALSE(figure->activeSelf()) << "no buyer before five seconds";
  h.engine().random().QueueNext({2, 0});
  h.Tick(0.3);
  ASSERT_TRUE(r.buyer[2]->activeSelf());
  EXPECT_EQ(h.prefs().GetInt(keys::CarSellPrice(kCar)), kAsking - r.buyer_CarPrice[0]);

  // He is sold to at his offer, without a haggle.
  h.Tick(20);
  ASSERT_TRUE(h.Move("**/player", "**/Car_1_Sedan/Buyers/Buyer_2/ChatPoint"));
  h.Tick(0.3);
  ASSERT_TRUE(h.Click("**/sellCarButton"));
  h.Tick(2);
  ASSERT_TRUE(h.Click("**/sellChatPanel/Car_1_Sedan/carSellingChat/SellBtn"));
  EXPECT_EQ(h.prefs().GetInt(keys::TotalCoins), kCashAfterPurchase + kAsking - r.buyer_CarPrice[0]);
  EXPECT_EQ(h.prefs().GetInt(keys::CarMine(kCar)), 0);
}

}  // namespace
