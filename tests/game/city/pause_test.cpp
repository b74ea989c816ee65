// The city's pause menu as the player uses it: the pause button stops the
// game and quiets it, resume brings it back as it was (music switched off
// stays off), the sound and music switches, restart, the consent answer,
// and what the city writes when the application quits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/audio_source.h"
#include "game/city/game_manager.h"
#include "game/city/dealing.h"
#include "game/city/parking.h"
#include "game/state/keys.h"
#include "tests/support/city_harness.h"

namespace {

using engine::Vector3;

class City : public testing_support::CityHarness {
 public:
  engine::AudioSource& Music() { return *gm().bgMusic; }
  engine::AudioSource& ButtonSound() { return *gm().buttonSound; }
  engine::AudioSource& DoorSound() { return *gm().doorOpenSound; }
  Vector3 PlayerAt() { return gm().player->transform()->position(); }
};

// ---- pausing and resuming --------------------------------------------------------

struct MusicCase {
  const char* name;
  const char* stored;  // "Music" before the visit, or null
  bool heard;          // the music plays audibly in the city
};

class PauseWithMusic : public testing::TestWithParam<MusicCase> {};

TEST_P(PauseWithMusic, PausingStopsTheGameAndMutesTheMusicResumingGivesBackOnlyWhatWasOn) {
  const MusicCase& c = GetParam();
  City h;
  h.FinishTutorial();
  if (c.stored) h.prefs().SetString(keys::Music, c.stored);
  h.Enter();
  ASSERT_EQ(h.Music().audible(), c.heard);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(h.Click("**/PauseBtn"));
    EXPECT_TRUE(h.IsShown("**/pausePanel"));
    EXPECT_FALSE(h.Music().audible());
    EXPECT_EQ(h.ButtonSound().playCount(), round + 1) << "the tap clicks";
    // Paused: holding forward walks nowhere.
    const Vector3 at = h.PlayerAt();
    h.engine().input().SetAxis("Vertical", 1.f);
    h.Tick(1.0);
    h.engine().input().SetAxis("Vertical", 0.f);
    EXPECT_LT(Vector3::Distance(h.PlayerAt(), at), 0.01f);
    EXPECT_FALSE(h.Music().audible());

    ASSERT_TRUE(h.Click("**/ResumeBtn"));
    EXPECT_FALSE(h.IsShown("**/pausePanel"));
    EXPECT_EQ(h.Music().audible(), c.heard);
    h.engine().input().SetAxis("Vertical", 1.f);
    h.Tick(0.5);
    h.engine().input().SetAxis("Vertical", 0.f);
    EXPECT_GT(Vector3::Distance(h.PlayerAt(), at), 0.3f) << "the game runs again";
  }
}

INSTANTIATE_TEST_SUITE_P(Stored, PauseWithMusic,
                         testing::Values(MusicCase{"NeverSet", nullptr, true}, MusicCase{"On", "ON", true},
                                         MusicCase{"Off", "OFF", false}),
                         [](const testing::TestParamInfo<MusicCase>& i) { return std::string(i.param.name); });

TEST(Pause, TheCarGoesQuietWhilePausedAndAPlayerPausedOnFootComesBackToNoEngineNoise) {
  City h;
  h.FinishTutorial();
  h.Enter();
  // Driving: the car's sound goes with the pause and comes back with the resume.
  h.Record(3)->isCarPurchased = true;
  h.WalkUpTo(3);
  ASSERT_TRUE(h.Click("**/getIncarButton"));
  h.Tick(0.05);
  ASSERT_TRUE(h.gm().carSound);
  ASSERT_TRUE(h.gm().carSound->activeInHierarchy());
  ASSERT_TRUE(h.Click("**/PauseBtn"));
  EXPECT_FALSE(h.gm().carSound->activeInHierarchy());
  ASSERT_TRUE(h.Click("**/ResumeBtn"));
  EXPECT_TRUE(h.gm().carSound->activeInHierarchy());

  // On foot beside it, the car still the current one: its sound stays off.
  ASSERT_TRUE(h.Click("**/exitCarButton"));
  h.Tick(0.2);
  ASSERT_FALSE(h.gm().carSound->activeInHierarchy());
  ASSERT_TRUE(h.Click("**/PauseBtn"));
  ASSERT_TRUE(h.Click("**/ResumeBtn"));
  EXPECT_FALSE(h.gm().carSound->activeInHierarchy());
}

TEST(Pause, DuringAParkingTestTheMenuOffersNoWayToTheMainMenuAndRestartKeepsThePlayerInTheCity) {
  City h;
  h.FinishTutorial();
  h.Enter();
  h.gm().parking().isParkingLevelStart = true;
  ASSERT_TRUE(h.Click("**/PauseBtn"));
  EXPECT_FALSE(h.IsShown("**/pausePanel/Menu/MainMenuBtn"));
  GameManager* before = &h.gm();
  ASSERT_TRUE(h.Click("**/pausePanel/Menu/RestartBtn"));
  h.Tick(0.5);
  EXPECT_EQ(&h.gm(), before) << "the city is not reloaded under the test";
  EXPECT_FALSE(h.IsShown("**/pausePanel")) << "the level starts again, the game runs";
  EXPECT_EQ(h.engine().time().timeScale(), 1.f);

  // Outside a test the way to the main menu is back.
  h.gm().parking().isParkingLevelStart = false;
  ASSERT_TRUE(h.Click("**/PauseBtn"));
  EXPECT_TRUE(h.IsShown("**/pausePanel/Menu/MainMenuBtn"));
}

