// The engine semantics the game relies on: lifecycle order, activation,
// deferred destruction, Refs, delayed calls, timed sequences and scene
// changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {

// Records every lifecycle callback as "<name>.<callback>".
struct Recorder : Behaviour {
  // Several recorders share one log, so the order across different objects can be compared, not
  // just the order within one of them.
  std::vector<std::string>* out;
  std::string id;
  Recorder(std::vector<std::string>* o, std::string i) : out(o), id(std::move(i)) {}
  void Awake() override { out->push_back(id + ".Awake"); }
  void OnEnable() override { out->push_back(id + ".OnEnable"); }
  void Start() override { out->push_back(id + ".Start"); }
  void Update() override { out->push_back(id + ".Update"); }
  void OnDisable() override { out->push_back(id + ".OnDisable"); }
  void OnDestroy() override { out->push_back(id + ".OnDestroy"); }
};

// A scene whose builder the test supplies.
struct CoreTest : ::testing::Test {
  Engine e;
  // LoadNow runs the builder before it returns, so pointers that a test's builder assigns through
  // captured references are ready as soon as Load comes back.
  Scene* Load(SceneBuilder b, int index = 0, std::string name = "Test") {
    e.scenes().Register(index, name, std::move(b));
    return e.scenes().LoadNow(index);
  }
};

}  // namespace

