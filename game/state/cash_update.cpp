/*
 * Redraws the stored city cash by polling, so no caller has to notify it.
 */
#include "game/state/cash_update.h"

#include "game/state/keys.h"
#include "game/state/wallet.h"

void CashUpdate::Update() { wallet::detail::ShowStoredNumber(*this, keys::TotalCoins, warned_); }
