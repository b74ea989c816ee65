/*
 * Keeps the list of buildable scenes and moves the engine from one active scene to the next.
 * LoadScene and LoadSceneAsync queue an AsyncOperation; each ProcessLoads call advances the oldest
 * one and, once it is ready, hands it to LoadNow, which tears down the active scene, builds the
 * new one and calls the loaded handlers. A persistent scene stands beside the active one, and
 * DontDestroyOnLoad moves object trees into it so that LoadNow leaves them alone.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
  persistent_ = std::make_unique<Scene>(engine, "DontDestroyOnLoad", -1);
}

SceneManager::~SceneManager() { UnloadAll(); }

void SceneManager::UnloadAll() {
  // The active scene goes first, so its objects are torn down while the persistent ones still
  // exist; plain member destruction would run in the reverse order.
  active_.reset();
  persistent_.reset();
}

int SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
  if (buildIndex < 0) {
    buildIndex = 0;
    // Takes one past the highest index in use, so gaps stay open: with 0 and 5 registered the next
    // is 6, and an empty list gives 0.
    for (auto& e : entries_) buildIndex = std::max(buildIndex, e.buildIndex + 1);
  }
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](auto& e) { return e.buildIndex == buildIndex; });
  if (it != entries_.end()) {
    it->name = std::move(name);
    it->builder = std::move(builder);
  } else {
    entries_.push_back({buildIndex, std::move(name), std::move(builder)});
    std::sort(entries_.begin(), entries_.end(), [](auto& a, auto& b) { return a.buildIndex < b.buildIndex; });
  }
  return buildIndex;
}

const SceneManager::Entry* SceneManager::Find(int buildIndex) const {
  for (auto& e : entries_)
    if (e.buildIndex == buildIndex) return &e;
  return nullptr;
}

// Names may repeat; as the list is sorted by index, the lowest index with that name wins.
int SceneManager::BuildIndexOf(std::string_view name) const {
  for (auto& e : entries_)
    if (e.name == name) return e.buildIndex;
  return -1;
}

std::string SceneManager::NameOf(int buildIndex) const {
  const Entry* e = Find(buildIndex);
  return e ? e->name : std::string();
}

int SceneManager::activeBuildIndex() const { return active_ ? active_->buildIndex() : -1; }
std::string SceneManager::activeSceneName() const { return active_ ? active_->name() : std::string(); }

void SceneManager::DontDestroyOnLoad(SceneObject* root) {
  if (!root) return;
  // Only a root can move; a child takes its whole root with it, as players
  // of other engines expect.
  while (root->parent()) root = root->parent();
  Scene* from = root->scene();
  if (from == persistent_.get()) return;
  auto& list = from->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == root; });
  if (it == list.end()) return;
  // Ownership is taken out before the erase, which would otherwise delete the object.
  std::unique_ptr<SceneObject> moved = std::move(*it);
  list.erase(it);
  moved->SetSceneRecursive(persistent_.get());
  persistent_->roots_.push_back(std::move(moved));
}

bool SceneManager::LoadScene(std::string_view name) {
  int idx = BuildIndexOf(name);
  if (idx < 0) {
    engine_.log().Errorf("Scene '{}' couldn't be loaded because it is not in the build list", name);
    return false;
  }
  return LoadScene(idx);
}

// True means queued, not loaded: the active scene stays until ProcessLoads gets to this operation.
bool SceneManager::LoadScene(int buildIndex) {
  if (!Find(buildIndex)) {
    engine_.log().Errorf("Scene with build index {} couldn't be loaded because it is not in the build list", buildIndex);
    return false;
  }
  OutsideScope scope(engine_, [&] { return OutsideEvent{OutsideEvent::Kind::LoadScene, buildIndex}; });
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex = buildIndex;
  op->progress = 0.9f;  // a plain load takes over on the next frame
  pending_.push_back(op);
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  int idx = BuildIndexOf(name);
  if (idx < 0) {
    engine_.log().Errorf("Scene '{}' couldn't be loaded because it is not in the build list", name);
    return nullptr;
  }
  return LoadSceneAsync(idx);
}

// The caller shares the operation with the queue, so it can hold back activation or add completed
// callbacks while the load is in flight.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  if (!Find(buildIndex)) {
    engine_.log().Errorf("Scene with build index {} couldn't be loaded because it is not in the build list", buildIndex);
    return nullptr;
  }
  OutsideScope scope(engine_, [&] { return OutsideEvent{OutsideEvent::Kind::LoadSceneAsync, buildIndex}; });
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex = buildIndex;
  pending_.push_back(op);
  return op;
}

int SceneManager::AddSceneLoaded(std::function<void(Scene&)> fn) {
  int t = nextToken_++;
  loadedHandlers_.push_back({t, std::move(fn)});
  return t;
}

void SceneManager::RemoveSceneLoaded(int token) {
  std::erase_if(loadedHandlers_, [&](auto& h) { return h.first == token; });
}

Scene* SceneManager::LoadNow(int buildIndex) {
  const Entry* e = Find(buildIndex);
  if (!e) {
    engine_.log().Errorf("Scene with build index {} is not in the build list", buildIndex);
    return nullptr;
  }
  OutsideScope scope(engine_, [&] { return OutsideEvent{OutsideEvent::Kind::LoadSceneNow, buildIndex}; });
  // Everything that is not persistent goes, with its OnDisable and OnDestroy.
  if (active_) {
    for (int i = active_->rootCount() - 1; i >= 0; --i) engine_.DestroyNow(active_->GetRoot(i));
    active_.reset();
  }
  // What the old scene kept in memory (a fuel gauge) is saved as it goes.
  if (engine_.prefs().Holding()) engine_.prefs().Commit();
  // Set before the builder runs, so code called during the build finds the new scene through
  // activeScene().
  active_ = std::make_unique<Scene>(engine_, e->name, e->buildIndex);
  SceneBuilder builder = e->builder;  // the builder may register more scenes
  engine_.BeginBuild();
  if (builder) builder(*active_);
  engine_.EndBuild();
  if (!active_->buildError().empty()) {
    engine_.log().Errorf("{}: the scene cannot be built: {}", e->name, active_->buildError());
    if (buildFailure_.empty()) buildFailure_ = e->name + ": " + active_->buildError();
  }
  // A copy is walked, so a handler may add or remove handlers; such changes count from the next
  // load.
  auto handlers = loadedHandlers_;
  for (auto& [_, fn] : handlers) fn(*active_);
  return active_.get();
}

void SceneManager::ProcessLoads() {
  if (pending_.empty()) return;
  // The oldest load in flight advances; later ones wait their turn.
  auto op = pending_.front();
  // With the default of 5 frames each call adds 0.18; the fifth reaches 0.9 and can activate the
  // scene in that same call.
  if (op->progress < 0.9f) op->progress = std::min(0.9f, op->progress + 0.9f / asyncFrames_);
  // While activation is held back, this operation stays at the front and keeps later loads
  // waiting, plain ones included.
  if (op->progress >= 0.9f && op->allowSceneActivation) {
    // Taken off the queue before the load runs, so a load requested by the builder or a callback
    // lines up behind any others still pending.
    pending_.erase(pending_.begin());
    LoadNow(op->buildIndex);
    op->progress = 1.f;
    op->isDone = true;
    // Progress and isDone are final before the callbacks run; a callback added from within one is
    // not called, as the loop walks a copy.
    auto done = op->completed;
    for (auto& fn : done) fn(*op);
  }
}

}  // namespace engine
