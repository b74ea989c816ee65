#pragma once
// Plays a script of player actions and checks against a running engine, one
// command a line. The headless program runs script files with it, and the
// test harness calls the same methods, so a test and a script drive the game
// through the same code: real buttons, real triggers, simulated time.
//
// Commands (TEXT and VALUE run to the end of the line; surrounding double
// quotes are stripped, so "  padded " keeps its spaces; a PATH or KEY with
// spaces is written in double quotes):
//   load SCENE                    the scene (by name or build index) takes over
//   wait SECONDS                  frames of 1/60 s until that much game time
//                                 passed; while the time scale is 0 the frames
//                                 count as real time, so a paused game cannot
//                                 hang a script
//   frames N                      N frames of 1/60 s
//   click PATH                    the player's tap on a button
//   slide PATH VALUE              the player's drag of a slider
//   type PATH TEXT                the player typing into an input field
//   place PATH X Y Z [YAW]        teleports to a world position (and heading)
//   move PATH TO_PATH             teleports onto TO_PATH's world position;
//                                 a teleported body lands at rest and physics
//                                 raises its triggers on the next fixed step
//   touch                         one tap on the screen; runs the frame it lands in
//   seed N                        reseeds the random generator
//   next-random N...              the next random draws
//   set-pref KEY int|float|string VALUE
//   expect-active PATH / expect-inactive PATH   (active in the hierarchy)
//   expect-text PATH TEXT         a Text's (or InputField's) text, exactly
//   expect-pref KEY VALUE         the stored value printed as text
//   expect-scene NAME             the active scene
//   dump-scene [PATH]             the tree with active flags and widget states
//   dump-prefs                    every stored key
//   # comment                     (blank lines are ignored too)
//
// Playing by the controls: held input is fed to Input before each frame as
// the keys and sticks feed it; fingers go through the engine's pointer
// router, as the window's mouse and touch screen do. `click` and `toggle`
// are a finger's tap at the widget's place, refused (naming the cover) when
// another widget lies over it.
//   hold NAME SECONDS [VALUE]     an axis (VALUE, default 1) or button held,
//                                 then let go; "A+B" holds several; a NAME
//                                 with '/' is the PATH of an on-screen
//                                 control, held by a finger
//   press NAME                    the same for one frame
//   stick X Y SECONDS             the on-screen joystick pushed to (X, Y)
//   drag PATH|X,Y DX DY SECONDS   a finger from PATH's centre (or the screen
//                                 point X,Y) moved by DX, DY pixels (y down)
//   drive-to PATH|X,Y,Z [TIMEOUT] the car being driven steered there by
//                                 throttle, steering and brake until it
//                                 stands within a metre (60 s)
//   walk-to PATH|X,Y,Z [TIMEOUT]  the player on foot walked there (30 s)
//   toggle PATH                   a tap on a toggle
//   app-pause / app-resume        the app losing / regaining focus
//   expect-near PATH X Y Z RADIUS, expect-near PATH OTHER_PATH RADIUS
//   expect-speed PATH MIN MAX     km/h of its body
//   expect-pref-range KEY MIN MAX, expect-no-pref KEY
//   expect-interactable PATH, expect-not-interactable PATH
//   expect-value PATH VALUE       a slider's value, a toggle's on/off, a
//                                 field's text, a drop-down's index
//   expect-tag PATH TAG
//   expect-log TEXT               a log line holding TEXT since the last check
//   expect-event NAME             an analytics event in analytics.jsonl
//                                 since the last check
//   expect-muted PATH, expect-unmuted PATH   an AudioSource
// Screen points are pixels of the router's screen (1920x1080 headless, the
// window's size in the window), origin top-left.
//
// Names with spaces: a PATH or KEY with spaces is written in double quotes
// in every command; a command whose only argument is a PATH also takes the
// rest of the line unquoted.
//
// PATH: object names separated by '/', from a root of the active scene, or
// of the persistent scene ("DontDestroyOnLoad/Services/Ads", or just
// "Services/Ads"). Among siblings of the same name the first one in child
// order that leads to the rest of the path wins.
// "**/a" is the first object named "a" anywhere in the loaded scenes, in
// creation order (the active scene first, then the persistent one).
// "**/a/b/c": the objects named "a" are tried in creation order, and the
// first that holds the rest is the anchor; within an anchor the direct path
// "b/c" wins, and otherwise the first "b" at any depth below it holding a
// "c" at any depth below that (each later name is searched at any depth, in
// creation order).
//
// Exit codes: 0 every command held; 1 the game did not do what the script
// expected (an expectation failed, a button a player could not press, a
// scene that did not come); 2 the script cannot be played (unknown command,
// unknown path or scene, a malformed argument).
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Engine;
class SceneObject;
class Selectable;
struct ScriptArgs;  // one command line being read

