// The settings panel, the controls panel and the menu controller's settings
// check: what each choice stores, what it changes on screen and in the
// engine, in the main menu and in the city, and what the next launch reads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/media/audio_source.h"
#include "engine/media/light.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "game/ads/ga_manager.h"
#include "game/city/game_manager.h"
#include "game/frontend/main_manager.h"
#include "game/frontend/settings.h"
#include "game/frontend/settings_controls.h"
#include "game/state/keys.h"
#include "platform/vehicle/vehicle_settings.h"
#include "tests/game/frontend/menu_harness.h"

namespace {

using menu_test::MenuHarness;
using vehicle::MobileInputMode;

// The input mode belongs to the engine-wide vehicle settings, not to a scene, so it survives
// loading another one.
MobileInputMode InputMode(MenuHarness& h) { return vehicle::VehicleSettings::Of(h.engine()).mobileInputMode; }
int Quality(MenuHarness& h) { return h.engine().quality().GetQualityLevel(); }

engine::AudioSource* Source(MenuHarness& h, const char* path) {
  auto* s = h.Get<engine::AudioSource>(path);
  if (!s) ADD_FAILURE() << "no audio source at " << path;
  return s;
}

// Opening the settings can store things: a first launch's profile is submitted on the way, and the
// panel's first start writes the graphics default. Tests that care about those keys set or check
// them beforehand.
void OpenSettings(MenuHarness& h) {
  h.ReachTheMenuButtons();  // a first launch's profile form lies over the menu
  ASSERT_TRUE(h.Click("**/SettingBtn"));
  h.Frames(1);  // the panel starts
}

// The one mark of a group that shows.
std::string MarkShown(MenuHarness& h, std::vector<const char*> marks) {
  // Several visible marks are joined, as in "low+medium", and none gives an empty text. Comparing
  // with a single name therefore also checks that the others are hidden.
  std::string shown;
  for (const char* m : marks)
    if (h.IsShown(std::string("**/settingsPanel/") + m)) shown += (shown.empty() ? "" : "+") + std::string(m);
  return shown;
}

TEST(SettingsPanel, TheFirstOpenWritesMediumOnceAndLaterOpensKeepThePlayersChoice) {
  MenuHarness h;
  h.OpenMenu();
  // Opening the menu alone writes neither key; the default belongs to the panel's first open.
  EXPECT_FALSE(h.Pref(keys::Graphic));
  EXPECT_FALSE(h.Pref(keys::StartGraphic));
  // 5 differs from Medium's level, so the 2 read below shows that opening the panel applied the
  // default and did not just store it.
  h.engine().quality().SetQualityLevel(5);

  OpenSettings(h);
  EXPECT_EQ(h.Pref(keys::Graphic), "Medium");
  // This flag marks the default as written. On later opens it keeps Medium from replacing what the
  // player chose.
  EXPECT_EQ(h.Pref(keys::StartGraphic), "1");
  EXPECT_EQ(Quality(h), 2);
  EXPECT_EQ(MarkShown(h, {"low", "medium", "high"}), "medium");

  ASSERT_TRUE(h.Click("**/settingsPanel/HighBtn"));
  ASSERT_TRUE(h.Click("**/settingsPanel/BackBtn"));
  EXPECT_FALSE(h.IsShown("**/settingsPanel"));

  h.Restart();
  h.OpenMenu();
  // Read before the panel is opened, so the level 3 for High comes from the menu's own start.
  EXPECT_EQ(Quality(h), 3) << "the menu reads the choice at its start";
  OpenSettings(h);
  EXPECT_EQ(h.Pref(keys::Graphic), "High") << "Medium is written on the first open only";
  EXPECT_EQ(MarkShown(h, {"low", "medium", "high"}), "high");
}

TEST(SettingsPanel, EverySwitchIsStoredAndAppliedAtOnce) {
  MenuHarness h;
  h.OpenMenu();
  OpenSettings(h);
  engine::AudioSource* click = Source(h, "**/Audio/buttonSound");
  engine::AudioSource* music = Source(h, "**/Audio/bgMusic");
  ASSERT_TRUE(click && music);
  // One switch: the button to click, the key and text it must store, and a check of what changed
  // on screen and in the engine.
  struct Case {
    const char* button;
    std::string_view key;
    const char* value;
    std::function<void()> check;
  };
  // The rows share one menu and their order matters. The button on show stands for the present
  // state, so clicking soundOn turns the sound off and brings up soundOff, which only then can be
  // clicked. The same holds for the music pair.
  const Case cases[] = {
      {"soundOn", keys::Sound, "OFF",
       [&] {
         EXPECT_TRUE(click->mute);
         EXPECT_TRUE(h.IsShown("**/settingsPanel/soundOff"));
         EXPECT_FALSE(h.IsShown("**/settingsPanel/soundOn"));
       }},
      {"soundOff", keys::Sound, "ON",
       [&] {
         EXPECT_FALSE(click->mute);
         EXPECT_TRUE(h.IsShown("**/settingsPanel/soundOn"));
         EXPECT_FALSE(h.IsShown("**/settingsPanel/soundOff"));
       }},
      {"musicOn", keys::Music, "OFF",
       [&] {
         EXPECT_TRUE(music->mute);
         // The row before last turned the sounds back on, so a click source still unmuted here
         // shows that the music switch leaves it alone.
         EXPECT_FALSE(click->mute) << "music and sounds are apart";
         EXPECT_TRUE(h.IsShown("**/settingsPanel/musicOff"));
       }},
      {"musicOff", keys::Music, "ON", [&] { EXPECT_FALSE(music->mute); }},
      {"LowBtn", keys::Graphic, "Low",
       [&] {
         EXPECT_EQ(Quality(h), 1);
         EXPECT_EQ(MarkShown(h, {"low", "medium", "high"}), "low");
       }},
      {"HighBtn", keys::Graphic, "High",
       [&] {
         EXPECT_EQ(Quality(h), 3);
         EXPECT_EQ(MarkShown(h, {"low", "medium", "high"}), "high");
       }},
      {"MediumBtn", keys::Graphic, "Medium",
       [&] {
         // Medium was already the default on opening, but the Low and High rows come first, so
         // this click has to change the level back from 3 to 2.
         EXPECT_EQ(Quality(h), 2);
         EXPECT_EQ(MarkShown(h, {"low", "medium", "high"}), "medium");
       }},
      {"TiltBtn", keys::Controls, "Tilt",
       [&] {
         EXPECT_EQ(InputMode(h), MobileInputMode::Tilt);
         EXPECT_EQ(MarkShown(h, {"arrow", "steering", "tilt"}), "tilt");
       }},
      {"SteeringBtn", keys::Controls, "Steering",
       [&] {
         EXPECT_EQ(InputMode(h), MobileInputMode::SteeringWheel);
         EXPECT_EQ(MarkShown(h, {"arrow", "steering", "tilt"}), "steering");
       }},
      {"ArrowBtn", keys::Controls, "Arrow",
       [&] {
         EXPECT_EQ(InputMode(h), MobileInputMode::TouchScreen);
         EXPECT_EQ(MarkShown(h, {"arrow", "steering", "tilt"}), "arrow");
       }},
  };
  // The check runs right after the click, with no frame in between, so each change has to take
  // effect within the click itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(h.Click(std::string("**/settingsPanel/") + c.button));
    EXPECT_EQ(h.Pref(c.key), c.value);
    c.check();
  }
}

