/*
 * Plays a text script against a running engine, one command per line, and stops at the first line
 * that does not succeed. Run hands each line to Execute, which finds the command word in the table
 * from Commands or among the added commands; a handler there parses its ScriptArgs and passes
 * typed values to a method that acts or checks and answers with a ScriptResult. The commands let
 * time pass through Frame, which writes the held controls to Input and then steps the engine by
 * one fixed frame, so waits, holds and drives are loops over it. Between commands the runner
 * remembers the controls to release, whether the start scene has been dealt with, and how far
 * earlier checks have read the log and the event file.
 */
#include "engine/script/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <system_error>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {

// ---- reading a command line ----------------------------------------------

namespace {

// Line ends are not in the set: ForEachLine cuts the newline and one carriage return before a line
// gets here.
constexpr std::string_view kSpaces = " \t";

// The result is a view into the caller's text and must not outlive it. Text of blanks alone gives
// an empty view.
std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(kSpaces);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(kSpaces);
  return s.substr(b, e - b + 1);
}

// Keeps a message on one line: a newline, a tab and a double quote in the text are each written as
// a backslash and one more character.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '"')
      out += "\\\"";
    else
      out += c;
  }
  out += '"';
  return out;
}

// Reads the whole of s as a number of type T, with no blanks allowed around it. When this returns
// false, out may already have been changed, so callers use it only after true.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  // from_chars accepts a leading minus but not a plus, so the plus is dropped first and "+3" reads
  // as 3.
  if (s.front() == '+') s.remove_prefix(1);
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // Text left over is a failure, as is a value out of range for T. "12x" is refused, and so is
  // "1.5" read as an int, because from_chars stops at the dot and leaves p short of end.
  if (ec != std::errc() || p != end) return false;
  // from_chars also reads "inf" and "nan"; they are turned down here, so callers can count on a
  // finite value.
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
  return true;
}

// Shortest text that reads back as the same float: 1.5f is "1.5".
std::string FloatText(float v) {
  // The shortest form of a float fits easily in 64 characters; to_string is just a fallback.
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::to_string(v);
}

// The bare value without its type or quotes, so it can be compared with the text of a script.
// std::get throws if the variant holds none of the three types, so a type added to StoreValue
// needs its own branch here.
std::string ValueText(const StoreValue& v) {
  if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) return FloatText(*f);
  return std::get<std::string>(v);
}

}  // namespace

// The arguments after the command word. Tokens are separated by spaces; a
// token in double quotes may hold spaces. Rest() takes the remainder of the
// line as one text.
struct ScriptArgs {
  std::string_view command;
  // What is still unread. Next cuts tokens off its front and Rest empties it. Both fields are
  // views into the script line, which has to stay alive while the arguments are in use.
  std::string_view rest;

  // Handlers ask this after their last token, so that surplus words give a usage message and are
  // not silently dropped.
  bool Empty() const { return Trim(rest).empty(); }
  // Takes the next token into out. At the end of the line it returns false and leaves out as it
  // was, which is how optional arguments are recognised.
  bool Next(std::string& out) {
    // With only blanks left the search gives npos; min turns that into the size, so substr yields
    // an empty view and does not throw.
    rest = rest.substr(std::min(rest.size(), rest.find_first_not_of(kSpaces)));
    if (rest.empty()) return false;
    if (rest.front() == '"') {
      size_t close = rest.find('"', 1);
      // Without a closing quote the token is read as a plain one, up to the next blank, and keeps
      // its opening quote.
      if (close != std::string_view::npos) {
        out.assign(rest.substr(1, close - 1));
        // The token ends at the quote itself, no blank needed: "a"b gives a and then b.
        rest.remove_prefix(close + 1);
        return true;
      }
    }
    size_t end = std::min(rest.size(), rest.find_first_of(kSpaces));
    out.assign(rest.substr(0, end));
    rest.remove_prefix(end);
    return true;
  }
  std::string Rest() {
    std::string_view t = Trim(rest);
    rest = {};
    // Drops one outer pair of quotes, which is how a script keeps blanks at the ends of a text;
    // quotes further in stay. The size test stops a lone quote from counting as both ends.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    return std::string(t);
  }
};

namespace {

// An empty form leaves out the space too, so a command without arguments reads "usage: touch".
ScriptResult Usage(const ScriptArgs& a, std::string_view form) {
  return ScriptResult::Bad(std::string("usage: ") + std::string(a.command) + (form.empty() ? "" : " ") + std::string(form));
}

// Most commands take one argument, the rest of the line (a path may hold
// spaces unquoted); none takes it empty.
template <class Then>
ScriptResult WithRest(ScriptArgs& a, std::string_view form, Then&& then) {
  // A named string, so that the views which then takes of it stay valid for the whole call.
  const std::string rest = a.Rest();
  // A quoted empty text counts as empty as well, since Rest has already removed the quotes.
  if (rest.empty()) return Usage(a, form);
  return then(rest);
}

}  // namespace

// For an expectation the game did not meet. It has its own exit code, so a caller can tell it from
// Bad, which stands for a line that cannot be carried out as written.
ScriptResult ScriptResult::Failed(std::string expected, std::string found) {
  ScriptResult r;
  r.exitCode = kFailed;
  // Built before the two moves below, which leave expected and found without their text.
  r.message = "expected " + expected + ", found " + found;
  r.expected = std::move(expected);
  r.found = std::move(found);
  return r;
}

// Sets the message alone; expected and found keep their defaults.
ScriptResult ScriptResult::Bad(std::string message) {
  ScriptResult r;
  r.exitCode = kBadScript;
  r.message = std::move(message);
  return r;
}

// ---- path resolution -------------------------------------------------------

namespace {

// Empty parts are kept: "a//b" gives "a", "" and "b", and an empty path gives one empty part. The
// list therefore has at least one entry, and it is Find that refuses the empty ones. The parts are
// views into path.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (true) {
    size_t slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

// The direct path parts[i..] below `o`; same-named siblings are tried in
// child order.
SceneObject* Direct(SceneObject* o, const std::vector<std::string_view>& parts, size_t i) {
  // All parts are used up, so this object is the match. A path of one part ends here on the first
  // call.
  if (i == parts.size()) return o;
  for (int c = 0; c < o->childCount(); ++c) {
    SceneObject* ch = o->GetChild(c);
    if (ch->name() != parts[i]) continue;
    // A child with the right name but without the rest of the path does not end the search. With
    // two siblings "A", of which only the second has a "B", "A/B" is found under the second.
    if (SceneObject* f = Direct(ch, parts, i + 1)) return f;
  }
  return nullptr;
}

// Lists the object itself and then everything below it, parents before children. Activity is not
// tested, so callers that care must do so.
void Collect(SceneObject* o, std::vector<SceneObject*>& out) {
  out.push_back(o);
  for (int c = 0; c < o->childCount(); ++c) Collect(o->GetChild(c), out);
}

// Takes the list by value so that callers can move theirs in. The sort is stable: objects with
// equal creation indexes stay in the order Collect gave them.
std::vector<SceneObject*> InCreationOrder(std::vector<SceneObject*> v) {
  std::stable_sort(v.begin(), v.end(),
                   [](SceneObject* a, SceneObject* b) { return a->creationIndex() < b->creationIndex(); });
  return v;
}

// Leaves out the object itself, so the next part of a path has to match something strictly below
// it.
std::vector<SceneObject*> DescendantsInCreationOrder(SceneObject* o) {
  std::vector<SceneObject*> all;
  for (int c = 0; c < o->childCount(); ++c) Collect(o->GetChild(c), all);
  return InCreationOrder(std::move(all));
}

// parts[i..], each at any depth below the previous one.
SceneObject* Deep(SceneObject* o, const std::vector<std::string_view>& parts, size_t i) {
  if (i == parts.size()) return o;
  // Each level of the recursion lists and sorts a whole subtree again, so a path of many parts
  // over a large scene costs far more than Direct does.
  for (SceneObject* d : DescendantsInCreationOrder(o)) {
    if (d->name() != parts[i]) continue;
    // As in Direct, a dead end below one match moves on to the next object of that name.
    if (SceneObject* f = Deep(d, parts, i + 1)) return f;
  }
  return nullptr;
}

// Needs at least one part, since parts[0] is read without a test. Roots of the same name are tried
// in scene order until one holds the rest of the path.
SceneObject* FromRoots(const Scene& scene, const std::vector<std::string_view>& parts) {
  for (int r = 0; r < scene.rootCount(); ++r) {
    SceneObject* root = scene.GetRoot(r);
    if (root->name() != parts[0]) continue;
    if (SceneObject* f = Direct(root, parts, 1)) return f;
  }
  return nullptr;
}

// The active scene comes first and may be absent; the persistent scene is always in the list.
// Searches take the first hit, so an object in the active scene wins over one at the same path in
// the persistent scene.
std::vector<Scene*> LoadedScenes(Engine& e) {
  std::vector<Scene*> scenes;
  if (Scene* a = e.scenes().activeScene()) scenes.push_back(a);
  scenes.push_back(&e.scenes().persistentScene());
  return scenes;
}

}  // namespace

SceneObject* ScriptRunner::Find(std::string_view path) const {
  path = Trim(path);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (path.empty()) return nullptr;
  const bool anywhere = path.starts_with("**/");
  if (anywhere) path.remove_prefix(3);
  std::vector<std::string_view> parts = SplitPath(path);
  // Refuses a leading slash and doubled slashes, which would otherwise match objects with an empty
  // name.
  if (std::any_of(parts.begin(), parts.end(), [](std::string_view p) { return p.empty(); })) return nullptr;

  std::vector<Scene*> scenes = LoadedScenes(engine_);
  if (!anywhere) {
    for (Scene* s : scenes)
      if (SceneObject* f = FromRoots(*s, parts)) return f;
    Scene& persistent = engine_.scenes().persistentScene();
    // The persistent scene's own name may lead the path, as in NAME/A/B. This comes after the
    // plain search, so a root object with that name and a matching path wins. More than one part
    // is required so that the list given to FromRoots is not empty.
    if (parts.size() > 1 && parts[0] == persistent.name()) {
      std::vector<std::string_view> rest(parts.begin() + 1, parts.end());
      return FromRoots(persistent, rest);
    }
    return nullptr;
  }
  for (Scene* s : scenes) {
    std::vector<SceneObject*> all;
    for (int r = 0; r < s->rootCount(); ++r) Collect(s->GetRoot(r), all);
    // Anchors are tried from the oldest object to the newest, so the answer does not depend on
    // where in the hierarchy they sit.
    for (SceneObject* anchor : InCreationOrder(std::move(all))) {
      if (anchor->name() != parts[0]) continue;
      if (SceneObject* f = Direct(anchor, parts, 1)) return f;
      if (SceneObject* f = Deep(anchor, parts, 1)) return f;
    }
  }
  return nullptr;
}

