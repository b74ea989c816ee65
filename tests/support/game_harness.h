#pragma once
// The game as a test plays it: an engine on an in-memory store with a seeded
// random generator, every scene of the game registered (plus any scene the
// test brings), and the player's actions -- taps, drags, typing, walking a
// body into a trigger, time passing -- through the same ScriptRunner the
// headless program plays scripts with. An action a player could not do
// (tapping a hidden or locked button) fails the test.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/script/script_runner.h"
#include "engine/store/store.h"

namespace testing_support {

struct HarnessOptions {
  uint32_t seed = 1;
  // The store's committed data. Pass the data of an earlier harness to play
  // a restart; null starts from an empty store.
  std::shared_ptr<engine::MemoryData> data;
  // Registers the game's own scenes (scenes::RegisterScenes).
  bool gameScenes = true;
  // Taps on a covered button are refused, naming the cover, as in scripts
  // the program plays: a button the player cannot reach fails the test.
  // Off, a tap goes straight to the widget past whatever lies over it; only
  // a test of that bypass itself turns it off.
  bool refuseCoveredTaps = true;
};

class GameHarness {
 public:
  explicit GameHarness(HarnessOptions options = {});
  virtual ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  engine::Engine& engine() { return *engine_; }
  engine::ScriptRunner& runner() { return *runner_; }
  engine::Store& prefs() { return engine_->prefs(); }
  // What the store has committed (survives Restart).
  const std::shared_ptr<engine::MemoryData>& data() const { return data_; }

  // A scene of the test's own; build index -1 takes the next free one.
  int AddScene(std::string name, engine::SceneBuilder builder, int buildIndex = -1);

  // Quits (the game's quit notification, the store commits), then launches
  // a new engine on the same committed data, with the same scenes.
  void Restart();

  // ---- the player's actions: each fails the test when it cannot be done
  bool Load(std::string_view scene);
  void Tick(double seconds);  // game time, as `wait`
  void Frames(int frames);
  bool Click(std::string_view path);
  bool Toggle(std::string_view path);  // a tap on a toggle
  bool Slide(std::string_view path, float value);
  bool Type(std::string_view path, std::string_view text);
  bool Place(std::string_view path, float x, float y, float z, std::optional<float> yawDegrees = {});
  bool Move(std::string_view path, std::string_view toPath);
  void Touch();
  // Plays a script (as `dealership --script` would, without the start scene).
  engine::ScriptResult RunScript(std::string_view text, std::string_view sourceName = "test script");

  // ---- what the player sees (no test failure: these only read)
  engine::SceneObject* Find(std::string_view path) const { return runner_->Find(path); }
  template <class T>
  T* Get(std::string_view path) const {
    engine::SceneObject* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // The object exists and is active in the hierarchy.
  bool IsShown(std::string_view path) const;
  bool Exists(std::string_view path) const { return Find(path) != nullptr; }
  // A Text's (or InputField's) text; fails the test and gives "" when there
  // is none at `path`.
  std::string TextOf(std::string_view path) const;
  // Whether a tap would reach the button at `path` now: interactable, and
  // not under another widget (while covered taps are refused).
  bool CanClick(std::string_view path) const;
  std::string SceneName() const { return engine_->scenes().activeSceneName(); }
  std::string DumpScene(std::string_view path = {}) { return runner_->DumpScene(path).output; }
  // A stored value as text ("15000", "1.5", "Done"), nullopt when absent.
  std::optional<std::string> Pref(std::string_view key) const { return runner_->PrefText(key); }

  // Game-specific readers (the wallet, experience, owned cars) belong to the
  // game's own harness: derive from this class and read them from the store
  // or the scene.

 protected:
  // Fails the current test with `what` when `r` did not hold.
  bool Check(const engine::ScriptResult& r, std::string_view what) const;

 private:
  void Launch();

  HarnessOptions options_;
  std::shared_ptr<engine::MemoryData> data_;
  struct ExtraScene {
    int buildIndex;
    std::string name;
    engine::SceneBuilder builder;
  };
  std::vector<ExtraScene> extraScenes_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::ScriptRunner> runner_;
};

}  // namespace testing_support