TEST(SettingsPanel, TheNextLaunchAppliesTheStoredChoicesBeforeThePanelIsOpened) {
  MenuHarness h;
  h.OpenMenu();
  OpenSettings(h);
  // soundOn and musicOn are clicked to switch off, as they are the buttons shown while sound and
  // music are on.
  for (const char* b : {"soundOn", "musicOn", "LowBtn", "TiltBtn"})
    ASSERT_TRUE(h.Click(std::string("**/settingsPanel/") + b)) << b;
  h.Restart();
  // The mode is set to something other than the stored choice before the menu opens, so the Tilt
  // found below can come only from what was stored.
  vehicle::VehicleSettings::Of(h.engine()).mobileInputMode = MobileInputMode::TouchScreen;
  h.OpenMenu();
  EXPECT_FALSE(h.IsShown("**/settingsPanel"));
  EXPECT_TRUE(Source(h, "**/Audio/buttonSound")->mute) << "no click sounds with sound off";
  EXPECT_TRUE(Source(h, "**/Audio/bgMusic")->mute);
  EXPECT_EQ(Quality(h), 1);
  EXPECT_EQ(InputMode(h), MobileInputMode::Tilt);
  OpenSettings(h);
  // The panel's buttons and marks have to follow the stored choices as well, not the state the
  // scene was built with.
  EXPECT_TRUE(h.IsShown("**/settingsPanel/soundOff"));
  EXPECT_TRUE(h.IsShown("**/settingsPanel/musicOff"));
  EXPECT_EQ(MarkShown(h, {"low", "medium", "high"}), "low");
  EXPECT_EQ(MarkShown(h, {"arrow", "steering", "tilt"}), "tilt");
}

