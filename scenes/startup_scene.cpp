/*
 * Builds the scene the game starts in. BuildStartupScene reads the table of remote defaults once,
 * gives it to both the remote-config manager and the connection watcher, then creates the service
 * objects, the loading screen, the rating panel and the object that runs the first loading. The ad
 * layer comes last and is joined to the manager through its settings. The overlays sit on separate
 * canvases, and their sorting orders decide which one covers which.
 */
#include "scenes/prefabs/widgets.h"
#include "scenes/startup_scene.h"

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
#include "game/frontend/app_review.h"
#include "game/frontend/first_loading.h"
#include "game/frontend/loading_manager.h"
#include "game/frontend/rate_us_ui_controller.h"
#include "game/state/reward_manager.h"
#include "scenes/scene_list.h"

#if __has_include("scenes/prefabs/ad_layer_prefab.h")
#include "scenes/prefabs/ad_layer_prefab.h"
#include "scenes/data_reader.h"
// The check is made while compiling: a build tree without the ad layer's header still compiles,
// and its start-up scene then has no ad layer.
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
// From bottom to top the canvases here are the rating panel at 700, scene loading at 850, the
// waiting animation at 900 and this one at 1000. Keep that order when changing a number.
constexpr int kNoInternetCanvasOrder = 1000;
// The scene-change loading screen sits below the start-up overlays (it never
// hides a missing connection) and above every scene's menus; the rating
// panel above the menus but below any loading screen.
constexpr int kSceneLoadingCanvasOrder = 850;
constexpr int kRateUsCanvasOrder = 700;

// The game's name as the rating panel shows it ("Rate " + name).
constexpr std::string_view kProjectName = "Dealership";
constexpr std::string_view kStarEmptySprite = "ui/rate_star_empty";
constexpr std::string_view kStarFullSprite = "ui/rate_star_full";
// The star row's layout below is centred for exactly five stars, so a new count needs a new offset
// there too.
constexpr int kRatingStars = 5;

// The pictures of the waiting animation, in order.
const std::vector<std::string> kLoadingSprites = {
    "ui/loading_spinner_0", "ui/loading_spinner_1", "ui/loading_spinner_2", "ui/loading_spinner_3",
    "ui/loading_spinner_4", "ui/loading_spinner_5", "ui/loading_spinner_6", "ui/loading_spinner_7",
};

using widgets::Button;
using widgets::FullScreen;
using widgets::Label;
using widgets::Widget;

// The start-up screens' buttons carry a larger label than the city's.
constexpr int kButtonFont = 32;

// Creates the manager with its table entries and its waiting animation. The canvas is a child of
// the manager's object, so the two live and die together. The manager is returned because its ad
// settings can be filled in only after the ad layer exists.
RemoteConfigManager* BuildRemoteConfigManager(engine::Scene& scene, const RemoteConfigTable& table) {
  engine::SceneObject* root = scene.CreateObject("RemoteConfigManager");
  auto* manager = root->AddComponent<RemoteConfigManager>();
  manager->dynamicAdsRC = table.dynamicAdsRC;
  manager->allRemoteConfigs = table.allRemoteConfigs;

  engine::SceneObject* canvasObj = root->CreateChild("loadingCanvas");
  canvasObj->AddComponent<engine::Canvas>()->sortingOrder = kLoadingCanvasOrder;
  FullScreen(canvasObj, "Background", engine::Color(0.05f, 0.06f, 0.09f, 1.f));
  engine::SceneObject* img = Widget(canvasObj, "loadingImg", {0, 0}, {160, 160});
  // The image gets no sprite here; the frames go to the manager as a list, in playing order.
  auto* image = img->AddComponent<engine::Image>();
  image->preserveAspect = true;
  image->raycastTarget = false;
  manager->loadingCanvas = canvasObj;
  manager->loadingImg = image;
  manager->loadingImgSprites = kLoadingSprites;
  return manager;
}

