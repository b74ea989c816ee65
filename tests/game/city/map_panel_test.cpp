// The city map, played with the finger: the small map's "+" enlarges it over
// the screen and the HUD makes way, a drag pans it, the zoom buttons held
// zoom it within their limits, a tap on a place's icon routes there along
// the roads with the place's name, and "X" brings everything back -- the map
// camera over the player, the icons' size. And the map lesson's hints, once
// a visit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/text.h"
#include "game/city/game_manager.h"
#include "game/city/map_panel.h"
#include "game/city/races.h"
#include "engine/core/shown.h"
#include "game/cars/car_customization_process.h"
#include "game/city/tutorial.h"
#include "game/map/pinch_scroll_detection.h"
#include "game/state/keys.h"
#include "platform/character/third_person_camera.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/minimap/minimap_item.h"
#include "platform/minimap/minimap_route.h"
#include "scenes/city/city_data.h"
#include "tests/support/city_harness.h"

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr const char* kPlus = "**/map/mapIncreaseBtn";
constexpr const char* kClose = "**/map/CloseMapBtn";
constexpr const char* kPicture = "**/map/minimapRenderer";

class Map : public testing_support::CityHarness {
 public:
  void FreePlay() {
    FinishTutorial();
    Enter();
    Tick(0.5);
  }
  city::MapPanel& panel() { return gm().mapPanel(); }
  minimap::Minimap& minimap() { return *minimap::Minimap::Main(engine()); }
  minimap::MinimapCamera& camera() { return *minimap().mapCamera(); }
  PinchScrollDetection& pinch() { return *Get<PinchScrollDetection>(kPicture); }
  minimap::MinimapItem& Icon(const std::string& name) {
    return *Find("**/mapIconsOff/MapIcon_" + name)->GetComponent<minimap::MinimapItem>();
  }
  // The place on the screen where the map shows a ground point.
  Vector2 OnScreen(Vector3 world) {
    Vector2 v;
    EXPECT_TRUE(minimap().WorldToViewport(world, &v));
    const engine::Rect r = engine::ScreenRectOf(Find(kPicture), engine().pointer().screenSize());
    return {r.x + v.x * r.width, r.y + (1.f - v.y) * r.height};
  }
  // A finger's tap on the map where it shows `world`.
  void TapOnMap(Vector3 world) {
    const Vector2 at = OnScreen(world);
    engine::PointerRouter& fingers = engine().pointer();
    ASSERT_EQ(fingers.Down(1, at), engine::PointerRouter::Target::Control) << "the map takes the finger";
    Frames(1);
    fingers.Up(1, at);
    Frames(1);
  }
  // A finger drawn across the map by `by` pixels over `seconds`, then lifted.
  void DragOnMap(Vector2 by, double seconds) {
    const engine::Rect r = engine::ScreenRectOf(Find(kPicture), engine().pointer().screenSize());
    const Vector2 from{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    engine::PointerRouter& fingers = engine().pointer();
    ASSERT_EQ(fingers.Down(2, from), engine::PointerRouter::Target::Control);
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 1; i <= frames; ++i) {
      fingers.Move(2, from + by * (std::min(1.f, 4.f * i / frames)));
      Frames(1);
    }
    fingers.Up(2, from + by);
    Frames(1);
  }
  void Hold(const std::string& button, double seconds) {
    engine::ScriptResult r = RunScript("hold " + button + " " + std::to_string(seconds));
    ASSERT_TRUE(r.ok()) << r.message;
  }
};

// ---- enlarging and closing ---------------------------------------------------------------

