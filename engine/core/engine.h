#pragma once
// The engine instance: one per running game (a test makes its own). It owns
// the clock, the random generator, the log, the store, input, the
// application state, the scenes, physics and the schedulers, and runs the
// frame in a fixed order:
//   scene loads -> fixed steps (FixedUpdate, physics, trigger/collision
//   callbacks) -> Start of new behaviours -> Update -> due delayed calls and
//   sequence resumes -> LateUpdate -> end-of-frame destruction -> store commit.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/input.h"
#include "engine/core/behaviour.h"
#include "engine/core/event_bus.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scheduler.h"
#include "engine/core/services.h"
#include "engine/core/session_observer.h"
#include "engine/core/time.h"
#include "engine/media/quality.h"
#include "engine/physics/physics_world.h"
#include "engine/store/store.h"
#include "engine/ui/pointer_router.h"

namespace engine {

struct EngineOptions {
  // Opens the store on the engine's own log (so its messages are the
  // engine's); null: an in-memory store.
  std::function<std::unique_ptr<Store>(Log&)> openStore;
  uint32_t seed = 1;
  bool headless = true;
  std::string dataDir;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  Store& prefs() { return *store_; }
  Input& input() { return input_; }
  // Fingers (and the mouse) on their way to what lies under them.
  PointerRouter& pointer() { return pointer_; }
  Application& application() { return application_; }
  SceneManager& scenes() { return scenes_; }
  PhysicsWorld& physics() { return *physics_; }
  QualitySettings& quality() { return *quality_; }
  Scheduler& scheduler() { return scheduler_; }
  // The scene controllers and persistent services of this engine.
  Services& services() { return services_; }
  // The game's typed events (a purchase, a sale, a lesson finished...).
  EventBus& events() { return events_; }

  // One frame that took `realDelta` seconds of wall time.
  void Frame(double realDelta);
  // Frames of 1/60 s until `seconds` of real time have passed.
  void RunFor(double seconds, double frameTime = 1.0 / 60.0);
  void RunFrames(int frames, double frameTime = 1.0 / 60.0);
  // Runs frames until the predicate holds; false if it never did.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames, double frameTime = 1.0 / 60.0);

  // Destroys at the end of the frame (or after `delay` scaled seconds).
  void Destroy(SceneObject* object, float delay = 0.f);
  void Destroy(Component* component);

  // Objects created between BeginBuild and EndBuild get Awake and OnEnable
  // only at EndBuild, after all of them are wired: first every Awake, then
  // every OnEnable, in creation order.
  void BeginBuild();
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }

  // Every live behaviour (for broadcasting application events).
  void ForEachLiveBehaviour(const std::function<void(Behaviour&)>& fn);
  uint64_t NextCreationIndex() { return ++creationCounter_; }

  // A session recorder (null: none). It sees every frame's boundary and the
  // outermost operations that reach the game from outside a frame.
  // The engine owns it; it goes first when the engine shuts down.
  void SetSessionObserver(std::unique_ptr<SessionObserver> observer) { observer_ = std::move(observer); }
  SessionObserver* sessionObserver() const { return observer_.get(); }
  bool inFrame() const { return inFrame_; }
  // Where the window's pointer is for the widget actions it is about to
  // cause (pixels, origin top-left); reported with them.
  void SetActionPointer(std::optional<Vector2> at) { actionPointer_ = at; }

  // Internal, for the core classes.
  void OnComponentAttached(Component* c);
  void PropagateActivation(SceneObject* o, bool on);
  void SetComponentEnabled(Component* c, bool on);
  void DestroyNow(SceneObject* o);
  void OnBehaviourDestroyed(Behaviour* b);
  RoutineTask* StartRoutine(Behaviour* owner, Routine routine);
  void StopRoutine(RoutineTask* task);
  void StopRoutinesOf(Behaviour* b);
  int RoutinesOf(const Behaviour* b) const;

 private:
  void Activate(Component* c);
  void Deactivate(Component* c);
  void RunStarts();
  void ResumeRoutines();
  void FlushDestroyed();
  void Resume(RoutineTask* t);

  Log log_;
  Time time_;
  Random random_;
  Input input_;
  PointerRouter pointer_{*this};
  Application application_;
  Scheduler scheduler_;
  Services services_;
  EventBus events_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<QualitySettings> quality_;
  std::unique_ptr<PhysicsWorld> physics_;

  std::vector<Behaviour*> behaviours_;  // creation order; null where destroyed
  size_t deadBehaviours_ = 0;
  // Per frame method, only the behaviours that override it, creation order.
  std::vector<Behaviour*> loops_[3];
  size_t deadInLoops_[3] = {0, 0, 0};
  template <int L, class F>
  void RunLoop(F call);
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<Ref<Behaviour>> startsRunning_;  // RunStarts' list in hand
  std::vector<std::unique_ptr<RoutineTask>> routines_;
  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  struct DelayedDestroy {
    double due;
    Ref<SceneObject> object;
  };
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<Component*> buildList_;
  std::vector<Ref<SceneObject>> buildObjects_;
  int buildDepth_ = 0;
  uint64_t creationCounter_ = 0;
  bool flushing_ = false;

  friend class OutsideScope;
  friend void ReportOutside(Engine&, const OutsideEvent&);
  bool ReportsOutside() const { return observer_ && !inFrame_ && outsideDepth_ == 0; }
  void Report(PlayerAction action);
  void Report(const OutsideEvent& event);
  std::unique_ptr<SessionObserver> observer_;
  bool inFrame_ = false;
  int outsideDepth_ = 0;
  std::optional<Vector2> actionPointer_;

  // Scenes last: they die first, while everything above still exists.
  SceneManager scenes_;
};

template <class Make>
OutsideScope::OutsideScope(Engine& engine, Make&& make) : engine_(engine) {
  if (engine.ReportsOutside()) engine.Report(make());
  ++engine.outsideDepth_;
}

inline OutsideScope::~OutsideScope() { --engine_.outsideDepth_; }

}  // namespace engine
