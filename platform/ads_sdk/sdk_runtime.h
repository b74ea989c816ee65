#pragma once
// What the two simulated advertising libraries share: the library's own
// worker thread, its main-thread executor, a clock of pending network
// answers, and what the player sees of an ad (banner strips and the
// full-screen overlay).
//
// Timing. A library's answers (initialisation, ad loads, show phases) fall
// due after a latency in seconds of the engine's real (unscaled) clock, which
// the main thread advances frame by frame, so a test decides exactly when an
// answer comes. Once a frame, in Update, the runtime applies the due answers
// to the library's state and hands their callbacks to the worker thread,
// which raises them as a real library does: on a thread of its own. The game
// side moves them to the main thread by posting to the executor, which is
// drained in LateUpdate after the worker has finished that frame's batch.
// The worker runs while the rest of the frame's Updates and sequences run,
// so a handler that touched game state from the worker would race with the
// main thread (and ThreadSanitizer would see it), yet what reaches the main
// thread, and when, is the same on every run.
//
// A shown full-screen ad: the overlay (a canvas on top of everything, with a
// panel, a countdown and a close button) comes up, the app goes to the
// background (Application::SetPaused(true)), the ad plays for its length of
// real time, and then closes: by itself when the program runs headless, or
// when the player presses the close button in the window. The app then comes
// back to the foreground.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "platform/common/main_thread_queue.h"

namespace ads_sdk {

// The library's callback thread: runs each frame's batch of callbacks while
// the main thread goes on; Wait() blocks until the batch is done.
class WorkerThread {
 public:
  WorkerThread() = default;
  ~WorkerThread() { Stop(); }
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Run(std::vector<std::function<void()>> batch);
  void Wait();
  void Stop();
  std::thread::id id() const;

 private:
  void Loop();
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::function<void()>> work_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

// Where a banner strip sits on the screen: the fractions of the screen its
// pivot is anchored to (0,0 lower left) and its size in reference units.
struct StripPlacement {
  engine::Vector2 anchor{0.5f, 0.f};
  engine::Vector2 size{640, 100};
};

// One full-screen ad being shown.
struct FullScreenShow {
  std::string title;       // what the overlay says ("Interstitial ad", ...)
  double length = 5;       // real seconds the player watches
  bool autoClose = true;   // closes by itself after its length (headless)
  // Main-thread steps of the library, each delivering its callbacks.
  std::function<void()> onOpened;     // the ad is on screen
  std::function<void()> onCompleted;  // watched to its end
  std::function<void()> onClosed;     // gone, the app is back
};

class SdkRuntime : public engine::Behaviour {
 public:
  explicit SdkRuntime(std::string libraryName);
  ~SdkRuntime() override;

  const std::string& libraryName() const { return libraryName_; }

  // The main-thread executor: any thread may post; drained once a frame.
  void RunOnMainThread(std::function<void()> task) { executor_->Post(std::move(task)); }
  const std::shared_ptr<platform::MainThreadQueue>& executor() const { return executor_; }
  // The thread the library raises its callbacks on.
  std::thread::id callbackThreadId() const { return worker_.id(); }

  // ---- for the library code (main thread) ----
  // Real seconds since the engine started.
  double now() const;
  // Runs `step` on the main thread once `seconds` of real time have passed
  // (at the earliest in the next frame's Update).
  void After(double seconds, std::function<void()> step);
  // Raises a callback on the worker thread with the next batch.
  void Deliver(std::function<void()> callback);
  void Logf(std::string text) const;

  // Banner strips, by a key of the library's choosing.
  void ShowStrip(const std::string& key, const std::string& label, StripPlacement placement);
  void HideStrip(const std::string& key);
  void RemoveStrip(const std::string& key);
  bool StripVisible(const std::string& key) const;

  // Full-screen ads; false when one is already on screen.
  bool BeginFullScreen(FullScreenShow show);
  bool fullScreenShowing() const { return show_.has_value(); }
  // The close button (also what a test taps): only once the ad has run its
  // length.
  engine::Button* fullScreenCloseButton() const { return closeButton_.get(); }
  engine::Text* fullScreenCountdown() const { return countdown_.get(); }
  engine::SceneObject* overlayObject() const { return overlay_.get(); }

 protected:
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  // The app went to the background (true) or came back (false).
  virtual void OnAppStateChanged(bool /*background*/) {}

 private:
  struct Job {
    double due;
    uint64_t seq;
    std::function<void()> step;
  };
  enum class Phase { Starting, Playing, Finished, Closing };
  struct ActiveShow {
    FullScreenShow show;
    Phase phase = Phase::Starting;
    double start = 0;
    bool closeRequested = false;
  };
  void BuildOverlay();
  void BuildStripCanvas();
  void AdvanceShow();
  void FinishClose();

  std::string libraryName_;
  std::shared_ptr<platform::MainThreadQueue> executor_ = std::make_shared<platform::MainThreadQueue>();
  WorkerThread worker_;
  std::vector<Job> jobs_;
  uint64_t seq_ = 0;
  std::vector<std::function<void()>> batch_;
  bool batchRunning_ = false;

  std::optional<ActiveShow> show_;
  engine::Ref<engine::SceneObject> overlay_;
  engine::Ref<engine::Text> title_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Button> closeButton_;
  engine::Ref<engine::SceneObject> stripCanvas_;
  std::unordered_map<std::string, engine::Ref<engine::SceneObject>> strips_;
};

// The runtime of type T in this engine, created on first use on a hidden
// object of the persistent scene.
template <class T>
T& RuntimeOf(engine::Engine& e, const std::string& objectName) {
  engine::Scene& persistent = e.scenes().persistentScene();
  if (engine::SceneObject* o = persistent.Find(objectName))
    if (T* t = o->GetComponent<T>()) return *t;
  engine::SceneObject* o = persistent.CreateObject(objectName);
  return *o->AddComponent<T>();
}

// The runtime of type T when one exists, else null (for tidying up, which
// must never create one: the engine may be tearing its scenes down).
template <class T>
T* ExistingRuntime(engine::Engine& e, const std::string& objectName) {
  if (engine::SceneObject* o = e.scenes().persistentScene().Find(objectName)) return o->GetComponent<T>();
  return nullptr;
}

}  // namespace ads_sdk