TEST(MapPanel, TheEnlargedMapTakesTheHudAwayAndClosingBringsItBackWithTheBannerOnlyWhenItSaysSomething) {
  struct Case {
    const char* name;
    const char* banner;
    bool bannerBack;
  };
  const Case cases[] = {{"an objective", "GO TO THE MARKET", true}, {"a blank one", "  ", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map h;
    h.FreePlay();
    h.gm().ShowBanner(c.banner);
    ASSERT_TRUE(h.IsShown("**/fp_Canvas"));
    EXPECT_FALSE(h.IsShown(kClose)) << "the small map has only its +";
    EXPECT_FALSE(h.IsShown("**/map/ZoomInBtn"));
    ASSERT_TRUE(h.Click(kPlus));
    EXPECT_TRUE(h.panel().isMapSizeInc);
    for (const char* gone : {"**/fp_Canvas", "**/cashCanvas", "**/instructionPanel", kPlus}) EXPECT_FALSE(h.IsShown(gone)) << gone;
    for (const char* shown : {kClose, "**/map/ZoomInBtn", "**/map/ZoomOutBtn", kPicture}) EXPECT_TRUE(h.IsShown(shown)) << shown;
    EXPECT_FALSE(h.gm().playerCam->GetComponent<character::ThirdPersonCamera>()->enabled()) << "the view holds still";
    EXPECT_GT(h.gm().map->transform()->localScale().x, 2.f) << "over the screen";

    ASSERT_TRUE(h.Click(kClose));
    EXPECT_FALSE(h.panel().isMapSizeInc);
    for (const char* back : {"**/fp_Canvas", "**/cashCanvas", kPlus}) EXPECT_TRUE(h.IsShown(back)) << back;
    EXPECT_EQ(h.IsShown("**/instructionPanel"), c.bannerBack);
    EXPECT_TRUE(h.gm().playerCam->GetComponent<character::ThirdPersonCamera>()->enabled());
    EXPECT_FALSE(h.IsShown(kClose));
    EXPECT_EQ(h.gm().map->transform()->localScale().x, 1.f);
  }
}

// ---- zoom ---------------------------------------------------------------------------------

TEST(MapPanel, HeldZoomButtonsStopAtTheirLimitsAndTheIconsAndRouteThickenAsTheMapZoomsOut) {
  Map h;
  h.FreePlay();
  ASSERT_TRUE(h.Click(kPlus));
  EXPECT_EQ(h.camera().fieldOfView, 60.f);
  struct Case {
    const char* button;
    double seconds;
    float fieldOfView, iconSize, routeWidth;
  };
  const Case cases[] = {
      {"**/map/ZoomInBtn", 0.3, -1, -1, -1},  // some way in
      {"**/map/ZoomInBtn", 8, 20.f, 20.f, 2.f},
      {"**/map/ZoomOutBtn", 20, 500.f, 70.f, 7.f},
  };
  float last = h.camera().fieldOfView;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.seconds));
    h.Hold(c.button, c.seconds);
    if (c.fieldOfView < 0) {
      EXPECT_LT(h.camera().fieldOfView, last);
      EXPECT_FALSE(h.panel().isMapZoomIn) << "let go";
    } else {
      EXPECT_EQ(h.camera().fieldOfView, c.fieldOfView);
      EXPECT_FLOAT_EQ(h.Icon("Market").size.x, c.iconSize);
      EXPECT_FLOAT_EQ(h.panel().minimapRoutes->lineWidth, c.routeWidth);
    }
    last = h.camera().fieldOfView;
    EXPECT_FALSE(h.panel().zoomInHeld() || h.panel().zoomOutHeld()) << "let go";
  }
  // A tap zooms a step; the wheel too.
  ASSERT_TRUE(h.Click("**/map/ZoomInBtn"));
  EXPECT_LT(h.camera().fieldOfView, 500.f);
  const float beforeWheel = h.camera().fieldOfView;
  h.pinch().Scroll(2);
  EXPECT_LT(h.camera().fieldOfView, beforeWheel);

  // Closed: the small map's zoom and sizes again.
  ASSERT_TRUE(h.Click(kClose));
  EXPECT_EQ(h.camera().fieldOfView, 60.f);
  EXPECT_FLOAT_EQ(h.Icon("Market").size.x, 5.f);
  EXPECT_FLOAT_EQ(h.panel().minimapRoutes->lineWidth, 4.f);
  // The small map does not zoom.
  h.pinch().Scroll(3);
  EXPECT_EQ(h.camera().fieldOfView, 60.f);
}

