/*
 * Reads the loading screen's hints and picture names from a JSON file and builds the screen around
 * them. CreateLoadingUI loads the data and the store links first, then makes the widgets and hands
 * each one to the controller as it goes. Unreadable data gives empty lists instead of stopping the
 * build, so the screen exists even without hints or pictures.
 */
#include "scenes/prefabs/widgets.h"
#include "scenes/prefabs/loading_ui_prefab.h"


#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/frontend/loading_ui_controller.h"
#include "scenes/data_reader.h"
#include "scenes/outside_links.h"
#include "scenes/scene_list.h"

namespace scenes {

namespace {

// Above the scene's own menus, below the ad layer's screens.
constexpr int kLoadingCanvasOrder = 800;

using widgets::Button;
using widgets::Label;
using widgets::Widget;
// A using declaration cannot rename a function, so the shorter name is a constant function
// pointer.
constexpr auto Rect = widgets::RectOf;

// The texts of the list `key`; a bad entry is named and left out.
std::vector<std::string> TextList(DataReader& r, const nlohmann::json& doc, const char* key) {
  // The pointer is null when there is no list to read, so both checks below test it before looking
  // at its type. A value that is not an array is reported and gives an empty result.
  std::vector<std::string> out;
  const nlohmann::json* list = r.Field(doc, key, "");
  if (list && !list->is_array()) r.Fail(key, "not a list");
  if (!list || !list->is_array()) return out;
  // A ceiling far above the few lines a loading screen shows.
  constexpr size_t kMaxTexts = 500;
  if (list->size() > kMaxTexts)
    r.Fail(key, fmt::format("{} entries; only the first {} are used", list->size(), kMaxTexts));
  // With 620 entries the loop reads indexes 0 to 499 and stops.
  for (size_t i = 0; i < list->size() && i < kMaxTexts; ++i) {
    std::string text = r.StringAt((*list)[i], DataReader::Index(key, i));
    // Skipped entries leave no hole: if the second of three is bad, the third becomes element 1 of
    // the result. Positions in the result can therefore differ from those in the file.
    if (!text.empty()) out.push_back(std::move(text));
  }
  return out;
}

}  // namespace

LoadingUIData ReadLoadingUIData(std::string_view text, std::string_view source, engine::Log& log) {
  LoadingUIData data;
  DataReader r(source, log);
  nlohmann::json doc;
  // Both lists are still empty here, and that is what a caller gets for a document that does not
  // parse.
  if (!r.Parse(text, doc)) return data;
  data.hints = TextList(r, doc, "hints");
  data.pictures = TextList(r, doc, "pictures");
  return data;
}

LoadingUIData LoadLoadingUIData(engine::Engine& engine) {
  const std::string path = DataFile(engine, kLoadingUIFile);
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    // DataFile returns an empty path for a name it refuses, so the log falls back to the bare file
    // name.
    engine.log().Errorf("{}: cannot be read", path.empty() ? std::string(kLoadingUIFile) : path);
    return {};
  }
  return ReadLoadingUIData(*text, path, engine.log());
}

LoadingUIController* CreateLoadingUI(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  const LoadingUIData data = LoadLoadingUIData(e);
  const OutsideLinks links = LoadOutsideLinks(e);

  engine::SceneObject* canvasObj = scene.CreateObject("LoadingCanvas");
  canvasObj->AddComponent<engine::Canvas>()->sortingOrder = kLoadingCanvasOrder;
  engine::SceneObject* screen = canvasObj->CreateChild("LoadingScreen");
  Rect(screen)->Stretch();
  screen->AddComponent<engine::Image>(engine::Color(0.06f, 0.07f, 0.10f, 1.f));
  // The controller sits on the screen, not on the canvas, so it is switched on and off together
  // with what it drives.
  auto* ui = screen->AddComponent<LoadingUIController>();

  // The cross-promotion pictures: one is shown per screen.
  engine::SceneObject* ads = Widget(screen, "Ads", {0, 170}, {900, 500});
  for (size_t i = 0; i < data.pictures.size(); ++i) {
    engine::SceneObject* picture = Widget(ads, "Ad" + std::to_string(i + 1), {0, 0}, {900, 500});
    auto* image = picture->AddComponent<engine::Image>();
    image->sprite = data.pictures[i];
    image->preserveAspect = true;
    auto* b = picture->AddComponent<engine::Button>();
    b->targetGraphic = image;
    // The pictures share one place and size and would cover each other if more than one were on.
    picture->SetActive(false);
    ui->Ads.push_back(picture);
  }
  ui->otherGameLinks = links.otherGames;

  ui->hintText = Label(screen, "hintText", "", {0, -170}, {1500, 60}, 30);
  ui->hints = data.hints;

  engine::SceneObject* loadingImage = Widget(screen, "LoadingImage", {0, -260}, {400, 60});
  Label(loadingImage, "Text", "LOADING...", {0, 0}, {400, 60}, 34);
  ui->LoadingImage = loadingImage;

  engine::SceneObject* barBack =
      widgets::Panel(screen, "loadingBarBG", {0, -340}, {1200, 36}, engine::Color(0.2f, 0.2f, 0.24f, 1.f))
          ->gameObject();
  engine::Image* bar = widgets::FullScreen(barBack, "loadingBar", engine::Color(0.95f, 0.65f, 0.1f, 1.f));
  // The bar fills its 1200 wide back from the left, so a fill amount of 0.25 draws the first 300
  // units.
  bar->type = engine::ImageType::Filled;
  bar->fillMethod = engine::FillMethod::Horizontal;
  bar->fillOrigin = engine::kOriginLeft;
  bar->SetFillAmount(0.f);
  bar->raycastTarget = false;
  ui->loadingBar = bar;
  ui->Loadingpercent = Label(screen, "Loadingpercent", "0%", {0, -400}, {300, 50}, 30);

  engine::SceneObject* tap = Button(screen, "TapToContinueBtn", "TAP TO CONTINUE", {0, -260}, {520, 90},
                                    engine::Color(0.18f, 0.55f, 0.25f, 1.f), 34)
                                 ->gameObject();
  // The button is centred where the LOADING picture stands, so it stays hidden while that picture
  // is up.
  tap->SetActive(false);
  ui->TapToContinueBtn = tap;

  screen->SetActive(false);
  return ui;
}

}  // namespace scenes
