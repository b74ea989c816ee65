#include "engine/script/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <system_error>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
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

constexpr std::string_view kSpaces = " \t";

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(kSpaces);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(kSpaces);
  return s.substr(b, e - b + 1);
}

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

template <class T>
bool ParseNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  if (ec != std::errc() || p != end) return false;
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
  return true;
}

// Shortest text that reads back as the same float: 1.5f is "1.5".
std::string FloatText(float v) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::to_string(v);
}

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
  std::string_view rest;

  bool Empty() const { return Trim(rest).empty(); }
  bool Next(std::string& out) {
    rest = rest.substr(std::min(rest.size(), rest.find_first_not_of(kSpaces)));
    if (rest.empty()) return false;
    if (rest.front() == '"') {
      size_t close = rest.find('"', 1);
      if (close != std::string_view::npos) {
        out.assign(rest.substr(1, close - 1));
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
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    return std::string(t);
  }
};

namespace {

ScriptResult Usage(const ScriptArgs& a, std::string_view form) {
  return ScriptResult::Bad(std::string("usage: ") + std::string(a.command) + (form.empty() ? "" : " ") + std::string(form));
}

}  // namespace

ScriptResult ScriptResult::Failed(std::string expected, std::string found) {
  ScriptResult r;
  r.exitCode = kFailed;
  r.message = "expected " + expected + ", found " + found;
  r.expected = std::move(expected);
  r.found = std::move(found);
  return r;
}

ScriptResult ScriptResult::Bad(std::string message) {
  ScriptResult r;
  r.exitCode = kBadScript;
  r.message = std::move(message);
  return r;
}

// ---- path resolution -------------------------------------------------------

namespace {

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
  if (i == parts.size()) return o;
  for (int c = 0; c < o->childCount(); ++c) {
    SceneObject* ch = o->GetChild(c);
    if (ch->name() != parts[i]) continue;
    if (SceneObject* f = Direct(ch, parts, i + 1)) return f;
  }
  return nullptr;
}

void Collect(SceneObject* o, std::vector<SceneObject*>& out) {
  out.push_back(o);
  for (int c = 0; c < o->childCount(); ++c) Collect(o->GetChild(c), out);
}

std::vector<SceneObject*> InCreationOrder(std::vector<SceneObject*> v) {
  std::stable_sort(v.begin(), v.end(),
                   [](SceneObject* a, SceneObject* b) { return a->creationIndex() < b->creationIndex(); });
  return v;
}

std::vector<SceneObject*> DescendantsInCreationOrder(SceneObject* o) {
  std::vector<SceneObject*> all;
  for (int c = 0; c < o->childCount(); ++c) Collect(o->GetChild(c), all);
  return InCreationOrder(std::move(all));
}

// parts[i..], each at any depth below the previous one.
SceneObject* Deep(SceneObject* o, const std::vector<std::string_view>& parts, size_t i) {
  if (i == parts.size()) return o;
  for (SceneObject* d : DescendantsInCreationOrder(o)) {
    if (d->name() != parts[i]) continue;
    if (SceneObject* f = Deep(d, parts, i + 1)) return f;
  }
  return nullptr;
}

SceneObject* FromRoots(const Scene& scene, const std::vector<std::string_view>& parts) {
  for (int r = 0; r < scene.rootCount(); ++r) {
    SceneObject* root = scene.GetRoot(r);
    if (root->name() != parts[0]) continue;
    if (SceneObject* f = Direct(root, parts, 1)) return f;
  }
  return nullptr;
}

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
  if (std::any_of(parts.begin(), parts.end(), [](std::string_view p) { return p.empty(); })) return nullptr;

  std::vector<Scene*> scenes = LoadedScenes(engine_);
  if (!anywhere) {
    for (Scene* s : scenes)
      if (SceneObject* f = FromRoots(*s, parts)) return f;
    Scene& persistent = engine_.scenes().persistentScene();
    if (parts.size() > 1 && parts[0] == persistent.name()) {
      std::vector<std::string_view> rest(parts.begin() + 1, parts.end());
      return FromRoots(persistent, rest);
    }
    return nullptr;
  }
  for (Scene* s : scenes) {
    std::vector<SceneObject*> all;
    for (int r = 0; r < s->rootCount(); ++r) Collect(s->GetRoot(r), all);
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
  if (auto* t = object.GetComponent<Text>()) return t->text();
  if (auto* f = object.GetComponent<InputField>()) return f->text();
  return std::nullopt;
}

std::optional<std::string> ScriptRunner::PrefText(std::string_view key) const {
  for (auto& [k, v] : engine_.prefs().Snapshot())
    if (k == key) return ValueText(v);
  return std::nullopt;
}

namespace {

std::string InactiveReason(const SceneObject& o) {
  if (!o.activeSelf()) return "it inactive";
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (!p->activeSelf()) return "it hidden: " + Quote(p->name()) + " above it is inactive";
  return "it inactive";
}

std::string Flags(const SceneObject& o) {
  if (!o.activeSelf()) return " [inactive]";
  if (!o.activeInHierarchy()) return " [hidden]";
  return "";
}

std::string WidgetState(const Selectable& s) {
  std::string out;
  if (!s.interactable()) out += " not-interactable";
  if (!s.enabled()) out += " disabled";
  return out;
}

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
      if (i->type == ImageType::Filled) out += " Image fill " + FloatText(i->fill());
    }
  }
  return out;
}

