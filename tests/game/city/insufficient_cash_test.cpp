// Too little cash for a car: the player walks up to a seller, agrees to buy
// and gets the insufficient-cash panel. Its close button only closes it;
// its watch-ad button plays a rewarded ad (the ad layer running from the
// start-up scene), which pays 2500 and takes the panel away.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "game/city/game_manager.h"
#include "game/state/keys.h"
#include "tests/support/city_harness.h"
#include "tests/support/city_walk.h"
#include "tests/support/game_harness.h"

namespace {

using engine::Vector3;

constexpr int kCar = 1;  // the junkyard's old sedan, $7800
constexpr const char* kPanel = "**/player_InsufficiantCash";
constexpr const char* kChat = "**/purchaseChatPanel/Car_1_Sedan/carPurchasingChat";

class Buyer : public testing_support::GameHarness {
 public:
  GameManager& gm() { return *GameManager::Instance(engine()); }
  engine::SceneObject* Car() { return gm().allCars.at(kCar).get(); }
  Vector3 PlayerAt() { return gm().player->transform()->position(); }
  Vector3 CarLocal(float x, float z) {
    const engine::Transform* t = Car()->transform();
    return t->position() + t->right() * x + t->forward() * z;
  }
  int Cash() { return prefs().GetInt(keys::TotalCoins); }
  // Up to the seller and into the purchase chat, then BUY.
  void TryToBuy() {
    if (!IsShown(kChat)) {
      ASSERT_TRUE(Click("**/buyCarButton"));
      Tick(2.0);
      ASSERT_TRUE(IsShown(kChat));
    }
    ASSERT_TRUE(Click(std::string(kChat) + "/PurchaseBtn"));
  }
};

TEST(InsufficientCash, CloseOnlyClosesAndTheAdPaysTwentyFiveHundredAndTakesThePanelAway) {
  Buyer h;
  // Every lesson done: free play.
  for (std::string_view k : testing_support::CityHarness::kLessons) h.prefs().SetInt(k, 1);
  h.prefs().SetInt(keys::Tutorial, 1);
  h.prefs().SetInt(keys::ProfileSubmitted, 1);
  // The start-up scene brings the ad layer up and the main menu grants the
  // starting cash; the player has spent all but $300 of it.
  ASSERT_TRUE(h.Load("Startup"));
  h.Tick(10);
  ASSERT_EQ(h.SceneName(), "MainMenu");
  h.prefs().SetInt(keys::TotalCoins, 300);
  ASSERT_TRUE(h.Load("DADodi"));
  h.Tick(1);

  // A few steps off the seller's side, then walked up to him.
  const Vector3 start = h.CarLocal(10.f, 0.5f);
  ASSERT_TRUE(h.Place("**/player", start.x, start.y, start.z));
  h.Tick(0.3);
  ASSERT_FALSE(h.IsShown("**/buyCarButton"));
  ASSERT_TRUE(testing_support::WalkRoute(h, {h.CarLocal(2.6f, 0.5f)}));
  ASSERT_TRUE(h.IsShown("**/buyCarButton"));

  // Too little: the panel, nothing paid, the car not the player's.
  h.TryToBuy();
  EXPECT_TRUE(h.IsShown(kPanel));
  EXPECT_EQ(h.Cash(), 300);
  EXPECT_NE(h.Pref(keys::CarMine(kCar)), "1");

  // Close: the panel goes, nothing is paid.
  ASSERT_TRUE(h.Click(std::string(kPanel) + "/CloseBtn"));
  EXPECT_FALSE(h.IsShown(kPanel));
  h.Tick(10);
  EXPECT_EQ(h.Cash(), 300);

  // Again, and this time the ad: 2500 once it has played, the panel gone.
  h.TryToBuy();
  ASSERT_TRUE(h.IsShown(kPanel));
  ASSERT_TRUE(h.Click(std::string(kPanel) + "/WatchAdForCash"));
  h.Tick(12);
  EXPECT_EQ(h.Cash(), 2800);
  EXPECT_FALSE(h.IsShown(kPanel));
  EXPECT_EQ(h.TextOf("**/incCoins"), "+2500");
  EXPECT_NE(h.Pref(keys::CarMine(kCar)), "1") << "the ad pays cash, it buys nothing";
}

}  // namespace