// Creates the connection watcher and the overlay it controls. The overlay's text and button hang
// under one dark panel, and the watcher receives the canvas above them, so a single switch shows
// or hides the whole overlay.
void BuildInternetHandler(engine::Scene& scene, const RemoteConfigTable& table) {
  engine::SceneObject* root = scene.CreateObject("InternetHandler");
  auto* watcher = root->AddComponent<InternetHandler>();
  // The entries for both platforms are looked up whatever the build runs on; the choice between
  // them is not made here.
  watcher->internetCheckAndroidRC = table.Find(remote_entries::kInternetCheckAndroidRC);
  watcher->internetCheckIOSRC = table.Find(remote_entries::kInternetCheckIOSRC);

  engine::SceneObject* canvasObj = root->CreateChild("internetNACanvas");
  canvasObj->AddComponent<engine::Canvas>()->sortingOrder = kNoInternetCanvasOrder;
  engine::SceneObject* panel = FullScreen(canvasObj, "Panel", engine::Color(0.f, 0.f, 0.f, 0.85f))->gameObject();
  Label(panel, "Title", "NO INTERNET CONNECTION", {0, 120}, {1200, 90}, 48);
  Label(panel, "Message", "Please check your internet connection and try again.", {0, 30}, {1200, 60}, 28);
  engine::Button* btn = Button(panel, "checkAgainBtn", "CHECK AGAIN", {0, -110}, {360, 90},
                               engine::Color(0.18f, 0.55f, 0.25f, 1.f), kButtonFont);
  watcher->internetNACanvas = canvasObj;
  watcher->checkAgainBtn = btn;
}

}  // namespace

// Makes the loading screen used between scenes. It takes nothing from the remote table, so it can
// be built in a scene without the rest of the start-up objects.
void CreateLoadingManager(engine::Scene& scene) {
  engine::SceneObject* root = scene.CreateObject("LoadingManager");
  auto* loading = root->AddComponent<LoadingManager>();
  engine::SceneObject* canvasObj = root->CreateChild("LoadingCanvas");
  canvasObj->AddComponent<engine::Canvas>()->sortingOrder = kSceneLoadingCanvasOrder;
  engine::SceneObject* panel =
      FullScreen(canvasObj, "LoadingPanal", engine::Color(0.05f, 0.06f, 0.09f, 1.f))->gameObject();
  Label(panel, "Title", "LOADING...", {0, 60}, {800, 80}, 44);
  engine::Image* back =
      widgets::Panel(panel, "loadingSliderBG", {0, -60}, {1100, 34}, engine::Color(0.2f, 0.2f, 0.24f, 1.f));
  back->raycastTarget = false;
  engine::Image* bar = FullScreen(back->gameObject(), "loadingSlider", engine::Color(0.95f, 0.65f, 0.1f, 1.f));
  // The fill grows from the left over the 1100 wide back, so an amount of 0.5 covers 550 units.
  bar->type = engine::ImageType::Filled;
  bar->fillMethod = engine::FillMethod::Horizontal;
  bar->fillOrigin = engine::kOriginLeft;
  bar->raycastTarget = false;
  loading->LoadingPanal = panel;
  loading->loadingSlider = bar;
}

