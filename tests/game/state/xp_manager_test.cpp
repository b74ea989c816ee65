// Experience and the wallet as the player meets them in the city: awards
// filling the bar, the level-up panel with its bonus and OK button, the
// dealership slots that open with the level, and the cash displays.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/media/animation.h"
#include "engine/media/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/scene_names.h"
#include "game/state/cash.h"
#include "game/state/cash_update.h"
#include "game/state/coins.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"
#include "game/state/xp_manager.h"

namespace {

// Indexed by level: each entry is the counter value that fills the bar at that level, so level 0
// needs 20 and level 2 needs 40. The last index, 6, is the top level. The expected thresholds
// below are read from here, but the literal counters and bar fractions in the cases must be
// changed by hand with it.
const std::vector<int> kThresholds = {20, 30, 40, 50, 60, 70, 80};
constexpr int kSlots = 7;

// A small city: the wallet bar with the experience widgets, seven dealership
// slots that start locked, the level-up panel and the city's floating "+"
// label and mission-complete sound.
struct City {
  // These pointers are only borrowed: BuildCity fills them from objects the scene creates, and
  // City frees none of them.
  XPManager* xp = nullptr;
  engine::Text* level = nullptr;
  engine::Text* counter = nullptr;
  engine::Image* bar = nullptr;
  engine::Text* cash = nullptr;   // CashUpdate
  engine::Text* coins = nullptr;  // Coins
  engine::SceneObject* panel = nullptr;
  engine::Text* levelNo = nullptr;
  engine::Button* ok = nullptr;
  engine::Text* incCoins = nullptr;
  engine::Text* decCoins = nullptr;
  engine::AudioSource* sound = nullptr;
  std::vector<engine::SceneObject*> slots;
};

// Builds the widgets first and the manager last, because the manager's fields point at them. Slots
// are appended without clearing, while UnlockedSlots reads the first kSlots entries, so one City
// is to be filled once.
void BuildCity(engine::Scene& scene, City& c) {
  engine::SceneObject* canvas = scene.CreateObject("cashCanvas");
  canvas->AddComponent<engine::Canvas>();
  auto text = [](engine::SceneObject* parent, const char* name) {
    return parent->CreateChild(name)->AddComponent<engine::Text>();
  };
  c.cash = text(canvas, "cash");
  c.cash->gameObject()->AddComponent<CashUpdate>();
  c.coins = text(canvas, "coins");
  c.coins->gameObject()->AddComponent<Coins>();
  c.level = text(canvas, "CurrentXpLvlNoTxt");
  c.counter = text(canvas, "xpLvlCounterTxt");
  c.bar = canvas->CreateChild("XpBar")->AddComponent<engine::Image>();
  for (const char* name : {"incCoins", "decCoins"}) {
    engine::Text* t = text(canvas, name);
    // Gives each label a one-second clip to play. The wallet test counts these plays to tell a
    // restarted animation from one that merely kept running.
    auto* appear = t->gameObject()->AddComponent<engine::Animation>();
    appear->AddClip("appear", 1.f);
    appear->clip = "appear";
    // Labels start hidden, so an active label later proves that a payment or the OK button showed
    // it.
    t->gameObject()->SetActive(false);
    (std::string(name) == "incCoins" ? c.incCoins : c.decCoins) = t;
  }

  c.panel = canvas->CreateChild("levelUpPanel");
  c.levelNo = text(c.panel, "levelNoTxt");
  c.ok = c.panel->CreateChild("LvlUpPanelOkBtn")->AddComponent<engine::Button>();
  c.panel->SetActive(false);

  c.sound = scene.CreateObject("missionCompleteSound")->AddComponent<engine::AudioSource>();
  c.sound->clip = "mission_complete";
  // With playing on awake off, playCount counts level-ups alone and the cases can expect exactly 0
  // or 1.
  c.sound->playOnAwake = false;

  engine::SceneObject* dealership = scene.CreateObject("lockedParkingSlots");
  for (int i = 0; i < kSlots; ++i) {
    engine::SceneObject* slot = dealership->CreateChild("slot" + std::to_string(i));
    // Child order matters: the lock must be child 0 and the three parts children 1 to 3, since
    // UnlockedSlots finds them by index. With the lock showing and the parts hidden, the slot
    // starts out locked.
    slot->CreateChild("lock");
    for (int part = 1; part <= 3; ++part) slot->CreateChild("part" + std::to_string(part))->SetActive(false);
    c.slots.push_back(slot);
  }

  // The fields are assigned after AddComponent returns, so nothing the manager does during that
  // call can see the table or the widgets.
  c.xp = scene.CreateObject("XPManager")->AddComponent<XPManager>();
  c.xp->xpLvlMaxNo = kThresholds;
  c.xp->XpBar = c.bar;
  c.xp->CurrentXpLvlNoTxt = c.level;
  c.xp->xpLvlCounterTxt = c.counter;
  for (engine::SceneObject* s : c.slots) c.xp->lockedParkingSlots.emplace_back(s);
  c.xp->levelUpPanel = c.panel;
  c.xp->levelNoTxt = c.levelNo;
  c.xp->missionCompleteSound = c.sound;
  c.xp->incCoins = c.incCoins;
  // The listener captures a copy of the manager pointer, so it holds no reference to the City
  // argument.
  XPManager* xp = c.xp;
  c.ok->onClick.AddListener([xp] { xp->LvlUpPanelOkBtn(); });
}

// One launch of that city on its own engine and store.
struct Game {
  engine::Engine e;
  City city;

