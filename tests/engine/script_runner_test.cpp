// The script runner end to end on a workshop scene of its own: a save button
// whose handler stores a key after a delay, a locked button, a hidden panel,
// a slider, an input field, a trigger volume and a tap counter. Scripts load
// it, play it as a player would and check what is shown and stored; the test
// harness drives the same scene through the same commands.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/script/script_runner.h"
#include "engine/ui/ui.h"
#include "tests/support/game_harness.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::HarnessOptions;

namespace {

// Saves a second after the tap, as a handler that waits for an animation.
struct SaveButton : Behaviour {
  // Awake leaves this alone and only the delayed "Save" uses it, so the builder can set it after
  // adding the component. It must be set before a save comes due.
  Ref<Text> label;
  void Awake() override {
    // Invoke finds its method by name, so "Save" has to be registered under the same string the
    // click handler passes.
    RegisterMethod("Save", [this] {
      prefs().SetString("Saved", "Done");
      prefs().SetInt("Clicks", prefs().GetInt("Clicks") + 1);
      label->SetText("Saved");
    });
    // Needs a Button already on the object, which is why the builder adds it first. The tap only
    // starts the delay: prefs and label stay unchanged until the second is over.
    GetComponent<Button>()->onClick.AddListener([this] { Invoke("Save", 1.f); });
  }
};

// Counts entries, so a car that stays inside for several steps still gives 1.
struct ZoneWatcher : Behaviour {
  void OnTriggerEnter(Collider*) override { prefs().SetInt("ZoneEntered", prefs().GetInt("ZoneEntered") + 1); }
};

// A touch is in its Began phase for one frame only, so looking at every touch each frame counts a
// finger once, however long it stays down.
struct TapCounter : Behaviour {
  void Update() override {
    for (int i = 0; i < input().touchCount(); ++i)
      if (input().GetTouch(i).phase == TouchPhase::Began) prefs().SetInt("Taps", prefs().GetInt("Taps") + 1);
  }
};

// Each widget has a place of its own on the screen, as a player sees them: a
// tap lands on the widget at its place, not on one stacked over it.
SceneObject* Widget(SceneObject* parent, std::string name, Vector2 at = {}) {
  SceneObject* o = parent->CreateChild(std::move(name));
  // Only the position is set; anchors and size stay at their defaults. The panel's widgets stand
  // 300 apart in a row for this reason.
  o->AddComponent<RectTransform>()->anchoredPosition = at;
  return o;
}

// The handlers write what happened into prefs, so a test can tell a click that got through from
// one that was refused by whether a key exists.
void BuildWorkshop(Scene& s) {
  SceneObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<TapCounter>();
  SceneObject* panel = Widget(canvas, "Panel");

  SceneObject* label = Widget(panel, "Label", {-600, 300});
  auto* text = label->AddComponent<Text>("Waiting");
  SceneObject* save = Widget(panel, "SaveBtn", {-300, 300});
  save->AddComponent<Image>();
  save->AddComponent<Button>();
  save->AddComponent<SaveButton>()->label = text;

  SceneObject* locked = Widget(panel, "LockedBtn", {0, 300});
  auto* lockedButton = locked->AddComponent<Button>();
  lockedButton->SetInteractable(false);
  // Should never fire while the button is locked. It is there so that a click wrongly let through
  // leaves a key behind.
  lockedButton->onClick.AddListener([&s] { s.engine().prefs().SetInt("LockedClicked", 1); });

  auto* slider = Widget(panel, "Volume", {300, 300})->AddComponent<Slider>();
  slider->maxValue = 10;
  // Whole numbers make a slide to 7.4 land on 7, and the listener then stores that as a float.
  slider->wholeNumbers = true;
  slider->onValueChanged.AddListener([&s](float v) { s.engine().prefs().SetFloat("Volume", v); });

  auto* field = Widget(panel, "NameField", {600, 300})->AddComponent<InputField>();
  // Stores the name when editing ends, so the pref holds the finished text and not each letter on
  // the way.
  field->onEndEdit.AddListener([&s](const std::string& t) { s.engine().prefs().SetString("PlayerName", t); });

  SceneObject* hidden = Widget(canvas, "HiddenPanel", {0, -300});
  SceneObject* ok = Widget(hidden, "OkBtn");
  ok->AddComponent<Button>()->onClick.AddListener([&s] { s.engine().prefs().SetInt("HiddenClicked", 1); });
  // Only the panel is switched off; OkBtn keeps its own active flag and is hidden through its
  // parent. Switching the panel on is therefore enough to make the button usable.
  hidden->SetActive(false);

  SceneObject* world = s.CreateObject("World");
  SceneObject* zone = world->CreateChild("Zone");
  zone->transform()->SetPosition({10, 0, 0});
  // Two units a side around x 10, so it reaches from 9 to 11 across and from -1 to 1 in height and
  // depth. The last argument makes it a trigger. "Spot", half a unit above its centre, lies
  // inside.
  zone->AddComponent<BoxCollider>(Vector3{2, 2, 2}, Vector3{}, true);
  zone->AddComponent<ZoneWatcher>();
  SceneObject* spot = world->CreateChild("Spot");
  spot->transform()->SetPosition({10, 0.5f, 0});
  SceneObject* car = world->CreateChild("Car");
  car->transform()->SetPosition({-20, 0, 0});
  car->AddComponent<BoxCollider>(Vector3{1, 1, 1});
  // The trigger needs a body to notice; a kinematic one stays where a script puts it instead of
  // falling or being pushed away.
  car->AddComponent<Rigidbody>()->SetKinematic(true);
}

// The scene is registered but not loaded, so each script or test has to load it first. Scripts run
// under the name "play.txt", which then heads their failure messages.
struct ScriptRunnerTest : ::testing::Test {
  GameHarness game{HarnessOptions{.seed = 7, .data = nullptr, .gameScenes = false}};
  ScriptRunnerTest() { game.AddScene("Workshop", BuildWorkshop); }
  ScriptResult Run(std::string_view text) { return game.RunScript(text, "play.txt"); }
};

}  // namespace