void DescribeInto(const SceneObject& o, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += o.name();
  out += Flags(o);
  out += DescribeComponents(o);
  out += '\n';
  for (int c = 0; c < o.childCount(); ++c) DescribeInto(*o.GetChild(c), depth + 1, out);
}

}  // namespace

std::string ScriptRunner::WhyNotOperable(const Selectable& w) {
  const SceneObject& o = *w.gameObject();
  if (!o.activeInHierarchy()) return InactiveReason(o);
  if (!w.enabled()) return "it disabled";
  if (!w.interactable()) return "it not interactable";
  if (!CanvasGroup::GroupsAllowInteraction(&o)) return "it locked by a CanvasGroup above it";
  if (!CanvasGroup::GroupsBlockRaycasts(&o)) return "it out of reach: a CanvasGroup above it lets taps through";
  return "";
}

std::string ScriptRunner::DescribeTree(const SceneObject* object) const {
  std::string out;
  if (object) {
    DescribeInto(*object, 0, out);
    return out;
  }
  for (Scene* s : LoadedScenes(engine_)) {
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

void ScriptRunner::Print(const std::string& text) {
  if (!out_) return;
  *out_ << text;
  out_->flush();
}

bool ScriptRunner::Frame() {
  if (engine_.application().quitRequested()) return false;
  engine_.Frame(kFrameTime);
  return true;
}

const std::vector<ScriptRunner::CommandInfo>& ScriptRunner::Commands() {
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
  };
  return table;
}

const ScriptRunner::CommandInfo* ScriptRunner::FindCommand(std::string_view name) {
  for (auto& c : Commands())
    if (c.name == name) return &c;
  return nullptr;
}

namespace {

// The command word and what follows it; empty for blank and comment lines.
std::pair<std::string_view, std::string_view> SplitCommand(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() == '#') return {};
  size_t end = std::min(line.size(), line.find_first_of(kSpaces));
  return {line.substr(0, end), line.substr(end)};
}

template <class F>
void ForEachLine(std::string_view text, F fn) {
  int number = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!fn(++number, line)) return;
  }
}

}  // namespace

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

ScriptResult ScriptRunner::Execute(std::string_view line, bool allowStartScene) {
  auto [word, rest] = SplitCommand(line);
  if (word.empty()) return ScriptResult::Ok();
  const CommandInfo* c = FindCommand(word);
  if (!c) return ScriptResult::Bad("unknown command " + Quote(word));
  if (allowStartScene && !c->setup && !started_) {
    started_ = true;
    if (word != "load" && startScene_ >= 0 && !engine_.scenes().activeScene()) {
      if (!engine_.scenes().LoadNow(startScene_))
        return ScriptResult::Bad("the start scene (build index " + std::to_string(startScene_) + ") is not registered");
    }
  }
  if (echo_) Print("> " + std::string(Trim(line)) + "\n");
  ScriptArgs args{word, rest};
  return (this->*(c->handler))(args);
}

