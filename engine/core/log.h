#pragma once
// The engine's log: debug, info, warning and error lines, echoed to stderr
// from a chosen level on and kept in memory so tests can read what was
// logged. Debug lines are the chatter of the simulated client libraries:
// kept, but shown only when asked for (the program's --verbose).
#include <fmt/format.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }

  template <class... A>
  void Debugf(fmt::format_string<A...> f, A&&... a) { Debug(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

  void Write(LogLevel level, std::string_view text);

  // Lines at or above this level go to stderr. Tests keep it at Error so a
  // passing run stays quiet; the program shows everything from Info on
  // (from Debug with --verbose).
  void SetEchoLevel(LogLevel level) { echo_ = level; }
  LogLevel echoLevel() const { return echo_; }
  // Older entries are dropped past this many, so a long session cannot grow
  // the capture without bound.
  void SetCaptureLimit(size_t limit) { limit_ = limit; }

  std::vector<LogEntry> Entries() const;
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  int Count(LogLevel level) const;
  void Clear();

  // An extra sink (the desktop console, a file).
  void SetSink(std::function<void(LogLevel, std::string_view)> sink) { sink_ = std::move(sink); }

 private:
  mutable std::mutex mu_;  // writers may be client-library worker threads
  std::vector<LogEntry> entries_;
  size_t limit_ = 20000;
  LogLevel echo_ = LogLevel::Error;
  std::function<void(LogLevel, std::string_view)> sink_;
};

}  // namespace engine
