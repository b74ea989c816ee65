/*
 * Writes a play session as lines of text and plays such lines back while checking that the game
 * goes the same way. SessionRecorder writes the starting state in Begin, input changes in
 * BeforeFrame, actions and outside events as they come, and checkpoints of the store and scene.
 * SessionReplay registers a command for the words written here; InputFrame rebuilds the input and
 * runs the engine, and ExpectChecksum compares hashes. The order of lines is the order of events,
 * so both sides depend on it. A change to what one side writes needs the same change in what the
 * other reads.
 */
#include "engine/script/recorder.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace engine {

namespace {

constexpr int kFormat = 1;

// ---- tokens ----------------------------------------------------------------

bool NeedsQuotes(std::string_view s) {
  // An empty value has to be written as two quotes, or it would vanish between the spaces and
  // shift the tokens after it.
  if (s.empty()) return true;
  for (char c : s)
    if (c == ' ' || c == '\t' || c == '"' || c == '\\' || c == '\n' || c == '\r' || c == '#') return true;
  return false;
}

std::string Token(std::string_view s) {
  if (!NeedsQuotes(s)) return std::string(s);
  // Line breaks are escaped, so a whole file's text can travel as one token on one line. The value
  // say "hi" becomes "say \"hi\"", and Tokens undoes it.
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// Splits a line into tokens; nullopt when a quote is left open.
std::optional<std::vector<std::string>> Tokens(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (true) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    if (i >= s.size()) break;
    std::string t;
    // A quoted token may be empty, and it ends at its closing quote even when no space follows:
    // "a"b is read as two tokens.
    if (s[i] == '"') {
      ++i;
      bool closed = false;
      while (i < s.size()) {
        char c = s[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < s.size()) {
          char e = s[i++];
          // An escape other than n, t or r stands for the character itself, which covers the quote
          // and the backslash that Token writes.
          t += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
        } else {
          t += c;
        }
      }
      if (!closed) return std::nullopt;
    } else {
      while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') t += s[i++];
    }
    out.push_back(std::move(t));
  }
  return out;
}

std::string Num(float v) {
  char buf[64];
  // The shortest form that reads back to the same float, so the replay gets the exact value. It is
  // far shorter than the buffer, which is why ec is not looked at.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, p);
}

template <class T>
bool Parse(std::string_view s, T& out) {
  // The whole token has to be a number: "12x" fails, and so do a leading space or plus sign. out
  // may already have been changed when false comes back (to 12 in this case), so a caller has to
  // give up on the line instead of using it.
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
  return true;
}

std::string Flags(const Input::ButtonFlags& b) {
  std::string s;
  if (b.held) s += 'h';
  if (b.down) s += 'd';
  if (b.up) s += 'u';
  // The dash holds the place of an empty set, since the reader counts tokens. A button pressed in
  // this frame and still down is "hd".
  return s.empty() ? "-" : s;
}

bool ParseFlags(std::string_view s, Input::ButtonFlags& b) {
  // Cleared first, because the letters give the complete state: a flag that is not named is off.
  b = {};
  if (s == "-") return true;
  for (char c : s) {
    if (c == 'h')
      b.held = true;
    else if (c == 'd')
      b.down = true;
    else if (c == 'u')
      b.up = true;
    else
      return false;
  }
  return !s.empty();
}

const char* PhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
  }
  return "began";
}

bool ParsePhase(std::string_view s, TouchPhase& p) {
  // Matches against PhaseName, so the words are spelled in one place. A new phase has to be added
  // both to that switch and to this list, or it cannot be read back.
  for (TouchPhase c : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Canceled})
    if (s == PhaseName(c)) {
      p = c;
      return true;
    }
  return false;
}

bool SameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].fingerId != b[i].fingerId || !(a[i].position == b[i].position) || !(a[i].deltaPosition == b[i].deltaPosition) ||
        a[i].phase != b[i].phase)
      return false;
  return true;
}

// Compares bits, not values: 0 and -0 count as different and a NaN equals itself, so a value is
// rewritten exactly when its bits have changed.
bool SameFloat(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The tokens that turn `before` into `now`.
std::string InputChanges(const Input::State& before, const Input::State& now) {
  // Tokens come with a space in front, so the result can be appended straight to "input-frame". An
  // axis that goes from 0 to 1 gives " axis Horizontal 1", and one that has not moved gives
  // nothing.
  std::string out;
  auto add = [&](const std::string& t) { out += " " + t; };
  for (auto& [name, v] : now.axes) {
    auto it = before.axes.find(name);
    if (it == before.axes.end() || !SameFloat(it->second, v)) add("axis " + Token(name) + " " + Num(v));
  }
  for (auto& [name, b] : now.buttons) {
    auto it = before.buttons.find(name);
    if (it == before.buttons.end() || !(it->second == b)) add("button " + Token(name) + " " + Flags(b));
  }
  // Position and the three buttons are written as one group when one of them changes, since the
  // reader expects five values after the word.
  bool mouseSame = now.mouse == before.mouse;
  for (int i = 0; i < 3; ++i) mouseSame = mouseSame && now.mouseButtons[i] == before.mouseButtons[i];
  if (!mouseSame)
    add("mouse " + Num(now.mouse.x) + " " + Num(now.mouse.y) + " " + Flags(now.mouseButtons[0]) + " " +
        Flags(now.mouseButtons[1]) + " " + Flags(now.mouseButtons[2]));
  if (!SameTouches(now.touches, before.touches)) {
    // The list is written whole, six values a touch after the count, and replaces the earlier one
    // on replay. When the last finger is gone this is "touches 0".
    std::string t = "touches " + std::to_string(now.touches.size());
    for (const Touch& f : now.touches)
      t += " " + std::to_string(f.fingerId) + " " + Num(f.position.x) + " " + Num(f.position.y) + " " +
           Num(f.deltaPosition.x) + " " + Num(f.deltaPosition.y) + " " + PhaseName(f.phase);
    add(t);
  }
  if (now.pendingTapEnd != before.pendingTapEnd || now.tapEnding != before.tapEnding) {
    std::string f;
    if (now.pendingTapEnd) f += 'e';
    if (now.tapEnding) f += 'g';
    add("tap " + (f.empty() ? std::string("-") : f));
  }
  return out;
}

std::string At(const PlayerAction& a) {
  return a.at ? " at " + Num(a.at->x) + " " + Num(a.at->y) : std::string();
}

ScriptResult Usage(std::string_view form) { return ScriptResult::Bad("usage: " + std::string(form)); }

std::string ReadFile(const std::string& path, bool* ok) {
  // Binary mode keeps line ends as they are. An empty file still counts as read: copying no
  // characters marks s as failed, not f, and ok is taken from f.
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  if (f) s << f.rdbuf();
  *ok = static_cast<bool>(f) && !f.bad();
  return s.str();
}

}  // namespace

