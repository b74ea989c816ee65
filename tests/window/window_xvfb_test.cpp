// The window for real: a display (Xvfb in CI), OpenGL, the pictures it
// draws and the events it takes. Run through run_under_xvfb.sh.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_setup.h"
#include "app/options.h"
#include "app/window/game_window.h"
#include "app/window/png_writer.h"
#include "app/window/window_app.h"
#include "app/window/window_host.h"
#include "app/window/window_script.h"
#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/media/material.h"
#include "engine/media/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/internet_handler.h"
#include "tests/window/window_test_support.h"

namespace {

using engine::Color;
using engine::Quaternion;
using engine::Rect;
using engine::Vector3;
using namespace window_test;
using Px = Picture::Px;

// The window at its default size with a game the test made.
struct Session : WindowSession {
  // The factory moves the engine out of this parameter, so it can hand it over a single time; a
  // second call would return null. The window opens with default options, which the tests below
  // expect to mean 1280 by 720.
  bool Open(std::unique_ptr<engine::Engine> e) {
    return OpenWindow({}, [&e] { return std::move(e); });
  }
  // Gives a world point in window pixels with y running down, the same coordinates Picture::at
  // takes. It uses the renderer's current matrix, so callers run a frame first and then compare
  // against the picture of that frame.
  window::ScreenPoint Project(Vector3 world) const {
    return window::WorldToScreen(window->renderer().viewProjection(), world, window->width(), window->height());
  }
};

// Puts the event on SDL's queue and returns; the game sees nothing until the next Frames call.
// Motion and button events keep their position in different members of the SDL_Event union, hence
// the branch. Positions are cut to whole pixels.
void PushMouse(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = int(x);
    e.motion.y = int(y);
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = int(x);
    e.button.y = int(y);
  }
  SDL_PushEvent(&e);
}

// Fills in the scancode and leaves the key symbol at zero, so the window has to recognise keys by
// scancode for these events to count.
void PushKey(Uint32 type, SDL_Scancode sc) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  SDL_PushEvent(&e);
}

// The view direction is the difference of the two points, so they must not be equal. The plain
// clear colour, about 26 of 255 in red and green, keeps the background well apart from the colours
// the tests look for.
engine::Camera* AddCamera(engine::Scene& s, Vector3 pos, Vector3 lookAt) {
  auto* o = s.CreateObject("Main Camera");
  o->transform()->SetPosition(pos);
  o->transform()->SetRotation(Quaternion::LookRotation(lookAt - pos));
  auto* c = o->AddComponent<engine::Camera>();
  c->clearFlags = engine::CameraClearFlags::SolidColor;
  c->backgroundColor = Color(0.1f, 0.1f, 0.12f);
  return c;
}

// The direction is the way the light travels, not where the sun stands: a negative y shines
// downwards.
engine::Light* AddSun(engine::Scene& s, Vector3 direction) {
  auto* o = s.CreateObject("Sun");
  o->transform()->SetRotation(Quaternion::LookRotation(direction));
  return o->AddComponent<engine::Light>(engine::LightType::Directional);
}

engine::MeshRenderer* AddMesh(engine::Scene& s, const char* name, engine::PrimitiveType shape, Vector3 pos, Vector3 scale,
                              std::shared_ptr<engine::Material> m) {
  auto* o = s.CreateObject(name);
  o->transform()->SetPosition(pos);
  o->transform()->SetLocalScale(scale);
  return o->AddComponent<engine::MeshRenderer>(shape, std::move(m));
}

// Records what the game's own code reads from Input each frame.
class InputProbe : public engine::Behaviour {
 public:
  // Grows by one entry for a frame that has a touch and by none otherwise, so its length also
  // tells how many frames a touch lasted.
  std::vector<engine::TouchPhase> phases;
  // These two add up over the whole run, while the axes and buttons below are overwritten each
  // frame and show the latest state.
  int mouseDowns = 0, mouseUps = 0;
  float vertical = 0, horizontal = 0;
  bool jump = false, brake = false;
  void Update() override {
    auto& in = input();
    if (in.touchCount() > 0) phases.push_back(in.GetTouch(0).phase);
    mouseDowns += in.GetMouseButtonDown(0);
    mouseUps += in.GetMouseButtonUp(0);
    vertical = in.GetAxis("Vertical");
    horizontal = in.GetAxis("Horizontal");
    jump = in.GetButton("Jump");
    brake = in.GetButton("Brake");
  }
};