struct ScriptResult {
  static constexpr int kOk = 0;
  static constexpr int kFailed = 1;
  static constexpr int kBadScript = 2;

  int exitCode = kOk;
  // Empty when it held. From Run: "<source>:<line>: <command>: <what>".
  std::string message;
  // For a failed expectation or action: what the script wanted and what
  // the game showed.
  std::string expected;
  std::string found;
  int line = 0;        // from Run: the line of the command that did not hold
  std::string output;  // what a dump printed

  bool ok() const { return exitCode == kOk; }

  static ScriptResult Ok() { return {}; }
  static ScriptResult Failed(std::string expected, std::string found);
  static ScriptResult Bad(std::string message);
};

class ScriptRunner {
 public:
  static constexpr double kFrameTime = 1.0 / 60.0;

  // `out` receives dumps (and the echo); null keeps them in the results only.
  explicit ScriptRunner(Engine& engine, std::ostream* out = nullptr);

  // Prints each command ("> click **/PlayBtn") before it runs.
  void SetEcho(bool on) { echo_ = on; }
  void SetOutput(std::ostream* out) { out_ = out; }
  // A script that reaches its first game command without a `load` and with
  // no scene active plays from this build index, as a launch does; setup
  // commands (seed, next-random, set-pref) may come before it. -1: off.
  void SetStartScene(int buildIndex) { startScene_ = buildIndex; }

  // Commands added from outside the runner (a recorded session's own).
  // `setup` ones never start the start scene. `run` gets the text after the
  // command word.
  using ExtraCommand = std::function<ScriptResult(std::string_view rest)>;
  void AddCommand(std::string name, ExtraCommand run, bool setup);
  // Called with each command word and its whole line before it runs (a
  // session recorder copies the ones that are not input).
  void SetCommandObserver(std::function<void(std::string_view word, std::string_view line)> observer) {
    commandObserver_ = std::move(observer);
  }

  // Plays every line; stops at the first that does not hold.
  ScriptResult Run(std::string_view scriptText, std::string_view sourceName);
  // Runs one line as Run would (no start scene, no line number).
  ScriptResult RunLine(std::string_view line);

  // True when the script's first game command is a `load` (setup commands
  // and comments before it are skipped).
  static bool StartsWithLoad(std::string_view scriptText);

  ScriptResult Load(std::string_view scene);
  ScriptResult Wait(double seconds);
  ScriptResult Frames(int frames);
  ScriptResult Click(std::string_view path);
  ScriptResult Slide(std::string_view path, float value);
  ScriptResult Type(std::string_view path, std::string_view text);
  ScriptResult Place(std::string_view path, float x, float y, float z, std::optional<float> yawDegrees = {});
  ScriptResult Move(std::string_view path, std::string_view toPath);
  ScriptResult Touch();
  ScriptResult Seed(uint32_t seed);
  ScriptResult NextRandom(const std::vector<double>& values);
  ScriptResult SetPref(std::string_view key, std::string_view type, std::string_view value);
  ScriptResult ExpectActive(std::string_view path);
  ScriptResult ExpectInactive(std::string_view path);
  ScriptResult ExpectText(std::string_view path, std::string_view text);
  ScriptResult ExpectPref(std::string_view key, std::string_view value);
  ScriptResult ExpectScene(std::string_view name);
  ScriptResult DumpScene(std::string_view path = {});
  ScriptResult DumpPrefs();