// ---- recording ----------------------------------------------------------------

std::unique_ptr<SessionRecorder> SessionRecorder::Create(const std::string& path, std::string* error) {
  std::unique_ptr<SessionRecorder> r(new SessionRecorder());
  r->path_ = path;
  // Opening empties a file that is already there, so an earlier recording under the same path is
  // gone even if nothing is recorded after this.
  r->out_.open(path, std::ios::binary | std::ios::trunc);
  if (!r->out_) {
    if (error) *error = "cannot write the recording " + path;
    return nullptr;
  }
  return r;
}

SessionRecorder::~SessionRecorder() {
  // A session that was not closed is finished here, which reads the store and the scene once more.
  // The engine therefore has to outlive the recorder.
  if (engine_ && live()) Finish(*engine_);
}

void SessionRecorder::Line(const std::string& text) {
  // Frames that have run but are still being counted go out first; otherwise the new line would be
  // replayed before frames that it came after.
  FlushFrames();
  out_ << text << '\n';
}

void SessionRecorder::FlushFrames() {
  if (pendingFrames_ == 0) return;
  out_ << "input-frame";
  // The tokens belong to the first frame of the run, and the others repeat its input. Three frames
  // that begin with a changed axis become "input-frame x 3 axis Horizontal 1".
  if (pendingFrames_ > 1) out_ << " x " << pendingFrames_;
  out_ << pendingTokens_ << '\n';
  pendingFrames_ = 0;
  pendingTokens_.clear();
}

void SessionRecorder::Begin(Engine& engine, uint32_t seed, bool window, std::optional<int64_t> clockSeconds,
                            const std::vector<std::string>& dataFiles) {
  engine_ = &engine;
  begun_ = true;
  Application& app = engine.application();
  out_ << "# A recorded session of Dealership. Replay it headless into an empty data folder:\n"
       << "#   dealership --headless --data-dir EMPTY_FOLDER --script " << path_ << "\n";
  // Comes before the other commands, so a replay learns the format before it acts on a line.
  Line("record-format " + std::to_string(kFormat));
  Line("seed " + std::to_string(seed));
  std::string launch = std::string("launch ") + (window ? "window" : "headless") + " " + std::to_string(app.screenWidth()) +
                       " " + std::to_string(app.screenHeight());
  if (clockSeconds) launch += " clock " + std::to_string(*clockSeconds);
  Line(launch);
  lastWidth_ = app.screenWidth();
  lastHeight_ = app.screenHeight();
  lastPointerScreen_ = engine.pointer().screenSize();
  // Left out at 1920 by 1080, so such a recording relies on the replay's router starting at that
  // size.
  if (!(lastPointerScreen_ == Vector2{1920, 1080}))
    Line("pointer-screen " + Num(lastPointerScreen_.x) + " " + Num(lastPointerScreen_.y));
  // The launch settings, and whether the device had internet.
  for (auto& [key, value] : app.settings())
    if (key != "remote-config") Line("launch-setting " + Token(key) + " " + Token(value));
  if (app.internetReachability() != NetworkReachability::ReachableViaLocalAreaNetwork)
    Line("reachability " + std::to_string(static_cast<int>(app.internetReachability())));
  // The configuration the session was served, so the replay is served the same.
  if (std::string file = app.GetSetting("remote-config"); !file.empty()) {
    bool ok = false;
    // The text of the document is recorded, not its path, which would mean nothing on another
    // machine. If it cannot be read, no line is written.
    std::string doc = ReadFile(file, &ok);
    if (ok) Line("remote-config " + Token(doc));
  }
  if (const std::string dir = app.persistentDataPath(); !dir.empty())
    for (const std::string& name : dataFiles) {
      bool ok = false;
      std::string text = ReadFile((std::filesystem::path(dir) / name).string(), &ok);
      // A file that does not exist yet leaves no line, so the replay does not create it either.
      if (ok) Line("data-file " + Token(name) + " " + Token(text));
    }
  // The typed text is one token, as in start-pref Money "int 15000", which StartPref takes apart
  // again.
  for (auto& [k, v] : CaptureStore(engine.prefs())) Line("start-pref " + Token(k) + " " + Token(v));
  // From here on just the changes are written, so these two are what the first frame and the first
  // store check are measured against.
  lastInput_ = engine.input().Capture();
  lastRevision_ = engine.prefs().revision();
  // The first checkpoint waits for the first thing that reaches the game:
  // the program may still add its own persistent objects after this.
  startPending_ = true;
  out_.flush();
}