const Color kBlue{0.1f, 0.2f, 0.9f}, kYellow{1.f, 0.85f, 0.1f}, kMagenta{0.9f, 0.1f, 0.8f};
// The colours above as bytes, rounded: 0.1 * 255 = 25.5 gives 26, 0.85 * 255 = 216.75 gives 217.
// Change both lines together.
const Px kBluePx{26, 51, 230}, kYellowPx{255, 217, 26}, kMagentaPx{230, 26, 204};

// Plain pointers into the scene, which owns the objects; they are good for as long as the engine
// lives. The tests declare the Showroom before the Session, so it outlives the game that the
// builder filled it from.
struct Showroom {
  engine::SceneObject *panel = nullptr, *sell = nullptr, *locked = nullptr, *covered = nullptr, *label = nullptr,
                      *gauge = nullptr, *textBtn = nullptr, *lockedTextBtn = nullptr;
  InputProbe* probe = nullptr;
};

// Builds the scene the widget tests share. Widget rectangles are in canvas units of a 1920 by 1080
// layout with y running up from the bottom, so at 1280 by 720 a unit is 2/3 of a pixel. The tests
// rely on these numbers, so moving a widget means checking them again.
std::unique_ptr<engine::Engine> BuildShowroom(Showroom& r) {
  return EngineWith([&r](engine::Scene& s) {
    AddCamera(s, {0, 4, -9}, {0, 0.5f, 0});
    AddSun(s, Vector3(0.4f, -1.f, 0.6f));
    AddMesh(s, "Ground", engine::PrimitiveType::Plane, {0, 0, 0}, {3, 1, 3}, engine::Material::Make("Grass", Color(0.2f, 0.6f, 0.2f)));
    AddMesh(s, "Car", engine::PrimitiveType::Cube, {0, 0.5f, 0}, {2, 1, 4}, engine::Material::Make("Paint", Color(0.85f, 0.1f, 0.1f)));
    r.probe = s.CreateObject("Probe")->AddComponent<InputProbe>();

    auto* canvas = MakeCanvas(s, "Canvas");
    r.panel = Panel(canvas, "Panel", {60, 60, 400, 200}, kBlue)->gameObject();
    auto* sell = MakeButton(canvas, "SellBtn", {1400, 60, 400, 150}, kYellow);
    // Counts the presses instead of setting a flag, so one click that fired twice would read 2.
    // Keeping the count in the prefs lets a window script check it too, with expect-pref.
    sell->onClick.AddListener([b = sell] { b->engine().prefs().SetInt("sold", b->engine().prefs().GetInt("sold") + 1); });
    r.sell = sell->gameObject();
    auto* locked = MakeButton(canvas, "LockedBtn", {1400, 300, 400, 150}, kYellow);
    // The listener is there to be caught out: if the locked button ever took a press, the key
    // would exist.
    locked->onClick.AddListener([b = locked] { b->engine().prefs().SetInt("locked", 1); });
    locked->SetInteractable(false);
    r.locked = locked->gameObject();
    auto* covered = MakeButton(canvas, "CoveredBtn", {900, 60, 300, 150}, kYellow);
    covered->onClick.AddListener([b = covered] { b->engine().prefs().SetInt("covered", 1); });
    r.covered = covered->gameObject();
    // Spans x 850 to 1250 and y 40 to 140, and is made after the button. The button's middle,
    // where the tests click, is at 1050, 135, just under the cover, though the button's upper part
    // sticks out above it.
    Panel(canvas, "Cover", {850, 40, 400, 100}, Color(0.3f, 0.3f, 0.3f));
    auto* pause = MakeButton(canvas, "PauseBtn", {1780, 960, 100, 80}, Color::White());
    pause->onClick.AddListener([b = pause] { b->engine().prefs().SetInt("paused", 1); });

    auto* label = Place(canvas, "Label", {60, 880, 1200, 140});
    auto* t = label->AddComponent<engine::Text>("<color=#ff0000>RED</color> text");
    t->color = Color::White();
    t->fontSize = 80;
    t->alignment = engine::TextAnchor::MiddleLeft;
    r.label = label;

    auto* gauge = Panel(canvas, "Gauge", {1500, 600, 240, 240}, kMagenta);
    gauge->type = engine::ImageType::Filled;
    gauge->fillMethod = engine::FillMethod::Radial360;
    gauge->fillOrigin = engine::kOrigin360Bottom;
    // A quarter, clockwise from the bottom, fills the lower left part of the square.
    gauge->SetFillAmount(0.25f);
    r.gauge = gauge->gameObject();

    // Buttons that are only a word.
    for (bool on : {true, false}) {
      // The button gets no image of its own, so the dimming of a locked button can show on nothing
      // but its word. The word's rectangle is relative to the button and fills it.
      auto* b = Place(canvas, on ? "TextBtn" : "LockedTextBtn", {on ? 60.f : 500.f, 400, 300, 100});
      b->AddComponent<engine::Button>()->SetInteractable(on);
      auto* word = Place(b, "Text", {0, 0, 300, 100})->AddComponent<engine::Text>("OK");
      word->color = Color::White();
      word->fontSize = 70;
      (on ? r.textBtn : r.lockedTextBtn) = b;
    }
  });
}

