/*
 * Plays a text script against the real window, one command per line. Each line is offered first to
 * the window's own commands, which push mouse, key and text events into SDL's queue and step the
 * window by fixed frames so that input takes the same route as a player's; other words go to the
 * engine's script runner. Widget paths are resolved through that same runner, and positions are
 * turned from drawn pixels into the window units SDL events carry. The first non-set-up command
 * makes sure a scene is loaded, and the first failing line ends the run with its exit code.
 */
#include "app/window/window_script.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>
#include <optional>
#include <ostream>

#include "app/game_setup.h"
#include "app/window/game_window.h"
#include "app/window/png_writer.h"
#include "engine/core/engine.h"
#include "engine/script/script_runner.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/city/script_actors.h"
#include "game/frontend/scene_names.h"

namespace window {

namespace {

// Carriage returns count as blanks, so scripts with Windows line ends read the same. The result is
// a view into the caller's text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Removes one surrounding pair of quotes, letting a path or text keep its inner and outer spaces.
// The size check keeps a lone quote from being taken as both ends.
std::string_view Unquote(std::string_view s) {
  s = Trim(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// Set-up words may come before any scene exists; RunWindowScript does not load the start-up scene
// for them.
bool IsSetup(std::string_view word) { return word == "seed" || word == "next-random" || word == "set-pref"; }

engine::ScriptResult Bad(std::string m) { return engine::ScriptResult::Bad(std::move(m)); }

// Synthetic events carry the id of the window whose GL context is current, as real ones would; 0
// stands for no window.
Uint32 WindowId() {
  SDL_Window* w = SDL_GL_GetCurrentWindow();
  return w ? SDL_GetWindowID(w) : 0;
}

// Motion and button events live in different members of SDL's event union, so each type fills its
// own. Coordinates are window units, not drawn pixels.
void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = WindowId();
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.windowID = WindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

// Rounds to the nearest unit, so 10.6 becomes 11.
void PushMouseAt(Uint32 type, engine::Vector2 windowPoint) {
  PushMouse(type, static_cast<int>(std::lround(windowPoint.x)), static_cast<int>(std::lround(windowPoint.y)));
}

void PushText(std::string_view utf8) {
  // One event holds a little text; longer text comes as several, split
  // between characters.
  constexpr size_t kMax = sizeof(SDL_TextInputEvent::text) - 1;
  // A byte of the form 10xxxxxx continues a character. If the first byte left out is one, the cut
  // moves back until it falls before a character's first byte; a two-byte letter straddling the
  // limit goes whole into the next event.
  while (!utf8.empty()) {
    size_t n = std::min(kMax, utf8.size());
    while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = WindowId();
    std::memcpy(e.text.text, utf8.data(), n);
    e.text.text[n] = '\0';
    SDL_PushEvent(&e);
    utf8.remove_prefix(n);
  }
}

// Fills in both the physical key and the symbol the current layout gives it, so a handler may read
// either.
void PushKey(Uint32 type, SDL_Scancode sc) {
  SDL_Event e{};
  e.type = type;
  e.key.windowID = WindowId();
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  SDL_PushEvent(&e);
}

// Carries out the commands that need a window. It borrows the window, the game and the runner,
// which must outlive it, and finds widgets through the runner so that paths mean the same here as
// in the runner's own commands.
class WindowCommands {
 public:
  WindowCommands(GameWindow& w, engine::Engine& game, engine::ScriptRunner& runner)
      : window_(w), game_(game), runner_(runner) {}

  // Null when the word is not one of the window's own commands.
  std::optional<engine::ScriptResult> Try(std::string_view word, std::string_view rest) {
    if (word == "frames") return Frames(rest);
    if (word == "mouse-click") return MouseClick(Unquote(rest));
    if (word == "key") return Key(Unquote(rest));
    if (word == "screenshot") return Screenshot(Unquote(rest));
    if (word == "hold") return Hold(rest);
    if (word == "mouse-down") return MouseAt(SDL_MOUSEBUTTONDOWN, rest);
    if (word == "mouse-move") return MouseAt(SDL_MOUSEMOTION, rest);
    if (word == "mouse-up") return MouseAt(SDL_MOUSEBUTTONUP, rest);
    if (word == "drag") return DragMouse(rest);
    if (word == "text") return Text(Unquote(rest));
    if (word == "key-hold") return KeyHold(rest);
    return std::nullopt;
  }

 private:
  // One fixed-length frame, whatever the wall clock says; events queued before it are there for
  // that frame to take.
  void Step() { window_.Step(GameWindow::kFixedStep); }

  engine::ScriptResult Frames(std::string_view rest) {
    rest = Trim(rest);
    int n = 0;
    // The parse must use up the whole text: "10x" and an empty argument are refused, and "-1"
    // parses but fails the sign check.
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    if (ec != std::errc() || end != rest.data() + rest.size() || n < 0) return Bad("frames needs a whole number of 0 or more");
    // A quit request ends the wait early and still counts as success; the main loop then stops the
    // script.
    for (int i = 0; i < n && !game_.application().quitRequested(); ++i) Step();
    return engine::ScriptResult::Ok();
  }

  engine::ScriptResult MouseClick(std::string_view path) {
    if (path.empty()) return Bad("mouse-click needs a widget path");
    engine::SceneObject* o = runner_.Find(path);
    if (!o) return Bad("no object at " + std::string(path));
    // A script may click before anything was drawn, so one frame is run first.
    if (window_.framesDrawn() == 0) Step();
    auto* rt = o->GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas) return Bad(std::string(path) + " is not a widget on a canvas");
    const engine::Vector2 screen{static_cast<float>(window_.width()), static_cast<float>(window_.height())};
    // Canvas units become drawn pixels with the origin at the top left, the space CollectUi and
    // HitTest work in.
    const engine::Rect r = canvas->CanvasToScreen(engine::RectTransform::DrawRectOf(o), screen);
    const engine::Vector2 centre = r.center();
    // What lies under that point decides the tap, as it would for a finger.
    auto nodes = CollectUi(game_, screen);
    const UiNode* hit = HitTest(nodes, centre);
    engine::Selectable* wanted = HandlerOf(o);
    engine::Selectable* got = hit ? HandlerOf(hit->object) : nullptr;
    // The click counts as on target if it lands on the object, on something inside it, or on a
    // part of the same widget. Naming a button's label still works when the button's background is
    // hit, as both lead to the same Selectable.
    const bool onTarget = hit && (hit->object == o || hit->object->IsChildOf(o) || (wanted && got == wanted));
    if (!onTarget)
      return engine::ScriptResult::Failed(std::string(path) + " under the pointer",
                                          hit ? hit->object->Path() : std::string("nothing that takes the pointer"));
    // Window units, which the events carry, may differ from drawn pixels.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &ww, &wh);
    // On a high-density screen drawn 2560 wide in a 1280 window, a centre at 400 is sent as 200. A
    // window size of zero leaves the scale at 1.
    const int x = static_cast<int>(centre.x * (ww > 0 ? ww / screen.x : 1.f));
    const int y = static_cast<int>(centre.y * (wh > 0 ? wh / screen.y : 1.f));
    // The motion comes first so that the pointer is already at the widget when the press arrives.
    PushMouse(SDL_MOUSEMOTION, x, y);
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
    Step();  // the tap: the widget acts, the game sees the finger go down
    Step();  // the finger lifts
    return engine::ScriptResult::Ok();
  }

  engine::ScriptResult Key(std::string_view name) {
    if (name.empty()) return Bad("key needs a key name");
    SDL_Scancode sc = SDL_GetScancodeFromName(std::string(name).c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) return Bad("unknown key " + std::string(name));
    // Press and release are queued together, so one frame gets both: a tap, with no frames of
    // holding between. For a held key use hold or key-hold.
    PushKey(SDL_KEYDOWN, sc);
    PushKey(SDL_KEYUP, sc);
    Step();
    return engine::ScriptResult::Ok();
  }

  // Numbers of a command line; false when there are not exactly `n`.
  static bool Numbers(std::string_view rest, size_t n, std::vector<double>& out) {
    // Hold tries the same vector for one number and then for two, so leftovers of the first try
    // must go.
    out.clear();
    rest = Trim(rest);
    while (!rest.empty()) {
      size_t sp = rest.find_first_of(" \t");
      std::string_view w = rest.substr(0, sp);
      double v = 0;
      auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
      // from_chars also accepts "inf" and "nan", which would make nonsense of positions and frame
      // counts.
      if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) return false;
      out.push_back(v);
      rest = sp == std::string_view::npos ? std::string_view{} : Trim(rest.substr(sp));
    }
    return out.size() == n;
  }

  // Drawn pixels (top-left origin, as screenshots show them) to the window
  // units SDL's mouse events carry.
  engine::Vector2 ToWindow(engine::Vector2 px) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &ww, &wh);
    const float sx = window_.width() > 0 && ww > 0 ? static_cast<float>(ww) / window_.width() : 1.f;
    const float sy = window_.height() > 0 && wh > 0 ? static_cast<float>(wh) / window_.height() : 1.f;
    return {px.x * sx, px.y * sy};
  }

