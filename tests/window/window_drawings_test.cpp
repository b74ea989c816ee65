// The widgets' pictures: the drawings shipped in assets/drawings read
// cleanly, every sprite any scene of the game names has one, and the
// drawings that must look like something (flags) paint the right colours in
// the right places.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/window/drawings.h"
#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "game/ads/remote_config_manager.h"
#include "game/frontend/rate_us_ui_controller.h"
#include "game/frontend/settings_controls.h"
#include "game/state/player_profile.h"
#include "scenes/prefabs/ad_layer_prefab.h"
#include "tests/support/game_harness.h"
#include "tests/window/window_test_support.h"

namespace {

using engine::Color;
using engine::Vector2;
using window::ColourAt;
using window::Drawing;
using window::DrawingBook;

// Collects the components of type T from the active scene and the persistent one, root by root.
// GetComponentsInChildren is handed the same vector for each root, so the result relies on it
// adding to what is there. The true argument asks for inactive objects too, as screens that start
// hidden also name sprites.
template <class T>
std::vector<T*> AllOf(engine::Engine& e) {
  std::vector<T*> out;
  for (engine::Scene* s : {e.scenes().activeScene(), &e.scenes().persistentScene()}) {
    // Only the active scene can be null here, since the persistent one comes from a reference.
    if (!s) continue;
    for (int i = 0; i < s->rootCount(); ++i) s->GetRoot(i)->GetComponentsInChildren<T>(out, true);
  }
  return out;
}

// Every sprite the loaded scenes name: on their images, shown or not, and in
// the lists the game switches images to later.
std::set<std::string> SpritesNamed(engine::Engine& e) {
  std::set<std::string> names;
  // An image with no sprite names nothing, so it needs no picture. The set folds repeats, so a
  // sprite used on many images is looked up once.
  auto add = [&](const std::string& s) {
    if (!s.empty()) names.insert(s);
  };
  for (engine::Image* img : AllOf<engine::Image>(e)) add(img->sprite);
  for (PlayerProfile* p : AllOf<PlayerProfile>(e)) {
    for (const auto& s : p->FlagImages) add(s);
    for (const auto& s : p->ProfilePicSprite) add(s);
  }
  for (RateUsUIController* r : AllOf<RateUsUIController>(e)) {
    add(r->starsBGSprite);
    add(r->starsFillSprite);
  }
  for (ControlSettings* c : AllOf<ControlSettings>(e)) {
    add(c->filledSprite);
    add(c->emptySprite);
  }
  for (TavrenRemoteAds::RemoteConfigManager* m : AllOf<TavrenRemoteAds::RemoteConfigManager>(e))
    for (const auto& s : m->loadingImgSprites) add(s);
  return names;
}

TEST(Drawings, TheShippedDrawingsRead) {
  DrawingBook book;
  std::string error;
  ASSERT_TRUE(book.LoadDirectory(window::DrawingsDirectory(), &error)) << error;
  EXPECT_FALSE(book.empty());
  // A drawing with no pieces would paint nothing, so a load without errors is not enough.
  for (const std::string& name : book.names()) EXPECT_FALSE(book.Find(name)->pieces.empty()) << name;
}

TEST(Drawings, EverySpriteAScreenNamesHasAPicture) {
  const window::DrawingBook& book = window::GameDrawings();
  for (const char* scene : {"Startup", "MainMenu", "DADodi"}) {
    // A new game for each scene keeps the names found in one from counting for the next. Services
    // is loaded first to build the ad layer, and AllOf also searches the persistent scene for what
    // outlives the second load.
    testing_support::GameHarness game;
    game.AddScene("Services", [](engine::Scene& s) { scenes::CreateAdLayer(s); });
    ASSERT_TRUE(game.Load("Services"));
    ASSERT_TRUE(game.Load(scene));
    game.Tick(0.1);
    const std::set<std::string> named = SpritesNamed(game.engine());
    // With no names the loop below would pass without checking a thing.
    EXPECT_FALSE(named.empty()) << scene;
    for (const std::string& sprite : named) EXPECT_TRUE(book.Find(sprite)) << scene << " names \"" << sprite << "\", which has no picture";
  }
}

TEST(Drawings, MalformedLinesAreRefusedWithTheirPlace) {
  struct Case {
    const char* text;
    const char* says;
  };
  // Each text breaks one rule, and the phrase beside it must appear in the error. In the poly case
  // the outline turns one way at 10,0 and the other way at 5,2, which dents the right side
  // inwards.
  const Case cases[] = {
      {"rect 0 0 1 1 #ffffff", "before the first `drawing`"},
      {"drawing a 10 10\nrect 0 0 1 #ffffff", "takes 4 numbers"},
      {"drawing a 10 10\nrect 0 0 x 1 #ffffff", "not a number"},
      {"drawing a 10 10\ncircle 5 5 2 red", "not a colour"},
      {"drawing a 10 10\npoly #ffffff 0 0 10 0 5 2 10 10 0 10", "not convex"},
      {"drawing a 10 10\nuse b", "no drawing before"},
      {"drawing a 10 10\ndrawing a 5 5", "a second drawing"},
      {"drawing a 0 10", "takes a name, a width"},
      {"drawing a 10 10\nblob 1 2", "unknown shape"},
  };
  for (const Case& c : cases) {
    // A fresh book for each case, since nearly all of them name their drawing "a" and a shared
    // book could mix them up.
    DrawingBook book;
    std::string error;
    EXPECT_FALSE(book.Parse(c.text, "pics.txt", &error)) << c.text;
    EXPECT_NE(error.find("pics.txt:"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(Drawings, ABrokenFileCostsOnlyItsOwnDrawings) {
  const std::string dir = window_test::TempDir("drawings");
  // The fault is on the fourth line, "rect x". The drawing "early" above it is well formed, so its
  // absence later shows that a file counts whole or not at all. Each stream is a temporary, closed
  // at the end of its statement, so both files are complete before the load.
  std::ofstream(dir + "/a_broken.txt") << "drawing early 10 10\nrect 0 0 10 10 #ffffff\ndrawing bad 10 10\nrect x\n";
  std::ofstream(dir + "/b_good.txt") << "drawing good 10 10\ncircle 5 5 4 #ff0000\n";
  DrawingBook book;
  std::string error;
  // False means that some file failed, not that the book is empty: the good file's drawing is
  // still there.
  EXPECT_FALSE(book.LoadDirectory(dir, &error));
  EXPECT_NE(error.find("a_broken.txt:4"), std::string::npos) << error;
  EXPECT_TRUE(book.Find("good"));
  EXPECT_FALSE(book.Find("early")) << "nothing of the broken file";
  std::filesystem::remove_all(dir);
}

TEST(Drawings, ShapesPaintWhereTheySay) {
  DrawingBook book;
  std::string error;
  ASSERT_TRUE(book.Parse("drawing base 100 100\n"
                         "rect 0 0 100 100 #0000ff  # the ground\n"
                         "circle 50 50 20 #ff000080\n"
                         "drawing top 100 100\n"
                         "use base\n"
                         "turn 90 50 50\n"
                         "line 50 0 50 20 4 #00ff00\n",
                         "pics.txt", &error))
      << error;
  // The turn of 90 about 50,50 takes the line from 50,0–50,20 to 100,50–80,50. With a width of 4
  // it covers 48 to 52 down the board, so the probe at 90,50 is green and the one at 50,5 is back
  // to blue. The circle's alpha of 80 hex is 128/255, which leaves 127/255 of the blue beneath it.
  const Drawing& d = *book.Find("top");
  struct Probe {
    Vector2 uv;
    Color expected;
  };
  const Probe probes[] = {
      {{0.05f, 0.05f}, {0, 0, 1, 1}},                     // ground
      {{0.5f, 0.5f}, {128 / 255.f, 0, 127 / 255.f, 1}},   // half red over blue
      {{0.9f, 0.5f}, {0, 1, 0, 1}},                       // the line, turned to the right
      {{0.5f, 0.05f}, {0, 0, 1, 1}},                      // where the line was before its turn
  };
  for (const Probe& p : probes) {
    Color c = ColourAt(d, p.uv);
    EXPECT_NEAR(c.r, p.expected.r, 0.01f) << p.uv.x << "," << p.uv.y;
    EXPECT_NEAR(c.g, p.expected.g, 0.01f) << p.uv.x << "," << p.uv.y;
    EXPECT_NEAR(c.b, p.expected.b, 0.01f) << p.uv.x << "," << p.uv.y;
  }
  // The base's ground reaches its right edge, so a lookup clamped to the board would give blue
  // here instead of nothing.
  EXPECT_EQ(ColourAt(*book.Find("base"), {1.5f, 0.5f}).a, 0.f);  // off the board
}

TEST(Drawings, ARingPaintsItsBandAndNothingElse) {
  DrawingBook book;
  std::string error;
  ASSERT_TRUE(book.Parse("drawing r 100 100\nring 50 50 14 2 #000080\n", "pics.txt", &error)) << error;
  const Drawing& d = *book.Find("r");
  int outside = 0, band = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      // Samples are taken at the middle of each unit square. The ring's radius of 14 is its outer
      // edge and the width of 2 goes inwards, so the band runs from 12 to 14, with half a unit
      // allowed on either side.
      const float dist = std::hypot(x + 0.5f - 50.f, y + 0.5f - 50.f);
      // The ring is black, so alpha is what tells paint from bare board.
      const bool painted = ColourAt(d, {(x + 0.5f) / 100.f, (y + 0.5f) / 100.f}).a > 0.f;
      if (painted && (dist > 14.5f || dist < 11.5f)) ++outside;
      if (painted) ++band;
    }
  EXPECT_EQ(outside, 0) << "painted off the ring";
  // Guards against a ring that paints nothing, which would pass the check above. The band's area
  // is about 163 units (pi times 196 less 144).
  EXPECT_GT(band, 100);
}

TEST(Drawings, FlagsShowTheirCountriesColours) {
  const DrawingBook& book = window::GameDrawings();
  struct Probe {
    const char* flag;
    Vector2 uv;
    int r, g, b;
  };
  // Points are fractions of the flag from its top left corner, with the second growing downwards:
  // Germany is black at 0.15 and gold at 0.85.
  const Probe probes[] = {
      {"flags/japan", {0.5f, 0.5f}, 188, 0, 45},        {"flags/japan", {0.1f, 0.1f}, 255, 255, 255},
      {"flags/germany", {0.5f, 0.15f}, 0, 0, 0},        {"flags/germany", {0.5f, 0.5f}, 221, 0, 0},
      {"flags/germany", {0.5f, 0.85f}, 255, 206, 0},    {"flags/france", {0.15f, 0.5f}, 0, 85, 164},
      {"flags/france", {0.5f, 0.5f}, 255, 255, 255},    {"flags/france", {0.85f, 0.5f}, 239, 65, 53},
      {"flags/india", {0.1f, 0.15f}, 255, 153, 51},     {"flags/india", {0.1f, 0.85f}, 19, 136, 8},
      {"flags/canada", {0.1f, 0.5f}, 213, 43, 30},      {"flags/canada", {0.5f, 0.45f}, 213, 43, 30},
      {"flags/canada", {0.3f, 0.1f}, 255, 255, 255},    {"flags/united_kingdom", {0.5f, 0.5f}, 200, 16, 46},
      {"flags/united_kingdom", {0.3f, 0.08f}, 1, 33, 105}, {"flags/united_states", {0.9f, 0.04f}, 178, 34, 52},
      {"flags/united_states", {0.33f, 0.26f}, 60, 59, 110}, {"flags/turkey", {0.9f, 0.1f}, 227, 10, 23},
      {"flags/pakistan", {0.1f, 0.5f}, 255, 255, 255},  {"flags/pakistan", {0.4f, 0.9f}, 1, 65, 28},
      {"flags/brazil", {0.05f, 0.05f}, 0, 156, 59},     {"flags/brazil", {0.2f, 0.5f}, 255, 223, 0},
  };
  for (const Probe& p : probes) {
    const Drawing* d = book.Find(p.flag);
    // Stops the test at a missing flag, because the next line dereferences it.
    ASSERT_TRUE(d) << p.flag;
    Color c = ColourAt(*d, p.uv);
    // Channels run from 0 to 1 and are scaled to match the table. The margin of 1.5 takes up
    // rounding: a 188 passes from 186.5 to 189.5.
    EXPECT_NEAR(c.r * 255, p.r, 1.5) << p.flag << " at " << p.uv.x << "," << p.uv.y;
    EXPECT_NEAR(c.g * 255, p.g, 1.5) << p.flag << " at " << p.uv.x << "," << p.uv.y;
    EXPECT_NEAR(c.b * 255, p.b, 1.5) << p.flag << " at " << p.uv.x << "," << p.uv.y;
  }
}

}  // namespace
