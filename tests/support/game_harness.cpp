/*
 * Each launch builds a fresh engine with a ScriptRunner on it, while the committed data and the
 * test's own scenes stay in the harness and are handed to the next engine. The player's actions go
 * to the runner, and Check turns a refused one into a test failure.
 */
#include "tests/support/game_harness.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/city/script_actors.h"
#include "scenes/scene_list.h"

namespace testing_support {

GameHarness::GameHarness(HarnessOptions options)
    : options_(std::move(options)), data_(options_.data ? options_.data : std::make_shared<engine::MemoryData>()) {
  Launch();
}

GameHarness::~GameHarness() {
  if (engine_) engine_->application().Quit();
}

void GameHarness::Launch() {
  // The runner was built on the engine, so it goes first. After a Restart, references from
  // engine() and runner(), and objects found earlier, no longer hold.
  runner_.reset();
  engine_.reset();
  engine::EngineOptions eo;
  eo.seed = options_.seed;
  eo.headless = true;
  // The lambda takes its own share of data_, so the stores of successive engines work on the same
  // MemoryData.
  eo.openStore = [data = data_](engine::Log& log) { return engine::Store::InMemory(log, data); };
  engine_ = std::make_unique<engine::Engine>(std::move(eo));
  runner_ = std::make_unique<engine::ScriptRunner>(*engine_);
  runner_->SetRefuseCoveredTaps(options_.refuseCoveredTaps);
  AttachScriptActors(*runner_, *engine_);
  if (options_.gameScenes) scenes::RegisterScenes(engine_->scenes());
  engine_->application().SetDataPath(DEALERSHIP_DATA_DIR);
  // Empty on the first launch; after a Restart it brings back what AddScene recorded.
  for (auto& s : extraScenes_) engine_->scenes().Register(s.buildIndex, s.name, s.builder);
}

int GameHarness::AddScene(std::string name, engine::SceneBuilder builder, int buildIndex) {
  int index = engine_->scenes().Register(buildIndex, name, builder);
  // Keeps the index the engine gave out, not the one asked for: a scene added with -1 that got,
  // say, 12 is registered as 12 again after a Restart.
  extraScenes_.push_back({index, std::move(name), std::move(builder)});
  return index;
}

void GameHarness::Restart() {
  // Has to come before Launch, which destroys the engine whose store is to commit.
  engine_->application().Quit();
  Launch();
}

// ADD_FAILURE does not end the test, so a caller that depends on the action wraps the returned
// bool in ASSERT_TRUE.
bool GameHarness::Check(const engine::ScriptResult& r, std::string_view what) const {
  if (r.ok()) return true;
  ADD_FAILURE() << what << ": " << r.message;
  return false;
}

bool GameHarness::Load(std::string_view scene) { return Check(runner_->Load(scene), "load " + std::string(scene)); }
void GameHarness::Tick(double seconds) { Check(runner_->Wait(seconds), "wait"); }
void GameHarness::Frames(int frames) { Check(runner_->Frames(frames), "frames"); }
bool GameHarness::Click(std::string_view path) { return Check(runner_->Click(path), "click " + std::string(path)); }
bool GameHarness::Toggle(std::string_view path) {
  return Check(runner_->ToggleAt(path), "toggle " + std::string(path));
}
bool GameHarness::Slide(std::string_view path, float value) {
  return Check(runner_->Slide(path, value), "slide " + std::string(path));
}
bool GameHarness::Type(std::string_view path, std::string_view text) {
  return Check(runner_->Type(path, text), "type " + std::string(path));
}
bool GameHarness::Place(std::string_view path, float x, float y, float z, std::optional<float> yaw) {
  return Check(runner_->Place(path, x, y, z, yaw), "place " + std::string(path));
}
bool GameHarness::Move(std::string_view path, std::string_view toPath) {
  return Check(runner_->Move(path, toPath), "move " + std::string(path) + " " + std::string(toPath));
}
void GameHarness::Touch() { Check(runner_->Touch(), "touch"); }

// The result is not passed through Check: a failing script fails the test only if the caller looks
// at ok().
engine::ScriptResult GameHarness::RunScript(std::string_view text, std::string_view sourceName) {
  return runner_->Run(text, sourceName);
}

bool GameHarness::IsShown(std::string_view path) const {
  engine::SceneObject* o = Find(path);
  return o && o->activeInHierarchy();
}

std::string GameHarness::TextOf(std::string_view path) const {
  engine::SceneObject* o = Find(path);
  if (!o) {
    ADD_FAILURE() << "no object at " << path;
    return {};
  }
  std::optional<std::string> t = engine::ScriptRunner::TextOf(*o);
  if (!t) ADD_FAILURE() << path << " has no Text or InputField";
  return t.value_or("");
}

bool GameHarness::CanClick(std::string_view path) const {
  // A path without a button counts as not clickable, with no test failure.
  auto* b = Get<engine::Button>(path);
  if (!b || !b->CanClick()) return false;
  // Interactable but under another widget, it is out of the player's reach.
  return !runner_->refusesCoveredTaps() || runner_->CoverOf(*b->gameObject()).empty();
}

}  // namespace testing_support
