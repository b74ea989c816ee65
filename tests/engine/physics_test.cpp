// The physics the game stands on, through the real simulation: bodies fall
// and rest, trigger volumes report who enters and leaves (also when an object
// vanishes inside), collisions name what was hit, rays and walking paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

// Writes "<id>.<event>:<other object>" for every physics callback.
struct Probe : Behaviour {
  // Points at the fixture's list, so probes on different objects append to one sequence and a test
  // can check the order of events between the two sides as well as their text.
  std::vector<std::string>* out;
  std::string id;
  // Kept as copies, because the reference handed to the callback is only needed during the call
  // while the tests read contact details after the simulation has run.
  std::vector<Collision> collisions;
  Probe(std::vector<std::string>* o, std::string i) : out(o), id(std::move(i)) {}
  void OnTriggerEnter(Collider* other) override { out->push_back(id + ".enter:" + other->gameObject()->name()); }
  void OnTriggerExit(Collider* other) override { out->push_back(id + ".exit:" + other->gameObject()->name()); }
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c);
    out->push_back(id + ".hit:" + c.gameObject->name());
  }
};

// googletest builds a fresh fixture for each test, so every TEST_F starts with its own engine, its
// own scene and an empty event list. Nothing carries over from one test to the next, but within a
// test events pile up until Take is called.
struct PhysicsTest : ::testing::Test {
  Engine e;
  std::vector<std::string> events;
  Scene* scene = nullptr;

  // The builder registered for scene 0 does nothing; tests put their objects into the loaded scene
  // themselves, through the pointer kept here.
  void SetUp() override {
    e.scenes().Register(0, "Physics", [](Scene&) {});
    scene = e.scenes().LoadNow(0);
  }
  // Simulated seconds, in 60 Hz frames (fixed steps of 0.02 s).
  void Tick(double seconds) { e.RunFor(seconds); }

  // The box is 1 high and centred at y = -0.5, so its top face lies at y = 0. A unit box resting
  // on it therefore has its centre at y = 0.5, the height several tests expect. It reaches 50
  // units from the origin along x and z.
  SceneObject* Ground() {
    auto* g = scene->CreateObject("Ground");
    g->transform()->SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>(Vector3{100, 1, 100});
    return g;
  }
  // The final true makes the collider a trigger, and no Rigidbody is added, so the volume counts
  // as static. With the default size it reaches 1 unit from its centre on each axis.
  SceneObject* Volume(std::string name, Vector3 at, Vector3 size = {2, 2, 2}) {
    auto* v = scene->CreateObject(std::move(name));
    v->transform()->SetPosition(at);
    v->AddComponent<BoxCollider>(size, Vector3{}, true);
    return v;
  }
  Probe* ProbeOn(SceneObject* o, std::string id) { return o->AddComponent<Probe>(&events, std::move(id)); }
  // Copies the list and then empties it, so each check sees just what happened since the previous
  // Take. An expectation of "empty" thus covers all the time simulated in between.
  std::vector<std::string> Take() {
    auto out = events;
    events.clear();
    return out;
  }
};

using Events = std::vector<std::string>;

}  // namespace

// ---- bodies ------------------------------------------------------------------

TEST_F(PhysicsTest, DynamicBoxFallsOntoStaticGroundAndRests) {
  Ground();
  auto* box = scene->CreateObject("Box");
  box->transform()->SetPosition({0, 5, 0});
  box->AddComponent<BoxCollider>();
  auto* rb = box->AddComponent<Rigidbody>();

  // Long enough to measure the fall but too short to land: the box's underside starts 4.5 above
  // the ground and drops only about 1.2.
  Tick(0.5);
  float y = box->transform()->position().y;
  // Free fall for ~0.5 s: 5 - 0.5 * 9.81 * 0.25 ~ 3.8, written back to the Transform.
  EXPECT_NEAR(y, 3.8f, 0.15f);
  EXPECT_LT(rb->velocity().y, -4.f);

  // Brings the total to 5 s. The landing comes after roughly 1 s, which leaves the rest for the
  // box to settle and fall asleep.
  Tick(4.5);
  Vector3 p = box->transform()->position();
  EXPECT_NEAR(p.y, 0.5f, 0.05f) << "resting on the ground's top face";
  EXPECT_NEAR(p.x, 0.f, 0.01f);
  EXPECT_NEAR(p.z, 0.f, 0.01f);
  EXPECT_LT(Quaternion::Angle(box->transform()->rotation(), Quaternion::Identity()), 1.f);
  EXPECT_LT(rb->velocity().Magnitude(), 0.05f);
  EXPECT_TRUE(rb->IsSleeping()) << "a body at rest goes to sleep";
}

