/*
 * Keeps recent messages under a lock, echoes those at or above echo_ to stderr and hands each to
 * an optional sink, while the queries see only entries not yet trimmed or cleared.
 */
#include "engine/core/log.h"

#include <algorithm>

namespace engine {

void Log::Write(LogLevel level, std::string_view text) {
  std::function<void(LogLevel, std::string_view)> sink;
  {
    std::lock_guard lock(mu_);
    // Drops the older half at once, so trimming is rare: at a limit of 1000, the oldest 500 go.
    if (entries_.size() >= limit_) entries_.erase(entries_.begin(), entries_.begin() + entries_.size() / 2);
    entries_.push_back({level, std::string(text)});
    // Copied under the lock but called after its release, so the sink may use this log itself.
    sink = sink_;
  }
  if (level >= echo_) {
    const char* name = level == LogLevel::Debug ? "debug"
                       : level == LogLevel::Info ? "info"
                       : level == LogLevel::Warning ? "warning"
                                                    : "error";
    std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(text.size()), text.data());
  }
  if (sink) sink(level, text);
}

std::vector<LogEntry> Log::Entries() const {
  std::lock_guard lock(mu_);
  return entries_;
}

bool Log::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int Log::Count(std::string_view fragment) const {
  std::lock_guard lock(mu_);
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.text.find(fragment) != std::string::npos;
  }));
}

int Log::Count(LogLevel level) const {
  std::lock_guard lock(mu_);
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void Log::Clear() {
  std::lock_guard lock(mu_);
  entries_.clear();
}

}  // namespace engine
