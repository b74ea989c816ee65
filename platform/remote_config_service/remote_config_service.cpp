/*
 * Queues initialisation, sign-in and fetches as timed entries, settles them in Update, and answers
 * typed look-ups from the JSON object in values_. Steps fall due by frame count and fetches by
 * unscaled time; their results pass through DeliverFromWorker into mainThread_ and take effect
 * when Update drains it. The cache file seeds values_ on first use, and a successful fetch
 * replaces values_ as a whole and rewrites the file. A sign-in needs a finished initialisation and
 * a successful fetch needs a finished sign-in, so callers wait for one step before starting the
 * next.
 */
#include "platform/remote_config_service/remote_config_service.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/common/library_host.h"

namespace remote_config_service {

namespace fs = std::filesystem;

std::string_view ToString(ConfigRequestStatus s) {
  switch (s) {
    case ConfigRequestStatus::None: return "None";
    case ConfigRequestStatus::Failed: return "Failed";
    case ConfigRequestStatus::Success: return "Success";
    case ConfigRequestStatus::Pending: return "Pending";
  }
  return "None";
}

std::string_view ToString(ConfigOrigin o) {
  switch (o) {
    case ConfigOrigin::Default: return "Default";
    case ConfigOrigin::Cached: return "Cached";
    case ConfigOrigin::Remote: return "Remote";
  }
  return "Default";
}

namespace {

bool ReadFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  // An empty file counts as read: inserting no characters sets the fail bit on ss, not on in. The
  // JSON parse rejects the empty text afterwards.
  return static_cast<bool>(in) || in.eof();
}

}  // namespace

RemoteConfigService& RemoteConfigService::Of(engine::Engine& e) {
  return platform::HostedLibrary<RemoteConfigService>(e, "[RemoteConfigService]");
}

void RemoteConfigService::LoadCache() const {
  if (cacheLoaded_) return;
  // Set before the read, so a missing or unreadable file is tried once and not again at each
  // look-up.
  cacheLoaded_ = true;
  // Values of an earlier launch's successful fetch, as a real client keeps them.
  const std::string dir = application().persistentDataPath();
  if (dir.empty()) return;
  const fs::path cache = fs::path(dir) / kCacheFileName;
  std::error_code ec;
  if (!fs::exists(cache, ec)) return;
  std::string text;
  nlohmann::json doc;
  // With exceptions off, bad JSON comes back as discarded; after a failed read doc is still null.
  // Both end in the warning below, and values_ stays an empty object.
  if (ReadFile(cache, text)) doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log().Warningf("RemoteConfig: the cached configuration {} is unreadable; ignoring it", cache.string());
    return;
  }
  values_ = std::move(doc);
  origin_ = ConfigOrigin::Cached;
}

bool RemoteConfigService::CheckForInternetConnection() const {
  return application().internetReachability() != engine::NetworkReachability::NotReachable;
}

std::shared_ptr<const ServiceTask> RemoteConfigService::InitializeAsync() {
  LoadCache();
  auto task = std::make_shared<ServiceTask>();
  if (initialized_) {
    task->done = true;
    return task;
  }
  // Called in frame 10 with the default of 2, the step falls due in frame 12. A setting of 0 or
  // less still waits one frame. A second call before the first completes queues its own step with
  // its own task.
  steps_.push_back({time().frameCount() + std::max(1, settings_.initializeFrames), task, false, settings_.initializeFails});
  return task;
}

std::shared_ptr<const ServiceTask> RemoteConfigService::SignInAnonymouslyAsync() {
  auto task = std::make_shared<ServiceTask>();
  if (signedIn_) {
    task->done = true;
    return task;
  }
  steps_.push_back({time().frameCount() + std::max(1, settings_.signInFrames), task, true, settings_.signInFails});
  return task;
}

void RemoteConfigService::FetchConfigs(const Attributes& userAttributes, const Attributes& appAttributes) {
  // Loading the cache before the fetch keeps a later look-up from putting the old file over the
  // fetched values.
  LoadCache();
  ++fetchCount_;
  lastUser_ = userAttributes;
  lastApp_ = appAttributes;
  status_ = ConfigRequestStatus::Pending;
  // Fetches are not merged: two calls give two entries, each handled by its own Answer. A negative
  // latency counts as 0.
  fetches_.push_back({time().unscaledTime() + std::max(0.0, settings_.fetchLatency)});
}