TEST(XvfbWindow, DrawsTheWorldAndTheWidgetsWhereTheModelPutsThem) {
  Showroom r;
  Session s;
  ASSERT_TRUE(s.Open(BuildShowroom(r)));
  s.Frames(3);
  ASSERT_EQ(s.window->width(), 1280);
  ASSERT_EQ(s.window->height(), 720);
  Picture pic = s.Shot();
  EXPECT_GE(pic.DistinctColours(), 8);

  // Flat widgets come out in their exact colours, where the model has them.
  Rect panel = s.ScreenRect(r.panel);
  EXPECT_NEAR(panel.x, 40, 0.01f);
  // The panel's top edge is at 60 + 200 = 260 canvas units from the bottom, or 173.3 pixels, and
  // the screen counts from the top: 720 - 173.3 = 546.7.
  EXPECT_NEAR(panel.y, 720 - 260 * 2.f / 3, 0.01f);
  EXPECT_TRUE(Near(pic.at(int(panel.center().x), int(panel.center().y)), kBluePx, 3));
  EXPECT_TRUE(Near(pic.at(int(panel.x + 3), int(panel.y + 3)), kBluePx, 3));
  // The tolerance is wider here than in the checks above, so that even a bluish tint outside the
  // edge fails.
  EXPECT_FALSE(Near(pic.at(int(panel.x - 3), int(panel.y - 3)), kBluePx, 30)) << "nothing blue outside it";
  Rect sell = s.ScreenRect(r.sell);
  EXPECT_TRUE(Near(pic.at(int(sell.center().x), int(sell.center().y)), kYellowPx, 3));
  // The locked button is drawn dimmed: darker and see-through.
  Rect locked = s.ScreenRect(r.locked);
  Px dim = pic.at(int(locked.center().x), int(locked.center().y));
  EXPECT_FALSE(Near(dim, kYellowPx, 25));
  // Yellow adds up to 255 + 217 + 26 = 498, so the dimmed middle has to stay below 398.
  EXPECT_LT(dim.r + dim.g + dim.b, kYellowPx.r + kYellowPx.g + kYellowPx.b - 100);
  // A button that is only a word dims the word.
  EXPECT_GT(pic.CountNear(s.ScreenRect(r.textBtn), {255, 255, 255}, 30), 100);
  EXPECT_EQ(pic.CountNear(s.ScreenRect(r.lockedTextBtn), {255, 255, 255}, 30), 0);
  // The wide tolerance lets the dimmed letters count, where the narrow one above must find none.
  // Together they say that the word is fainter but has not vanished.
  EXPECT_GT(pic.CountNear(s.ScreenRect(r.lockedTextBtn), {255, 255, 255}, 170), 100) << "still readable";

  // The radial gauge shows a quarter, swept clockwise from the bottom.
  Rect g = s.ScreenRect(r.gauge);
  // The gauge is 160 pixels square on screen. Screen y runs down, so 0.3 across and 0.7 down is
  // the lower left, the filled quarter; the next two points are the lower right and the upper
  // left.
  EXPECT_TRUE(Near(pic.at(int(g.x + g.width * 0.3f), int(g.y + g.height * 0.7f)), kMagentaPx, 3));
  EXPECT_FALSE(Near(pic.at(int(g.x + g.width * 0.7f), int(g.y + g.height * 0.7f)), kMagentaPx, 40));
  EXPECT_FALSE(Near(pic.at(int(g.x + g.width * 0.3f), int(g.y + g.height * 0.3f)), kMagentaPx, 40));

  // Rich text: the tagged word in red, the rest in white, no tag on screen
  // (the painted line is as long as "RED text", far shorter than the tags).
  Rect label = s.ScreenRect(r.label);
  EXPECT_GT(pic.CountNear(label, {255, 0, 0}, 60), 100);
  EXPECT_GT(pic.CountNear(label, {255, 255, 255}, 40), 100);
  // Red and white letters both have a high red channel, so one test on red finds the end of the
  // whole line. If nothing is painted this stays 0, and the lower bound of 180 below fails.
  int rightmost = 0;
  for (int y = int(label.y); y < int(label.yMax()); ++y)
    for (int x = int(label.x); x < int(label.xMax()); ++x)
      if (pic.at(x, y).r > 200) rightmost = std::max(rightmost, x);
  // The label itself is 1200 * 2 / 3 = 800 pixels wide, so there is room for the tags to run past
  // this limit if they were painted.
  EXPECT_LT(rightmost - label.x, 420) << "the line is wider than 'RED text' would be";
  EXPECT_GT(rightmost - label.x, 180);

  // The world: the car red, the ground green, where the camera puts them.
  window::ScreenPoint car = s.Project({0, 1.f, 0});
  ASSERT_TRUE(car.visible);
  Px c = pic.at(int(car.x), int(car.y));
  EXPECT_GT(c.r, c.g + 60);
  EXPECT_GT(c.r, c.b + 60);
  // Well clear of the car, which reaches from -1 to 1 in x and from -2 to 2 in z.
  window::ScreenPoint ground = s.Project({-8, 0, 4});
  ASSERT_TRUE(ground.visible);
  Px gr = pic.at(int(ground.x), int(ground.y));
  EXPECT_GT(gr.g, gr.r + 30);
  EXPECT_GT(gr.g, gr.b + 30);

  // The PNG holds the same picture, the right way up.
  const std::string dir = TempDir("png");
  std::string error;
  // No frame is run between the earlier picture and this read, so the file must match it byte for
  // byte, and a flipped or shifted row would show.
  ASSERT_TRUE(window::WritePng(dir + "/shot.png", s.window->ReadFrame(), &error)) << error;
  Picture back = LoadPng(dir + "/shot.png");
  ASSERT_EQ(back.width, pic.width);
  ASSERT_EQ(back.height, pic.height);
  EXPECT_EQ(back.rgb, pic.rgb);
  std::filesystem::remove_all(dir);
}

