/*
 * Turns the store and the scene tree into snapshots of text and whole numbers, hashes them, and
 * names the first place where two of them differ. CaptureStore and CaptureScene take the
 * snapshots, HashOf folds one into 64 bits in the order it is held, and FirstDifference explains a
 * mismatch in words. Step writes the "[k]" suffix of a path and SplitStep reads it back, so the
 * two have to change together. The text forms, the rounding and the order of the fields all enter
 * the hashes: changing one of them makes earlier recordings fail their checks.
 */
#include "engine/script/checksum.h"

#include <charconv>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {

namespace {

constexpr std::string_view kPersistentRoot = "DontDestroyOnLoad";

// FNV-1a, 64 bits: the same on every machine and every run.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Add(std::string_view s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ull;
    }
    // A separator, so "ab"+"c" and "a"+"bc" differ.
    h ^= 0xff;
    h *= 1099511628211ull;
  }
  void Add(int64_t v) { Add(std::string_view(reinterpret_cast<const char*>(&v), sizeof v)); }
};

int64_t Centimetres(float metres) {
  // llround has no defined result for NaN or infinity, so these share one fixed value. Otherwise
  // 1.234 m gives 123 and -30.5 m gives -3050.
  if (!std::isfinite(metres)) return INT64_MIN;
  return static_cast<int64_t>(std::llround(static_cast<double>(metres) * 100.0));
}

std::string FloatText(float v) {
  char buf[64];
  // Without a format, to_chars gives the shortest text that reads back as the same float, so two
  // different values cannot share a text.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::to_string(v);
}

// "name" or "name[k]" for the k-th of its siblings with that name.
std::string Step(const std::string& name, int k) { return k == 0 ? name : name + "[" + std::to_string(k) + "]"; }

template <class Get>
int SameNameIndex(int count, int index, const std::string& name, Get get) {
  int k = 0;
  for (int i = 0; i < index && i < count; ++i)
    if (get(i)->name() == name) ++k;
  return k;
}

void CollectTree(SceneObject* o, const std::string& path, SceneState& out) {
  Vector3 p = o->transform()->position();
  out.push_back({path, ObjectState{o->activeSelf(), Centimetres(p.x), Centimetres(p.y), Centimetres(p.z)}});
  std::map<std::string, int> seen;
  for (int c = 0; c < o->childCount(); ++c) {
    SceneObject* ch = o->GetChild(c);
    // The first child of a name gets 0 and a plain step, the second gets 1: two children "Wheel"
    // become "Wheel" and "Wheel[1]".
    int k = seen[ch->name()]++;
    CollectTree(ch, path + "/" + Step(ch->name(), k), out);
  }
}

void CollectScene(const Scene& scene, const std::string& prefix, SceneState& out) {
  std::map<std::string, int> seen;
  for (int r = 0; r < scene.rootCount(); ++r) {
    SceneObject* root = scene.GetRoot(r);
    // Leaves out the root with its whole subtree.
    if (root->tag() == kProgramTag) continue;
    int k = seen[root->name()]++;
    CollectTree(root, prefix + Step(root->name(), k), out);
  }
}

// "name[3]" -> ("name", 3); "name" -> ("name", 0).
std::pair<std::string_view, int> SplitStep(std::string_view step) {
  // The shortest step with an index is like "a[0]", four characters. For "Wheel[2]" the bracket is
  // at 5 and one digit is cut out. When the part in brackets is not a number, or no name stands
  // before it, the whole step is taken as a name with index 0.
  if (step.size() > 3 && step.back() == ']') {
    size_t open = step.rfind('[');
    if (open != std::string_view::npos && open > 0) {
      int k = 0;
      std::string_view digits = step.substr(open + 1, step.size() - open - 2);
      auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
      if (ec == std::errc() && p == digits.data() + digits.size() && k >= 0) return {step.substr(0, open), k};
    }
  }
  return {step, 0};
}

}  // namespace

std::string TypedValueText(const StoreValue& v) {
  // The type word keeps an int 1, a float 1 and a string "1" apart, in the hash as well as in
  // messages.
  if (auto* i = std::get_if<int>(&v)) return "int " + std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) return "float " + FloatText(*f);
  return "string " + std::get<std::string>(v);
}

StoreState CaptureStore(const Store& store) {
  StoreState s;
  for (auto& [k, v] : store.Snapshot()) s.emplace(k, TypedValueText(v));
  return s;
}

SceneState CaptureScene(Engine& engine) {
  SceneState s;
  // With no active scene the snapshot holds just the persistent objects.
  if (Scene* active = engine.scenes().activeScene()) CollectScene(*active, "", s);
  CollectScene(engine.scenes().persistentScene(), std::string(kPersistentRoot) + "/", s);
  return s;
}

uint64_t HashOf(const StoreState& store) {
  Fnv f;
  // The map runs in key order, so the order in which keys were written to the store does not
  // matter.
  for (auto& [k, v] : store) {
    f.Add(k);
    f.Add(v);
  }
  return f.h;
}