void RemoteConfigService::Update() {
  const int frame = time().frameCount();
  for (size_t i = 0; i < steps_.size();) {
    if (steps_[i].dueFrame > frame) {
      ++i;
      continue;
    }
    // Copied before the erase, since the callback below still needs it. The index stays put
    // because the next entry moves into this slot.
    PendingStep s = steps_[i];
    steps_.erase(steps_.begin() + static_cast<long>(i));
    std::string error;
    // A configured failure wins over the network check. If initialisation and sign-in are both
    // requested in frame 10 with the defaults, both fall due in frame 12 and the sign-in faults,
    // because initialized_ is set by a callback drained after this loop.
    if (s.fails) error = s.signIn ? "the sign-in was refused" : "the services could not be initialised";
    else if (!CheckForInternetConnection()) error = "the network is unreachable";
    else if (s.signIn && !initialized_) error = "the services are not initialised";
    platform::DeliverFromWorker([this, s, error] {
      mainThread_.Post([this, s, error] {
        s.task->done = true;
        s.task->faulted = !error.empty();
        s.task->error = error;
        if (error.empty()) {
          if (s.signIn) {
            signedIn_ = true;
            playerId_ = "anonymous-player-1";
          } else {
            initialized_ = true;
          }
        }
      });
    });
  }
  const double now = time().unscaledTime();
  for (size_t i = 0; i < fetches_.size();) {
    if (fetches_[i].due > now) {
      ++i;
      continue;
    }
    // Removed before Answer, so a fetch is handled once even when Answer returns without posting a
    // result.
    fetches_.erase(fetches_.begin() + static_cast<long>(i));
    Answer();
  }
  // Results that reach the queue after this drain wait for the next Update.
  mainThread_.Drain();
}

FetchOutcome RemoteConfigService::Outcome() const {
  // The launch may say how the server answers (ok, fail, never), so the
  // fetch's failure and time-out can be played.
  const std::string launch = application().GetSetting(kOutcomeSetting);
  if (launch == "ok") return FetchOutcome::Success;
  if (launch == "fail") return FetchOutcome::Failure;
  if (launch == "never") return FetchOutcome::NeverAnswers;
  // Reached when the setting is missing or holds any other text.
  return settings_.fetchOutcome;
}

// Decides the result when the fetch falls due, not when it was requested, so the network, the
// sign-in and the document are taken as they are at that moment. The network check comes first: an
// unreachable network fails the fetch even when the server is set never to answer.
void RemoteConfigService::Answer() {
  ConfigResponse r;
  r.requestStatus = ConfigRequestStatus::Failed;
  nlohmann::json doc;
  if (!CheckForInternetConnection()) {
    r.error = "the network is unreachable";
  } else if (Outcome() == FetchOutcome::NeverAnswers) {
    return;  // the request hangs; the status stays Pending
  } else if (Outcome() == FetchOutcome::Failure) {
    r.error = "the server answered with an error";
  } else if (!signedIn_) {
    r.error = "the device is not signed in";
  } else {
    std::string source;
    if (ReadDocument(doc, source, r.error)) r.requestStatus = ConfigRequestStatus::Success;
    else log().Errorf("RemoteConfig: {}; the fetch failed and the current values stay", r.error);
  }
  platform::DeliverFromWorker([this, r, doc] {
    mainThread_.Post([this, r, doc] {
      ConfigResponse resp = r;
      LoadCache();
      if (resp.requestStatus == ConfigRequestStatus::Success) {
        values_ = doc;
        origin_ = ConfigOrigin::Remote;
        // New values may be wrong in new ways, so each key can warn again.
        typeWarned_.clear();
        WriteCache(values_);
      }
      status_ = resp.requestStatus;
      // After a failure this names the source of the values still held, for example Cached, or
      // Remote from an earlier fetch. The state is complete before the event, so listeners can
      // look up values at once.
      resp.requestOrigin = origin_;
      FetchCompleted.Invoke(resp);
    });
  });
}

std::string RemoteConfigService::DocumentSource() const {
  if (settings_.document) return "<settings>";
  // A named file is returned without checking that it exists, so a mistyped path fails the fetch
  // instead of falling through to the next place.
  if (std::string file = application().GetSetting(kFileSetting); !file.empty()) return file;
  std::error_code ec;
  if (std::string dir = application().persistentDataPath(); !dir.empty()) {
    fs::path p = fs::path(dir) / kDataDirFileName;
    if (fs::exists(p, ec)) return p.string();
  }
  if (std::string dir = application().dataPath(); !dir.empty()) return (fs::path(dir) / kShippedFileName).string();
  return {};
}

bool RemoteConfigService::ReadDocument(nlohmann::json& out, std::string& source, std::string& error) const {
  source = DocumentSource();
  std::string text;
  // The source is then only a label for error messages. A document that is set but empty still
  // counts, and fails to parse.
  if (settings_.document) {
    text = *settings_.document;
  } else if (source.empty()) {
    out = nlohmann::json::object();  // nothing configured on the server
    return true;
  } else if (!ReadFile(source, text)) {
    error = "cannot read the configuration document '" + source + "'";
    return false;
  }
  out = nlohmann::json::parse(text, nullptr, false);
  if (out.is_discarded()) {
    error = "the configuration document '" + source + "' is not valid JSON";
    return false;
  }
  if (!out.is_object()) {
    error = "the configuration document '" + source + "' is not a JSON object of keys and values";
    return false;
  }
  return true;
}