// ---- describing what the player sees ---------------------------------------

std::optional<std::string> ScriptRunner::TextOf(const SceneObject& object) {
  // Text is asked first, so it wins on an object that has both. No value means the object has
  // neither, which ExpectText reports as a bad line, not as empty text.
  if (auto* t = object.GetComponent<Text>()) return t->text();
  if (auto* f = object.GetComponent<InputField>()) return f->text();
  return std::nullopt;
}

// Searches a snapshot of the whole store. The value comes back as bare text without its type; no
// value means the key is not stored.
std::optional<std::string> ScriptRunner::PrefText(std::string_view key) const {
  for (auto& [k, v] : engine_.prefs().Snapshot())
    if (k == key) return ValueText(v);
  return std::nullopt;
}

namespace {

// Words the reason so that it follows "found" in a message, and names the nearest inactive
// ancestor. Meant for an object already known not to be active in the hierarchy; it does not test
// that itself.
std::string InactiveReason(const SceneObject& o) {
  if (!o.activeSelf()) return "it inactive";
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (!p->activeSelf()) return "it hidden: " + Quote(p->name()) + " above it is inactive";
  return "it inactive";
}

// The object's own switch is looked at first: "[inactive]" means it is off itself, "[hidden]" that
// it is on but something above it is off.
std::string Flags(const SceneObject& o) {
  if (!o.activeSelf()) return " [inactive]";
  if (!o.activeInHierarchy()) return " [hidden]";
  return "";
}

// Empty for a widget in its usual state, else words with a leading space to append. CanvasGroup
// locks are not shown here; WhyNotOperable looks at those.
std::string WidgetState(const Selectable& s) {
  std::string out;
  if (!s.interactable()) out += " not-interactable";
  if (!s.enabled()) out += " disabled";
  return out;
}

// One piece of text per component of a known kind; other kinds add nothing. The casts are tried in
// this order and the first that fits decides, so a type derived from another in the chain has to
// stand before its base.
std::string DescribeComponents(const SceneObject& o) {
  std::string out;
  for (auto& c : o.components()) {
    if (auto* t = dynamic_cast<const Text*>(c.get())) {
      out += " Text " + Quote(t->text());
    } else if (auto* b = dynamic_cast<const Button*>(c.get())) {
      out += " Button" + WidgetState(*b);
    } else if (auto* s = dynamic_cast<const Slider*>(c.get())) {
      out += " Slider " + FloatText(s->value()) + " [" + FloatText(s->minValue) + ".." + FloatText(s->maxValue) +
             (s->wholeNumbers ? " whole" : "") + "]" + WidgetState(*s);
    } else if (auto* f = dynamic_cast<const InputField*>(c.get())) {
      out += " InputField " + Quote(f->text()) + WidgetState(*f);
    } else if (auto* g = dynamic_cast<const Toggle*>(c.get())) {
      out += std::string(" Toggle ") + (g->isOn() ? "on" : "off") + WidgetState(*g);
    } else if (auto* d = dynamic_cast<const Dropdown*>(c.get())) {
      out += " Dropdown " + std::to_string(d->value()) + " " + Quote(d->selectedText()) + WidgetState(*d);
    } else if (auto* i = dynamic_cast<const Image*>(c.get())) {
      // An image is listed only when it is of the filled type, with its fill amount.
      if (i->type == ImageType::Filled) out += " Image fill " + FloatText(i->fill());
    }
  }
  return out;
}

// One line per object, two spaces further in for each level, with the children following their
// parent.
void DescribeInto(const SceneObject& o, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += o.name();
  out += Flags(o);
  out += DescribeComponents(o);
  out += '\n';
  for (int c = 0; c < o.childCount(); ++c) DescribeInto(*o.GetChild(c), depth + 1, out);
}

}  // namespace

// Empty when the player could operate the widget, else a reason worded to follow "found". The
// first obstacle in this order is the one reported. It does not look at what lies over the widget;
// WhyCovered does that for commands that put down a finger.
std::string ScriptRunner::WhyNotOperable(const Selectable& w) {
  const SceneObject& o = *w.gameObject();
  if (!o.activeInHierarchy()) return InactiveReason(o);
  if (!w.enabled()) return "it disabled";
  if (!w.interactable()) return "it not interactable";
  if (!CanvasGroup::GroupsAllowInteraction(&o)) return "it locked by a CanvasGroup above it";
  if (!CanvasGroup::GroupsBlockRaycasts(&o)) return "it out of reach: a CanvasGroup above it lets taps through";
  return "";
}

// Describes one object and all below it, or with null the loaded scenes, each under a header line
// with its roots one level in.
std::string ScriptRunner::DescribeTree(const SceneObject* object) const {
  std::string out;
  if (object) {
    DescribeInto(*object, 0, out);
    return out;
  }
  for (Scene* s : LoadedScenes(engine_)) {
    // Left out while empty, so that with no active scene the text stays empty and becomes "no
    // scene loaded" below.
    if (s == &engine_.scenes().persistentScene() && s->rootCount() == 0) continue;
    out += "scene " + Quote(s->name());
    if (s->buildIndex() >= 0) out += " (build index " + std::to_string(s->buildIndex()) + ")";
    out += '\n';
    for (int r = 0; r < s->rootCount(); ++r) DescribeInto(*s->GetRoot(r), 1, out);
  }
  if (out.empty()) out = "no scene loaded\n";
  return out;
}

// ---- the runner ------------------------------------------------------------

ScriptRunner::ScriptRunner(Engine& engine, std::ostream* out) : engine_(engine), out_(out) {}

// Does nothing without a stream. Each text is flushed, so an echoed command can be seen while it
// is still running.
void ScriptRunner::Print(const std::string& text) {
  if (!out_) return;
  *out_ << text;
  out_->flush();
}

// Steps the game by one frame, or returns false without stepping once the game has asked to quit.
// Loops over it must stop on false, as no more time will pass.
bool ScriptRunner::Frame() {
  if (engine_.application().quitRequested()) return false;
  // Before the engine's frame, so the game reads the held controls in this very frame.
  ApplyHeld();
  engine_.Frame(kFrameTime);
  return true;
}

// The built-in commands by name. The last field marks a setup command, one that neither brings up
// the start scene in Execute nor ends the search in StartsWithLoad. A new command that needs a
// scene must have it false.
const std::vector<ScriptRunner::CommandInfo>& ScriptRunner::Commands() {
  // Built once and kept, so the pointers that FindCommand returns stay valid.
  static const std::vector<CommandInfo> table = {
      {"load", &ScriptRunner::DoLoad, false},
      {"wait", &ScriptRunner::DoWait, false},
      {"frames", &ScriptRunner::DoFrames, false},
      {"click", &ScriptRunner::DoClick, false},
      {"slide", &ScriptRunner::DoSlide, false},
      {"type", &ScriptRunner::DoType, false},
      {"place", &ScriptRunner::DoPlace, false},
      {"move", &ScriptRunner::DoMove, false},
      {"touch", &ScriptRunner::DoTouch, false},
      {"seed", &ScriptRunner::DoSeed, true},
      {"next-random", &ScriptRunner::DoNextRandom, true},
      {"set-pref", &ScriptRunner::DoSetPref, true},
      {"expect-active", &ScriptRunner::DoExpectActive, false},
      {"expect-inactive", &ScriptRunner::DoExpectInactive, false},
      {"expect-text", &ScriptRunner::DoExpectText, false},
      {"expect-pref", &ScriptRunner::DoExpectPref, true},
      {"expect-scene", &ScriptRunner::DoExpectScene, false},
      {"dump-scene", &ScriptRunner::DoDumpScene, false},
      {"dump-prefs", &ScriptRunner::DoDumpPrefs, true},
      // The player's controls and what they show.
      {"hold", &ScriptRunner::DoHold, false},
      {"press", &ScriptRunner::DoPress, false},
      {"stick", &ScriptRunner::DoStick, false},
      {"drag", &ScriptRunner::DoDrag, false},
      {"drive-to", &ScriptRunner::DoDriveTo, false},
      {"walk-to", &ScriptRunner::DoWalkTo, false},
      {"toggle", &ScriptRunner::DoToggle, false},
      {"app-pause", &ScriptRunner::DoAppPause, false},
      {"app-resume", &ScriptRunner::DoAppResume, false},
      {"expect-near", &ScriptRunner::DoExpectNear, false},
      {"expect-speed", &ScriptRunner::DoExpectSpeed, false},
      {"expect-pref-range", &ScriptRunner::DoExpectPrefRange, true},
      {"expect-no-pref", &ScriptRunner::DoExpectNoPref, true},
      {"expect-interactable", &ScriptRunner::DoExpectInteractable, false},
      {"expect-not-interactable", &ScriptRunner::DoExpectNotInteractable, false},
      {"expect-value", &ScriptRunner::DoExpectValue, false},
      {"expect-tag", &ScriptRunner::DoExpectTag, false},
      {"expect-log", &ScriptRunner::DoExpectLog, false},
      {"expect-event", &ScriptRunner::DoExpectEvent, false},
      {"expect-muted", &ScriptRunner::DoExpectMuted, false},
      {"expect-unmuted", &ScriptRunner::DoExpectUnmuted, false},
  };
  return table;
}

// Knows the built-in commands only; the names are case-sensitive and null means none fits. Execute
// looks through the added ones itself.
const ScriptRunner::CommandInfo* ScriptRunner::FindCommand(std::string_view name) {
  for (auto& c : Commands())
    if (c.name == name) return &c;
  return nullptr;
}

namespace {

// The command word and what follows it; empty for blank and comment lines.
std::pair<std::string_view, std::string_view> SplitCommand(std::string_view line) {
  line = Trim(line);
  // A # starts a comment only as the first character after the blanks. Further along it belongs to
  // the arguments, so a text or name may hold one.
  if (line.empty() || line.front() == '#') return {};
  size_t end = std::min(line.size(), line.find_first_of(kSpaces));
  // The second view still begins with the separating blank, which Next and Rest skip.
  return {line.substr(0, end), line.substr(end)};
}

// Calls fn with each line and its number, counted from 1, until fn returns false. Blank lines are
// passed on too, so the numbers agree with those of a text editor. A newline at the very end adds
// no extra line.
template <class F>
void ForEachLine(std::string_view text, F fn) {
  int number = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // Without the npos test, npos + 1 would wrap to 0 and the same line would come round forever.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Accepts scripts with Windows line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!fn(++number, line)) return;
  }
}

}  // namespace