  void RunFor(double seconds, const std::function<void(int, int)>& each = {}) {
    // Rounds up to whole frames and runs at least one, even for 0 seconds. The small allowance
    // absorbs floating-point noise: with frames of 1/60 s, 0.5 s gives 30 and not 31, while 0.51 s
    // gives 31.
    const int n = std::max(1, static_cast<int>(std::ceil(seconds / GameWindow::kFixedStep - 1e-6)));
    for (int i = 0; i < n && !game_.application().quitRequested(); ++i) {
      // The callback runs before the step, so what it queues belongs to that frame. It counts from
      // 1 to n, which makes its last fraction exactly 1.
      if (each) each(i + 1, n);
      Step();
    }
  }

  engine::ScriptResult MouseAt(Uint32 type, std::string_view rest) {
    std::vector<double> v;
    if (!Numbers(rest, 2, v)) return Bad("needs X Y: pixels of the picture, from its top-left corner");
    if (window_.framesDrawn() == 0) Step();
    const engine::Vector2 at = ToWindow({static_cast<float>(v[0]), static_cast<float>(v[1])});
    // A button event is preceded by a motion to the same point; a plain move needs no second one.
    if (type != SDL_MOUSEMOTION) PushMouseAt(SDL_MOUSEMOTION, at);
    PushMouseAt(type, at);
    Step();
    return engine::ScriptResult::Ok();
  }