TEST_F(ScriptRunnerTest, PlayerScriptClicksWaitsAndFindsTheStoredKeys) {
  // The waits straddle the one-second save: at 0.5 the label still reads "Waiting", at 0.5 + 0.6 =
  // 1.1 it has changed. The move needs a few frames before the zone reports the car, and quotes
  // keep the spaces around the typed name.
  ScriptResult r = Run(R"(# a whole visit to the workshop
load Workshop
expect-scene Workshop

click **/SaveBtn
wait 0.5
expect-text **/Label Waiting
wait 0.6
expect-text Canvas/Panel/Label Saved
expect-pref Saved Done
expect-pref Clicks 1
slide **/Volume 7.4
expect-pref Volume 7
type **/NameField "  Ann Lee  "
expect-text **/NameField "  Ann Lee  "
expect-pref PlayerName "  Ann Lee  "
move World/Car **/Spot
frames 3
expect-pref ZoneEntered 1
touch
# the finger that tapped the save button, and this touch
expect-pref Taps 2
expect-active **/Panel
expect-inactive **/OkBtn
)");
  EXPECT_TRUE(r.ok()) << r.message;
  // Read straight from the store as well, so a mistake in the script's own comparison could not
  // hide a trimmed name.
  EXPECT_EQ(game.prefs().GetString("PlayerName"), "  Ann Lee  ");
  EXPECT_EQ(game.prefs().GetFloat("Volume"), 7.f);
}