  // ---- the player's controls, held over simulated time
  // NAME is an Input axis or button ("Vertical", "Jump"); with a '/' it is
  // the path of an on-screen control, held by a finger through the router.
  ScriptResult Hold(std::string_view name, double seconds, std::optional<float> value = {});
  ScriptResult Press(std::string_view name);
  ScriptResult Stick(float x, float y, double seconds);
  // From `path`'s centre (or `from`, screen pixels) by (dx, dy) pixels.
  ScriptResult Drag(std::string_view path, std::optional<Vector2> from, float dx, float dy, double seconds);
  ScriptResult DriveTo(std::string_view path, double timeout);
  ScriptResult WalkTo(std::string_view path, double timeout);
  ScriptResult ToggleAt(std::string_view path);
  ScriptResult AppPause();
  ScriptResult AppResume();
  ScriptResult ExpectNear(std::string_view path, Vector3 at, float radius);
  ScriptResult ExpectNear(std::string_view path, std::string_view other, float radius);
  ScriptResult ExpectSpeed(std::string_view path, float minKmh, float maxKmh);
  ScriptResult ExpectPrefRange(std::string_view key, double min, double max);
  ScriptResult ExpectNoPref(std::string_view key);
  ScriptResult ExpectInteractable(std::string_view path, bool want);
  ScriptResult ExpectValue(std::string_view path, std::string_view value);
  ScriptResult ExpectTag(std::string_view path, std::string_view tag);
  ScriptResult ExpectLog(std::string_view text);
  ScriptResult ExpectEvent(std::string_view name);
  ScriptResult ExpectMuted(std::string_view path, bool want);

  // Who drive-to and walk-to move: the car the player drives now, and the
  // figure on foot. The game sets them; by default the walker is the first
  // active object tagged "Player" and there is no car.
  using ActorLocator = std::function<SceneObject*()>;
  void SetCarLocator(ActorLocator f) { carLocator_ = std::move(f); }
  void SetWalkerLocator(ActorLocator f) { walkerLocator_ = std::move(f); }
  // A tap on a button or toggle that another widget covers is refused,
  // naming the cover (on by default). Off, such a tap still reaches the
  // widget past whatever lies over it.
  void SetRefuseCoveredTaps(bool on) { refuseCoveredTaps_ = on; }
  bool refusesCoveredTaps() const { return refuseCoveredTaps_; }
  // Why a finger at the centre of `target` would not reach it ("it covered
  // by ...", "it off the screen"), or "" when it would.
  std::string CoverOf(const SceneObject& target) const;
  // Where expect-event reads the analytics events (analytics.jsonl);
  // empty: the data folder's.
  void SetEventLogPath(std::string path) { eventLogPath_ = std::move(path); }

  // The object a PATH names, or null.
  SceneObject* Find(std::string_view path) const;
  // The text expect-text reads: a Text's, else an InputField's; nullopt
  // when the object has neither.
  static std::optional<std::string> TextOf(const SceneObject& object);
  // A stored value as expect-pref prints it ("15000", "1.5", "Done"), or
  // nullopt when the key is absent.
  std::optional<std::string> PrefText(std::string_view key) const;
  // Why a player could not operate `widget` now, or "" when they could.
  static std::string WhyNotOperable(const Selectable& widget);
  // The tree below `object` (or every loaded scene when null), as
  // dump-scene prints it.
  std::string DescribeTree(const SceneObject* object) const;

 private:
  using Handler = ScriptResult (ScriptRunner::*)(ScriptArgs&);
  struct CommandInfo {
    std::string_view name;
    Handler handler;
    bool setup;  // runs before the start scene is needed
  };
  static const std::vector<CommandInfo>& Commands();
  static const CommandInfo* FindCommand(std::string_view name);

