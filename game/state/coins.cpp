/*
 * Registers itself with the engine's services on waking, so that other code can reach it through
 * Instance and ask for a redraw.
 */
#include "game/state/coins.h"

#include "engine/core/engine.h"

#include "game/state/keys.h"
#include "game/state/wallet.h"

void Coins::Awake() {
  engine().services().Claim(this);
}

void Coins::OnEnable() { ShowCoins(); }

void Coins::ShowCoins() { wallet::detail::ShowStoredNumber(*this, keys::TotalCoins, warned_); }

Coins* Coins::Instance(engine::Engine& engine) { return engine.services().Get<Coins>(); }
