// Getting from launch to the main menu, and from scene to scene, behind the
// loading screens: the start-up driver waiting for remote configuration, the
// loading manager's timed bar, its banner and its one screen per change, the
// persistent services surviving copies, the challenge scenes' in-scene screen
// with tap-to-continue, the race menu's overlay, and the configured links.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/ads/admob/admob_banner.h"
#include "game/ads/admob/admob_handler.h"
#include "game/ads/applovin/app_lovin_banner.h"
#include "game/ads/applovin/app_lovin_handler.h"
#include "game/ads/remote_config_manager.h"
#include "game/frontend/first_loading.h"
#include "game/frontend/loading_ad.h"
#include "game/frontend/loading_manager.h"
#include "game/frontend/loading_ui_controller.h"
#include "game/frontend/rate_us_ui_controller.h"
#include "game/frontend/start_loading.h"
#include "game/state/keys.h"
#include "platform/remote_config_service/remote_config_service.h"
#include "scenes/outside_links.h"
#include "scenes/prefabs/loading_ui_prefab.h"
#include "scenes/startup_scene.h"
#include "tests/support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;
namespace rcs = remote_config_service;

// RunUntil takes its limit in frames, so a limit such as 5 * kSecond is 300 frames. It caps the
// wait and is not a time to hit: a condition that comes true sooner ends the run at once, and one
// that never does ends it with false instead of hanging the test.
constexpr int kSecond = 60;  // frames

// A scene of the test standing in for one the game does not build here.
engine::SceneBuilder Stub(std::string objectName) {
  // The name is captured by value because the builder is kept and run when the scene loads, long
  // after this function's parameter is gone.
  return [objectName](engine::Scene& s) { s.CreateObject(objectName); };
}

// Every loading screen that ends, for the test's length.
class FinishedProbe {
 public:
  // The listener captures this and the engine is held by reference, so a probe has to be declared
  // after the harness whose engine it watches. Locals are destroyed in reverse order, which lets
  // the destructor still reach a living engine.
  explicit FinishedProbe(engine::Engine& e) : e_(e) {
    token_ = LoadingManager::OnLoadingScreenFinished(e).AddListener([this](const std::string& name) {
      ++count;
      names.push_back(name);
    });
  }
  // Without the removal the engine would keep a callback into a destroyed probe and call it when
  // the next screen ends.
  ~FinishedProbe() { LoadingManager::OnLoadingScreenFinished(e_).RemoveListener(token_); }
  int count = 0;
  std::vector<std::string> names;

 private:
  engine::Engine& e_;
  int token_ = 0;
};

// Either network may supply the rectangle, so one showing banner is enough. An absent service,
// handler or banner counts as not shown, which lets the tests ask before the ad layer has come up.
bool RectBannerShown(engine::Engine& e) {
  auto* ads = TavrenRemoteAds::AdNetworks::Instance(e);
  if (!ads) return false;
  bool shown = false;
  if (ads->applovinHandler && ads->applovinHandler->bannerRectAd)
    shown |= ads->applovinHandler->bannerRectAd->isBannerShowing;
  if (ads->admobHandler && ads->admobHandler->bannerRectAd) shown |= ads->admobHandler->bannerRectAd->isBannerShowing;
  return shown;
}

// Counts components of type T in the active scene and the persistent one, since a kept service
// lives in the latter while a fresh copy arrives with the former. Inactive objects are searched
// too. Anything already marked for destruction is left out, whether the component or its object
// carries the mark, so a rejected copy does not count while it waits to be removed.
template <class T>
int CountLive(engine::Engine& e) {
  int n = 0;
  for (engine::Scene* s : {e.scenes().activeScene(), &e.scenes().persistentScene()})
    for (int i = 0; s && i < s->rootCount(); ++i)
      for (T* t : s->GetRoot(i)->GetComponentsInChildren<T>(true))
        if (!t->IsDestroyPending() && !t->gameObject()->IsDestroyPending()) ++n;
  return n;
}

// ---- the game's own start-up ---------------------------------------------

// The game's scenes, with a stand-in main menu so these tests watch only
// the way there.
class Launch : public GameHarness {
 public:
  Launch() { AddScene("MainMenu", Stub("MenuStub"), 1); }
  double realTime() { return engine().time().unscaledTime(); }
  double gameTime() { return engine().time().time(); }
  LoadingManager& loading() {
    LoadingManager* m = LoadingManager::Instance(engine());
    if (!m) ADD_FAILURE() << "no loading manager";
    return *m;
  }
  bool PanelShown() { return loading().LoadingPanal->activeInHierarchy(); }
  float Fill() { return loading().loadingSlider->fill(); }
  // Stays false while the service does not exist yet, so it can be polled from the first frame
  // after launch.
  bool Fetched() {
    auto* rc = TavrenRemoteAds::RemoteConfigManager::Instance(engine());
    return rc && rc->configsLoaded;
  }
};