void RemoteConfigService::WriteCache(const nlohmann::json& doc) {
  const std::string dir = application().persistentDataPath();
  if (dir.empty()) return;
  // Written beside and renamed over, so a crash never leaves half a cache.
  const fs::path target = fs::path(dir) / kCacheFileName;
  fs::path tmp = target;
  tmp += ".tmp";
  {
    // The stream lives in this inner block, so the file is flushed and closed before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      log().Warningf("RemoteConfig: cannot write the cache {}", target.string());
      return;
    }
    // By default dump throws on invalid UTF-8; the replace handler writes a substitute character
    // instead.
    out << doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  std::error_code ec;
  fs::rename(tmp, target, ec);
  if (ec) log().Warningf("RemoteConfig: cannot write the cache {}: {}", target.string(), ec.message());
}

const nlohmann::json* RemoteConfigService::Lookup(std::string_view key) const {
  LoadCache();
  auto it = values_.find(std::string(key));
  // The pointer leads into values_, so it must not be kept past the next successful fetch.
  return it == values_.end() ? nullptr : &*it;
}

void RemoteConfigService::WrongType(std::string_view key, std::string_view wanted) const {
  // The wanted type is part of the id, so a key read as both a bool and a float warns once for
  // each.
  std::string id = std::string(key) + "/" + std::string(wanted);
  if (!typeWarned_.insert(id).second) return;
  log().Warningf("RemoteConfig: the value of '{}' is not {}; using the default", key, wanted);
}

// A key whose value is JSON null counts as present, though the typed look-ups give their default
// for it.
bool RemoteConfigService::HasKey(std::string_view key) const { return Lookup(key) != nullptr; }

std::vector<std::string> RemoteConfigService::GetKeys() const {
  LoadCache();
  std::vector<std::string> keys;
  // The keys come out sorted, since nlohmann::json keeps object members in a std::map by default.
  for (auto it = values_.begin(); it != values_.end(); ++it) keys.push_back(it.key());
  return keys;
}

std::string RemoteConfigService::GetString(std::string_view key, std::string_view defaultValue) const {
  const nlohmann::json* v = Lookup(key);
  if (!v) return std::string(defaultValue);
  // Numbers and bools are not converted: a value of 5 warns and gives the default.
  if (v->is_string()) return v->get<std::string>();
  if (v->is_object() || v->is_array()) return v->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  WrongType(key, "a text");
  return std::string(defaultValue);
}

bool RemoteConfigService::GetBool(std::string_view key, bool defaultValue) const {
  const nlohmann::json* v = Lookup(key);
  if (!v) return defaultValue;
  if (v->is_boolean()) return v->get<bool>();
  WrongType(key, "a bool");
  return defaultValue;
}

float RemoteConfigService::GetFloat(std::string_view key, float defaultValue) const {
  const nlohmann::json* v = Lookup(key);
  if (!v) return defaultValue;
  if (v->is_number()) {
    double d = v->get<double>();
    // A value such as 1e39 is finite as a double but beyond float's range, so it gets the default
    // instead of an undefined cast.
    if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
  }
  WrongType(key, "a float");
  return defaultValue;
}

namespace {
// A whole number, also when written as 3.0; none for anything else.
std::optional<int64_t> AsWhole(const nlohmann::json& v) {
  // Tested first because is_number_integer is true for unsigned values too, and one above the
  // int64_t maximum would not survive the conversion.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // The bound lies just under 2^63, about 9.223e18, so the cast cannot overflow. 3.0 passes and
    // 3.5 does not.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
  }
  return std::nullopt;
}
}  // namespace

int RemoteConfigService::GetInt(std::string_view key, int defaultValue) const {
  const nlohmann::json* v = Lookup(key);
  if (!v) return defaultValue;
  std::optional<int64_t> w = AsWhole(*v);
  // 3000000000 is whole but too large for an int, so it gives the default here while GetLong
  // returns it.
  if (w && *w >= std::numeric_limits<int>::min() && *w <= std::numeric_limits<int>::max()) return static_cast<int>(*w);
  WrongType(key, "a 32-bit whole number");
  return defaultValue;
}

int64_t RemoteConfigService::GetLong(std::string_view key, int64_t defaultValue) const {
  const nlohmann::json* v = Lookup(key);
  if (!v) return defaultValue;
  if (std::optional<int64_t> w = AsWhole(*v)) return *w;
  WrongType(key, "a 64-bit whole number");
  return defaultValue;
}

std::string RemoteConfigService::GetJson(std::string_view key, std::string_view defaultValue) const {
  const nlohmann::json* v = Lookup(key);
  if (!v) return std::string(defaultValue);
  if (v->is_object() || v->is_array()) return v->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The text is not checked, so the caller must be ready for it not to parse as JSON.
  if (v->is_string()) return v->get<std::string>();
  WrongType(key, "JSON");
  return std::string(defaultValue);
}

}  // namespace remote_config_service