void SessionRecorder::StartIfPending() {
  if (!startPending_ || !engine_) return;
  // The callers run this before they write their own line, so the starting checkpoint stands ahead
  // of the first action or frame. No earlier checkpoint exists to compare with, so it lists the
  // full store and scene.
  startPending_ = false;
  Checkpoint(*engine_);
}

void SessionRecorder::OnScriptCommand(std::string_view word, std::string_view line) {
  if (!live()) return;
  StartIfPending();
  // Commands outside this set leave no line of their own. A copied line goes in as it was given,
  // without being split or quoted again.
  static const std::set<std::string_view> kCopied = {"place", "move", "set-pref", "seed", "next-random"};
  if (kCopied.count(word)) Line(std::string(line));
}

void SessionRecorder::BeforeFrame(Engine& engine, double realDelta) {
  if (!live()) return;
  StartIfPending();
  const Input::State now = engine.input().Capture();
  std::string tokens;
  // A negative delta is recorded as 0; InputFrame refuses a dt below zero.
  const float dt = static_cast<float>(std::max(0.0, realDelta));
  if (!SameFloat(dt, lastDt_)) tokens += " dt " + Num(dt);
  const Application& app = engine.application();
  if (app.screenWidth() != lastWidth_ || app.screenHeight() != lastHeight_)
    tokens += " screen " + std::to_string(app.screenWidth()) + " " + std::to_string(app.screenHeight());
  const Vector2 pointerScreen = engine.pointer().screenSize();
  if (!(pointerScreen == lastPointerScreen_))
    tokens += " pointer " + Num(pointerScreen.x) + " " + Num(pointerScreen.y);
  lastPointerScreen_ = pointerScreen;
  tokens += InputChanges(lastInput_, now);
  lastInput_ = now;
  lastDt_ = dt;
  lastWidth_ = app.screenWidth();
  lastHeight_ = app.screenHeight();
  // An unchanged frame just lengthens the run. Right after another line has been written the count
  // is 0, so even an unchanged frame starts a new run, with no tokens: five idle frames with a
  // click after the second become "input-frame x 2", the click, "input-frame x 3".
  if (tokens.empty() && pendingFrames_ > 0) {
    ++pendingFrames_;
    return;
  }
  // The finished run has to be written before its tokens are replaced.
  FlushFrames();
  pendingTokens_ = tokens;
  pendingFrames_ = 1;
}

void SessionRecorder::AfterFrame(Engine& engine) {
  if (!live()) return;
  const bool storeChanged = engine.prefs().revision() != lastRevision_;
  // RequireVerified on the replay side relies on a checkpoint after each frame that changed the
  // store, so this test cannot be made rarer without failing good replays. Frames that leave the
  // store alone are checked at a fixed interval, which is what catches scene changes.
  if (storeChanged || engine.time().frameCount() % kCheckEveryFrames == 0) Checkpoint(engine);
}

void SessionRecorder::Checkpoint(Engine& engine) {
  lastRevision_ = engine.prefs().revision();
  StoreState store = CaptureStore(engine.prefs());
  std::vector<std::string> lines;
  // Lists what is new or different since the last checkpoint. The replay needs these lines just to
  // name a difference; the hashes below cover the full contents and decide.
  for (auto& [k, v] : store) {
    auto it = lastStore_.find(k);
    if (it == lastStore_.end() || it->second != v) lines.push_back("check-key " + Token(k) + " " + Token(v));
  }
  SceneState scene = CaptureScene(engine);
  SceneMap now;
  for (auto& [p, o] : scene) {
    auto it = lastScene_.find(p);
    if (it == lastScene_.end() || !(it->second == o))
      lines.push_back("check-object " + Token(p) + " " + (o.active ? "active " : "inactive ") + std::to_string(o.x) + " " +
                      std::to_string(o.y) + " " + std::to_string(o.z));
    now.emplace(p, o);
  }
  for (auto& [p, o] : lastScene_)
    if (!now.count(p)) lines.push_back("check-object-gone " + Token(p));
  // The changes have to stand before expect-checksum, which uses up what the check lines have
  // gathered.
  for (auto& l : lines) Line(l);
  Line("expect-checksum " + std::to_string(engine.time().frameCount()) + " " + HashText(HashOf(store)) + " " +
       HashText(HashOf(scene)));
  // What was written becomes the base of the next checkpoint.
  lastStore_ = std::move(store);
  lastScene_ = std::move(now);
}

void SessionRecorder::Finish(Engine& engine) {
  if (!live()) return;
  StartIfPending();
  FlushFrames();
  Checkpoint(engine);
  // Goes past Line, which is possible because the checkpoint has left no frames waiting.
  out_ << "# end of the session\n";
  // Buffered text may fail to reach the disk only now, so the stream is flushed before its state
  // is tested.
  out_.flush();
  finished_ = true;
  // A full disk must not pass for a recording.
  if (!out_) engine.log().Errorf("the recording {} could not be written completely", path_);
  out_.close();
}

