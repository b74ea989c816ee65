// The program's own pictures of the game: `dealership` started in a window
// (Xvfb in CI) on the scripts in tests/window/scripts, which also take the
// README's pictures. Each picture is checked against the game's model: the
// same script played once more without a window says where the widgets,
// the camera and the cars are, and the picture must show them there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/game_setup.h"
#include "app/options.h"
#include "app/window/drawings.h"
#include "app/window/gl_math.h"
#include "app/window/ground_lines.h"
#include "app/window/render_list.h"
#include "engine/core/engine.h"
#include "engine/media/mesh_renderer.h"
#include "engine/script/script_runner.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/city/game_manager.h"
#include "game/city/map_panel.h"
#include "game/map/path_drawer.h"
#include "engine/media/line_renderer.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/minimap/minimap_item.h"
#include "platform/minimap/minimap_route.h"
#include "tests/window/window_test_support.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Vector3;
using namespace window_test;
using Px = Picture::Px;

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kSeed = 1;

std::string ScriptFile(const std::string& name) {
  return std::string(DEALERSHIP_SOURCE_DIR) + "/tests/window/scripts/" + name;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// One picture taken by the program, in a window of its own.
struct Shot {
  ProcessResult run;
  Picture picture;
};

// Plays `script` in the program's window from a fresh data folder, then
// saves the last drawn frame.
Shot TakePicture(const std::string& script) {
  const std::string dir = TempDir("picture");
  const std::string file = dir + "/play.txt", png = dir + "/shot.png";
  WriteFile(file, script + "\nscreenshot \"" + png + "\"\n");
  Shot s;
  s.run = RunProcess(
      {DEALERSHIP_BINARY, "--data-dir", dir + "/data", "--seed", std::to_string(kSeed), "--script", file});
  s.picture = LoadPng(png);
  // WINDOW_TEST_DUMP=<folder> keeps the pictures for a look.
  if (const char* dump = std::getenv("WINDOW_TEST_DUMP")) {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    static int n = 0;
    std::error_code ec;
    std::filesystem::copy_file(png, std::string(dump) + "/" + test->name() + "-" + std::to_string(++n) + ".png",
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  std::filesystem::remove_all(dir);
  return s;
}

// TakePicture, and the test stops unless the script is there, the program
// played it to its end and the picture has the window's size.
void TakeWholePicture(const std::string& script, Shot& shot) {
  ASSERT_FALSE(script.empty());
  shot = TakePicture(script);
  ASSERT_EQ(shot.run.exitCode, 0) << shot.run.err;
  ASSERT_EQ(shot.picture.width, kWidth);
  ASSERT_EQ(shot.picture.height, kHeight);
}

// The game as the picture shows it: the same launch and script, played
// without drawing on a screen of the window's size.
struct Model {
  std::string dir;
  std::unique_ptr<engine::Engine> game;

  explicit Model(const std::string& script) : dir(TempDir("model")) {
    const std::string file = dir + "/play.txt";
    WriteFile(file, script);
    AppOptions options;
    options.dataDir = dir + "/data";
    options.seed = kSeed;
    options.script = file;
    game = CreateGame(options);
    game->application().SetScreenSize(kWidth, kHeight);
    std::ostringstream out, err;
    EXPECT_EQ(RunScriptFile(*game, file, false, out, err), 0) << err.str();
  }
  ~Model() {
    game.reset();
    std::filesystem::remove_all(dir);
  }

  engine::SceneObject* Find(const std::string& path) const {
    engine::ScriptRunner runner(*game);
    engine::SceneObject* o = runner.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  // Where a widget lies on the screen (pixels, top-left origin).
  static Rect ScreenRect(const engine::SceneObject* o) {
    auto* rt = o->GetComponent<engine::RectTransform>();
    return rt->canvas()->CanvasToScreen(engine::RectTransform::DrawRectOf(o), {float(kWidth), float(kHeight)});
  }
  // The camera the player looks through.
  window::Mat4 ViewProjection() const {
    window::RenderList list = window::CollectRenderList(*game, float(kWidth) / float(kHeight));
    EXPECT_FALSE(list.cameras.empty());
    if (list.cameras.empty()) return window::Mat4::Identity();
    return list.cameras.front().projection * list.cameras.front().view;
  }
};

Px ToPx(Color c) { return {int(c.r * 255.f + 0.5f), int(c.g * 255.f + 0.5f), int(c.b * 255.f + 0.5f)}; }

// A lit surface keeps the hue of its material: each channel's share of the
// brightness, whatever the light makes of the brightness itself.
bool SameHue(Px p, Color c, float tol = 0.05f) {
  const float sum = float(p.r + p.g + p.b), want = c.r + c.g + c.b;
  if (sum < 30.f || want <= 0.f) return false;
  return std::abs(p.r / sum - c.r / want) <= tol && std::abs(p.g / sum - c.g / want) <= tol &&
         std::abs(p.b / sum - c.b / want) <= tol;
}

double Share(const Picture& pic, Rect r, auto&& match) {
  int n = 0, all = 0;
  for (int y = std::max(0, int(r.y)); y < std::min(pic.height, int(r.yMax())); ++y)
    for (int x = std::max(0, int(r.x)); x < std::min(pic.width, int(r.xMax())); ++x) {
      ++all;
      n += match(pic.at(x, y));
    }
  return all ? double(n) / all : 0.0;
}

// The smallest rectangle holding every matching pixel of `region`; empty
// when none matches.
Rect BoundsOf(const Picture& pic, Rect region, auto&& match) {
  int x0 = pic.width, y0 = pic.height, x1 = -1, y1 = -1;
  for (int y = std::max(0, int(region.y)); y < std::min(pic.height, int(region.yMax())); ++y)
    for (int x = std::max(0, int(region.x)); x < std::min(pic.width, int(region.xMax())); ++x)
      if (match(pic.at(x, y))) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  if (x1 < 0) return {};
  return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

Rect Inset(Rect r, float by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

// A widget's picture fills the rectangle the model gives it, in its
// colour, and stops at its edges (strips just outside hold other colours).
// A see-through colour is blended over whatever lies behind: each channel
// lands between the colour over black and the colour over white.
void ExpectWidgetDrawn(const Picture& pic, const engine::SceneObject* widget) {
  ASSERT_NE(widget, nullptr);
  auto* image = widget->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr) << widget->Path();
  const Color c = image->color;
  ASSERT_GE(c.a, 0.85f) << widget->Path() << ": too see-through to tell from what lies behind";
  auto within = [&](int got, float want) {
    const float lo = c.a * want * 255.f;
    return got >= lo - 4.f && got <= lo + (1.f - c.a) * 255.f + 4.f;
  };
  auto near = [&](Px p) { return within(p.r, c.r) && within(p.g, c.g) && within(p.b, c.b); };
  const Rect r = Model::ScreenRect(widget);
  SCOPED_TRACE(widget->Path() + " at " + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " +
               std::to_string(int(r.width)) + "x" + std::to_string(int(r.height)));
  ASSERT_GT(r.width, 12.f);
  ASSERT_GT(r.height, 12.f);
  // Its label covers part of it.
  EXPECT_GT(Share(pic, Inset(r, 3), near), 0.7);
  const float gap = 2, strip = 4;
  const Rect outside[] = {{r.x - gap - strip, r.y, strip, r.height},
                          {r.xMax() + gap, r.y, strip, r.height},
                          {r.x, r.y - gap - strip, r.width, strip},
                          {r.x, r.yMax() + gap, r.width, strip}};
  for (const Rect& o : outside) EXPECT_LT(Share(pic, o, near), 0.2) << "drawn past its edge near " << o.x << "," << o.y;
}

// ---- the city -----------------------------------------------------------------

TEST(XvfbPictures, TheCityShowsItsGroundACarForSaleAndTheHud) {
  const std::string script = ReadFile(ScriptFile("city.txt"));
  Shot shot;
  ASSERT_NO_FATAL_FAILURE(TakeWholePicture(script, shot));
  const Picture& pic = shot.picture;
  EXPECT_GE(pic.DistinctColours(), 40) << "a city, not a blank screen";

  Model model(script);
  ASSERT_EQ(model.game->scenes().activeScene()->name(), "DADodi");
  const window::Mat4 vp = model.ViewProjection();
  auto project = [&](Vector3 world) { return window::WorldToScreen(vp, world, kWidth, kHeight); };

  // The car: its body, in its paint, covers most of the outline the camera
  // gives its box; the car's middle shows that paint.
  engine::SceneObject* body = model.Find("allCars/Car_0_Hatchback/Body");
  ASSERT_NE(body, nullptr);
  auto* mesh = body->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(mesh && mesh->material);
  const Color paint = mesh->material->color;
  ASSERT_GT(paint.r, paint.g + 0.4f) << "the script's view wants the red hatchback";
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
    window::ScreenPoint p = project(body->transform()->TransformPoint(corner));
    ASSERT_TRUE(p.visible) << "a corner of the car's body is out of view";
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const Rect outline{x0, y0, x1 - x0, y1 - y0};
  EXPECT_GT(outline.width, 150.f) << "the car is close enough to see";
  EXPECT_GE(outline.x, 0.f);
  EXPECT_LE(outline.xMax(), float(kWidth));
  auto painted = [&](Px p) { return SameHue(p, paint); };
  EXPECT_GT(Share(pic, outline, painted), 0.6) << "the car's paint fills its outline";
  // ... and ends where the outline ends.
  const Rect paintSeen = BoundsOf(pic, Inset(outline, -60), painted);
  EXPECT_NEAR(paintSeen.x, outline.x, 5);
  EXPECT_NEAR(paintSeen.xMax(), outline.xMax(), 5);
  EXPECT_NEAR(paintSeen.y, outline.y, 5);
  EXPECT_NEAR(paintSeen.yMax(), outline.yMax(), 5);
  window::ScreenPoint middle = project(body->transform()->position());
  EXPECT_TRUE(painted(pic.at(int(middle.x), int(middle.y))));
  // Elsewhere that red is rare: it is the car that was found.
  EXPECT_LT(Share(pic, {0, 0, float(kWidth), float(kHeight)}, painted), 0.12);

  // The ground: the market square's pavement under the player's feet, and
  // the grass beyond the square's edge, each in its own colour.
  struct Ground {
    const char* path;
    Vector3 at;
  };
  const Vector3 feet = model.Find("player")->transform()->position();
  const Ground grounds[] = {{"World/Market/MarketSquare", feet + Vector3{-4, 0, -2}},
                            {"World/Ground", {-146, 0, 96}}};
  std::vector<float> lightings;  // picture brightness over material brightness
  for (const Ground& g : grounds) {
    SCOPED_TRACE(g.path);
    engine::SceneObject* o = model.Find(g.path);
    ASSERT_NE(o, nullptr);
    // The point lies on that surface and on no other flat laid over it.
    const Vector3 centre = o->transform()->position(), size = o->transform()->lossyScale();
    ASSERT_LE(std::abs(g.at.x - centre.x), size.x / 2);
    ASSERT_LE(std::abs(g.at.z - centre.z), size.z / 2);
    window::ScreenPoint p = project({g.at.x, centre.y + size.y / 2, g.at.z});
    ASSERT_TRUE(p.visible);
    const Color colour = o->GetComponent<engine::MeshRenderer>()->material->color;
    const Px seen = pic.at(int(p.x), int(p.y));
    EXPECT_TRUE(SameHue(seen, colour, 0.03f))
        << "at " << int(p.x) << "," << int(p.y) << ": " << seen.r << "," << seen.g << "," << seen.b;
    lightings.push_back(float(seen.r + seen.g + seen.b) / (255.f * (colour.r + colour.g + colour.b)));
  }
  // Both face the sky under the same sun, so the light makes as much of
  // each: the pavement is not some darker grey, the grass no other green.
  ASSERT_EQ(lightings.size(), 2u);
  EXPECT_NEAR(lightings[0] / lightings[1], 1.f, 0.06f);

  // The widgets over the view, where the model lays them out.
  ExpectWidgetDrawn(pic, model.Find("HUDCanvas/PauseBtn"));
}

// ---- the city map --------------------------------------------------------------

// The window's mouse lines of a script as a finger's taps the model plays:
// "mouse-down X Y" / "mouse-up X Y" (window pixels) become a tap at the same
// place of the model's 1920x1080 screen.
std::string AsFingerTaps(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    float x = 0, y = 0;
    if (std::sscanf(line.c_str(), "mouse-down %f %f", &x, &y) == 2) {
      out << "drag " << x * 1920.f / kWidth << "," << y * 1080.f / kHeight << " 0 0 0\n";
      continue;
    }
    if (line.rfind("mouse-up", 0) == 0) continue;
    out << line << "\n";
  }
  return out.str();
}

TEST(XvfbPictures, TheEnlargedMapShowsTheTappedMarkerAndItsRouteAlongTheRoadsWhereTheModelPutsThem) {
  const std::string script = ReadFile(ScriptFile("map.txt"));
  Shot shot;
  ASSERT_NO_FATAL_FAILURE(TakeWholePicture(script, shot));
  const Picture& pic = shot.picture;

  Model model(AsFingerTaps(script));
  ASSERT_EQ(model.game->scenes().activeScene()->name(), "DADodi");
  auto* minimap = minimap::Minimap::Main(*model.game);
  ASSERT_NE(minimap, nullptr);
  GameManager* gm = GameManager::Instance(*model.game);
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->mapPanel().isMapSizeInc);
  const Rect picture = Model::ScreenRect(model.Find("**/map/minimapRenderer"));
  ASSERT_GT(picture.width, kWidth / 2.f) << "the map is enlarged";
  auto onScreen = [&](Vector3 world) {
    engine::Vector2 v;
    EXPECT_TRUE(minimap->WorldToViewport(world, &v));
    return engine::Vector2{picture.x + v.x * picture.width, picture.y + (1.f - v.y) * picture.height};
  };

  // The tapped marker: the junkyard's, highlighted, in the highlight's
  // colour where the model puts it; the office's in its own.
  minimap::MinimapItem* tapped = minimap->highlight(minimap::kRouteHighlightSlot);
  ASSERT_NE(tapped, nullptr) << "the tap found an icon";
  ASSERT_EQ(tapped->gameObject()->name(), "MapIcon_Junkyard");
  auto disc = [&](minimap::MinimapItem* item, Color colour) {
    const engine::Vector2 c = onScreen(item->position());
    const float r = item->DrawnSize().x * picture.height / minimap->mapCamera()->viewHeight() * 0.5f;
    SCOPED_TRACE(item->gameObject()->name() + " at " + std::to_string(int(c.x)) + "," + std::to_string(int(c.y)));
    ASSERT_GT(r, 10.f);
    const Rect inner{c.x - r * 0.5f, c.y - r * 0.5f, r, r};
    EXPECT_GT(Share(pic, Rect::Intersect(inner, picture), [&](Px p) { return Near(p, ToPx(colour), 12); }), 0.8);
    // ...and not beyond it.
    const Rect beyond{c.x + r * 1.3f, c.y - 3, 6, 6};
    if (Rect::Intersect(beyond, picture) == beyond)
      EXPECT_LT(Share(pic, beyond, [&](Px p) { return Near(p, ToPx(colour), 12); }), 0.5);
  };
  disc(tapped, tapped->highlightColor);
  minimap::MinimapItem* office = model.Find("**/mapIconsOff/MapIcon_Office")->GetComponent<minimap::MinimapItem>();
  disc(office, office->color);

  // The route: its colour along every leg the model's route has, between
  // the icons, and not on the straight line it does not take.
  const minimap::MinimapRoute& route = *gm->mapPanel().minimapRoutes;
  ASSERT_TRUE(route.showing());
  ASSERT_GE(route.corners().size(), 3u);
  const Px lineColour = ToPx(route.color);
  auto lineNear = [&](engine::Vector2 at) {
    return pic.CountNear({at.x - 2, at.y - 2, 5, 5}, lineColour, 24) > 0;
  };
  auto underAnIcon = [&](Vector3 world) {
    for (minimap::MinimapItem* item : minimap->Items())
      if (item->visible() && item->Covers(world)) return true;
    return false;
  };
  int judged = 0, drawn = 0;
  for (size_t i = 1; i < route.corners().size(); ++i)
    for (float t = 0.1f; t < 0.95f; t += 0.1f) {
      const Vector3 w = route.corners()[i - 1] + (route.corners()[i] - route.corners()[i - 1]) * t;
      const engine::Vector2 at = onScreen(w);
      if (underAnIcon(w) || !picture.Contains(at)) continue;
      ++judged;
      drawn += lineNear(at);
    }
  EXPECT_GE(judged, 10);
  EXPECT_GE(drawn, judged * 9 / 10) << drawn << " of " << judged << " points of the route drawn";
  int straight = 0, straightJudged = 0;
  for (float t = 0.2f; t < 0.85f; t += 0.05f) {
    const Vector3 w = office->position() + (tapped->position() - office->position()) * t;
    const engine::Vector2 at = onScreen(w);
    if (underAnIcon(w) || !picture.Contains(at)) continue;
    ++straightJudged;
    straight += lineNear(at);
  }
  EXPECT_GE(straightJudged, 5);
  EXPECT_LE(straight, 1) << "the route is not the straight line";
  // The place's name on the map.
  EXPECT_GT(pic.CountNear(Model::ScreenRect(model.Find("**/map/PlaceNameTxt")), {255, 255, 255}, 40), 80);
}

// ---- the garage ---------------------------------------------------------------

// The customization garage with the sedan driven onto the spot and painted
// red in the paint shop: the car's body, where the camera puts it above the
// shop's panel, shows the red that was bought, and the shop's class buttons
// are drawn where the model lays them out.
TEST(XvfbPictures, TheGarageShowsTheCarOnTheSpotInTheColourBought) {
  const std::string script = ReadFile(ScriptFile("garage.txt"));
  Shot shot;
  ASSERT_NO_FATAL_FAILURE(TakeWholePicture(script, shot));
  const Picture& pic = shot.picture;

  Model model(script);
  ASSERT_EQ(model.game->scenes().activeScene()->name(), "Garage");
  ASSERT_EQ(model.game->prefs().GetInt("Color1GetCar1"), 1) << "the red was bought";
  engine::SceneObject* body = model.Find("allCars/Car_1_Sedan/Body");
  ASSERT_NE(body, nullptr);
  const Color bought{191 / 255.f, 0.f, 0.f};
  const Color paint = body->GetComponent<engine::MeshRenderer>()->material->color;
  ASSERT_NEAR(paint.r, bought.r, 0.01f);
  ASSERT_NEAR(paint.g, 0.f, 0.01f);

  const window::Mat4 vp = model.ViewProjection();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
    window::ScreenPoint p = window::WorldToScreen(vp, body->transform()->TransformPoint(corner), kWidth, kHeight);
    ASSERT_TRUE(p.visible) << "a corner of the car's body is out of view";
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // Above the shop's panel, which covers the bottom of the screen.
  const Rect panel = Model::ScreenRect(model.Find("**/shopPanels/colorClass"));
  y1 = std::min(y1, panel.y);
  const Rect outline{x0, y0, x1 - x0, y1 - y0};
  ASSERT_GT(outline.width, 200.f) << "the car fills the middle of the view";
  ASSERT_GT(outline.height, 60.f);
  auto red = [&](Px p) { return SameHue(p, bought, 0.06f); };
  // The cabin stands on the body and the walls show past its corners; the
  // red still covers a good part of the outline, and hardly anything else
  // on the screen is that red.
  EXPECT_GT(Share(pic, outline, red), 0.35) << "the body shows the bought red";
  const window::ScreenPoint side =
      window::WorldToScreen(vp, body->transform()->TransformPoint({0.f, 0.f, 0.45f}), kWidth, kHeight);
  if (side.y < panel.y) EXPECT_TRUE(red(pic.at(int(side.x), int(side.y))));
  EXPECT_LT(Share(pic, {0, 0, float(kWidth), panel.y}, red), 0.3);

  ExpectWidgetDrawn(pic, model.Find("**/modificationCanvas/topPanel/bodyPaintButton"));
  ExpectWidgetDrawn(pic, model.Find("**/modificationCanvas/topPanel/backBtn"));
}

// ---- the main menu -------------------------------------------------------------

// ---- pictures -----------------------------------------------------------------

// The profile form of a first launch: every flag the country list shows
// whole is painted as its country's flag, colour for colour where the
// drawing puts each colour.
TEST(XvfbPictures, TheProfileFormShowsEachCountrysFlag) {
  const std::string script = ReadFile(ScriptFile("profile_form.txt"));
  Shot shot;
  ASSERT_NO_FATAL_FAILURE(TakeWholePicture(script, shot));
  const Picture& pic = shot.picture;
  Model model(script);
  engine::SceneObject* list = model.Find("**/ProfilePanel/Window/CountryList");
  ASSERT_NE(list, nullptr);
  const Rect view = Model::ScreenRect(list);
  int flagsSeen = 0;
  for (int i = 0;; ++i) {
    engine::ScriptRunner runner(*model.game);
    engine::SceneObject* flag = runner.Find("**/CountryList/Country/Country_" + std::to_string(i) + "/Flag");
    if (!flag) break;
    auto* image = flag->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    const Rect r = Model::ScreenRect(flag);
    if (Rect::Intersect(r, view) != r) continue;  // scrolled partly out of sight
    const window::Drawing* drawing = window::GameDrawings().Find(image->sprite);
    ASSERT_NE(drawing, nullptr) << image->sprite;
    SCOPED_TRACE(image->sprite);
    ++flagsSeen;
    int match = 0, samples = 0;
    for (int gy = 0; gy < 10; ++gy)
      for (int gx = 0; gx < 14; ++gx) {
        const int x = int(r.x + (gx + 0.5f) / 14.f * r.width), y = int(r.y + (gy + 0.5f) / 10.f * r.height);
        // The drawing's colour at the pixel's centre; pixels on the border of
        // two colours (a stripe's edge) may take either and are not judged.
        auto at = [&](float px, float py) { return ToPx(window::ColourAt(*drawing, {(px - r.x) / r.width, (py - r.y) / r.height})); };
        const Px want = at(x + 0.5f, y + 0.5f);
        bool border = false;
        for (float d : {-1.5f, 1.5f})
          border = border || !Near(at(x + 0.5f + d, y + 0.5f), want, 2) || !Near(at(x + 0.5f, y + 0.5f + d), want, 2);
        if (border) continue;
        ++samples;
        match += Near(pic.at(x, y), want, 16);
      }
    EXPECT_GE(samples, 12);
    EXPECT_GE(match, samples * 95 / 100) << match << " of " << samples << " points as drawn";
  }
  EXPECT_GE(flagsSeen, 5) << "the list shows several countries at once";
  // The desktop's help key is named in the bottom-left corner.
  EXPECT_GT(pic.CountNear({0, 690, 120, 30}, {255, 255, 255}, 70), 15) << "\"F1  HELP\" in the corner";
}

TEST(XvfbPictures, TheMainMenuShowsItsButtonsWhereTheModelPutsThem) {
  const std::string script = ReadFile(ScriptFile("main_menu.txt"));
  Shot shot;
  ASSERT_NO_FATAL_FAILURE(TakeWholePicture(script, shot));
  const Picture& pic = shot.picture;
  EXPECT_GE(pic.DistinctColours(), 12) << "a menu, not a blank screen";

  Model model(script);
  ASSERT_EQ(model.game->scenes().activeScene()->name(), "MainMenu");
  for (const char* button : {"MenuCanvas/PlayBtn", "MenuCanvas/SettingBtn", "MenuCanvas/ExitBtn"}) {
    SCOPED_TRACE(button);
    ExpectWidgetDrawn(pic, model.Find(button));
  }
  // The title in its gold letters, the cash in white.
  EXPECT_GT(pic.CountNear(Model::ScreenRect(model.Find("MenuCanvas/Title")), ToPx(Color(0.92f, 0.68f, 0.16f)), 30), 500);
  EXPECT_GT(pic.CountNear(Model::ScreenRect(model.Find("MenuCanvas/CashBar/cash")), {255, 255, 255}, 40), 60);
}

TEST(XvfbPictures, AMouseClickOnTheSettingsButtonOpensTheSettings) {
  const std::string menu = ReadFile(ScriptFile("main_menu.txt"));
  ASSERT_FALSE(menu.empty());
  // Real mouse events at the buttons' places on the screen: the settings
  // open over the menu, and the graphics button there sets the quality.
  const std::string script = menu +
                             "\nexpect-inactive **/settingsPanel\n"
                             "mouse-click **/SettingBtn\n"
                             "expect-active **/settingsPanel\n"
                             "mouse-click **/settingsPanel/Window/LowBtn\n"
                             "expect-pref Graphic Low\n";
  Shot shot;
  ASSERT_NO_FATAL_FAILURE(TakeWholePicture(script, shot));
  const Picture& pic = shot.picture;

  // The model with the same panel open (a tap, no mouse).
  Model model(menu + "\nclick **/SettingBtn\nclick **/settingsPanel/Window/LowBtn\n");
  engine::SceneObject* window = model.Find("**/settingsPanel/Window");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->activeInHierarchy());
  ExpectWidgetDrawn(pic, window->Find("BackBtn"));
  // The window in its own colour.
  auto* frame = window->GetComponent<engine::Image>();
  const Rect w = Model::ScreenRect(window);
  EXPECT_TRUE(Near(pic.at(int(w.x + 8), int(w.yMax() - 8)), ToPx(frame->color), 4));
  // Outside it, the menu's background shows through the panel's dim.
  const Color back = model.Find("MenuCanvas/Background")->GetComponent<engine::Image>()->color;
  const Color dim = model.Find("**/settingsPanel")->GetComponent<engine::Image>()->color;
  ASSERT_LT(dim.a, 1.f);
  const Color blended{back.r * (1 - dim.a) + dim.r * dim.a, back.g * (1 - dim.a) + dim.g * dim.a,
                      back.b * (1 - dim.a) + dim.b * dim.a};
  const engine::Vector2 corner{w.x / 2, (w.yMax() + kHeight) / 2};  // below and left of the window
  EXPECT_TRUE(Near(pic.at(int(corner.x), int(corner.y)), ToPx(blended), 3));
  EXPECT_FALSE(Near(pic.at(int(corner.x), int(corner.y)), ToPx(back), 3)) << "the menu behind is dimmed";
}

// ---- a first launch ---------------------------------------------------------------

TEST(XvfbPictures, AFirstLaunchReachesTheMainMenuAndItsButtonsAnswerTheMouse) {
  // From the start-up scene, as a launch goes: the services, the loading
  // screen and the app-open ad, then the menu with the new player's form.
  // Every step is a real button under the mouse.
  const std::string script =
      "wait 10\n"
      "frames 2\n"
      "expect-scene MainMenu\n"
      "expect-active \"**/AdmobClient FullScreenAd\"\n"
      "mouse-click \"**/AdmobClient FullScreenAd/Panel/CloseBtn\"\n"
      "frames 2\n"
      "expect-inactive \"**/AdmobClient FullScreenAd\"\n"
      "expect-active **/ProfilePanel\n"
      "mouse-click **/CheckFunc\n"
      "mouse-click **/AcceptBtn\n"
      "expect-pref ProfileSubmitted 1\n"
      "expect-active **/DailyReward\n"
      "expect-pref TotalCoins 15000\n"
      "mouse-click **/DailyReward/Window/claimButton\n"
      "expect-pref TotalCoins 15500\n";
  Shot shot = TakePicture(script);
  EXPECT_EQ(shot.run.exitCode, 0) << shot.run.err;
  EXPECT_GE(shot.picture.DistinctColours(), 12);
}

// ---- a parking test -------------------------------------------------------------

TEST(XvfbPictures, AParkingTestShowsItsClockCrashesLevelAndTheConesOfItsCourse) {
  const std::string script = ReadFile(ScriptFile("parking_level.txt"));
  Shot shot;
  ASSERT_NO_FATAL_FAILURE(TakeWholePicture(script, shot));
  const Picture& pic = shot.picture;

  Model model(script);
  // The HUD's three cards, each with its text drawn in it (light glyphs on
  // the dark card).
  struct Card {
    const char* path;
    const char* text;
  };
  for (const Card& c : {Card{"**/parking_LvlNoImage", "LEVEL : 16"}, Card{"**/crashesImage", "0/1"},
                        Card{"**/timerImage", nullptr}}) {
    SCOPED_TRACE(c.path);
    engine::SceneObject* card = model.Find(c.path);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->activeInHierarchy());
    if (c.text) {
      EXPECT_EQ(engine::ScriptRunner::TextOf(*card->GetChild(0)).value_or(""), c.text);
    }
    const Rect r = Model::ScreenRect(card);
    auto light = [](Px p) { return p.r + p.g > 300; };
    const double glyphs = Share(pic, Inset(r, 4), light);
    EXPECT_GT(glyphs, 0.02) << "its text is drawn";
    EXPECT_LT(glyphs, 0.6) << "on its dark card";
  }
  // The course ahead: its cones, in their orange, where the camera puts them.
  const window::Mat4 vp = model.ViewProjection();
  int seen = 0, inView = 0;
  engine::SceneObject* obstacles = model.Find("**/parkingLvl_16/Obstacles");
  ASSERT_NE(obstacles, nullptr);
  for (int i = 0; i < obstacles->childCount(); ++i) {
    engine::SceneObject* cone = obstacles->GetChild(i);
    const Color colour = cone->GetComponent<engine::MeshRenderer>()->material->color;
    window::ScreenPoint p = window::WorldToScreen(vp, cone->transform()->position(), kWidth, kHeight);
    if (!p.visible || p.x < 2 || p.y < 2 || p.x > kWidth - 3 || p.y > kHeight - 3) continue;
    ++inView;
    // The cone's middle, or a pixel beside it (a far cone is a few pixels).
    bool orange = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) orange |= SameHue(pic.at(int(p.x) + dx, int(p.y) + dy), colour, 0.08f);
    seen += orange;
  }
  EXPECT_GE(inView, 4) << "the course lies ahead";
  EXPECT_GE(seen * 10, inView * 6) << seen << " of " << inView << " cones in view drawn in their colour";
}