TEST(MapPanel, TwoFingersSpreadZoomInAndAFingerLiftedStartsThePinchOver) {
  Map h;
  h.FreePlay();
  ASSERT_TRUE(h.Click(kPlus));
  h.Frames(2);  // the tap's finger gone
  engine::PointerRouter& fingers = h.engine().pointer();
  const engine::Rect r = engine::ScreenRectOf(h.Find(kPicture), fingers.screenSize());
  const Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
  fingers.Down(5, c - Vector2{50, 0});
  fingers.Down(6, c + Vector2{50, 0});
  h.Frames(2);
  EXPECT_EQ(h.camera().fieldOfView, 60.f) << "the first two-finger frame only measures";
  fingers.Move(5, c - Vector2{250, 0});
  fingers.Move(6, c + Vector2{250, 0});
  h.Frames(1);
  EXPECT_NEAR(h.camera().fieldOfView, 60.f - 400 * 0.01f, 0.01f);
  // One finger up, then down far away: no jump on the next frame.
  fingers.Up(6);
  h.Frames(1);
  const float before = h.camera().fieldOfView;
  fingers.Down(6, c + Vector2{50, 0});
  h.Frames(1);
  EXPECT_EQ(h.camera().fieldOfView, before);
  fingers.Up(5);
  fingers.Up(6);
  h.Frames(1);
}

// ---- panning ------------------------------------------------------------------------------

TEST(MapPanel, ADragPansTheMapAndClosingReturnsTheCameraOverThePlayer) {
  Map h;
  h.FreePlay();
  ASSERT_TRUE(h.Click(kPlus));
  const Vector3 before = h.camera().center();
  h.DragOnMap({300, 0}, 0.5);
  // The finger went east (right): the map follows it, so the camera moves west.
  EXPECT_LT(h.camera().center().x, before.x - 5.f);
  EXPECT_NEAR(h.camera().center().z, before.z, 0.5f);
  EXPECT_NE(h.camera().panOffset, Vector3{});
  ASSERT_TRUE(h.Click(kClose));
  EXPECT_EQ(h.camera().panOffset, Vector3{});
  const Vector3 player = h.gm().player->transform()->position();
  EXPECT_NEAR(h.camera().center().x, player.x, 0.01f);
  EXPECT_NEAR(h.camera().center().z, player.z, 0.01f);
  EXPECT_FLOAT_EQ(h.minimap().globalMarkerSize, h.panel().currentMapItemMultiplier);
  // Enlarged again, it opens over the player.
  ASSERT_TRUE(h.Click(kPlus));
  EXPECT_EQ(h.panel().lastMapCamPos, Vector3{});
}

TEST(MapPanel, TheCarsOnSaleHaveTheirIconsOnTheMap) {
  Map h;
  // The sedan bought, parked on the lot and listed.
  h.prefs().SetInt(keys::CarMine(1), 1);
  h.StoreParkedPose(1, {56, 0, 30}, 180);
  h.prefs().SetString(keys::CarOnSale(1), keys::kTrue);
  h.FreePlay();
  ASSERT_TRUE(h.Click(kPlus));
  ASSERT_TRUE(h.Car(1)->activeInHierarchy());
  EXPECT_TRUE(h.Car(1)->GetComponent<minimap::MinimapItem>()->visible()) << "listed";
  EXPECT_FALSE(h.Car(5)->GetComponent<minimap::MinimapItem>()->visible()) << "not for sale";
}

// ---- routes -------------------------------------------------------------------------------

// Whether the segment a-b passes through a building's footprint (shrunk a
// little, so a road along its wall does not count).
bool Crosses(Vector3 a, Vector3 b, const scenes::city::Building& bd) {
  const float x0 = bd.center.x - bd.size.x / 2 + 0.5f, x1 = bd.center.x + bd.size.x / 2 - 0.5f;
  const float z0 = bd.center.z - bd.size.z / 2 + 0.5f, z1 = bd.center.z + bd.size.z / 2 - 0.5f;
  for (int i = 0; i <= 400; ++i) {
    const float t = i / 400.f;
    const float x = a.x + (b.x - a.x) * t, z = a.z + (b.z - a.z) * t;
    if (x > x0 && x < x1 && z > z0 && z < z1) return true;
  }
  return false;
}