// Whether the first command that is not setup is "load". A script that begins with "seed 5" and
// then "load Town" gives true. A word outside the built-in table ends the search with false, as
// does a script of setup commands alone.
bool ScriptRunner::StartsWithLoad(std::string_view scriptText) {
  bool loads = false;
  ForEachLine(scriptText, [&](int, std::string_view line) {
    auto [word, rest] = SplitCommand(line);
    if (word.empty()) return true;
    const CommandInfo* c = FindCommand(word);
    if (c && c->setup) return true;
    loads = word == "load";
    return false;
  });
  return loads;
}

// Runs one line; blank and comment lines succeed and do nothing. allowStartScene is true for lines
// of a whole script and false for single lines from RunLine.
ScriptResult ScriptRunner::Execute(std::string_view line, bool allowStartScene) {
  auto [word, rest] = SplitCommand(line);
  if (word.empty()) return ScriptResult::Ok();
  const CommandInfo* c = FindCommand(word);
  if (!c) {
    // Reached only when no built-in command has the name, so an added command cannot replace a
    // built-in one.
    for (const Extra& x : extras_)
      if (x.name == word) {
        // Marks the run as started without loading the start scene, so a later built-in command
        // will not load it either.
        if (!x.setup) started_ = true;
        if (echo_) Print("> " + std::string(Trim(line)) + "\n");
        return x.run(rest);
      }
    return ScriptResult::Bad("unknown command " + Quote(word));
  }
  // The first command that is not setup brings up the start scene. Setup commands before it
  // therefore take effect first, so a seed or a preference is in place when the scene loads.
  if (allowStartScene && !c->setup && !started_) {
    // Set before the load is tried, so this is done at most once, whatever comes of it.
    started_ = true;
    // No start scene is needed when the script loads its own, when none was chosen (a negative
    // index) or when a scene is already active.
    if (word != "load" && startScene_ >= 0 && !engine_.scenes().activeScene()) {
      if (!engine_.scenes().LoadNow(startScene_))
        return ScriptResult::Bad("the start scene (build index " + std::to_string(startScene_) + ") is not registered");
    }
  }
  // Told of the command before it runs and before its arguments are checked, so it also hears of
  // lines that then fail.
  if (commandObserver_) commandObserver_(word, Trim(line));
  if (echo_) Print("> " + std::string(Trim(line)) + "\n");
  ScriptArgs args{word, rest};
  return (this->*(c->handler))(args);
}

// For a single command from outside a script: no start scene is loaded, and the result carries no
// line number or source name.
ScriptResult ScriptRunner::RunLine(std::string_view line) { return Execute(line, false); }

// Names are not checked for duplicates. Of two added commands with the same name the one added
// first runs.
void ScriptRunner::AddCommand(std::string name, ExtraCommand run, bool setup) {
  extras_.push_back({std::move(name), std::move(run), setup});
}

// Runs the script up to the first line that is not ok. On success the result holds the output of
// all lines together; otherwise it is the failing line's result with the earlier output put before
// its own.
ScriptResult ScriptRunner::Run(std::string_view scriptText, std::string_view sourceName) {
  ScriptResult result;
  // A build failure that was there before the run is not blamed on one of its lines.
  const bool failedBefore = !engine_.scenes().buildFailure().empty();
  ForEachLine(scriptText, [&](int number, std::string_view line) {
    ScriptResult r = Execute(line, true);
    // A scene that could not be built fails the run where it happened, not
    // later at some object the broken scene never made.
    if (!failedBefore && !engine_.scenes().buildFailure().empty())
      r = ScriptResult::Failed("every scene to build", "the scene " + engine_.scenes().buildFailure());
    if (r.ok()) {
      result.output += r.output;
      return true;
    }
    r.line = number;
    // Gives messages such as "a.txt:3: click Menu/Play: no object at ...", so the reader sees the
    // place, the line and the cause together.
    r.message = std::string(sourceName) + ":" + std::to_string(number) + ": " + std::string(Trim(line)) + ": " + r.message;
    // Joined while result still holds the earlier output, as the next statement replaces it.
    r.output = result.output + r.output;
    result = std::move(r);
    return false;
  });
  return result;
}

// ---- commands --------------------------------------------------------------

ScriptResult ScriptRunner::Load(std::string_view scene) {
  SceneManager& sm = engine_.scenes();
  // The name is tried first, so a scene that is called "2" wins over build index 2.
  int index = sm.BuildIndexOf(scene);
  if (index < 0) {
    int n = -1;
    // A number is accepted only if the scene manager has a name for that index.
    if (ParseNumber(scene, n) && !sm.NameOf(n).empty()) index = n;
  }
  if (index < 0) return ScriptResult::Bad("unknown scene " + Quote(scene));
  bool arrived = false;
  // The callback refers to local variables, so it has to be removed before this method returns.
  int token = sm.AddSceneLoaded([&](Scene& s) {
    // Only the requested scene counts. Another load that finishes first raises the same event and
    // must not end the wait.
    if (s.buildIndex() == index) arrived = true;
  });
  sm.LoadScene(index);
  // Loads already in flight go first; give them a generous while.
  for (int i = 0; i < 600 && !arrived && Frame(); ++i) {
  }
  sm.RemoveSceneLoaded(token);
  // Also reached when the game quits during the load, since Frame then ends the loop.
  if (!arrived) return ScriptResult::Failed("scene " + Quote(scene) + " to load", "scene " + Quote(sm.activeSceneName()));
  return ScriptResult::Ok();
}

ScriptResult ScriptRunner::Wait(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return ScriptResult::Bad("wait needs a number of seconds of 0 or more");
  // Game time, counted per frame: a frame at time scale 0 adds no game
  // time, so it counts as its real length instead.
  const double realFrames = std::ceil(seconds / kFrameTime - 1e-6);
  const double maxFrames = realFrames * 1000 + 1;  // a crawling time scale still ends
  double passed = 0;
  // The tolerance keeps a sum of frame times that falls a hair short from costing one more frame.
  // The counter is a double because the limit may be larger than an int can hold.
  for (double n = 0; passed < seconds - 1e-4 && n < maxFrames; ++n) {
    // A quit ends the wait early, and the command still succeeds.
    if (!Frame()) break;
    const Time& t = engine_.time();
    // At half time scale each frame adds half its length, so "wait 1" takes twice as many frames
    // as at full scale.
    passed += t.deltaTime() > 0 ? t.deltaTime() : t.unscaledDeltaTime();
  }
  return ScriptResult::Ok();
}

// Counts engine frames whatever the time scale is. A quit ends it early and is no failure.
ScriptResult ScriptRunner::Frames(int frames) {
  if (frames < 0) return ScriptResult::Bad("frames needs a count of 0 or more");
  for (int i = 0; i < frames && Frame(); ++i) {
  }
  return ScriptResult::Ok();
}

namespace {

// Counts as a mistake in the script and not as a failed check. Even expect-inactive gives this for
// a path that leads nowhere, so a misspelt path cannot pass.
ScriptResult NoObject(std::string_view path) { return ScriptResult::Bad("no object at " + Quote(path)); }

// Finds the object at path and its component of type W; out is non-null whenever the result is ok.
// Whether the player can use the widget is for the caller to ask.
template <class W>
ScriptResult Widget(ScriptRunner& r, std::string_view path, std::string_view kind, W*& out) {
  SceneObject* o = r.Find(path);
  if (!o) return NoObject(path);
  out = o->GetComponent<W>();
  if (!out) return ScriptResult::Bad(Quote(path) + " has no " + std::string(kind));
  return ScriptResult::Ok();
}

// An empty reason means that no known obstacle was found but the widget itself said no.
ScriptResult NotOperable(std::string_view kind, const Selectable& w, std::string why) {
  if (why.empty()) why = "it refusing the player";
  return ScriptResult::Failed("a " + std::string(kind) + " the player can use at " + Quote(w.gameObject()->Path()), why);
}

}  // namespace

// Presses a button as the player would. The obstacles with a known reason are checked first so
// that the message can name them, then the button's own rule, and last whether a finger can reach
// it.
ScriptResult ScriptRunner::Click(std::string_view path) {
  Button* b = nullptr;
  if (auto r = Widget(*this, path, "Button", b); !r.ok()) return r;
  if (std::string why = WhyNotOperable(*b); !why.empty()) return NotOperable("button", *b, why);
  if (!b->CanClick()) return NotOperable("button", *b, "");
  // A tap at the button's place, as a finger would land there.
  return TapAt(*b->gameObject(), "button");
}

// Sets the slider through the widget itself and not with a finger, so unlike Click it does not
// notice something lying over it.
ScriptResult ScriptRunner::Slide(std::string_view path, float value) {
  Slider* s = nullptr;
  if (auto r = Widget(*this, path, "Slider", s); !r.ok()) return r;
  if (std::string why = WhyNotOperable(*s); !why.empty()) return NotOperable("slider", *s, why);
  if (!s->Slide(value)) return NotOperable("slider", *s, "");
  return ScriptResult::Ok();
}

ScriptResult ScriptRunner::Type(std::string_view path, std::string_view text) {
  InputField* f = nullptr;
  if (auto r = Widget(*this, path, "InputField", f); !r.ok()) return r;
  // Read-only is an obstacle of this widget alone, so it is added here once the common ones are
  // ruled out. As with Slide, no finger is involved.
  std::string why = WhyNotOperable(*f);
  if (why.empty() && f->readOnly) why = "it read-only";
  if (!why.empty()) return NotOperable("input field", *f, why);
  if (!f->Type(text)) return NotOperable("input field", *f, "");
  return ScriptResult::Ok();
}

