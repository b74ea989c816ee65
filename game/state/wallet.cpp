/*
 * Keeps the stored city cash within the range of an int and shows changes on the floating labels.
 * Credit and Spend read the balance, add or subtract in 64 bits, clamp and store, then work out
 * what really moved; that figure, not the requested amount, goes to the label.
 */
#include "game/state/wallet.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/state/keys.h"

namespace wallet {
namespace {

// The wallet holds 0 to the largest int: sums are taken wide and a total
// past either end stops there instead of wrapping round.
int Clamped(int64_t total) {
  return static_cast<int>(std::clamp<int64_t>(total, 0, std::numeric_limits<int>::max()));
}

// Makes "-800" from '-' and 800. An amount of 0 is still shown, as "+0" or "-0".
void Show(engine::Text* label, char sign, int amount) {
  if (!label) return;
  label->SetText(sign + std::to_string(amount));
  engine::SceneObject* obj = label->gameObject();
  if (obj->activeSelf()) obj->SetActive(false);
  obj->SetActive(true);
}

}  // namespace

int Balance(const engine::Store& store) { return store.GetInt(keys::TotalCoins); }

bool CanAfford(const engine::Store& store, int amount) { return Balance(store) >= amount; }

int Credit(engine::Store& store, int amount) {
  amount = std::max(amount, 0);
  const int before = Balance(store);
  const int after = Clamped(int64_t{before} + amount);
  store.SetInt(keys::TotalCoins, after);
  // Near the top less is added than asked: 2147483000 plus 2500 stops at 2147483647 and returns
  // 647. The upper bound matters for a negative stored balance: -500 plus 100 is stored as 0, a
  // move of 500, but 100 is returned.
  return static_cast<int>(std::clamp<int64_t>(int64_t{after} - before, 0, amount));
}

void Spend(engine::Store& store, const Labels& labels, int amount) {
  amount = std::max(amount, 0);
  const int before = Balance(store);
  const int after = Clamped(int64_t{before} - amount);
  store.SetInt(keys::TotalCoins, after);
  // Paying 800 from a balance of 300 leaves 0 and shows "-300".
  ShowSpent(labels, static_cast<int>(std::clamp<int64_t>(int64_t{before} - after, 0, amount)));
}

void Earn(engine::Store& store, const Labels& labels, int amount) { ShowEarned(labels, Credit(store, amount)); }

void ShowSpent(const Labels& labels, int amount) { Show(labels.decCoins.get(), '-', amount); }
void ShowEarned(const Labels& labels, int amount) { Show(labels.incCoins.get(), '+', amount); }
void ShowSpent(engine::Text* decCoins, int amount) { Show(decCoins, '-', amount); }
void ShowEarned(engine::Text* incCoins, int amount) { Show(incCoins, '+', amount); }

namespace detail {
void ShowStoredNumber(engine::Behaviour& display, std::string_view key, bool& warned) {
  engine::Text* text = display.gameObject()->GetComponent<engine::Text>();
  if (!text) {
    if (!warned) display.log().Errorf("{}: no Text to show {} on", display.gameObject()->name(), key);
    warned = true;
    return;
  }
  text->SetText(std::to_string(display.prefs().GetInt(key)));
}
}  // namespace detail

}  // namespace wallet
