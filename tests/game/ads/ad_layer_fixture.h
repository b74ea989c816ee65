#pragma once
// The ad layer as the start-up scene builds it, on a headless engine, with
// both simulated ad libraries. Tests tune the libraries (fill, latency),
// start the layer as the remote-config manager does, and step real time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/ads/ad_settings.h"
#include "game/ads/admob/admob_handler.h"
#include "game/ads/applovin/app_lovin_handler.h"
#include "game/ads/remote_config.h"
#include "platform/ads_sdk/admob_client.h"
#include "platform/ads_sdk/applovin_client.h"
#include "scenes/prefabs/ad_layer_prefab.h"

namespace ads_test {

using namespace TavrenRemoteAds;

// Listens to one of the layer's class-wide events for the test's length.
class EventProbe {
 public:
  explicit EventProbe(engine::Event<>& ev) : ev_(ev) {
    token_ = ev_.AddListener([this] {
      ++count;
      threads.push_back(std::this_thread::get_id());
    });
  }
  ~EventProbe() { ev_.RemoveListener(token_); }
  int count = 0;
  std::vector<std::thread::id> threads;

 private:
  engine::Event<>& ev_;
  int token_ = 0;
};

inline RemoteConfigPtr BoolEntry(const std::string& name, bool v) {
  auto e = std::make_shared<RemoteConfig>();
  e->name = e->key = name;
  e->remoteConfigType = RemoteConfigType::BOOLEAN;
  e->boolValue.defaultValue = e->boolValue.remoteValue = v;
  return e;
}
inline RemoteConfigPtr TextEntry(const std::string& name, const std::string& v) {
  auto e = std::make_shared<RemoteConfig>();
  e->name = e->key = name;
  e->remoteConfigType = RemoteConfigType::STRING;
  e->stringValue.defaultValue = e->stringValue.remoteValue = v;
  return e;
}
inline RemoteConfigPtr JsonEntry(const std::string& name, const std::string& v) {
  auto e = std::make_shared<RemoteConfig>();
  e->name = e->key = name;
  e->remoteConfigType = RemoteConfigType::JSON;
  e->jsonValue.defaultValue = e->jsonValue.remoteValue = v;
  return e;
}

// One placement of the situations document.
inline std::string Placement(const std::string& name, const std::string& sequence, float time = 0, bool enabled = true) {
  std::string t = std::to_string(time), en = enabled ? "true" : "false";
  return "\"" + name + "\":{\"enabledAndroid\":" + en + ",\"sequenceAndroid\":\"" + sequence +
         "\",\"timeAndroid\":" + t + ",\"enabledIOS\":" + en + ",\"sequenceIOS\":\"" + sequence +
         "\",\"timeIOS\":" + t + "}";
}

class AdLayerTest : public ::testing::Test {
 protected:
  engine::Engine e;
  engine::SceneObject* root = nullptr;
  AdNetworks* ads = nullptr;
  AdSettings* settings = nullptr;
  std::thread::id mainThread = std::this_thread::get_id();

  // Builds the start-up scene's ad layer; `extra` adds objects to the scene.
  void Build(std::function<void(engine::Scene&)> extra = {}) {
    e.scenes().Register(0, "Startup", [this, extra](engine::Scene& s) {
      root = scenes::CreateAdLayer(s);
      if (extra) extra(s);
    });
    e.scenes().LoadNow(0);
    ads = AdNetworks::Instance(e);
    settings = root->GetComponent<AdSettings>();
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(settings, nullptr);
  }
  ads_sdk::admob::Client& admob() { return ads_sdk::admob::Client::Of(e); }
  ads_sdk::applovin::Client& applovin() { return ads_sdk::applovin::Client::Of(e); }
  AdmobHandler& admobHandler() { return *ads->admobHandler; }
  AppLovinHandler& applovinHandler() { return *ads->applovinHandler; }

  // What the remote-config manager does once its values are in.
  void Start() { ads->InitializeNetworks(settings); }
  // Starts the layer and lets both networks start and load their first ads.
  void StartAndLoad() {
    Start();
    Tick(3.0);
  }
  void Tick(double seconds, double frame = 1.0 / 60.0) { e.RunFor(seconds, frame); }
  bool Logged(std::string_view text) { return e.log().Contains(text); }
  int LogCount(std::string_view text) { return e.log().Count(text); }
  bool FullScreenAdShowing() { return admob().fullScreenShowing() || applovin().fullScreenShowing(); }
  // Waits (up to 4 s) for a full-screen ad to come up, then runs until it
  // has gone (headless, each closes by itself after its length).
  void WatchAdToTheEnd() {
    e.RunUntil([&] { return FullScreenAdShowing(); }, 60 * 4);
    e.RunUntil([&] { return !FullScreenAdShowing(); }, 60 * 30);
    Tick(0.1);
  }
};

}  // namespace ads_test