namespace {

// A teleport: the body lands at rest, so a script's placement does not carry
// the speed it had somewhere else. Physics raises the triggers of the new
// place on its next fixed step.
void Teleport(SceneObject& o, Vector3 position, std::optional<Quaternion> rotation) {
  o.transform()->SetPosition(position);
  // Without a rotation the object keeps the one it has.
  if (rotation) o.transform()->SetRotation(*rotation);
  // A kinematic body is left out: it is moved by its transform and not by a velocity.
  if (auto* body = o.GetComponent<Rigidbody>(); body && !body->isKinematic()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
}

}  // namespace

// A given yaw replaces the whole rotation, so any pitch or roll the object had becomes 0.
ScriptResult ScriptRunner::Place(std::string_view path, float x, float y, float z, std::optional<float> yaw) {
  SceneObject* o = Find(path);
  if (!o) return NoObject(path);
  std::optional<Quaternion> heading;
  if (yaw) heading = Quaternion::Euler(0, *yaw, 0);
  Teleport(*o, {x, y, z}, heading);
  return ScriptResult::Ok();
}

// Both paths are resolved before anything moves, so a bad second path leaves the object where it
// was. Only the position is taken over, not the heading.
ScriptResult ScriptRunner::Move(std::string_view path, std::string_view toPath) {
  SceneObject* o = Find(path);
  if (!o) return NoObject(path);
  SceneObject* to = Find(toPath);
  if (!to) return NoObject(toPath);
  Teleport(*o, to->transform()->position(), std::nullopt);
  return ScriptResult::Ok();
}

// Goes straight to Input and not through the pointer router, so widgets are not looked for under
// the point. The point is fixed at 960 by 540, whatever screen size the router reports.
ScriptResult ScriptRunner::Touch() {
  // The middle of a 1920x1080 screen; the tap is seen during the next frame.
  engine_.input().Tap({960, 540});
  Frame();
  return ScriptResult::Ok();
}

ScriptResult ScriptRunner::Seed(uint32_t seed) {
  engine_.random().Seed(seed);
  return ScriptResult::Ok();
}

// Queues the values in the order given.
ScriptResult ScriptRunner::NextRandom(const std::vector<double>& values) {
  for (double v : values) engine_.random().QueueNext(v);
  return ScriptResult::Ok();
}

// Nothing is written when the type is unknown or the value does not parse, so an old value
// survives a bad line.
ScriptResult ScriptRunner::SetPref(std::string_view key, std::string_view type, std::string_view value) {
  if (key.empty()) return ScriptResult::Bad("set-pref needs a key");
  Store& prefs = engine_.prefs();
  if (type == "int") {
    int v = 0;
    // Quotes in the script may have kept blanks at the ends; numbers drop them here, while the
    // string type stores them as they are.
    if (!ParseNumber(Trim(value), v)) return ScriptResult::Bad("not a whole number: " + Quote(value));
    prefs.SetInt(key, v);
  } else if (type == "float") {
    float v = 0;
    if (!ParseNumber(Trim(value), v)) return ScriptResult::Bad("not a number: " + Quote(value));
    prefs.SetFloat(key, v);
  } else if (type == "string") {
    prefs.SetString(key, value);
  } else {
    return ScriptResult::Bad("the type must be int, float or string, not " + Quote(type));
  }
  return ScriptResult::Ok();
}

// Activity in the hierarchy is what counts: an object that is switched on under an inactive parent
// is inactive here, and the message names that parent.
ScriptResult ScriptRunner::ExpectActiveState(std::string_view path, bool wantActive) {
  SceneObject* o = Find(path);
  if (!o) return NoObject(path);
  if (o->activeInHierarchy() == wantActive) return ScriptResult::Ok();
  std::string what = Quote(o->Path());
  if (wantActive) return ScriptResult::Failed(what + " active", InactiveReason(*o));
  return ScriptResult::Failed(what + " inactive", "it active");
}

ScriptResult ScriptRunner::ExpectActive(std::string_view path) { return ExpectActiveState(path, true); }
ScriptResult ScriptRunner::ExpectInactive(std::string_view path) { return ExpectActiveState(path, false); }

ScriptResult ScriptRunner::ExpectText(std::string_view path, std::string_view text) {
  SceneObject* o = Find(path);
  if (!o) return NoObject(path);
  std::optional<std::string> shown = TextOf(*o);
  if (!shown) return ScriptResult::Bad(Quote(path) + " has no Text or InputField");
  // An exact match, including case and blanks. An empty expected text is allowed and asks for
  // empty text.
  if (*shown == text) return ScriptResult::Ok();
  return ScriptResult::Failed(Quote(text), Quote(*shown));
}

ScriptResult ScriptRunner::ExpectPref(std::string_view key, std::string_view value) {
  std::optional<StoreValue> stored;
  for (auto& [k, v] : engine_.prefs().Snapshot())
    if (k == key) stored = v;
  if (!stored) return ScriptResult::Failed(Quote(key) + " = " + Quote(value), Quote(key) + " absent");
  const std::string text = ValueText(*stored);
  // The stored type is not compared: the int 3 and the string "3" both equal the text 3.
  bool same = text == value;
  // A number may be written another way ("1.50", "+3") and still be it.
  if (!same) {
    if (auto* i = std::get_if<int>(&*stored)) {
      int v = 0;
      // "+3" equals a stored 3, but "3.0" does not, because it does not parse as an int.
      same = ParseNumber(Trim(value), v) && v == *i;
    } else if (auto* f = std::get_if<float>(&*stored)) {
      float v = 0;
      // Exact equality is enough here: the script's text is rounded to the nearest float just as
      // the stored value was, so 0.1 finds a stored 0.1f.
      same = ParseNumber(Trim(value), v) && v == *f;
    }
  }
  if (same) return ScriptResult::Ok();
  return ScriptResult::Failed(Quote(key) + " = " + Quote(value), Quote(key) + " = " + DescribeValue(*stored));
}

ScriptResult ScriptRunner::ExpectScene(std::string_view name) {
  std::string active = engine_.scenes().activeSceneName();
  if (active == name) return ScriptResult::Ok();
  return ScriptResult::Failed("scene " + Quote(name), active.empty() ? "no scene" : "scene " + Quote(active));
}

// A blank path leaves the object null, which makes DescribeTree show the loaded scenes.
ScriptResult ScriptRunner::DumpScene(std::string_view path) {
  const SceneObject* o = nullptr;
  if (!Trim(path).empty()) {
    o = Find(path);
    if (!o) return NoObject(path);
  }
  ScriptResult r;
  r.output = DescribeTree(o);
  // The text is printed at once and also returned, so Run can gather it in the output of the whole
  // script.
  Print(r.output);
  return r;
}

ScriptResult ScriptRunner::DumpPrefs() {
  ScriptResult r;
  // DescribeValue is used in place of the bare ValueText that comparisons use.
  for (auto& [k, v] : engine_.prefs().Snapshot()) r.output += k + " = " + DescribeValue(v) + "\n";
  if (r.output.empty()) r.output = "no stored keys\n";
  Print(r.output);
  return r;
}

// ---- argument parsing per command -------------------------------------------

ScriptResult ScriptRunner::DoLoad(ScriptArgs& a) {
  return WithRest(a, "SCENE", [&](const std::string& scene) { return Load(scene); });
}

ScriptResult ScriptRunner::DoWait(ScriptArgs& a) {
  std::string s;
  double seconds = 0;
  // All three conditions share one answer: no argument, a surplus word, or a text that is not a
  // number.
  if (!a.Next(s) || !a.Empty() || !ParseNumber(std::string_view(s), seconds)) return Usage(a, "SECONDS");
  return Wait(seconds);
}

ScriptResult ScriptRunner::DoFrames(ScriptArgs& a) {
  std::string s;
  int n = 0;
  if (!a.Next(s) || !a.Empty() || !ParseNumber(std::string_view(s), n)) return Usage(a, "N");
  return Frames(n);
}

ScriptResult ScriptRunner::DoClick(ScriptArgs& a) {
  return WithRest(a, "PATH", [&](const std::string& path) { return Click(path); });
}

ScriptResult ScriptRunner::DoSlide(ScriptArgs& a) {
  std::string path, s;
  float v = 0;
  if (!a.Next(path) || !a.Next(s) || !a.Empty() || !ParseNumber(std::string_view(s), v)) return Usage(a, "PATH VALUE");
  return Slide(path, v);
}

ScriptResult ScriptRunner::DoType(ScriptArgs& a) {
  std::string path;
  if (!a.Next(path)) return Usage(a, "PATH TEXT");
  // The text may be empty, so "type PATH" alone enters empty text. The path is a token of its own
  // and needs quotes if it holds blanks; the text does not.
  return Type(path, a.Rest());
}

ScriptResult ScriptRunner::DoPlace(ScriptArgs& a) {
  std::string path, sx, sy, sz, syaw;
  float x = 0, y = 0, z = 0, yaw = 0;
  if (!a.Next(path) || !a.Next(sx) || !a.Next(sy) || !a.Next(sz) || !ParseNumber(std::string_view(sx), x) ||
      !ParseNumber(std::string_view(sy), y) || !ParseNumber(std::string_view(sz), z))
    return Usage(a, "PATH X Y Z [YAW]");
  std::optional<float> heading;
  // The yaw is optional: with no fifth token heading stays empty and the object keeps its
  // rotation.
  if (a.Next(syaw)) {
    if (!ParseNumber(std::string_view(syaw), yaw) || !a.Empty()) return Usage(a, "PATH X Y Z [YAW]");
    heading = yaw;
  }
  return Place(path, x, y, z, heading);
}

ScriptResult ScriptRunner::DoMove(ScriptArgs& a) {
  std::string path, to;
  if (!a.Next(path) || !a.Next(to) || !a.Empty()) return Usage(a, "PATH TO_PATH");
  return Move(path, to);
}

ScriptResult ScriptRunner::DoTouch(ScriptArgs& a) {
  if (!a.Empty()) return Usage(a, "");
  return Touch();
}

ScriptResult ScriptRunner::DoSeed(ScriptArgs& a) {
  std::string s;
  uint32_t seed = 0;
  if (!a.Next(s) || !a.Empty() || !ParseNumber(std::string_view(s), seed)) return Usage(a, "N");
  return Seed(seed);
}

ScriptResult ScriptRunner::DoNextRandom(ScriptArgs& a) {
  std::vector<double> values;
  std::string s;
  // All numbers are parsed before one is queued, so a bad one later in the line leaves the random
  // source untouched.
  while (a.Next(s)) {
    double v = 0;
    if (!ParseNumber(std::string_view(s), v)) return Usage(a, "N...");
    values.push_back(v);
  }
  if (values.empty()) return Usage(a, "N...");
  return NextRandom(values);
}

ScriptResult ScriptRunner::DoSetPref(ScriptArgs& a) {
  std::string key, type;
  if (!a.Next(key) || !a.Next(type)) return Usage(a, "KEY int|float|string VALUE");
  std::string value = a.Rest();
  // A string may be empty, and "set-pref KEY string" stores just that; the number types need a
  // value.
  if (type != "string" && value.empty()) return Usage(a, "KEY int|float|string VALUE");
  return SetPref(key, type, value);
}

ScriptResult ScriptRunner::DoExpectActive(ScriptArgs& a) {
  return WithRest(a, "PATH", [&](const std::string& path) { return ExpectActive(path); });
}

ScriptResult ScriptRunner::DoExpectInactive(ScriptArgs& a) {
  return WithRest(a, "PATH", [&](const std::string& path) { return ExpectInactive(path); });
}

ScriptResult ScriptRunner::DoExpectText(ScriptArgs& a) {
  std::string path;
  if (!a.Next(path)) return Usage(a, "PATH TEXT");
  return ExpectText(path, a.Rest());
}

ScriptResult ScriptRunner::DoExpectPref(ScriptArgs& a) {
  std::string key;
  if (!a.Next(key)) return Usage(a, "KEY VALUE");
  return ExpectPref(key, a.Rest());
}

ScriptResult ScriptRunner::DoExpectScene(ScriptArgs& a) {
  return WithRest(a, "NAME", [&](const std::string& name) { return ExpectScene(name); });
}

ScriptResult ScriptRunner::DoDumpScene(ScriptArgs& a) {
  // The rest of the line, so a name with spaces needs no quotes (quotes
  // work too, as everywhere).
  return DumpScene(a.Rest());
}

ScriptResult ScriptRunner::DoDumpPrefs(ScriptArgs& a) {
  if (!a.Empty()) return Usage(a, "");
  return DumpPrefs();
}

}  // namespace engine