// ---- the guide line on the ground ------------------------------------------------

// The map closed after the tap: the 3D view shows the guide line from the
// player along the roads to the junkyard, in its colour over the ground
// where the model's path lies, and not beside it.
TEST(XvfbPictures, TheGuideLineToATappedPlaceLiesOnTheGroundWhereTheModelsPathRuns) {
  const std::string script = ReadFile(ScriptFile("map.txt")) + "click **/map/CloseMapBtn\nwait 0.3\nframes 2\n";
  Shot shot;
  ASSERT_NO_FATAL_FAILURE(TakeWholePicture(script, shot));
  const Picture& pic = shot.picture;

  Model model(AsFingerTaps(script));
  GameManager* gm = GameManager::Instance(*model.game);
  ASSERT_TRUE(gm && gm->player);
  ASSERT_FALSE(gm->mapPanel().isMapSizeInc);
  auto* guide = gm->player->GetComponent<PathDrawer>();
  ASSERT_TRUE(guide && guide->lr);
  ASSERT_GE(guide->path.size(), 3u) << "a route along the roads";
  ASSERT_EQ(guide->alpha(), 1.f) << "far from the junkyard the line is not faded";
  const Px colour = ToPx(guide->lr->startColor);
  const float width = guide->lr->startWidth;

  const window::Mat4 vp = model.ViewProjection();
  auto project = [&](Vector3 w) { return window::WorldToScreen(vp, w, kWidth, kHeight); };
  // The player stands on the line's start: his figure hides it there.
  const Vector3 feet = gm->player->transform()->position();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int i = 0; i < 8; ++i) {
    const Vector3 c = feet + Vector3{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 2.f : 0.f, (i & 4) ? 0.5f : -0.5f};
    const window::ScreenPoint p = project(c);
    if (!p.visible) continue;
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const Rect figure{x0 - 4, y0 - 4, x1 - x0 + 8, y1 - y0 + 8};
  // The ground between the banner and the on-foot buttons, left of the map.
  const Rect ground{0, 150, 980, 320};
  auto judgeable = [&](window::ScreenPoint p) {
    return p.visible && ground.Contains({p.x, p.y}) && !figure.Contains({p.x, p.y});
  };
  // Far off and seen edge on, the band is thinner than a pixel and blends
  // with the road: judged where it is three pixels across.
  auto across = [&](Vector3 w, Vector3 dir, Vector3 side) {
    const window::ScreenPoint l = project(w - side * (width * 0.5f)), r = project(w + side * (width * 0.5f));
    const window::ScreenPoint c = project(w), ahead = project(w + dir);
    const float dx = ahead.x - c.x, dy = ahead.y - c.y, len = std::hypot(dx, dy);
    if (len < 1e-3f) return 0.f;
    return std::fabs((r.x - l.x) * dy - (r.y - l.y) * dx) / len;
  };

  int judged = 0, drawn = 0, besideJudged = 0, beside = 0;
  const Vector3 lift{0, window::kGroundLineLift, 0};
  for (size_t i = 1; i < guide->path.size(); ++i) {
    const Vector3 a = guide->path[i - 1], b = guide->path[i];
    const Vector3 dir = (b - a).Normalized();
    const Vector3 side = Vector3::Cross(Vector3::Up(), dir).Normalized();
    for (float t = 0.025f; t < 0.98f; t += 0.025f) {
      const Vector3 w = a + (b - a) * t;
      if (across(w + lift, dir, side) < 3.f) continue;
      const window::ScreenPoint on = project(w + lift);
      if (judgeable(on)) {
        ++judged;
        drawn += pic.CountNear({on.x - 1, on.y - 1, 3, 3}, colour, 16) > 0;
      }
      // Two widths aside, off the line on either hand.
      for (float s : {-2.f, 2.f}) {
        const window::ScreenPoint off = project(w + side * (s * width) + lift);
        if (!judgeable(off)) continue;
        ++besideJudged;
        beside += Near(pic.at(int(off.x), int(off.y)), colour, 16);
      }
    }
  }
  EXPECT_GE(judged, 8);
  EXPECT_GE(drawn, judged * 9 / 10) << drawn << " of " << judged << " points of the guide line drawn";
  EXPECT_GE(besideJudged, 8);
  EXPECT_LE(beside, besideJudged / 10) << beside << " of " << besideJudged << " points beside the line in its colour";
}

}  // namespace
