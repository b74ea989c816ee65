/*
 * Runs an advertising library's main-thread side and the thread that raises its callbacks. Answers
 * queued with After fall due in Update, where their steps may call Deliver; the gathered callbacks
 * go to the worker as one batch, and LateUpdate waits for that batch before draining the executor.
 * The full-screen show is a small state machine, also moved on once per Update, after the due
 * steps. The job list, the batch and the show have no lock and belong to the main thread; the
 * mutex guards just the worker's hand-over.
 */
#include "platform/ads_sdk/sdk_runtime.h"

#include <algorithm>
#include <cmath>

#include "engine/core/shown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace ads_sdk {

// ---- worker thread ------------------------------------------------------

void WorkerThread::Run(std::vector<std::function<void()>> batch) {
  // The thread starts with the first batch, so a library that delivers nothing never has one. A
  // batch that arrives after Stop is dropped. If the previous batch is still running, the call
  // blocks until it ends, since work_ holds one batch at a time.
  std::unique_lock<std::mutex> lock(mu_);
  if (stop_) return;
  if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  cv_.wait(lock, [&] { return !busy_; });
  work_ = std::move(batch);
  busy_ = true;
  cv_.notify_all();
}

// busy_ falls only after the last handler has returned, so on a normal return everything the batch
// posted is already in the executor.
void WorkerThread::Wait() {
  std::unique_lock<std::mutex> lock(mu_);
  cv_.wait(lock, [&] { return !busy_ || stop_; });
}

// A batch already handed over still runs before the thread exits. The lock is released before join
// because Loop needs it to finish. Calling this again is harmless: a joined thread is no longer
// joinable.
void WorkerThread::Stop() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
    cv_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
}

// Gives the default id, which matches no thread, until the first Run has started one.
std::thread::id WorkerThread::id() const {
  std::lock_guard<std::mutex> lock(mu_);
  return thread_.get_id();
}

void WorkerThread::Loop() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    cv_.wait(lock, [&] { return busy_ || stop_; });
    if (busy_) {
      std::vector<std::function<void()>> work;
      work.swap(work_);
      // Handlers run without the lock, so the main thread can enter Wait or Stop, and a handler
      // can ask for id(), while they work.
      lock.unlock();
      for (auto& w : work)
        if (w) w();
      lock.lock();
      busy_ = false;
      cv_.notify_all();
    }
    if (stop_ && !busy_) return;
  }
}

// ---- runtime ------------------------------------------------------------

SdkRuntime::SdkRuntime(std::string libraryName) : libraryName_(std::move(libraryName)) {}

SdkRuntime::~SdkRuntime() { worker_.Stop(); }

double SdkRuntime::now() const { return time().unscaledTime(); }

// A negative delay counts as zero. A step queued from inside another step waits for the next frame
// even with no delay, because Update has already picked its due jobs. seq_ keeps the order of jobs
// that share a due time.
void SdkRuntime::After(double seconds, std::function<void()> step) {
  jobs_.push_back({now() + std::max(0.0, seconds), ++seq_, std::move(step)});
}

void SdkRuntime::Deliver(std::function<void()> callback) { batch_.push_back(std::move(callback)); }

// The libraries' own chatter (loads, fills, impressions paid): the game's
// log keeps it for tests and --verbose, a normal run does not print it.
void SdkRuntime::Logf(std::string text) const { log().Debug(libraryName_ + ": " + text); }

