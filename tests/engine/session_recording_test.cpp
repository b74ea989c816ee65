// A session recorded on a small yard scene and replayed on a fresh engine:
// a walker steered by the axes, a run button, a trigger volume, a random draw
// on each jump, taps, a button and a slider pressed between frames, focus
// lost and regained, frames of uneven length as a window's are. The replay
// must end with the same store and scene; a recording changed by hand must
// stop at the first checkpoint that differs, naming what differs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/script/recorder.h"
#include "engine/script/script_runner.h"
#include "engine/ui/ui.h"
#include "tests/support/game_harness.h"
#include "tests/support/program_run.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::HarnessOptions;

namespace {

namespace fs = std::filesystem;

// Walks by the axes, twice as fast while Run is held; each jump draws luck.
struct Walker : Behaviour {
  void Update() override {
    const float speed = input().GetButton("Run") ? 8.f : 4.f;
    Vector3 p = transform()->position();
    p.x += input().GetAxis("Horizontal") * speed * time().deltaTime();
    p.z += input().GetAxis("Vertical") * speed * time().deltaTime();
    transform()->SetPosition(p);
    if (input().GetButtonDown("Jump")) prefs().SetInt("Luck", random().RangeInclusive(1, 1000));
    for (int i = 0; i < input().touchCount(); ++i)
      if (input().GetTouch(i).phase == TouchPhase::Began) prefs().SetInt("Taps", prefs().GetInt("Taps") + 1);
  }
  void OnApplicationFocus(bool focused) override {
    if (!focused) prefs().SetInt("FocusLost", prefs().GetInt("FocusLost") + 1);
  }
};

struct Gate : Behaviour {
  void OnTriggerEnter(Collider*) override { prefs().SetInt("GatePassed", prefs().GetInt("GatePassed") + 1); }
};

void BuildYard(Scene& s) {
  SceneObject* yard = s.CreateObject("Yard");
  SceneObject* walker = yard->CreateChild("Walker");
  walker->AddComponent<BoxCollider>(Vector3{1, 1, 1});
  walker->AddComponent<Rigidbody>()->SetKinematic(true);
  walker->AddComponent<Walker>();
  SceneObject* gate = yard->CreateChild("Gate");
  gate->transform()->SetPosition({0, 0, 6});
  gate->AddComponent<BoxCollider>(Vector3{10, 2, 1}, Vector3{}, true);
  gate->AddComponent<Gate>();
  // Two posts of one name: a recording must tell them apart.
  yard->CreateChild("Post")->transform()->SetPosition({-3, 0, 0});
  yard->CreateChild("Post")->transform()->SetPosition({3, 0, 0});

  SceneObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  // The bell and the volume slider side by side, each tapped at its own place.
  SceneObject* bell = canvas->CreateChild("BellBtn");
  bell->AddComponent<RectTransform>()->anchoredPosition = {-300, 0};
  bell->AddComponent<Button>()->onClick.AddListener([&s] {
    Store& p = s.engine().prefs();
    p.SetInt("Bells", p.GetInt("Bells") + 1);
    // What the handler does in turn is replayed by replaying the press.
    s.engine().random().value();
  });
  SceneObject* volume = canvas->CreateChild("Volume");
  volume->AddComponent<RectTransform>()->anchoredPosition = {300, 0};
  auto* slider = volume->AddComponent<Slider>();
  slider->maxValue = 10;
  slider->onValueChanged.AddListener([&s](float v) { s.engine().prefs().SetFloat("Volume", v); });
}

std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct SessionRecordingTest : ::testing::Test {
  fs::path dir = testing_support::MakeTempDir("dealership-session-recording");
  fs::path file = dir / "session.txt";

  ~SessionRecordingTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  static HarnessOptions Options() { return HarnessOptions{.seed = 11, .data = nullptr, .gameScenes = false}; }

  // What a window would do over a short session, with frames of uneven length.
  void Play() {
    GameHarness game(Options());
    game.AddScene("Yard", BuildYard);
    Engine& e = game.engine();
    game.prefs().SetInt("Bells", 2);  // the store does not start empty
    std::string error;
    auto recorder = SessionRecorder::Create(file.string(), &error);
    ASSERT_TRUE(recorder) << error;
    SessionRecorder* rec = recorder.get();
    rec->Begin(e, 11, true, 1798156800);
    e.SetSessionObserver(std::move(recorder));
    e.scenes().LoadNow(e.scenes().BuildIndexOf("Yard"));

    const double lengths[] = {1.0 / 60, 1.0 / 75, 1.0 / 30, 0.0123, 1.0 / 144};
    Input& in = e.input();
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) e.Frame(lengths[e.time().frameCount() % 5]);
    };
    in.SetAxis("Vertical", 1);
    frames(40);
    in.SetButton("Run", true);
    in.SetAxis("Horizontal", -0.35f);
    frames(35);
    in.SetButton("Jump", true);
    frames(1);
    in.SetButton("Jump", false);
    in.SetButton("Run", false);
    in.SetAxis("Vertical", -0.5f);
    in.SetMouse({300, 200}, true);
    in.Tap({300, 200});
    frames(3);
    in.SetMouse({320, 180}, false);
    ASSERT_TRUE(game.Click("**/BellBtn"));
    ASSERT_TRUE(game.Slide("**/Volume", 6.5f));
    frames(20);
    e.application().SetFocus(false);
    e.application().SetFocus(true);
    in.SetAxis("Vertical", 0);
    in.SetAxis("Horizontal", 0);
    frames(50);
    game.engine().application().Quit();
    rec->Finish(e);
    EXPECT_GE(game.prefs().GetInt("GatePassed"), 1);
    EXPECT_EQ(game.prefs().GetInt("Bells"), 3);
    EXPECT_EQ(game.prefs().GetInt("Taps"), 2) << "the tap, and the finger that pressed the bell";
  }

  // A fresh engine (the same seed would not matter: the recording reseeds).
  ScriptResult Replay(const std::string& text) {
    GameHarness game(HarnessOptions{.seed = 99, .data = nullptr, .gameScenes = false});
    game.AddScene("Yard", BuildYard);
    SessionReplay replay(game.engine(), game.runner());
    return game.runner().Run(text, "session.txt");
  }
};