TEST(MapRoute, ATappedIconRoutesAlongTheRoadsWhereTheStraightLineWouldCrossABuilding) {
  Map h;
  h.FreePlay();
  std::string error;
  auto data = scenes::city::LoadCityDataFile(std::string(DEALERSHIP_DATA_DIR) + "/city.json", error);
  ASSERT_TRUE(data) << error;
  ASSERT_TRUE(h.Click(kPlus));
  ASSERT_TRUE(h.Click("**/map/ZoomOutBtn"));
  h.Hold("**/map/ZoomOutBtn", 6);  // the whole city in view
  const Vector3 player = h.gm().player->transform()->position();
  minimap::MinimapItem& garage = h.Icon("Junkyard");
  // From the office the junkyard lies straight behind a tower.
  bool straightCrosses = false;
  for (const auto& bd : data->buildings) straightCrosses |= Crosses(player, garage.position(), bd);
  ASSERT_TRUE(straightCrosses) << "the case needs a building in the way";

  h.TapOnMap(garage.position());
  minimap::MinimapRoute& route = *h.panel().minimapRoutes;
  ASSERT_TRUE(route.showing());
  const std::vector<Vector3>& corners = route.corners();
  ASSERT_GE(corners.size(), 3u) << "more than a straight line";
  for (size_t i = 1; i < corners.size(); ++i)
    for (const auto& bd : data->buildings) EXPECT_FALSE(Crosses(corners[i - 1], corners[i], bd)) << bd.name << " at leg " << i;
  EXPECT_LT(Vector3::Distance(corners.back(), garage.position()), 0.5f);
  EXPECT_EQ(h.minimap().highlight(minimap::kRouteHighlightSlot), &garage);
  EXPECT_EQ(h.TextOf("**/map/PlaceNameTxt"), "JUNKYARD");
  EXPECT_EQ(h.TextOf("**/instructionPanel/instructionText"), "JUNKYARD");

  // Another icon moves the route there.
  minimap::MinimapItem& market = h.Icon("Market");
  h.TapOnMap(market.position());
  EXPECT_EQ(h.minimap().highlight(minimap::kRouteHighlightSlot), &market);
  EXPECT_LT(Vector3::Distance(route.corners().back(), market.position()), 0.5f);
  EXPECT_EQ(h.TextOf("**/instructionPanel/instructionText"), "MARKET");
  // Empty map changes nothing.
  h.TapOnMap(market.position() + Vector3{0, 0, 60});
  EXPECT_EQ(h.minimap().highlight(minimap::kRouteHighlightSlot), &market);
  // The same icon again: the route, the highlight and the name go.
  h.TapOnMap(market.position());
  EXPECT_FALSE(route.showing());
  EXPECT_EQ(h.minimap().highlight(minimap::kRouteHighlightSlot), nullptr);
  EXPECT_EQ(h.TextOf("**/instructionPanel/instructionText"), "");
  // Closed with a route: the banner names the place.
  h.TapOnMap(market.position());
  ASSERT_TRUE(h.Click(kClose));
  EXPECT_TRUE(h.IsShown("**/instructionPanel"));
  EXPECT_EQ(h.TextOf("**/instructionPanel/instructionText"), "MARKET");
}

// ---- the map lesson -----------------------------------------------------------------------

class MapLesson : public Map {
 public:
  void Start() {
    FinishLessonsBefore(keys::Tut_Map);
    Enter();
    // The fade, the cut scene, then the map offered.
    Tick(2.2);
    ASSERT_TRUE(IsShown("**/tut_OpenMapHand"));
    ASSERT_TRUE(IsShown(kPlus));
  }
};

