/*
 * Fills the garage's class panels with item buttons and their prices. BuildShops loads and checks
 * the price file first, then builds the paint, wheel, upgrade and spoiler lists, adds a buy button
 * to each class and hands the finished item buttons to every car that has a customization record.
 * The lists are built once and shared by those cars. The modification canvas with its classes and
 * the customization manager must exist beforehand, as the panels and the places for the buy
 * buttons are taken from them.
 */
#include "scenes/garage/garage_shops.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/cars/car_customization_process.h"
#include "game/garage/garage_manager.h"
#include "game/garage/shops/ui_color.h"
#include "game/garage/shops/ui_spoiler.h"
#include "game/garage/shops/ui_upgrade.h"
#include "game/garage/shops/ui_wheel.h"
#include "platform/vehicle_customization/customization_kit.h"
#include "platform/vehicle_customization/customization_manager.h"
#include "platform/vehicle_customization/modification_canvas.h"
#include "platform/vehicle_customization/paint_manager.h"
#include "platform/vehicle_customization/wheel_manager.h"
#include "scenes/data_reader.h"
#include "scenes/prefabs/widgets.h"
#include "scenes/scene_list.h"

namespace scenes::garage {

namespace vc = vehicle_customization;
using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using widgets::Label;
using widgets::Panel;
using widgets::RectOf;
using widgets::Widget;

namespace {

// ---- the look of the shops (the classes are strips along the bottom of the
// screen; everything here is placed relative to a class's centre)
constexpr Vector2 kDefaultClassSize{1800, 300};
// The list and the buy button are both placed from these sizes and kListMargin, so a change here
// moves both and keeps the gap between them.
constexpr float kBuyWidth = 260, kBuyHeight = 110;
constexpr float kListMargin = 30;
// In a strip 300 high the list is 300 - 2 * 30 = 240 high. Two rows of 100, the gap of 8 and the
// padding of 6 on either side take 220 of it.
constexpr Vector2 kColorCell{128, 100};  // two rows and their prices fit the strip
constexpr Vector2 kColorSpacing{10, 8};
// This height, like that of the upgrade and spoiler cells, uses the full 240 a list has in a strip
// 300 high; a taller cell would be cut off by the list's mask.
constexpr Vector2 kWheelCell{170, 240};
constexpr Vector2 kUpgradeCell{340, 240};
constexpr Vector2 kSpoilerCell{240, 240};
constexpr float kSpacing = 16;
constexpr Color kFrame{0.12f, 0.13f, 0.16f, 0.95f};
constexpr Color kBuyColor{0.15f, 0.65f, 0.25f, 1.f};
constexpr Color kPriceColor{1.f, 0.9f, 0.3f, 1.f};
constexpr Color kLockColor{1.f, 0.85f, 0.3f, 1.f};
constexpr Color kStrip{0.f, 0.f, 0.f, 0.55f};
constexpr int kMaxPrice = 1000000;

// Returns a class's size, and writes the default back into the panel when it is narrower than 200
// or lower than 100. Later calls for the same class therefore get the same answer, and the list
// and the buy button agree on their places. A panel of 1600 by 300 keeps its size.
Vector2 SizeOf(SceneObject* o) {
  auto* r = RectOf(o);
  Vector2 s = r->sizeDelta;
  if (s.x < 200 || s.y < 100) {
    // A class made without a size gets the strip's.
    r->sizeDelta = kDefaultClassSize;
    s = kDefaultClassSize;
  }
  return s;
}

// A scrolled list filling the class left of its buy button, whose content
// (the layout) grows to the items.
struct List {
  SceneObject* view;
  SceneObject* layout;
};

// Worked through for a class of 1600 by 300: the width is 1600 - 260 - 90 = 1250 and the centre is
// -800 + 30 + 625 = -145, so the list spans -770 to 480. BuyButton centres its button at 640,
// spanning 510 to 770, which leaves one margin of 30 between the two and at either end.
List ScrolledList(SceneObject* shopClass, const std::string& viewName, const std::string& layoutName, Vector2 classSize,
                  float contentWidth) {
  float width = classSize.x - kBuyWidth - 3 * kListMargin;
  float height = classSize.y - 2 * kListMargin;
  float x = -classSize.x / 2 + kListMargin + width / 2;
  SceneObject* view = Panel(shopClass, viewName, {x, 0}, {width, height}, kStrip)->gameObject();
  view->AddComponent<engine::RectMask2D>();
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->horizontal = true;
  scroll->vertical = false;
  SceneObject* layout = view->CreateChild(layoutName);
  auto* r = RectOf(layout);
  // The content is tied to the view's left edge and stretched over its height. With the pivot on
  // the left as well, extra width grows to the right and the first item stays at the start.
  r->SetAnchors({0, 0}, {0, 1});
  r->pivot = {0, 0.5f};
  r->anchoredPosition = {0, 0};
  // The content is never narrower than the view. Four spoilers need 4 * (240 + 16) + 16 = 1040,
  // less than a view of 1250, so the content gets 1250. The height of 0 adds nothing to the
  // stretched height.
  r->sizeDelta = {std::max(width, contentWidth), 0};
  scroll->content = r;
  return {view, layout};
}

// Makes an empty item with its background image and button; callers add the labels and pictures.
// The position of zero does not matter, since the parent's layout places the item.
engine::Button* ItemButton(SceneObject* parent, std::string name, Vector2 size, Color frame) {
  SceneObject* o = Widget(parent, std::move(name), {0, 0}, size);
  auto* image = o->AddComponent<engine::Image>(frame);
  auto* button = o->AddComponent<engine::Button>();
  button->targetGraphic = image;
  return button;
}

engine::Text* SmallLabel(SceneObject* parent, std::string name, std::string text, Vector2 pos, Vector2 size,
                         int fontSize, Color color = Color::White()) {
  return Label(parent, std::move(name), std::move(text), pos, size, fontSize, color);
}

// The lock over an item not bought yet.
void LockMark(SceneObject* button, Vector2 buttonSize) {
  // The mark's centre is 22 in from the right and upper edges. With a side of 34 that leaves 5
  // free: on a paint cell of 128 by 100 the centre is at 42, 28. It does not take touches, so a
  // tap on it reaches the button.
  engine::Image* lock = Panel(button, "Lock", {buttonSize.x / 2 - 22, buttonSize.y / 2 - 22}, {34, 34}, kLockColor);
  lock->sprite = "ui/lock";
  lock->raycastTarget = false;
}

// A lesson hand over a target `height` tall centred at `pos`: the finger
// points up at the target's middle, the caption stands above the target;
// hidden.
SceneObject* LessonHand(SceneObject* parent, std::string name, Vector2 pos, float height, std::string caption) {
  SceneObject* hand = Widget(parent, std::move(name), pos, {220, height});
  // The inner hand is on and the outer object off, so activating the returned object is enough to
  // show the hand with its caption.
  widgets::Hand(hand, "Hand", {10, -40})->SetActive(true);
  SmallLabel(hand, "Caption", std::move(caption), {0, height / 2 + 20}, {220, 36}, 22, kPriceColor);
  hand->SetActive(false);
  return hand;
}

// Places the button one margin from the class's right edge, in the room ScrolledList leaves free.
// It starts hidden.
engine::Button* BuyButton(SceneObject* shopClass, std::string name, Vector2 classSize) {
  Vector2 pos{classSize.x / 2 - kListMargin - kBuyWidth / 2, 0};
  engine::Button* buy = widgets::Button(shopClass, std::move(name), "BUY", pos, {kBuyWidth, kBuyHeight}, kBuyColor, 40);
  buy->gameObject()->SetActive(false);
  return buy;
}

std::string Price(int price) { return "$" + std::to_string(price); }

// The items stand in place from the start: the lesson switches a list's
// layout off before its class is first shown.
void LaidOut(const std::vector<SceneObject*>& items) {
  // The items passed in share one parent, so the first is enough to find the layout. An empty
  // list, a missing parent or a parent without a layout group leaves things as they are.
  if (items.empty() || !items.front()->parent()) return;
  if (auto* layout = items.front()->parent()->GetComponent<engine::LayoutGroup>()) layout->Rebuild();
}

// Reads the price file from the engine's data path. Both a file that cannot be read and one that
// does not parse end as nullopt with the reason in error.
std::optional<ShopPrices> LoadPrices(engine::Engine& e, std::string& error) {
  const std::string path = DataFile(e, kShopsDataFile);
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    error = fmt::format("{}: cannot be read", path);
    return std::nullopt;
  }
  return ParseShopPrices(*text, path, error);
}

// ---- the classes

std::vector<SceneObject*> BuildPaints(SceneObject* shopClass, GarageManager& gm, const ShopPrices& prices) {
  Vector2 size = SizeOf(shopClass);
  // Half the number of paints, rounded up, because the grid has two rows. Seventeen paints give
  // (17 + 1) / 2 = 9 columns and a content width of 9 * 138 + 10 = 1252, just over the 1250 of a
  // list in a 1600 wide class.
  int columns = (static_cast<int>(kPaints.size()) + 1) / 2;
  float contentWidth = columns * (kColorCell.x + kColorSpacing.x) + kColorSpacing.x;
  List list = ScrolledList(shopClass, "colorScrollView", "colorsLayout", size, contentWidth);
  auto* grid = list.layout->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = kColorCell;
  grid->spacing = kColorSpacing;
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedRowCount;
  grid->constraintCount = 2;
  grid->padding = {kColorSpacing.x, kColorSpacing.x, 6, 6};
  gm.colorScrollView = list.view;
  gm.colorsLayout = list.layout;

  std::vector<SceneObject*> buttons;
  for (int i = 0; i < static_cast<int>(kPaints.size()); ++i) {
    const PaintEntry& paint = kPaints[static_cast<size_t>(i)];
    engine::Button* b = ItemButton(list.layout, "ColorBtn_" + std::string(paint.name), kColorCell, kFrame);
    SceneObject* o = b->gameObject();
    // Children: the price label (the first text), the swatch with the
    // paint's name, the lock mark.
    SmallLabel(o, "Price", Price(prices.paints[static_cast<size_t>(i)]), {0, -kColorCell.y / 2 + 16},
               {kColorCell.x, 30}, 22, kPriceColor);
    engine::Image* swatch = Panel(o, "Swatch", {0, 12}, {kColorCell.x - 16, kColorCell.y - 44}, paint.color.ToColor());
    swatch->raycastTarget = false;
    // The name is black on light paints and white on dark ones, judged by the sum of the three
    // channels. A paint of 200, 150, 100 adds up to 450 and gets black; 255, 0, 0 adds up to 255
    // and gets white.
    Color ink = paint.color.r + paint.color.g + paint.color.b > 420 ? Color::Black() : Color::White();
    SmallLabel(swatch->gameObject(), "Name", std::string(paint.name), {0, 0}, {kColorCell.x - 16, 30}, 18, ink);
    LockMark(o, kColorCell);
    auto* item = o->AddComponent<UI_Color>();
    item->pickedColor = i;
    item->price = prices.paints[static_cast<size_t>(i)];
    engine::Ref<UI_Color> ref = item;
    // The listener holds a Ref to the item and tests it at the click, so a removed item is not
    // called.
    b->onClick.AddListener([ref] {
      if (UI_Color* c = ref.get()) c->OnClick();
    });
    // The hand is a child of the red paint's button, so it moves with the button when the list is
    // scrolled.
    if (i == kRedPaint) gm.selectColorHand = LessonHand(o, "selectColorHand", {0, 0}, kColorCell.y, "TAP RED");
    buttons.push_back(o);
  }
  LaidOut(buttons);
  return buttons;
}

std::vector<SceneObject*> BuildWheels(SceneObject* shopClass, GarageManager& gm, const ShopPrices& prices) {
  Vector2 size = SizeOf(shopClass);
  const auto& set = vc::ChangeableWheels();
  // Each wheel brings its cell and one gap, and the last term adds the padding at the far end: n
  // cells need n - 1 gaps and two paddings, which is n + 1 times kSpacing.
  float contentWidth = set.size() * (kWheelCell.x + kSpacing) + kSpacing;
  List list = ScrolledList(shopClass, "wheelScrollView", "wheelsLayout", size, contentWidth);
  auto* row = list.layout->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = kSpacing;
  row->padding = {kSpacing, kSpacing, 0, 0};
  row->childAlignment = engine::TextAnchor::MiddleLeft;
  gm.wheelScrollView = list.view;
  gm.wheelsLayout = list.layout;

  std::vector<SceneObject*> buttons;
  for (int i = 0; i < static_cast<int>(set.size()); ++i) {
    const vehicle::WheelModel& model = set[static_cast<size_t>(i)];
    engine::Button* b = ItemButton(list.layout, "WheelBtn_" + std::to_string(i), kWheelCell, kFrame);
    SceneObject* o = b->gameObject();
    // Children: the price label (the first text), the wheel's picture, the
    // lock mark (unused by the wheel class), its name.
    SmallLabel(o, "Price", Price(prices.wheels[static_cast<size_t>(i)]), {0, -kWheelCell.y / 2 + 20},
               {kWheelCell.x, 34}, 24, kPriceColor);
    // The picture keeps the wheels' relative sizes: a diameter of 0.8 is drawn 120 wide, one of
    // 0.6 only 90. The rim is a share of that.
    float d = 120.f * model.diameter / 0.8f;
    engine::Image* tyre = Panel(o, "Tyre", {0, 12}, {d, d}, model.tyreColor);
    tyre->sprite = "ui/wheel_disc";
    tyre->raycastTarget = false;
    engine::Image* rim = Panel(tyre->gameObject(), "Rim", {0, 0}, {d * model.rimShare, d * model.rimShare}, model.rimColor);
    rim->sprite = "ui/wheel_disc";
    rim->raycastTarget = false;
    SceneObject* lock = Widget(o, "Lock", {0, 0}, {1, 1});
    lock->SetActive(false);
    SmallLabel(o, "Name", model.name, {0, kWheelCell.y / 2 - 22}, {kWheelCell.x, 30}, 20);
    auto* item = o->AddComponent<UI_Wheel>();
    item->wheelNo = i;
    item->price = prices.wheels[static_cast<size_t>(i)];
    engine::Ref<UI_Wheel> ref = item;
    b->onClick.AddListener([ref] {
      if (UI_Wheel* w = ref.get()) w->OnClick();
    });
    if (i == 0) gm.selectWheelHand = LessonHand(o, "selectWheelHand", {0, 0}, kWheelCell.y, "TAP WHEEL");
    buttons.push_back(o);
  }
  LaidOut(buttons);
  return buttons;
}

std::vector<SceneObject*> BuildUpgrades(SceneObject* shopClass, GarageManager& gm, const ShopPrices& prices) {
  Vector2 size = SizeOf(shopClass);
  // The same width and place as ScrolledList uses, but without scrolling, since the three cells
  // fit: 3 * 340 for the cells, 2 * 32 between them and 32 + 16 of padding make 1132 of the 1250
  // in a 1600 wide class. A fourth kind would not fit.
  float width = size.x - kBuyWidth - 3 * kListMargin;
  SceneObject* layout = Panel(shopClass, "upgradeLayout", {-size.x / 2 + kListMargin + width / 2, 0},
                              {width, size.y - 2 * kListMargin}, kStrip)
                            ->gameObject();
  auto* row = layout->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = kSpacing * 2;
  row->padding = {kSpacing * 2, kSpacing, 0, 0};
  row->childAlignment = engine::TextAnchor::MiddleLeft;
  gm.upgradeLayout = layout;

  struct Kind {
    const char* name;
    const char* title;
    Color color;
    const std::vector<int>* prices;
  };
  // The position in this array becomes the item's upgradeClass: 0 speed, 1 handling, 2 brake.
  // Reordering the rows would change those numbers and also move the lesson's "TAP SPEED" hand,
  // which goes to index 0.
  const Kind kinds[3] = {{"SpeedUpgradeBtn", "SPEED", Color(0.85f, 0.3f, 0.1f), &prices.speed},
                         {"HandlingUpgradeBtn", "HANDLING", Color(0.2f, 0.5f, 0.85f), &prices.handling},
                         {"BrakeUpgradeBtn", "BRAKE", Color(0.6f, 0.6f, 0.65f), &prices.brake}};
  std::vector<SceneObject*> buttons;
  for (int k = 0; k < 3; ++k) {
    engine::Button* b = ItemButton(layout, kinds[k].name, kUpgradeCell, kFrame);
    SceneObject* o = b->gameObject();
    // Children: the icon, the level bar, the price label (the first text),
    // the title with the level.
    engine::Image* icon = Panel(o, "Icon", {0, 30}, {110, 110}, kinds[k].color);
    icon->raycastTarget = false;
    engine::Image* bar = Panel(o, "LevelBar", {0, -40}, {kUpgradeCell.x - 40, 12}, kinds[k].color);
    bar->raycastTarget = false;
    bar->type = engine::ImageType::Filled;
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->fillAmount = 0.f;
    Panel(bar->gameObject(), "Track", {0, 0}, {kUpgradeCell.x - 40, 12}, Color(1, 1, 1, 0.15f))->raycastTarget = false;
    // The text is left empty because an upgrade has a list of prices, one for each level, and not
    // one fixed price. The item gets the whole list below.
    SmallLabel(o, "Price", "", {0, -kUpgradeCell.y / 2 + 24}, {kUpgradeCell.x, 36}, 26, kPriceColor);
    SmallLabel(o, "Title", kinds[k].title, {0, kUpgradeCell.y / 2 - 24}, {kUpgradeCell.x, 34}, 24);
    auto* item = o->AddComponent<UI_Upgrade>();
    item->upgradeClass = k;
    item->prices = *kinds[k].prices;
    engine::Ref<UI_Upgrade> ref = item;
    b->onClick.AddListener([ref] {
      if (UI_Upgrade* u = ref.get()) u->OnClick();
    });
    if (k == 0) gm.selectEngineHand = LessonHand(o, "selectEngineHand", {0, 0}, kUpgradeCell.y, "TAP SPEED");
    buttons.push_back(o);
  }
  LaidOut(buttons);
  return buttons;
}

// Needs no manager, unlike the other builders, because it stores no list and no lesson hand there.
std::vector<SceneObject*> BuildSpoilers(SceneObject* shopClass, const ShopPrices& prices) {
  Vector2 size = SizeOf(shopClass);
  constexpr int kCount = static_cast<int>(std::size(vc::kSpoilerNames));
  float contentWidth = kCount * (kSpoilerCell.x + kSpacing) + kSpacing;
  List list = ScrolledList(shopClass, "spoilerScrollView", "spoilersLayout", size, contentWidth);
  auto* row = list.layout->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = kSpacing;
  row->padding = {kSpacing, kSpacing, 0, 0};
  row->childAlignment = engine::TextAnchor::MiddleLeft;
  // A title and a rise are needed for each entry of kSpoilerNames. If a name is added without a
  // title, the array is filled up with a null pointer, which must not be turned into a std::string
  // below.
  const char* titles[kCount] = {"LIP", "WING", "HIGH WING", "GT WING"};
  std::vector<SceneObject*> buttons;
  for (int i = 0; i < kCount; ++i) {
    engine::Button* b = ItemButton(list.layout, "SpoilerBtn_" + std::to_string(i), kSpoilerCell, kFrame);
    SceneObject* o = b->gameObject();
    // Children: its name, the picture, the owned strip, the price label
    // (the fourth child).
    SmallLabel(o, "Text", titles[i], {0, kSpoilerCell.y / 2 - 24}, {kSpoilerCell.x, 34}, 24);
    // A side view of the wing: its blade on its uprights.
    SceneObject* icon = Widget(o, "Icon", {0, 6}, {kSpoilerCell.x - 60, 100});
    // How far the blade stands above its lowest place. For a rise of 30 the blade is centred at 0
    // and its lower edge is at -5; the uprights are centred at -20 and 30 tall, so they run from
    // -35 to -5 and meet it. They start just inside the boot, whose top is at -33. The lip has a
    // rise of 0 and gets no uprights.
    const float rise[kCount] = {0, 30, 60, 42};
    const Color wing(0.72f, 0.74f, 0.78f);
    Panel(icon, "Boot", {0, -40}, {kSpoilerCell.x - 60, 14}, Color(0.35f, 0.37f, 0.42f))->raycastTarget = false;
    Panel(icon, "Blade", {0, -30 + rise[i]}, {i == 3 ? 170.f : 140.f, 10}, wing)->raycastTarget = false;
    if (rise[i] > 0)
      for (float x : {-40.f, 40.f}) Panel(icon, "Upright", {x, -35 + rise[i] / 2}, {8, rise[i]}, wing)->raycastTarget = false;
    Panel(o, "Strip", {0, -60}, {kSpoilerCell.x - 20, 4}, Color(1, 1, 1, 0.25f))->raycastTarget = false;
    // Has to stay the fourth child created on the button, after the name, the icon and the strip.
    // The blade and uprights are the icon's children and do not count.
    SmallLabel(o, "Price", Price(prices.spoilers[static_cast<size_t>(i)]), {0, -kSpoilerCell.y / 2 + 24},
               {kSpoilerCell.x, 36}, 26, kPriceColor);
    auto* item = o->AddComponent<UI_Spoiler>();
    item->index_ = i;
    item->price = prices.spoilers[static_cast<size_t>(i)];
    engine::Ref<UI_Spoiler> ref = item;
    b->onClick.AddListener([ref] {
      if (UI_Spoiler* s = ref.get()) s->Upgrade();
    });
    buttons.push_back(o);
  }
  LaidOut(buttons);
  return buttons;
}

}  // namespace