  ScriptResult DoLoad(ScriptArgs& a);
  ScriptResult DoWait(ScriptArgs& a);
  ScriptResult DoFrames(ScriptArgs& a);
  ScriptResult DoClick(ScriptArgs& a);
  ScriptResult DoSlide(ScriptArgs& a);
  ScriptResult DoType(ScriptArgs& a);
  ScriptResult DoPlace(ScriptArgs& a);
  ScriptResult DoMove(ScriptArgs& a);
  ScriptResult DoTouch(ScriptArgs& a);
  ScriptResult DoSeed(ScriptArgs& a);
  ScriptResult DoNextRandom(ScriptArgs& a);
  ScriptResult DoSetPref(ScriptArgs& a);
  ScriptResult DoExpectActive(ScriptArgs& a);
  ScriptResult DoExpectInactive(ScriptArgs& a);
  ScriptResult DoExpectText(ScriptArgs& a);
  ScriptResult DoExpectPref(ScriptArgs& a);
  ScriptResult DoExpectScene(ScriptArgs& a);
  ScriptResult DoDumpScene(ScriptArgs& a);
  ScriptResult DoDumpPrefs(ScriptArgs& a);
  ScriptResult DoHold(ScriptArgs& a);
  ScriptResult DoPress(ScriptArgs& a);
  ScriptResult DoStick(ScriptArgs& a);
  ScriptResult DoDrag(ScriptArgs& a);
  ScriptResult DoDriveTo(ScriptArgs& a);
  ScriptResult DoWalkTo(ScriptArgs& a);
  ScriptResult DoToggle(ScriptArgs& a);
  ScriptResult DoAppPause(ScriptArgs& a);
  ScriptResult DoAppResume(ScriptArgs& a);
  ScriptResult DoExpectNear(ScriptArgs& a);
  ScriptResult DoExpectSpeed(ScriptArgs& a);
  ScriptResult DoExpectPrefRange(ScriptArgs& a);
  ScriptResult DoExpectNoPref(ScriptArgs& a);
  ScriptResult DoExpectInteractable(ScriptArgs& a);
  ScriptResult DoExpectNotInteractable(ScriptArgs& a);
  ScriptResult DoExpectValue(ScriptArgs& a);
  ScriptResult DoExpectTag(ScriptArgs& a);
  ScriptResult DoExpectLog(ScriptArgs& a);
  ScriptResult DoExpectEvent(ScriptArgs& a);
  ScriptResult DoExpectMuted(ScriptArgs& a);
  ScriptResult DoExpectUnmuted(ScriptArgs& a);

  ScriptResult Execute(std::string_view line, bool allowStartScene);
  ScriptResult ExpectActiveState(std::string_view path, bool wantActive);
  void Print(const std::string& text);
  bool Frame();  // one frame; false once the game has quit

  // A finger of the script's on `target` (its centre), refused with the
  // name of whatever covers it.
  ScriptResult TapAt(SceneObject& target, std::string_view kind);
  ScriptResult FingerOn(SceneObject& target, int* finger);
  // Runs frames for `seconds`; `each` feeds the controls before every one
  // and returns false to stop early.
  void HoldFor(double seconds, const std::function<bool()>& each);
  void ApplyHeld();
  struct HeldControl {
    std::string name;
    float value;
    bool button;
  };
  std::vector<HeldControl> held_, releasing_;
  ActorLocator carLocator_, walkerLocator_;
  std::string eventLogPath_;
  bool refuseCoveredTaps_ = true;
  size_t logSeen_ = 0;
  size_t eventLinesSeen_ = 0;
  struct Extra {
    std::string name;
    ExtraCommand run;
    bool setup;
  };
  std::vector<Extra> extras_;
  std::function<void(std::string_view, std::string_view)> commandObserver_;

  Engine& engine_;
  std::ostream* out_;
  bool echo_ = false;
  int startScene_ = -1;
  bool started_ = false;
};

}  // namespace engine
