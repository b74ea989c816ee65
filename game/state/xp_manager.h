#pragma once
// Experience: a point counter per level against a threshold table. Filling a
// level raises the player one level, pays the level-up bonus and, in the city,
// unlocks dealership parking slots.
//
// The store is the one persistent copy ("CurrentXpLvl", "XPLevelCounter",
// "XPLevelMax", "CurrentXpBar"); the manager mirrors it and reloads it in
// UpdateXpLevel after every award. Awards come through xp::Award below, which
// works with or without a live manager.
//
// Choices of this game:
//  - The level-up bonus is 2000 (kLevelUpBonus). It is credited when the
//    level-up panel opens and the same 2000 is what the panel's OK button
//    shows on the floating "+" label, so what the player sees is what was paid.
//  - The last entry of xpLvlMaxNo is the top level. There the player stays:
//    points still come in, but the counter stops at that level's threshold
//    (a full bar, "300/300") and no further bonus is paid.
//  - A stored level outside the table (a store from another build) keeps the
//    player where they are: displays show the stored values, no level-up is
//    attempted, and one line is logged.
//  - Points above a threshold are not carried over: one award raises at most
//    one level and the counter restarts at 0.
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/media/audio_source.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {
class Engine;
class Store;
}  // namespace engine

class XPManager : public engine::Behaviour {
 public:
  static inline constexpr int kLevelUpBonus = 2000;
  // From this level on, slots 0 up to the level number are unlocked.
  static inline constexpr int kFirstSlotUnlockLevel = 4;
  // The slot a reward unlocks ("ParkingSlotUnlocked").
  static inline constexpr int kRewardSlot = 5;

  // The manager created first; later copies work but are not shared.
  // The one registered on `engine`, or null.
  static XPManager* Instance(engine::Engine& engine);

  int CurrentXpLvlNo = 0;           // 0-based, mirrors "CurrentXpLvl"
  std::vector<int> xpLvlMaxNo;      // points to finish each level (scene data)
  int xpLvlCounter = 0;             // mirrors "XPLevelCounter"
  engine::Ref<engine::Image> XpBar;  // fill mirrors "CurrentXpBar"
  engine::Ref<engine::Text> CurrentXpLvlNoTxt;
  engine::Ref<engine::Text> xpLvlCounterTxt;  // counter + "/" + "XPLevelMax"
  // Slots that start locked; children: 0 the lock sign, 1 to 3 the unlocked look.
  std::vector<engine::Ref<engine::SceneObject>> lockedParkingSlots;
  engine::Ref<engine::SceneObject> levelUpPanel;
  engine::Ref<engine::Text> levelNoTxt;  // "LEVEL: " + new level
  // The city's own mission-complete sound and floating "+" label, wired to the
  // same objects the city controller holds.
  engine::Ref<engine::AudioSource> missionCompleteSound;
  engine::Ref<engine::Text> incCoins;

  // Reloads the level state from the store, refreshes the displays and, in
  // the city, the parking slots.
  void UpdateXpLevel();
  // The level-up panel's OK button: shows the bonus and hides the panel 1 s later.
  void LvlUpPanelOkBtn();
  void PanelOff();
  // An award on this manager: the counter, the bar and the store, then
  // UpdateXpLevel. The level-up itself follows in the per-frame check.
  void AddXp(int points);

  void Start() override;
  // The level-up check.
  void Update() override;

 protected:
  void Awake() override;

 private:
  bool LevelInTable() const;
  bool AtTopLevel() const;
  // Threshold of the current level: the table's entry, or the stored
  // "XPLevelMax" when the level is outside the table.
  int CurrentThreshold() const;
  void LevelUp();
  void UnlockSlot(size_t index);
  // Logs a missing wired reference once per field.
  void Missing(std::string_view field);

  std::vector<std::string_view> reported_;
  bool reportedLevel_ = false;
};

// The award every earning feature calls.
namespace xp {

inline constexpr int kPurchasePoints = 10;
inline constexpr int kSalePoints = 10;
inline constexpr int kParkingPoints = 10;
inline constexpr int kRefuelPoints = 5;
inline constexpr int kStuntPoints = 10;
inline constexpr int kRacePoints = 10;

// Adds `points`: through the live XPManager of `e` when there is one (its
// mirror, bar and displays follow at once), else straight into the store
// ("XPLevelCounter" and the bar against "XPLevelMax"); the next city start
// then raises the level if the threshold was reached.
void Award(engine::Engine& e, int points);
inline void AwardPurchase(engine::Engine& e) { Award(e, kPurchasePoints); }
inline void AwardSale(engine::Engine& e) { Award(e, kSalePoints); }
inline void AwardParking(engine::Engine& e) { Award(e, kParkingPoints); }
inline void AwardRefuel(engine::Engine& e) { Award(e, kRefuelPoints); }

// Awards made outside the city that touch the counter only.
void AwardCounterOnly(engine::Store& store, int points);
// A stunt level passed.
inline void AwardStunt(engine::Store& store) { AwardCounterOnly(store, kStuntPoints); }
// The tutorial's lesson race won.
inline void AwardRace(engine::Store& store) { AwardCounterOnly(store, kRacePoints); }

}  // namespace xp
