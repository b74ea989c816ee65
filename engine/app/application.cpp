/*
 * Carries out the program-level events: quit, focus, pause and outside links. Quit, SetFocus and
 * SetPaused share one pattern: return if nothing changes, open an OutsideScope describing the
 * event, update the flag, then commit the preferences and call the live behaviours. The flag
 * changes before any callback runs, so behaviours see the new state, and a callback that repeats
 * the same request returns at once.
 */
#include "engine/app/application.h"

#include <cctype>

#include "engine/core/engine.h"
#include "engine/store/store.h"

namespace engine {

void Application::Quit() {
  if (quitRequested_) return;
  OutsideScope scope(engine_, [] { return OutsideEvent{OutsideEvent::Kind::Quit}; });
  quitRequested_ = true;
  engine_.ForEachLiveBehaviour([](Behaviour& b) { b.OnApplicationQuit(); });
  // Commits after the callbacks, so preferences written in OnApplicationQuit are saved too.
  engine_.prefs().Commit();
}

bool Application::IsWebAddress(std::string_view url) {
  auto starts = [&](std::string_view p) {
    if (url.size() <= p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  // No control characters or spaces: the link goes to another program as one
  // argument and must not smuggle anything else along.
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) return false;
  return true;
}

bool Application::OpenURL(std::string_view url) {
  if (!IsWebAddress(url)) {
    engine_.log().Errorf("OpenURL refused a link that is not an http(s) address: '{}'", url);
    return false;
  }
  // Recorded before the opener runs. With no opener set the call still returns true: the result
  // means accepted, not opened.
  openedUrls_.emplace_back(url);
  engine_.log().Infof("OpenURL {}", url);
  if (opener_) opener_(std::string(url));
  return true;
}

void Application::SetFocus(bool focused) {
  if (focused_ == focused) return;
  OutsideScope scope(engine_, [&] { return OutsideEvent{OutsideEvent::Kind::Focus, -1, focused}; });
  focused_ = focused;
  // Unlike in Quit, the commit precedes the callbacks, so it covers what was written before focus
  // was lost.
  if (!focused) engine_.prefs().Commit();
  engine_.ForEachLiveBehaviour([&](Behaviour& b) { b.OnApplicationFocus(focused); });
}

void Application::SetPaused(bool paused) {
  if (paused_ == paused) return;
  OutsideScope scope(engine_, [&] { return OutsideEvent{OutsideEvent::Kind::Pause, -1, paused}; });
  paused_ = paused;
  if (paused) engine_.prefs().Commit();
  engine_.ForEachLiveBehaviour([&](Behaviour& b) { b.OnApplicationPause(paused); });
}

std::optional<int64_t> Application::LocalClockNow() const {
  if (!clockAtStart_) return std::nullopt;
  // The fraction is dropped: a start of 1000 and 2.9 unscaled seconds give 1002.
  return *clockAtStart_ + static_cast<int64_t>(engine_.time().unscaledTime());
}

}  // namespace engine