void SessionRecorder::OnPlayerAction(Engine&, const PlayerAction& a) {
  if (!live() || !a.target) return;
  StartIfPending();
  // The path is worked out from the tree as it stands at this moment. The replay looks it up at
  // the same point between frames, so the names and sibling order have to agree there.
  const std::string path = Token(ExactPath(*a.target));
  using K = PlayerAction::Kind;
  switch (a.kind) {
    case K::Click: Line("ui-action click " + path + At(a)); break;
    case K::Toggle: Line("ui-action toggle " + path + At(a)); break;
    // slide and slide01 are kept apart because the replay calls a different slider method for
    // each.
    case K::Slide: Line("ui-action slide " + path + " " + Num(a.value) + At(a)); break;
    case K::SlideNormalized: Line("ui-action slide01 " + path + " " + Num(a.value) + At(a)); break;
    case K::Wheel: Line("ui-action wheel " + path + " " + Num(a.value) + " " + Num(a.unitsPerNotch) + At(a)); break;
    case K::Scroll: Line("ui-action scroll " + path + " " + Num(a.delta.x) + " " + Num(a.delta.y) + At(a)); break;
    case K::Choose: Line("ui-action choose " + path + " " + std::to_string(a.index) + At(a)); break;
    case K::Type: Line("ui-action type " + path + " " + Token(a.text) + At(a)); break;
  }
}

void SessionRecorder::OnOutsideEvent(Engine&, const OutsideEvent& e) {
  if (!live()) return;
  StartIfPending();
  using K = OutsideEvent::Kind;
  // The three ways of loading have their own words, since the replay has to go through the same
  // SceneManager call.
  switch (e.kind) {
    case K::LoadScene: Line("scene-request load " + std::to_string(e.buildIndex)); break;
    case K::LoadSceneAsync: Line("scene-request async " + std::to_string(e.buildIndex)); break;
    case K::LoadSceneNow: Line("scene-request now " + std::to_string(e.buildIndex)); break;
    case K::Focus: Line(std::string("app-event focus ") + (e.on ? "1" : "0")); break;
    case K::Pause: Line(std::string("app-event pause ") + (e.on ? "1" : "0")); break;
    case K::Quit: Line("app-event quit"); break;
    case K::FingerDown:
      // The last word tells whether a widget took the finger. The replay has no other source for
      // this, because there the real widgets are not asked.
      Line("finger down " + std::to_string(e.finger) + " " + Num(e.point.x) + " " + Num(e.point.y) +
           (e.on ? " widget" : " other"));
      break;
    case K::FingerMove:
      Line("finger move " + std::to_string(e.finger) + " " + Num(e.point.x) + " " + Num(e.point.y));
      break;
    case K::FingerUp:
      Line("finger up " + std::to_string(e.finger) + " " + Num(e.point.x) + " " + Num(e.point.y));
      break;
  }
}

// ---- replaying ------------------------------------------------------------------

SessionReplay::SessionReplay(Engine& engine, ScriptRunner& runner) : engine_(engine) {
  // The starting point for InputFrame, whose lines hold just changes.
  input_ = engine.input().Capture();
  lastRevision_ = engine.prefs().revision();
  auto add = [&](const char* name, ScriptResult (SessionReplay::*fn)(std::string_view)) {
    // The command keeps a pointer to this object, so the replay has to live as long as the runner
    // may call it.
    runner.AddCommand(name, [this, fn](std::string_view rest) { return (this->*fn)(rest); }, true);
  };
  add("record-format", &SessionReplay::Format);
  add("launch", &SessionReplay::Launch);
  add("remote-config", &SessionReplay::RemoteConfig);
  add("launch-setting", &SessionReplay::LaunchSetting);
  add("reachability", &SessionReplay::Reachability);
  add("data-file", &SessionReplay::DataFile);
  add("start-pref", &SessionReplay::StartPref);
  add("input-frame", &SessionReplay::InputFrame);
  add("ui-action", &SessionReplay::UiAction);
  add("scene-request", &SessionReplay::SceneRequest);
  add("app-event", &SessionReplay::AppEvent);
  add("finger", &SessionReplay::Finger);
  add("pointer-screen", &SessionReplay::PointerScreen);
  add("check-key", &SessionReplay::CheckKey);
  add("check-object", &SessionReplay::CheckObject);
  add("check-object-gone", &SessionReplay::CheckObjectGone);
  add("expect-checksum", &SessionReplay::ExpectChecksum);
}

ScriptResult SessionReplay::Differs(const std::string& what) const {
  ScriptResult r;
  r.exitCode = ScriptResult::kFailed;
  // lastGoodFrame_ is negative until a check has held, and then the message leaves that part out.
  // Together the two frames bound where the replay went astray: after the good one and no later
  // than this one.
  const int frame = engine_.time().frameCount();
  r.expected = "the replay to match the recording";
  r.found = what;
  r.message = "the replay differs from the recording at frame " + std::to_string(frame) +
              (lastGoodFrame_ >= 0 ? " (the last check that held was at frame " + std::to_string(lastGoodFrame_) + ")" : "") +
              ": " + what;
  return r;
}