TEST(MapLesson, TheHintsLeadFromSwipeToZoomToAnIconAndOutAndDraggingDoesNothingWhileTheZoomStepsHoldTheMap) {
  MapLesson h;
  h.Start();
  ASSERT_TRUE(h.Click(kPlus));
  EXPECT_FALSE(h.IsShown("**/tut_OpenMapHand"));
  EXPECT_TRUE(h.IsShown("**/tut_SwipeTxt"));
  EXPECT_TRUE(h.IsShown("**/tut_MoveMapHand"));
  h.Tick(0.6);
  EXPECT_FALSE(h.IsShown(kClose)) << "no way out before the lesson points at it";

  // The swipe pans and moves the lesson on.
  h.DragOnMap({200, 0}, 0.5);
  EXPECT_LT(h.camera().panOffset.x, -1.f) << "the map follows the finger";
  h.Tick(2.1);
  EXPECT_FALSE(h.IsShown("**/tut_SwipeTxt"));
  h.Tick(1.0);
  EXPECT_TRUE(h.IsShown("**/tut_ZoomInHand"));
  EXPECT_FALSE(h.panel().isMapMoving);
  // The zoom steps hold the map still.
  const Vector3 held = h.camera().panOffset;
  h.DragOnMap({300, 200}, 0.5);
  EXPECT_EQ(h.camera().panOffset, held);

  // Zoom in: frozen, then the zoom-out hand a second later.
  ASSERT_TRUE(h.Click("**/map/ZoomInBtn"));
  EXPECT_FALSE(h.IsShown("**/tut_ZoomInHand"));
  EXPECT_EQ(h.pinch().speed, 0.f);
  h.Tick(1.1);
  EXPECT_TRUE(h.IsShown("**/tut_ZoomOutHand"));
  EXPECT_EQ(h.Pref(keys::ZoomIn), "1");
  ASSERT_TRUE(h.Click("**/map/ZoomOutBtn"));
  EXPECT_FALSE(h.IsShown("**/tut_ZoomOutHand"));
  EXPECT_EQ(h.Pref(keys::ZoomOut), "1");
  h.Tick(1.1);
  EXPECT_TRUE(h.IsShown("**/tut_TouchIconHand"));
  EXPECT_TRUE(h.IsShown("**/tut_TouchIconTxt"));

  // The first icon, in the middle of the map: route on, then off.
  minimap::MinimapItem& office = *h.panel().mapIconsOff.front()->GetComponent<minimap::MinimapItem>();
  ASSERT_TRUE(office.visible());
  h.TapOnMap(office.position());
  EXPECT_FALSE(h.IsShown("**/tut_TouchIconTxt"));
  EXPECT_TRUE(h.IsShown("**/tut_TurnOffTxt"));
  h.TapOnMap(office.position());
  EXPECT_FALSE(h.IsShown("**/tut_TurnOffTxt"));
  EXPECT_TRUE(h.IsShown("**/tut_CloseMapPanel"));
  EXPECT_TRUE(h.IsShown("**/tut_CloseMapHand"));
  EXPECT_TRUE(h.IsShown(kClose));

  // Closed: the hints go, a second later the map and the lesson's
  // sequence runs again; the lesson ends with it.
  ASSERT_TRUE(h.Click(kClose));
  EXPECT_FALSE(h.IsShown("**/tut_CloseMapHand"));
  h.Tick(1.1);
  EXPECT_FALSE(h.IsShown("**/map"));
  EXPECT_TRUE(h.IsShown("**/cashCanvas"));
  EXPECT_NE(h.Pref(keys::Tut_Map), "1");
  h.Tick(61);
  EXPECT_EQ(h.Pref(keys::Tut_Map), "1");
  EXPECT_EQ(h.TextOf("**/tut_instructionBGText"), "NOW GET IN CAR.");
  EXPECT_TRUE(h.panel().isMapMoving);
}

TEST(MapLesson, TheSwipeHintsShowOnceAVisitHoweverOftenTheMapIsOpened) {
  MapLesson h;
  h.Start();
  int shown = 0;
  // Opened, closed before any swipe, and the lesson's sequence offers the
  // map again only on a new visit.
  ASSERT_TRUE(h.Click(kPlus));
  shown += h.IsShown("**/tut_SwipeTxt");
  h.panel().MapBtn();  // closed (its button is hidden in the lesson)
  h.Tick(1.1);
  h.Tick(2.2);  // the sequence again
  EXPECT_FALSE(h.IsShown("**/tut_OpenMapHand")) << "not offered twice in a visit";
  GameManager::SetShown(h.gm().map, true);  // were it opened again anyway
  ASSERT_TRUE(h.Click(kPlus));
  shown += h.IsShown("**/tut_SwipeTxt");
  EXPECT_EQ(shown, 1);

  // A new visit offers them again.
  h.Restart();
  h.Enter();
  h.Tick(2.2);
  ASSERT_TRUE(h.IsShown("**/tut_OpenMapHand"));
  ASSERT_TRUE(h.Click(kPlus));
  EXPECT_TRUE(h.IsShown("**/tut_SwipeTxt"));
}