// Checks the prices against the catalogues in the code and not against counts in the file. The
// builders index these vectors without a check of their own, so the sizes guaranteed here are what
// keeps them in bounds.
std::optional<ShopPrices> ParseShopPrices(std::string_view text, std::string_view source, std::string& error) {
  DataReader r(source);
  DataReader::json doc;
  if (!r.Parse(text, doc)) {
    error = r.error();
    return std::nullopt;
  }
  ShopPrices p;
  const size_t wheels = vc::ChangeableWheels().size();
  const size_t spoilers = std::size(vc::kSpoilerNames);
  // The least and the greatest length are the same, so one price too few or too many is an error.
  // Each price must lie between 0 and kMaxPrice.
  p.paints = r.Ints(doc, "paintPrices", "", kPaints.size(), kPaints.size(), 0, kMaxPrice);
  p.wheels = r.Ints(doc, "wheelPrices", "", wheels, wheels, 0, kMaxPrice);
  p.spoilers = r.Ints(doc, "spoilerPrices", "", spoilers, spoilers, 0, kMaxPrice);
  // Upgrades are priced by level, so their three lists are as long as the highest level.
  const size_t steps = vc::kMaxUpgradeLevel;
  p.speed = r.Ints(doc, "speedPrices", "", steps, steps, 0, kMaxPrice);
  p.handling = r.Ints(doc, "handlingPrices", "", steps, steps, 0, kMaxPrice);
  p.brake = r.Ints(doc, "brakePrices", "", steps, steps, 0, kMaxPrice);
  if (!r.ok()) {
    error = r.error();
    return std::nullopt;
  }
  return p;
}