TEST(SettingsPanel, NothingStoredLeavesTheControlsAsTheyAre) {
  MenuHarness h;
  // Without this flag the first open would write Medium and set level 2, and the level 4 below
  // would be lost.
  h.prefs().SetInt(keys::StartGraphic, 1);  // the first-open default already ran
  h.OpenMenu();
  // Both values are set after the menu has started, so the test covers what opening the panel does
  // to them. Level 4 is also none of the panel's own three levels, which are 1, 2 and 3.
  vehicle::VehicleSettings::Of(h.engine()).mobileInputMode = MobileInputMode::SteeringWheel;
  h.engine().quality().SetQualityLevel(4);
  OpenSettings(h);
  EXPECT_EQ(InputMode(h), MobileInputMode::SteeringWheel);
  EXPECT_EQ(Quality(h), 4);
  // No mark shows although the wheel is in use: the marks follow the stored choice, not the
  // engine's present mode.
  EXPECT_EQ(MarkShown(h, {"arrow", "steering", "tilt"}), "");
  EXPECT_EQ(MarkShown(h, {"low", "medium", "high"}), "");
  EXPECT_TRUE(h.IsShown("**/settingsPanel/soundOn")) << "as the scene has it";
  EXPECT_FALSE(Source(h, "**/Audio/buttonSound")->mute);
}

