#include "game/state/cash.h"

#include "game/state/keys.h"
#include "game/state/wallet.h"

void Cash::Awake() {
  if (!instance) instance = this;
}

void Cash::OnEnable() { ShowCash(); }

void Cash::ShowCash() { wallet::detail::ShowStoredNumber(*this, keys::TotalCash, warned_); }