  engine::ScriptResult DragMouse(std::string_view rest) {
    std::vector<double> v;
    // DX and DY are distances from the start, not an end point, and a duration of 0 makes the
    // whole move in one frame.
    if (!Numbers(rest, 5, v) || v[4] < 0) return Bad("drag needs X Y DX DY SECONDS");
    if (window_.framesDrawn() == 0) Step();
    const engine::Vector2 from{static_cast<float>(v[0]), static_cast<float>(v[1])};
    const engine::Vector2 by{static_cast<float>(v[2]), static_cast<float>(v[3])};
    PushMouseAt(SDL_MOUSEMOTION, ToWindow(from));
    PushMouseAt(SDL_MOUSEBUTTONDOWN, ToWindow(from));
    // The press gets a frame of its own before the pointer starts to move.
    Step();
    RunFor(v[4], [&](int i, int n) {
      const float t = static_cast<float>(i) / n;
      // Each point is worked out from the start and not added to the last one, so errors do not
      // pile up. From x 100 by 60 over 0.05 s, the three frames see 120, 140 and 160.
      PushMouseAt(SDL_MOUSEMOTION, ToWindow(from + by * t));
    });
    PushMouseAt(SDL_MOUSEBUTTONUP, ToWindow(from + by));
    Step();
    return engine::ScriptResult::Ok();
  }

  // Only queues the typing and picks no field; to fill an input field, the script has to start
  // editing it first, for instance with mouse-click.
  engine::ScriptResult Text(std::string_view text) {
    if (text.empty()) return Bad("text needs the text to type");
    PushText(text);
    Step();
    return engine::ScriptResult::Ok();
  }