ScriptResult SessionReplay::Format(std::string_view rest) {
  auto t = Tokens(rest);
  int v = 0;
  if (!t || t->size() != 1 || !Parse((*t)[0], v)) return Usage("record-format N");
  if (v != kFormat) return ScriptResult::Bad("a recording of format " + std::to_string(v) + ", this game plays format " +
                                             std::to_string(kFormat));
  // Turns on RequireVerified. A script without a record-format line can use the same commands
  // without being stopped for a store change that nobody checked.
  recording_ = true;
  return ScriptResult::Ok();
}

ScriptResult SessionReplay::Launch(std::string_view rest) {
  auto t = Tokens(rest);
  int w = 0, h = 0;
  // Three tokens without a clock, five with one: "headless 1280 720" or "headless 1280 720 clock
  // 5000".
  if (!t || (t->size() != 3 && t->size() != 5) || ((*t)[0] != "window" && (*t)[0] != "headless") || !Parse((*t)[1], w) ||
      !Parse((*t)[2], h))
    return Usage("launch window|headless WIDTH HEIGHT [clock SECONDS]");
  Application& app = engine_.application();
  // The game behaves as it did where it was recorded: in a window a
  // full-screen ad waits for the player's close, headless it closes itself.
  app.SetHeadless((*t)[0] == "headless");
  app.SetScreenSize(w, h);
  if (t->size() == 5) {
    int64_t clock = 0;
    if ((*t)[3] != "clock" || !Parse((*t)[4], clock)) return Usage("launch window|headless WIDTH HEIGHT [clock SECONDS]");
    app.SetLocalClockAtStart(clock);
  }
  return ScriptResult::Ok();
}

ScriptResult SessionReplay::LaunchSetting(std::string_view rest) {
  auto t = Tokens(rest);
  // The document's place is the replay's own (remote-config).
  if (!t || t->size() != 2 || (*t)[0] == "remote-config") return Usage("launch-setting KEY VALUE");
  engine_.application().SetSetting((*t)[0], (*t)[1]);
  return ScriptResult::Ok();
}

ScriptResult SessionReplay::Reachability(std::string_view rest) {
  auto t = Tokens(rest);
  int r = 0;
  // The range is tested before the cast, so a number outside the three states does not become an
  // enum value.
  if (!t || t->size() != 1 || !Parse((*t)[0], r) || r < 0 || r > 2) return Usage("reachability 0|1|2");
  engine_.application().SetInternetReachability(static_cast<NetworkReachability>(r));
  return ScriptResult::Ok();
}

ScriptResult SessionReplay::RemoteConfig(std::string_view rest) {
  auto t = Tokens(rest);
  if (!t || t->size() != 1) return Usage("remote-config TEXT");
  Application& app = engine_.application();
  const std::string dir = app.persistentDataPath();
  if (dir.empty()) return ScriptResult::Bad("remote-config needs a data folder to keep the document in");
  namespace fs = std::filesystem;
  std::error_code ec;
  // A failure here is not reported by itself; it shows when the file below cannot be opened.
  fs::create_directories(dir, ec);
  const std::string file = (fs::path(dir) / "remote_config.replay.json").string();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << (*t)[0];
  if (!out) return ScriptResult::Bad("cannot write " + file);
  // The setting is pointed at the copy just written, so the game loads the recorded document from
  // this replay's own folder.
  app.SetSetting("remote-config", file);
  return ScriptResult::Ok();
}

ScriptResult SessionReplay::DataFile(std::string_view rest) {
  auto t = Tokens(rest);
  if (!t || t->size() != 2) return Usage("data-file NAME TEXT");
  const std::string& name = (*t)[0];
  // Only a file of the data folder itself: a recording names no other place
  // to write, and never the store.
  namespace fs = std::filesystem;
  // The prefix test covers names that merely begin with prefs.db as well, such as
  // prefs.db-journal.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
      name.starts_with("prefs.db"))
    return ScriptResult::Bad("data-file takes a plain file name of the data folder, not " + Token(name));
  const std::string dir = engine_.application().persistentDataPath();
  if (dir.empty()) return ScriptResult::Bad("data-file needs a data folder");
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path file = fs::path(dir) / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << (*t)[1];
  if (!out) return ScriptResult::Bad("cannot write " + file.string());
  return ScriptResult::Ok();
}

ScriptResult SessionReplay::StartPref(std::string_view rest) {
  auto t = Tokens(rest);
  if (!t || t->size() != 2) return Usage("start-pref KEY \"TYPE VALUE\"");
  const std::string& key = (*t)[0];
  const std::string& typed = (*t)[1];
  Store& prefs = engine_.prefs();
  // Undoes TypedValueText. The lengths 4, 6 and 7 are those of the type word with its space, and
  // after "string " the rest may be empty, which stores an empty string.
  if (typed.starts_with("int ")) {
    int v = 0;
    if (!Parse(std::string_view(typed).substr(4), v)) return ScriptResult::Bad("not a whole number: " + typed);
    prefs.SetInt(key, v);
  } else if (typed.starts_with("float ")) {
    float v = 0;
    if (!Parse(std::string_view(typed).substr(6), v)) return ScriptResult::Bad("not a number: " + typed);
    prefs.SetFloat(key, v);
  } else if (typed.starts_with("string ")) {
    prefs.SetString(key, std::string_view(typed).substr(7));
  } else {
    return ScriptResult::Bad("the value must start with int, float or string: " + typed);
  }
  return ScriptResult::Ok();
}