// Builds the rating panel and the thank-you panel on one canvas and wires both to the controller.
// The sprite names have to be stored in the controller before the stars are made, because the star
// loop reads them back from there; moved below it, they would leave the stars with whatever the
// fields held before.
void CreateRateUsPanel(engine::Scene& scene) {
  engine::SceneObject* root = scene.CreateObject("RateUsUIController");
  auto* rate = root->AddComponent<RateUsUIController>();
  rate->appReviewer = root->CreateChild("AppReviwer")->AddComponent<AppReviwer>();
  rate->projectName = std::string(kProjectName);
  rate->starsBGSprite = std::string(kStarEmptySprite);
  rate->starsFillSprite = std::string(kStarFullSprite);

  engine::SceneObject* canvasObj = root->CreateChild("RateUsCanvas");
  canvasObj->AddComponent<engine::Canvas>()->sortingOrder = kRateUsCanvasOrder;
  engine::SceneObject* panel = FullScreen(canvasObj, "rateUsPanel", engine::Color(0.f, 0.f, 0.f, 0.6f))->gameObject();
  engine::SceneObject* card =
      widgets::Panel(panel, "Card", {0, 0}, {900, 560}, engine::Color(0.12f, 0.14f, 0.2f, 1.f))->gameObject();
  // The text starts empty because the title is made from the project name set above.
  rate->projectNameText = Label(card, "projectNameText", "", {0, 200}, {800, 70}, 44);
  Label(card, "Message", "Enjoying the game? Tell us how many stars it earns.", {0, 120}, {820, 50}, 28);
  engine::SceneObject* stars = Widget(card, "starButtons", {0, 10}, {700, 110});
  for (int i = 0; i < kRatingStars; ++i) {
    // Subtracting 2 centres the row: the stars stand at -260, -130, 0, 130 and 260. Each is 104
    // wide, which leaves 26 between neighbours, and the outer edges at 312 stay inside the 350
    // half width of the row.
    engine::SceneObject* star = Widget(stars, "Star" + std::to_string(i + 1), {(i - 2) * 130.f, 0}, {104, 104});
    // The first star starts filled and the other four empty, so the panel opens looking like a
    // one-star rating.
    auto* image = star->AddComponent<engine::Image>(i == 0 ? rate->starsFillColor : rate->starsBGColor);
    image->sprite = i == 0 ? rate->starsFillSprite : rate->starsBGSprite;
    auto* b = star->AddComponent<engine::Button>();
    b->targetGraphic = image;
    // Buttons are added from left to right, so element 0 is Star1 and element 4 is Star5.
    rate->starButtons.push_back(b);
  }
  rate->submitButton = Button(card, "submitButton", "SUBMIT", {0, -170}, {360, 90},
                              engine::Color(0.18f, 0.55f, 0.25f, 1.f), kButtonFont);
  // The button reaches 445 across and 275 up, which keeps it 5 units inside the card's corner at
  // 450 by 280.
  rate->closeButton =
      Button(card, "closeButton", "X", {410, 240}, {70, 70}, engine::Color(0.6f, 0.15f, 0.15f, 1.f), kButtonFont);
  rate->rateUsPanel = panel;

  // This panel is a sibling of the rating panel, not its child, so it can be shown after the
  // rating panel has been hidden.
  engine::SceneObject* thanks =
      FullScreen(canvasObj, "thankYouPanal", engine::Color(0.f, 0.f, 0.f, 0.6f))->gameObject();
  engine::SceneObject* thanksCard =
      widgets::Panel(thanks, "Card", {0, 0}, {800, 300}, engine::Color(0.12f, 0.14f, 0.2f, 1.f))->gameObject();
  Label(thanksCard, "Message", "Thank you for your feedback!", {0, 0}, {760, 80}, 40);
  rate->thankYouPanal = thanks;
}

// Returns a usable table in either case: the built-in one when the file cannot be read, otherwise
// the one parsed from its text. The path goes along to the parser so that its messages can name
// the file.
RemoteConfigTable LoadRemoteConfigTable(engine::Engine& engine) {
  // A bare engine (a test) has no data folder set: it reads the game's own.
  const std::string path = DataFile(engine, kRemoteDefaultsFile);
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    // An empty path means DataFile refused the name or had nothing to resolve, so the plain file
    // name is logged instead.
    engine.log().Errorf("{}: cannot be read; every remote entry keeps its built-in default",
                        path.empty() ? std::string(kRemoteDefaultsFile) : path);
    return RemoteConfigTable::BuiltIn();
  }
  return RemoteConfigTable::FromJson(*text, path, engine.log());
}

// The table is loaded first because two of the builders need it, and the manager's pointer is kept
// until the ad layer has been made. A missing data file does not stop the scene, since the table
// then holds the built-in defaults.
void BuildStartupScene(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  const RemoteConfigTable table = LoadRemoteConfigTable(e);

  RemoteConfigManager* manager = BuildRemoteConfigManager(scene, table);
  BuildInternetHandler(scene, table);
  // Each service gets a root object of its own, so one can be removed or kept without touching the
  // others.
  scene.CreateObject("GAManager")->AddComponent<GAManager>();
  scene.CreateObject("FirebaseManager")->AddComponent<FirebaseManager>();
  scene.CreateObject("FirebaseAnalyticsManager")->AddComponent<FirebaseAnalyticsManager>();
  scene.CreateObject("RewardManager")->AddComponent<RewardManager>();
  CreateLoadingManager(scene);
  CreateRateUsPanel(scene);
  // Waits for the fetch, runs the start-up loading screen, then the menu.
  scene.CreateObject("FirstLoading")->AddComponent<FirstLoading>();

#if DEALERSHIP_HAS_AD_LAYER_PREFAB
  // The manager hands the ad layer its own configuration when it starts it.
  if (engine::SceneObject* adLayer = CreateAdLayer(scene)) {
    // A layer without settings is logged and the scene is still completed; the manager's settings
    // field is then left as it was.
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