void SdkRuntime::Update() {
  // Due answers in the order they fell due; a step may schedule more, which
  // wait for a later frame.
  const double t = now();
  std::vector<Job> due;
  for (size_t i = 0; i < jobs_.size();) {
    // The tolerance absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, and a job due
    // at 1.0 should still run in that frame.
    if (jobs_[i].due <= t + 1e-9) {
      due.push_back(std::move(jobs_[i]));
      jobs_.erase(jobs_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // Example: jobs (due 1.2, seq 5), (1.0, 7) and (1.0, 6) run as 6, 7, 5. They were moved out of
  // jobs_ first, because a step that calls After may reallocate that vector.
  std::sort(due.begin(), due.end(), [](const Job& a, const Job& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (Job& j : due)
    if (j.step) j.step();
  // Comes after the steps and before the hand-over, so a show begun by a step opens in this Update
  // and its callbacks join this frame's batch.
  AdvanceShow();
  if (!batch_.empty()) {
    std::vector<std::function<void()>> batch;
    batch.swap(batch_);
    worker_.Run(std::move(batch));
    batchRunning_ = true;
  }
}

// Waiting comes before draining; otherwise tasks posted by this frame's handlers could slip to a
// later frame, depending on thread timing.
void SdkRuntime::LateUpdate() {
  if (batchRunning_) {
    worker_.Wait();
    batchRunning_ = false;
  }
  executor_->Drain();
}

// The worker is joined first, so that its last handlers cannot post into the queue after it was
// cleared.
void SdkRuntime::OnDestroy() {
  worker_.Stop();
  executor_->Clear();
}

void SdkRuntime::OnApplicationPause(bool paused) { OnAppStateChanged(paused); }

// ---- banner strips ------------------------------------------------------

void SdkRuntime::BuildStripCanvas() {
  if (stripCanvas_) return;
  engine::SceneObject* root = engine().scenes().persistentScene().CreateObject(libraryName_ + " Banners");
  auto* canvas = root->AddComponent<engine::Canvas>();
  // Above the game's own screens, below a full-screen ad.
  canvas->sortingOrder = 30000;
  stripCanvas_ = root;
}

// Label and placement count only when the strip is built. For a key that still has its object the
// call just makes it visible again; to change them, call RemoveStrip first.
void SdkRuntime::ShowStrip(const std::string& key, const std::string& label, StripPlacement placement) {
  BuildStripCanvas();
  engine::Ref<engine::SceneObject>& strip = strips_[key];
  if (!strip) {
    engine::SceneObject* o = stripCanvas_->CreateChild(key);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = placement.anchor;
    rt->sizeDelta = placement.size;
    o->AddComponent<engine::Image>(engine::Color(0.08f, 0.08f, 0.1f, 1.f));
    engine::SceneObject* textObj = o->CreateChild("Label");
    textObj->AddComponent<engine::RectTransform>()->Stretch();
    auto* text = textObj->AddComponent<engine::Text>(label);
    text->color = engine::Color(0.95f, 0.85f, 0.3f, 1.f);
    text->fontSize = 28;
    strip = o;
  }
  strip->SetActive(true);
}

// Keeps the entry and its object for a later ShowStrip. An unknown key is ignored.
void SdkRuntime::HideStrip(const std::string& key) {
  auto it = strips_.find(key);
  if (it != strips_.end() && it->second) it->second->SetActive(false);
}

void SdkRuntime::RemoveStrip(const std::string& key) {
  auto it = strips_.find(key);
  if (it == strips_.end()) return;
  if (engine::SceneObject* o = it->second.get()) {
    o->SetActive(false);
    engine().Destroy(o);
  }
  strips_.erase(it);
}

bool SdkRuntime::StripVisible(const std::string& key) const {
  auto it = strips_.find(key);
  return it != strips_.end() && it->second && it->second->activeInHierarchy();
}

// ---- full-screen ads ----------------------------------------------------

void SdkRuntime::BuildOverlay() {
  if (overlay_) return;
  engine::SceneObject* root = engine().scenes().persistentScene().CreateObject(libraryName_ + " FullScreenAd");
  // Higher than the strips' 30000, so a full-screen ad covers them.
  root->AddComponent<engine::Canvas>()->sortingOrder = 32000;
  engine::SceneObject* panel = root->CreateChild("Panel");
  panel->AddComponent<engine::RectTransform>()->Stretch();
  panel->AddComponent<engine::Image>(engine::Color(0.05f, 0.05f, 0.08f, 0.97f));

  engine::SceneObject* titleObj = panel->CreateChild("Title");
  auto* trt = titleObj->AddComponent<engine::RectTransform>();
  trt->anchorMin = trt->anchorMax = {0.5f, 0.6f};
  trt->sizeDelta = {1400, 160};
  auto* title = titleObj->AddComponent<engine::Text>();
  title->color = engine::Color::White();
  title->fontSize = 64;

  engine::SceneObject* countObj = panel->CreateChild("Countdown");
  auto* crt = countObj->AddComponent<engine::RectTransform>();
  crt->anchorMin = crt->anchorMax = {0.5f, 0.4f};
  crt->sizeDelta = {600, 120};
  auto* count = countObj->AddComponent<engine::Text>();
  count->color = engine::Color(0.9f, 0.9f, 0.9f, 1.f);
  count->fontSize = 48;

  engine::SceneObject* closeObj = panel->CreateChild("CloseBtn");
  auto* brt = closeObj->AddComponent<engine::RectTransform>();
  brt->anchorMin = brt->anchorMax = brt->pivot = {1.f, 1.f};
  brt->anchoredPosition = {-40, -40};
  brt->sizeDelta = {120, 120};
  auto* img = closeObj->AddComponent<engine::Image>(engine::Color(0.85f, 0.85f, 0.85f, 1.f));
  auto* button = closeObj->AddComponent<engine::Button>();
  button->targetGraphic = img;
  engine::SceneObject* xObj = closeObj->CreateChild("Label");
  xObj->AddComponent<engine::RectTransform>()->Stretch();
  auto* x = xObj->AddComponent<engine::Text>("X");
  x->fontSize = 56;
  // The press only sets a flag; AdvanceShow does the closing, so onClosed runs from Update and not
  // inside the click handler.
  button->onClick.AddListener([this] {
    if (show_ && show_->phase == Phase::Finished) show_->closeRequested = true;
  });

  overlay_ = root;
  title_ = title;
  countdown_ = count;
  closeButton_ = button;
  root->SetActive(false);
}

// On false nothing has changed and none of the callbacks of the rejected show will run. On true
// onOpened has not run yet; it follows from AdvanceShow.
bool SdkRuntime::BeginFullScreen(FullScreenShow show) {
  if (show_) return false;
  BuildOverlay();
  title_->SetText(show.title);
  countdown_->SetText(std::to_string(static_cast<int>(std::ceil(show.length))));
  // The overlay is reused, and the previous show left its close button active.
  closeButton_->gameObject()->SetActive(false);
  overlay_->SetActive(true);
  show_ = ActiveShow{std::move(show), Phase::Starting, now(), false};
  return true;
}

void SdkRuntime::AdvanceShow() {
  if (!show_) return;
  ActiveShow& s = *show_;
  if (s.phase == Phase::Starting) {
    // The ad's own activity takes over: the game goes to the background.
    s.phase = Phase::Playing;
    // Restarts the clock, so the length counts from the opening and not from BeginFullScreen.
    s.start = now();
    application().SetPaused(true);
    if (show_ && show_->show.onOpened) show_->show.onOpened();
    return;
  }
  if (s.phase == Phase::Playing) {
    // Example: length 5, started at 10.0, now 12.3 leaves 2.7 and shows "3". Taking off 1e-9
    // before rounding up keeps a remainder of 3.0000000001 from showing as "4".
    double left = s.show.length - (now() - s.start);
    if (left > 1e-9) {
      if (countdown_) countdown_->SetText(std::to_string(static_cast<int>(std::ceil(left - 1e-9))));
      return;
    }
    s.phase = Phase::Finished;
    if (countdown_) countdown_->SetText("0");
    if (closeButton_) closeButton_->gameObject()->SetActive(true);
    if (s.show.onCompleted) s.show.onCompleted();
    // With autoClose the show completes and closes in the same Update, onCompleted before
    // onClosed. Without it the phase stays Finished until the button is pressed.
    if (s.show.autoClose) s.closeRequested = true;
  }
  if (show_ && show_->phase == Phase::Finished && show_->closeRequested) FinishClose();
}

// The show is moved out and cleared before onClosed, so that callback can begin another show at
// once. Hiding the overlay must also come first, or it would hide the new one.
void SdkRuntime::FinishClose() {
  FullScreenShow done = std::move(show_->show);
  show_.reset();
  engine::SetShown(overlay_, false);
  application().SetPaused(false);
  if (done.onClosed) done.onClosed();
}

}  // namespace ads_sdk
