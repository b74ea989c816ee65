/*
 * Advances the game frame by frame, running component callbacks, timed sequences and deferred
 * destruction in a fixed order. An attached component is activated at once or held in buildList_
 * until the outermost EndBuild; Activate and Deactivate then keep live_, which the frame loops
 * test before each call. Destroy only queues, and FlushDestroyed does the removal after
 * LateUpdate. Destroyed behaviours leave null slots in the lists, so a pass walking them by index
 * keeps its place until a flush compacts them.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/inline_list.h"
#include "engine/media/quality.h"
#include "engine/physics/physics_world.h"
#include "engine/store/store.h"

namespace engine {

namespace detail {
// Records the wait on the task being resumed; the engine checks it each frame.
void Suspend(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> pred);
}  // namespace detail

namespace {
// Set by Resume around each step of a sequence and read by Suspend, which is handed no engine.
// Being per thread, it keeps engines on different threads apart.
Engine*& ResumingEngine() {
  thread_local Engine* e = nullptr;
  return e;
}
}  // namespace

Engine::Engine(EngineOptions options)
    : random_(options.seed), application_(*this), scenes_(*this) {
  application_.SetHeadless(options.headless);
  application_.SetPersistentDataPath(options.dataDir);
  store_ = options.openStore ? options.openStore(log_) : nullptr;
  // Reached both when no opener was given and when the opener returned null, so prefs() can
  // dereference store_ without a check.
  if (!store_) store_ = Store::InMemory(log_);
  quality_ = std::make_unique<QualitySettings>();
  physics_ = std::make_unique<PhysicsWorld>(*this);
}

Engine::~Engine() {
  // A recorder finishes while everything it reads still exists.
  observer_.reset();
  // Scene objects go first, while the services they talk to still exist.
  scenes_.UnloadAll();
  // A coroutine handle does not free its frame, so the frames still held are destroyed by hand.
  for (auto& t : routines_)
    if (t->root) t->root.destroy();
  routines_.clear();
  // Committed last, so that values written by callbacks during the unload are included.
  store_->Commit();
}

// ---- lifecycle ---------------------------------------------------------

void Engine::OnComponentAttached(Component* c) {
  // hooks_ must be filled in before this call, since the behaviour joins only the loops whose bit
  // is set now: a mask of 5 enters loops_[0] and loops_[2], for Update and FixedUpdate.
  SceneObject* o = c->gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    b->updateIndex_ = behaviours_.size();
    behaviours_.push_back(b);
    for (int l = 0; l < 3; ++l)
      if (b->hooks_ & (1 << l)) {
        b->loopIndex_[l] = loops_[l].size();
        loops_[l].push_back(b);
      }
  }
  if (building() || o->awaitingBuild_) {
    buildList_.push_back(c);
    return;
  }
  if (o->activeInHierarchy()) Activate(c);
}

// Awake runs even for a disabled component, as enabled_ is tested only for OnEnable. Both flags
// are set before their callbacks, so a nested call cannot run the same callback twice.
void Engine::Activate(Component* c) {
  SceneObject* o = c->gameObject();
  if (!c->awakened_) {
    c->awakened_ = true;
    c->Awake();
  }
  // Read after Awake, which may itself have disabled the component, deactivated its object or
  // asked for its destruction.
  if (c->enabled_ && !c->live_ && o->activeInHierarchy() && !c->IsDestroyPending()) {
    c->live_ = true;
    c->OnEnable();
    if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->started_ && !b->startQueued_) {
      b->startQueued_ = true;
      pendingStart_.push_back(Ref<Behaviour>(b));
    }
  }
}

// The live_ test pairs each OnDisable with an earlier OnEnable; a component that was never live
// gets none.
void Engine::Deactivate(Component* c) {
  if (!c->live_) return;
  c->live_ = false;
  c->OnDisable();
}

void Engine::PropagateActivation(SceneObject* o, bool on) {
  o->activeInHierarchy_ = on;
  // Components still awaiting a build are left to EndBuild, but the flag above and the children
  // are brought up to date now.
  if (!o->awaitingBuild_) {
    // Snapshot: a callback may add components.
    InlineList<Component*, 16> comps;
    for (auto& c : o->components_) comps.push_back(c.get());
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i];
      if (o->activeInHierarchy_ != on) return;  // a callback flipped it back
      if (on) {
        Activate(c);
      } else {
        Deactivate(c);
        // Sequences end when the object goes inactive. Disabling just the component goes through
        // SetComponentEnabled, which leaves them running.
        if (auto* b = dynamic_cast<Behaviour*>(c)) StopRoutinesOf(b);
      }
    }
  }
  InlineList<SceneObject*, 16> kids;
  for (auto& ch : o->children_) kids.push_back(ch.get());
  for (size_t i = 0; i < kids.size(); ++i) {
    SceneObject* ch = kids[i];
    // A callback may have moved this child to another parent, whose state then applies.
    if (ch->parent_ != o) continue;
    // A child switched off itself stays inactive under an active parent, and its whole subtree is
    // skipped because nothing changes there.
    bool want = on && ch->activeSelf_;
    if (ch->activeInHierarchy_ != want) PropagateActivation(ch, want);
  }
}

void Engine::SetComponentEnabled(Component* c, bool on) {
  SceneObject* o = c->gameObject();
  // Nothing is lost by returning: enabled_ is already stored, and Activate reads it when the
  // object becomes active or its build ends.
  if (o->awaitingBuild_ || !o->activeInHierarchy()) return;
  if (on)
    Activate(c);
  else
    Deactivate(c);
}

void Engine::BeginBuild() { ++buildDepth_; }

void Engine::EndBuild() {
  // Builds nest, and only the outermost EndBuild goes on.
  if (--buildDepth_ > 0) return;
  std::vector<Component*> list;
  // Taken out first, so a build begun inside an Awake collects into an empty buildList_ and does
  // not disturb the loops below.
  list.swap(buildList_);
  for (Component* c : list) c->gameObject()->awaitingBuild_ = false;
  // Every Awake of the build first, then every OnEnable, so a component may
  // rely in OnEnable on what others registered in Awake.
  for (Component* c : list) {
    if (c->gameObject()->activeInHierarchy() && !c->awakened_) {
      c->awakened_ = true;
      c->Awake();
    }
  }
  for (Component* c : list)
    if (c->gameObject()->activeInHierarchy()) Activate(c);
}

void Engine::ForEachLiveBehaviour(const std::function<void(Behaviour&)>& fn) {
  // Behaviours added by fn are not visited; the second bound covers a list that shrank meanwhile.
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n && i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->live_) fn(*b);
  }
}

// ---- destruction -------------------------------------------------------

void Engine::Destroy(SceneObject* object, float delay) {
  if (!object) return;
  if (delay > 0) {
    // Due on the scaled clock: a 2.5 s delay requested at 10 s goes in the first flush at or after
    // 12.5 s. destroyPending_ stays unset until then, so an immediate Destroy may come first and
    // leave this Ref empty.
    delayedDestroy_.push_back({time_.time() + delay, Ref<SceneObject>(object)});
    return;
  }
  if (object->destroyPending_) return;
  object->destroyPending_ = true;
  destroyObjects_.push_back(Ref<SceneObject>(object));
}

void Engine::Destroy(Component* component) {
  if (!component || component->IsDestroyPending()) return;
  if (dynamic_cast<Transform*>(component)) {
    log_.Error("Can't remove Transform: destroy its object instead");
    return;
  }
  component->destroyPending_ = true;
  destroyComponents_.push_back(Ref<Component>(component));
}

void Engine::DestroyNow(SceneObject* o) {
  if (!o) return;
  // Tells after each round of callbacks whether the object still exists.
  Ref<SceneObject> guard(o);
  if (o->activeInHierarchy_) {
    // OnDisable first (physics raises its exits here), like a deactivation.
    o->activeSelf_ = false;
    PropagateActivation(o, false);
  }
  if (!guard) return;
  // OnDestroy for every awakened component of the subtree.
  std::vector<SceneObject*> stack{o};
  while (!stack.empty()) {
    SceneObject* cur = stack.back();
    stack.pop_back();
    for (auto& c : cur->components_)
      if (c->awakened_) c->OnDestroy();
    for (auto& ch : cur->children_) stack.push_back(ch.get());
  }
  if (!guard) return;
  auto& list = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == o; });
  if (it != list.end()) {
    // Taken out of the list before it dies, so destructors that look at the parent or scene no
    // longer find it there.
    std::unique_ptr<SceneObject> dying = std::move(*it);
    list.erase(it);
    dying.reset();
  }
}

void Engine::FlushDestroyed() {
  if (flushing_) return;
  flushing_ = true;
  if (!delayedDestroy_.empty()) {
    double now = time_.time();
    for (size_t i = 0; i < delayedDestroy_.size();) {
      if (delayedDestroy_[i].due <= now) {
        // With no delay this only appends to destroyObjects_, which is emptied further down in
        // this same flush.
        if (auto* o = delayedDestroy_[i].object.get()) Destroy(o);
        delayedDestroy_.erase(delayedDestroy_.begin() + i);
      } else {
        ++i;
      }
    }
  }
  // OnDestroy may destroy more; those go in the same flush.
  for (size_t i = 0; i < destroyComponents_.size(); ++i) {
    Component* c = destroyComponents_[i].get();
    if (!c) continue;
    Deactivate(c);
    if (auto* b = dynamic_cast<Behaviour*>(c)) StopRoutinesOf(b);
    if (c->awakened_) c->OnDestroy();
    // OnDestroy may have led to the component's removal already; c must not be used then.
    if (!destroyComponents_[i]) continue;
    auto& comps = c->gameObject()->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);
  }
  destroyComponents_.clear();
  for (size_t i = 0; i < destroyObjects_.size(); ++i) DestroyNow(destroyObjects_[i].get());
  destroyObjects_.clear();
  // Compacting waits until over 64 slots and over a quarter of the list are null: 65 dead of 200
  // qualify (260 > 200), 65 of 300 do not. Indices are rewritten because OnBehaviourDestroyed
  // finds slots by them.
  if (deadBehaviours_ > 64 && deadBehaviours_ * 4 > behaviours_.size()) {
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->updateIndex_ = i;
    deadBehaviours_ = 0;
  }
  for (int l = 0; l < 3; ++l) {
    if (deadInLoops_[l] > 64 && deadInLoops_[l] * 4 > loops_[l].size()) {
      std::erase(loops_[l], nullptr);
      for (size_t i = 0; i < loops_[l].size(); ++i) loops_[l][i]->loopIndex_[l] = i;
      deadInLoops_[l] = 0;
    }
  }
  flushing_ = false;
}

void Engine::OnBehaviourDestroyed(Behaviour* b) {
  auto copy = b->invokes_;
  for (uint32_t slot : copy) scheduler_.Cancel(slot);
  b->invokes_.clear();
  StopRoutinesOf(b);
  if (b->updateIndex_ < behaviours_.size() && behaviours_[b->updateIndex_] == b) {
    behaviours_[b->updateIndex_] = nullptr;
    ++deadBehaviours_;
  }
  for (int l = 0; l < 3; ++l) {
    size_t i = b->loopIndex_[l];
    // The pointer comparison also covers loops this behaviour never joined, where the index may
    // name another's slot.
    if (i < loops_[l].size() && loops_[l][i] == b) {
      loops_[l][i] = nullptr;
      ++deadInLoops_[l];
    }
  }
  std::erase(buildList_, static_cast<Component*>(b));
}

// ---- timed sequences ---------------------------------------------------

namespace detail {
void Suspend(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> pred) {
  RoutineTask* t = CurrentTask();
  Engine* e = ResumingEngine();
  if (!t || !e) {
    std::fprintf(stderr, "fatal: a wait was awaited outside a running sequence\n");
    std::abort();
  }
  // The handle that awaited, which can be a sequence nested inside root; Resume continues from
  // here.
  t->leaf = h;
  t->kind = kind;
  t->frame = e->time().frameCount();
  t->pred = std::move(pred);
  if (kind == WaitKind::Scaled) t->until = e->time().time() + seconds;
  if (kind == WaitKind::Realtime) t->until = e->time().unscaledTime() + seconds;
}
}  // namespace detail

void Engine::Resume(RoutineTask* t) {
  // Saved and restored because a sequence may start another, which resumes inside this call.
  RoutineTask* prevTask = detail::CurrentTask();
  Engine* prevEngine = ResumingEngine();
  detail::CurrentTask() = t;
  ResumingEngine() = this;
  t->running = true;
  // Cleared so that only a new Suspend sets a wait; ResumeRoutines never finds None ready.
  t->kind = WaitKind::None;
  std::coroutine_handle<> h = t->leaf;
  h.resume();
  t->running = false;
  detail::CurrentTask() = prevTask;
  ResumingEngine() = prevEngine;
  if (t->root.done()) t->finished = true;
}

// Runs the sequence up to its first wait before returning. Null means it was not started or has
// already finished.
RoutineTask* Engine::StartRoutine(Behaviour* owner, Routine routine) {
  if (!routine.valid()) return nullptr;
  if (!owner->gameObject()->activeInHierarchy()) {
    log_.Errorf("Coroutine couldn't be started because the game object '{}' is inactive!", owner->gameObject()->name());
    return nullptr;
  }
  auto task = std::make_unique<RoutineTask>();
  RoutineTask* t = task.get();
  t->owner = owner;
  t->root = routine.release();
  t->leaf = t->root;
  // Registered before the first step, so the sequence can be found and stopped from within its own
  // body.
  routines_.push_back(std::move(task));
  owner->routines_.push_back(t);
  Resume(t);
  if (t->finished || t->stopped) {
    // Done before its first wait: tidy now, a caller may hold the pointer
    // only while it runs.
    std::erase(owner->routines_, t);
    t->owner = nullptr;
  }
  return t->finished ? nullptr : t;
}

// Only marks the task; ResumeRoutines frees the frame later, so a sequence can stop itself while
// it is running.
void Engine::StopRoutine(RoutineTask* task) {
  if (!task) return;
  for (auto& t : routines_)
    if (t.get() == task && !t->stopped) {
      t->stopped = true;
      if (t->owner) std::erase(t->owner->routines_, task);
      t->owner = nullptr;
    }
}

void Engine::StopRoutinesOf(Behaviour* b) {
  for (RoutineTask* t : b->routines_) {
    t->stopped = true;
    t->owner = nullptr;
  }
  b->routines_.clear();
}

int Engine::RoutinesOf(const Behaviour* b) const { return static_cast<int>(b->routines_.size()); }

void Engine::ResumeRoutines() {
  // Sequences started during this pass have already run their first step and wait for the next
  // one.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineTask* t = routines_[i].get();
    if (t->stopped || t->finished || t->running) continue;
    bool ready = false;
    int frame = time_.frameCount();
    switch (t->kind) {
      case WaitKind::None: ready = false; break;
      // A wait made in frame 10 is not ready when this pass runs in frame 10, so even a
      // zero-second wait lasts until a later frame. The 1e-9 in the timed cases absorbs rounding
      // in the summed clock.
      case WaitKind::Frame: ready = frame > t->frame; break;
      case WaitKind::Scaled: ready = frame > t->frame && time_.time() >= t->until - 1e-9; break;
      case WaitKind::Realtime: ready = frame > t->frame && time_.unscaledTime() >= t->until - 1e-9; break;
      // A missing predicate counts as met, both here and for While.
      case WaitKind::Until: ready = frame > t->frame && (!t->pred || t->pred()); break;
      case WaitKind::While: ready = frame > t->frame && (!t->pred || !t->pred()); break;
    }
    // The predicate may have stopped this very sequence.
    if (ready && !t->stopped) Resume(t);
  }
  // Drop finished and stopped sequences (their frames go with them), keeping
  // the others in the order they were started.
  size_t keep = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineTask* t = routines_[i].get();
    if ((t->finished || t->stopped) && !t->running) {
      if (t->owner) std::erase(t->owner->routines_, t);
      if (t->root) t->root.destroy();
      routines_[i].reset();
    } else {
      if (keep != i) routines_[keep] = std::move(routines_[i]);
      ++keep;
    }
  }
  routines_.resize(keep);
}

// ---- the frame ---------------------------------------------------------

void Engine::RunStarts() {
  if (pendingStart_.empty()) return;
  // The two lists trade places and keep their room: a disabled behaviour
  // waits for its Start frame after frame without an allocation.
  std::vector<Ref<Behaviour>>& list = startsRunning_;
  list.swap(pendingStart_);
  // Behaviours enabled by a Start land in pendingStart_, not in the list being walked, and get
  // theirs at the next RunStarts.
  for (auto& r : list) {
    Behaviour* b = r.get();
    if (!b || b->started_) continue;
    if (!b->live_) {
      pendingStart_.push_back(r);  // Start waits until it is enabled
      continue;
    }
    b->started_ = true;
    b->Start();
  }
  list.clear();
}

template <int L, class F>
void Engine::RunLoop(F call) {
  // Behaviours added during the pass wait for the next frame.
  const size_t n = loops_[L].size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = loops_[L][i];
    // Read at each step, so a behaviour disabled earlier in the pass is skipped, and none is
    // called before its Start.
    if (b && b->live_ && b->started_) call(b);
  }
}

// Uses observer_ unchecked, so callers must test ReportsOutside first.
void Engine::Report(PlayerAction action) {
  if (!action.at) action.at = actionPointer_;
  observer_->OnPlayerAction(*this, action);
}

void Engine::Report(const OutsideEvent& event) { observer_->OnOutsideEvent(*this, event); }

void ReportOutside(Engine& engine, const OutsideEvent& event) {
  if (engine.ReportsOutside()) engine.Report(event);
}

void Engine::Frame(double realDelta) {
  if (observer_) observer_->BeforeFrame(*this, realDelta);
  inFrame_ = true;
  time_.BeginFrame(realDelta);
  pointer_.Publish(input_);
  scenes_.ProcessLoads();

  // Fixed steps: as many as the scaled time covers, at most a few a frame so
  // a long stall does not snowball.
  time_.accumulator_ += time_.deltaTime();
  int steps = 0;
  const float fixed = time_.fixedDeltaTime();
  while (time_.accumulator_ >= fixed - 1e-9 && steps < 8) {
    time_.accumulator_ -= fixed;
    time_.fixedTime_ += fixed;
    time_.inFixedStep_ = true;
    // Run in each step, so a behaviour enabled by physics callbacks gets Start before its first
    // FixedUpdate.
    RunStarts();
    RunLoop<2>([](Behaviour* b) { b->FixedUpdate(); });
    physics_->Step(fixed);
    time_.inFixedStep_ = false;
    ++steps;
  }
  // At the cap the backlog is dropped: 0.5 s at 0.02 s a step simulates 0.16 s and forgets the
  // other 0.34 s.
  if (steps == 8) time_.accumulator_ = 0;

  RunStarts();
  RunLoop<0>([](Behaviour* b) { b->Update(); });
  scheduler_.RunDue(time_.time(), time_.frameCount());
  ResumeRoutines();
  RunLoop<1>([](Behaviour* b) { b->LateUpdate(); });
  FlushDestroyed();
  store_->CommitFrame(time_.unscaledTime());
  input_.EndFrame();
  inFrame_ = false;
  if (observer_) observer_->AfterFrame(*this);
}

void Engine::RunFrames(int frames, double frameTime) {
  for (int i = 0; i < frames && !application_.quitRequested(); ++i) Frame(frameTime);
}

void Engine::RunFor(double seconds, double frameTime) {
  // Adding 0.5 rounds to the nearest frame: 1 s at 1/60 s gives 60, and 0.04 s gives 2. frameTime
  // must be above zero.
  int frames = static_cast<int>(seconds / frameTime + 0.5);
  RunFrames(frames, frameTime);
}

// Tests before each frame and once after the last, so a predicate that already holds runs no
// frame. Unlike RunFrames, it does not stop when a quit is requested.
bool Engine::RunUntil(const std::function<bool()>& pred, int maxFrames, double frameTime) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    Frame(frameTime);
  }
  return pred();
}

}  // namespace engine