TEST(MapLesson, AQuitDuringTheCutSceneStartsItOverOnTheNextVisit) {
  MapLesson h;
  h.Start();
  h.Tick(30);  // half way
  h.Restart();
  EXPECT_NE(h.Pref(keys::Tut_Map), "1");
  h.Enter();
  h.Tick(40);
  EXPECT_NE(h.Pref(keys::Tut_Map), "1") << "the sequence starts from its beginning";
  h.Tick(21);
  EXPECT_EQ(h.Pref(keys::Tut_Map), "1");
}

// The message box the lesson ends with has its way out: OK leads to car 0,
// whose seat brings the stunt lesson's box, whose OK opens the stunt chooser.
TEST(MapLesson, TheOkOfTheClosingMessageLeadsIntoCarZeroAndItsOkToTheStuntChooser) {
  constexpr const char* kOk = "**/tut_instructionBG/Tut_InstructionOkBtn";
  MapLesson h;
  h.prefs().SetInt(keys::CarMine(0), 1);  // bought in the lesson before
  h.Start();
  h.Tick(60);
  ASSERT_EQ(h.Pref(keys::Tut_Map), "1");
  ASSERT_TRUE(h.IsShown("**/tut_instructionBG"));
  ASSERT_EQ(h.TextOf("**/tut_instructionBGText"), "NOW GET IN CAR.");

  ASSERT_TRUE(h.Click(kOk));
  EXPECT_FALSE(h.IsShown("**/tut_instructionBG"));
  EXPECT_TRUE(h.IsShown("**/fp_Canvas"));
  EXPECT_TRUE(h.IsShown("**/instructionPanel"));
  EXPECT_EQ(h.TextOf("**/instructionText"), "GET IN CAR");
  engine::SceneObject* car0 = h.Car(0);
  ASSERT_TRUE(car0->activeInHierarchy());
  const engine::Transform* point = h.Record(0)->tut_AfterBuyGaragePoint.get();
  ASSERT_TRUE(point);
  EXPECT_LT((car0->transform()->position() - point->position()).Magnitude(), 0.5f) << "at its garage point";
  const auto& icons = h.panel().mapIconsOff;
  for (size_t i = 1; i < icons.size(); ++i) EXPECT_TRUE(engine::IsShown(icons[i])) << icons[i]->name();
  EXPECT_NE(h.Pref(keys::Tut_TowTruck), "1");

  // The player walks to the car's near side by the stick and gets in.
  const engine::Transform* t = car0->transform();
  const Vector3 door = t->position() + t->right() * 1.8f;
  engine::ScriptResult walked = h.RunScript("walk-to " + std::to_string(door.x) + "," + std::to_string(door.y) + "," +
                                            std::to_string(door.z) + " 30");
  ASSERT_TRUE(walked.ok()) << walked.message;
  h.Tick(0.2);
  ASSERT_TRUE(h.Click("**/getIncarButton"));
  h.Tick(0.1);
  EXPECT_EQ(h.Pref(keys::Tut_TowTruck), "1");
  ASSERT_TRUE(h.IsShown("**/tut_instructionBG"));
  EXPECT_EQ(h.TextOf("**/tut_instructionBGText"), "GREAT. NOW LET'S DO SOME STUNTS");

  ASSERT_TRUE(h.Click(kOk));
  EXPECT_FALSE(h.IsShown("**/tut_instructionBG"));
  EXPECT_TRUE(h.IsShown("**/car_canvas"));
  EXPECT_FALSE(h.IsShown("**/cashCanvas"));
  EXPECT_FALSE(h.IsShown("**/map"));
  EXPECT_TRUE(engine::IsShown(h.gm().races().stuntSelectionPanel));
  EXPECT_TRUE(h.IsShown("**/tut_StuntPanel"));
  EXPECT_EQ(h.gm().car.get(), car0);
  EXPECT_EQ(h.Pref(keys::StuntCar), std::to_string(h.Record(0)->car_Index));
  EXPECT_NE(h.Pref(keys::Tut_Stunt), "1") << "the stunt level itself ends the lesson";
}

}  // namespace