// The frame of the first checkpoint after the line holding `marker`.
int CheckpointAfter(const std::string& text, const std::string& marker) {
  size_t at = text.find(marker);
  if (at == std::string::npos) return -1;
  size_t check = text.find("\nexpect-checksum ", at);
  if (check == std::string::npos) return -1;
  return std::stoi(text.substr(check + 17));
}

}  // namespace

TEST_F(SessionRecordingTest, AReplayOfUnevenFramesEndsWithTheSameStoreAndSceneEveryTime) {
  Play();
  const std::string text = Read(file);
  // What the replay is built from, as a reader finds it.
  for (const char* piece : {"record-format 1\n", "seed 11\n", "launch window 1920 1080 clock 1798156800\n",
                            "start-pref Bells \"int 2\"\n", "scene-request now 0\n", "dt 0.013333334",
                            "axis Vertical 1", "button Run h", "ui-action click Canvas/BellBtn",
                            "ui-action slide Canvas/Volume 6.5", "app-event focus 0\n", "app-event quit\n",
                            "check-object Yard/Post[1] active 300 0 0\n", "check-key GatePassed \"int 1\"\n"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text.substr(0, 2000);
  for (int run = 0; run < 3; ++run) {
    ScriptResult r = Replay(text);
    EXPECT_TRUE(r.ok()) << r.message;
  }
}

TEST_F(SessionRecordingTest, AChangedRecordingStopsAtTheFirstCheckThatDiffersAndNamesIt) {
  Play();
  const std::string text = Read(file);
  struct Case {
    const char* what;
    std::string from, to;  // the first line starting with `from` becomes `to`
    std::string names;     // what the failure must name
    bool atStart;          // differs before the first frame
  };
  const std::vector<Case> cases = {
      {"a starting value", "start-pref Bells \"int 2\"", "start-pref Bells \"int 5\"",
       "key \"Bells\": the recording has int 2, the replay has int 5", true},
      {"a frame's length", "input-frame dt 0.033333335", "input-frame dt 0.05", "object \"Yard/Walker\"", false},
      {"a press left out", "ui-action click Canvas/BellBtn", "# left out", "key \"Bells\": the recording has int 3", false},
      {"a held axis", "input-frame axis Vertical 1", "input-frame axis Vertical 0.9", "object \"Yard/Walker\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string changed = text;
    size_t at = changed.find("\n" + c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    // Only the line's head is replaced, the rest of the line stays.
    changed.replace(at + 1, c.from.size(), c.to);
    ScriptResult r = Replay(changed);
    EXPECT_EQ(r.exitCode, ScriptResult::kFailed) << r.message;
    EXPECT_NE(r.message.find(c.names), std::string::npos) << r.message;
    const int frame = c.atStart ? 0 : CheckpointAfter(changed, c.to);
    const std::string atFrame = "differs from the recording at frame " + std::to_string(frame);
    EXPECT_TRUE(r.message.find(atFrame + ":") != std::string::npos || r.message.find(atFrame + " (") != std::string::npos)
        << r.message;
  }
}

TEST_F(SessionRecordingTest, ARecordingWritesOnlyPlainFilesOfTheDataFolder) {
  for (const char* name : {"../outside.json", "sub/inner.json", "/etc/x", "..", "prefs.db", "prefs.db-wal"}) {
    SCOPED_TRACE(name);
    ScriptResult r = Replay("record-format 1\ndata-file \"" + std::string(name) + "\" \"{}\"\n");
    EXPECT_EQ(r.exitCode, ScriptResult::kBadScript) << r.message;
    EXPECT_NE(r.message.find("plain file name"), std::string::npos) << r.message;
  }
}
