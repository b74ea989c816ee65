// The city played in the window as a player plays it: keys, a mouse drag
// and Space through the first lesson; the pause menu by the mouse and by
// Escape; a key held for half a minute, which is play, not idleness, for
// the ad layer. The events go through SDL's queue into the window, which
// feeds the game each frame, exactly as the desktop does.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "app/options.h"
#include "app/window/game_window.h"
#include "app/window/png_writer.h"
#include "app/window/window_host.h"
#include "engine/core/engine.h"
#include "engine/script/script_runner.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "tests/window/window_test_support.h"

extern char** environ;

namespace {

using engine::Rect;
using engine::Vector2;
using namespace window_test;

struct Play : WindowSession {
  int lastX = 0, lastY = 0;

  // The real program's game on a fresh data folder, in a window; `setup` is
  // a script played before the window takes over (undrawn).
  bool Open(const std::string& setup, window::WindowConfig config = {}) {
    dir = TempDir("city-play");
    // The test plays its own script: no start-up scene yet.
    if (!OpenWindow(config, [this] { return ProgramGame(7, "-"); })) return false;
    engine::ScriptRunner runner(*game);
    runner.SetStartScene(0);
    engine::ScriptResult r = runner.Run(setup, "setup");
    EXPECT_TRUE(r.ok()) << r.message;
    return r.ok();
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // Window units, which the events carry, may differ from drawn pixels.
  Vector2 ToWindow(Vector2 px) {
    int ww = 0, wh = 0;
    host->WindowSize(&ww, &wh);
    return {px.x * ww / float(window->width()), px.y * wh / float(window->height())};
  }
  void Mouse(Uint32 type, Vector2 px) {
    const Vector2 p = ToWindow(px);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      // A pushed event carries no movement of its own: it is the step from
      // where the last one left the pointer.
      e.motion.x = int(p.x);
      e.motion.y = int(p.y);
      e.motion.xrel = int(p.x) - lastX;
      e.motion.yrel = int(p.y) - lastY;
      lastX = int(p.x);
      lastY = int(p.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = int(p.x);
      e.button.y = int(p.y);
    }
    SDL_PushEvent(&e);
  }
  void Tap(const std::string& path) {
    const Vector2 c = Centre(path);
    Mouse(SDL_MOUSEMOTION, c);
    Mouse(SDL_MOUSEBUTTONDOWN, c);
    Mouse(SDL_MOUSEBUTTONUP, c);
    Frames(2);
  }
  void Key(Uint32 type, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    SDL_PushEvent(&e);
  }
  void Press(SDL_Scancode sc) {
    Key(SDL_KEYDOWN, sc);
    Frames(1);
    Key(SDL_KEYUP, sc);
    Frames(1);
  }
  // The launch's app-open ad stays up in the window until its X is pressed.
  void CloseAd() {
    const std::string close = "**/AdmobClient FullScreenAd/Panel/CloseBtn";
    if (!Shown(close)) return;
    Tap(close);
    Frames(2);
    EXPECT_FALSE(Shown("**/AdmobClient FullScreenAd/Panel"));
  }
  Picture Shot(const std::string& what) { return WindowSession::Shot("city-play-" + what); }
  int Pref(std::string_view key) { return game->prefs().GetInt(key); }
};

constexpr const char* kFreePlay =
    "set-pref Tut_Controls int 1\nset-pref Tut_GoToBusStop int 1\nset-pref Tut_PurchaseCar int 1\n"
    "set-pref Tut_CarWash int 1\nset-pref Tut_Customize int 1\nset-pref Tut_GetLicense int 1\n"
    "set-pref Tut_Racing int 1\nset-pref Tut_SellCar int 1\nset-pref Tut_PurchaseAnotherCar int 1\n"
    "set-pref Tut_Map int 1\nset-pref Tut_Stunt int 1\nset-pref Tut_TowTruck int 1\nset-pref Tutorial int 1\n"
    "set-pref ProfileSubmitted int 1\n";

TEST(XvfbCityPlay, TheFirstLessonIsPlayedWithTheKeysAMouseDragAndSpace) {
  Play p;
  // A smaller window keeps the lesson's few hundred frames quick to draw.
  window::WindowConfig config;
  config.width = 640;
  config.height = 360;
  ASSERT_TRUE(p.Open("load DADodi\nwait 0.2\n", config));
  p.Frames(2);
  ASSERT_TRUE(p.Shown("**/tut_MoveJoystickTxt"));
  p.Shot("move-hint");

  // W: walking, then (held, all the way forward) the run step and the look step.
  p.Key(SDL_KEYDOWN, SDL_SCANCODE_W);
  p.Seconds(1.2);
  EXPECT_TRUE(p.Shown("**/tut_MoveJoystickFastTxt"));
  p.Seconds(1.2);
  p.Key(SDL_KEYUP, SDL_SCANCODE_W);
  p.Frames(1);
  ASSERT_TRUE(p.Shown("**/tut_LookAroundTxt"));
  ASSERT_TRUE(p.Shown("**/ActionRow/LookAroundArea"));
  p.Shot("look-hint");

  // A drag with the mouse where the hint says to drag turns the view.
  const Vector2 from = p.Centre("**/ActionRow/LookAroundArea");
  p.Mouse(SDL_MOUSEMOTION, from);
  p.Mouse(SDL_MOUSEBUTTONDOWN, from);
  p.Frames(1);
  for (int i = 1; i <= 6; ++i) {
    p.Mouse(SDL_MOUSEMOTION, from + Vector2{15.f * i, 0});
    p.Frames(1);
  }
  p.Mouse(SDL_MOUSEBUTTONUP, from + Vector2{90, 0});
  p.Seconds(1.1);
  ASSERT_TRUE(p.Shown("**/tut_JumpTxt"));
  ASSERT_TRUE(p.Shown("**/ActionRow/JumpBtn"));

  // Space jumps: the lesson is learnt; the bus lesson a second later.
  p.Press(SDL_SCANCODE_SPACE);
  EXPECT_EQ(p.Pref("Tut_Controls"), 1);
  p.Seconds(1.1);
  EXPECT_TRUE(p.Shown("**/tut_GoToBusStopArrows"));
  ASSERT_TRUE(p.Shown("**/instructionPanel"));
  auto* banner = p.Find("**/instructionPanel/instructionText")->GetComponent<engine::Text>();
  EXPECT_EQ(banner->text(), "GO TO BUS STOP");
  const Picture pic = p.Shot("bus-lesson");
  // The banner's dark strip stands at the top middle of the picture.
  const Vector2 c = p.Centre("**/instructionPanel");
  EXPECT_LT(pic.at(int(c.x) - pic.width / 5, int(c.y)).r, 60) << "the banner strip is drawn";
}

TEST(XvfbCityPlay, ThePauseMenuAnswersTheMouseAndEscape) {
  Play p;
  ASSERT_TRUE(p.Open(std::string(kFreePlay) + "load DADodi\nwait 0.5\n"));
  p.Frames(2);
  const Picture before = p.Shot("city");
  p.Tap("**/PauseBtn");
  ASSERT_TRUE(p.Shown("**/pausePanel"));
  EXPECT_EQ(p.game->time().timeScale(), 0.f);
  p.Frames(1);
  const Picture paused = p.Shot("pause-menu");
  // The dimmed screen behind the menu.
  EXPECT_LT(paused.at(60, 360).r + paused.at(60, 360).g + paused.at(60, 360).b,
            before.at(60, 360).r + before.at(60, 360).g + before.at(60, 360).b);

  // Each switch answers where it is drawn.
  p.Tap("**/musicOn");
  EXPECT_TRUE(p.Shown("**/musicOff"));
  EXPECT_EQ(p.game->prefs().GetString("Music"), "OFF");
  p.Tap("**/soundOn");
  EXPECT_TRUE(p.Shown("**/soundOff"));
  p.Frames(1);
  p.Shot("pause-menu-switched");
  p.Tap("**/ResumeBtn");
  EXPECT_FALSE(p.Shown("**/pausePanel"));
  EXPECT_EQ(p.game->time().timeScale(), 1.f);

  // Escape pauses and resumes.
  p.Press(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(p.Shown("**/pausePanel"));
  p.Press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(p.Shown("**/pausePanel"));

  // Closing the window in the city: the quit writes reach the store file.
  p.game->prefs().SetInt("Stunt", 1);
  p.Frames(1);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  p.Frames(1);
  ASSERT_TRUE(p.game->application().quitRequested());
  p.window.reset();
  p.game.reset();
  AppOptions again;
  again.dataDir = p.dir + "/data";
  again.script = "-";
  std::unique_ptr<engine::Engine> next = CreateGame(again);
  EXPECT_EQ(next->prefs().GetInt("Stunt", -1), 0);
  EXPECT_EQ(next->prefs().GetString("Music"), "OFF");
}

TEST(XvfbCityPlay, EscapeOnTheMainMenuAsksToExitAndYesQuitsWithTheStoreWritten) {
  Play p;
  ASSERT_TRUE(p.Open(std::string(kFreePlay) + "load Startup\nwait 10\nexpect-scene MainMenu\n"));
  p.Frames(2);
  p.CloseAd();
  p.Press(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(p.Shown("**/exitPanel"));
  p.Press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(p.Shown("**/exitPanel")) << "Escape again closes the question";
  p.Press(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(p.Shown("**/exitPanel"));
  p.Frames(1);
  p.Shot("exit-question");
  p.Tap("**/exitPanel/Window/ExitYesBtn");
  EXPECT_TRUE(p.game->application().quitRequested());
}

TEST(XvfbCityPlay, AKeyHeldForHalfAMinuteIsPlayNotIdleness) {
  Play p;
  // A small window: half a minute of frames is quick to draw.
  window::WindowConfig small;
  small.width = 480;
  small.height = 270;
  ASSERT_TRUE(
      p.Open(std::string(kFreePlay) + "load Startup\nwait 10\nexpect-scene MainMenu\nload DADodi\nwait 1\n", small));
  p.Frames(2);
  p.CloseAd();
  p.Frames(2);
  ASSERT_FALSE(p.game->application().isPaused());
  auto* ads = TavrenRemoteAds::AdNetworks::Instance(*p.game);
  ASSERT_TRUE(ads && ads->isInitialized);
  ASSERT_TRUE(ads->IsIdleTimerRunning());
  // Frames of a tenth of a second keep the half minute short to draw.
  const double step = 1.0 / 10.0;
  p.Key(SDL_KEYDOWN, SDL_SCANCODE_W);
  bool countdown = false;
  for (int i = 0; i < 30 * 10; ++i) {
    p.Frames(1, step);
    countdown = countdown || ads->interstitialLoadingUI->activeInHierarchy();
  }
  EXPECT_FALSE(countdown) << "no idle countdown came up";
  EXPECT_FALSE(p.game->log().Contains("AdNetworks: Showing Interstitial For Idle Time!"));
  p.Shot("key-held");
  // Let go, the count runs out: the timer was running all along.
  p.Key(SDL_KEYUP, SDL_SCANCODE_W);
  for (int i = 0; i < 22 * 10 && !p.game->log().Contains("AdNetworks: Idle Time Completed"); ++i) p.Frames(1, step);
  EXPECT_TRUE(p.game->log().Contains("AdNetworks: Idle Time Completed"));
}

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  return text.str();
}

// The program in its own window, ended from outside while the city runs:
// SIGTERM reaches it as the window's quit, which runs the city's quit writes
// and the store's last commit.
TEST(XvfbCityPlay, SigtermToTheWindowInTheCityQuitsWithTheCitysWrites) {
  const std::string dir = TempDir("city-sigterm");
  const std::string script = dir + "/visit.txt", out = dir + "/out.txt", data = dir + "/data";
  std::ofstream(script) << kFreePlay
                        << "set-pref Stunt int 1\nset-pref EndlessMode int 1\nload DADodi\nwait 0.5\n"
                           "dump-prefs\nframes 1000000\n";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all{DEALERSHIP_BINARY, "--data-dir", data, "--seed", "5", "--script", script};
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, DEALERSHIP_BINARY, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  bool up = false;
  for (int i = 0; i < 600 && !up; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    up = Slurp(out).find("Stunt = int 1") != std::string::npos;
  }
  // A few drawn frames, then the signal.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, up ? SIGTERM : SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(up) << Slurp(dir + "/err.txt");
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not by quitting";
  EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(dir + "/err.txt");

  AppOptions again;
  again.dataDir = data;
  again.script = "-";
  std::unique_ptr<engine::Engine> next = CreateGame(again);
  EXPECT_EQ(next->prefs().GetInt("Stunt", -1), 0);
  EXPECT_EQ(next->prefs().GetInt("EndlessMode", -1), 0);
  EXPECT_EQ(next->prefs().GetInt("ComesFromGarage", -1), 0);
  next.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
