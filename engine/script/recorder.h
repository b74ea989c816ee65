#pragma once
// Recording a session as a script, and the commands that replay it.
//
// A recording is a script that `--script` plays headless. It holds, in order:
// the seed, how the session was launched (window or headless, the screen,
// the local clock), the store's starting contents, and then everything that
// reached the game: each frame's input exactly as the engine's Input held it
// when the frame began, with the frame's length; the player's actions on
// widgets (by exact object path, with the place the finger was); scene loads,
// focus, pause and quit that came from outside a frame; and the teleports and
// store writes of a script being recorded. Frames whose input did not change
// are run-length coded.
//
// Checks: the store is compared after every frame (a frame the recording
// says left the store alone must leave it alone), and the store and the
// scene tree at checkpoints -- at the start, every half second, on each
// frame that changed the store, and at the end. Each checkpoint lists what
// changed since the one before (`check-key`, `check-object`,
// `check-object-gone`) and ends with `expect-checksum FRAME STORE SCENE`, the
// two hashes. A replay that differs stops at the first frame where it does,
// naming the first key or object that differs.
//
// The low-level commands (all setup commands, so the start scene is never
// loaded behind the recording's back):
//   record-format 1
//   launch window|headless WIDTH HEIGHT [clock SECONDS]
//   launch-setting KEY VALUE      a launch setting of the command line
//   reachability 0|1|2            the device's internet at the start (none,
//                                 carrier, local network), when not local
//   remote-config TEXT            the remote configuration document served
//   data-file NAME TEXT           a file of the data folder as the session
//                                 started with it (a plain file name only)
//   start-pref KEY "TYPE VALUE"    the store's starting contents
//   input-frame [x N] [dt S] [screen W H] [axis NAME V] [button NAME FLAGS]
//               [mouse X Y FLAGS FLAGS FLAGS] [touches N (ID X Y DX DY PHASE)...]
//               [tap FLAGS]
//                                 the changes to Input since the frame before,
//                                 then N frames (1 by default) of S seconds;
//                                 FLAGS are h (held), d (down this frame), u
//                                 (up this frame) or - for none; tap flags are
//                                 e (the tap ends after this frame) and g (it
//                                 is gone after this frame)
//   ui-action click|toggle PATH [at X Y]
//   ui-action slide|slide01|wheel PATH VALUE [UNITS] [at X Y]
//   ui-action scroll PATH DX DY [at X Y]
//   ui-action choose PATH INDEX [at X Y]
//   ui-action type PATH TEXT [at X Y]
//   scene-request load|async|now BUILD_INDEX
//   app-event focus 0|1 / app-event pause 0|1 / app-event quit
//   finger down ID X Y widget|other / finger move ID X Y / finger up ID X Y
//                                 a finger through the engine's pointer
//                                 router (the window's mouse and touches,
//                                 a script's taps and held controls); the
//                                 widget actions it caused are ui-action
//                                 lines of their own, so the replay's finger
//                                 only lands where it did
//   pointer-screen W H            the router's screen at the start (and
//                                 `pointer W H` in input-frame on a change)
//   check-key KEY "TYPE VALUE" / check-object PATH active|inactive X Y Z /
//   check-object-gone PATH
//   expect-checksum FRAME STORE_HASH SCENE_HASH
// A token with spaces or quotes is written in double quotes with backslash
// escapes (\" \\ \n \t \r).
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/input.h"
#include "engine/core/session_observer.h"
#include "engine/script/checksum.h"
#include "engine/script/script_runner.h"

namespace engine {

class SessionRecorder final : public SessionObserver {
 public:
  static constexpr int kCheckEveryFrames = 30;

  // Null (and `error` says why) when the file cannot be written.
  static std::unique_ptr<SessionRecorder> Create(const std::string& path, std::string* error);
  ~SessionRecorder() override;

  // Writes the header and the starting checkpoint; call before anything
  // reaches the game (before the start scene). `window` says the session
  // plays in a window; `clockSeconds` is the local clock the game started
  // with, when it reads one.
  // `dataFiles` names the files of the data folder, besides the store, that
  // the game reads as it starts; those present are kept in the recording.
  void Begin(Engine& engine, uint32_t seed, bool window, std::optional<int64_t> clockSeconds,
             const std::vector<std::string>& dataFiles = {});
  // The last checkpoint; the file is complete afterwards. Safe to call twice.
  void Finish(Engine& engine);
  bool finished() const { return finished_; }

  // A script command about to run: the ones that change the game without
  // being input (teleports, store writes, reseeding) are copied as they are.
  void OnScriptCommand(std::string_view word, std::string_view line);

  void BeforeFrame(Engine& engine, double realDelta) override;
  void AfterFrame(Engine& engine) override;
  void OnPlayerAction(Engine& engine, const PlayerAction& action) override;
  void OnOutsideEvent(Engine& engine, const OutsideEvent& event) override;

 private:
  SessionRecorder() = default;
  void Line(const std::string& text);
  void FlushFrames();
  void Checkpoint(Engine& engine);
  bool live() const { return begun_ && !finished_; }
  void StartIfPending();
  bool startPending_ = false;

  std::string path_;
  std::ofstream out_;
  Engine* engine_ = nullptr;
  bool begun_ = false, finished_ = false;

  Input::State lastInput_;
  float lastDt_ = 1.f / 60.f;
  int lastWidth_ = 0, lastHeight_ = 0;
  Vector2 lastPointerScreen_;
  std::string pendingTokens_;
  int pendingFrames_ = 0;

  uint64_t lastRevision_ = 0;
  StoreState lastStore_;
  SceneMap lastScene_;
};

// Registers the replay commands on `runner`; lives as long as the run.
class SessionReplay {
 public:
  SessionReplay(Engine& engine, ScriptRunner& runner);

 private:
  ScriptResult Format(std::string_view rest);
  ScriptResult Launch(std::string_view rest);
  ScriptResult RemoteConfig(std::string_view rest);
  ScriptResult LaunchSetting(std::string_view rest);
  ScriptResult Reachability(std::string_view rest);
  ScriptResult DataFile(std::string_view rest);
  ScriptResult StartPref(std::string_view rest);
  ScriptResult InputFrame(std::string_view rest);
  ScriptResult UiAction(std::string_view rest);
  ScriptResult SceneRequest(std::string_view rest);
  ScriptResult AppEvent(std::string_view rest);
  ScriptResult Finger(std::string_view rest);
  ScriptResult PointerScreen(std::string_view rest);
  ScriptResult CheckKey(std::string_view rest);
  ScriptResult CheckObject(std::string_view rest);
  ScriptResult CheckObjectGone(std::string_view rest);
  ScriptResult ExpectChecksum(std::string_view rest);

  // Fails when a frame changed the store where the recording's did not.
  ScriptResult RequireVerified();
  void NoteStore();
  ScriptResult Differs(const std::string& what) const;

  Engine& engine_;
  // A recording (it starts with record-format) checks every frame's store;
  // a hand-written script that uses input-frame checks what it says only.
  bool recording_ = false;
  Input::State input_;
  float dt_ = 1.f / 60.f;

  uint64_t lastRevision_ = 0;
  StoreState lastStore_;
  SceneMap lastScene_;
  int lastGoodFrame_ = -1;
  std::optional<int> storeChangedAt_;
  StoreState pendingKeys_;
  SceneMap pendingObjects_;
  std::vector<std::string> pendingGone_;
};

}  // namespace engine