TEST(XvfbWindow, MouseAndKeysReachTheWidgetsAndTheGame) {
  Showroom r;
  Session s;
  ASSERT_TRUE(s.Open(BuildShowroom(r)));
  s.Frames(1);
  engine::Store& prefs = s.game->prefs();
  // Queues the move, the press and the release together, before a frame runs. The window still has
  // to show the game a touch that begins in one frame and ends in the next, which is why two
  // frames follow.
  auto tap = [&](engine::SceneObject* o) {
    engine::Vector2 c = s.ScreenRect(o).center();
    PushMouse(SDL_MOUSEMOTION, c.x, c.y);
    PushMouse(SDL_MOUSEBUTTONDOWN, c.x, c.y);
    PushMouse(SDL_MOUSEBUTTONUP, c.x, c.y);
    s.Frames(2);
  };
  tap(r.sell);
  EXPECT_EQ(prefs.GetInt("sold"), 1);
  // The game saw a finger come down and lift, and the mouse button with it.
  std::vector<engine::TouchPhase> expected = {engine::TouchPhase::Began, engine::TouchPhase::Ended};
  EXPECT_EQ(r.probe->phases, expected);
  EXPECT_EQ(r.probe->mouseDowns, 1);
  EXPECT_EQ(r.probe->mouseUps, 1);
  s.Frames(1);
  EXPECT_EQ(r.probe->phases.size(), 2u) << "the touch is gone after it ended";

  tap(r.locked);
  EXPECT_FALSE(prefs.HasKey("locked"));
  tap(r.covered);
  EXPECT_FALSE(prefs.HasKey("covered"));

  // A held press that moves is a drag the game reads as a moving touch.
  const size_t dragStart = r.probe->phases.size();
  // This point is over no widget. A frame follows each event so that the press, the move and the
  // release land in frames of their own; the second frame after the release must add no fourth
  // entry.
  PushMouse(SDL_MOUSEBUTTONDOWN, 640, 300);
  s.Frames(1);
  PushMouse(SDL_MOUSEMOTION, 660, 290);
  s.Frames(1);
  PushMouse(SDL_MOUSEBUTTONUP, 660, 290);
  s.Frames(2);
  ASSERT_EQ(r.probe->phases.size(), dragStart + 3);
  EXPECT_EQ(r.probe->phases[dragStart], engine::TouchPhase::Began);
  EXPECT_EQ(r.probe->phases[dragStart + 1], engine::TouchPhase::Moved);
  EXPECT_EQ(r.probe->phases[dragStart + 2], engine::TouchPhase::Ended);

  // Keys drive the axes while held.
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  // Space is bound to both Jump and Brake, so one key has to set the two flags.
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  s.Frames(1);
  // Exactly 1 after a single frame: the axis jumps to its full value and does not ramp up.
  EXPECT_EQ(r.probe->vertical, 1.f);
  EXPECT_EQ(r.probe->horizontal, -1.f);
  EXPECT_TRUE(r.probe->jump);
  EXPECT_TRUE(r.probe->brake);
  PushKey(SDL_KEYUP, SDL_SCANCODE_W);
  PushKey(SDL_KEYUP, SDL_SCANCODE_LEFT);
  PushKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
  s.Frames(1);
  EXPECT_EQ(r.probe->vertical, 0.f);
  EXPECT_FALSE(r.probe->jump);

  // Escape presses the pause button; F1 shows the help over everything.
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  s.Frames(1);
  EXPECT_EQ(prefs.GetInt("paused"), 1);
  Picture before = s.Shot();
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_F1);
  s.Frames(2);  // the overlay measures itself on its first frame
  EXPECT_TRUE(s.window->helpShown());
  Picture help = s.Shot();
  EXPECT_NE(help.rgb, before.rgb);
  EXPECT_FALSE(Near(help.at(640, 360), before.at(640, 360), 5)) << "the help sits in the middle";

  // The window losing focus, going to the taskbar and coming back.
  auto windowEvent = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
    s.Frames(1);
  };
  // W is not released by any event after this, so the zero checked below can come only from the
  // window letting go of held keys when it loses focus.
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
  s.Frames(1);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(s.game->application().isFocused());
  EXPECT_EQ(r.probe->vertical, 0.f) << "no key stays held while the window is away";
  // Focus and pause are two separate states: losing focus cleared the first, and minimising sets
  // the second.
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(s.game->application().isPaused());
  windowEvent(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(s.game->application().isPaused());
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(s.game->application().isFocused());

  // The window closing quits the game.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  s.Frames(1);
  // Closing the window raises a request that the game can be asked about; the engine is still
  // there to read it from.
  EXPECT_TRUE(s.game->application().quitRequested());
}