// Exit code 1 means the script was sound but the game did not match it, or a player could not have
// pressed the button. Code 2 means the script itself is wrong: an unknown command, a missing
// object, a bad argument.
TEST_F(ScriptRunnerTest, ALineThatDoesNotHoldStopsTheScriptWithItsLineAndWhatWasFound) {
  struct Case {
    std::string script;
    int exitCode;
    int line;
    std::string fragment;
  };
  const std::vector<Case> cases = {
      {"load Workshop\nclick **/SaveBtn\nexpect-text **/Label Saved\nwait 2", 1, 3,
       "play.txt:3: expect-text **/Label Saved: expected \"Saved\", found \"Waiting\""},
      {"load Workshop\n\n# nothing stored yet\nexpect-pref Saved Done", 1, 4, "\"Saved\" absent"},
      {"load Workshop\nset-pref Cash int 500\nexpect-pref Cash 50", 1, 3, "found \"Cash\" = int 500"},
      {"load Workshop\nclick **/LockedBtn", 1, 2, "not interactable"},
      {"load Workshop\nclick **/HiddenPanel/OkBtn", 1, 2, "\"HiddenPanel\" above it is inactive"},
      {"load Workshop\nexpect-active **/OkBtn", 1, 2, "hidden"},
      {"load Workshop\nexpect-inactive **/SaveBtn", 1, 2, "found it active"},
      {"load Workshop\nexpect-scene Garage", 1, 2, "expected scene \"Garage\", found scene \"Workshop\""},
      {"load Workshop\nhonk twice", 2, 2, "unknown command \"honk\""},
      {"load Workshop\nclick **/NoSuchBtn", 2, 2, "no object at \"**/NoSuchBtn\""},
      {"load Workshop\nclick Canvas/Panel/Label", 2, 2, "has no Button"},
      {"load Workshop\nexpect-text **/SaveBtn x", 2, 2, "has no Text or InputField"},
      {"load Nowhere", 2, 1, "unknown scene \"Nowhere\""},
      {"load Workshop\nwait soon", 2, 2, "usage: wait SECONDS"},
      {"load Workshop\nset-pref Cash money 5", 2, 2, "int, float or string"},
      {"load Workshop\nset-pref Cash int lots", 2, 2, "not a whole number"},
      {"load Workshop\nplace World/Car 1 2", 2, 2, "usage: place PATH X Y Z [YAW]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A new game each time, as the checks on absent keys below would be spoiled by anything an
    // earlier case stored.
    GameHarness fresh{HarnessOptions{.seed = 1, .data = nullptr, .gameScenes = false}};
    fresh.AddScene("Workshop", BuildWorkshop);
    ScriptResult r = fresh.RunScript(c.script, "play.txt");
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.line, c.line);
    EXPECT_NE(r.message.find(c.fragment), std::string::npos) << r.message;
    // The first case ends in "wait 2", long enough for its pending save to fire. The key's absence
    // shows that the wait never ran.
    EXPECT_FALSE(fresh.prefs().HasKey("Saved")) << "nothing after the failing line ran";
    EXPECT_FALSE(fresh.prefs().HasKey("LockedClicked"));
    EXPECT_FALSE(fresh.prefs().HasKey("HiddenClicked"));
  }
}

TEST_F(ScriptRunnerTest, HarnessFailsTheTestWhenThePlayerCouldNotPressTheButton) {
  ASSERT_TRUE(game.Load("Workshop"));
  // The harness's Click reports a test failure by itself. This macro catches that failure and
  // passes only if it was raised with the given words in it.
  EXPECT_NONFATAL_FAILURE(game.Click("**/LockedBtn"), "not interactable");
  EXPECT_NONFATAL_FAILURE(game.Click("**/OkBtn"), "inactive");
  EXPECT_FALSE(game.prefs().HasKey("LockedClicked"));
  EXPECT_FALSE(game.prefs().HasKey("HiddenClicked"));

  // The same two clicks now succeed, so it was the lock and the hidden panel that stopped them and
  // not the paths or the handlers.
  game.Get<Button>("**/LockedBtn")->SetInteractable(true);
  game.Find("**/HiddenPanel")->SetActive(true);
  EXPECT_TRUE(game.Click("**/LockedBtn"));
  EXPECT_TRUE(game.Click("**/OkBtn"));
  EXPECT_EQ(game.prefs().GetInt("LockedClicked"), 1);
  EXPECT_EQ(game.prefs().GetInt("HiddenClicked"), 1);
}

