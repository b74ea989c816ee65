/*
 * Turns experience points into levels, a cash bonus and open parking slots. AddXp puts points into
 * the counter and the store, and UpdateXpLevel reloads the fields from the store and redraws; the
 * level itself rises later, when Update finds the counter at the threshold and calls LevelUp.
 * Because UpdateXpLevel reads everything back, a change must be stored before it is called or it
 * is lost. The xp functions give the same points when no manager is live, by writing to the store
 * directly.
 */
#include "game/state/xp_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/store/store.h"
#include "game/frontend/scene_names.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"

void XPManager::Awake() {
  engine().services().Claim(this);
  RegisterMethod("PanelOff", [this] { PanelOff(); });
}

void XPManager::Start() {
  // The threshold of the level actually stored, so that a store missing only
  // "XPLevelMax" gets the right one back.
  CurrentXpLvlNo = prefs().GetInt(keys::CurrentXpLvl);
  if (prefs().GetInt(keys::XPLevelMax) == 0 && LevelInTable())
    prefs().SetInt(keys::XPLevelMax, xpLvlMaxNo[static_cast<size_t>(CurrentXpLvlNo)]);
  UpdateXpLevel();
}

bool XPManager::LevelInTable() const {
  return CurrentXpLvlNo >= 0 && static_cast<size_t>(CurrentXpLvlNo) < xpLvlMaxNo.size();
}

// Levels count from 0, so a table of three entries has top level 2. An empty table has no top
// level.
bool XPManager::AtTopLevel() const {
  return LevelInTable() && static_cast<size_t>(CurrentXpLvlNo) + 1 == xpLvlMaxNo.size();
}

int XPManager::CurrentThreshold() const {
  if (LevelInTable()) return xpLvlMaxNo[static_cast<size_t>(CurrentXpLvlNo)];
  return prefs().GetInt(keys::XPLevelMax);
}

// Keeps views, not copies, so the names passed in must outlive the manager; string literals do.
void XPManager::Missing(std::string_view field) {
  if (std::find(reported_.begin(), reported_.end(), field) != reported_.end()) return;
  reported_.push_back(field);
  log().Errorf("XPManager on {}: {} is not wired", gameObject()->name(), field);
}

void XPManager::UpdateXpLevel() {
  engine::Store& s = prefs();
  CurrentXpLvlNo = s.GetInt(keys::CurrentXpLvl);
  if (CurrentXpLvlNoTxt) CurrentXpLvlNoTxt->SetText(std::to_string(CurrentXpLvlNo));
  else Missing("CurrentXpLvlNoTxt");

  if (XpBar) XpBar->SetFillAmount(s.GetFloat(keys::CurrentXpBar));
  else Missing("XpBar");

  xpLvlCounter = s.GetInt(keys::XPLevelCounter);
  if (xpLvlCounterTxt)
    xpLvlCounterTxt->SetText(std::to_string(xpLvlCounter) + "/" + std::to_string(s.GetInt(keys::XPLevelMax)));
  else Missing("xpLvlCounterTxt");

  if (sceneManager().activeBuildIndex() != frontend::kCityBuildIndex) return;  // slots unlock by level only in the city
  if (CurrentXpLvlNo >= kFirstSlotUnlockLevel) {
    // Level 4 opens slots 0 to 4 and level 5 adds slot 5, which the reward flag below can open
    // earlier. The list size caps the count at high levels.
    const size_t last = std::min(static_cast<size_t>(CurrentXpLvlNo) + 1, lockedParkingSlots.size());
    for (size_t i = 0; i < last; ++i) UnlockSlot(i);
  }
  if (keys::IsSet(s, keys::ParkingSlotUnlocked) && static_cast<size_t>(kRewardSlot) < lockedParkingSlots.size())
    UnlockSlot(kRewardSlot);
}

void XPManager::UnlockSlot(size_t index) {
  engine::SceneObject* slot = lockedParkingSlots[index].get();
  if (!slot) {
    Missing("lockedParkingSlots");
    return;
  }
  const int children = slot->childCount();
  if (children > 0) slot->GetChild(0)->SetActive(false);
  for (int c = 1; c <= 3 && c < children; ++c) slot->GetChild(c)->SetActive(true);
}

