#include "scenes/startup_scene.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/firebase_analytics_manager.h"
#include "game/ads/firebase_manager.h"
#include "game/ads/ga_manager.h"
#include "game/ads/internet_handler.h"
#include "game/ads/remote_config_manager.h"
#include "scenes/scene_list.h"

#if __has_include("scenes/prefabs/ad_layer_prefab.h")
#include "scenes/prefabs/ad_layer_prefab.h"
#define DEALERSHIP_HAS_AD_LAYER_PREFAB 1
#else
#define DEALERSHIP_HAS_AD_LAYER_PREFAB 0
#endif

namespace scenes {

namespace {

using namespace TavrenRemoteAds;

constexpr std::string_view kRemoteDefaultsFile = "remote_config_defaults.json";

// Drawn above everything else of the start-up scene; the no-internet overlay
// above the waiting animation, so a player without network sees why.
constexpr int kLoadingCanvasOrder = 900;
constexpr int kNoInternetCanvasOrder = 1000;

// The pictures of the waiting animation, in order.
const std::vector<std::string> kLoadingSprites = {
    "ui/loading_spinner_0", "ui/loading_spinner_1", "ui/loading_spinner_2", "ui/loading_spinner_3",
    "ui/loading_spinner_4", "ui/loading_spinner_5", "ui/loading_spinner_6", "ui/loading_spinner_7",
};

engine::RectTransform* Rect(engine::SceneObject* o) {
  auto* r = o->GetComponent<engine::RectTransform>();
  return r ? r : o->AddComponent<engine::RectTransform>();
}

engine::SceneObject* Widget(engine::SceneObject* parent, std::string name, engine::Vector2 pos, engine::Vector2 size) {
  engine::SceneObject* o = parent->CreateChild(std::move(name));
  auto* r = Rect(o);
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return o;
}

engine::SceneObject* FullScreen(engine::SceneObject* parent, std::string name, engine::Color color) {
  engine::SceneObject* o = parent->CreateChild(std::move(name));
  Rect(o)->Stretch();
  o->AddComponent<engine::Image>(color);
  return o;
}

engine::Text* Label(engine::SceneObject* parent, std::string name, std::string text, engine::Vector2 pos,
                    engine::Vector2 size, int fontSize) {
  engine::SceneObject* o = Widget(parent, std::move(name), pos, size);
  auto* t = o->AddComponent<engine::Text>(std::move(text));
  t->fontSize = fontSize;
  t->color = engine::Color::White();
  t->raycastTarget = false;
  return t;
}

RemoteConfigManager* BuildRemoteConfigManager(engine::Scene& scene, const RemoteConfigTable& table) {
  engine::SceneObject* root = scene.CreateObject("RemoteConfigManager");
  auto* manager = root->AddComponent<RemoteConfigManager>();
  manager->dynamicAdsRC = table.dynamicAdsRC;
  manager->allRemoteConfigs = table.allRemoteConfigs;

  engine::SceneObject* canvasObj = root->CreateChild("loadingCanvas");
  canvasObj->AddComponent<engine::Canvas>()->sortingOrder = kLoadingCanvasOrder;
  FullScreen(canvasObj, "Background", engine::Color(0.05f, 0.06f, 0.09f, 1.f));
  engine::SceneObject* img = Widget(canvasObj, "loadingImg", {0, 0}, {160, 160});
  auto* image = img->AddComponent<engine::Image>();
  image->preserveAspect = true;
  image->raycastTarget = false;
  manager->loadingCanvas = canvasObj;
  manager->loadingImg = image;
  manager->loadingImgSprites = kLoadingSprites;
  return manager;
}

void BuildInternetHandler(engine::Scene& scene, const RemoteConfigTable& table) {
  engine::SceneObject* root = scene.CreateObject("InternetHandler");
  auto* watcher = root->AddComponent<InternetHandler>();
  watcher->internetCheckAndroidRC = table.Find(remote_entries::kInternetCheckAndroidRC);
  watcher->internetCheckIOSRC = table.Find(remote_entries::kInternetCheckIOSRC);

  engine::SceneObject* canvasObj = root->CreateChild("internetNACanvas");
  canvasObj->AddComponent<engine::Canvas>()->sortingOrder = kNoInternetCanvasOrder;
  engine::SceneObject* panel = FullScreen(canvasObj, "Panel", engine::Color(0.f, 0.f, 0.f, 0.85f));
  Label(panel, "Title", "NO INTERNET CONNECTION", {0, 120}, {1200, 90}, 48);
  Label(panel, "Message", "Please check your internet connection and try again.", {0, 30}, {1200, 60}, 28);
  engine::SceneObject* btnObj = Widget(panel, "checkAgainBtn", {0, -110}, {360, 90});
  auto* btnImage = btnObj->AddComponent<engine::Image>(engine::Color(0.18f, 0.55f, 0.25f, 1.f));
  auto* btn = btnObj->AddComponent<engine::Button>();
  btn->targetGraphic = btnImage;
  Rect(Label(btnObj, "Text", "CHECK AGAIN", {0, 0}, {360, 90}, 32)->gameObject())->Stretch();
  watcher->internetNACanvas = canvasObj;
  watcher->checkAgainBtn = btn;
}

}  // namespace

RemoteConfigTable LoadRemoteConfigTable(engine::Engine& engine) {
  // A bare engine (a test) has no data folder set: it reads the game's own.
  const std::string path = engine.application().dataPath().empty()
                               ? std::string(DEALERSHIP_DATA_DIR) + "/" + std::string(kRemoteDefaultsFile)
                               : DataFile(engine, kRemoteDefaultsFile);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine.log().Errorf("{}: cannot be read; every remote entry keeps its built-in default",
                        path.empty() ? std::string(kRemoteDefaultsFile) : path);
    return RemoteConfigTable::BuiltIn();
  }
  std::stringstream text;
  text << in.rdbuf();
  return RemoteConfigTable::FromJson(text.str(), path, engine.log());
}

void BuildStartupScene(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  const RemoteConfigTable table = LoadRemoteConfigTable(e);

  RemoteConfigManager* manager = BuildRemoteConfigManager(scene, table);
  BuildInternetHandler(scene, table);
  scene.CreateObject("GAManager")->AddComponent<GAManager>();
  scene.CreateObject("FirebaseManager")->AddComponent<FirebaseManager>();
  scene.CreateObject("FirebaseAnalyticsManager")->AddComponent<FirebaseAnalyticsManager>();

#if DEALERSHIP_HAS_AD_LAYER_PREFAB
  // The manager hands the ad layer its own configuration when it starts it.
  if (engine::SceneObject* adLayer = CreateAdLayer(scene)) {
    if (auto* settings = adLayer->GetComponentInChildren<AdSettings>(true))
      manager->adSettings = settings;
    else
      e.log().Error("Startup: the ad layer has no AdSettings; the ads start without their configuration");
  }
#else
  (void)manager;
#endif
}

}  // namespace scenes