  // Loads the city (or, with another build index, a scene that is not the
  // city) over what the store holds, and plays its first frame.
  void Load(int buildIndex = frontend::kCityBuildIndex) {
    // The builder captures this, so the Game must stay at its address while the engine may still
    // run it. Another build index gets the very same objects, which leaves the index as the only
    // difference.
    e.scenes().Register(buildIndex, "XpCity", [this](engine::Scene& s) { BuildCity(s, city); });
    e.scenes().LoadNow(buildIndex);
    e.RunFrames(1);
  }
  // A stored level and counter, as an earlier session left them.
  void Store(int level, int counter) {
    // Call before Load, since the manager takes its starting level from the store. Store(3, 45),
    // for example, also writes a threshold of 50.
    e.prefs().SetInt(keys::CurrentXpLvl, level);
    e.prefs().SetInt(keys::XPLevelCounter, counter);
    // Keeps a level outside the table from indexing past its end; the stored threshold is then
    // left untouched.
    if (level >= 0 && level < static_cast<int>(kThresholds.size()))
      e.prefs().SetInt(keys::XPLevelMax, kThresholds[static_cast<size_t>(level)]);
  }
  int Int(std::string_view key) { return e.prefs().GetInt(key); }
  // A slot counts as open only when its lock is hidden and its three parts are showing. Any
  // mixture fails the running test and is left out of the returned set.
  std::set<int> UnlockedSlots() const {
    std::set<int> open;
    for (int i = 0; i < kSlots; ++i) {
      engine::SceneObject* s = city.slots[static_cast<size_t>(i)];
      bool unlocked = !s->GetChild(0)->activeSelf() && s->GetChild(1)->activeSelf() && s->GetChild(2)->activeSelf() &&
                      s->GetChild(3)->activeSelf();
      bool locked = s->GetChild(0)->activeSelf() && !s->GetChild(1)->activeSelf() && !s->GetChild(2)->activeSelf() &&
                    !s->GetChild(3)->activeSelf();
      EXPECT_TRUE(unlocked || locked) << "slot " << i << " is half unlocked";
      if (unlocked) open.insert(i);
    }
    return open;
  }
};

TEST(XpManagerTest, FreshStoreStartsAtLevelZeroWithTheFirstThreshold) {
  Game g;
  g.Load();
  EXPECT_EQ(g.Int(keys::XPLevelMax), 20);
  EXPECT_EQ(g.Int(keys::CurrentXpLvl), 0);
  EXPECT_EQ(g.city.level->text(), "0");
  EXPECT_EQ(g.city.counter->text(), "0/20");
  EXPECT_FLOAT_EQ(g.city.bar->fill(), 0.f);
  EXPECT_FALSE(g.city.panel->activeSelf());
  EXPECT_EQ(XPManager::Instance(g.e), g.city.xp);
}

TEST(XpManagerTest, StartRestoresTheThresholdOfTheStoredLevel) {
  Game g;
  // Leaves XPLevelMax unwritten on purpose: the expected 40 can then come only from the table
  // entry for level 2.
  g.e.prefs().SetInt(keys::CurrentXpLvl, 2);
  g.e.prefs().SetInt(keys::XPLevelCounter, 7);
  g.Load();
  EXPECT_EQ(g.Int(keys::XPLevelMax), 40);
  EXPECT_EQ(g.city.counter->text(), "7/40");
}

// Each row stores a level and counter, makes one award and checks the store against the widgets.
// At level 2, 39 + 500 passes 40, yet the result is level 3 with the counter at 0, not a run of
// levels. At level 6, 75 + 10 would be 85 but stops at 80 with a full bar.
TEST(XpManagerTest, AwardsRaiseAtMostOneLevelAndDropTheSurplus) {
  struct Case {
    const char* what;
    int level, counter;
    std::function<void(engine::Engine&)> award;
    // A wantBonus above 0 also marks the row as a level-up, which decides whether the panel, the
    // sound and the level text are expected.
    int wantLevel, wantCounter, wantBonus;
    float wantBar;
  };
  const int bonus = XPManager::kLevelUpBonus;
  const Case cases[] = {
      {"purchase below the threshold", 0, 0, xp::AwardPurchase, 0, 10, 0, 0.5f},
      {"sale below the threshold", 1, 6, xp::AwardSale, 1, 16, 0, 16.f / 30.f},
      {"refuel adds five", 0, 10, xp::AwardRefuel, 0, 15, 0, 0.75f},
      {"parking reaches the threshold exactly", 0, 10, xp::AwardParking, 1, 0, bonus, 0.f},
      {"a huge award raises one level only", 2, 39, [](engine::Engine& en) { xp::Award(en, 500); }, 3, 0, bonus, 0.f},
      {"the top level stays and stops at its threshold", 6, 75, xp::AwardSale, 6, 80, 0, 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    // Starting from 1000 shows that the bonus is added to the balance and does not replace it.
    g.e.prefs().SetInt(keys::TotalCoins, 1000);
    g.Store(c.level, c.counter);
    g.Load();
    c.award(g.e);
    // Several frames, not one, so a bonus, sound or level that repeated each frame would show up
    // in the sums below.
    g.e.RunFrames(5);

    const int level = g.Int(keys::CurrentXpLvl);
    EXPECT_EQ(level, c.wantLevel);
    EXPECT_EQ(g.Int(keys::XPLevelCounter), c.wantCounter);
    // The threshold belongs to the level reached, not the one left: after rising from 0 to 1 it is
    // 30.
    EXPECT_EQ(g.Int(keys::XPLevelMax), kThresholds[static_cast<size_t>(level)]);
    EXPECT_FLOAT_EQ(g.e.prefs().GetFloat(keys::CurrentXpBar), c.wantBar);
    EXPECT_EQ(g.Int(keys::TotalCoins), 1000 + c.wantBonus);
    // What the player sees agrees with the store.
    EXPECT_EQ(g.city.level->text(), std::to_string(c.wantLevel));
    EXPECT_EQ(g.city.counter->text(),
              std::to_string(c.wantCounter) + "/" + std::to_string(kThresholds[static_cast<size_t>(level)]));
    EXPECT_FLOAT_EQ(g.city.bar->fill(), c.wantBar);
    EXPECT_EQ(g.city.cash->text(), std::to_string(1000 + c.wantBonus));
    const bool levelledUp = c.wantBonus > 0;
    EXPECT_EQ(g.city.panel->activeSelf(), levelledUp);
    EXPECT_EQ(g.city.sound->playCount(), levelledUp ? 1 : 0);
    if (levelledUp) {
      EXPECT_EQ(g.city.levelNo->text(), "LEVEL: " + std::to_string(c.wantLevel));
    }
  }
}

TEST(XpManagerTest, LevelUpPanelOkShowsThePaidBonusAndClosesASecondLater) {
  Game g;
  // Refuelling adds 5, so 15 lands exactly on the threshold of 20. No coins are stored, which
  // makes the balance after the level-up equal to the bonus alone.
  g.Store(0, 15);
  g.Load();
  xp::AwardRefuel(g.e);
  g.e.RunFrames(1);
  ASSERT_TRUE(g.city.panel->activeInHierarchy());
  const int paid = g.Int(keys::TotalCoins);
  EXPECT_EQ(paid, XPManager::kLevelUpBonus);
  EXPECT_FALSE(g.city.incCoins->gameObject()->activeSelf()) << "the label waits for the OK button";

  ASSERT_TRUE(g.city.ok->Click());
  EXPECT_TRUE(g.city.incCoins->gameObject()->activeSelf());
  EXPECT_EQ(g.city.incCoins->text(), "+" + std::to_string(paid)) << "the label shows what was paid";
  EXPECT_EQ(g.Int(keys::TotalCoins), paid) << "OK pays nothing more";

  // The two runs, 0.9 and then 1.1 seconds in total, lie either side of the one-second delay,
  // leaving room for the length of a frame.
  g.e.RunFor(0.9);
  EXPECT_TRUE(g.city.panel->activeSelf());
  g.e.RunFor(0.2);
  EXPECT_FALSE(g.city.panel->activeSelf());
  // The button is a child of the panel, so hiding the panel must also stop it taking clicks.
  EXPECT_FALSE(g.city.ok->CanClick());
}

// Below level 4 the level opens nothing; from 4 on it opens slots 0 up to the level's own number.
// The reward flag adds slot 5 at any level, so level 4 with the reward gives 0 to 5. Both depend
// on the city's build index.
TEST(XpManagerTest, DealershipSlotsOpenWithTheLevelAndTheReward) {
  struct Case {
    const char* what;
    int level;
    bool rewardSlot;
    int buildIndex;
    std::set<int> open;
  };
  const int cityIdx = frontend::kCityBuildIndex;
  const Case cases[] = {
      {"level 0", 0, false, cityIdx, {}},
      {"level 3 opens none", 3, false, cityIdx, {}},
      {"level 4 opens 0 to 4", 4, false, cityIdx, {0, 1, 2, 3, 4}},
      {"level 5 opens 0 to 5", 5, false, cityIdx, {0, 1, 2, 3, 4, 5}},
      {"level 6 opens every slot", 6, false, cityIdx, {0, 1, 2, 3, 4, 5, 6}},
      {"the reward slot at level 0", 0, true, cityIdx, {5}},
      {"the reward slot at level 3", 3, true, cityIdx, {5}},
      {"the reward slot beside level 4", 4, true, cityIdx, {0, 1, 2, 3, 4, 5}},
      {"outside the city nothing opens", 6, true, 7, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    g.Store(c.level, 0);
    if (c.rewardSlot) g.e.prefs().SetInt(keys::ParkingSlotUnlocked, 1);
    g.Load(c.buildIndex);
    EXPECT_EQ(g.UnlockedSlots(), c.open);
  }
}

TEST(XpManagerTest, ReachingLevelFourOpensTheSlotsAtOnce) {
  Game g;
  // 45 plus the purchase's 10 passes the threshold of 50 and lifts level 3 to 4, the first level
  // that opens slots.
  g.Store(3, 45);
  g.Load();
  // Checks the state before the award, so the slots seen afterwards must have opened during play
  // and not at load.
  EXPECT_EQ(g.UnlockedSlots(), std::set<int>{});
  xp::AwardPurchase(g.e);
  g.e.RunFrames(1);
  EXPECT_EQ(g.Int(keys::CurrentXpLvl), 4);
  EXPECT_EQ(g.UnlockedSlots(), (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(XpManagerTest, AStoredLevelPastTheTableKeepsThePlayerThere) {
  Game g;
  // Level 12 has no entry in the seven-entry table, so the threshold is stored directly as 90. The
  // sale still counts, 500 + 10 = 510, but passing 90 neither raises the level, pays a bonus nor
  // cuts the counter back.
  g.e.prefs().SetInt(keys::CurrentXpLvl, 12);
  g.e.prefs().SetInt(keys::XPLevelCounter, 500);
  g.e.prefs().SetInt(keys::XPLevelMax, 90);
  g.Load();
  xp::AwardSale(g.e);
  g.e.RunFrames(10);
  EXPECT_EQ(g.Int(keys::CurrentXpLvl), 12);
  EXPECT_EQ(g.Int(keys::TotalCoins), 0);
  EXPECT_FALSE(g.city.panel->activeSelf());
  EXPECT_EQ(g.city.level->text(), "12");
  EXPECT_EQ(g.city.counter->text(), "510/90");
  EXPECT_EQ(g.UnlockedSlots(), (std::set<int>{0, 1, 2, 3, 4, 5, 6})) << "as far as the list reaches";
  // Eleven frames have run by now, so a count of 1 means the message is logged once and not on
  // every frame.
  EXPECT_EQ(g.e.log().Count("outside the level table"), 1);
}

TEST(XpManagerTest, AwardsAwayFromTheCityWaitInTheStoreForTheNextCityStart) {
  Game g;  // no city loaded: a race or stunt scene
  g.e.prefs().SetInt(keys::XPLevelMax, 20);
  g.e.prefs().SetFloat(keys::CurrentXpBar, 0.25f);
  g.e.prefs().SetInt(keys::XPLevelCounter, 5);
  // The stunt award is handed only the store, whereas the purchase below takes the engine, through
  // which a manager could be found.
  xp::AwardStunt(g.e.prefs());
  EXPECT_EQ(g.Int(keys::XPLevelCounter), 15);
  EXPECT_FLOAT_EQ(g.e.prefs().GetFloat(keys::CurrentXpBar), 0.25f) << "a stunt award writes the counter only";
  xp::AwardPurchase(g.e);
  EXPECT_EQ(g.Int(keys::XPLevelCounter), 25);
  // The bar is worked out afresh from the counter, 25 / 20 = 1.25; adding the purchase's share to
  // the old 0.25 would give 0.75. Away from the city it may pass 1.
  EXPECT_FLOAT_EQ(g.e.prefs().GetFloat(keys::CurrentXpBar), 1.25f);

  // The stored 25 is over 20, so the first frame raises the level and pays the bonus with no new
  // award. The surplus 5 is dropped, as it is for awards made in the city.
  g.Load();  // the city starts over the full counter and raises the level
  EXPECT_EQ(g.Int(keys::CurrentXpLvl), 1);
  EXPECT_EQ(g.Int(keys::XPLevelCounter), 0);
  EXPECT_EQ(g.Int(keys::XPLevelMax), 30);
  EXPECT_EQ(g.Int(keys::TotalCoins), XPManager::kLevelUpBonus);
  EXPECT_TRUE(g.city.panel->activeSelf());
}

TEST(XpManagerTest, TheFirstManagerIsSharedUntilItsSceneGoes) {
  Game g;
  g.Load();
  XPManager* first = g.city.xp;
  // A second manager in the same scene must not take over the shared instance.
  auto* second = g.e.scenes().activeScene()->CreateObject("another")->AddComponent<XPManager>();
  EXPECT_EQ(XPManager::Instance(g.e), first);
  EXPECT_NE(second, first);
  EXPECT_EQ(Coins::Instance(g.e), g.city.coins->gameObject()->GetComponent<Coins>());

  g.e.scenes().Register(1, "Elsewhere", [](engine::Scene& s) { s.CreateObject("nothing"); });
  g.e.scenes().LoadNow(1);
  g.e.RunFrames(1);
  // Loading another scene has to clear both shared pointers; otherwise the award below would reach
  // a manager whose scene is gone.
  EXPECT_EQ(XPManager::Instance(g.e), nullptr);
  EXPECT_EQ(Coins::Instance(g.e), nullptr);
  xp::AwardSale(g.e);  // no manager: straight into the store
  EXPECT_EQ(g.Int(keys::XPLevelCounter), 10);
}

TEST(WalletTest, SpendingAndEarningMoveTheCashAndShowTheirLabels) {
  Game g;
  g.e.prefs().SetInt(keys::TotalCoins, 15000);
  g.Load();
  // Order matters in this initialiser: the spending label comes first, the earning label second.
  const wallet::Labels labels{g.city.decCoins, g.city.incCoins};
  auto* appear = g.city.incCoins->gameObject()->GetComponent<engine::Animation>();

  // The limit is inclusive: a price equal to the whole balance can be paid, one coin more cannot.
  EXPECT_TRUE(wallet::CanAfford(g.e.prefs(), 15000));
  EXPECT_FALSE(wallet::CanAfford(g.e.prefs(), 15001));
  wallet::Spend(g.e.prefs(), labels, 800);
  EXPECT_EQ(wallet::Balance(g.e.prefs()), 14200);
  EXPECT_TRUE(g.city.decCoins->gameObject()->activeSelf());
  EXPECT_EQ(g.city.decCoins->text(), "-800");
  EXPECT_FALSE(g.city.incCoins->gameObject()->activeSelf());

  wallet::Earn(g.e.prefs(), labels, 2500);
  EXPECT_EQ(g.Int(keys::TotalCoins), 16700);
  EXPECT_EQ(g.city.incCoins->text(), "+2500");
  // Taken while the label is still showing from the 2500 earning, so the next earning must restart
  // the animation without the label being hidden first.
  const int plays = appear->playCount();
  wallet::Earn(g.e.prefs(), labels, 500);
  EXPECT_EQ(g.city.incCoins->text(), "+500");
  EXPECT_EQ(appear->playCount(), plays + 1) << "a label still showing starts its appear animation again";

  // Empty labels still move the money: 16700 + 500 + 100 = 17300.
  wallet::Earn(g.e.prefs(), {}, 100);  // a scene without labels
  EXPECT_EQ(g.Int(keys::TotalCoins), 17300);
}

TEST(WalletTest, TheHudFollowsTheWalletEachFrameTheMenuDisplayWhenRefreshed) {
  Game g;
  g.e.prefs().SetInt(keys::TotalCoins, 15000);
  g.Load();
  EXPECT_EQ(g.city.cash->text(), "15000");
  EXPECT_EQ(g.city.coins->text(), "15000");

  // One frame is enough for the cash text to follow the store, while the coins text keeps its old
  // figure until ShowCoins is called.
  wallet::Spend(g.e.prefs(), {}, 1000);
  g.e.RunFrames(1);
  EXPECT_EQ(g.city.cash->text(), "14000");
  EXPECT_EQ(g.city.coins->text(), "15000") << "Coins waits for a refresh";
  Coins::Instance(g.e)->ShowCoins();
  EXPECT_EQ(g.city.coins->text(), "14000");

  wallet::Earn(g.e.prefs(), {}, 500);
  // No frame runs between hiding and showing, so the new figure must come from the activation
  // itself: 14000 + 500 = 14500.
  g.city.coins->gameObject()->SetActive(false);
  g.city.coins->gameObject()->SetActive(true);
  EXPECT_EQ(g.city.coins->text(), "14500") << "shown again, it refreshes";
}

TEST(WalletTest, TheTotalCashDisplayReadsItsOwnKey) {
  Game g;
  g.e.prefs().SetInt(keys::TotalCoins, 15000);
  g.Load();
  auto* text = g.e.scenes().activeScene()->CreateObject("totalCash")->AddComponent<engine::Text>();
  text->gameObject()->AddComponent<Cash>();
  // With 15000 under TotalCoins, a 0 here shows that Cash reads a different key. It is also filled
  // in as the component is added, since no frame has run.
  EXPECT_EQ(text->text(), "0");
  EXPECT_EQ(Cash::Instance(g.e), text->gameObject()->GetComponent<Cash>());
}

}  // namespace