  // hold KEY SECONDS, hold NAME SECONDS [VALUE] for the game's own names
  // (as the keyboard feeds them), hold PATH SECONDS for the mouse held on a
  // widget or on-screen control.
  engine::ScriptResult Hold(std::string_view rest) {
    rest = Trim(rest);
    std::string name;
    // Quotes let a name contain spaces, as in "Left Shift"; without them it ends at the first
    // blank.
    if (!rest.empty() && rest.front() == '"') {
      size_t close = rest.find('"', 1);
      if (close == std::string_view::npos) return Bad("an unclosed quote");
      name = rest.substr(1, close - 1);
      rest = rest.substr(close + 1);
    } else {
      size_t sp = rest.find_first_of(" \t");
      name = rest.substr(0, sp);
      rest = sp == std::string_view::npos ? std::string_view{} : rest.substr(sp);
    }
    std::vector<double> v;
    // One number is the time and an optional second the value; the first try fails on two numbers
    // and the second then reads both.
    if (name.empty() || !(Numbers(rest, 1, v) || Numbers(rest, 2, v)) || v[0] < 0)
      return Bad("hold needs NAME SECONDS [VALUE]");
    const double seconds = v[0];
    const double value = v.size() > 1 ? v[1] : 1.0;
    if (window_.framesDrawn() == 0) Step();
    // A slash marks a widget path; anything else is a game name or a key.
    if (name.find('/') != std::string::npos) {
      engine::SceneObject* o = runner_.Find(name);
      if (!o) return Bad("no object at " + name);
      const engine::Vector2 screen{static_cast<float>(window_.width()), static_cast<float>(window_.height())};
      const engine::Vector2 at = ToWindow(engine::ScreenRectOf(o, screen).center());
      // Presses the middle of the object's screen rectangle without the hit test mouse-click
      // makes, so whatever lies on top there receives the press.
      PushMouseAt(SDL_MOUSEMOTION, at);
      PushMouseAt(SDL_MOUSEBUTTONDOWN, at);
      RunFor(seconds);
      PushMouseAt(SDL_MOUSEBUTTONUP, at);
      Step();
      return engine::ScriptResult::Ok();
    }
    // The game's names, as the keys that feed them.
    struct Named {
      const char* name;
      SDL_Scancode positive, negative;
    };
    // Names with a single direction list the same key twice, so the sign of the value makes no
    // difference to them.
    static constexpr Named kNames[] = {
        {"Vertical", SDL_SCANCODE_W, SDL_SCANCODE_S}, {"Horizontal", SDL_SCANCODE_D, SDL_SCANCODE_A},
        {"Jump", SDL_SCANCODE_SPACE, SDL_SCANCODE_SPACE}, {"Brake", SDL_SCANCODE_SPACE, SDL_SCANCODE_SPACE},
        {"Run", SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LSHIFT}, {"Cancel", SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE}};
    SDL_Scancode sc = SDL_SCANCODE_UNKNOWN;
    for (const Named& n : kNames)
      if (name == n.name) sc = value < 0 ? n.negative : n.positive;
    // The game's names go first; what is not among them is looked up as an SDL key name, such as
    // "W".
    if (sc == SDL_SCANCODE_UNKNOWN) sc = SDL_GetScancodeFromName(name.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) return Bad("unknown key or control " + name);
    PushKey(SDL_KEYDOWN, sc);
    RunFor(seconds);
    PushKey(SDL_KEYUP, sc);
    Step();
    return engine::ScriptResult::Ok();
  }