// Awake and OnEnable are two separate passes over the whole scene: b awakens before a is enabled.
// Code in OnEnable may therefore rely on other objects' Awake having run.
TEST_F(CoreTest, BuiltSceneAwakensEverythingBeforeAnyOnEnableThenStartsBeforeUpdate) {
  std::vector<std::string> log;
  Load([&](Scene& s) {
    auto* a = s.CreateObject("A");
    a->AddComponent<Recorder>(&log, "a");
    auto* b = a->CreateChild("B");
    b->AddComponent<Recorder>(&log, "b");
    auto* hidden = s.CreateObject("Hidden");
    // Switched off before it gets its component, so "h" must be missing from both expected logs.
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>(&log, "h");
    EXPECT_TRUE(log.empty()) << "nothing runs while the builder wires the scene";
  });
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
  log.clear();
  // The first frame starts every waiting behaviour before it updates one, so b.Start comes ahead
  // of a.Update.
  e.Frame(1 / 60.0);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(CoreTest, ActivationDrivesEnableDisableAndUpdate) {
  std::vector<std::string> log;
  SceneObject* parent = nullptr;
  SceneObject* child = nullptr;
  Load([&](Scene& s) {
    parent = s.CreateObject("P");
    child = parent->CreateChild("C");
    child->AddComponent<Recorder>(&log, "c");
    // The recorder is already attached here, yet nothing has run because the builder is still
    // wiring the scene. Only the state at the end of the build decides whether it awakens.
    parent->SetActive(false);
  });
  EXPECT_TRUE(log.empty()) << "an inactive object is not awakened";
  // The child's own flag stays true under an inactive parent. Only activeInHierarchy takes the
  // ancestors into account.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  e.Frame(1 / 60.0);
  EXPECT_TRUE(log.empty()) << "no Update while inactive";

  // The postponed Awake runs inside this call, before the next frame, while Start still waits for
  // that frame.
  parent->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  log.clear();
  e.Frame(1 / 60.0);
  EXPECT_EQ(log, (std::vector<std::string>{"c.Start", "c.Update"}));
  log.clear();

  auto* rec = child->GetComponent<Recorder>();
  rec->SetEnabled(false);
  EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable"}));
  e.Frame(1 / 60.0);
  // The one entry is the OnDisable from before the frame.
  EXPECT_EQ(log.size(), 1u) << "a disabled behaviour gets no Update";
  rec->SetEnabled(true);
  // Enabling again gave OnEnable without a second Awake or Start. Switching the parent off then
  // reaches the enabled child as another OnDisable.
  parent->SetActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.OnDisable"}));
}

TEST_F(CoreTest, ComponentAddedAtRunTimeAwakensAtOnceAndStartsNextFrame) {
  std::vector<std::string> log;
  // An empty builder finishes the load first, so the object below is added to a scene that is
  // already running.
  Scene* s = Load([](Scene&) {});
  auto* o = s->CreateObject("Late");
  o->AddComponent<Recorder>(&log, "l");
  // Outside a builder both callbacks run within AddComponent, so fields set on the returned
  // pointer come too late for them.
  EXPECT_EQ(log, (std::vector<std::string>{"l.Awake", "l.OnEnable"}));
  e.Frame(1 / 60.0);
  EXPECT_EQ(log.back(), "l.Update");
}

TEST_F(CoreTest, DestructionIsDeferredAndRefsGoNull) {
  std::vector<std::string> log;
  SceneObject* obj = nullptr;
  Load([&](Scene& s) {
    obj = s.CreateObject("Doomed");
    obj->CreateChild("Kid")->AddComponent<Recorder>(&log, "k");
  });
  // A Ref can be asked after its object is gone. The raw obj pointer can't be used once the
  // destroying frame has run.
  Ref<SceneObject> ref(obj);
  Ref<Recorder> kidRef(obj->GetChild(0)->GetComponent<Recorder>());
  // Uses up the first Start and Update, so that the cleared log shows only what destruction
  // causes.
  e.Frame(1 / 60.0);
  log.clear();

  e.Destroy(obj);
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  EXPECT_TRUE(obj->IsDestroyPending());
  e.Frame(1 / 60.0);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(kidRef);
  EXPECT_EQ(ref, nullptr);
  // The doomed child still gets its Update in the frame that removes it. Only its parent was
  // passed to Destroy, so the child's callbacks show that the whole subtree goes.
  EXPECT_EQ(log, (std::vector<std::string>{"k.Update", "k.OnDisable", "k.OnDestroy"}));
}

TEST_F(CoreTest, DelayedDestroyWaitsScaledTime) {
  SceneObject* obj = nullptr;
  Load([&](Scene& s) { obj = s.CreateObject("Later"); });
  Ref<SceneObject> ref(obj);
  // Checked on both sides of the delay: after 0.4 s the object stands, after 0.4 + 0.2 = 0.6 s it
  // is gone.
  e.Destroy(obj, 0.5f);
  e.RunFor(0.4);
  EXPECT_TRUE(ref);
  e.RunFor(0.2);
  EXPECT_FALSE(ref);
}

namespace {
struct Invoker : Behaviour {
  std::vector<std::string> calls;
  void Awake() override {
    // Invoke finds methods by string, so the name has to be registered first. Doing it in Awake
    // makes it ready before the test's first Invoke. The frame number is kept so that a test can
    // tell exactly when the call ran.
    RegisterMethod("Ping", [this] { calls.push_back("Ping@" + std::to_string(time().frameCount())); });
  }
};
}  // namespace

TEST_F(CoreTest, InvokeRunsAfterItsDelayAndStandsStillAtTimeScaleZero) {
  Invoker* inv = nullptr;
  Load([&](Scene& s) { inv = s.CreateObject("I")->AddComponent<Invoker>(); });
  inv->Invoke("Ping", 1.0f);
  EXPECT_TRUE(inv->IsInvoking("Ping"));
  e.RunFor(0.5);
  // Half of the delay has passed by now. The 5 s at scale zero add nothing, and the last 0.55 s
  // bring the total to 1.05 s, just past the 1 s delay.
  e.time().SetTimeScale(0);
  e.RunFor(5.0);
  EXPECT_TRUE(inv->calls.empty()) << "paused game time holds the call";
  e.time().SetTimeScale(1);
  e.RunFor(0.55);
  ASSERT_EQ(inv->calls.size(), 1u);
  // A plain Invoke is used up by its one call.
  EXPECT_FALSE(inv->IsInvoking("Ping"));
}

TEST_F(CoreTest, InvokeZeroRunsNextFrameAndCancelStopsIt) {
  Invoker* inv = nullptr;
  Load([&](Scene& s) { inv = s.CreateObject("I")->AddComponent<Invoker>(); });
  // Read before the Invoke, so frame + 1 is the very next frame: a zero delay neither runs at once
  // nor slips by a further frame.
  int frame = e.time().frameCount();
  inv->Invoke("Ping", 0.f);
  e.Frame(1 / 60.0);
  ASSERT_EQ(inv->calls.size(), 1u);
  EXPECT_EQ(inv->calls[0], "Ping@" + std::to_string(frame + 1));

  inv->Invoke("Ping", 0.2f);
  inv->Invoke("Ping", 0.3f);
  // Two calls with the same name are pending, and one cancel drops both. The 1 s run goes past
  // both delays, and the count stays at the 1 from before.
  inv->CancelInvoke("Ping");
  EXPECT_FALSE(inv->IsInvoking("Ping"));
  e.RunFor(1.0);
  EXPECT_EQ(inv->calls.size(), 1u);
}

TEST_F(CoreTest, UnknownInvokeNameIsLoggedAndDestroyedOwnerCancelsItsCalls) {
  Invoker* inv = nullptr;
  int outside = 0;
  Load([&](Scene& s) { inv = s.CreateObject("I")->AddComponent<Invoker>(); });
  inv->Invoke("Nope", 0.1f);
  // An unregistered name is reported in the log and does not throw.
  EXPECT_TRUE(e.log().Contains("Nope"));
  // With a callable passed along, the name needs no registration and serves as a label.
  inv->Invoke("Lambda", 0.5f, [&] { ++outside; });
  e.Destroy(inv->gameObject());
  e.RunFor(1.0);
  EXPECT_EQ(outside, 0);
  // The call is taken out of the scheduler, not merely skipped when it falls due, so nothing holds
  // on to the lambda of a dead owner.
  EXPECT_EQ(e.scheduler().pending(), 0u);
}

TEST_F(CoreTest, InvokeRepeatingFiresAtMostOncePerFrame) {
  Invoker* inv = nullptr;
  Load([&](Scene& s) { inv = s.CreateObject("I")->AddComponent<Invoker>(); });
  inv->InvokeRepeating("Ping", 0.f, 0.25f);
  e.RunFor(1.0);
  // Calls fall due about every 0.25 s within the 1 s run. The range of 4 to 5 leaves room for one
  // landing just inside or outside the last frame.
  EXPECT_GE(inv->calls.size(), 4u);
  EXPECT_LE(inv->calls.size(), 5u);
  inv->calls.clear();
  // The frame spans four periods of 0.25 s, but missed calls are not made up for.
  e.Frame(1.0);  // one long frame still fires once
  EXPECT_EQ(inv->calls.size(), 1u);
}

namespace {
struct Sequencer : Behaviour {
  std::vector<std::string> steps;
  bool flag = false;
  Routine Child() {
    steps.push_back("child-start");
    // Forces at least one frame between the two child entries, so a test can catch the parent
    // waiting on its child.
    co_await NextFrame();
    steps.push_back("child-end");
  }
  Routine Scaled() {
    steps.push_back("begin");
    co_await Wait(1.0);
    // to_string gives six decimals, and four characters are kept: 1.000000 becomes "1.00".
    steps.push_back("after-1s@" + std::to_string(time().time()).substr(0, 4));
    // The child's first part runs in the same frame, so the log jumps from one entry to three
    // without a frame in between.
    co_await Child();
    steps.push_back("after-child");
    // The predicate captures only this and owns nothing, so it may be written in place, unlike the
    // one in OwningWait.
    co_await WaitUntil([this] { return flag; });
    steps.push_back("flag");
  }
  Routine Realtime() {
    co_await WaitRealtime(0.5);
    steps.push_back("real");
  }
  Routine ZeroWait() {
    co_await Wait(0);
    steps.push_back("zero@" + std::to_string(time().frameCount()));
  }
};
}  // namespace

TEST_F(CoreTest, SequenceWaitsScaledSecondsNestsAndWaitsForCondition) {
  Sequencer* s = nullptr;
  Load([&](Scene& sc) { s = sc.CreateObject("S")->AddComponent<Sequencer>(); });
  s->StartCoroutine(s->Scaled());
  EXPECT_EQ(s->steps, std::vector<std::string>{"begin"}) << "runs at once up to its first wait";
  // Just short of the 1 s wait, to show that it does not end early.
  e.RunFor(0.95);
  EXPECT_EQ(s->steps.size(), 1u);
  ASSERT_TRUE(e.RunUntil([&] { return s->steps.size() >= 3; }, 10));
  EXPECT_EQ(s->steps[1], "after-1s@1.00");
  EXPECT_EQ(s->steps[2], "child-start");
  // One frame ends the child's NextFrame and carries on into the parent, so both "child-end" and
  // "after-child" appear.
  e.Frame(1 / 60.0);
  EXPECT_EQ(s->steps, (std::vector<std::string>{"begin", "after-1s@1.00", "child-start", "child-end", "after-child"}));
  // With the flag still false, a further second brings no progress: this wait has no time limit.
  e.RunFor(1.0);
  EXPECT_EQ(s->steps.back(), "after-child");
  s->flag = true;
  e.Frame(1 / 60.0);
  EXPECT_EQ(s->steps.back(), "flag");
  // A sequence that reaches its end is no longer counted as running.
  EXPECT_EQ(s->runningCoroutines(), 0);
}

TEST_F(CoreTest, ScaledWaitsStandStillAtTimeScaleZeroButRealtimeWaitsRun) {
  Sequencer* s = nullptr;
  Load([&](Scene& sc) { s = sc.CreateObject("S")->AddComponent<Sequencer>(); });
  // Set before either sequence starts, so the scaled wait has its full second left when time
  // resumes.
  e.time().SetTimeScale(0);
  s->StartCoroutine(s->Scaled());
  s->StartCoroutine(s->Realtime());
  e.RunFor(3.0);
  EXPECT_EQ(s->steps, (std::vector<std::string>{"begin", "real"}));
  e.time().SetTimeScale(1);
  // 1.0 s ends the scaled wait, and the remaining 0.05 s leaves room for the frame the child
  // needs. The flag is false, so "after-child" stays last.
  e.RunFor(1.05);
  EXPECT_EQ(s->steps.back(), "after-child");
}

TEST_F(CoreTest, ZeroWaitResumesNextFrame) {
  Sequencer* s = nullptr;
  Load([&](Scene& sc) { s = sc.CreateObject("S")->AddComponent<Sequencer>(); });
  int f = e.time().frameCount();
  s->StartCoroutine(s->ZeroWait());
  // Even a wait of zero gives up control, so nothing is logged until the next frame.
  EXPECT_TRUE(s->steps.empty());
  e.Frame(1 / 60.0);
  EXPECT_EQ(s->steps, std::vector<std::string>{"zero@" + std::to_string(f + 1)});
}

TEST_F(CoreTest, SequencesStopWhenDeactivatedOrDestroyedAndRefuseToStartInactive) {
  Sequencer* s = nullptr;
  SceneObject* o = nullptr;
  Load([&](Scene& sc) {
    o = sc.CreateObject("S");
    s = o->AddComponent<Sequencer>();
  });
  s->StartCoroutine(s->Scaled());
  o->SetActive(false);
  // Deactivation ends the sequence within the call, not at the next frame.
  EXPECT_EQ(s->runningCoroutines(), 0);
  o->SetActive(true);
  e.RunFor(2.0);
  EXPECT_EQ(s->steps, std::vector<std::string>{"begin"}) << "re-activation does not revive it";

  o->SetActive(false);
  // The refusal is a null handle plus a log entry, so callers that keep the handle must allow for
  // null.
  EXPECT_EQ(s->StartCoroutine(s->Scaled()), nullptr);
  EXPECT_TRUE(e.log().Contains("inactive"));
  o->SetActive(true);

  s->StartCoroutine(s->Realtime());
  e.Destroy(o);
  // The realtime wait of 0.5 s would have ended within this run, had the sequence outlived its
  // owner.
  e.RunFor(1.0);  // must not touch the destroyed behaviour
  SUCCEED();
}

TEST_F(CoreTest, DisablingTheBehaviourKeepsItsSequenceRunning) {
  Sequencer* s = nullptr;
  Load([&](Scene& sc) { s = sc.CreateObject("S")->AddComponent<Sequencer>(); });
  s->StartCoroutine(s->Realtime());
  // Only the component is switched off here. Its object stays active, and that is what sequences
  // depend on.
  s->SetEnabled(false);
  e.RunFor(0.6);
  EXPECT_EQ(s->steps, std::vector<std::string>{"real"});
}

TEST_F(CoreTest, SceneChangeKeepsPersistentObjectsAndDestroysTheRest) {
  std::vector<std::string> log;
  e.scenes().Register(0, "First", [&](Scene& s) {
    auto* keep = s.CreateObject("Service");
    keep->AddComponent<Recorder>(&log, "svc");
    // Moves the object into the persistent scene, which is where the test looks it up below. It
    // may be called while the scene is still being built.
    s.engine().scenes().DontDestroyOnLoad(keep);
    s.CreateObject("Local")->AddComponent<Recorder>(&log, "local");
  });
  e.scenes().Register(1, "Second", [&](Scene& s) { s.CreateObject("Other"); });
  std::vector<std::string> loaded;
  // Added before the first load, so it hears both scenes.
  e.scenes().AddSceneLoaded([&](Scene& s) { loaded.push_back(s.name()); });

  e.scenes().LoadNow(0);
  Ref<SceneObject> local(e.scenes().activeScene()->Find("Local"));
  Ref<SceneObject> service(e.scenes().persistentScene().Find("Service"));
  ASSERT_TRUE(local && service);
  // The name is checked at once, hence the result, but the change itself waits for a frame. Code
  // after this call still runs in the old scene.
  EXPECT_TRUE(e.scenes().LoadScene("Second"));
  EXPECT_EQ(e.scenes().activeSceneName(), "First") << "takes over on the next frame";
  // Drops the entries of the first load, so what remains comes from the change alone.
  log.clear();
  e.Frame(1 / 60.0);
  EXPECT_EQ(e.scenes().activeSceneName(), "Second");
  EXPECT_EQ(e.scenes().activeBuildIndex(), 1);
  EXPECT_FALSE(local);
  EXPECT_TRUE(service);
  EXPECT_EQ(loaded, (std::vector<std::string>{"First", "Second"}));
  EXPECT_NE(std::find(log.begin(), log.end(), "local.OnDestroy"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "svc.OnDestroy"), log.end());
  // An unregistered name gives false instead of throwing.
  EXPECT_FALSE(e.scenes().LoadScene("Missing"));
}

TEST_F(CoreTest, AsyncLoadClimbsToNinetyPercentAndWaitsForActivation) {
  e.scenes().Register(0, "A", [](Scene& s) { s.CreateObject("a"); });
  e.scenes().Register(1, "B", [](Scene& s) { s.CreateObject("b"); });
  e.scenes().LoadNow(0);
  auto op = e.scenes().LoadSceneAsync("B");
  ASSERT_TRUE(op);
  // Has to be cleared before loading finishes, or the scene would take over by itself.
  op->allowSceneActivation = false;
  int completed = 0;
  op->completed.push_back([&](AsyncOperation&) { ++completed; });
  e.Frame(1 / 60.0);
  EXPECT_GT(op->progress, 0.f);
  EXPECT_LT(op->progress, 0.9f);
  // More frames than the climb needs: progress must stop at 0.9 and stay there while activation is
  // held back.
  e.RunFrames(30);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(e.scenes().activeSceneName(), "A");
  // Permission alone changes nothing until the next frame, which switches the scene, sets progress
  // to 1 and calls the completion listeners once.
  op->allowSceneActivation = true;
  e.Frame(1 / 60.0);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(e.scenes().activeSceneName(), "B");
}

TEST_F(CoreTest, TransformParentingKeepsOrSetsWorldPose) {
  SceneObject *p = nullptr, *c = nullptr;
  Load([&](Scene& s) {
    p = s.CreateObject("P");
    c = s.CreateObject("C");
  });
  p->transform()->SetPosition({10, 0, 0});
  p->transform()->SetEulerAngles({0, 90, 0});
  c->transform()->SetPosition({10, 0, 5});
  // True keeps the world pose and works out a new local one. The offset from the parent is (0, 0,
  // 5), and undoing the parent's yaw of 90 makes it (-5, 0, 0).
  c->SetParent(p, true);
  Vector3 w = c->transform()->position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.z, 5, 1e-4);
  Vector3 l = c->transform()->localPosition();
  EXPECT_NEAR(l.x, -5, 1e-4) << "yaw 90 turns +Z to +X, so world +Z is local -X";
  c->SetParent(nullptr, false);
  c->transform()->SetLocalPosition({0, 0, 5});
  // False keeps the local numbers and lets the world pose change. Local (0, 0, 5) turned by yaw 90
  // is (5, 0, 0), plus the parent at x = 10 gives x = 15.
  c->SetParent(p, false);
  EXPECT_NEAR(c->transform()->position().z, 0, 1e-4);
  EXPECT_NEAR(c->transform()->position().x, 10 + 5, 1e-4);
  EXPECT_EQ(p->GetChild(0), c);
  EXPECT_EQ(p->Find("C"), c);

  // All three angles are below 90 degrees, where the breakdown into Euler angles is unique, so the
  // same numbers must come back.
  Vector3 e1 = Quaternion::Euler(30, 45, 60).EulerAngles();
  EXPECT_NEAR(e1.x, 30, 1e-3);
  EXPECT_NEAR(e1.y, 45, 1e-3);
  EXPECT_NEAR(e1.z, 60, 1e-3);
}