void XPManager::AddXp(int points) {
  engine::Store& s = prefs();
  // Adds to the mirror, not to the stored counter, so the mirror must match the store here; a
  // value written elsewhere since the last UpdateXpLevel would be overwritten.
  xpLvlCounter += points;
  const int threshold = CurrentThreshold();
  // With a top threshold of 300, 295 plus 10 becomes 300. Below the top the counter may pass the
  // threshold, and Update then levels up.
  if (AtTopLevel()) xpLvlCounter = std::min(xpLvlCounter, threshold);
  s.SetInt(keys::XPLevelCounter, xpLvlCounter);
  // A threshold of 0 or less counts as a full bar, which also avoids dividing by zero.
  const float fill = threshold > 0 ? static_cast<float>(xpLvlCounter) / static_cast<float>(threshold) : 1.f;
  if (XpBar) XpBar->SetFillAmount(fill);
  s.SetFloat(keys::CurrentXpBar, fill);
  UpdateXpLevel();
}

void XPManager::Update() {
  if (!LevelInTable()) {
    if (!reportedLevel_)
      log().Warningf("XPManager: level {} is outside the level table of {} entries; staying there", CurrentXpLvlNo,
                     xpLvlMaxNo.size());
    reportedLevel_ = true;
    return;
  }
  const int threshold = xpLvlMaxNo[static_cast<size_t>(CurrentXpLvlNo)];
  if (xpLvlCounter < threshold) return;
  if (!AtTopLevel()) {
    LevelUp();
    return;
  }
  // The top level: points gathered elsewhere (stunt levels write the counter
  // only) are trimmed to its threshold.
  if (xpLvlCounter > threshold) {
    prefs().SetInt(keys::XPLevelCounter, threshold);
    prefs().SetFloat(keys::CurrentXpBar, 1.f);
    UpdateXpLevel();
  }
}

// Must not be called at the top level: the new level indexes the table without a further check.
// Update makes sure of that first.
void XPManager::LevelUp() {
  engine::Store& s = prefs();
  if (levelUpPanel) levelUpPanel->SetActive(true);
  else Missing("levelUpPanel");
  if (missionCompleteSound) missionCompleteSound->Play();
  else Missing("missionCompleteSound");

  wallet::Credit(s, kLevelUpBonus);

  ++CurrentXpLvlNo;
  if (XpBar) XpBar->SetFillAmount(0.f);
  s.SetFloat(keys::CurrentXpBar, 0.f);
  s.SetInt(keys::CurrentXpLvl, CurrentXpLvlNo);
  s.SetInt(keys::XPLevelMax, xpLvlMaxNo[static_cast<size_t>(CurrentXpLvlNo)]);
  xpLvlCounter = 0;
  s.SetInt(keys::XPLevelCounter, 0);

  if (levelNoTxt) levelNoTxt->SetText("LEVEL: " + std::to_string(CurrentXpLvlNo));
  else Missing("levelNoTxt");
  UpdateXpLevel();
}

// Pays nothing, as LevelUp has already credited the bonus; pressing it again repeats the label but
// not the cash. The name given to Invoke must match the one registered in Awake.
void XPManager::LvlUpPanelOkBtn() {
  if (incCoins) wallet::ShowEarned(incCoins.get(), kLevelUpBonus);
  else Missing("incCoins");
  Invoke("PanelOff", 1.f);
}

void XPManager::PanelOff() {
  if (levelUpPanel) levelUpPanel->SetActive(false);
  else Missing("levelUpPanel");
}

namespace xp {

void Award(engine::Engine& e, int points) {
  if (XPManager* m = XPManager::Instance(e)) {
    m->AddXp(points);
    return;
  }
  engine::Store& s = e.prefs();
  const int counter = s.GetInt(keys::XPLevelCounter) + points;
  s.SetInt(keys::XPLevelCounter, counter);
  const int threshold = s.GetInt(keys::XPLevelMax);
  // With no stored threshold the bar keeps its old fill; the points are counted all the same.
  if (threshold > 0) s.SetFloat(keys::CurrentXpBar, static_cast<float>(counter) / static_cast<float>(threshold));
}

// The stored bar fill is left behind the counter until a later award or level-up writes it.
void AwardCounterOnly(engine::Store& store, int points) {
  store.SetInt(keys::XPLevelCounter, store.GetInt(keys::XPLevelCounter) + points);
}

}  // namespace xp

XPManager* XPManager::Instance(engine::Engine& engine) { return engine.services().Get<XPManager>(); }