TEST(XvfbWindow, ScriptedMouseClicksGoThroughTheWindow) {
  Showroom r;
  Session s;
  ASSERT_TRUE(s.Open(BuildShowroom(r)));
  const std::string dir = TempDir("script");
  std::ostringstream out, err;
  // Clicking the locked button is not an error to the script: the step passes and the press has no
  // effect, which the missing key shows afterwards.
  const std::string script =
      "frames 2\n"
      "mouse-click Canvas/SellBtn\n"
      "expect-pref sold 1\n"
      "mouse-click Canvas/LockedBtn\n"
      "key Escape\n"
      "expect-pref paused 1\n"
      "screenshot " + dir + "/after.png\n";
  // The script is passed as text. The name showroom.txt is a label for messages, which start with
  // the name and the line, as in covered.txt:1: below.
  EXPECT_EQ(window::RunWindowScript(*s.window, *s.game, script, "showroom.txt", out, err), 0) << err.str();
  EXPECT_FALSE(s.game->prefs().HasKey("locked"));
  Picture saved = LoadPng(dir + "/after.png");
  EXPECT_EQ(saved.width, 1280);

  // A button under another widget cannot be reached, and the script says what is on top.
  std::ostringstream err2;
  EXPECT_EQ(window::RunWindowScript(*s.window, *s.game, "mouse-click Canvas/CoveredBtn\n", "covered.txt", out, err2), 1);
  EXPECT_NE(err2.str().find("covered.txt:1:"), std::string::npos) << err2.str();
  EXPECT_NE(err2.str().find("Cover"), std::string::npos) << err2.str();
  EXPECT_FALSE(s.game->prefs().HasKey("covered"));
  // An expectation the game does not meet fails the script with 1.
  std::ostringstream err3;
  // The result tells the kinds of failure apart: 1 for an expectation that is not met or a button
  // that cannot be reached, 2 for a target that does not exist.
  EXPECT_EQ(window::RunWindowScript(*s.window, *s.game, "expect-pref sold 2\n", "t.txt", out, err3), 1);
  EXPECT_EQ(window::RunWindowScript(*s.window, *s.game, "mouse-click Canvas/NoSuchBtn\n", "t.txt", out, err3), 2);
  std::filesystem::remove_all(dir);
}