// Builds nothing of the shops until the prices are loaded and the needed panels are found; either
// failure shows an error screen and returns. It is meant to run once per garage, since a second
// run would add the lists again.
void BuildShops(engine::Scene& scene, GarageManager& gm) {
  std::string error;
  std::optional<ShopPrices> prices = LoadPrices(scene.engine(), error);
  if (!prices) {
    widgets::ErrorScreen(scene, "THE GARAGE CANNOT BE BUILT", error);
    return;
  }
  vc::ModificationCanvas* canvas = gm.canvasModification.get();
  vc::CustomizationManager* manager = gm.carCustomizationManagerScript.get();
  // The spoiler class is left out of this test because it is optional: without it the spoiler
  // buttons and their buy button are skipped and the rest is still built.
  if (!canvas || !manager || !canvas->colorClass || !canvas->wheelClass || !canvas->upgradesClass) {
    widgets::ErrorScreen(scene, "THE GARAGE CANNOT BE BUILT",
                         "the shops need the modification canvas with its classes and the customization manager");
    return;
  }

  // The order matters from here on: each builder settles its class's size through SizeOf before
  // the buy buttons and the shared hand are placed by it.
  std::vector<SceneObject*> paints = BuildPaints(canvas->colorClass.get(), gm, *prices);
  std::vector<SceneObject*> wheels = BuildWheels(canvas->wheelClass.get(), gm, *prices);
  std::vector<SceneObject*> upgrades = BuildUpgrades(canvas->upgradesClass.get(), gm, *prices);
  std::vector<SceneObject*> spoilers;
  if (canvas->spoilersClass) spoilers = BuildSpoilers(canvas->spoilersClass.get(), *prices);

  Vector2 classSize = SizeOf(canvas->colorClass.get());
  manager->buyColorBtn = BuyButton(canvas->colorClass.get(), "buyColorBtn", classSize);
  manager->buyWheelBtn = BuyButton(canvas->wheelClass.get(), "buyWheelBtn", SizeOf(canvas->wheelClass.get()));
  manager->buyUpgradesBtn =
      BuyButton(canvas->upgradesClass.get(), "buyUpgradesBtn", SizeOf(canvas->upgradesClass.get()));
  if (canvas->spoilersClass)
    manager->buySpoilersBtn =
        BuyButton(canvas->spoilersClass.get(), "buySpoilersBtn", SizeOf(canvas->spoilersClass.get()));

  // One hand for every class's buy button, which stand in the same place:
  // beside the classes, over the buy button.
  SceneObject* colorClass = canvas->colorClass.get();
  // The hand goes beside the classes so that hiding one class does not hide it. If the paint class
  // has no parent, the class itself has to hold the hand.
  SceneObject* classes = colorClass->parent() ? colorClass->parent() : colorClass;
  // The hand's position counts from the classes' parent, so the class's own offset is added to the
  // place BuyButton uses inside the class.
  Vector2 at = RectOf(colorClass)->anchoredPosition;
  gm.buyBtnHand = LessonHand(classes, "buyBtnHand",
                             {at.x + classSize.x / 2 - kListMargin - kBuyWidth / 2, at.y}, kBuyHeight, "TAP TO BUY");
  // Moved behind its siblings in order, so that it is drawn over the class panels.
  gm.buyBtnHand->SetAsLastSibling();

  const int factoryWheel = static_cast<int>(vc::ChangeableWheels().size()) - 1;
  for (auto& carRef : gm.allCars) {
    SceneObject* car = carRef.get();
    auto* record = car ? car->GetComponent<CarCustomizationProcess>() : nullptr;
    // A car reference that is empty, or a car without a customization record, is passed over and
    // gets no buttons.
    if (!record) continue;
    // The cars with a record get the same button objects, in catalogue order, so a position in
    // these lists matches the item's own number, such as pickedColor or wheelNo.
    record->colorBtns.assign(paints.begin(), paints.end());
    record->wheelBtns.assign(wheels.begin(), wheels.end());
    record->upgradeBtns.assign(upgrades.begin(), upgrades.end());
    record->spoilersBtns.assign(spoilers.begin(), spoilers.end());
    // The paint of the seventeen the car comes in, and its own wheels (the
    // wheel set's last: the lesson's first wheel is never the car's own).
    if (auto* paint = car->GetComponentInChildren<vc::PaintManager>(true)) record->color_Index = NearestPaint(paint->BodyColor());
    record->wheel_Index = factoryWheel;
    // Below the first spoiler's index of 0, so it matches none of the buttons.
    record->spoiler_Index = -1;
    // The lesson re-skins the bodies the paint goes on.
    if (auto* paint = car->GetComponentInChildren<vc::PaintManager>(true))
      for (const auto& p : paint->paints)
        if (p.bodyRenderer) gm.tut_CarMeshes.push_back(p.bodyRenderer);
  }
}

}  // namespace scenes::garage
