#pragma once
// What a recorded session checks on replay: the store's contents and the
// scene tree (each object's path, active flag and position rounded to
// centimetres), with a hash of each, and the first difference between two
// of them, named.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/store.h"

namespace engine {

class Engine;
class SceneObject;

// Every key with its value as typed text: "int 15000", "float 1.5",
// "string Done" (the float in its shortest exact form).
using StoreState = std::map<std::string, std::string, std::less<>>;

struct ObjectState {
  bool active = false;  // its own active flag
  int64_t x = 0, y = 0, z = 0;  // world position in centimetres
  bool operator==(const ObjectState&) const = default;
};
// Objects with this tag belong to the program around the game (a headless
// run's helpers), not to the session; checks leave them out.
inline constexpr std::string_view kProgramTag = "Program";

// Every object of the loaded scenes in tree order (the active scene's roots
// first, then the persistent scene's), by exact path.
using SceneState = std::vector<std::pair<std::string, ObjectState>>;
// The same by path, as a replay rebuilds it from the recorded changes.
using SceneMap = std::map<std::string, ObjectState, std::less<>>;

std::string TypedValueText(const StoreValue& v);
StoreState CaptureStore(const Store& store);
SceneState CaptureScene(Engine& engine);
uint64_t HashOf(const StoreState& store);
uint64_t HashOf(const SceneState& scene);
std::string HashText(uint64_t h);  // 16 hex digits
std::optional<uint64_t> ParseHash(std::string_view text);
std::string Describe(const ObjectState& o);  // "active 120 0 -3050" (cm)

// The path that picks out exactly one object: names from a root joined by
// '/', a name followed by "[k]" when the object is the k-th (from 0) of its
// siblings of that name; roots of the persistent scene start with
// "DontDestroyOnLoad/".
std::string ExactPath(const SceneObject& object);
SceneObject* FindExact(Engine& engine, std::string_view path);

// The first difference between what a recording expected and what a replay
// has, in key (or tree) order, said the way a player would read it; empty
// when they are the same.
std::string FirstDifference(const StoreState& expected, const StoreState& found);
// Objects are named in the replay's tree order, then those only the
// recording has.
std::string FirstDifference(const SceneMap& expected, const SceneState& found);

}  // namespace engine