// Records each frame's real delta; one frame stalls.
class Stall : public engine::Behaviour {
 public:
  std::vector<float> deltas;
  void Update() override {
    deltas.push_back(time().unscaledDeltaTime());
    // The delta is stored before the wait, so the delay in the third update, index 2, shows up in
    // the delta at index 3.
    if (deltas.size() == 3) SDL_Delay(250);
  }
};

TEST(XvfbWindow, FramesKeepTheGamesPaceAndAStallIsOneLongFrame) {
  Stall* stall = nullptr;
  Session s;
  ASSERT_TRUE(s.Open(EngineWith([&](engine::Scene& sc) { stall = sc.CreateObject("Stall")->AddComponent<Stall>(); })));
  // 25 frames a second is 40 ms a frame; the check below allows 38 ms for timer error. With vsync
  // off the target rate alone sets the pace.
  s.game->application().SetTargetFrameRate(25);
  s.game->application().SetVSyncCount(0);
  window::RunConfig run;
  run.frames = 7;
  EXPECT_EQ(s.window->Run(run), 0);
  ASSERT_EQ(stall->deltas.size(), 7u);
  // Starts at 1 because the first delta has no earlier frame of this run to measure from.
  for (size_t i = 1; i < stall->deltas.size(); ++i) {
    EXPECT_GE(stall->deltas[i], 0.038f) << "frame " << i << " ran faster than 25 a second";
  }
  EXPECT_GE(stall->deltas[3], 0.25f) << "the stalled frame reaches the game as one long delta";
  // The stall is not spread over later frames: the one after it is already short again, and the
  // loop above makes sure it is not rushed to catch up.
  EXPECT_LT(stall->deltas[4], 0.2f);
}

// Brown specks over a white panel facing the camera and the light.
double DirtShare(float cutoff) {
  Session s;
  auto e = EngineWith([cutoff](engine::Scene& sc) {
    AddCamera(sc, {0, 0, -4}, {0, 0, 0});
    AddSun(sc, {0, 0, 1});
    auto* panel = AddMesh(sc, "Door", engine::PrimitiveType::Cube, {0, 0, 0}, {3, 2, 0.2f},
                          engine::Material::Make("Paint", Color::White()));
    auto dirt = engine::Material::Make("Dirt", Color(0.45f, 0.3f, 0.15f));
    dirt->SetFloat(engine::Material::kCutoff, cutoff);
    // The same cube gets two materials: its white paint stays first and the dirt is laid over it.
    panel->SetMaterials({panel->material, dirt});
  });
  if (!s.Open(std::move(e))) return -1;
  s.Frames(1);
  Picture pic = s.Shot();
  // Both points are on the front face, at z = -0.1, and inside its edges at 1.5 and 1, so no
  // background is counted. The first is the upper left and the second the lower right, which gives
  // the loops their order.
  window::ScreenPoint a = s.Project({-1.2f, 0.8f, -0.1f}), b = s.Project({1.2f, -0.8f, -0.1f});
  int dirty = 0, all = 0;
  for (int y = int(a.y); y < int(b.y); ++y)
    for (int x = int(a.x); x < int(b.x); ++x) {
      Px p = pic.at(x, y);
      ++all;
      // White has equal red and blue. The dirt's differ by 0.3 * 255, about 76 in full light, so
      // 40 parts the two.
      dirty += p.r - p.b > 40;
    }
  return all ? double(dirty) / all : -1;
}

TEST(XvfbWindow, DirtShowsLessAsItsCutOffRises) {
  const double heavy = DirtShare(0.2f), half = DirtShare(0.5f), light = DirtShare(0.8f), clean = DirtShare(1.f);
  // The share that stays dirty is about 1 minus the cut-off: 0.2 leaves 0.8, and 1 leaves not a
  // single pixel.
  EXPECT_NEAR(heavy, 0.8, 0.12);
  EXPECT_NEAR(half, 0.5, 0.12);
  EXPECT_NEAR(light, 0.2, 0.12);
  EXPECT_GT(heavy, half);
  EXPECT_GT(half, light);
  EXPECT_EQ(clean, 0.0);
}