void SessionReplay::NoteStore() {
  const uint64_t rev = engine_.prefs().revision();
  // The revision is a cheap first test; the contents are compared just when it has moved. A write
  // that leaves the same values behind is not a change here.
  if (rev == lastRevision_) return;
  lastRevision_ = rev;
  // Keeps the first frame with an unchecked change until a checksum that holds clears it.
  if (storeChangedAt_) return;
  if (CaptureStore(engine_.prefs()) != lastStore_) storeChangedAt_ = engine_.time().frameCount();
}

ScriptResult SessionReplay::RequireVerified() {
  // Say the replay's store changes on frame 10. If the recording's did too, expect-checksum comes
  // next and clears the mark. If another frame or action comes instead, the replay has done
  // something the recording did not, and stops here.
  if (!recording_ || !storeChangedAt_) return ScriptResult::Ok();
  // The recording checks every frame that changed its store; this one was not.
  std::string what = FirstDifference(lastStore_, CaptureStore(engine_.prefs()));
  return Differs(what + " (the recording's store did not change on this frame)");
}

ScriptResult SessionReplay::InputFrame(std::string_view rest) {
  auto tp = Tokens(rest);
  if (!tp) return ScriptResult::Bad("an open quote");
  const std::vector<std::string>& t = *tp;
  int count = 1;
  auto bad = [&](const std::string& what) { return ScriptResult::Bad("input-frame: " + what); };
  Application& app = engine_.application();
  // Reads the whole line before a frame runs, changing input_ in place. Axes, buttons and dt that
  // are not named keep what an earlier line gave them.
  for (size_t i = 0; i < t.size();) {
    const std::string& k = t[i++];
    // Asked before values are read: true when n more tokens are left from i on.
    auto need = [&](size_t n) { return i + n <= t.size(); };
    if (k == "x") {
      if (!need(1) || !Parse(t[i++], count) || count < 1) return bad("x needs a count of 1 or more");
    } else if (k == "dt") {
      if (!need(1) || !Parse(t[i++], dt_) || dt_ < 0) return bad("dt needs seconds");
    } else if (k == "screen") {
      int w = 0, h = 0;
      if (!need(2) || !Parse(t[i], w) || !Parse(t[i + 1], h)) return bad("screen needs WIDTH HEIGHT");
      i += 2;
      app.SetScreenSize(w, h);
    } else if (k == "pointer") {
      Vector2 size;
      if (!need(2) || !Parse(t[i], size.x) || !Parse(t[i + 1], size.y)) return bad("pointer needs WIDTH HEIGHT");
      i += 2;
      engine_.pointer().SetScreenSize(size);
    } else if (k == "axis") {
      float v = 0;
      if (!need(2) || !Parse(t[i + 1], v)) return bad("axis needs NAME VALUE");
      input_.axes[t[i]] = v;
      i += 2;
    } else if (k == "button") {
      Input::ButtonFlags b;
      if (!need(2) || !ParseFlags(t[i + 1], b)) return bad("button needs NAME FLAGS");
      input_.buttons[t[i]] = b;
      i += 2;
    } else if (k == "mouse") {
      if (!need(5) || !Parse(t[i], input_.mouse.x) || !Parse(t[i + 1], input_.mouse.y)) return bad("mouse needs X Y and three FLAGS");
      for (int b = 0; b < 3; ++b)
        if (!ParseFlags(t[i + 2 + b], input_.mouseButtons[b])) return bad("mouse needs X Y and three FLAGS");
      i += 5;
    } else if (k == "touches") {
      size_t n = 0;
      // i stands on the first touch value once the count is read, so "touches 2" needs twelve more
      // tokens. A count of 0 passes and empties the list.
      if (!need(1) || !Parse(t[i++], n) || !need(n * 6)) return bad("touches needs N and six values a touch");
      input_.touches.clear();
      for (size_t f = 0; f < n; ++f, i += 6) {
        Touch touch;
        if (!Parse(t[i], touch.fingerId) || !Parse(t[i + 1], touch.position.x) || !Parse(t[i + 2], touch.position.y) ||
            !Parse(t[i + 3], touch.deltaPosition.x) || !Parse(t[i + 4], touch.deltaPosition.y) || !ParsePhase(t[i + 5], touch.phase))
          return bad("a touch is ID X Y DX DY PHASE");
        input_.touches.push_back(touch);
      }
    } else if (k == "tap") {
      if (!need(1)) return bad("tap needs FLAGS");
      const std::string& f = t[i++];
      input_.pendingTapEnd = f.find('e') != std::string::npos;
      input_.tapEnding = f.find('g') != std::string::npos;
    } else {
      return bad("unknown item " + k);
    }
  }
  for (int n = 0; n < count; ++n) {
    // Asked before each repeat, not once a line. A checkpoint would have split the run, so in "x
    // 3" a store change on the first or second frame is already a difference. One on the third is
    // left for the next line to confirm.
    if (auto r = RequireVerified(); !r.ok()) return r;
    if (app.quitRequested()) return Differs("the game has quit, the recording goes on");
    // Restored for each repeat, so a frame starts from the recorded input whatever the frame
    // before did to it.
    engine_.input().Restore(input_);
    engine_.Frame(dt_);
    NoteStore();
  }
  return ScriptResult::Ok();
}