TEST_F(ScriptRunnerTest, ButtonLockedByACanvasGroupCannotBeClicked) {
  ASSERT_TRUE(game.Load("Workshop"));
  // The group sits on the parent panel and the button's own flag stays on, so the refusal has to
  // come from looking up the tree.
  game.Find("Canvas/Panel")->AddComponent<CanvasGroup>()->interactable = false;
  // Goes through the runner, which hands back a result; the harness's Click would fail this test
  // on a refusal.
  ScriptResult r = game.runner().Click("**/SaveBtn");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.found.find("CanvasGroup"), std::string::npos) << r.message;
  // Longer than the one-second delay, so a click that had slipped through would have saved by now.
  game.Tick(2);
  EXPECT_FALSE(game.prefs().HasKey("Saved"));
}

// Frames are a sixtieth of a second, and the wait adds up scaled time: at double speed one second
// takes 30 frames, at half speed 120. At scale 0 game time would never get there, so frames are
// counted as if at normal speed: 0.25 seconds is 15. A wait of 0 runs none.
TEST_F(ScriptRunnerTest, WaitCountsGameTimeAndStillEndsWhileTheGameIsPaused) {
  struct Case {
    float timeScale;
    double seconds;
    int frames;
  };
  for (Case c : {Case{1.f, 1.0, 60}, Case{2.f, 1.0, 30}, Case{0.5f, 1.0, 120}, Case{0.f, 1.0, 60},
                 Case{0.f, 0.25, 15}, Case{1.f, 0.0, 0}}) {
    SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " wait " << c.seconds);
    game.engine().time().SetTimeScale(c.timeScale);
    // The cases share one game, so only the difference in the frame count means anything.
    int before = game.engine().time().frameCount();
    EXPECT_TRUE(game.runner().Wait(c.seconds).ok());
    EXPECT_EQ(game.engine().time().frameCount() - before, c.frames);
  }
}

TEST_F(ScriptRunnerTest, DelayedHandlerStandsStillWhilePausedThroughAScript) {
  // Leaves the save half a second short of firing.
  ScriptResult r = Run(R"(load Workshop
click **/SaveBtn
wait 0.5
)");
  ASSERT_TRUE(r.ok()) << r.message;
  game.engine().time().SetTimeScale(0);
  // The wait itself ends though time is stopped, but none of its five seconds may count towards
  // the save.
  r = Run("wait 5\nexpect-text **/Label Waiting\n");
  EXPECT_TRUE(r.ok()) << r.message;
  game.engine().time().SetTimeScale(1);
  // Just over the half second still owed. Clicks at 1 shows that the pause neither lost the save
  // nor made it run twice.
  r = Run("wait 0.51\nexpect-text **/Label Saved\nexpect-pref Clicks 1\n");
  EXPECT_TRUE(r.ok()) << r.message;
}

