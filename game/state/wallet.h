#pragma once
// The city wallet ("TotalCoins") and the two floating labels that show each
// change of it.
//
// Every feature that earns or spends city cash goes through these functions,
// so the stored balance and what the player sees never disagree. The labels
// belong to the scene's controller (the city's GameManager, the garage's
// GarageManager, the stunt scene's controller): the caller passes them in a
// Labels value, e.g. `wallet::Spend(prefs(), {gm->decCoins, gm->incCoins}, 800)`.
// A null label simply shows nothing, so a scene without floating labels (the
// main menu, which refreshes its Coins display instead) can use the same calls.
//
// Showing a label sets its text and activates its object; the object's own
// appear animation plays on activation. A label still showing from an earlier
// change is switched off and on again so its animation starts over.
//
// Spend does not refuse: the caller compares CanAfford first and shows its
// own insufficient-cash panel, since that panel differs per feature. Analytics
// resource events are sent by the features, which know the item.
//
// The balance never wraps and never goes below 0: it stops at 0 and at the
// largest int, and an amount below 0 moves nothing (an earning never takes
// cash away, a payment never gives any). The labels show what actually
// moved.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"

namespace wallet {

struct Labels {
  engine::Ref<engine::Text> decCoins;  // "-" and the amount spent
  engine::Ref<engine::Text> incCoins;  // "+" and the amount earned
};

// The city cash the player holds.
int Balance(const engine::Store& store);
bool CanAfford(const engine::Store& store, int amount);

// "TotalCoins" -= amount, and decCoins shows "-" + amount.
void Spend(engine::Store& store, const Labels& labels, int amount);
// "TotalCoins" += amount, and incCoins shows "+" + amount.
void Earn(engine::Store& store, const Labels& labels, int amount);
// Only the store, for credits whose label is shown at another moment (the
// level-up bonus, shown when its panel is confirmed). Returns what was
// added.
int Credit(engine::Store& store, int amount);

// Only the labels.
void ShowSpent(const Labels& labels, int amount);
void ShowEarned(const Labels& labels, int amount);
void ShowSpent(engine::Text* decCoins, int amount);
void ShowEarned(engine::Text* incCoins, int amount);

namespace detail {
// The number displays (Coins, CashUpdate, Cash): writes the stored int `key`
// into the Text beside `display`. A display on an object without a Text is a
// wiring error, logged once through `warned`.
void ShowStoredNumber(engine::Behaviour& display, std::string_view key, bool& warned);
}  // namespace detail

}  // namespace wallet