TEST(Pause, RestartReloadsTheCityRunningAgain) {
  City h;
  h.FinishTutorial();
  h.Enter();
  GameManager* before = &h.gm();
  h.engine().input().SetAxis("Vertical", 1.f);
  h.Tick(1.0);
  h.engine().input().SetAxis("Vertical", 0.f);
  ASSERT_TRUE(h.Click("**/PauseBtn"));
  ASSERT_TRUE(h.Click("**/pausePanel/Menu/RestartBtn"));
  h.Tick(0.5);
  EXPECT_EQ(h.SceneName(), "DADodi");
  EXPECT_NE(GameManager::Instance(h.engine()), before) << "a new city";
  EXPECT_FALSE(h.IsShown("**/pausePanel"));
  EXPECT_EQ(h.engine().time().timeScale(), 1.f);
  const Vector3 spawn = h.gm().ofc_SpawnPoint->position();
  EXPECT_LT(Vector3::Distance(h.PlayerAt(), spawn), 0.05f) << "back at the office";
}

// ---- switches -------------------------------------------------------------------

struct SwitchCase {
  const char* name;
  const char* press;    // the icon pressed
  const char* appears;  // the icon that replaces it
  std::string_view key;
  const char* stored;
};

class Switches : public testing::TestWithParam<SwitchCase> {};

TEST_P(Switches, EachIconTurnsItsSoundOverStoresItAndTheNextVisitKeepsIt) {
  const SwitchCase& c = GetParam();
  City h;
  h.FinishTutorial();
  h.Enter();
  // Start from the opposite state where needed.
  if (std::string(c.press).find("Off") != std::string::npos) {
    ASSERT_TRUE(h.Click("**/PauseBtn"));
    ASSERT_TRUE(h.Click(std::string("**/") + (c.key == keys::Sound ? "soundOn" : "musicOn")));
    ASSERT_TRUE(h.Click("**/ResumeBtn"));
  }
  ASSERT_TRUE(h.Click("**/PauseBtn"));
  ASSERT_TRUE(h.Click(std::string("**/") + c.press));
  EXPECT_FALSE(h.IsShown(std::string("**/") + c.press));
  EXPECT_TRUE(h.IsShown(std::string("**/") + c.appears));
  EXPECT_EQ(h.Pref(c.key), c.stored);
  const bool off = std::string(c.stored) == "OFF";
  if (c.key == keys::Sound) {
    EXPECT_EQ(h.ButtonSound().mute, off);
    EXPECT_EQ(h.DoorSound().mute, off);
  } else {
    EXPECT_EQ(h.Music().mute, off);
  }
  ASSERT_TRUE(h.Click("**/ResumeBtn"));
  h.Restart();
  h.Enter();
  EXPECT_TRUE(h.Find(std::string("**/") + c.appears)->activeSelf());
  EXPECT_FALSE(h.Find(std::string("**/") + c.press)->activeSelf());
  if (c.key == keys::Music) {
    EXPECT_EQ(h.Music().audible(), !off);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Icons, Switches,
    testing::Values(SwitchCase{"SoundOn", "soundOn", "soundOff", keys::Sound, "OFF"},
                    SwitchCase{"SoundOff", "soundOff", "soundOn", keys::Sound, "ON"},
                    SwitchCase{"MusicOn", "musicOn", "musicOff", keys::Music, "OFF"},
                    SwitchCase{"MusicOff", "musicOff", "musicOn", keys::Music, "ON"}),
    [](const testing::TestParamInfo<SwitchCase>& i) { return std::string(i.param.name); });

// ---- consent and quitting -------------------------------------------------------------

TEST(Consent, YesIsStoredAndTheQuestionGoes) {
  City h;
  h.FinishTutorial();
  h.Enter();
  GameManager::SetShown(h.gm().dealing().consentPanel, true);  // the dealing flow asks before its first ad
  ASSERT_TRUE(h.Click("**/consentPanel/Consent_YesButton"));
  EXPECT_FALSE(h.IsShown("**/consentPanel"));
  EXPECT_EQ(h.Pref(keys::ConsentDone), "1");
}

TEST(QuitInTheCity, TheNextLaunchResumesNoSceneHandOver) {
  City h;
  h.FinishTutorial();
  for (std::string_view key : {keys::DefaultWheel, keys::Stunt, keys::EndlessMode})
    h.prefs().SetInt(key, 1);
  h.Enter();
  h.Restart();  // the application quits, the store commits, a new launch
  for (std::string_view key :
       {keys::DefaultWheel, keys::RaceTrack1, keys::RaceTrack2, keys::Stunt, keys::EndlessMode, keys::ComesFromGarage})
    EXPECT_EQ(h.Pref(key), "0") << key;
}

}  // namespace