TEST_F(PhysicsTest, TeleportingADynamicBodyKeepsItsVelocity) {
  auto* o = scene->CreateObject("Puck");
  o->AddComponent<SphereCollider>();
  auto* rb = o->AddComponent<Rigidbody>();
  // Without gravity the velocity stays at 10 along x, so positions follow from time alone: 0.2 s
  // gives x = 2.
  rb->SetUseGravity(false);
  rb->SetVelocity({10, 0, 0});
  Tick(0.2);
  EXPECT_NEAR(o->transform()->position().x, 2.f, 0.05f);

  // This also puts x back to 0. The 0.1 s that follow must then add 10 * 0.1 = 1, which tells a
  // kept velocity apart from one lost in the teleport (x = 0) and from a teleport that was ignored
  // (x near 3).
  o->transform()->SetPosition({0, 0, 50});
  Tick(0.1);
  Vector3 p = o->transform()->position();
  EXPECT_NEAR(p.z, 50.f, 1e-3f) << "the teleport sticks";
  EXPECT_NEAR(p.x, 1.f, 0.05f) << "and the body keeps moving from there";
  EXPECT_NEAR(rb->velocity().x, 10.f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodyStaysUntilMadeDynamicThenFalls) {
  auto* o = scene->CreateObject("Tree");
  o->transform()->SetPosition({3, 5, 0});
  o->AddComponent<BoxCollider>();
  auto* rb = o->AddComponent<Rigidbody>();
  rb->SetKinematic(true);
  Tick(1.0);
  // Compared exactly, not within a tolerance: a kinematic body must not drift at all under
  // gravity.
  EXPECT_EQ(o->transform()->position(), Vector3(3, 5, 0));
  EXPECT_TRUE(rb->isKinematic());

  rb->SetKinematic(false);
  // Half a second of free fall takes about 1.2 off the height, from 5 to roughly 3.8, hence the
  // limit of 4.
  Tick(0.5);
  float y = o->transform()->position().y;
  EXPECT_LT(y, 4.f) << "released, it falls";

  // The body is still moving downwards at this point. Going kinematic has to stop it, or the
  // height read just before would no longer match after another half second.
  rb->SetKinematic(true);
  Tick(0.5);
  EXPECT_FLOAT_EQ(o->transform()->position().y, y) << "kinematic again, it holds where it is";
}

TEST_F(PhysicsTest, AddingARigidbodyLetsAStaticObjectFallAndLand) {
  Ground();
  auto* crate = scene->CreateObject("Crate");
  crate->transform()->SetPosition({0, 3, 0});
  // The collider sits on a child and the crate itself has none, so the later Rigidbody on the
  // parent has to gather its shape from below it in the hierarchy.
  crate->CreateChild("Shell")->AddComponent<BoxCollider>();
  Tick(0.5);
  EXPECT_EQ(crate->transform()->position().y, 3.f) << "without a body it is static";

  crate->AddComponent<Rigidbody>();
  // The drop from 3 to 0.5 takes about 0.7 s, so the crate has time to come to rest.
  Tick(3.0);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f) << "the child's collider became the body's shape";
}

// ---- triggers ------------------------------------------------------------------

TEST_F(PhysicsTest, TeleportedBodyEntersAndLeavesAStaticVolumeOnce) {
  auto* volume = Volume("Volume", {10, 0, 0});
  ProbeOn(volume, "volume");
  // The behaviour sits on the body's root; the collider on a child.
  auto* car = scene->CreateObject("Car");
  auto* rb = car->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  auto* shell = car->CreateChild("Shell");
  // The half unit offset is undone by the teleport to y = -0.5 further down, which lands the Shell
  // exactly on the volume's centre at (10, 0, 0).
  shell->transform()->SetLocalPosition({0, 0.5f, 0});
  shell->AddComponent<BoxCollider>();
  ProbeOn(car, "car");

  Tick(0.2);
  EXPECT_TRUE(Take().empty());

  car->transform()->SetPosition({10, -0.5f, 0});
  Tick(0.5);
  // Each side is told about the other's collider. The volume therefore names the child Shell and
  // not the Car, while the car's probe hears the event although it sits on the body's root, away
  // from the collider.
  EXPECT_EQ(Take(), (Events{"volume.enter:Shell", "car.enter:Volume"}));
  EXPECT_NEAR(car->transform()->position().x, 10.f, 1e-4f) << "a trigger pushes nothing";

  car->transform()->SetPosition({-10, 0, 0});
  Tick(0.2);
  EXPECT_EQ(Take(), (Events{"volume.exit:Shell", "car.exit:Volume"}));
  Tick(0.2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTest, KinematicWalkerSetsOffAStaticVolumeOnTheWay) {
  // Walks along +X at 5 units/s, moving its body each fixed step.
  struct Walker : Behaviour {
    void FixedUpdate() override {
      // One step moves the body 5 * 0.02 = 0.1 units. The target is built from the current
      // Transform, so the walk only advances if each move is written back there before the next
      // step.
      GetComponent<Rigidbody>()->MovePosition(transform()->position() + Vector3(5.f * time().fixedDeltaTime(), 0, 0));
    }
  };
  auto* door = Volume("SlideDoor", {5, 1, 0});
  ProbeOn(door, "door");
  auto* player = scene->CreateObject("Player");
  player->transform()->SetPosition({0, 1, 0});
  player->AddComponent<CapsuleCollider>(0.3f, 1.8f);
  auto* rb = player->AddComponent<Rigidbody>();
  rb->SetKinematic(true);
  player->AddComponent<Walker>();
  ProbeOn(player, "player");

  // The door covers x from 4 to 6. After 1 s the player stands near x = 5, inside it; 1.5 s later
  // it is near 12.5 and well past, so each Take sees one half of the passage.
  Tick(1.0);
  EXPECT_EQ(Take(), (Events{"door.enter:Player", "player.enter:SlideDoor"}));
  EXPECT_NEAR(rb->velocity().x, 5.f, 0.01f) << "a kinematic move has the velocity of the move";
  Tick(1.5);
  EXPECT_NEAR(player->transform()->position().x, 12.5f, 0.2f) << "MovePosition moves the Transform";
  EXPECT_EQ(Take(), (Events{"door.exit:Player", "player.exit:SlideDoor"}));
}

TEST_F(PhysicsTest, LeavingAVolumeByVanishingRaisesTheExitAtOnce) {
  struct Case {
    const char* name;
    const char* vanishing;  // "body" or "volume"
    // Gets the engine as well as the object because destroying goes through the engine, while
    // deactivating and disabling act on the object alone. The lambdas capture nothing, which lets
    // them convert to a plain function pointer.
    void (*act)(Engine&, SceneObject*);
    bool deferred;  // takes effect at the end of the frame
  };
  const Case cases[] = {
      {"object inside deactivated", "body", [](Engine&, SceneObject* o) { o->SetActive(false); }, false},
      {"object inside destroyed", "body", [](Engine& e, SceneObject* o) { e.Destroy(o); }, true},
      {"collider inside disabled", "body",
       [](Engine&, SceneObject* o) { o->GetComponentInChildren<Collider>()->SetEnabled(false); }, false},
      {"volume deactivated", "volume", [](Engine&, SceneObject* o) { o->SetActive(false); }, false},
      {"volume destroyed", "volume", [](Engine& e, SceneObject* o) { e.Destroy(o); }, true},
  };
  // Every case builds its own volume and car, since the action under test may destroy one of them.
  // The kinematic car starts inside the volume, so the first steps raise the enter events that the
  // case depends on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    auto* volume = Volume("Pump", {0, 0, 0});
    ProbeOn(volume, "pump");
    auto* car = scene->CreateObject("Car");
    car->AddComponent<Rigidbody>()->SetKinematic(true);
    car->CreateChild("Shell")->AddComponent<BoxCollider>();
    ProbeOn(car, "car");
    // Handles that test false once their object is destroyed. The cleanup at the end of the loop
    // relies on this: depending on the case one of the raw pointers no longer refers to a live
    // object by then.
    Ref<SceneObject> volumeRef(volume), carRef(car);
    Tick(0.1);
    ASSERT_EQ(Take(), (Events{"pump.enter:Shell", "car.enter:Pump"}));

    bool body = std::string(c.vanishing) == "body";
    c.act(e, body ? car : volume);
    // Only destruction gets a frame before the check. The other cases go straight from the action
    // to Take, so an exit that waited for the next physics step would be missed and fail the case.
    if (c.deferred) e.Frame(1.0 / 60.0);
    // The side that stays is told; the vanished side's own behaviours may
    // already be gone.
    Events got = Take();
    std::string expected = body ? "pump.exit:Shell" : "car.exit:Pump";
    // Counts one line instead of comparing the whole list, so the vanished side may report its own
    // exit or stay silent. The loop below still rejects anything that is not an exit, such as a
    // new enter.
    EXPECT_EQ(std::count(got.begin(), got.end(), expected), 1) << ::testing::PrintToString(got);
    for (auto& ev : got) EXPECT_NE(ev.find(".exit:"), std::string::npos) << ev;
    Tick(0.2);
    EXPECT_TRUE(Take().empty()) << "nothing more once it has left";

    // Destroys whatever survived so that the next case starts in an empty scene. Destruction takes
    // effect at the end of a frame, hence the extra Frame, and the events it may raise are cleared
    // afterwards.
    for (Ref<SceneObject> left : {volumeRef, carRef})
      if (left) e.Destroy(left.get());
    e.Frame(1.0 / 60.0);
    events.clear();
  }
}