// ---- the player's controls ---------------------------------------------------
//
// Everything below plays the game through its controls: held axes and
// buttons fed to Input before each frame, as the window's keys and sticks
// are; fingers put down through the engine's pointer router, as the window's
// mouse and touch screen are. Nothing here moves a body.

namespace engine {

namespace {

// 10 m/s are 36 km/h.
constexpr float kKmhPerMetrePerSecond = 3.6f;

// These names are axes even when the script gives no value. Other names without a value are held
// as buttons.
bool IsAxisName(std::string_view name) {
  return name == "Horizontal" || name == "Vertical" || name == "Mouse X" || name == "Mouse Y" || name == "Tilt";
}

// The buttons the game and its packages read; held as buttons even when a
// script gives them a value.
bool IsButtonName(std::string_view name) {
  for (std::string_view b : {"Jump", "Run", "Brake", "Nitro", "Crouch", "Cancel", "Fire1", "Submit"})
    if (name == b) return true;
  return false;
}

// Drops the height, so that distances and headings are measured along the ground.
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

std::string VecText(Vector3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

// Two decimals and no unit. The messages below also use it for seconds and km/h.
std::string Metres(float d) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", d);
  return buf;
}

Vector2 ScreenCentreOf(const SceneObject& o, Vector2 screen) { return ScreenRectOf(&o, screen).center(); }

// Why a finger at the centre of `target` would not reach it: "" when it
// would, else what lies there instead.
std::string WhyCovered(Engine& e, const SceneObject& target, Vector2 screen) {
  const Rect r = ScreenRectOf(&target, screen);
  // An empty rectangle still has a centre, and a pick there would hit whatever else lies at that
  // point.
  if (r.width <= 0 || r.height <= 0) return "it having no size on screen";
  const Vector2 c = r.center();
  // Only the centre matters, because that is where the finger goes; a widget partly off the screen
  // can still be tapped.
  if (c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y) return "it off the screen";
  // The same point that FingerOn presses, so this answer describes what the finger would really
  // meet.
  PointerPick hit = PickPointer(e, c, screen);
  if (!hit) return "nothing that takes a finger at its place";
  // The router's own rule decides: a widget's picture, label or handle
  // hands the finger on to it, while a widget of its own inside it (a
  // button on a button's face) keeps the finger.
  if (FingerReceiver(hit.object) == &target) return "";
  return "it covered by " + Quote(hit.object->Path());
}

// Roots are taken in scene order and the oldest object within each root first, so a match under an
// earlier root wins over an older object under a later one. Inactive objects are passed over.
SceneObject* FirstTagged(Engine& e, std::string_view tag) {
  for (Scene* s : LoadedScenes(e)) {
    for (int r = 0; r < s->rootCount(); ++r) {
      std::vector<SceneObject*> all;
      Collect(s->GetRoot(r), all);
      for (SceneObject* o : InCreationOrder(all))
        if (o->activeInHierarchy() && o->tag() == tag) return o;
    }
  }
  return nullptr;
}

// A number stored as a string counts too, if the whole string is one; "12 km" gives no value.
std::optional<double> NumberOf(const StoreValue& v) {
  if (auto* i = std::get_if<int>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return *f;
  double d = 0;
  if (ParseNumber(std::string_view(std::get<std::string>(v)), d)) return d;
  return std::nullopt;
}

}  // namespace

void ScriptRunner::ApplyHeld() {
  Input& in = engine_.input();
  // Releases are written before the holds. A control that has just been let go and is held again
  // by the next command therefore ends up held in this frame, not released.
  for (const HeldControl& h : releasing_) {
    if (h.button)
      in.SetButton(h.name, false);
    else
      in.SetAxis(h.name, 0.f);
  }
  // Each release is written once; after that the control is free for others to set.
  releasing_.clear();
  // Written again before every frame for as long as the control is held.
  for (const HeldControl& h : held_) {
    if (h.button)
      in.SetButton(h.name, true);
    else
      in.SetAxis(h.name, h.value);
  }
}

// Runs frames for the given time, calling each before every one. Input that each sets is thus read
// in the same frame, and its false ends the loop before that frame is stepped.
void ScriptRunner::HoldFor(double seconds, const std::function<bool()>& each) {
  // At least one frame, so a hold of 0 seconds is still seen by the game. The subtraction absorbs
  // rounding in the division, as in Wait.
  const int frames = std::max(1, static_cast<int>(std::ceil(seconds / kFrameTime - 1e-6)));
  for (int i = 0; i < frames; ++i) {
    if (each && !each()) break;
    if (!Frame()) break;
  }
}

// Puts a free finger down on the middle of the target if nothing is in the way. *finger is set
// only on success, and then the caller has to lift it with Up. No frame is stepped here.
ScriptResult ScriptRunner::FingerOn(SceneObject& target, int* finger) {
  PointerRouter& router = engine_.pointer();
  if (std::string why = WhyCovered(engine_, target, router.screenSize()); !why.empty())
    return ScriptResult::Failed("a finger on " + Quote(target.Path()), why);
  *finger = router.FreeFinger();
  router.Down(*finger, ScreenCentreOf(target, router.screenSize()));
  return ScriptResult::Ok();
}

// Empty when a finger would reach the target, else the reason.
std::string ScriptRunner::CoverOf(const SceneObject& target) const {
  return engine::WhyCovered(engine_, target, engine_.pointer().screenSize());
}

ScriptResult ScriptRunner::TapAt(SceneObject& target, std::string_view kind) {
  // With refusal switched off, a covered widget is operated directly; an uncovered one still gets
  // a real tap.
  if (!refuseCoveredTaps_ && !WhyCovered(engine_, target, engine_.pointer().screenSize()).empty()) {
    // Straight to the widget, past whatever lies over it.
    bool done = false;
    // An object with neither a Button nor a Toggle leaves done false and is reported as refusing.
    if (auto* b = target.GetComponent<Button>()) done = b->Click();
    else if (auto* t = target.GetComponent<engine::Toggle>()) done = t->Press();
    if (!done) return ScriptResult::Failed("a " + std::string(kind) + " the player can use at " + Quote(target.Path()), "it refusing the player");
    return ScriptResult::Ok();
  }
  int finger = 0;
  if (auto r = FingerOn(target, &finger); !r.ok()) {
    // Rewords the failure for the kind of widget and keeps the cause FingerOn found. The message
    // has to be rebuilt with it, as it repeats both.
    r.expected = "a " + std::string(kind) + " the player can tap at " + Quote(target.Path());
    r.message = "expected " + r.expected + ", found " + r.found;
    return r;
  }
  // Down and up before the next frame: the game sees the tap's touch on it.
  engine_.pointer().Up(finger);
  return ScriptResult::Ok();
}

ScriptResult ScriptRunner::Hold(std::string_view name, double seconds, std::optional<float> value) {
  if (!std::isfinite(seconds) || seconds < 0) return ScriptResult::Bad("hold needs a number of seconds of 0 or more");
  if (name.find('/') != std::string_view::npos) {
    SceneObject* o = Find(name);
    if (!o) return NoObject(name);
    if (!o->GetComponent<PointerHandler>()) return ScriptResult::Bad(Quote(name) + " is not an on-screen control");
    int finger = 0;
    if (auto r = FingerOn(*o, &finger); !r.ok()) return r;
    HoldFor(seconds, {});
    engine_.pointer().Up(finger);
    // One more frame with the finger lifted, so the game sees the release before the next command.
    Frame();
    return ScriptResult::Ok();
  }
  // "Vertical+Horizontal": several at once, all at VALUE.
  std::vector<HeldControl> now;
  // All names are split off and checked before one is held, so an empty name in the middle leaves
  // nothing pressed.
  for (std::string_view rest = name; !rest.empty();) {
    size_t plus = rest.find('+');
    std::string_view one = Trim(rest.substr(0, plus));
    rest = plus == std::string_view::npos ? std::string_view{} : rest.substr(plus + 1);
    if (one.empty()) return ScriptResult::Bad("an empty name in " + Quote(name));
    // A known button name is a button whatever value is given. Any other name is an axis if it has
    // a value or is a known axis, else a button: "Vertical" alone is an axis at 1, "Foo" alone a
    // button, "Foo" with 0.5 an axis at 0.5.
    now.push_back({std::string(one), value.value_or(1.f), IsButtonName(one) || (!value && !IsAxisName(one))});
  }
  held_.insert(held_.end(), now.begin(), now.end());
  HoldFor(seconds, {});
  for (const HeldControl& h : now) {
    // Taken out of the held list first, or ApplyHeld would press the control again right after
    // releasing it.
    std::erase_if(held_, [&](const HeldControl& x) { return x.name == h.name; });
    // No frame is stepped for the release; it is written at the start of the next one. Two holds
    // of the same control in a row therefore join without a gap.
    releasing_.push_back(h);
  }
  return ScriptResult::Ok();
}

ScriptResult ScriptRunner::Press(std::string_view name) {
  if (name.find('/') != std::string_view::npos) {
    SceneObject* o = Find(name);
    if (!o) return NoObject(name);
    // Unlike Hold, this does not ask for a PointerHandler, so any object a finger can reach may be
    // pressed.
    int finger = 0;
    if (auto r = FingerOn(*o, &finger); !r.ok()) return r;
    // One frame with the finger down and one after it is lifted, so the game sees both the press
    // and the release.
    Frame();
    engine_.pointer().Up(finger);
    Frame();
    return ScriptResult::Ok();
  }
  // Exactly one frame. An axis is pushed to 1; for other names no value is passed, which makes
  // Hold treat them as buttons.
  return Hold(name, kFrameTime, IsAxisName(name) ? std::optional<float>(1.f) : std::nullopt);
}

ScriptResult ScriptRunner::Stick(float x, float y, double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return ScriptResult::Bad("stick needs a number of seconds of 0 or more");
  PointerRouter& router = engine_.pointer();
  const Vector2 screen = router.screenSize();
  // The stick the player can see and reach, topmost canvas first.
  SceneObject* stick = nullptr;
  PointerHandler* handler = nullptr;
  std::string why = "no on-screen joystick shown";
  auto canvases = Canvas::RootCanvases(engine_);
  // Walked from the back, as the topmost canvas is the last in the list.
  for (auto it = canvases.rbegin(); it != canvases.rend() && !stick; ++it) {
    std::vector<SceneObject*> all;
    Collect((*it)->gameObject(), all);
    for (SceneObject* o : all) {
      auto* h = o->GetComponent<PointerHandler>();
      // The handler is an interface without an enabled state of its own, so the same object is
      // looked at as a Behaviour.
      auto* b = dynamic_cast<Behaviour*>(h);
      // A handler that gives no stick point is some other control. Disabled and hidden ones are
      // skipped without a reason, as the player does not see them.
      if (!h || !b || !b->isActiveAndEnabled() || !h->StickPoint({})) continue;
      if (std::string cover = WhyCovered(engine_, *o, screen); !cover.empty()) {
        // A covered stick does not end the search, but its reason is kept for the message in case
        // no reachable one turns up.
        why = Quote(o->Path()) + " " + cover;
        continue;
      }
      stick = o;
      handler = h;
      break;
    }
  }
  if (!stick) return ScriptResult::Failed("an on-screen joystick the player can reach", why);
  auto* rt = stick->GetComponent<RectTransform>();
  Canvas* root = rt && rt->canvas() ? rt->canvas()->rootCanvas() : nullptr;
  if (!root) return ScriptResult::Bad(Quote(stick->Path()) + " is not on a canvas");
  const int finger = router.FreeFinger();
  router.Down(finger, ScreenCentreOf(*stick, screen));
  // The finger may have landed without this stick taking it. It is lifted again before the failure
  // is reported, so that it does not stay down for later commands.
  if (router.ControlOf(finger) != handler) {
    router.Up(finger);
    return ScriptResult::Failed("the joystick " + Quote(stick->Path()) + " to take the finger", "it refusing it");
  }
  const Vector2 xy{std::clamp(x, -1.f, 1.f), std::clamp(y, -1.f, 1.f)};
  // StickPoint answers in canvas coordinates while the router works in screen ones, hence the
  // conversion. The move comes before the first frame, so the game sees the full deflection from
  // the start.
  router.Move(finger, root->CanvasToScreen(*handler->StickPoint(xy), screen));
  HoldFor(seconds, {});
  router.Up(finger);
  Frame();
  return ScriptResult::Ok();
}

// Starts either at a screen point, where path is unused and nothing is checked for being in the
// way, or at the middle of the object at path, which a finger has to be able to reach.
ScriptResult ScriptRunner::Drag(std::string_view path, std::optional<Vector2> from, float dx, float dy, double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return ScriptResult::Bad("drag needs a number of seconds of 0 or more");
  PointerRouter& router = engine_.pointer();
  Vector2 start;
  int finger = 0;
  if (from) {
    start = *from;
    finger = router.FreeFinger();
    router.Down(finger, start);
  } else {
    SceneObject* o = Find(path);
    if (!o) return NoObject(path);
    if (auto r = FingerOn(*o, &finger); !r.ok()) return r;
    start = ScreenCentreOf(*o, router.screenSize());
  }
  // Must be the same sum as in HoldFor, so that the fraction below reaches exactly 1 in the last
  // frame.
  const int frames = std::max(1, static_cast<int>(std::ceil(seconds / kFrameTime - 1e-6)));
  int i = 0;
  HoldFor(seconds, [&] {
    ++i;
    // Counted from 1, so the finger moves in the first frame already: over 10 frames with dx 100
    // it stands at 10 after the first step and at 100 after the last.
    const float t = static_cast<float>(i) / frames;
    router.Move(finger, {start.x + dx * t, start.y + dy * t});
    return true;
  });
  // Lifted at the end point even if a quit cut the movement short.
  router.Up(finger, {start.x + dx, start.y + dy});
  Frame();
  return ScriptResult::Ok();
}

namespace {

// Where drive-to and walk-to go: an object, followed as it moves, or a
// fixed point written "X,Y,Z".
struct Goal {
  // Becomes empty when the object is destroyed, which gone() relies on.
  Ref<SceneObject> object;
  std::optional<Vector3> point;
  std::string name;
  // A fixed point cannot go away. Callers ask this before position(), which would otherwise follow
  // an empty reference.
  bool gone() const { return !point && !object; }
  Vector3 position() const { return point ? *point : object->transform()->position(); }
};

// Reads "X,Y,Z"; no value means the text is not a point, and the callers then take it as a path.
std::optional<Vector3> PointText(std::string_view s) {
  Vector3 v;
  float* parts[] = {&v.x, &v.y, &v.z};
  for (int i = 0; i < 3; ++i) {
    // The first two numbers end at a comma and the third takes all that is left, so "1,2,3,4" is
    // refused because "3,4" is no number.
    size_t comma = i < 2 ? s.find(',') : s.size();
    if (comma == std::string_view::npos || !ParseNumber(Trim(s.substr(0, comma)), *parts[i])) return std::nullopt;
    s = i < 2 ? s.substr(comma + 1) : std::string_view{};
  }
  return v;
}

}  // namespace

// Steers the car to the goal with the player's axes and the brake, choosing them anew before each
// frame from where the car and the goal are now. Fails if the car has not come to a stand at the
// goal by the timeout.
ScriptResult ScriptRunner::DriveTo(std::string_view path, double timeout) {
  Goal goal;
  goal.point = PointText(path);
  if (!goal.point) {
    SceneObject* target = Find(path);
    if (!target) return NoObject(path);
    goal.object = Ref<SceneObject>(target);
    goal.name = Quote(target->Path());
  } else {
    goal.name = VecText(*goal.point);
  }
  // The car is found only through the locator given to the runner; without one there is no
  // fallback as there is in WalkTo.
  SceneObject* car = carLocator_ ? carLocator_() : nullptr;
  if (!car) return ScriptResult::Failed("a car the player drives", "none");
  auto* body = car->GetComponent<Rigidbody>();
  if (!body) return ScriptResult::Bad(Quote(car->Path()) + " has no Rigidbody");
  // Arrived: on the spot (within a metre) and standing.
  constexpr float kArrive = 1.0f;
  constexpr float kTopSpeed = 9.f;     // m/s, a careful town speed
  constexpr float kBraking = 2.5f;     // m/s^2 planned, well inside the brakes
  constexpr float kFullLock = 35.f;    // degrees off the target for full steering
  bool arrived = false;
  // The car or its body may be destroyed during the drive, for instance by a scene change, so the
  // loop checks references and does not keep the raw pointers.
  Ref<SceneObject> carRef(car);
  Ref<Rigidbody> bodyRef(body);
  HoldFor(timeout, [&] {
    SceneObject* c = carRef.get();
    if (!c || !bodyRef || goal.gone()) return false;
    const Transform& tr = *c->transform();
    const Vector3 to = Flat(goal.position() - tr.position());
    const float dist = to.Magnitude();
    const Vector3 v = bodyRef->velocity();
    const Vector3 fwd = Flat(tr.forward()).Normalized();
    // Signed: negative while the car rolls backwards.
    const float speed = Vector3::Dot(v, fwd);
    // Both are needed: a car that is driving through the spot has not arrived.
    if (dist < kArrive && Flat(v).Magnitude() < 0.3f) {
      arrived = true;
      return false;
    }
    // Almost on the spot the direction cannot be computed without dividing by nearly 0, so the
    // car's own heading stands in and the steering stays straight.
    const Vector3 dir = dist > 1e-4f ? to * (1.f / dist) : fwd;
    const float side = Vector3::Dot(dir, Flat(tr.right()).Normalized());
    const float ahead = Vector3::Dot(dir, fwd);
    // Degrees from the car's nose to the goal, positive to the right: a goal straight to the right
    // gives 90, one straight behind gives 180.
    const float angle = std::atan2(side, ahead) * kRad2Deg;
    // As fast as still lets it stop on the spot, slower while it turns.
    float wanted = std::min(kTopSpeed, std::sqrt(2.f * kBraking * std::max(0.f, dist - kArrive * 0.5f)));
    // The cosine slows it for a turn: at 60 degrees off the target the speed is halved. The cap at
    // 80 degrees keeps the cosine positive, and the floor of a quarter keeps the car rolling,
    // since it cannot turn while standing.
    wanted *= std::max(0.25f, std::cos(std::min(std::fabs(angle), 80.f) * kDeg2Rad));
    Input& in = engine_.input();
    // Steering grows with the angle: 17.5 degrees off gives half lock, 35 or more full lock.
    in.SetAxis("Horizontal", std::clamp(angle / kFullLock, -1.f, 1.f));
    const bool tooFast = speed > wanted + 0.5f;
    // From 0.3 below the wanted speed to 0.5 above it the car coasts, so it does not switch
    // between throttle and brake every frame. With 6 wanted and 5 driven the throttle is 0.5; the
    // least it gets is 0.3.
    in.SetAxis("Vertical", speed < wanted - 0.3f ? std::clamp((wanted - speed) * 0.5f, 0.3f, 1.f) : 0.f);
    // Inside the arrival radius the brake is on at any speed, as the car also has to come to a
    // stand there.
    in.SetButton("Brake", tooFast || dist < kArrive);
    return true;
  });
  // The controls are let go whichever way the loop ended. No frame follows here, so the game sees
  // it in the next command's first frame.
  Input& in = engine_.input();
  in.SetAxis("Horizontal", 0.f);
  in.SetAxis("Vertical", 0.f);
  in.SetButton("Brake", false);
  if (arrived) return ScriptResult::Ok();
  SceneObject* c = carRef.get();
  // Checked before goal.position() below, which needs the target to exist.
  if (!c || goal.gone()) return ScriptResult::Failed("the car to reach " + goal.name, "the car or the target gone");
  const float left = Flat(goal.position() - c->transform()->position()).Magnitude();
  const float kmh = bodyRef ? Flat(bodyRef->velocity()).Magnitude() * kKmhPerMetrePerSecond : 0.f;
  return ScriptResult::Failed("the car within " + Metres(kArrive) + " of " + goal.name + " and standing",
                              Metres(left) + " left after " + Metres(static_cast<float>(timeout)) + " s, at " +
                                  Metres(kmh) + " km/h, the car at " + VecText(c->transform()->position()));
}

// The counterpart of DriveTo for a character: it pushes the two movement axes towards the goal
// before each frame. Coming within the arrival distance is enough; there is no need to stand
// still.
ScriptResult ScriptRunner::WalkTo(std::string_view path, double timeout) {
  Goal goal;
  goal.point = PointText(path);
  if (!goal.point) {
    SceneObject* target = Find(path);
    if (!target) return NoObject(path);
    goal.object = Ref<SceneObject>(target);
    goal.name = Quote(target->Path());
  } else {
    goal.name = VecText(*goal.point);
  }
  // Without a locator the first active object tagged "Player" is the walker.
  SceneObject* walker = walkerLocator_ ? walkerLocator_() : FirstTagged(engine_, "Player");
  if (!walker) return ScriptResult::Failed("the player on foot", "none");
  constexpr float kArrive = 0.6f;
  bool arrived = false;
  Ref<SceneObject> walkerRef(walker);
  HoldFor(timeout, [&] {
    SceneObject* w = walkerRef.get();
    if (!w || goal.gone()) return false;
    const Vector3 to = Flat(goal.position() - w->transform()->position());
    const float dist = to.Magnitude();
    if (dist < kArrive) {
      arrived = true;
      return false;
    }
    // The character walks relative to the camera it is seen through.
    float heading = w->transform()->eulerAngles().y;
    // With no main camera the walker's own heading from the line above is used.
    if (Camera* cam = Camera::Main(engine_)) heading = cam->transform()->eulerAngles().y;
    // The direction is turned back by the heading, which makes local.z the part along the view and
    // local.x the part across it. The division is sound because a distance under kArrive has
    // already returned.
    const Vector3 local = Quaternion::Euler(0, -heading, 0) * (to * (1.f / dist));
    // Slower for the last steps so it does not walk past.
    const float push = std::clamp(dist / 1.5f, 0.35f, 1.f);
    Input& in = engine_.input();
    in.SetAxis("Horizontal", local.x * push);
    in.SetAxis("Vertical", local.z * push);
    return true;
  });
  Input& in = engine_.input();
  in.SetAxis("Horizontal", 0.f);
  in.SetAxis("Vertical", 0.f);
  // Lets the game see the released axes before the next command runs.
  Frame();
  if (arrived) return ScriptResult::Ok();
  SceneObject* w = walkerRef.get();
  if (!w || goal.gone()) return ScriptResult::Failed("the player to reach " + goal.name, "the player or the target gone");
  const float left = Flat(goal.position() - w->transform()->position()).Magnitude();
  return ScriptResult::Failed("the player within " + Metres(kArrive) + " of " + goal.name,
                              Metres(left) + " left after " + Metres(static_cast<float>(timeout)) + " s, at " +
                                  VecText(w->transform()->position()));
}

ScriptResult ScriptRunner::ToggleAt(std::string_view path) {
  engine::Toggle* t = nullptr;
  if (auto r = Widget(*this, path, "Toggle", t); !r.ok()) return r;
  if (std::string why = WhyNotOperable(*t); !why.empty()) return NotOperable("toggle", *t, why);
  const bool before = t->isOn();
  if (auto r = TapAt(*t->gameObject(), "toggle"); !r.ok()) return r;
  // Success is judged by the state having changed. The exception is a toggle that was already on
  // in a group that does not allow switching off: it rightly stays on after a tap.
  if (t->isOn() == before && !(before && t->group() && !t->group()->allowSwitchOff))
    return NotOperable("toggle", *t, "");
  return ScriptResult::Ok();
}

ScriptResult ScriptRunner::AppPause() {
  Application& app = engine_.application();
  // Fingers and held controls are dropped before the game hears of the pause, so none of them
  // carries over it.
  engine_.pointer().CancelAll();
  held_.clear();
  // Focus goes first and the pause follows; AppResume undoes them in the reverse order.
  app.SetFocus(false);
  app.SetPaused(true);
  Frame();
  return ScriptResult::Ok();
}

ScriptResult ScriptRunner::AppResume() {
  Application& app = engine_.application();
  app.SetPaused(false);
  app.SetFocus(true);
  Frame();
  return ScriptResult::Ok();
}

ScriptResult ScriptRunner::ExpectNear(std::string_view path, Vector3 at, float radius) {
  SceneObject* o = Find(path);
  if (!o) return NoObject(path);
  const Vector3 p = o->transform()->position();
  // The full distance with height included, unlike the ground distance that drive-to and walk-to
  // use. A distance equal to the radius passes.
  const float d = (p - at).Magnitude();
  if (d <= radius) return ScriptResult::Ok();
  return ScriptResult::Failed(Quote(o->Path()) + " within " + Metres(radius) + " of " + VecText(at),
                              "it " + Metres(d) + " away, at " + VecText(p));
}

// Measures between two objects as they stand now; both paths have to resolve.
ScriptResult ScriptRunner::ExpectNear(std::string_view path, std::string_view other, float radius) {
  SceneObject* o = Find(path);
  if (!o) return NoObject(path);
  SceneObject* to = Find(other);
  if (!to) return NoObject(other);
  const Vector3 p = o->transform()->position(), q = to->transform()->position();
  const float d = (p - q).Magnitude();
  if (d <= radius) return ScriptResult::Ok();
  return ScriptResult::Failed(Quote(o->Path()) + " within " + Metres(radius) + " of " + Quote(to->Path()),
                              "it " + Metres(d) + " away, at " + VecText(p) + " (the other at " + VecText(q) + ")");
}

ScriptResult ScriptRunner::ExpectSpeed(std::string_view path, float minKmh, float maxKmh) {
  SceneObject* o = Find(path);
  if (!o) return NoObject(path);
  Rigidbody* body = o->GetComponent<Rigidbody>();
  // The body may sit further up, so the path can name a part of a vehicle.
  if (!body) body = o->GetComponentInParent<Rigidbody>();
  if (!body) return ScriptResult::Bad(Quote(path) + " has no Rigidbody");
  // The size of the velocity in all directions: reversing and falling count as positive speed.
  const float kmh = body->velocity().Magnitude() * kKmhPerMetrePerSecond;
  if (kmh >= minKmh && kmh <= maxKmh) return ScriptResult::Ok();
  return ScriptResult::Failed(Quote(o->Path()) + " at " + FloatText(minKmh) + " to " + FloatText(maxKmh) + " km/h",
                              Metres(kmh) + " km/h");
}

ScriptResult ScriptRunner::ExpectPrefRange(std::string_view key, double min, double max) {
  std::optional<StoreValue> stored;
  for (auto& [k, v] : engine_.prefs().Snapshot())
    if (k == key) stored = v;
  const std::string want = Quote(key) + " from " + std::string(FloatText(static_cast<float>(min))) + " to " +
                           FloatText(static_cast<float>(max));
  if (!stored) return ScriptResult::Failed(want, Quote(key) + " absent");
  std::optional<double> n = NumberOf(*stored);
  // Both bounds are included. A stored string that is no number fails the check in the same way as
  // a value out of range.
  if (n && *n >= min && *n <= max) return ScriptResult::Ok();
  return ScriptResult::Failed(want, Quote(key) + " = " + DescribeValue(*stored));
}

ScriptResult ScriptRunner::ExpectNoPref(std::string_view key) {
  // A key with an empty or zero value is still stored and fails here.
  for (auto& [k, v] : engine_.prefs().Snapshot())
    if (k == key) return ScriptResult::Failed(Quote(key) + " absent", Quote(key) + " = " + DescribeValue(v));
  return ScriptResult::Ok();
}

ScriptResult ScriptRunner::ExpectInteractable(std::string_view path, bool want) {
  SceneObject* o = Find(path);
  if (!o) return NoObject(path);
  Selectable* s = o->GetComponent<Selectable>();
  if (!s) return ScriptResult::Bad(Quote(path) + " has no widget the player operates");
  const std::string why = WhyNotOperable(*s);
  // The empty reason means the widget can be used. What lies over it is not considered, so a
  // covered button still counts as interactable.
  if (why.empty() == want) return ScriptResult::Ok();
  if (want) return ScriptResult::Failed(Quote(o->Path()) + " interactable", why);
  return ScriptResult::Failed(Quote(o->Path()) + " not interactable", "the player able to use it");
}

// Compares with the first of Slider, Toggle, InputField and Dropdown that the object has.
ScriptResult ScriptRunner::ExpectValue(std::string_view path, std::string_view value) {
  SceneObject* o = Find(path);
  if (!o) return NoObject(path);
  std::string shown;
  bool same = false;
  if (auto* sl = o->GetComponent<Slider>()) {
    float want = 0;
    shown = FloatText(sl->value());
    // The tolerance grows with the value: 0.0001 for wanted values up to 1, 0.02 for 200.
    same = ParseNumber(Trim(value), want) && std::fabs(want - sl->value()) <= 1e-4f * std::max(1.f, std::fabs(want));
  } else if (auto* t = o->GetComponent<engine::Toggle>()) {
    shown = t->isOn() ? "on" : "off";
    const bool on = value == "on" || value == "true" || value == "True" || value == "1";
    const bool off = value == "off" || value == "false" || value == "False" || value == "0";
    // A word that is neither an on nor an off spelling matches no state, so the check fails.
    same = (on && t->isOn()) || (off && !t->isOn());
  } else if (auto* f = o->GetComponent<InputField>()) {
    shown = f->text();
    same = shown == value;
  } else if (auto* d = o->GetComponent<Dropdown>()) {
    shown = std::to_string(d->value());
    int want = 0;
    // Compared by the index of the option, not by its text.
    same = ParseNumber(Trim(value), want) && want == d->value();
  } else {
    return ScriptResult::Bad(Quote(path) + " has no Slider, Toggle, InputField or Dropdown");
  }
  if (same) return ScriptResult::Ok();
  return ScriptResult::Failed(Quote(o->Path()) + " at " + Quote(value), Quote(shown));
}

ScriptResult ScriptRunner::ExpectTag(std::string_view path, std::string_view tag) {
  SceneObject* o = Find(path);
  if (!o) return NoObject(path);
  if (o->tag() == tag) return ScriptResult::Ok();
  return ScriptResult::Failed(Quote(o->Path()) + " tagged " + Quote(tag), "tag " + Quote(o->tag()));
}

ScriptResult ScriptRunner::ExpectLog(std::string_view text) {
  std::vector<LogEntry> entries = engine_.log().Entries();
  // The log may hold fewer entries than at the last check; min then keeps the start within it.
  const size_t from = std::min(logSeen_, entries.size());
  // Moved to the end whether or not the text is found. Each check uses up all the lines so far, so
  // of two texts logged together a second check in a row does not find the other.
  logSeen_ = entries.size();
  for (size_t i = from; i < entries.size(); ++i)
    if (entries[i].text.find(text) != std::string::npos) return ScriptResult::Ok();
  std::string last = from < entries.size() ? Quote(entries.back().text) : "no new line";
  return ScriptResult::Failed("a log line with " + Quote(text) + " since the last check",
                              std::to_string(entries.size() - from) + " new lines, the last " + last);
}

ScriptResult ScriptRunner::ExpectEvent(std::string_view name) {
  std::string path = eventLogPath_;
  if (path.empty()) {
    std::string dir = engine_.application().persistentDataPath();
    if (dir.empty()) return ScriptResult::Bad("no data folder, so no analytics.jsonl to read");
    path = dir + "/analytics.jsonl";
  }
  std::vector<std::string> lines;
  // A file that cannot be opened counts as one without events, so the check fails with 0 new
  // events and is not a bad line.
  if (std::ifstream in(path); in) {
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
  }
  const size_t from = std::min(eventLinesSeen_, lines.size());
  // Moves on as in ExpectLog: one check uses up all the events written so far.
  eventLinesSeen_ = lines.size();
  // The event's name is a field of the line; an exact JSON string match.
  const std::string needle = "\"" + std::string(name) + "\"";
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(needle) != std::string::npos) return ScriptResult::Ok();
  return ScriptResult::Failed("the analytics event " + Quote(name) + " sent since the last check",
                              std::to_string(lines.size() - from) + " new events in " + Quote(path));
}

ScriptResult ScriptRunner::ExpectMuted(std::string_view path, bool want) {
  SceneObject* o = Find(path);
  if (!o) return NoObject(path);
  auto* a = o->GetComponent<AudioSource>();
  if (!a) return ScriptResult::Bad(Quote(path) + " has no AudioSource");
  // Looks at the mute flag alone; volume or whether anything is playing does not matter.
  if (a->mute == want) return ScriptResult::Ok();
  return ScriptResult::Failed(Quote(o->Path()) + (want ? " muted" : " not muted"), a->mute ? "it muted" : "it not muted");
}

// ---- their arguments -----------------------------------------------------------

namespace {

// Reads one token per target, in order. On false the earlier targets may already be filled, so
// callers give up on the whole line.
bool ReadNumbers(ScriptArgs& a, std::initializer_list<float*> out) {
  std::string s;
  for (float* f : out)
    if (!a.Next(s) || !ParseNumber(std::string_view(s), *f)) return false;
  return true;
}

}  // namespace

ScriptResult ScriptRunner::DoHold(ScriptArgs& a) {
  std::string name, s, v;
  double seconds = 0;
  if (!a.Next(name) || !a.Next(s) || !ParseNumber(std::string_view(s), seconds)) return Usage(a, "NAME SECONDS [VALUE]");
  std::optional<float> value;
  // Without a third argument the value stays empty, which Hold takes differently from a value of
  // 1: it then decides by name between axis and button.
  if (a.Next(v)) {
    float f = 0;
    if (!ParseNumber(std::string_view(v), f) || !a.Empty()) return Usage(a, "NAME SECONDS [VALUE]");
    value = f;
  }
  return Hold(name, seconds, value);
}

ScriptResult ScriptRunner::DoPress(ScriptArgs& a) {
  std::string name;
  if (!a.Next(name) || !a.Empty()) return Usage(a, "NAME");
  return Press(name);
}

ScriptResult ScriptRunner::DoStick(ScriptArgs& a) {
  float x = 0, y = 0, seconds = 0;
  if (!ReadNumbers(a, {&x, &y, &seconds}) || !a.Empty()) return Usage(a, "X Y SECONDS");
  return Stick(x, y, seconds);
}

ScriptResult ScriptRunner::DoDrag(ScriptArgs& a) {
  std::string from;
  float dx = 0, dy = 0, seconds = 0;
  if (!a.Next(from) || !ReadNumbers(a, {&dx, &dy, &seconds}) || !a.Empty()) return Usage(a, "PATH|X,Y DX DY SECONDS");
  // "X,Y" is a point on the screen; anything else a path.
  if (size_t comma = from.find(','); comma != std::string::npos && from.find('/') == std::string::npos) {
    float x = 0, y = 0;
    // Both halves have to be numbers; otherwise the text falls through and is taken as a path, so
    // an object with a comma in its name can still be dragged.
    if (ParseNumber(std::string_view(from).substr(0, comma), x) && ParseNumber(std::string_view(from).substr(comma + 1), y))
      return Drag({}, Vector2{x, y}, dx, dy, seconds);
  }
  return Drag(from, std::nullopt, dx, dy, seconds);
}

ScriptResult ScriptRunner::DoDriveTo(ScriptArgs& a) {
  std::string path, s;
  double timeout = 60;
  if (!a.Next(path)) return Usage(a, "PATH [TIMEOUT]");
  // The timeout is optional and stays at 60 seconds when there is no second token. An infinite one
  // cannot get this far, as ParseNumber refuses it.
  if (a.Next(s) && (!ParseNumber(std::string_view(s), timeout) || timeout < 0 || !a.Empty())) return Usage(a, "PATH [TIMEOUT]");
  return DriveTo(path, timeout);
}

ScriptResult ScriptRunner::DoWalkTo(ScriptArgs& a) {
  std::string path, s;
  double timeout = 30;
  if (!a.Next(path)) return Usage(a, "PATH [TIMEOUT]");
  if (a.Next(s) && (!ParseNumber(std::string_view(s), timeout) || timeout < 0 || !a.Empty())) return Usage(a, "PATH [TIMEOUT]");
  return WalkTo(path, timeout);
}

ScriptResult ScriptRunner::DoToggle(ScriptArgs& a) {
  return WithRest(a, "PATH", [&](const std::string& path) { return ToggleAt(path); });
}

ScriptResult ScriptRunner::DoAppPause(ScriptArgs& a) {
  if (!a.Empty()) return Usage(a, "");
  return AppPause();
}

ScriptResult ScriptRunner::DoAppResume(ScriptArgs& a) {
  if (!a.Empty()) return Usage(a, "");
  return AppResume();
}

ScriptResult ScriptRunner::DoExpectNear(ScriptArgs& a) {
  constexpr std::string_view kForm = "PATH X Y Z RADIUS | PATH OTHER_PATH RADIUS";
  std::string path, second;
  if (!a.Next(path) || !a.Next(second)) return Usage(a, kForm);
  std::vector<std::string> more;
  for (std::string s; a.Next(s);) more.push_back(s);
  float x = 0, y = 0, z = 0, r = 0;
  // The number of tokens decides the form: three after the second make it a point with a radius,
  // one makes the second a path. An object whose name is a number can thus still be the other one.
  if (more.size() == 3 && ParseNumber(std::string_view(second), x) && ParseNumber(std::string_view(more[0]), y) &&
      ParseNumber(std::string_view(more[1]), z) && ParseNumber(std::string_view(more[2]), r))
    return ExpectNear(path, Vector3{x, y, z}, r);
  if (more.size() == 1 && ParseNumber(std::string_view(more[0]), r)) return ExpectNear(path, second, r);
  return Usage(a, kForm);
}

ScriptResult ScriptRunner::DoExpectSpeed(ScriptArgs& a) {
  std::string path;
  float lo = 0, hi = 0;
  if (!a.Next(path) || !ReadNumbers(a, {&lo, &hi}) || !a.Empty()) return Usage(a, "PATH MIN MAX");
  return ExpectSpeed(path, lo, hi);
}

ScriptResult ScriptRunner::DoExpectPrefRange(ScriptArgs& a) {
  std::string key, s1, s2;
  double lo = 0, hi = 0;
  if (!a.Next(key) || !a.Next(s1) || !a.Next(s2) || !a.Empty() || !ParseNumber(std::string_view(s1), lo) ||
      !ParseNumber(std::string_view(s2), hi))
    return Usage(a, "KEY MIN MAX");
  return ExpectPrefRange(key, lo, hi);
}

ScriptResult ScriptRunner::DoExpectNoPref(ScriptArgs& a) {
  return WithRest(a, "KEY", [&](const std::string& key) { return ExpectNoPref(key); });
}

ScriptResult ScriptRunner::DoExpectInteractable(ScriptArgs& a) {
  return WithRest(a, "PATH", [&](const std::string& path) { return ExpectInteractable(path, true); });
}

ScriptResult ScriptRunner::DoExpectNotInteractable(ScriptArgs& a) {
  return WithRest(a, "PATH", [&](const std::string& path) { return ExpectInteractable(path, false); });
}

ScriptResult ScriptRunner::DoExpectValue(ScriptArgs& a) {
  std::string path;
  if (!a.Next(path)) return Usage(a, "PATH VALUE");
  // The value may be empty, which fits an input field with nothing in it.
  return ExpectValue(path, a.Rest());
}

ScriptResult ScriptRunner::DoExpectTag(ScriptArgs& a) {
  std::string path;
  if (!a.Next(path)) return Usage(a, "PATH TAG");
  std::string tag = a.Rest();
  // An empty tag is refused, so a forgotten argument does not become a check for an untagged
  // object.
  if (tag.empty()) return Usage(a, "PATH TAG");
  return ExpectTag(path, tag);
}

ScriptResult ScriptRunner::DoExpectLog(ScriptArgs& a) {
  return WithRest(a, "TEXT", [&](const std::string& text) { return ExpectLog(text); });
}

ScriptResult ScriptRunner::DoExpectEvent(ScriptArgs& a) {
  return WithRest(a, "NAME", [&](const std::string& name) { return ExpectEvent(name); });
}

ScriptResult ScriptRunner::DoExpectMuted(ScriptArgs& a) {
  return WithRest(a, "PATH", [&](const std::string& path) { return ExpectMuted(path, true); });
}

ScriptResult ScriptRunner::DoExpectUnmuted(ScriptArgs& a) {
  return WithRest(a, "PATH", [&](const std::string& path) { return ExpectMuted(path, false); });
}

}  // namespace engine
