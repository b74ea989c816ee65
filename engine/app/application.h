#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer, WindowsPlayer, OSXPlayer, Editor };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The running program: frame-rate wishes, quitting, outside links, the
// platform it pretends to be, network reachability, focus and pause.
class Application {
 public:
  explicit Application(Engine& engine) : engine_(engine) {}

  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int vSyncCount() const { return vSyncCount_; }
  void SetVSyncCount(int n) { vSyncCount_ = n; }

  // Raises OnApplicationQuit on every live behaviour, commits the store and
  // asks the program's loop to stop.
  void Quit();
  bool quitRequested() const { return quitRequested_; }

  // Opens an outside link. Only http and https addresses are accepted; the
  // link is recorded (headless) and handed to the opener the program set,
  // which must not pass it through a shell. Returns false when refused.
  bool OpenURL(std::string_view url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  void SetUrlOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
  static bool IsWebAddress(std::string_view url);

  RuntimePlatform platform() const { return platform_; }
  void SetPlatform(RuntimePlatform p) { platform_ = p; }
  bool isMobilePlatform() const {
    return platform_ == RuntimePlatform::Android || platform_ == RuntimePlatform::IPhonePlayer;
  }
  bool isEditor() const { return platform_ == RuntimePlatform::Editor; }

  NetworkReachability internetReachability() const { return reachability_; }
  void SetInternetReachability(NetworkReachability r) { reachability_ = r; }

  bool isFocused() const { return focused_; }
  // Raises OnApplicationFocus on every live behaviour; losing focus commits
  // the store.
  void SetFocus(bool focused);
  bool isPaused() const { return paused_; }
  // Raises OnApplicationPause (the app going to the background and back).
  void SetPaused(bool paused);

  // Where the player's data lives (the store, logs); empty when nothing may
  // be written (tests).
  std::string persistentDataPath() const { return dataPath_; }
  void SetPersistentDataPath(std::string p) { dataPath_ = std::move(p); }
  // Where the game's shipped data (scene data, configuration) is read from.
  std::string dataPath() const { return shippedDataPath_; }
  void SetDataPath(std::string p) { shippedDataPath_ = std::move(p); }
  // Launch settings from the command line or a test ("remote-config" ->
  // a file path, ...). Empty when absent.
  std::string GetSetting(std::string_view key) const {
    auto it = settings_.find(std::string(key));
    return it == settings_.end() ? std::string() : it->second;
  }
  void SetSetting(std::string key, std::string value) { settings_[std::move(key)] = std::move(value); }
  const std::map<std::string, std::string>& settings() const { return settings_; }
  bool isHeadless() const { return headless_; }
  // The screen in pixels: the window sets it every frame; headless runs use
  // the reference phone screen.
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int w, int h) {
    screenWidth_ = w > 0 ? w : 1;
    screenHeight_ = h > 0 ? h : 1;
  }
  void SetHeadless(bool h) { headless_ = h; }

  // The device's local clock (seconds since 1970 in local time) as it stood
  // when the game started; the program reads it once at launch. What the game
  // asks of the clock later is that plus the engine's unscaled time, so a
  // replay that starts from the same reading sees the same dates. None: not
  // set (tests that bring their own calendar).
  void SetLocalClockAtStart(std::optional<int64_t> seconds) { clockAtStart_ = seconds; }
  std::optional<int64_t> localClockAtStart() const { return clockAtStart_; }
  std::optional<int64_t> LocalClockNow() const;

 private:
  Engine& engine_;
  int targetFrameRate_ = -1;
  int vSyncCount_ = 1;
  bool quitRequested_ = false;
  bool focused_ = true;
  bool paused_ = false;
  bool headless_ = true;
  int screenWidth_ = 1920, screenHeight_ = 1080;
  RuntimePlatform platform_ = RuntimePlatform::Android;
  NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::vector<std::string> openedUrls_;
  std::function<void(const std::string&)> opener_;
  std::string dataPath_;
  std::string shippedDataPath_;
  std::map<std::string, std::string> settings_;
  std::optional<int64_t> clockAtStart_;
};

}  // namespace engine