TEST_F(ScriptRunnerTest, PathsResolveFromRootsPersistentObjectsAndAnywhereInCreationOrder) {
  game.AddScene("Paths", [](Scene& s) {
    SceneObject* first = s.CreateObject("First");
    SceneObject* second = s.CreateObject("Second");
    // Made before its namesake under First, though First comes first in the tree.
    second->CreateChild("Twin")->SetTag("second-twin");
    first->CreateChild("Twin")->SetTag("first-twin");
    // Two menus: only the later one holds a Play button; within it the
    // direct child wins over a deeper namesake made earlier.
    s.CreateObject("Menu")->CreateChild("Title");
    SceneObject* menu = s.CreateObject("Menu");
    menu->CreateChild("Sub")->CreateChild("Play")->SetTag("deep-play");
    menu->CreateChild("Play")->SetTag("direct-play");
    menu->CreateChild("Sub")->CreateChild("Extra")->CreateChild("Quit")->SetTag("quit");
    // Same-named siblings: the path goes through the one that leads on.
    SceneObject* shelf = s.CreateObject("Shelf");
    shelf->CreateChild("Box");
    shelf->CreateChild("Box")->CreateChild("Tool")->SetTag("tool");
    SceneObject* services = s.CreateObject("Services");
    services->CreateChild("Ads")->SetTag("ads");
    // Takes the object and its child out of the scene being built, to outlive the change to
    // "Extra" further down. Paths reach it both with and without the DontDestroyOnLoad prefix.
    s.engine().scenes().DontDestroyOnLoad(services);
    // An active-scene object of the same name as a persistent one wins.
    s.CreateObject("Loader")->SetTag("scene-loader");
  });
  game.AddScene("Extra", [](Scene& s) { s.CreateObject("Loader")->SetTag("scene-loader"); });
  ASSERT_TRUE(game.Load("Paths"));
  // Added after loading, so in this scene the persistent Loader is the newer of the two. The check
  // after the scene change has it the other way round.
  game.Find("Services")->CreateChild("Loader")->SetTag("persistent-loader");

  struct Case {
    std::string path;
    // Tags tell namesakes apart, since the name alone would not show which of them was found.
    std::string tag;  // "" : no object
  };
  const std::vector<Case> cases = {
      {"**/Twin", "second-twin"},
      {"First/Twin", "first-twin"},
      {"Second/Twin", "second-twin"},
      {"**/Menu/Play", "direct-play"},
      {"**/Menu/Quit", "quit"},
      {"**/Menu/Sub/Quit", "quit"},
      {"**/Menu/Extra/Quit", "quit"},
      {"**/Menu/Nope", ""},
      {"Menu/Play", "direct-play"},
      {"Shelf/Box/Tool", "tool"},
      {"DontDestroyOnLoad/Services/Ads", "ads"},
      {"Services/Ads", "ads"},
      {"**/Ads", "ads"},
      {"**/Loader", "scene-loader"},
      {"**/Services/Loader", "persistent-loader"},
      {"Twin", ""},
      {"First//Twin", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SceneObject* o = game.Find(c.path);
    if (c.tag.empty()) {
      EXPECT_EQ(o, nullptr);
    } else {
      // ASSERT, because the next line reads through the pointer.
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->tag(), c.tag);
    }
  }

  // After a scene change the persistent objects are still found by path.
  ASSERT_TRUE(game.Load("Extra"));
  EXPECT_EQ(game.Find("Services/Ads")->tag(), "ads");
  // Now the persistent Loader is the older one and the scene's own still wins, so it is the active
  // scene that decides and not age.
  EXPECT_EQ(game.Find("**/Loader")->tag(), "scene-loader");
  // Both Twins belonged to the scene that was left.
  EXPECT_EQ(game.Find("**/Twin"), nullptr);
}

