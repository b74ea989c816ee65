// The parking tests in the city: each level's course (the bay with its
// finish volume, its cones and walls as solid obstacles, the car's start
// point), the level list with its locks, the test's HUD (level card, timer,
// crash counter, the marker over the bay) and the result panels' buttons.
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/shown.h"
#include "engine/media/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/city/game_manager.h"
#include "game/city/parking.h"
#include "game/city/parking_lvl_selection.h"
#include "game/city/tutorial.h"
#include "platform/markers/hud_navigation.h"
#include "platform/tween/tween.h"
#include "scenes/city/city_build.h"

namespace scenes::city {

namespace {

using build::Block;
using build::Button;
using build::Canvas;
using build::Flat;
using build::FullScreen;
using build::Hide;
using build::Label;
using build::Node;
using build::Panel;
using build::Point;
using build::Trigger;
using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace colors {
constexpr Color Bay{0.95f, 0.95f, 0.95f};
constexpr Color Cone{1.f, 0.45f, 0.05f};
constexpr Color Barrier{0.85f, 0.15f, 0.12f};
constexpr Color Lock{0.f, 0.f, 0.f, 0.65f};
constexpr Color Marker{0.35f, 1.f, 0.2f, 0.9f};
constexpr Color ButtonBlue{0.15f, 0.45f, 0.8f, 0.9f};
constexpr Color ButtonGrey{0.35f, 0.35f, 0.4f, 0.9f};
}  // namespace colors

// The bay: 3.2 m by 5.6 m on the ground; the finish volume sits in its back
// half, so the car is well in before it counts as parked.
constexpr Vector2 kBaySize{3.2f, 5.6f};
// With kFinishCentre the volume reaches from 0.6 to 1.8 along the bay's length, whose back edge is
// at 2.8, and from the ground up to 2 m.
constexpr Vector3 kFinishSize{1.6f, 2.f, 1.2f};
constexpr Vector3 kFinishCentre{0.f, 1.f, 1.2f};
constexpr Vector3 kConeSize{0.45f, 0.8f, 0.45f};
constexpr float kBarrierHeight = 1.f;
constexpr float kBarrierDepth = 0.4f;

// The level list: ten buttons a row.
constexpr int kPickerColumns = 10;
constexpr Vector2 kPickerButton{96, 90};

engine::Button* ButtonAt(SceneObject* o) { return o ? o->GetComponent<engine::Button>() : nullptr; }

// Binds a tap to an operation on the city. The listener resolves its Ref at each tap, so a tap
// that comes after the manager is gone does nothing. A missing button is logged by name and left
// unbound, and the rest of the wiring goes on.
void OnTap(CityBuild& b, engine::Button* button, std::string_view what, std::function<void(GameManager&)> op) {
  if (!button) {
    b.scene.engine().log().Errorf("parking: {} is missing; it does nothing", what);
    return;
  }
  engine::Ref<GameManager> city(&b.gm);
  button->onClick.AddListener([city, op] {
    if (GameManager* g = city.get()) op(*g);
  });
}

// Finds the button by name in the panel and binds it to a Parking method, which runs on the
// parking feature reached through the manager at tap time. A null panel becomes a null button, so
// the overload above logs it just like a missing button.
void OnTap(CityBuild& b, const GameManager::ObjectRef& panel, std::string_view name,
           void (::city::Parking::*op)()) {
  SceneObject* o = panel ? panel->Find(name) : nullptr;
  OnTap(b, ButtonAt(o), name, [op](GameManager& g) { (g.parking().*op)(); });
}

engine::Text* TextIn(SceneObject* root, std::string_view name) {
  SceneObject* o = root ? root->FindDeep(name) : nullptr;
  return o ? o->GetComponent<engine::Text>() : nullptr;
}

engine::RectTransform* RectOf(SceneObject* o) { return o ? o->GetComponent<engine::RectTransform>() : nullptr; }

void Pulse(SceneObject* o) {
  auto* pulse = o->AddComponent<tween::TweenScale>();
  pulse->from = {1, 1, 1};
  pulse->to = {1.3f, 1.3f, 1.3f};
  pulse->duration = 0.25f;
  pulse->SetPingPong(2);
}

// Lays out one button per entry in the level data and hands them to the picker component it adds
// to the selection panel. Without the panel nothing is built and nothing is logged.
void BuildLevelList(CityBuild& b) {
  ::city::Parking& parking = b.gm.parking();
  SceneObject* panel = parking.parkingSelectionPanel.get();
  if (!panel) return;
  auto* picker = panel->AddComponent<ParkingLvlSelection>();
  const size_t count = b.data.parkingLevels.size();
  for (size_t i = 0; i < count; ++i) {
    // Levels count from 1 in names, captions and LoadLevel, while the lists count from 0: entry 0
    // gives LoadLevel_1 and LoadLevel(1).
    const int n = static_cast<int>(i) + 1;
    // The row relies on whole-number division before the cast. Entry 13 gives column 3 and row 1,
    // so its button, level 14, sits at x -495 + 330 = -165 and y 170 - 105 = 65.
    const float col = static_cast<float>(i % kPickerColumns), row = static_cast<float>(i / kPickerColumns);
    engine::Button* level = Button(panel, "LoadLevel_" + std::to_string(n), std::to_string(n),
                                   {-495.f + 110.f * col, 170.f - 105.f * row}, kPickerButton, colors::ButtonBlue);
    // Its second child: the lock over a level not yet open.
    engine::Image* lock = Panel(level->gameObject(), "Lock", {0, 0}, kPickerButton, colors::Lock);
    // The lock covers the whole button, so it must let taps through; otherwise it would take them
    // and LoadLevel would not be called.
    lock->raycastTarget = false;
    Label(lock->gameObject(), "Text", "LOCKED", {0, -28}, {96, 30}, 18);
    engine::Ref<ParkingLvlSelection> self(picker);
    level->onClick.AddListener([self, n] {
      if (ParkingLvlSelection* p = self.get()) p->LoadLevel(n);
    });
    picker->levels.push_back(level);
  }
  if (engine::Button* back = ButtonAt(panel->Find("BackButton"))) {
    engine::Ref<ParkingLvlSelection> self(picker);
    back->onClick.AddListener([self] {
      if (ParkingLvlSelection* p = self.get()) p->BackButton();
    });
  }
  // The loading cover becomes a sibling of the panel, not its child, so hiding the panel leaves
  // the cover up. If the panel has no parent, picker->loading stays unset.
  SceneObject* canvas = panel->transform()->parent() ? panel->transform()->parent()->gameObject() : nullptr;
  if (canvas) {
    engine::Image* loading = FullScreen(canvas, "parkingLoading", Color(0.05f, 0.05f, 0.08f, 0.95f));
    Label(loading->gameObject(), "Text", "LOADING...", {0, 0}, {800, 120}, 56);
    Hide(loading->gameObject());
    picker->loading = loading->gameObject();
  }
}

// Looks up the test's HUD parts by name under the car canvas and hands them to Parking, then
// builds the bay markers. These come from parkingLvls, so the courses must be built first. Without
// a car canvas the markers are skipped too.
void WireHud(CityBuild& b) {
  ::city::Parking& parking = b.gm.parking();
  SceneObject* hud = b.gm.car_canvas.get();
  if (!hud) return;
  parking.timerImage = hud->FindDeep("timerImage");
  parking.timerTxt = TextIn(hud, "timerTxt");
  if (parking.timerTxt) {
    Pulse(parking.timerTxt->gameObject());
    parking.timerTxt->color = Color(0.90588236f, 0.73333335f, 0.0627451f, 1.f);
  }
  parking.crashesImage = hud->FindDeep("crashesImage");
  parking.parking_LvlNoImage = hud->FindDeep("parking_LvlNoImage");
  parking.parking_LvlNoTxt = TextIn(hud, "parking_LvlNoTxt");
  // The level card stands beside the timer for the whole test.
  if (engine::RectTransform* card = RectOf(parking.parking_LvlNoImage.get())) {
    card->anchoredPosition = {-290, 440};
    card->sizeDelta = {300, 80};
    if (engine::RectTransform* text = RectOf(parking.parking_LvlNoTxt ? parking.parking_LvlNoTxt->gameObject() : nullptr))
      text->sizeDelta = {300, 80};
    if (parking.parking_LvlNoTxt) parking.parking_LvlNoTxt->fontSize = 40;
  }

  // The marker over the bay of the level played.
  SceneObject* canvas = Canvas(b.scene, "hudCanvas", 11);
  SceneObject* markers = build::Widget(canvas, "hudMarkers", {0, 0}, {1920, 1080});
  auto* system = markers->AddComponent<markers::HudNavigationSystem>();
  // Names follow the level number even when a course lacks its finish volume: if level 2 is
  // skipped, BayMarker_3 still belongs to level 3 but becomes the second entry in system->markers.
  for (size_t i = 0; i < parking.parkingLvls.size(); ++i) {
    SceneObject* course = parking.parkingLvls[i].get();
    SceneObject* finish = course ? course->Find("ParkTrigger") : nullptr;
    if (!finish) continue;
    engine::Image* icon = Panel(markers, "BayMarker_" + std::to_string(i + 1), {0, 0}, {110, 56}, colors::Marker);
    icon->raycastTarget = false;
    engine::Text* distance = Label(icon->gameObject(), "Distance", "", {0, 0}, {110, 56}, 26, Color::Black());
    system->markers.push_back({finish->transform(), RectOf(icon->gameObject()), distance});
  }
  // The canvas and the marker widget are hidden separately, so both have to be shown before a
  // marker can appear.
  Hide(markers);
  Hide(canvas);
  parking.hudCanvas = canvas;
  parking.hudMarkers = markers;
  if (b.gm.carCam) system->camera = b.gm.carCam->GetComponent<engine::Camera>();
}

// Binds the buttons of the result, skip and license panels and sets out the reward figures. A
// missing complete or failed panel is logged once for each of its buttons.
void WirePanels(CityBuild& b) {
  ::city::Parking& parking = b.gm.parking();
  using P = ::city::Parking;
  if (SceneObject* complete = parking.parking_LvlComplete.get()) {
    parking.doubleRewardBtn = ButtonAt(complete->Find("doubleRewardBtn"));
    // Each figure of the reward beside its caption.
    const char* rows[][2] = {{"xpEarnedTxt", "EXPERIENCE"},      {"BaseRewardsTxt", "BASE REWARD"},
                             {"CrashCountRewardsTxt", "CRASHES"}, {"CrashRewardsTxt", "CRASH REWARD"},
                             {"TimerCountRewardsTxt", "TIME LEFT"}, {"TimerRewardsTxt", "TIME REWARD"},
                             {"TotalRewardsTxt", "TOTAL"}};
    // The bound must match the number of rows. Each step goes down by 60, from y 220 for the first
    // row to 220 - 360 = -140 for the seventh.
    for (int i = 0; i < 7; ++i) {
      const float y = 220 - 60.f * static_cast<float>(i);
      if (engine::RectTransform* figure = RectOf(complete->Find(rows[i][0]))) {
        figure->anchoredPosition = {220, y};
        figure->sizeDelta = {360, 60};
      }
      Label(complete, std::string(rows[i][0]) + "Caption", rows[i][1], {-200, y}, {420, 60}, 32);
    }
  }
  OnTap(b, parking.parking_LvlComplete, "doubleRewardBtn", &P::Parking2XBtn);
  OnTap(b, parking.parking_LvlComplete, "Parking_NextBtn", &P::Parking_NextBtn);
  OnTap(b, parking.parking_LvlComplete, "QuitParkingLvlBtn", &P::QuitParkingLvlBtn);
  if (SceneObject* failed = parking.parking_LvlFailed.get()) parking.failReasonTxt = TextIn(failed, "failReasonTxt");
  OnTap(b, parking.parking_LvlFailed, "ParkingRetryBtn", &P::ParkingRetryBtn);
  OnTap(b, parking.parking_LvlFailed, "Parking_ContinueBtn", &P::Parking_ContinueBtn);
  OnTap(b, parking.parking_LvlFailed, "QuitParkingLvlBtn", &P::QuitParkingLvlBtn);
  OnTap(b, parking.parkingSkipLvlPanel, "SkipParkingLvlBtn", &P::SkipParkingLvlBtn);
  // The skip offer can be turned down: back to the failure panel's buttons.
  if (SceneObject* skip = parking.parkingSkipLvlPanel.get()) {
    // Over the whole failure panel, its two buttons one above the other.
    if (engine::RectTransform* r = RectOf(skip)) r->sizeDelta = {1000, 620};
    if (engine::RectTransform* r = RectOf(skip->Find("Title"))) r->anchoredPosition = {0, 250};
    if (engine::RectTransform* r = RectOf(skip->Find("SkipParkingLvlBtn"))) r->anchoredPosition = {0, -20};
    engine::Button* no = Button(skip, "SkipCloseBtn", "NO THANKS", {0, -150}, {300, 80}, colors::ButtonGrey);
    engine::Ref<SceneObject> panel(skip);
    no->onClick.AddListener([panel] { engine::SetShown(panel.get(), false); });
  }
  // This button answers to the tutorial, not to Parking, hence the overload that takes an
  // operation on the whole manager. A missing panel passes without a log entry; a missing button
  // is logged.
  if (SceneObject* license = parking.licensePanel.get())
    OnTap(b, ButtonAt(license->Find("LicenseDoneBtn")), "LicenseDoneBtn",
          [](GameManager& g) { g.tutorial().LicenseDoneBtn(); });
}

}  // namespace

// Builds each level's course and fills parkingCarStartPoints, parkingLvlsTimer and parkingLvls
// with one entry per level. The three lists share the index, so every pass must push to all three,
// or a level would get another's timer or start point. Run it before BuildParking, whose markers
// read parkingLvls.
void BuildParkingCourses(CityBuild& b) {
  ::city::Parking& parking = b.gm.parking();
  SceneObject* tests = b.world->CreateChild("ParkingTests");
  SceneObject* starts = tests->CreateChild("parkingCarStartPoints");
  for (size_t i = 0; i < b.data.parkingLevels.size(); ++i) {
    const ParkingLevel& level = b.data.parkingLevels[i];
    const std::string n = std::to_string(i + 1);
    // The start point hangs under its own parent rather than the course, so hiding the course does
    // not touch it.
    parking.parkingCarStartPoints.push_back(Point(starts, "parkingCarStartPoint_" + n, level.start)->transform());
    parking.parkingLvlsTimer.push_back(level.parkingLvlsTimer);
    // Children: 0 the bay's floor, 1 the finish volume, 2 the obstacles
    // (3, the arrows, and the approach volume are added with the volumes).
    SceneObject* course = Point(tests, "parkingLvl_" + n, level.bay);
    Flat(course, "ParkBay", {0, 0}, kBaySize, colors::Bay, 0.05f);
    SceneObject* park = Trigger(course, "ParkTrigger", "Park", kFinishSize, kFinishCentre);
    Node(park, "carParkedPoint");
    Node(park, "camPoint", {5, 3, -5}, -45);
    // The obstacles are laid out in the city's own frame.
    SceneObject* obstacles = course->CreateChild("Obstacles");
    // Cancels the bay's position and turn, which the child would otherwise inherit, so cone and
    // barrier coordinates are city coordinates. It has to come before the obstacles are added,
    // since moving the parent later would carry them along.
    obstacles->transform()->SetPositionAndRotation({0, 0, 0}, engine::Quaternion::Identity());
    for (size_t k = 0; k < level.cones.size(); ++k) {
      const Vector2 p = level.cones[k];
      // The second coordinate in the data is z in the city: a cone at (12, 40) stands at x 12, z
      // 40.
      Block(obstacles, "Cone_" + std::to_string(k), {p.x, 0, p.y}, kConeSize, colors::Cone)->SetTag("Obstacle");
    }
    for (size_t k = 0; k < level.barriers.size(); ++k) {
      const ParkingBarrier& w = level.barriers[k];
      SceneObject* wall = Block(obstacles, "Barrier_" + std::to_string(k), {w.pos.x, 0, w.pos.y},
                                {w.length, kBarrierHeight, kBarrierDepth}, colors::Barrier);
      // The length runs along the wall's own x axis until this turn about the vertical; with a yaw
      // of 90 it runs along z.
      wall->transform()->SetRotation(engine::Quaternion::Euler(0, w.yaw, 0));
      wall->SetTag("Obstacle");
    }
    Hide(course);
    parking.parkingLvls.push_back(course);
  }
  parking.BeforeParkingCarPoint = tests->CreateChild("BeforeParkingCarPoint")->transform();
}

void BuildParking(CityBuild& b) {
  WireHud(b);
  WirePanels(b);
  BuildLevelList(b);
}

}  // namespace scenes::city