ScriptResult SessionReplay::UiAction(std::string_view rest) {
  if (auto r = RequireVerified(); !r.ok()) return r;
  auto tp = Tokens(rest);
  if (!tp || tp->size() < 2) return Usage("ui-action KIND PATH ...");
  // A copy, because the tail may be cut off. "click Menu/Play at 300 120" has five tokens with
  // "at" third from the end, so two remain, and the size tests below see just the action's own
  // arguments.
  std::vector<std::string> t = *tp;
  // The finger's place is for the reader; the action is on the path.
  if (t.size() >= 5 && t[t.size() - 3] == "at") t.resize(t.size() - 3);
  const std::string& kind = t[0];
  const std::string& path = t[1];
  SceneObject* o = FindExact(engine_, path);
  if (!o) return Differs("the recording's " + kind + " on \"" + path + "\" finds no such object");
  // The recorded action was carried out on this object, so a widget that is missing or turns it
  // down means the game is in another state, not that the line is malformed.
  auto refused = [&]() { return Differs("the recording's " + kind + " on \"" + path + "\" is refused"); };
  // The type of the pointer passed in picks the component to look for; false means the object has
  // none.
  auto widget = [&]<class W>(W*& w) -> bool { return (w = o->GetComponent<W>()) != nullptr; };
  float v = 0, u = 0;
  if (kind == "click") {
    Button* b = nullptr;
    if (!widget(b)) return refused();
    if (!b->Click()) return refused();
  } else if (kind == "toggle") {
    Toggle* w = nullptr;
    if (!widget(w) || !w->Press()) return refused();
  } else if (kind == "slide" || kind == "slide01") {
    Slider* s = nullptr;
    if (t.size() != 3 || !Parse(t[2], v)) return Usage("ui-action slide PATH VALUE");
    if (!widget(s) || !(kind == "slide" ? s->Slide(v) : s->SlideNormalized(v))) return refused();
  } else if (kind == "wheel") {
    ScrollRect* s = nullptr;
    if (t.size() != 4 || !Parse(t[2], v) || !Parse(t[3], u)) return Usage("ui-action wheel PATH NOTCHES UNITS");
    if (!widget(s)) return refused();
    // Nothing is checked after the call, so for wheel and scroll just a missing ScrollRect counts
    // as refused.
    s->Wheel(v, u);
  } else if (kind == "scroll") {
    ScrollRect* s = nullptr;
    if (t.size() != 4 || !Parse(t[2], v) || !Parse(t[3], u)) return Usage("ui-action scroll PATH DX DY");
    if (!widget(s)) return refused();
    s->Scroll({v, u});
  } else if (kind == "choose") {
    Dropdown* d = nullptr;
    int i = 0;
    if (t.size() != 3 || !Parse(t[2], i)) return Usage("ui-action choose PATH INDEX");
    if (!widget(d) || !d->Choose(i)) return refused();
  } else if (kind == "type") {
    InputField* f = nullptr;
    if (t.size() != 3) return Usage("ui-action type PATH TEXT");
    if (!widget(f) || !f->Type(t[2])) return refused();
  } else {
    return ScriptResult::Bad("unknown ui-action " + kind);
  }
  return ScriptResult::Ok();
}

ScriptResult SessionReplay::SceneRequest(std::string_view rest) {
  if (auto r = RequireVerified(); !r.ok()) return r;
  auto t = Tokens(rest);
  int index = -1;
  // The index is read before the word is looked at, so a line without a proper number loads
  // nothing.
  if (!t || t->size() != 2 || !Parse((*t)[1], index)) return Usage("scene-request load|async|now BUILD_INDEX");
  SceneManager& sm = engine_.scenes();
  const std::string& how = (*t)[0];
  bool ok = false;
  if (how == "load")
    ok = sm.LoadScene(index);
  else if (how == "async")
    ok = sm.LoadSceneAsync(index) != nullptr;
  else if (how == "now")
    ok = sm.LoadNow(index) != nullptr;
  else
    return Usage("scene-request load|async|now BUILD_INDEX");
  // A usage error rather than a difference: the index does not fit this game's list of scenes,
  // whatever state the replay is in.
  if (!ok) return ScriptResult::Bad("no scene of build index " + std::to_string(index));
  return ScriptResult::Ok();
}

ScriptResult SessionReplay::AppEvent(std::string_view rest) {
  if (auto r = RequireVerified(); !r.ok()) return r;
  auto t = Tokens(rest);
  Application& app = engine_.application();
  // quit stands alone, while focus and pause need a 0 or 1, so it is dealt with before the
  // two-token test.
  if (t && t->size() == 1 && (*t)[0] == "quit") {
    app.Quit();
    return ScriptResult::Ok();
  }
  if (!t || t->size() != 2 || ((*t)[1] != "0" && (*t)[1] != "1")) return Usage("app-event focus|pause 0|1 / app-event quit");
  const bool on = (*t)[1] == "1";
  if ((*t)[0] == "focus")
    app.SetFocus(on);
  else if ((*t)[0] == "pause")
    app.SetPaused(on);
  else
    return Usage("app-event focus|pause 0|1 / app-event quit");
  return ScriptResult::Ok();
}

namespace {

// The widget layer while a recorded finger is replayed: the widgets' own
// actions are in the recording, so the finger only has to land where it did.
struct RecordedWidgets final : WidgetPointer {
  // Set by Finger before the router is called; it is the answer the router gets when it asks
  // whether a widget took the finger.
  bool tookIt = false;
  bool PointerDown(Vector2) override { return tookIt; }
  void PointerMove(Vector2) override {}
  void PointerUp(Vector2) override {}
};

}  // namespace