// Follows one launch from the fetch to the menu, once with a quick answer and once with none. Both
// cases must go through the same screen afterwards, so a player without a connection still reaches
// the menu.
TEST(StartupFlow, FetchThenAFourSecondScreenThenTheAppOpenAdAndTheMainMenu) {
  struct Case {
    const char* name;
    rcs::FetchOutcome outcome;
    double fetchedBy;  // real seconds after launch
  };
  // The unanswered fetch is given up after about ten seconds: the upper limit of 10.3 here and the
  // lower one of 9.9 further down bracket that moment.
  const Case cases[] = {
      {"answered fetch", rcs::FetchOutcome::Success, 1.0},
      {"fetch that never answers", rcs::FetchOutcome::NeverAnswers, 10.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launch h;
    rcs::RemoteConfigService::Of(h.engine()).settings().fetchOutcome = c.outcome;
    FinishedProbe finished(h.engine());
    const double launched = h.realTime();
    ASSERT_TRUE(h.Load("Startup"));

    // Nothing but the wait for the remote values until they are in.
    while (!h.Fetched() && h.realTime() - launched < 12) {
      EXPECT_FALSE(h.PanelShown());
      h.Frames(1);
    }
    ASSERT_TRUE(h.Fetched());
    // Two clocks on purpose: the fetch is timed in real seconds since launch, while the screen
    // that starts now counts game time and is measured from shownAt.
    const double fetched = h.realTime() - launched, shownAt = h.gameTime();
    EXPECT_LE(fetched, c.fetchedBy);
    if (c.outcome == rcs::FetchOutcome::NeverAnswers) {
      EXPECT_GE(fetched, 9.9);
    }

    // The screen over the start-up scene: the bar waits a second at 5 %, then
    // fills over four.
    EXPECT_TRUE(h.PanelShown());
    EXPECT_TRUE(h.loading().IsLoadingScreenActive());
    EXPECT_FLOAT_EQ(h.loading().maxLoadingTime, 4.f);
    h.Tick(0.9);
    EXPECT_FLOAT_EQ(h.Fill(), 0.05f);
    // The fill is the time after the first second divided by the bar's length: (3 - 1) / 4 = 0.5.
    // The tolerance of 0.03 allows about 0.12 s on a four-second bar.
    h.Tick(2.1);  // 3 s in: half the bar
    EXPECT_NEAR(h.Fill(), 0.5f, 0.03f);
    EXPECT_EQ(h.SceneName(), "Startup");
    EXPECT_FALSE(h.engine().log().Contains("showing AppOpen Ad!"));

    ASSERT_TRUE(h.engine().RunUntil([&] { return h.loading().loadingBarFinished; }, 5 * kSecond));
    // One second of waiting plus four of filling. The panel itself is still up at this point and
    // closes within the half second ticked below.
    EXPECT_NEAR(h.gameTime() - shownAt, 5.0, 0.05);
    EXPECT_EQ(finished.count, 1);
    EXPECT_TRUE(h.engine().log().Contains("showing AppOpen Ad!")) << "the app-open ad is asked for on the way out";

    h.Tick(0.5);
    EXPECT_EQ(h.SceneName(), "MainMenu");
    EXPECT_FALSE(h.PanelShown());
    EXPECT_FALSE(h.loading().IsLoadingScreenActive());
    EXPECT_FALSE(RectBannerShown(h.engine()));
    EXPECT_EQ(h.engine().time().timeScale(), 1.f);
    // The menu's own load added no second screen.
    h.Tick(5);
    EXPECT_EQ(finished.count, 1);
    // This line is expected twice though only one screen finished. The same pairing appears when
    // two LoadScene calls share one screen, so the line count follows requests, and finished.count
    // is what tells how many screens ran.
    EXPECT_EQ(h.engine().log().Count("Showing Loading Screen"), 2);
    EXPECT_EQ(h.engine().log().Count("LoadingFinished"), 1);
    EXPECT_EQ(h.engine().log().Count(engine::LogLevel::Error), 0);
  }
}

// The start-up screen shows no rectangle banner, but a later scene change does, for exactly as
// long as its panel is up.
TEST(StartupFlow, LaterScreensShowTheRectangleBannerAndHideItAfterwards) {
  Launch h;
  h.AddScene("Garage", Stub("GarageStub"), 3);
  ASSERT_TRUE(h.Load("Startup"));
  ASSERT_TRUE(h.engine().RunUntil([&] { return h.SceneName() == "MainMenu"; }, 12 * kSecond));
  h.Tick(3);  // the ads of the start have loaded by now
  ASSERT_FALSE(RectBannerShown(h.engine()));

  // Created only after the launch has ended, so the start-up screen is not in its count and the
  // Garage screen has to be the first.
  FinishedProbe finished(h.engine());
  h.loading().LoadScene("Garage");
  h.Frames(1);
  EXPECT_TRUE(RectBannerShown(h.engine()));
  EXPECT_FLOAT_EQ(h.loading().maxLoadingTime, 2.f);
  // The change takes 1 s of waiting, 2 s of filling and 0.2 s of lingering, 3.2 s in all. About
  // 2.5 s in, the panel and banner must still be up; one second later both must be gone.
  h.Tick(2.5);
  EXPECT_TRUE(RectBannerShown(h.engine())) << "up for as long as the panel is";
  EXPECT_TRUE(h.PanelShown());
  h.Tick(1);
  EXPECT_EQ(h.SceneName(), "Garage");
  EXPECT_EQ(finished.count, 1);
  EXPECT_FALSE(h.PanelShown());
  EXPECT_FALSE(RectBannerShown(h.engine()));
}

// Services that outlive their scene meet a second set whenever the start-up scene is loaded again.
// The first set must win with its state untouched, because other code may already hold pointers to
// it.
TEST(StartupFlow, AStartUpSceneLoadedAgainBringsCopiesThatAreDestroyed) {
  Launch h;
  ASSERT_TRUE(h.Load("Startup"));
  ASSERT_TRUE(h.engine().RunUntil([&] { return h.SceneName() == "MainMenu"; }, 12 * kSecond));
  h.Tick(1);
  ASSERT_FALSE(h.PanelShown());
  LoadingManager* keptLoading = LoadingManager::Instance(h.engine());
  RateUsUIController* keptRating = RateUsUIController::Instance(h.engine());
  ASSERT_TRUE(keptLoading && keptRating);
  keptRating->currentSelectedStarIndex = 2;  // state the copy must not reset
  EXPECT_EQ(keptLoading->gameObject()->scene(), &h.engine().scenes().persistentScene());

  // The builder makes a new loading manager and rating controller here. Two frames give their
  // awake code time to find the kept instances and give way.
  ASSERT_TRUE(h.Load("Startup"));
  h.Frames(2);
  EXPECT_EQ(LoadingManager::Instance(h.engine()), keptLoading);
  EXPECT_EQ(RateUsUIController::Instance(h.engine()), keptRating);
  EXPECT_EQ(CountLive<LoadingManager>(h.engine()), 1);
  EXPECT_EQ(CountLive<RateUsUIController>(h.engine()), 1);
  EXPECT_EQ(keptRating->currentSelectedStarIndex, 2);
  EXPECT_FALSE(h.PanelShown()) << "the copy's awake never touched the kept panel";

  // The remote values came once, so this start-up scene stays put; the kept
  // manager still changes scenes.
  h.Tick(12);
  EXPECT_EQ(h.SceneName(), "Startup");
  keptLoading->LoadScene("MainMenu");
  // This change leaves from the start-up scene, so the bar takes the long form: 1 + 4 + 0.2 = 5.2
  // s, just inside the 5.5 ticked.
  h.Tick(5.5);
  EXPECT_EQ(h.SceneName(), "MainMenu");
  EXPECT_FALSE(h.PanelShown());
}

// ---- the loading manager on its own ----------------------------------------

// A build list of stand-ins around the loading manager: "Boot" is index 0
// (the start-up scene's place), so the bar's length can be watched from it
// and from elsewhere, with no remote configuration or internet watcher
// touching the time scale.
class Loading : public GameHarness {
 public:
  // NoGameScenes is static so that it can be called here, before this object's members exist.
  // Other fixtures and tests below borrow it for the same bare build list.
  Loading() : GameHarness(NoGameScenes()) {
    AddScene("Boot", [](engine::Scene& s) { scenes::CreateLoadingManager(s); }, 0);
    AddScene("MainMenu", Stub("MenuStub"), 1);
    AddScene("Garage", Stub("GarageStub"), 3);
    AddScene("GamePlay 1", Stub("MissionStub"));
    EXPECT_TRUE(Load("Boot"));
  }
  static HarnessOptions NoGameScenes() {
    HarnessOptions o;
    o.gameScenes = false;
    return o;
  }
  LoadingManager& loading() { return *LoadingManager::Instance(engine()); }
  bool PanelShown() { return loading().LoadingPanal->activeInHierarchy(); }
  float Fill() { return loading().loadingSlider->fill(); }
  double gameTime() { return engine().time().time(); }
  double realTime() { return engine().time().unscaledTime(); }
};

// Measures the bar alone, with no scene change behind it. Its length depends on the scene the
// screen is opened from: four seconds at build index 0, two from the others tried here.
TEST(LoadingScreen, TheBarWaitsASecondThenRunsFourSecondsFromStartUpAndTwoElsewhere) {
  struct Case {
    const char* from;
    float timeScale;
    float barSeconds;
  };
  const Case cases[] = {
      {"Boot", 1.f, 4.f},
      {"MainMenu", 1.f, 2.f},
      {"Garage", 1.f, 2.f},
      {"Garage", 0.5f, 2.f},  // a slowed game: the bar counts game time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " at time scale " + std::to_string(c.timeScale));
    Loading h;
    // The constructor has already loaded Boot, so the manager exists and persists into whichever
    // scene is loaded here. For the Boot case this is a second load, and its copy of the manager
    // has to give way.
    ASSERT_TRUE(h.Load(c.from));
    FinishedProbe finished(h.engine());
    h.engine().time().SetTimeScale(c.timeScale);
    const double start = h.gameTime();
    h.loading().ShowLoadingScreen(false);

    EXPECT_TRUE(h.PanelShown());
    EXPECT_FLOAT_EQ(h.Fill(), 0.05f);
    EXPECT_FLOAT_EQ(h.loading().maxLoadingTime, c.barSeconds);
    // Waits on the game clock and not on a fixed number of frames, because at time scale 0.5 these
    // 0.95 seconds take 1.9 real ones. The moment lies just before the one-second wait ends, so
    // the fill must not have moved yet.
    h.engine().RunUntil([&] { return h.gameTime() - start >= 0.95; }, 10 * kSecond);
    EXPECT_FLOAT_EQ(h.Fill(), 0.05f);
    // The wait plus half the fill: 1 + 4 / 2 = 3 s from Boot and 1 + 2 / 2 = 2 s from elsewhere.
    h.engine().RunUntil([&] { return h.gameTime() - start >= 1 + c.barSeconds / 2; }, 10 * kSecond);
    EXPECT_NEAR(h.Fill(), 0.5f, 0.03f);
    EXPECT_FALSE(h.loading().loadingBarFinished);

    ASSERT_TRUE(h.engine().RunUntil([&] { return h.loading().loadingBarFinished; }, 20 * kSecond));
    EXPECT_NEAR(h.gameTime() - start, 1 + c.barSeconds, 0.05);
    EXPECT_FLOAT_EQ(h.Fill(), 1.f);
    EXPECT_EQ(finished.count, 1);
    EXPECT_FALSE(h.loading().IsLoadingScreenActive());
    EXPECT_TRUE(h.PanelShown()) << "the panel lingers a fifth of a second";

    // The lingering is timed on the real clock, unlike the bar, so it lasts the same 0.2 s in a
    // slowed game.
    const double finishedAt = h.realTime();
    h.engine().RunUntil([&] { return !h.PanelShown(); }, kSecond);
    EXPECT_NEAR(h.realTime() - finishedAt, 0.2, 0.04);
    // The slowed case started at 0.5, so this also shows that closing the screen puts the time
    // scale back to normal.
    EXPECT_EQ(h.engine().time().timeScale(), 1.f);
    EXPECT_EQ(h.SceneName(), c.from) << "no scene change";
    EXPECT_TRUE(h.engine().log().Contains("LoadingFinished"));
    EXPECT_TRUE(h.loading().loadingBarFinished) << "stays set until the next screen";
  }
}

// The panel closes a fifth of a second after the later of two events, the end of the bar and the
// arrival of the scene. Closing at the first of them would uncover either a half-full bar or the
// old scene.
TEST(LoadingScreen, ASceneLoadKeepsThePanelUpUntilBothTheBarAndTheSceneAreDone) {
  struct Case {
    const char* name;
    int loadFrames;      // frames the engine takes to load the scene
    float timeScale;     // set by the arriving scene while the screen runs
    double closesAfter;  // game seconds from the call
  };
  // At normal speed the close comes at max(3, load time) + 0.2. Five frames are under a tenth of a
  // second, so the bar decides and it is 3.2. A load of 360 frames takes 6 s, so the scene decides
  // and it is 6.2. At half speed 0.2 real seconds are only 0.1 game seconds, giving 3.1; a time
  // scale restored before the panel closed would give 3.2 and fail the 0.05 tolerance.
  const Case cases[] = {
      {"fast load", 5, 1.f, 1 + 2 + 0.2},
      {"load slower than the bar", 6 * kSecond, 1.f, 6 + 0.2},
      {"slowed game", 5, 0.5f, 1 + 2 + 0.2 * 0.5},  // the last fifth is real time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loading h;
    ASSERT_TRUE(h.Load("MainMenu"));
    FinishedProbe finished(h.engine());
    h.engine().scenes().SetAsyncLoadFrames(c.loadFrames);
    const double start = h.gameTime();
    h.loading().LoadScene("Garage");
    h.engine().time().SetTimeScale(c.timeScale);
    EXPECT_TRUE(h.PanelShown());

    ASSERT_TRUE(h.engine().RunUntil([&] { return !h.PanelShown(); }, 20 * kSecond));
    EXPECT_NEAR(h.gameTime() - start, c.closesAfter, 0.05);
    EXPECT_EQ(h.SceneName(), "Garage");
    ASSERT_EQ(finished.count, 1);
    EXPECT_EQ(finished.names[0], "") << "the name LoadScene recorded was cleared by its own screen";
    EXPECT_EQ(h.engine().time().timeScale(), 1.f);
    EXPECT_FALSE(h.loading().IsLoadingScreenActive());
  }
}

// A second request while a screen is up changes only the destination. It is tried in the same
// frame and 1.5 s later, when the bar is already moving, and both times the close is timed from
// the first call.
TEST(LoadingScreen, ASecondLoadDuringAScreenEndsInItsSceneWhenTheFirstScreenEnds) {
  for (double gap : {0.0, 1.5}) {
    SCOPED_TRACE(gap);
    Loading h;
    ASSERT_TRUE(h.Load("MainMenu"));
    FinishedProbe finished(h.engine());
    const double start = h.gameTime();
    h.loading().LoadScene("Garage");
    if (gap > 0) h.Tick(gap);
    h.loading().LoadScene("GamePlay 1");
    ASSERT_TRUE(h.engine().RunUntil([&] { return !h.PanelShown(); }, 10 * kSecond));
    EXPECT_NEAR(h.gameTime() - start, 1 + 2 + 0.2, 0.05) << "the running screen is not started over";
    EXPECT_EQ(h.SceneName(), "GamePlay 1");
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(h.engine().log().Count("Showing Loading Screen"), 2);
    // Five seconds are longer than a whole further screen of 3.2 s, so one that had been queued
    // behind the first would have been seen and counted.
    h.Tick(5);
    EXPECT_EQ(finished.count, 1);
    EXPECT_FALSE(h.PanelShown());
    EXPECT_EQ(h.SceneName(), "GamePlay 1");
  }
}

// The panel waits for its scene, so opening it for a name that cannot be loaded would leave the
// player stuck behind it. The request has to fail before anything is shown, and must leave the
// manager able to take the next one.
TEST(LoadingScreen, AnUnknownSceneShowsNoScreenThatCouldNeverClose) {
  Loading h;
  h.engine().log().SetEchoLevel(static_cast<engine::LogLevel>(3));  // the errors are expected
  ASSERT_TRUE(h.Load("MainMenu"));
  h.loading().LoadScene("NoSuchScene");
  h.Frames(1);
  EXPECT_FALSE(h.PanelShown());
  EXPECT_FALSE(h.loading().IsLoadingScreenActive());
  EXPECT_TRUE(h.engine().log().Contains("NoSuchScene"));
  // The next change works as ever.
  h.loading().LoadScene("Garage");
  h.Tick(3.5);
  EXPECT_EQ(h.SceneName(), "Garage");
  EXPECT_FALSE(h.PanelShown());
}

// The component needs no call from outside: putting it in a scene is enough, and the screen is up
// one frame after the load.
TEST(LoadingScreen, StartLoadingGoesOnToTheMainMenuAsItsSceneStarts) {
  Loading h;
  h.AddScene("Intro", [](engine::Scene& s) { s.CreateObject("StartLoading")->AddComponent<StartLoading>(); });
  ASSERT_TRUE(h.Load("Intro"));
  h.Frames(1);
  EXPECT_TRUE(h.PanelShown());
  h.Tick(3.5);
  EXPECT_EQ(h.SceneName(), "MainMenu");
  EXPECT_FALSE(h.PanelShown());
}

TEST(LoadingScreen, WithoutRemoteConfigurationTheStartUpDriverWaitsUntilTheIntroVideoEnds) {
  Loading h;
  // Registered at build index 0 so that the screen gets the start-up length of four seconds, which
  // is checked below.
  h.AddScene("BootWithoutRemoteConfig", [](engine::Scene& s) {
    scenes::CreateLoadingManager(s);
    s.CreateObject("FirstLoading")->AddComponent<FirstLoading>();
  }, 0);
  ASSERT_TRUE(h.Load("BootWithoutRemoteConfig"));
  // Longer than the ten seconds after which an unanswered fetch is given up, so the driver is
  // shown to wait for the event itself and not for a timer of its own.
  h.Tick(15);
  EXPECT_FALSE(h.PanelShown()) << "no fetch event: no start-up screen";
  EXPECT_EQ(h.SceneName(), "BootWithoutRemoteConfig");

  // The intro video's end takes the other road to the menu.
  h.Find("FirstLoading")->GetComponent<FirstLoading>()->OnVideoSeekCompleted();
  EXPECT_EQ(h.Pref(keys::Video), "1");
  EXPECT_TRUE(h.engine().log().Contains("Video player seek completed!"));
  EXPECT_TRUE(h.PanelShown());
  EXPECT_FLOAT_EQ(h.loading().maxLoadingTime, 4.f);
  h.Tick(5.5);
  EXPECT_EQ(h.SceneName(), "MainMenu");
  EXPECT_FALSE(h.PanelShown());
}

// ---- the challenge scenes' own loading screen --------------------------------

class MissionLoading : public GameHarness {
 public:
  // The loading screen is built into both Boot and LevelSelection because its wait for the menu
  // differs between build index 0 and other scenes. The four stubs at the end are the scenes a
  // mission load may choose.
  MissionLoading() : GameHarness(Loading::NoGameScenes()) {
    AddScene("Boot", [](engine::Scene& s) { scenes::CreateLoadingUI(s); }, 0);
    AddScene("MainMenu", Stub("MenuStub"), 1);
    AddScene("LevelSelection", [](engine::Scene& s) { scenes::CreateLoadingUI(s); });
    for (const char* name : {"GamePlay 1", "Hurdles_GamePlay", "Endless", "RaceTrack"}) AddScene(name, Stub("Stub"));
  }
  // The screen switched on, as a selection screen does before loading.
  LoadingUIController& Screen() {
    engine::SceneObject* screen = Find("**/LoadingScreen");
    EXPECT_TRUE(screen);
    screen->SetActive(true);
    return *screen->GetComponent<LoadingUIController>();
  }
};

// The percentage first runs as a plain counter over 3.5 s with no load behind it. The real load
// starts after that, is held at 90 %, and is let go only by the tap.
TEST(MissionLoadingScreen, StopsAtNinetyPercentUntilTheTapAndLoadsTheChosenScene) {
  struct Case {
    const char* sceneName;
    bool gameCall;
    int modeSelect;
    const char* loads;  // empty: nothing
  };
  // With gameCall set, the given scene is loaded whatever the saved mode says: mode 2 in the first
  // row would otherwise lead to Hurdles_GamePlay. Without it the mode decides, where 0 keeps the
  // given scene, 1 to 3 each name their own, and 4 matches nothing, so no load is started.
  const Case cases[] = {
      {"RaceTrack", true, 2, "RaceTrack"},
      {"RaceTrack", false, 0, "RaceTrack"},
      {"RaceTrack", false, 1, "GamePlay 1"},
      {"RaceTrack", false, 2, "Hurdles_GamePlay"},
      {"RaceTrack", false, 3, "Endless"},
      {"RaceTrack", false, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sceneName) + (c.gameCall ? " itself" : " by mode ") + std::to_string(c.modeSelect));
    MissionLoading h;
    ASSERT_TRUE(h.Load("LevelSelection"));
    h.prefs().SetInt(keys::ModeSelect, c.modeSelect);
    LoadingUIController& ui = h.Screen();
    ui.LoadGameScene(c.sceneName, c.gameCall);

    h.Tick(1.75);
    EXPECT_EQ(h.TextOf("**/Loadingpercent"), "50%") << "the counter runs over 3.5 s";
    h.Tick(1.95);  // 3.7 s: the real load has not begun
    EXPECT_FALSE(ui.async);
    EXPECT_TRUE(h.IsShown("**/LoadingImage"));
    // Now 4.2 s in. Together with the check at 3.7 s this places the start of the real load
    // between the two, shortly after the counter is full.
    h.Tick(0.5);
    // An empty name marks the row with no scene to load. Its screen never reaches the tap, so the
    // checks that follow are skipped.
    if (!*c.loads) {
      h.Tick(20);
      EXPECT_FALSE(ui.async);
      EXPECT_FALSE(h.IsShown("**/TapToContinueBtn"));
      EXPECT_EQ(h.TextOf("**/Loadingpercent"), "100%") << "the counter's last word stands";
      EXPECT_EQ(h.SceneName(), "LevelSelection");
      continue;
    }
    ASSERT_TRUE(ui.async);
    EXPECT_EQ(h.engine().scenes().NameOf(ui.async->buildIndex), c.loads);
    EXPECT_EQ(h.TextOf("**/Loadingpercent"), "90%");
    EXPECT_FLOAT_EQ(ui.loadingBar->fill(), 0.9f);
    EXPECT_TRUE(h.IsShown("**/TapToContinueBtn"));
    EXPECT_FALSE(h.IsShown("**/LoadingImage"));
    h.Tick(20);
    EXPECT_EQ(h.SceneName(), "LevelSelection") << "held until the tap";
    EXPECT_EQ(h.TextOf("**/Loadingpercent"), "90%");

    ASSERT_TRUE(h.Click("**/TapToContinueBtn"));
    h.Frames(2);
    EXPECT_EQ(h.SceneName(), c.loads);
  }
}