  // Keys held down together ("W+D") for a number of drawn frames of 1/60 s,
  // then let go, as real window events.
  engine::ScriptResult KeyHold(std::string_view rest) {
    rest = Trim(rest);
    size_t sp = rest.find_first_of(" \t");
    if (sp == std::string_view::npos) return Bad("key-hold needs KEYS SECONDS");
    std::string_view keys = rest.substr(0, sp);
    std::string_view secs = Trim(rest.substr(sp + 1));
    double seconds = 0;
    auto [end, ec] = std::from_chars(secs.data(), secs.data() + secs.size(), seconds);
    // Written as "not at least 0" so that "nan", which compares false with everything, is refused
    // too.
    if (ec != std::errc() || end != secs.data() + secs.size() || !(seconds >= 0)) return Bad("key-hold needs KEYS SECONDS");
    std::vector<SDL_Scancode> codes;
    while (!keys.empty()) {
      // Searching from the second character lets a key name start with "+" itself. "W+D" gives W
      // and then D.
      size_t plus = keys.find('+', 1);
      std::string name(keys.substr(0, plus));
      keys = plus == std::string_view::npos ? std::string_view{} : keys.substr(plus + 1);
      SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
      // Every name is resolved before the first key goes down, so an unknown one leaves no key
      // held.
      if (sc == SDL_SCANCODE_UNKNOWN) return Bad("unknown key " + name);
      codes.push_back(sc);
    }
    for (SDL_Scancode sc : codes) PushKey(SDL_KEYDOWN, sc);
    // Rounds to the nearest frame, unlike RunFor: 0.5 s is 30 frames, and 0.005 s is none at all.
    const int frames = static_cast<int>(seconds / GameWindow::kFixedStep + 0.5);
    for (int i = 0; i < frames && !game_.application().quitRequested(); ++i) Step();
    // The keys come up at the start of the next frame, whatever it is: a
    // held key lasts exactly its frames, and keys held one after the other
    // leave no frame between them.
    for (SDL_Scancode sc : codes) PushKey(SDL_KEYUP, sc);
    return engine::ScriptResult::Ok();
  }

  engine::ScriptResult Screenshot(std::string_view file) {
    if (file.empty()) return Bad("screenshot needs a file");
    // A fresh picture: what the game looks like now, not at the last
    // drawn frame (undrawn script frames may have run since).
    Step();
    std::string error;
    // A failed write is reported as a bad command with the PNG writer's own message.
    if (!WritePng(std::string(file), window_.ReadFrame(), &error)) return Bad(error);
    return engine::ScriptResult::Ok();
  }

  GameWindow& window_;
  engine::Engine& game_;
  engine::ScriptRunner& runner_;
};

}  // namespace

int RunWindowScript(GameWindow& window, engine::Engine& game, std::string_view text, std::string_view source,
                    std::ostream& out, std::ostream& err) {
  // The runner and its attachments are set up before the first line is read, and the commands come
  // after it because they keep a reference to it.
  engine::ScriptRunner runner(game, &out);
  AttachScriptActors(runner, game);
  AttachRecorder(game, runner);
  WindowCommands commands(window, game, runner);
  bool started = false;
  int number = 0;
  size_t pos = 0;
  // Running up to and including the text's size lets a last line without a newline be read; that
  // case moves pos past the end and stops the loop.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    // Blank lines and comments are counted too, so the number in an error message matches the
    // file.
    ++number;
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == '#') continue;
    size_t sp = t.find_first_of(" \t");
    std::string_view word = t.substr(0, sp);
    std::string_view rest = sp == std::string_view::npos ? std::string_view{} : t.substr(sp + 1);
    // Seeds and preferences given at the top are in place before the start-up scene loads. With
    // "seed 5" and then "frames 10", the scene loads at the second line.
    if (!started && !IsSetup(word)) {
      started = true;
      // A launch starts in the start-up scene unless the script picks one.
      if (word != "load" && !game.scenes().activeScene()) game.scenes().LoadNow(frontend::kStartupBuildIndex);
    }
    // The window's commands come first, so a word both sides know is handled here.
    std::optional<engine::ScriptResult> r = commands.Try(word, rest);
    if (!r) r = runner.RunLine(t);
    if (!r->ok()) {
      err << source << ":" << number << ": " << t << ": " << r->message << "\n";
      // The first failure ends the script; later lines are not run.
      return r->exitCode;
    }
    // A game that has asked to quit ends the script early, and that counts as success.
    if (game.application().quitRequested()) break;
  }
  return engine::ScriptResult::kOk;
}

}  // namespace window