uint64_t HashOf(const SceneState& scene) {
  Fnv f;
  // The vector keeps tree order, so two siblings that swap places change the hash even when their
  // paths and values stay the same.
  for (auto& [path, o] : scene) {
    f.Add(path);
    f.Add(int64_t{o.active});
    f.Add(o.x);
    f.Add(o.y);
    f.Add(o.z);
  }
  return f.h;
}

std::string HashText(uint64_t h) {
  static const char* digits = "0123456789abcdef";
  std::string s(16, '0');
  // Fills from the last digit back, four bits at a time, and keeps leading zeros: 255 gives
  // fourteen zeros and "ff".
  for (int i = 15; i >= 0; --i, h >>= 4) s[i] = digits[h & 0xf];
  return s;
}

std::optional<uint64_t> ParseHash(std::string_view text) {
  uint64_t h = 0;
  // HashText writes exactly 16 digits, so a shortened hash is refused here, and a "0x" in front
  // stops the parse below.
  if (text.size() != 16) return std::nullopt;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), h, 16);
  if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  return h;
}

std::string Describe(const ObjectState& o) {
  return std::string(o.active ? "active" : "inactive") + " " + std::to_string(o.x) + " " + std::to_string(o.y) + " " +
         std::to_string(o.z);
}

std::string ExactPath(const SceneObject& object) {
  std::string path;
  const SceneObject* o = &object;
  // Climbs from the object to its root and puts each step in front of the path so far.
  while (o) {
    const SceneObject* parent = o->parent();
    int k = 0;
    if (parent) {
      for (int i = 0; i < parent->childCount(); ++i) {
        SceneObject* sib = parent->GetChild(i);
        // Stops at the object itself, so k counts just the earlier siblings of the same name.
        if (sib == o) break;
        if (sib->name() == o->name()) ++k;
      }
    } else if (const Scene* scene = o->scene()) {
      for (int i = 0; i < scene->rootCount(); ++i) {
        SceneObject* sib = scene->GetRoot(i);
        if (sib == o) break;
        if (sib->name() == o->name()) ++k;
      }
    }
    std::string step = Step(o->name(), k);
    path = path.empty() ? step : step + "/" + path;
    if (!parent) {
      if (o->scene() && o->scene()->name() == kPersistentRoot) path = std::string(kPersistentRoot) + "/" + path;
      break;
    }
    o = parent;
  }
  return path;
}

SceneObject* FindExact(Engine& engine, std::string_view path) {
  const Scene* scene = engine.scenes().activeScene();
  // The slash is required, so a root whose name merely begins with this word is still looked for
  // in the active scene.
  if (path.starts_with(kPersistentRoot) && path.size() > kPersistentRoot.size() && path[kPersistentRoot.size()] == '/') {
    scene = &engine.scenes().persistentScene();
    path.remove_prefix(kPersistentRoot.size() + 1);
  }
  if (!scene) return nullptr;
  SceneObject* current = nullptr;
  while (!path.empty()) {
    size_t slash = path.find('/');
    auto [name, k] = SplitStep(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    SceneObject* next = nullptr;
    const int count = current ? current->childCount() : scene->rootCount();
    for (int i = 0, seen = 0; i < count; ++i) {
      SceneObject* c = current ? current->GetChild(i) : scene->GetRoot(i);
      if (c->name() != name) continue;
      // Compares before counting: with k = 1 the first match has seen 0 and is passed over, the
      // second has seen 1 and is taken.
      if (seen++ == k) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return current;
}

std::string FirstDifference(const StoreState& expected, const StoreState& found) {
  auto e = expected.begin();
  auto f = found.begin();
  // Walks both sorted maps side by side. The smaller of the two current keys is missing from the
  // other map; equal keys have their values compared and both move on.
  while (e != expected.end() || f != found.end()) {
    if (f == found.end() || (e != expected.end() && e->first < f->first))
      return "key \"" + e->first + "\": the recording has " + e->second + ", the replay has no such key";
    if (e == expected.end() || f->first < e->first)
      return "key \"" + f->first + "\": the replay has " + f->second + ", the recording has no such key";
    if (e->second != f->second)
      return "key \"" + e->first + "\": the recording has " + e->second + ", the replay has " + f->second;
    ++e;
    ++f;
  }
  return {};
}

std::string FirstDifference(const SceneMap& expected, const SceneState& found) {
  // Keyed by views into found's own strings, so nothing is copied. A difference in order alone is
  // not noticed here and gives an empty result.
  std::map<std::string_view, const ObjectState*> have;
  for (auto& [p, o] : found) {
    have[p] = &o;
    auto it = expected.find(p);
    if (it == expected.end()) return "object \"" + p + "\": the replay has it (" + Describe(o) + "), the recording does not";
    if (!(it->second == o))
      return "object \"" + p + "\": the recording has " + Describe(it->second) + ", the replay has " + Describe(o);
  }
  for (auto& [p, o] : expected)
    if (!have.count(p)) return "object \"" + p + "\": the recording has it (" + Describe(o) + "), the replay does not";
  return {};
}

}  // namespace engine