// A panel brought to the front goes after all its siblings, whatever it
// holds itself: a leaf and a panel with children alike.
TEST_F(CoreTest, SetAsLastSiblingPutsAnObjectAfterEveryOtherChildOfItsParent) {
  SceneObject* canvas = nullptr;
  SceneObject *leaf = nullptr, *full = nullptr;
  Load([&](Scene& sc) {
    canvas = sc.CreateObject("Canvas");
    leaf = canvas->CreateChild("Leaf");
    full = canvas->CreateChild("Full");
    for (int i = 0; i < 3; ++i) full->CreateChild("Item" + std::to_string(i));
    for (int i = 0; i < 4; ++i) canvas->CreateChild("Other" + std::to_string(i));
  });
  // The canvas has six direct children, Leaf, Full and four Others, so this is 5. Reordering does
  // not change the count, so the value holds for both rounds.
  const int last = canvas->childCount() - 1;
  for (SceneObject* o : {leaf, full}) {
    SCOPED_TRACE(o->name());
    o->SetAsLastSibling();
    EXPECT_EQ(o->GetSiblingIndex(), last);
    EXPECT_EQ(canvas->GetChild(last), o);
  }
}

TEST_F(CoreTest, ScenePathsAndCreationOrderLookup) {
  Scene* s = Load([](Scene& sc) {
    auto* canvas = sc.CreateObject("Canvas");
    auto* late = canvas->CreateChild("Panel");
    late->CreateChild("OkBtn");
    auto* first = sc.CreateObject("Other");
    first->CreateChild("Target")->SetTag("First");
    canvas->CreateChild("Target")->SetTag("Second");
  });
  // A path starts at a root object and names each level down to the target.
  EXPECT_NE(s->Find("Canvas/Panel/OkBtn"), nullptr);
  EXPECT_EQ(s->Find("Canvas/Nope"), nullptr);
  // The target under Other was created first, though its parent came after Canvas. A walk down the
  // tree would have met "Second" first, so this pins creation order.
  EXPECT_EQ(s->FindAnywhere("Target")->tag(), "First");
}