TEST_F(PhysicsTest, ReactivatedObjectInsideAVolumeEntersAgain) {
  auto* wash = Volume("Wash", {0, 0, 0});
  ProbeOn(wash, "wash");
  auto* car = scene->CreateObject("Car");
  car->AddComponent<BoxCollider>();
  // With gravity off the dynamic car stays where it is, so switching the volume is the only thing
  // that can cause an event.
  car->AddComponent<Rigidbody>()->SetUseGravity(false);
  Tick(0.1);
  EXPECT_EQ(Take(), (Events{"wash.enter:Car"}));

  wash->SetActive(false);
  EXPECT_EQ(Take(), (Events{"wash.exit:Car"})) << "at once, not on the next step";
  Tick(0.2);
  // No Take came before this, so the check after the next steps also covers the 0.2 s while the
  // volume was off: a stray event from that time would show up beside the single enter.
  wash->SetActive(true);
  Tick(0.1);
  EXPECT_EQ(Take(), (Events{"wash.enter:Car"}));
}

// A car left standing still sleeps; a volume switched off and on around it,
// or the car switched off and on inside one, must still meet it: one exit
// when a side goes, one enter when it is back, as on the scene's first step.
TEST_F(PhysicsTest, VolumeAndSleepingCarSwitchedOffAndOnAroundEachOtherMeetAgain) {
  enum class Rest { Settled, Held };   // fell onto the ground and slept; kinematic and put to sleep
  enum class Side { Wash, Bay, Car };  // what is switched: the volume, the volume's parent, the car
  using Switch = void (*)(SceneObject*, bool on);
  struct Case {
    const char* name;
    Rest rest;
    Side side;
    Switch flip;
    bool exitAtOnce;     // false: the exit comes with the next step
    bool sameFrame;      // switched back on before any step
    bool volumeHasBody;  // the volume rides on a kinematic body of its own
  };
  // The three switches change different things on the chosen object: the object as a whole, the
  // first collider found on it or below it, or its Rigidbody. Searching the children matters for
  // the car, whose collider is on the Shell.
  Switch object = [](SceneObject* o, bool on) { o->SetActive(on); };
  Switch collider = [](SceneObject* o, bool on) { o->GetComponentInChildren<Collider>()->SetEnabled(on); };
  // Without its body the car's collider stands static, and static meets static never.
  Switch body = [](SceneObject* o, bool on) { o->GetComponent<Rigidbody>()->SetEnabled(on); };
  // Columns after the switch are exitAtOnce, sameFrame and volumeHasBody. Only the last row has
  // exitAtOnce false: turning off the body leaves the car's collider in place, so the pair is only
  // dropped when the next step runs.
  const Case cases[] = {
      {"wash object", Rest::Settled, Side::Wash, object, true, false, false},
      {"wash object, held car", Rest::Held, Side::Wash, object, true, false, false},
      {"wash collider", Rest::Settled, Side::Wash, collider, true, false, false},
      {"wash collider, held car", Rest::Held, Side::Wash, collider, true, false, false},
      {"bay around the wash", Rest::Held, Side::Bay, object, true, false, false},
      {"wash on a body of its own", Rest::Settled, Side::Wash, object, true, false, true},
      {"wash off and on in one frame", Rest::Held, Side::Wash, object, true, true, false},
      {"car object", Rest::Settled, Side::Car, object, true, false, false},
      {"car object, held car", Rest::Held, Side::Car, object, true, false, false},
      {"car collider", Rest::Settled, Side::Car, collider, true, false, false},
      {"car collider, held car", Rest::Held, Side::Car, collider, true, false, false},
      {"car body", Rest::Settled, Side::Car, body, false, false, false},
  };
  // Created once, outside the loop, and shared by all cases; only the bay and the car are rebuilt.
  Ground();
  // The settled car lands on the ground once; only the volume's events count here.
  auto triggerEvents = [&] {
    Events got = Take();
    std::erase_if(got, [](const std::string& ev) { return ev.find(".hit:") != std::string::npos; });
    return got;
  };
  const Events entered{"wash.enter:Shell", "car.enter:Wash"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    auto* bay = scene->CreateObject("Bay");
    bay->transform()->SetPosition({0, 1, 0});
    auto* wash = bay->CreateChild("Wash");
    // Centred on the bay at y = 1 with a height of 2, the volume reaches from the ground at 0 up
    // to 2. A car at 1.5 and one at 0.5 are both inside, so falling from the first to the second
    // raises no second enter.
    wash->AddComponent<BoxCollider>(Vector3{4, 2, 4}, Vector3{}, true);
    if (c.volumeHasBody) wash->AddComponent<Rigidbody>()->SetKinematic(true);
    ProbeOn(wash, "wash");
    auto* car = scene->CreateObject("Car");
    car->transform()->SetPosition({0, c.rest == Rest::Settled ? 1.5f : 0.5f, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    car->CreateChild("Shell")->AddComponent<BoxCollider>();
    ProbeOn(car, "car");
    // A held car never falls and so has no settling phase that would put it to sleep; it is sent
    // to sleep by hand to reach the same starting state as the settled one.
    if (c.rest == Rest::Held) {
      rb->SetKinematic(true);
      rb->Sleep();
    }
    Tick(3.0);
    ASSERT_EQ(triggerEvents(), entered);
    // The precondition of the whole test. With an awake car the pair could be found again simply
    // because the body is being simulated, and the case would prove nothing about sleeping ones.
    ASSERT_TRUE(rb->IsSleeping());

    SceneObject* switched = c.side == Side::Wash ? wash : c.side == Side::Bay ? bay : car;
    c.flip(switched, false);
    // Taken before any step and before the switch is turned back on, so for most cases this
    // already has to hold the exit.
    Events got = triggerEvents();
    // Nothing is simulated between off and on here. The exit must already be in got, and the enter
    // expected further down must come even though no step ever saw the volume missing.
    if (c.sameFrame) {
      c.flip(switched, true);
    } else if (!c.exitAtOnce) {
      EXPECT_TRUE(got.empty()) << ::testing::PrintToString(got);
      Tick(0.5);
      got = triggerEvents();
    }
    // The side that stays is told; the switched side may be unable to hear.
    const std::string exit = c.side == Side::Car ? "wash.exit:Shell" : "car.exit:Wash";
    EXPECT_EQ(std::count(got.begin(), got.end(), exit), 1) << ::testing::PrintToString(got);
    for (auto& ev : got) EXPECT_NE(ev.find(".exit:"), std::string::npos) << ev;
    if (!c.sameFrame) {
      Tick(0.5);
      EXPECT_TRUE(triggerEvents().empty()) << "nothing while it is off";
      c.flip(switched, true);
    }
    Tick(0.5);
    // Compared in full: both sides are back and able to hear, and a repeated enter would fail as
    // surely as a missing one.
    EXPECT_EQ(triggerEvents(), entered) << "once, though the car never moved";
    Tick(1.0);
    EXPECT_TRUE(triggerEvents().empty());

    // Takes the wash with it, as the bay's child. Without this the next case would find a second
    // volume around its car and see its events twice.
    e.Destroy(bay);
    e.Destroy(car);
    e.Frame(1.0 / 60.0);
    events.clear();
  }
}

// A volume moved by its Transform onto a car asleep in the open, and away.
TEST_F(PhysicsTest, VolumeMovedOntoASleepingCarEntersAndLeavesOnce) {
  Ground();
  // Covers x from 8 to 12, out of reach of the car, which lands at x = 0. The car carries no
  // probe, so its landing leaves nothing in the list.
  auto* spot = Volume("Spot", {10, 1, 0}, {4, 2, 4});
  ProbeOn(spot, "spot");
  auto* car = scene->CreateObject("Car");
  car->transform()->SetPosition({0, 1.5f, 0});
  auto* rb = car->AddComponent<Rigidbody>();
  car->AddComponent<BoxCollider>();
  Tick(3.0);
  ASSERT_TRUE(rb->IsSleeping());
  EXPECT_TRUE(Take().empty());

  spot->transform()->SetPosition({0, 1, 0});
  Tick(0.5);
  EXPECT_EQ(Take(), (Events{"spot.enter:Car"}));
  // The volume now spans z from -1.5 to 2.5 and the car only -0.5 to 0.5, so contact is never
  // lost. Moving a static volume must not be handled as leaving and entering again.
  spot->transform()->SetPosition({0, 1, 0.5f});
  Tick(0.5);
  EXPECT_TRUE(Take().empty()) << "moved within reach: still inside";
  spot->transform()->SetPosition({-10, 1, 0});
  Tick(0.5);
  EXPECT_EQ(Take(), (Events{"spot.exit:Car"}));
}

TEST_F(PhysicsTest, VolumeSwitchedOffByAnEnterHandlerIsLeftNeverReentered) {
  // Switches the volume off the moment something enters it, as a pickup or
  // a wash station does.
  struct SwitchOff : Behaviour {
    std::vector<std::string>* out;
    explicit SwitchOff(std::vector<std::string>* o) : out(o) {}
    void OnTriggerEnter(Collider* other) override {
      out->push_back("nitro.enter:" + other->gameObject()->name());
      // Runs in the middle of event delivery, before the car has been told of its enter. The exit
      // is raised right here, and the pending enter for the car must then be dropped.
      gameObject()->SetActive(false);
    }
    void OnTriggerExit(Collider* other) override { out->push_back("nitro.exit:" + other->gameObject()->name()); }
  };
  auto* nitro = scene->CreateObject("Nitro");
  nitro->AddComponent<SwitchOff>(&events);  // before its collider: off before the collider goes
  nitro->AddComponent<SphereCollider>(1.f, Vector3{}, true);
  auto* car = scene->CreateObject("Car");
  car->transform()->SetPosition({10, 0, 0});
  car->AddComponent<BoxCollider>();
  car->AddComponent<Rigidbody>()->SetKinematic(true);
  ProbeOn(car, "car");
  Tick(0.1);
  // The expected result looks lopsided: the car gets an exit without an enter before it. The
  // nitro's own exit is absent because its behaviour, added first, is already off when the
  // collider goes.
  car->transform()->SetPosition({0, 0, 0});
  Tick(0.1);
  EXPECT_EQ(Take(), (Events{"nitro.enter:Car", "car.exit:Nitro"}))
      << "the car hears only that it left: no enter after the exit";
  EXPECT_FALSE(nitro->activeSelf());
  Tick(0.2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTest, SceneChangeClearsTheWorld) {
  auto* wall = scene->CreateObject("Wall");
  wall->transform()->SetPosition({0, 0, 5});
  wall->AddComponent<BoxCollider>(Vector3{4, 2, 1});
  Volume("Zone", {0, 0, 0});
  auto* car = scene->CreateObject("Car");
  car->AddComponent<BoxCollider>();
  car->AddComponent<Rigidbody>();
  ProbeOn(car, "car");
  Tick(0.1);
  // Makes sure the old scene's colliders were really in the physics world, so that the empty
  // results after the change mean something.
  ASSERT_EQ(Take(), (Events{"car.enter:Zone"}));

  e.scenes().Register(1, "Empty", [](Scene&) {});
  e.scenes().LoadNow(1);
  Tick(0.1);
  EXPECT_FALSE(e.physics().Raycast({0, 0, 0}, {0, 0, 1}, 100)) << "the old scene's wall is gone";
  // A sphere of radius 5 that also asks for triggers would have touched the wall, the zone and the
  // car, so one leftover of any of them is noticed.
  EXPECT_TRUE(e.physics().OverlapSphere({0, 0, 0}, 5, ~0, true).empty());
}

TEST_F(PhysicsTest, StaticCollidersNeverRaiseEventsBetweenThemselves) {
  auto* a = Volume("Zone", {0, 0, 0});
  ProbeOn(a, "zone");
  // Both zones and the wall overlap around the origin from the start, which covers trigger against
  // trigger as well as trigger against solid. None of the three has a Rigidbody.
  auto* b = Volume("OtherZone", {0.5f, 0, 0});
  ProbeOn(b, "other");
  auto* wall = scene->CreateObject("Wall");
  wall->AddComponent<BoxCollider>(Vector3{1, 3, 1});
  ProbeOn(wall, "wall");
  Tick(0.2);
  // Moving a static volume over a static wall changes nothing either.
  a->transform()->SetPosition({0.2f, 0, 0.2f});
  Tick(0.2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTest, BodiesEnteringInOneStepAreReportedInCreationOrder) {
  auto* v = Volume("Lot", {0, 0, 0}, {10, 2, 10});
  ProbeOn(v, "lot");
  // The names are not in alphabetical order, and the teleports below run in the reverse of this
  // order. The expected list can therefore come only from creation order, not from sorting by name
  // or from the order of the moves.
  for (const char* name : {"Zed", "Alpha", "Mid"}) {
    auto* car = scene->CreateObject(name);
    car->transform()->SetPosition({50, 0, 0});
    car->AddComponent<SphereCollider>();
    car->AddComponent<Rigidbody>()->SetKinematic(true);
  }
  Tick(0.1);
  for (const char* name : {"Mid", "Alpha", "Zed"}) scene->Find(name)->transform()->SetPosition({0, 0, 0});
  Tick(0.1);
  EXPECT_EQ(Take(), (Events{"lot.enter:Zed", "lot.enter:Alpha", "lot.enter:Mid"}));
}

TEST_F(PhysicsTest, TriggerRidingOnABodyFollowsItIntoStaticSolids) {
  auto* post = scene->CreateObject("Post");
  post->transform()->SetPosition({5, 0, 0});
  post->AddComponent<BoxCollider>();
  auto* car = scene->CreateObject("Car");
  car->AddComponent<Rigidbody>()->SetKinematic(true);
  auto* sensor = car->CreateChild("Sensor");
  sensor->AddComponent<SphereCollider>(0.5f, Vector3{}, true);
  car->CreateChild("Shell")->AddComponent<BoxCollider>(Vector3{0.5f, 0.5f, 0.5f});
  ProbeOn(car, "car");
  Tick(0.1);
  EXPECT_TRUE(Take().empty()) << "a trigger never fires on its own body";
  // The post ends at z = 0.5. The sensor, with radius 0.5, reaches back to z = 0.3 and overlaps
  // it, while the Shell starts at 0.55 and stays clear. Only the trigger can be the cause of the
  // event.
  car->transform()->SetPosition({5, 0, 0.8f});
  Tick(0.1);
  EXPECT_EQ(Take(), (Events{"car.enter:Post"}));
}

// ---- collisions -----------------------------------------------------------------

TEST_F(PhysicsTest, DroppedBoxHitsTheObstacleOnceAndBothSidesSeeTheOther) {
  auto* obstacle = scene->CreateObject("Cone");
  obstacle->SetTag("Obstacle");
  obstacle->transform()->SetPosition({0, 0.5f, 0});
  auto* obstacleCollider = obstacle->AddComponent<BoxCollider>(Vector3{4, 1, 4});
  auto* coneProbe = ProbeOn(obstacle, "cone");
  auto* car = scene->CreateObject("Car");
  car->SetTag("Player");
  car->transform()->SetPosition({0, 3, 0});
  auto* rb = car->AddComponent<Rigidbody>();
  // Two solid parts; only the lower one reaches the obstacle.
  auto* low = car->CreateChild("Bumper");
  low->AddComponent<BoxCollider>(Vector3{1, 0.5f, 1}, Vector3{0, -0.5f, 0});
  car->CreateChild("Roof")->AddComponent<BoxCollider>(Vector3{1, 0.5f, 1}, Vector3{0, 0.5f, 0});
  // Keeps the car level, so the bumper's flat underside meets the obstacle and the roof part
  // cannot tip down onto it and take part.
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  auto* carProbe = ProbeOn(car, "car");

  Tick(3.0);
  EXPECT_EQ(Take(), (Events{"cone.hit:Bumper", "car.hit:Cone"})) << "once, though it rests there";

  ASSERT_EQ(carProbe->collisions.size(), 1u);
  const Collision& mine = carProbe->collisions[0];
  EXPECT_TRUE(mine.gameObject->CompareTag("Obstacle"));
  EXPECT_EQ(mine.collider, obstacleCollider);
  EXPECT_EQ(mine.rigidbody, nullptr) << "the obstacle is static";
  EXPECT_GT(mine.normal.y, 0.9f) << "pointing from the obstacle towards the car";
  // Positive although the car was falling: seen from the car, the obstacle comes up towards it.
  EXPECT_GT(mine.relativeVelocity.y, 4.f) << "the car came down at ~5.4 units/s";
  EXPECT_NEAR(mine.point.y, 1.f, 0.1f);

  ASSERT_EQ(coneProbe->collisions.size(), 1u);
  const Collision& theirs = coneProbe->collisions[0];
  // The collision names the child that carries the touching collider, but its rigidbody is the one
  // on the car's root.
  EXPECT_EQ(theirs.gameObject, low);
  EXPECT_EQ(theirs.rigidbody, rb);
  EXPECT_LT(theirs.normal.y, -0.9f);
  // The obstacle's top is at y = 1 and the bumper's underside lies 0.5 + 0.25 = 0.75 below the
  // car's origin, which gives 1.75.
  EXPECT_NEAR(car->transform()->position().y, 1.75f, 0.05f) << "the bumper rests on the obstacle's top";
}

TEST_F(PhysicsTest, KinematicTreeKnockedByACarCanBeReleasedFromTheCallback) {
  // The tree's behaviour turns it dynamic on the hit, as the game does.
  struct Tree : Behaviour {
    int carHits = 0;
    bool wasKinematic = false;
    void OnCollisionEnter(const Collision& c) override {
      // The tree also stands on the ground, and touching that must not release it.
      if (!c.gameObject->CompareTag("Car")) return;
      // Read before the release on the next line, and on the first hit only, because later hits
      // find the tree already dynamic.
      if (++carHits == 1) wasKinematic = GetComponent<Rigidbody>()->isKinematic();
      GetComponent<Rigidbody>()->SetKinematic(false);
    }
  };
  // Keeps driving, as a car under power does.
  struct Driver : Behaviour {
    // Sets the speed anew each fixed step, so the impact cannot bring the car to a halt and it
    // goes on pushing the released tree.
    void FixedUpdate() override { GetComponent<Rigidbody>()->SetVelocity({10, 0, 0}); }
  };
  Ground();
  auto* tree = scene->CreateObject("Tree");
  tree->transform()->SetPosition({0, 2, 0});
  tree->AddComponent<BoxCollider>(Vector3{0.5f, 4, 0.5f});
  auto* trb = tree->AddComponent<Rigidbody>();
  trb->SetKinematic(true);
  auto* t = tree->AddComponent<Tree>();
  auto* car = scene->CreateObject("Car");
  car->SetTag("Car");
  // The car spans y from 3 to 4 and meets the 4 high tree near its top, where a push tips it over.
  // Its front starts at x = -4 and the trunk's face is at -0.25, so contact comes after about
  // 0.375 s and leaves the rest of the second for tipping.
  car->transform()->SetPosition({-5, 3.5f, 0});
  car->AddComponent<BoxCollider>(Vector3{2, 1, 1});
  auto* crb = car->AddComponent<Rigidbody>();
  crb->SetUseGravity(false);
  car->AddComponent<Driver>();

  Tick(1.0);
  EXPECT_GE(t->carHits, 1);
  EXPECT_TRUE(t->wasKinematic) << "the car hit the tree while it still stood kinematic";
  EXPECT_FALSE(trb->isKinematic());
  EXPECT_GT(Quaternion::Angle(tree->transform()->rotation(), Quaternion::Identity()), 5.f) << "the tree tips over";
}

// ---- queries ----------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderThatPassesTheFilters) {
  auto* wall = scene->CreateObject("Wall");
  wall->transform()->SetPosition({0, 1, 10});
  auto* wallCollider = wall->AddComponent<BoxCollider>(Vector3{4, 2, 1});
  auto* fence = scene->CreateObject("Fence");
  fence->SetLayer(8);
  fence->transform()->SetPosition({0, 1, 5});
  fence->AddComponent<BoxCollider>(Vector3{4, 2, 0.2f});
  Volume("Zone", {0, 1, 2});
  auto* car = scene->CreateObject("Car");
  car->transform()->SetPosition({0, 1, -5});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->SetKinematic(true);
  auto* shell = car->CreateChild("Shell")->AddComponent<SphereCollider>(1.f);

  struct Case {
    const char* name;
    Vector3 origin, dir;
    float maxDistance;
    int mask;
    bool triggers;
    const char* hitObject;  // null: a miss
    float distance;
  };
  // All bits set except bit 8, the fence's layer.
  const int noFence = ~(1 << 8);
  // Distances run from the origin to the near face: the fence at 5 - 0.1 = 4.9, the wall at 10 -
  // 0.5 = 9.5, the zone at 2 - 1 = 1, the sphere at 5 - 1 = 4. A length of 4 stops short of the
  // fence, and a ray that starts inside the wall does not hit it.
  const Case cases[] = {
      {"nearest solid", {0, 1, 0}, {0, 0, 1}, 100, ~0, false, "Fence", 4.9f},
      {"masked layer passed through", {0, 1, 0}, {0, 0, 1}, 100, noFence, false, "Wall", 9.5f},
      {"trigger only when asked", {0, 1, 0}, {0, 0, 1}, 100, ~0, true, "Zone", 1.f},
      {"too short", {0, 1, 0}, {0, 0, 1}, 4, ~0, false, nullptr, 0},
      {"aimed past", {0, 1, 0}, {1, 0, 0}, 100, ~0, false, nullptr, 0},
      {"body's child collider", {0, 1, 0}, {0, 0, -1}, 100, ~0, false, "Shell", 4.f},
      {"from inside the wall", {0, 1, 10}, {0, 0, 1}, 100, ~0, false, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    bool got = e.physics().Raycast(c.origin, c.dir, c.maxDistance, &hit, c.mask, c.triggers);
    ASSERT_EQ(got, c.hitObject != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.collider->gameObject()->name(), c.hitObject);
    EXPECT_NEAR(hit.distance, c.distance, 0.02f);
    EXPECT_NEAR((hit.point - c.origin).Magnitude(), c.distance, 0.02f);
    EXPECT_NEAR(Vector3::Dot(hit.normal, c.dir.Normalized()), -1.f, 0.01f) << "the face turned to the ray";
  }
  RaycastHit hit;
  ASSERT_TRUE(e.physics().Raycast({0, 1, 0}, {0, 0, -1}, 100, &hit));
  EXPECT_EQ(hit.collider, shell);
  EXPECT_EQ(hit.rigidbody, rb);

  // A moved static collider is found where it now stands after a step.
  wall->transform()->SetPosition({0, 1, 20});
  Tick(0.05);
  // Leaves out the fence, which still stands at z = 5 and would be hit first. The wall's near face
  // is now at 20 - 0.5 = 19.5.
  ASSERT_TRUE(e.physics().Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit, noFence));
  EXPECT_EQ(hit.collider, wallCollider);
  EXPECT_NEAR(hit.distance, 19.5f, 0.02f);
}

TEST_F(PhysicsTest, OverlapSphereListsWhatItTouchesInCreationOrder) {
  auto* a = scene->CreateObject("A");
  a->AddComponent<BoxCollider>();
  auto* b = scene->CreateObject("B");
  b->transform()->SetPosition({1.2f, 0, 0});
  b->AddComponent<SphereCollider>(0.5f);
  Volume("Zone", {0, 0, 0});
  auto* far = scene->CreateObject("Far");
  far->transform()->SetPosition({10, 0, 0});
  far->AddComponent<BoxCollider>();

  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject()->name());
    return out;
  };
  // The sphere covers x from 0.2 to 0.8. A ends at 0.5 and B begins at 1.2 - 0.5 = 0.7, so both
  // are touched. The zone encloses the sphere too but is listed only when triggers are asked for.
  EXPECT_EQ(names(e.physics().OverlapSphere({0.5f, 0, 0}, 0.3f)), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(names(e.physics().OverlapSphere({0.5f, 0, 0}, 0.3f, ~0, true)),
            (std::vector<std::string>{"A", "B", "Zone"}));
}

TEST_F(PhysicsTest, PathGoesAroundAWallAndStraightInTheOpen) {
  Ground();
  // A wall across the way, 10 wide and 2 high, plus a kerb low enough to step over.
  auto* wall = scene->CreateObject("Wall");
  wall->transform()->SetPosition({0, 1, 0});
  wall->AddComponent<BoxCollider>(Vector3{10, 2, 0.5f});
  auto* kerb = scene->CreateObject("Kerb");
  kerb->transform()->SetPosition({30, 0.15f, 0});
  kerb->AddComponent<BoxCollider>(Vector3{10, 0.3f, 0.5f});
  // A parked car (a body) does not block a walker's path either.
  auto* car = scene->CreateObject("Car");
  car->transform()->SetPosition({-30, 1, 0});
  car->AddComponent<BoxCollider>(Vector3{4, 2, 4});
  car->AddComponent<Rigidbody>()->SetKinematic(true);

  struct Case {
    const char* name;
    Vector3 from, to;
  };
  const Case straight[] = {
      {"open ground", {20, 0, -10}, {20, 0, 10}},
      {"over the kerb", {30, 0, -5}, {30, 0, 5}},
      {"through a parked car", {-30, 0, -5}, {-30, 0, 5}},
      {"along the wall", {-6, 0, -2}, {6, 0, -2}},
  };
  for (const Case& c : straight) {
    SCOPED_TRACE(c.name);
    std::vector<Vector3> corners;
    ASSERT_TRUE(e.physics().CalculatePath(c.from, c.to, corners));
    // An unobstructed path is exactly the two end points, unchanged and with no corners between
    // them.
    EXPECT_EQ(corners, (std::vector<Vector3>{c.from, c.to}));
  }

  // The target is off centre at x = 1, so the way past the wall's end at x = 5 is the shorter of
  // the two.
  Vector3 from{0, 0, -5}, to{1, 0, 5};
  std::vector<Vector3> corners;
  ASSERT_TRUE(e.physics().CalculatePath(from, to, corners));
  ASSERT_GE(corners.size(), 3u);
  EXPECT_EQ(corners.front(), from);
  EXPECT_EQ(corners.back(), to);
  float length = 0;
  bool aroundAnEnd = false;
  for (size_t i = 0; i + 1 < corners.size(); ++i) {
    // Raised by 1 so that the ray runs at half the wall's height and not along the ground's
    // surface.
    Vector3 a = corners[i] + Vector3(0, 1, 0), b = corners[i + 1] + Vector3(0, 1, 0);
    EXPECT_FALSE(e.physics().Raycast(a, b - a, (b - a).Magnitude())) << "leg " << i << " runs into the wall";
    length += (b - a).Magnitude();
    // Start and target have x of 0 and 1, so only a corner added by the detour can lie beyond the
    // wall's ends at -5 and 5.
    if (std::fabs(corners[i].x) > 5.f) aroundAnEnd = true;
  }
  EXPECT_TRUE(aroundAnEnd) << "the detour passes an end of the wall";
  EXPECT_LT(length, 20.f) << "no wandering: the way round is ~15";
}

TEST_F(PhysicsTest, NoPathIntoAWalledYard) {
  Ground();
  auto wall = [&](Vector3 at, Vector3 size) {
    auto* w = scene->CreateObject("Wall");
    w->transform()->SetPosition(at);
    w->AddComponent<BoxCollider>(size);
  };
  // Each wall is 10.5 long and centred 5 from the middle, so the ends overlap at the corners (5.25
  // against an inner face at 4.75) and leave no gap to slip through.
  wall({0, 1, 5}, {10.5f, 2, 0.5f});
  wall({0, 1, -5}, {10.5f, 2, 0.5f});
  wall({5, 1, 0}, {0.5f, 2, 10.5f});
  wall({-5, 1, 0}, {0.5f, 2, 10.5f});
  std::vector<Vector3> corners;
  EXPECT_FALSE(e.physics().CalculatePath({20, 0, 0}, {0, 0, 0}, corners));
  EXPECT_TRUE(corners.empty());
  // This target lies within the wall at x = 5 itself, not in the yard behind it.
  EXPECT_FALSE(e.physics().CalculatePath({20, 0, 0}, {5, 0, 0}, corners)) << "into a wall";
}

// A body placed through its Transform while kinematic, then released before
// the next physics step, starts at rest where it was placed.
TEST(PhysicsRelease, PlacedKinematicBodyReleasedAtOnceStartsAtRest) {
  // A plain TEST without the fixture: the scene is filled by the registered builder, which runs
  // during LoadNow and hands the body out through the captured rb.
  engine::Engine e;
  engine::Rigidbody* rb = nullptr;
  e.scenes().Register(0, "Release", [&](engine::Scene& s) {
    auto* ground = s.CreateObject("Ground");
    ground->AddComponent<engine::BoxCollider>(engine::Vector3{100, 1, 100});
    ground->transform()->SetPosition({0, -0.5f, 0});
    auto* body = s.CreateObject("Body");
    body->transform()->SetPosition({0, 0.5f, 0});
    body->AddComponent<engine::BoxCollider>();
    rb = body->AddComponent<engine::Rigidbody>();
    rb->SetKinematic(true);
  });
  e.scenes().LoadNow(0);
  e.RunFrames(5);
  // No frame runs between the placement and the release. If the jump of 30 units were treated as a
  // kinematic move, the body would take over its speed and fly off when it turns dynamic. The
  // ground reaches x = 50, so there is still floor beneath it.
  rb->transform()->SetPosition({30, 0.5f, 0});
  rb->SetKinematic(false);
  e.RunFrames(30);
  engine::Vector3 p = rb->transform()->position();
  EXPECT_NEAR(p.x, 30, 0.05);
  EXPECT_NEAR(p.y, 0.5, 0.1);
  EXPECT_LT(rb->velocity().Magnitude(), 0.5f);
}