TEST(XvfbWindow, ShadowsOnTheHighQualityLevelOnly) {
  const Vector3 sunDir = Vector3(0.5f, -1.f, 0.3f).Normalized();
  // Builds the scene anew in its own window for each call, sets the quality level before the
  // window opens, and returns red + green + blue, at most 765, at the given world point.
  auto brightness = [&](int level, Vector3 world) {
    Session s;
    auto e = EngineWith([&](engine::Scene& sc) {
      AddCamera(sc, {0, 8, -10}, {0, 0, 1});
      AddSun(sc, sunDir);
      AddMesh(sc, "Ground", engine::PrimitiveType::Plane, {0, 0, 0}, {3, 1, 3}, engine::Material::Make("G", Color::White()));
      AddMesh(sc, "Tower", engine::PrimitiveType::Cube, {0, 1.5f, 0}, {1, 3, 1}, engine::Material::Make("T", Color::Gray()));
    });
    e->quality().SetQualityLevel(level);
    if (!s.Open(std::move(e))) return -1;
    s.Frames(1);
    window::ScreenPoint p = s.Project(world);
    Px px = s.Shot().at(int(p.x), int(p.y));
    return px.r + px.g + px.b;
  };
  // Halfway along the tower's shadow on the ground, and a sunny spot.
  const Vector3 shade = Vector3{0, 1.5f, 0} + sunDir * (1.5f / -sunDir.y);
  // The light travels towards +x and +z, so the shadow falls on the other side of the tower from
  // this x.
  const Vector3 sunny{-3, 0, 3};
  const int shadeHigh = brightness(3, shade), shadeMedium = brightness(2, shade);
  EXPECT_LT(shadeHigh, shadeMedium - 90) << "High draws the tower's shadow";
  EXPECT_NEAR(brightness(3, sunny), brightness(2, sunny), 6) << "sunlit ground looks the same";
}

TEST(XvfbWindow, GlassIsBlendedOverWhatIsBehindIt) {
  Session s;
  auto e = EngineWith([](engine::Scene& sc) {
    AddCamera(sc, {0, 0, -5}, {0, 0, 0});
    AddSun(sc, {0, 0, 1});
    // Made before the wall, so only the drawing order puts it on top.
    auto glass = engine::Material::Make("Glass", Color(0.f, 0.2f, 1.f, 0.5f));
    glass->transparent = true;
    AddMesh(sc, "Window", engine::PrimitiveType::Quad, {0, 0, -1}, {2, 2, 1}, glass);
    AddMesh(sc, "Wall", engine::PrimitiveType::Cube, {0, 0, 0}, {4, 4, 0.2f}, engine::Material::Make("W", Color(1, 0, 0)));
  });
  ASSERT_TRUE(s.Open(std::move(e)));
  s.Frames(1);
  Picture pic = s.Shot();
  window::ScreenPoint mid = s.Project({0, 0, -1});
  Px through = pic.at(int(mid.x), int(mid.y));
  EXPECT_GT(through.r, 60) << "the wall shows through";
  EXPECT_GT(through.b, 60) << "tinted by the glass";
  // The glass ends at x = 1. The line from the eye to this point crosses the glass's plane at
  // about x = 1.3, so it misses the glass and hits bare wall, which ends at 2.
  window::ScreenPoint side = s.Project({1.6f, 0, -0.1f});
  Px wall = pic.at(int(side.x), int(side.y));
  EXPECT_GT(wall.r, 150);
  EXPECT_LT(wall.b, 20);
}

// ---- the game itself ---------------------------------------------------------

TEST(XvfbGame, TheStartUpScenesButtonAnswersTheMouse) {
  const std::string dir = TempDir("game");
  AppOptions options;
  options.dataDir = dir + "/data";
  options.seed = 7;
  Session s;
  std::unique_ptr<engine::Engine> game = CreateGame(options);
  // No network: the start-up scene puts up its overlay with a real button.
  game->application().SetInternetReachability(engine::NetworkReachability::NotReachable);
  ASSERT_TRUE(s.Open(std::move(game)));
  engine::SceneObject* canvas = nullptr;
  // Stops as soon as the overlay is up and gives up after 240 frames. The lookup is repeated each
  // time because the canvas may appear late, and in either the persistent or the active scene.
  for (int i = 0; i < 240 && !(canvas && canvas->activeInHierarchy()); ++i) {
    s.Frames(1);
    canvas = s.game->scenes().persistentScene().FindAnywhere("internetNACanvas");
    if (!canvas && s.game->scenes().activeScene()) canvas = s.game->scenes().activeScene()->FindAnywhere("internetNACanvas");
  }
  ASSERT_TRUE(canvas && canvas->activeInHierarchy()) << "the no-internet overlay never showed";
  engine::SceneObject* btnObj = canvas->FindDeep("checkAgainBtn");
  ASSERT_NE(btnObj, nullptr);
  auto* button = btnObj->GetComponent<engine::Button>();
  int clicks = 0;
  // Added beside the game's own listener, so the test can tell a click that reached the button
  // from the handler's answer to it.
  button->onClick.AddListener([&] { ++clicks; });

  std::ostringstream out, err;
  EXPECT_EQ(window::RunWindowScript(*s.window, *s.game, "mouse-click **/checkAgainBtn\n", "startup.txt", out, err), 0)
      << err.str();
  EXPECT_EQ(clicks, 1);
  auto* handler = canvas->GetComponentInParent<TavrenRemoteAds::InternetHandler>();
  ASSERT_NE(handler, nullptr);
  EXPECT_TRUE(handler->checkAgain) << "the game's own handler ran";

  // The overlay's picture: its button green where the model puts it, the
  // title's white letters above it.
  Picture pic = s.Shot();
  Rect r = s.ScreenRect(btnObj);
  // Near the corner, to stay off the lettering in the button's middle.
  Px c = pic.at(int(r.x + 6), int(r.y + 6));
  EXPECT_GT(c.g, c.r + 50);
  EXPECT_GT(c.g, c.b + 40);
  Rect title = s.ScreenRect(canvas->FindDeep("Title"));
  EXPECT_GT(pic.CountNear(title, {255, 255, 255}, 40), 200);
  std::filesystem::remove_all(dir);
}