ScriptResult SessionReplay::Finger(std::string_view rest) {
  if (auto r = RequireVerified(); !r.ok()) return r;
  auto t = Tokens(rest);
  int finger = 0;
  Vector2 p;
  if (!t || t->size() < 4 || !Parse((*t)[1], finger) || !Parse((*t)[2], p.x) || !Parse((*t)[3], p.y))
    return Usage("finger down|move|up ID X Y [widget|other]");
  const std::string& what = (*t)[0];
  PointerRouter& router = engine_.pointer();
  RecordedWidgets widgets;
  widgets.tookIt = t->size() == 5 && (*t)[4] == "widget";
  // The router now points at a local object, so both ways out below have to take it back before
  // this method returns.
  router.SetWidgetPointer(&widgets);
  // The number of tokens is part of the test: down needs its fifth word, and move and up must not
  // have one.
  if (what == "down" && t->size() == 5)
    router.Down(finger, p);
  else if (what == "move" && t->size() == 4)
    router.Move(finger, p);
  else if (what == "up" && t->size() == 4)
    router.Up(finger, p);
  else {
    router.SetWidgetPointer(nullptr);
    return Usage("finger down|move|up ID X Y [widget|other]");
  }
  router.SetWidgetPointer(nullptr);
  return ScriptResult::Ok();
}

ScriptResult SessionReplay::PointerScreen(std::string_view rest) {
  auto t = Tokens(rest);
  Vector2 size;
  if (!t || t->size() != 2 || !Parse((*t)[0], size.x) || !Parse((*t)[1], size.y)) return Usage("pointer-screen W H");
  engine_.pointer().SetScreenSize(size);
  return ScriptResult::Ok();
}

ScriptResult SessionReplay::CheckKey(std::string_view rest) {
  auto t = Tokens(rest);
  if (!t || t->size() != 2) return Usage("check-key KEY \"TYPE VALUE\"");
  // Merely noted until expect-checksum; nothing is compared yet. If a key comes twice, the later
  // value counts.
  pendingKeys_[(*t)[0]] = (*t)[1];
  return ScriptResult::Ok();
}

ScriptResult SessionReplay::CheckObject(std::string_view rest) {
  auto t = Tokens(rest);
  ObjectState o;
  if (!t || t->size() != 5 || ((*t)[1] != "active" && (*t)[1] != "inactive") || !Parse((*t)[2], o.x) ||
      !Parse((*t)[3], o.y) || !Parse((*t)[4], o.z))
    return Usage("check-object PATH active|inactive X Y Z");
  o.active = (*t)[1] == "active";
  pendingObjects_[(*t)[0]] = o;
  return ScriptResult::Ok();
}

ScriptResult SessionReplay::CheckObjectGone(std::string_view rest) {
  auto t = Tokens(rest);
  if (!t || t->size() != 1) return Usage("check-object-gone PATH");
  pendingGone_.push_back((*t)[0]);
  return ScriptResult::Ok();
}

ScriptResult SessionReplay::ExpectChecksum(std::string_view rest) {
  auto t = Tokens(rest);
  int frame = 0;
  std::optional<uint64_t> storeHash, sceneHash;
  if (!t || t->size() != 3 || !Parse((*t)[0], frame) || !(storeHash = ParseHash((*t)[1])) || !(sceneHash = ParseHash((*t)[2])))
    return Usage("expect-checksum FRAME STORE_HASH SCENE_HASH");
  // Tested first, since the state of two different frames would differ anyway and the message
  // would then point at the wrong cause.
  if (engine_.time().frameCount() != frame)
    return Differs("the recording checks frame " + std::to_string(frame) + " here, the replay is at frame " +
                   std::to_string(engine_.time().frameCount()));
  // What the recording had: what matched last time, with the changes it lists.
  StoreState expectedStore = lastStore_;
  for (auto& [k, v] : pendingKeys_) expectedStore[k] = v;
  SceneMap expectedScene = lastScene_;
  // Removals come before additions, so a path named in both lists ends up present.
  for (auto& p : pendingGone_) expectedScene.erase(p);
  for (auto& [p, o] : pendingObjects_) expectedScene[p] = o;
  // Emptied before the comparisons, so nothing is left over for the next check whichever way this
  // one ends.
  pendingKeys_.clear();
  pendingObjects_.clear();
  pendingGone_.clear();

  StoreState store = CaptureStore(engine_.prefs());
  // The hash decides. The expected contents are rebuilt from the listed changes and serve to name
  // the difference; when they show none, a general message is used.
  if (HashOf(store) != *storeHash) {
    std::string what = FirstDifference(expectedStore, store);
    return Differs(what.empty() ? "the store's checksum differs" : what);
  }
  SceneState scene = CaptureScene(engine_);
  if (HashOf(scene) != *sceneHash) {
    std::string what = FirstDifference(expectedScene, scene);
    // SceneMap is sorted by path and has lost the tree order, while the hash depends on it. A hash
    // that differs with no object to name is therefore put down to the order.
    return Differs(what.empty() ? "the scene tree holds the same objects in another order" : what);
  }
  // The hashes match, so what was found here stands for what the recording had, and the next check
  // lines build on it.
  lastStore_ = std::move(store);
  lastScene_.clear();
  for (auto& [p, o] : scene) lastScene_.emplace(p, o);
  lastRevision_ = engine_.prefs().revision();
  // Confirms the store change noted after the frame, so the next frame or action gets past
  // RequireVerified.
  storeChangedAt_.reset();
  lastGoodFrame_ = frame;
  return ScriptResult::Ok();
}

}  // namespace engine