// The city's settings panel: a panel of the city scene wired to its own
// sound objects; the sun and the steering controls are the city controller's.
class CitySettingsPanel : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the harness, its stored values and the scene
  // pointers below are never shared between tests.
  MenuHarness h;
  Settings* settings = nullptr;
  engine::AudioSource* sound = nullptr;
  engine::SceneObject* soundOnObj = nullptr;
  engine::SceneObject* soundOffObj = nullptr;

  void SetUp() override {
    // The ads manager gets a scene of its own, loaded ahead of the city.
    h.AddScene("Services", [](engine::Scene& s) { s.CreateObject("GAManager")->AddComponent<GAManager>(); });
    ASSERT_TRUE(h.Load("Services"));
    // Stored before the city loads and kept unlike the panel's first look, which has the sound on.
    // A panel that applied the stored sound here would mute its source, and the last city test
    // would notice.
    h.prefs().SetString(keys::Sound, keys::kOff);
    ASSERT_TRUE(h.Load("DADodi"));
    h.Tick(0.1);
    // The helpers below dereference this instance, so set-up stops if the city brought none.
    ASSERT_TRUE(GameManager::Instance(h.engine()));
    engine::SceneObject* panel = h.engine().scenes().activeScene()->CreateObject("settingsPanel");
    soundOnObj = panel->CreateChild("soundOn");
    soundOffObj = panel->CreateChild("soundOff");
    // Only soundOn starts active, so a panel that touched the pair would show it.
    soundOffObj->SetActive(false);
    sound = panel->CreateChild("buttonSound")->AddComponent<engine::AudioSource>();
    settings = panel->AddComponent<Settings>();
    // The objects are wired before the next frame, in which the panel starts, so that its start
    // finds them in place.
    settings->soundOn = soundOnObj;
    settings->soundOff = soundOffObj;
    settings->buttonSound = sound;
    h.Frames(1);
  }
  GameManager& gm() { return *GameManager::Instance(h.engine()); }
  bool WheelShown() { return gm().steeringControls->activeSelf(); }
  // Counts the arrows instead of asking whether one is up, so a half-switched set would give 1 and
  // match no row.
  int ArrowsShown() {
    int n = 0;
    for (auto& a : gm().arrowControls) n += a->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(CitySettingsPanel, TheSteeringChoiceSwitchesTheCitysControls) {
  struct Case {
    // The handlers are called through member pointers, because this panel is built by hand and has
    // no buttons to click.
    void (Settings::*button)();
    MobileInputMode mode;
    bool wheel;
    int arrows;
  } cases[] = {
      {&Settings::TiltBtn, MobileInputMode::Tilt, false, 0},
      {&Settings::ArrowBtn, MobileInputMode::TouchScreen, false, 2},
      {&Settings::SteeringBtn, MobileInputMode::SteeringWheel, true, 0},
      {&Settings::ArrowBtn, MobileInputMode::TouchScreen, false, 2},
  };
  // ArrowBtn comes up twice, once after tilt and once after the wheel, so both ways back to the
  // arrows are covered. The scheme that was left must also have gone: after SteeringBtn, for
  // instance, the wheel shows and the arrow count drops from 2 to 0.
  for (const Case& c : cases) {
    Settings* panel = settings;
    (panel->*c.button)();
    EXPECT_EQ(InputMode(h), c.mode);
    EXPECT_EQ(WheelShown(), c.wheel);
    EXPECT_EQ(ArrowsShown(), c.arrows);
  }
}

TEST_F(CitySettingsPanel, TheGraphicsLevelSwitchesTheSunsShadows) {
  // The loop reads the sun's shadows through this pointer, so a city without a sun stops the test
  // here.
  ASSERT_TRUE(gm().directionalLight);
  struct Case {
    void (Settings::*button)();
    int quality;
    engine::LightShadows shadows;
  } cases[] = {
      {&Settings::LowBtn, 1, engine::LightShadows::None},
      {&Settings::HighBtn, 3, engine::LightShadows::Hard},
      {&Settings::LowBtn, 1, engine::LightShadows::None},
      {&Settings::MediumBtn, 2, engine::LightShadows::Hard},
  };
  // Low takes the shadows away, while Medium and High both give hard ones. Low stands before each
  // of the other two, so every row after the first has to change the sun, not just find it as
  // expected.
  for (const Case& c : cases) {
    Settings* panel = settings;
    (panel->*c.button)();
    EXPECT_EQ(Quality(h), c.quality);
    EXPECT_EQ(gm().directionalLight->shadows, c.shadows);
  }
}

TEST_F(CitySettingsPanel, InTheCityThePanelLeavesTheSoundToTheCityController) {
  // SetUp stored the sound as off, yet the source is not muted and soundOn still shows: in the
  // city the panel's start does not apply the stored sound.
  EXPECT_FALSE(sound->mute);
  EXPECT_TRUE(soundOnObj->activeSelf());
  EXPECT_FALSE(soundOffObj->activeSelf());
  settings->SoundOnBtn();  // the buttons themselves still work there
  // The mute is the telling check here, as the key has held OFF since SetUp.
  EXPECT_TRUE(sound->mute);
  EXPECT_EQ(h.Pref(keys::Sound), "OFF");
}

// ---- the controls panel -----------------------------------------------------------

void OpenControls(MenuHarness& h) {
  // The button for the controls panel sits on the settings panel, so that one has to be opened
  // first. The extra frame afterwards lets the controls panel start and read its stored values.
  OpenSettings(h);
  ASSERT_TRUE(h.Click("**/settingsPanel/OpenControlsPanel"));
  h.Frames(1);
}

TEST(ControlsPanel, AutomaticDriveIsOnUntilSwitchedOff) {
  struct Case {
    const char* what;
    int stored;  // -1: never stored
    bool on;
  } cases[] = {{"never stored", -1, true}, {"stored on", 1, true}, {"stored off", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuHarness h;
    // With -1 the key is left out altogether, so the first row tests a missing value, which has to
    // count as on.
    if (c.stored >= 0) h.prefs().SetInt(keys::AUTO_MODE, c.stored);
    h.OpenMenu();
    OpenControls(h);
    auto* toggle = h.Get<engine::Toggle>("**/controlsPanel/autoDriveToggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->isOn(), c.on);
    EXPECT_EQ(h.TextOf("**/autoDriveToggle/Label"), c.on ? "ON" : "OFF");
    ASSERT_TRUE(h.Toggle("**/controlsPanel/autoDriveToggle"));
    // Toggling stores the opposite of the starting state: a missing key or 1 becomes "0", and 0
    // becomes "1".
    EXPECT_EQ(h.Pref(keys::AUTO_MODE), c.on ? "0" : "1");
    EXPECT_EQ(toggle->isOn(), !c.on);
    EXPECT_EQ(h.TextOf("**/autoDriveToggle/Label"), c.on ? "OFF" : "ON");
  }
}

TEST(ControlsPanel, TheControlSchemeAndSideAreStoredInTheirOwnCodes) {
  MenuHarness h;
  h.OpenMenu();
  OpenControls(h);
  auto toggle = [&](const char* name) { return h.Get<engine::Toggle>(std::string("**/controlsPanel/") + name); };
  auto onesOn = [&] {
    // The names of all toggles that are on are joined, so two at once would give a text that
    // matches no row.
    std::string on;
    for (const char* t : {"touchToggle", "tiltToggle", "steeringToggle"})
      if (toggle(t)->isOn()) on += t;
    return on;
  };
  // With nothing stored, touch is the scheme in use.
  EXPECT_EQ(onesOn(), "touchToggle");
  // SteerControl holds 0 for touch, 1 for tilt and 2 for steering. The second tilt row presses a
  // toggle that is already on; the press must still succeed, but it may not turn the last one off.
  struct Case {
    const char* press;
    const char* stored;
    const char* on;
  } cases[] = {
      {"tiltToggle", "1", "tiltToggle"},
      {"tiltToggle", "1", "tiltToggle"},  // tapping the chosen one keeps it
      {"steeringToggle", "2", "steeringToggle"},
      {"touchToggle", "0", "touchToggle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    ASSERT_TRUE(toggle(c.press)->Press());
    EXPECT_EQ(h.Pref(keys::SteerControl), c.stored);
    EXPECT_EQ(onesOn(), c.on);
  }
  // The last row stored 0, so the 1 read back below can come only from setControllerIndex picking
  // up this new value.
  h.prefs().SetInt(keys::SteerControl, 1);
  h.Get<menuController>("**/controlsPanel")->setControllerIndex();
  EXPECT_EQ(menuController::controllerIndex(h.engine()), 1);
  // SteerControl is 1, which means tilt, but the vehicle's input mode has not followed it. This
  // panel's key and the settings panel's Controls key are separate.
  EXPECT_EQ(InputMode(h), MobileInputMode::TouchScreen) << "the city's steering stays the settings panel's";

  auto* left = h.Get<engine::Image>("**/controlsPanel/SetLeftControls");
  auto* right = h.Get<engine::Image>("**/controlsPanel/SetRightControls");
  ASSERT_TRUE(h.Click("**/controlsPanel/SetRightControls"));
  // ControlPosition is 1 for the right side and 0 for the left. The filled sprite marks the chosen
  // side, and the other one has to be emptied.
  EXPECT_EQ(h.Pref(keys::ControlPosition), "1");
  EXPECT_EQ(right->sprite, "ui/button_filled");
  EXPECT_EQ(left->sprite, "ui/button_empty");
  ASSERT_TRUE(h.Click("**/controlsPanel/SetLeftControls"));
  EXPECT_EQ(h.Pref(keys::ControlPosition), "0");
  EXPECT_EQ(left->sprite, "ui/button_filled");

  h.Restart();
  // The left side was stored last, so right is written before the panel opens to show that its
  // start reads the key. SteerControl still holds the 1 written above, which the tilt toggle then
  // shows.
  h.prefs().SetInt(keys::ControlPosition, 1);
  h.OpenMenu();
  OpenControls(h);
  EXPECT_EQ(h.Get<engine::Image>("**/controlsPanel/SetRightControls")->sprite, "ui/button_filled");
  EXPECT_TRUE(h.Get<engine::Toggle>("**/controlsPanel/tiltToggle")->isOn()) << "SteerControl 1 is tilt";
}

// ---- the menu controller's settings check ----------------------------------------------

// A challenge menu of its own: the menu controller with its dialogs, music,
// click sound and a sun that casts soft shadows.
struct ModeMenu {
  // The constructor only registers the scene; Open builds it. A test can therefore store values
  // first, or call Open again after a Restart to play a second run on the same stored data.
  MenuHarness h;
  ModeMenu() {
    h.AddScene("ModeMenu", [](engine::Scene& s) {
      auto* mm = s.CreateObject("MainManager")->AddComponent<MainManager>();
      mm->SettingDialoge = s.CreateObject("SettingDialoge");
      mm->ShopDialoge = s.CreateObject("ShopDialoge");
      // Both dialogs start hidden, so one that shows later was opened by a call.
      mm->SettingDialoge->SetActive(false);
      mm->ShopDialoge->SetActive(false);
      mm->ClickSource = s.CreateObject("ClickSource")->AddComponent<engine::AudioSource>();
      mm->ClickSource->clip = "sfx/click";
      // The source must stay silent by itself; the tests count the one-shots that the menu plays
      // on it.
      mm->ClickSource->playOnAwake = false;
      mm->GameMusic = s.CreateObject("GameMusic")->AddComponent<engine::AudioSource>();
      mm->otherGameUrl = "https://example.com/other-game";
      mm->moreGamesUrl = "https://example.com/developer";
      // Soft shadows let the tests tell a sun left as the scene made it from one switched to None.
      s.CreateObject("Sun")->AddComponent<engine::Light>()->shadows = engine::LightShadows::Soft;
    });
  }
  void Open() {
    ASSERT_TRUE(h.Load("ModeMenu"));
    h.Frames(1);
  }
  MainManager& mm() { return *MainManager::Instance(h.engine()); }
};

TEST(MainManager, AFirstRunSwitchesEverythingOnAndLaterRunsReadTheSwitches) {
  ModeMenu m;
  m.Open();
  for (std::string_view key : {keys::BtnClick, keys::BgMusic, keys::SetShadow, keys::NewInstalled})
    EXPECT_EQ(m.h.Pref(key), "1") << key;
  EXPECT_TRUE(m.h.IsShown("GameMusic"));
  EXPECT_TRUE(m.h.IsShown("ClickSource"));
  // The switch being on leaves the sun's own soft shadows in place and does not choose another
  // kind.
  EXPECT_EQ(m.h.Get<engine::Light>("Sun")->shadows, engine::LightShadows::Soft);

  // Three switches are turned off, but NewInstalled stays at 1. It tells the next run that the
  // first-run values were already written, so these zeros are kept.
  m.h.prefs().SetInt(keys::BgMusic, 0);
  m.h.prefs().SetInt(keys::BtnClick, 0);
  m.h.prefs().SetInt(keys::SetShadow, 0);
  m.h.Restart();
  m.Open();
  EXPECT_EQ(m.h.Pref(keys::BgMusic), "0") << "the first-run switches are written once";
  EXPECT_FALSE(m.h.IsShown("GameMusic"));
  EXPECT_FALSE(m.h.IsShown("ClickSource"));
  EXPECT_EQ(m.h.Get<engine::Light>("Sun")->shadows, engine::LightShadows::None);
}

TEST(MainManager, ControlStatusUsesOtherCodesThanSteerControl) {
  struct Case {
    // ControlStatus counts 0 for touch, 1 for the wheel and 2 for tilt, whereas SteerControl has
    // tilt at 1 and steering at 2. A value of one key must not be read with the other's table.
    int controlStatus;  // -1: never stored
    MobileInputMode mode;
  } cases[] = {{-1, MobileInputMode::Tilt},
               {0, MobileInputMode::TouchScreen},
               {1, MobileInputMode::SteeringWheel},
               {2, MobileInputMode::Tilt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controlStatus);
    ModeMenu m;
    // In the first row the key is never written, and the expected Tilt is simply the mode set
    // below, left as it was.
    if (c.controlStatus >= 0) m.h.prefs().SetInt(keys::ControlStatus, c.controlStatus);
    // GraphicStatus is a number used directly as the quality level, unlike the Graphic key, which
    // holds a word such as "Medium".
    m.h.prefs().SetInt(keys::GraphicStatus, 4);
    // The input mode the player last had (it outlives scenes).
    vehicle::VehicleSettings::Of(m.h.engine()).mobileInputMode = MobileInputMode::Tilt;
    // Opened only after the keys and the input mode are in place, because the controller applies
    // them as it starts.
    m.Open();
    EXPECT_EQ(InputMode(m.h), c.mode);
    EXPECT_EQ(Quality(m.h), 4);
  }
}

TEST(MainManager, DialogsAndLinksClickAsTheyOpen) {
  ModeMenu m;
  m.Open();
  engine::AudioSource* click = m.h.Get<engine::AudioSource>("ClickSource");
  m.mm().OpenSettingDialoge();
  EXPECT_TRUE(m.h.IsShown("SettingDialoge"));
  m.mm().OpenShop();
  EXPECT_TRUE(m.h.IsShown("ShopDialoge"));
  m.mm().CloseShop();
  EXPECT_FALSE(m.h.IsShown("ShopDialoge"));
  m.mm().RateUsLink();
  m.mm().MoreGameLink();
  // One click for each of the five calls above: the settings dialog, opening the shop, closing it,
  // and the two links.
  EXPECT_EQ(click->oneShotCount(), 5);
  EXPECT_EQ(click->lastOneShot(), "sfx/click");
  // The addresses are listed in the order they were opened: RateUsLink goes to otherGameUrl, then
  // MoreGameLink to moreGamesUrl.
  EXPECT_EQ(m.h.engine().application().openedUrls(),
            (std::vector<std::string>{"https://example.com/other-game", "https://example.com/developer"}));
}

}  // namespace