TEST(RandomTest, QueuedDrawsComeFirstAndAreClampedIntoTheRange) {
  Random r(7);
  // Lets a test fix the outcome of coming draws. The 99 is out of range for a draw from 1 to 6 and
  // comes out as 6.
  r.QueueNext({3, 99, 0.25});
  EXPECT_EQ(r.RangeInclusive(1, 6), 3);
  EXPECT_EQ(r.RangeInclusive(1, 6), 6);
  EXPECT_FLOAT_EQ(r.Range(0.f, 1.f), 0.25f);
  // Equal seeds must give equal sequences, so a seeded run can be repeated.
  Random a(42), b(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(a.RangeInclusive(1500, 4999), b.RangeInclusive(1500, 4999));
  for (int i = 0; i < 200; ++i) {
    // The integer Range leaves out its upper bound, so 3 must not appear, while RangeInclusive can
    // return its upper bound.
    int v = a.Range(0, 3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
  }
}

namespace {
// A predicate that owns something must be named before it is awaited (see
// WaitUntil); its captures then live exactly as long as the wait.
struct OwningWait : Behaviour {
  std::shared_ptr<int> gate = std::make_shared<int>(0);
  bool done = false;
  Routine Run() {
    // As a local it lives in the coroutine's frame and is freed when the routine ends.
    std::function<bool()> open = [g = gate] { return *g == 1; };
    co_await WaitUntil(open);
    done = true;
  }
};
}  // namespace

TEST_F(CoreTest, NamedOwningPredicateKeepsItsCapturesAliveAcrossTheWait) {
  OwningWait* w = nullptr;
  Load([&](Scene& sc) { w = sc.CreateObject("W")->AddComponent<OwningWait>(); });
  w->StartCoroutine(w->Run());
  e.RunFrames(3);
  EXPECT_EQ(w->gate.use_count(), 3) << "the behaviour, the named predicate and the wait's copy";
  *w->gate = 1;
  e.RunFrames(2);
  EXPECT_TRUE(w->done);
  // Finishing the routine releases both its own predicate and the wait's copy, leaving the
  // behaviour's pointer.
  EXPECT_EQ(w->gate.use_count(), 1);
}

namespace {
// Two unrelated types, since the bus picks listeners by the type of the published event.
struct Sold {
  int price;
};
struct Listed {
  int slot;
};
}  // namespace

TEST(EventBus, ListenersHearTheirTypeInOrderAndLeaveWhenTheirSubscriptionEnds) {
  engine::EventBus bus;
  std::vector<std::string> heard;
  // The returned subscription has to be kept, because the listener stays only as long as it does.
  auto a = bus.Subscribe<Sold>([&](const Sold& s) { heard.push_back("a" + std::to_string(s.price)); });
  auto b = bus.Subscribe<Sold>([&](const Sold& s) { heard.push_back("b" + std::to_string(s.price)); });
  auto c = bus.Subscribe<Listed>([&](const Listed& l) { heard.push_back("l" + std::to_string(l.slot)); });
  bus.Publish(Sold{5});
  bus.Publish(Listed{2});
  // Only the first listener leaves, so the 7 is heard by b alone, while the 5 reached a and then b
  // in order of subscription.
  a.reset();
  bus.Publish(Sold{7});
  EXPECT_EQ(heard, (std::vector<std::string>{"a5", "b5", "l2", "b7"}));
}

TEST(EventBus, ListenerMayUnsubscribeAnotherOrItselfWhilePublishing) {
  engine::EventBus bus;
  int first = 0, second = 0;
  // Declared ahead of the first listener, which captures it by reference, and filled only after
  // that listener is in place. This order makes s1 run first.
  engine::EventBus::Subscription s2;
  auto s1 = bus.Subscribe<Sold>([&](const Sold&) {
    ++first;
    s2.reset();  // removed before its turn: not called this time either
  });
  s2 = bus.Subscribe<Sold>([&](const Sold&) { ++second; });
  bus.Publish(Sold{1});
  // The second round resets a subscription that is already empty, which must do no harm.
  bus.Publish(Sold{1});
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
}

TEST(EventBus, SubscriptionOutlivingItsBusIsHarmless) {
  engine::EventBus::Subscription kept;
  {
    engine::EventBus bus;
    kept = bus.Subscribe<Sold>([](const Sold&) {});
    EXPECT_TRUE(kept);
  }
  // A subscription reads false once its bus is gone, and resetting it then must not reach for the
  // dead bus.
  EXPECT_FALSE(kept);
  kept.reset();
}

TEST(EventBus, TwoEnginesDoNotHearEachOther) {
  // Each engine has a bus of its own, not one shared by the process, so tests and engines can't
  // disturb each other.
  engine::Engine one, two;
  int heard = 0;
  auto s = one.events().Subscribe<Sold>([&](const Sold&) { ++heard; });
  two.events().Publish(Sold{1});
  EXPECT_EQ(heard, 0);
  one.events().Publish(Sold{1});
  EXPECT_EQ(heard, 1);
}
