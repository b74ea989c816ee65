/*
 * Keeps the analytics events of a session in memory and appends them to a log file, one JSON
 * object per line. Record adds each event to a list that Events can query and to the pending
 * lines, which LateUpdate writes out once a frame. Work queued with AfterFrames is counted in
 * frames, not seconds, and Update hands it over when its frame comes. The runtime also owns the
 * library objects, which are built with a reference to it.
 */
#include "platform/analytics_sdk/analytics_runtime.h"

#include <filesystem>
#include <fstream>

#include "platform/analytics_sdk/firebase.h"
#include "platform/analytics_sdk/game_analytics.h"
#include "platform/common/library_host.h"

namespace analytics_sdk {

std::string_view ToString(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "UnavailableOther";
}

// The parts receive *this before Awake has run, so their constructors cannot count on logPath_ or
// on the dependency setting.
AnalyticsRuntime::AnalyticsRuntime()
    : firebaseApp_(std::make_unique<FirebaseApp>(*this)),
      firebaseAnalytics_(std::make_unique<FirebaseAnalytics>(*this)),
      messaging_(std::make_unique<FirebaseMessaging>(*this)),
      gameAnalytics_(std::make_unique<GameAnalytics>(*this)) {}

AnalyticsRuntime::~AnalyticsRuntime() {
  // The engine is going away; write what is left with the path we know.
  if (!pendingLines_.empty() && !logPath_.empty()) {
    // Uses the path stored by Awake or the last Flush, because logFilePath() returns an empty
    // string once there is no game object.
    std::ofstream out(logPath_, std::ios::app);
    for (auto& l : pendingLines_) out << l << '\n';
  }
}

AnalyticsRuntime& AnalyticsRuntime::Of(engine::Engine& e) {
  return platform::HostedLibrary<AnalyticsRuntime>(e, "[AnalyticsSdk]");
}

void AnalyticsRuntime::Awake() {
  logPath_ = logFilePath();
  // Only the exact value "fail" changes the status; anything else leaves the configured one.
  const std::string check = application().GetSetting("analytics-dependency-check");
  if (check == "fail") settings_.dependencyStatus = DependencyStatus::UnavailableOther;
}

// An empty result means there is nowhere to write; Flush then discards its lines.
std::string AnalyticsRuntime::logFilePath() const {
  if (!gameObject()) return {};
  std::string dir = application().persistentDataPath();
  if (dir.empty()) return {};
  return (std::filesystem::path(dir) / kLogFileName).string();
}

// Returns copies in the order of recording. An empty kind matches every kind, while the library
// must match exactly. Events already trimmed by Record are not found.
std::vector<RecordedEvent> AnalyticsRuntime::Events(std::string_view library, std::string_view kind) const {
  std::vector<RecordedEvent> out;
  for (auto& ev : events_)
    if (ev.library == library && (kind.empty() || ev.kind == kind)) out.push_back(ev);
  return out;
}

void AnalyticsRuntime::Record(std::string_view library, std::string kind, nlohmann::json fields) {
  RecordedEvent ev;
  ev.time = time().realtimeSinceStartup();
  ev.library = std::string(library);
  ev.kind = std::move(kind);
  ev.fields = std::move(fields);
  // Written in this order so a reader of the file sees when and who first.
  // Bad UTF-8 is replaced rather than thrown on: an item name is outside input.
  auto dump = [](const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
  // Joined by hand because nlohmann::json sorts object keys by default, which would put "fields"
  // first and "time" last. Must precede the move of ev below.
  pendingLines_.push_back("{\"time\":" + dump(ev.time) + ",\"library\":" + dump(ev.library) + ",\"kind\":" +
                          dump(ev.kind) + ",\"fields\":" + dump(ev.fields) + "}");
  events_.push_back(std::move(ev));
  // Past the limit the oldest quarter goes at once, so a long session pays
  // for the trim rarely rather than on every event.
  if (events_.size() > settings_.recordLimit) {
    // Example: with a limit of 100, the 101st event leaves keep = 75 and drops the 26 oldest; the
    // next trim comes 26 events later. Pending lines are untouched, so trimmed events still go to
    // the file.
    const size_t keep = settings_.recordLimit - settings_.recordLimit / 4;
    events_.erase(events_.begin(), events_.begin() + static_cast<long>(events_.size() - keep));
  }
}

// Zero or negative counts become one: asked in frame 50 with 0, the work is due in frame 51.
void AnalyticsRuntime::AfterFrames(int frames, std::function<void()> work) {
  jobs_.push_back({time().frameCount() + std::max(1, frames), std::move(work)});
}

void AnalyticsRuntime::Update() {
  const int now = time().frameCount();
  // Due jobs leave jobs_ before any runs, so work that calls AfterFrames does not disturb the
  // loop. They go out in the order they were queued, even if their due frames differ.
  std::vector<Job> due;
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    if (it->dueFrame <= now) {
      due.push_back(std::move(*it));
      it = jobs_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& j : due) platform::DeliverFromWorker(j.work);
  // Drained after the deliveries, so whatever they have posted by now runs in this same Update.
  mainThread_.Drain();
}

void AnalyticsRuntime::LateUpdate() { Flush(); }

void AnalyticsRuntime::Flush() {
  if (pendingLines_.empty()) return;
  // Looked up afresh on each write and kept for the destructor.
  logPath_ = logFilePath();
  if (logPath_.empty()) {
    // Dropped rather than kept, so the buffer cannot grow without end; the events stay available
    // through Events.
    pendingLines_.clear();
    return;
  }
  std::ofstream out(logPath_, std::ios::app);
  if (!out) {
    // Warns once per runtime, though each later Flush with pending lines tries the file again. The
    // lines of a failed attempt are lost to the file.
    if (!fileWarned_) log().Warningf("Analytics: cannot write the event log {}", logPath_);
    fileWarned_ = true;
    pendingLines_.clear();
    return;
  }
  for (auto& l : pendingLines_) out << l << '\n';
  out.flush();
  pendingLines_.clear();
}

}  // namespace analytics_sdk