ScriptResult ScriptRunner::RunLine(std::string_view line) { return Execute(line, false); }

ScriptResult ScriptRunner::Run(std::string_view scriptText, std::string_view sourceName) {
  ScriptResult result;
  ForEachLine(scriptText, [&](int number, std::string_view line) {
    ScriptResult r = Execute(line, true);
    if (r.ok()) {
      result.output += r.output;
      return true;
    }
    r.line = number;
    r.message = std::string(sourceName) + ":" + std::to_string(number) + ": " + std::string(Trim(line)) + ": " + r.message;
    r.output = result.output + r.output;
    result = std::move(r);
    return false;
  });
  return result;
}

// ---- commands --------------------------------------------------------------

ScriptResult ScriptRunner::Load(std::string_view scene) {
  SceneManager& sm = engine_.scenes();
  int index = sm.BuildIndexOf(scene);
  if (index < 0) {
    int n = -1;
    if (ParseNumber(scene, n) && !sm.NameOf(n).empty()) index = n;
  }
  if (index < 0) return ScriptResult::Bad("unknown scene " + Quote(scene));
  bool arrived = false;
  int token = sm.AddSceneLoaded([&](Scene& s) {
    if (s.buildIndex() == index) arrived = true;
  });
  sm.LoadScene(index);
  // Loads already in flight go first; give them a generous while.
  for (int i = 0; i < 600 && !arrived && Frame(); ++i) {
  }
  sm.RemoveSceneLoaded(token);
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
  for (double n = 0; passed < seconds - 1e-4 && n < maxFrames; ++n) {
    if (!Frame()) break;
    const Time& t = engine_.time();
    passed += t.deltaTime() > 0 ? t.deltaTime() : t.unscaledDeltaTime();
  }
  return ScriptResult::Ok();
}

ScriptResult ScriptRunner::Frames(int frames) {
  if (frames < 0) return ScriptResult::Bad("frames needs a count of 0 or more");
  for (int i = 0; i < frames && Frame(); ++i) {
  }
  return ScriptResult::Ok();
}

namespace {

ScriptResult NoObject(std::string_view path) { return ScriptResult::Bad("no object at " + Quote(path)); }

template <class W>
ScriptResult Widget(ScriptRunner& r, std::string_view path, std::string_view kind, W*& out) {
  SceneObject* o = r.Find(path);
  if (!o) return NoObject(path);
  out = o->GetComponent<W>();
  if (!out) return ScriptResult::Bad(Quote(path) + " has no " + std::string(kind));
  return ScriptResult::Ok();
}

ScriptResult NotOperable(std::string_view kind, const Selectable& w, std::string why) {
  if (why.empty()) why = "it refusing the player";
  return ScriptResult::Failed("a " + std::string(kind) + " the player can use at " + Quote(w.gameObject()->Path()), why);
}

}  // namespace

ScriptResult ScriptRunner::Click(std::string_view path) {
  Button* b = nullptr;
  if (auto r = Widget(*this, path, "Button", b); !r.ok()) return r;
  if (std::string why = WhyNotOperable(*b); !why.empty()) return NotOperable("button", *b, why);
  if (!b->Click()) return NotOperable("button", *b, "");
  return ScriptResult::Ok();
}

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
  if (rotation) o.transform()->SetRotation(*rotation);
  if (auto* body = o.GetComponent<Rigidbody>(); body && !body->isKinematic()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
}

}  // namespace

ScriptResult ScriptRunner::Place(std::string_view path, float x, float y, float z, std::optional<float> yaw) {
  SceneObject* o = Find(path);
  if (!o) return NoObject(path);
  std::optional<Quaternion> heading;
  if (yaw) heading = Quaternion::Euler(0, *yaw, 0);
  Teleport(*o, {x, y, z}, heading);
  return ScriptResult::Ok();
}

ScriptResult ScriptRunner::Move(std::string_view path, std::string_view toPath) {
  SceneObject* o = Find(path);
  if (!o) return NoObject(path);
  SceneObject* to = Find(toPath);
  if (!to) return NoObject(toPath);
  Teleport(*o, to->transform()->position(), std::nullopt);
  return ScriptResult::Ok();
}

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

