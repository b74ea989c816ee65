// The city wallet's sums at its ends: a balance that would pass the largest
// int stops there, one that would go below 0 stops at 0, and an amount
// below 0 moves nothing either way.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"

namespace {

enum class Move { Earn, Spend };

struct Sum {
  const char* name;
  int balance;
  Move move;
  int amount;
  int after;
  int credited;  // what Credit reports as added (earnings only)
};
const Sum kSums[] = {
    {"AnEarning", 15000, Move::Earn, 2500, 17500, 2500},
    {"AnEarningPastTheTop", INT_MAX - 100, Move::Earn, 2500, INT_MAX, 100},
    {"TheLargestEarningOnTheLargestBalance", INT_MAX, Move::Earn, INT_MAX, INT_MAX, 0},
    {"AnEarningBelowNothing", 15000, Move::Earn, -7500, 15000, 0},
    {"AnEarningOnADamagedNegativeBalance", -5000, Move::Earn, 1000, 0, 1000},
    {"APayment", 15000, Move::Spend, 7800, 7200, 0},
    {"APaymentOfEverything", 7800, Move::Spend, 7800, 0, 0},
    {"APaymentPastTheBottom", 500, Move::Spend, 7800, 0, 0},
    {"APaymentOfTheLowestInt", 500, Move::Spend, INT_MIN, 500, 0},
};

class TheWallet : public ::testing::TestWithParam<Sum> {};

TEST_P(TheWallet, NeverWrapsAndNeverGoesBelowNothing) {
  const Sum& k = GetParam();
  engine::Log log;
  auto store = engine::Store::InMemory(log);
  store->SetInt(keys::TotalCoins, k.balance);
  if (k.move == Move::Earn) {
    EXPECT_EQ(wallet::Credit(*store, k.amount), k.credited);
  } else {
    wallet::Spend(*store, {}, k.amount);
  }
  EXPECT_EQ(wallet::Balance(*store), k.after);
}
INSTANTIATE_TEST_SUITE_P(Wallet, TheWallet, ::testing::ValuesIn(kSums),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