TEST_F(ScriptRunnerTest, DumpsShowTheTreeWithActiveFlagsAndWidgetStates) {
  ASSERT_TRUE(game.Load("Workshop"));
  // Moves the slider off its starting value, which gives both dumps something to show: the
  // widget's 3 and the pref its listener stored.
  ASSERT_TRUE(game.Slide("**/Volume", 3));
  // The two commands' outputs are gathered into one result, so the lines below are looked for in
  // the same text.
  ScriptResult r = Run("dump-scene\ndump-prefs");
  ASSERT_TRUE(r.ok()) << r.message;
  // Each line is matched with its indentation and line end, so nothing extra may follow it.
  // [inactive] marks an object switched off itself, [hidden] one that is off only through a
  // parent.
  for (const char* line : {
           "scene \"Workshop\" (build index 0)\n",
           "  Canvas\n",
           "    Panel\n",
           "      Label Text \"Waiting\"\n",
           "      SaveBtn Button\n",
           "      LockedBtn Button not-interactable\n",
           "      Volume Slider 3 [0..10 whole]\n",
           "      NameField InputField \"\"\n",
           "    HiddenPanel [inactive]\n",
           "      OkBtn [hidden] Button\n",
           "Volume = float 3\n",
       })
    EXPECT_NE(r.output.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << r.output;

  // Dumping one object starts it at no indentation, and the whole text is compared, so stray lines
  // would fail here.
  EXPECT_EQ(game.DumpScene("**/HiddenPanel"), "HiddenPanel [inactive]\n  OkBtn [hidden] Button\n");
  EXPECT_EQ(game.runner().DumpScene("**/Nothing").exitCode, 2);
}

// Numbers match by value as well as by spelling, so 1.50 finds 1.5, and 0.1 matches although a
// float cannot hold it exactly. Unquoted text runs to the end of the line, as in "Sold out";
// quotes are needed to keep outer spaces.
TEST_F(ScriptRunnerTest, PrefsAreSetTypedAndComparedAsTheyPrint) {
  ScriptResult r = Run(R"(set-pref Cash int 15000
set-pref Rate float 1.5
set-pref Third float 0.1
set-pref Status string "  Done "
set-pref Plain string Sold out
expect-pref Cash 15000
expect-pref Rate 1.5
expect-pref Rate 1.50
expect-pref Third 0.1
expect-pref Status "  Done "
expect-pref Plain Sold out
)");
  EXPECT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(game.prefs().Describe("Cash"), "int 15000");
  EXPECT_EQ(game.prefs().Describe("Rate"), "float 1.5");
  EXPECT_EQ(game.prefs().GetString("Status"), "  Done ");
  EXPECT_EQ(game.Pref("Third"), "0.1");

  struct Case {
    std::string line;
    std::string found;
  };
  // Near misses that must not pass: a fraction is not rounded to the stored int, outer spaces
  // count, and "cash" is a different key from "Cash".
  for (const Case& c : std::vector<Case>{{"expect-pref Cash 15000.5", "int 15000"},
                                         {"expect-pref Rate 1.4", "float 1.5"},
                                         {"expect-pref Status Done", "string   Done "},
                                         {"expect-pref cash 15000", "absent"}}) {
    SCOPED_TRACE(c.line);
    ScriptResult f = game.runner().RunLine(c.line);
    EXPECT_EQ(f.exitCode, 1);
    EXPECT_NE(f.found.find(c.found), std::string::npos) << f.message;
  }
}

TEST_F(ScriptRunnerTest, SeedAndQueuedDrawsReachTheGamesRandomGenerator) {
  ASSERT_TRUE(Run("seed 42\n").ok());
  // A generator seeded alike must give the same first draw, so this fails if anything draws from
  // the engine's generator between the seed command and the check.
  Random reference(42);
  EXPECT_EQ(game.engine().random().RangeInclusive(0, 1000000), reference.RangeInclusive(0, 1000000));
  ASSERT_TRUE(Run("next-random 3 0.25\n").ok());
  // Queued values come out in the order given, whichever kind of draw asks: 3 goes to the range
  // and 0.25 to value().
  EXPECT_EQ(game.engine().random().RangeInclusive(0, 10), 3);
  EXPECT_FLOAT_EQ(game.engine().random().value(), 0.25f);
  EXPECT_EQ(Run("next-random\n").exitCode, 2);
}

TEST_F(ScriptRunnerTest, PlaceTeleportsABodyIntoATriggerOnTheNextFixedStep) {
  ASSERT_TRUE(game.Load("Workshop"));
  ASSERT_TRUE(game.Place("World/Car", 10, 0, 0.5f, 90));
  // Placing only moves the car. The zone notices when physics next steps, so nothing may be stored
  // before a frame has run.
  EXPECT_FALSE(game.prefs().HasKey("ZoneEntered"));
  game.Frames(2);
  EXPECT_EQ(game.prefs().GetInt("ZoneEntered"), 1);
  Transform* car = game.Find("World/Car")->transform();
  // Also shows that the body stayed where it was put once physics had run, and did not spring back
  // or get pushed out.
  EXPECT_NEAR(car->position().z, 0.5f, 1e-4);
  EXPECT_NEAR(car->eulerAngles().y, 90.f, 1e-3);
}

// The start scene is built only when a command first needs a scene, such as frames or
// expect-scene. Setting prefs or the seed does not need one, so they can prepare the store before
// the scene reads it, and a script of nothing else ends with no scene at all.
TEST(ScriptStartScene, AScriptWithoutALoadPlaysFromTheStartScene) {
  struct Case {
    std::string script;
    std::string scene;   // active after the script
    int homeBuilds;
    bool homeSawSetup;   // the start scene was built after the set-pref
  };
  const std::vector<Case> cases = {
      {"frames 1\n", "Home", 1, false},
      {"# launch\nset-pref A int 1\nseed 3\nexpect-scene Home\n", "Home", 1, true},
      {"set-pref A int 1\nload Workshop\n", "Workshop", 0, false},
      {"load Workshop\nset-pref A int 1\nload Home\n", "Home", 1, true},
      {"set-pref A int 1\nexpect-pref A 1\n", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Declared before the game because the scene's builder holds a reference to it and must not
    // outlive it.
    int homeBuilds = 0;
    GameHarness game{HarnessOptions{.seed = 1, .data = nullptr, .gameScenes = false}};
    game.AddScene("Home", [&](Scene& s) {
      ++homeBuilds;
      // The object's name records whether the pref was already there at build time, which cannot
      // be told once the script has ended.
      s.CreateObject(s.engine().prefs().HasKey("A") ? "SawSetup" : "Plain");
    }, 0);
    game.AddScene("Workshop", BuildWorkshop, 1);
    game.runner().SetStartScene(0);
    ScriptResult r = game.RunScript(c.script);
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(game.SceneName(), c.scene);
    EXPECT_EQ(homeBuilds, c.homeBuilds);
    if (c.homeBuilds > 0) {
      EXPECT_TRUE(game.Exists(c.homeSawSetup ? "SawSetup" : "Plain"));
    }
    // True for exactly the two scripts that load Workshop, one of which opens with set-pref: setup
    // lines before the load do not count against it.
    EXPECT_EQ(ScriptRunner::StartsWithLoad(c.script), c.script.find("load Workshop") != std::string::npos);
  }
}

TEST(GameHarnessRestart, StoredKeysSurviveARestartOnTheSameData) {
  HarnessOptions options{.seed = 1, .data = nullptr, .gameScenes = false};
  GameHarness game{options};
  game.AddScene("Workshop", BuildWorkshop);
  ASSERT_TRUE(game.Load("Workshop"));
  ASSERT_TRUE(game.Click("**/SaveBtn"));
  // Past the one-second save, so there is something stored to survive the restart.
  game.Tick(1.1);
  ASSERT_EQ(game.TextOf("**/Label"), "Saved");

  // Ends with no scene active, but the scene stays registered: "Workshop" loads again below
  // without being added a second time.
  game.Restart();
  EXPECT_EQ(game.SceneName(), "");
  EXPECT_EQ(game.Pref("Saved"), "Done");
  ASSERT_TRUE(game.Load("Workshop"));
  EXPECT_EQ(game.TextOf("**/Label"), "Waiting") << "the scene starts over; the store does not";

  // A separate game given the first one's data sees the single click, so the keys live in that
  // data and not in the harness.
  GameHarness second{HarnessOptions{.seed = 1, .data = game.data(), .gameScenes = false}};
  EXPECT_EQ(second.prefs().GetInt("Clicks"), 1);
}