// Going back to the menu takes no tap. Half speed is used because it separates the clocks: a wait
// in game time doubles in real time, and one in real time does not.
TEST(MissionLoadingScreen, TheWayBackToTheMenuWaitsLongerFromStartUpPartlyInRealTime) {
  struct Case {
    const char* from;
    double realWait;  // at time scale 0.5
  };
  // From Boot this comes to 10 + 1.5 = 11.5 real seconds, from LevelSelection to 7. Were all 6.5 s
  // from Boot counted in game time, the wait would be 13.
  const Case cases[] = {
      {"Boot", 5 / 0.5 + 1.5},  // 5 s of game time, then 1.5 s of real time
      {"LevelSelection", 3.5 / 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    MissionLoading h;
    ASSERT_TRUE(h.Load(c.from));
    LoadingUIController& ui = h.Screen();
    h.engine().time().SetTimeScale(0.5f);
    const double start = h.engine().time().unscaledTime();
    ui.LoadMainScene();
    ASSERT_TRUE(h.engine().RunUntil([&] { return ui.async != nullptr; }, 20 * kSecond));
    EXPECT_NEAR(h.engine().time().unscaledTime() - start, c.realWait, 0.05);
    EXPECT_TRUE(h.engine().log().Contains("Loading Menu Scene"));
    h.Frames(10);
    EXPECT_EQ(h.SceneName(), "MainMenu") << "the menu takes over once loaded";
  }
}

TEST(MissionLoadingScreen, ShowsADrawnHintAndPictureWhoseButtonOpensThatGamesStorePage) {
  // The expected texts and links are read through a short-lived engine of their own and kept as
  // values, so nothing here depends on the harness under test.
  const scenes::LoadingUIData data = [] {
    engine::Engine e;
    return scenes::LoadLoadingUIData(e);
  }();
  const scenes::OutsideLinks links = [] {
    engine::Engine e;
    return scenes::LoadOutsideLinks(e);
  }();
  // Hint index 2 is the one drawn below, so at least three hints must exist before it is looked
  // up.
  ASSERT_GE(data.hints.size(), 3u);
  ASSERT_EQ(data.pictures.size(), 4u);
  for (int pick : {0, 3}) {
    SCOPED_TRACE(pick);
    MissionLoading h;
    ASSERT_TRUE(h.Load("LevelSelection"));
    // The screen draws twice as it is switched on, first the hint and then the picture, and the
    // queued values are used in that order. For pick 3 that gives hint 2 and picture 3. Swapping
    // the draws in the screen would break this test.
    h.engine().random().QueueNext({2.0, static_cast<double>(pick)});
    LoadingUIController& ui = h.Screen();
    EXPECT_EQ(h.TextOf("**/hintText"), data.hints[2]);
    EXPECT_EQ(ui.adshow, pick);
    // Picks count from 0 and the objects from 1, so pick 3 must show Ad4 and leave the other three
    // hidden. Picks 0 and 3 are the two ends of the range.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(h.IsShown("**/Ads/Ad" + std::to_string(i + 1)), i == pick) << i;

    ASSERT_TRUE(h.Click("**/Ads/Ad" + std::to_string(pick + 1)));
    ASSERT_FALSE(h.engine().application().openedUrls().empty());
    EXPECT_EQ(h.engine().application().openedUrls().back(), links.otherGames[pick]);
  }
  // Each link handler opens its own game's page.
  MissionLoading h;
  ASSERT_TRUE(h.Load("LevelSelection"));
  LoadingUIController& ui = h.Screen();
  // Listed in the order of links.otherGames, since the loop pairs handler and address by index.
  // Calling them directly reaches all four, while the clicks above cover only the first and last.
  const std::vector<void (LoadingUIController::*)()> handlers = {
      &LoadingUIController::Ad1Link, &LoadingUIController::Ad2Link, &LoadingUIController::Ad3Link,
      &LoadingUIController::Ad4Link};
  for (size_t i = 0; i < handlers.size(); ++i) {
    (ui.*handlers[i])();
    EXPECT_EQ(h.engine().application().openedUrls().back(), links.otherGames[i]);
  }
}

// ---- the race menu's overlay ---------------------------------------------

TEST(RaceMenuOverlay, FillsOverFourSecondsThenHidesUnlessTheNextLevelIsLoading) {
  // The menu's loadingShown flag is cleared in both cases. Only the overlay's own visibility
  // depends on loadingNextLevel: it stays up to cover the coming scene change.
  for (bool loadingNextLevel : {false, true}) {
    SCOPED_TRACE(loadingNextLevel);
    GameHarness h(Loading::NoGameScenes());
    LoadingAd* overlay = nullptr;
    RaceMenuLoadingState* menu = nullptr;
    // The builder stores the components in the outer pointers, which are null until the load has
    // run it. The overlay is switched off at the end so that its four seconds begin when the test
    // switches it on, after the flags are set.
    h.AddScene("RaceMenu", [&](engine::Scene& s) {
      menu = s.CreateObject("MenuManager")->AddComponent<RaceMenuLoadingState>();
      engine::SceneObject* o = s.CreateObject("LoadingAd");
      overlay = o->AddComponent<LoadingAd>();
      overlay->loadingBar = o->CreateChild("loadingBar")->AddComponent<engine::Image>();
      overlay->Loadingpercent = o->CreateChild("Loadingpercent")->AddComponent<engine::Text>();
      overlay->menuManager = menu;
      o->SetActive(false);
    });
    ASSERT_TRUE(h.Load("RaceMenu"));
    menu->loadingNextLevel = loadingNextLevel;
    menu->loadingShown = true;
    overlay->gameObject()->SetActive(true);

    h.Tick(2);
    EXPECT_NEAR(overlay->loadingBar->fill(), 0.5f, 0.02f);
    EXPECT_TRUE(h.IsShown("LoadingAd"));
    EXPECT_TRUE(menu->loadingShown);
    // 4.05 s in all, just past the end of the fill.
    h.Tick(2.05);
    EXPECT_EQ(h.TextOf("LoadingAd/Loadingpercent"), "100%");
    EXPECT_EQ(h.IsShown("LoadingAd"), loadingNextLevel);
    EXPECT_FALSE(menu->loadingShown);
  }
}

// ---- the configured outside links -------------------------------------------

TEST(OutsideLinksFile, TheShippedLinksAreAllWebAddresses) {
  engine::Engine e;
  // A bad entry is logged and read as empty, so the error count and the address check below guard
  // the same data from two sides.
  const scenes::OutsideLinks links = scenes::LoadOutsideLinks(e);
  EXPECT_EQ(e.log().Count(engine::LogLevel::Error), 0);
  std::vector<std::string> all = {links.storePage, links.developerPage, links.otherGame, links.privacyPolicy};
  for (std::string_view network : scenes::kSocialNetworks) all.push_back(links.Social(network));
  ASSERT_EQ(links.otherGames.size(), 4u);
  all.insert(all.end(), links.otherGames.begin(), links.otherGames.end());
  for (const std::string& url : all) EXPECT_TRUE(engine::Application::IsWebAddress(url)) << "'" << url << "'";
}

// One bad entry must not cost the others. Each document is sound except for one part, and the test
// checks the message that names it, the empty value left in its place, and that the remaining
// links are still there.
TEST(OutsideLinksFile, ABadEntryIsNamedReadsEmptyAndLeavesTheOthersServing) {
  // The fragments are joined into one JSON object. Those before games end in a comma and games
  // does not, so games has to come last.
  const std::string store = R"("storePage": "https://a.example/s",)";
  const std::string pages = R"("developerPage": "https://a.example/dev", "otherGame": "https://a.example/g",
                               "privacyPolicy": "https://a.example/p",)";
  const std::string social =
      R"("social": {"youtube": "https://y.example", "linkedIn": "https://l.example", "tikTok": "https://t.example",
                    "facebook": "https://f.example", "instagram": "https://i.example", "snapchat": "https://s.example"},)";
  const std::string games =
      R"("otherGames": ["https://1.example", "https://2.example", "https://3.example", "https://4.example"])";
  struct Case {
    std::string doc;
    const char* error;  // a fragment of the first error line
    int errors;
    std::function<std::string(const scenes::OutsideLinks&)> bad;
  };
  // The last row gives one of the six networks, so five are missing and five lines are expected.
  // The second and third rows hold well-formed strings whose scheme is not http or https, which
  // are refused just as a missing entry is.
  const Case cases[] = {
      {"{" + pages + social + games + "}", "links.json: storePage: missing", 1, [](auto& l) { return l.storePage; }},
      {R"({"storePage": "file:///etc/passwd",)" + pages + social + games + "}",
       "links.json: storePage: not an http(s) address", 1, [](auto& l) { return l.storePage; }},
      {"{" + store + pages + social +
           R"x("otherGames": ["https://1.example", "javascript:alert(1)", "https://3.example", "https://4.example"]})x",
       "links.json: otherGames[1]: not an http(s) address", 1, [](auto& l) { return l.otherGames[1]; }},
      {"{" + store + pages + R"("social": {"youtube": "https://y.example"},)" + games + "}",
       "links.json: social.snapchat: missing", 5, [](auto& l) { return l.Social("snapchat"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    engine::Log log;
    log.SetEchoLevel(static_cast<engine::LogLevel>(3));  // the errors are expected
    const scenes::OutsideLinks links = scenes::ReadOutsideLinks(c.doc, "links.json", log);
    EXPECT_TRUE(log.Contains(c.error));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.errors) << "one line per bad entry";
    EXPECT_EQ(c.bad(links), "");
    EXPECT_EQ(links.developerPage, "https://a.example/dev") << "the rest still serves";
    // A refused entry keeps its place as an empty string. Dropping it would shift the later ones,
    // and each picture's button finds its address by index.
    EXPECT_EQ(links.otherGames.size(), 4u);
  }
}

}  // namespace
