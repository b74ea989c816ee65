#include "game/state/coins.h"

#include "game/state/keys.h"
#include "game/state/wallet.h"

void Coins::Awake() {
  if (!instance) instance = this;
}

void Coins::OnEnable() { ShowCoins(); }

void Coins::ShowCoins() { wallet::detail::ShowStoredNumber(*this, keys::TotalCoins, warned_); }