TEST(XvfbGame, AWindowedScriptPlaysTheGameAndSavesItsPicture) {
  const std::string dir = TempDir("windowed-script");
  {
    // The inner block closes the file at its end, so the whole script is on disk before the run
    // reads it.
    std::ofstream script(dir + "/play.txt");
    script << "# the start-up scene comes first, as at a launch\n"
              "frames 1\n"
              "expect-active **/loadingCanvas\n"
              "screenshot " << dir << "/loading.png\n"
              "frames 120\n"
              "expect-inactive **/loadingCanvas\n";
  }
  AppOptions options;
  options.dataDir = dir + "/data";
  options.seed = 5;
  options.script = dir + "/play.txt";
  options.screenshot = dir + "/end.png";
  EXPECT_EQ(RunWindowed(options), 0);
  Picture loading = LoadPng(dir + "/loading.png");
  ASSERT_TRUE(loading.ok());
  // The spinner's square is 160 units, 107 pixels at this size, and centred: (1280 - 107) / 2 is
  // about 587 and (720 - 107) / 2 about 307.
  EXPECT_GT(loading.CountNear({587, 307, 107, 107}, {255, 255, 255}, 40), 30) << "the waiting screen's spinner";
  EXPECT_TRUE(LoadPng(dir + "/end.png").ok());

  // A script whose expectation fails ends the run with 1.
  {
    std::ofstream script(dir + "/fail.txt");
    script << "expect-active **/NoSuchThing\n";
  }
  options.script = dir + "/fail.txt";
  options.screenshot.clear();
  EXPECT_NE(RunWindowed(options), 0);
  std::filesystem::remove_all(dir);
}

TEST(XvfbProgram, ScreenshotOfTheStartUpScene) {
  const std::string dir = TempDir("program");
  const std::string shot = dir + "/startup.png";
  // Runs the built program as its own process, so its command line, its exit code and the saved
  // file are tested together.
  ProcessResult p = RunProcess({DEALERSHIP_BINARY, "--screenshot", shot, "--frames", "1", "--data-dir", dir + "/data", "--seed", "3"});
  ASSERT_EQ(p.exitCode, 0) << p.err;
  Picture pic = LoadPng(shot);
  ASSERT_EQ(pic.width, 1280);
  ASSERT_EQ(pic.height, 720);
  EXPECT_GE(pic.DistinctColours(), 2);
  // The waiting screen: its dark background, the spinner's ring of dots in
  // its 160-unit square in the middle (107 pixels at this size), the ring's
  // middle empty.
  const Px background{13, 15, 23};
  EXPECT_TRUE(Near(pic.at(5, 5), background, 2));
  EXPECT_TRUE(Near(pic.at(1270, 710), background, 2));
  EXPECT_TRUE(Near(pic.at(640, 360), background, 2));
  EXPECT_GT(pic.CountNear({587, 307, 107, 107}, {255, 255, 255}, 40), 30);
  EXPECT_EQ(pic.CountNear({0, 0, 580, 720}, {255, 255, 255}, 40), 0);
  // The spinner's square reaches about 53 pixels from the centre, so 58 is just outside it: a ring
  // drawn too large would touch this point or the one below.
  EXPECT_TRUE(Near(pic.at(640 - 58, 360), background, 2));
  EXPECT_TRUE(Near(pic.at(640, 360 + 58), background, 2));
  std::filesystem::remove_all(dir);
}

}  // namespace