ScriptResult ScriptRunner::NextRandom(const std::vector<double>& values) {
  for (double v : values) engine_.random().QueueNext(v);
  return ScriptResult::Ok();
}

ScriptResult ScriptRunner::SetPref(std::string_view key, std::string_view type, std::string_view value) {
  if (key.empty()) return ScriptResult::Bad("set-pref needs a key");
  Store& prefs = engine_.prefs();
  if (type == "int") {
    int v = 0;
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
  if (*shown == text) return ScriptResult::Ok();
  return ScriptResult::Failed(Quote(text), Quote(*shown));
}

ScriptResult ScriptRunner::ExpectPref(std::string_view key, std::string_view value) {
  std::optional<StoreValue> stored;
  for (auto& [k, v] : engine_.prefs().Snapshot())
    if (k == key) stored = v;
  if (!stored) return ScriptResult::Failed(Quote(key) + " = " + Quote(value), Quote(key) + " absent");
  const std::string text = ValueText(*stored);
  bool same = text == value;
  // A number may be written another way ("1.50", "+3") and still be it.
  if (!same) {
    if (auto* i = std::get_if<int>(&*stored)) {
      int v = 0;
      same = ParseNumber(Trim(value), v) && v == *i;
    } else if (auto* f = std::get_if<float>(&*stored)) {
      float v = 0;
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

ScriptResult ScriptRunner::DumpScene(std::string_view path) {
  const SceneObject* o = nullptr;
  if (!Trim(path).empty()) {
    o = Find(path);
    if (!o) return NoObject(path);
  }
  ScriptResult r;
  r.output = DescribeTree(o);
  Print(r.output);
  return r;
}

ScriptResult ScriptRunner::DumpPrefs() {
  ScriptResult r;
  for (auto& [k, v] : engine_.prefs().Snapshot()) r.output += k + " = " + DescribeValue(v) + "\n";
  if (r.output.empty()) r.output = "no stored keys\n";
  Print(r.output);
  return r;
}

// ---- argument parsing per command -------------------------------------------

ScriptResult ScriptRunner::DoLoad(ScriptArgs& a) {
  std::string scene = a.Rest();
  if (scene.empty()) return Usage(a, "SCENE");
  return Load(scene);
}

ScriptResult ScriptRunner::DoWait(ScriptArgs& a) {
  std::string s;
  double seconds = 0;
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
  std::string path;
  if (!a.Next(path) || !a.Empty()) return Usage(a, "PATH");
  return Click(path);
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
  return Type(path, a.Rest());
}

ScriptResult ScriptRunner::DoPlace(ScriptArgs& a) {
  std::string path, sx, sy, sz, syaw;
  float x = 0, y = 0, z = 0, yaw = 0;
  if (!a.Next(path) || !a.Next(sx) || !a.Next(sy) || !a.Next(sz) || !ParseNumber(std::string_view(sx), x) ||
      !ParseNumber(std::string_view(sy), y) || !ParseNumber(std::string_view(sz), z))
    return Usage(a, "PATH X Y Z [YAW]");
  std::optional<float> heading;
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
  if (type != "string" && value.empty()) return Usage(a, "KEY int|float|string VALUE");
  return SetPref(key, type, value);
}

ScriptResult ScriptRunner::DoExpectActive(ScriptArgs& a) {
  std::string path;
  if (!a.Next(path) || !a.Empty()) return Usage(a, "PATH");
  return ExpectActive(path);
}

ScriptResult ScriptRunner::DoExpectInactive(ScriptArgs& a) {
  std::string path;
  if (!a.Next(path) || !a.Empty()) return Usage(a, "PATH");
  return ExpectInactive(path);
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
  std::string name = a.Rest();
  if (name.empty()) return Usage(a, "NAME");
  return ExpectScene(name);
}

ScriptResult ScriptRunner::DoDumpScene(ScriptArgs& a) {
  std::string path;
  a.Next(path);
  if (!a.Empty()) return Usage(a, "[PATH]");
  return DumpScene(path);
}

ScriptResult ScriptRunner::DoDumpPrefs(ScriptArgs& a) {
  if (!a.Empty()) return Usage(a, "");
  return DumpPrefs();
}

}  // namespace engine
