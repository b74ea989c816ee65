/*
 * Claims the shared slot on waking and redraws the stored number on enabling, through the wallet's
 * common helper.
 */
#include "game/state/cash.h"

#include "engine/core/engine.h"

#include "game/state/keys.h"
#include "game/state/wallet.h"

void Cash::Awake() {
  engine().services().Claim(this);
}

void Cash::OnEnable() { ShowCash(); }

void Cash::ShowCash() { wallet::detail::ShowStoredNumber(*this, keys::TotalCash, warned_); }

Cash* Cash::Instance(engine::Engine& engine) { return engine.services().Get<Cash>(); }
