/*
 * Builds small widget trees for tests, reads pictures back as RGB rows, runs a program as a child
 * process, checks a screen's layout and drives a game in a real window. Pictures from a PNG file
 * and from the window's frame end up in the same top-down form, so the same pixel counts work on
 * both. The layout check works on a list of nodes in drawing order, where a higher index lies on
 * top. A session must be opened with success before its other calls, since they use the window and
 * the game without checking them.
 */
#include "tests/window/window_test_support.h"

#include <algorithm>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "app/options.h"
#include "app/window/drawings.h"
#include "app/window/png_writer.h"
#include "app/window/widget_view.h"
#include "app/window/window_script.h"
#include "engine/script/script_runner.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

// POSIX leaves the declaration of this variable to the program; RunProcess copies the child's
// environment from it.
extern char** environ;

namespace window_test {

using engine::Color;
using engine::Rect;

engine::SceneObject* MakeCanvas(engine::Scene& scene, const std::string& name, int sortingOrder) {
  engine::SceneObject* o = scene.CreateObject(name);
  auto* c = o->AddComponent<engine::Canvas>();
  c->referenceResolution = {kRefW, kRefH};
  c->sortingOrder = sortingOrder;
  return o;
}

// With both anchors and the pivot at the parent's bottom-left corner, the anchored position is the
// widget's own corner and the size delta its full size. A rect of {100, 50, 200, 80} therefore
// covers x 100 to 300 and y 50 to 130 of the parent.
engine::SceneObject* Place(engine::SceneObject* parent, const std::string& name, Rect r) {
  engine::SceneObject* o = parent->CreateChild(name);
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0, 0};
  rt->anchoredPosition = {r.x, r.y};
  rt->sizeDelta = {r.width, r.height};
  return o;
}

engine::Image* Panel(engine::SceneObject* parent, const std::string& name, Rect r, Color c) {
  return Place(parent, name, r)->AddComponent<engine::Image>(c);
}

engine::Button* MakeButton(engine::SceneObject* parent, const std::string& name, Rect r, Color c, int* clicks) {
  engine::SceneObject* o = Place(parent, name, r);
  auto* img = o->AddComponent<engine::Image>(c);
  auto* b = o->AddComponent<engine::Button>();
  b->targetGraphic = img;
  // The listener keeps the bare pointer, so the caller's counter must live as long as the button
  // can be clicked.
  if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
  return b;
}

std::unique_ptr<engine::Engine> EngineWith(engine::SceneBuilder build) {
  auto e = std::make_unique<engine::Engine>();
  e->scenes().Register(0, "WindowTest", std::move(build));
  e->scenes().LoadNow(0);
  return e;
}

// Coordinates outside the picture give the nearest edge pixel. The picture must have at least one
// pixel, because the clamp needs an upper bound that is not below zero.
Picture::Px Picture::at(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const size_t i = (static_cast<size_t>(y) * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// Packs the shortened channels into one number per pixel and counts the different numbers. With 3
// bits dropped, 200 and 207 both become 25 and count as one shade, while 208 becomes 26.
int Picture::DistinctColours(int dropBits) const {
  std::set<uint32_t> seen;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    seen.insert((uint32_t(rgb[i] >> dropBits) << 16) | (uint32_t(rgb[i + 1] >> dropBits) << 8) | (rgb[i + 2] >> dropBits));
  return static_cast<int>(seen.size());
}

bool Near(Picture::Px a, Picture::Px b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// The bounds are cut to whole pixels and the far edge is left out: x 1.5 with width 3 covers
// columns 1, 2 and 3. Pixels outside the picture are skipped before at() is asked, which would
// otherwise clamp them and count edge pixels again.
int Picture::CountNear(Rect r, Px colour, int tol) const {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
      if (x >= 0 && y >= 0 && x < width && y < height && Near(at(x, y), colour, tol)) ++n;
  return n;
}

Picture FromPixels(int width, int height, const std::vector<uint8_t>& rgba) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The source rows run bottom-up, so the row is mirrored: in a picture 3 high, row 0 is read
      // from source row 2. Alpha is dropped, hence 4 bytes a pixel here and 3 in the target.
      const size_t src = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
      const size_t dst = (static_cast<size_t>(y) * width + x) * 3;
      for (int c = 0; c < 3; ++c) p.rgb[dst + c] = rgba[src + c];
    }
  return p;
}

Picture LoadPng(const std::string& path) {
  Picture p;
  int w = 0, h = 0, n = 0;
  // The last argument asks for three channels whatever the file holds, which the size of the copy
  // below relies on. A file that cannot be read gives an empty picture, whose ok() is false.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!data) return p;
  p.width = w;
  p.height = h;
  p.rgb.assign(data, data + static_cast<size_t>(w) * h * 3);
  stbi_image_free(data);
  return p;
}

namespace {
// A file that cannot be opened reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

// The child's output goes to two files that are read after it has ended, so a child that prints a
// lot cannot block on a full pipe. The call waits for the child with no time limit. An exit code
// of -1 means that it was never started.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& unset) {
  ProcessResult r;
  const std::string dir = TempDir("proc");
  const std::string outPath = dir + "/stdout", errPath = dir + "/stderr";
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    std::string kv(*e);
    // The name is the text before the first '=', compared whole, so unsetting DISPLAY leaves
    // WAYLAND_DISPLAY in place.
    std::string key = kv.substr(0, kv.find('='));
    bool drop = false;
    for (const auto& u : unset) drop = drop || key == u;
    if (!drop) envStore.push_back(kv);
  }
  std::vector<char*> env;
  // The pointers are taken in a second pass, once envStore has stopped growing: a reallocation
  // during the first would leave earlier ones dangling.
  for (auto& kv : envStore) env.push_back(kv.data());
  env.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must be a path to the program. It returns the
  // error number itself, which is why rc and not errno is turned into text.
  int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    r.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
    return r;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal is reported the way shells do, as 128 plus the signal: a
  // segmentation fault, signal 11, gives 139.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  r.out = Slurp(outPath);
  r.err = Slurp(errPath);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return r;
}

std::string TempDir(const std::string& tag) {
  namespace fs = std::filesystem;
  std::string base = (fs::temp_directory_path() / ("dealership-window-" + tag + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer ending in a
  // zero byte. The result is empty if the folder cannot be made; otherwise removing it is up to
  // the caller.
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return {};
  return std::string(buf.data());
}


namespace {

using engine::SceneObject;
using engine::Vector2;
using window::UiNode;

float Area(const Rect& r) { return r.width > 0 && r.height > 0 ? r.width * r.height : 0.f; }
// More than a hair's breadth: edges that touch do not count.
bool Overlap(const Rect& a, const Rect& b) { return Area(Rect::Intersect(a, b)) > 4.f; }
// True for the same object or an ancestor and its descendant. Such pairs are meant to lie over
// each other, as a button and its label do, so the checks below leave them out.
bool Related(const SceneObject* a, const SceneObject* b) { return a == b || a->IsChildOf(b) || b->IsChildOf(a); }

std::string PathOf(const SceneObject* o) {
  std::string p = o->name();
  for (const SceneObject* q = o->parent(); q; q = q->parent()) p = q->name() + "/" + p;
  return p;
}

// A graphic counts if it is enabled, a raycast target and not fully transparent. A control counts
// even without such a graphic.
bool CatchesPointer(const UiNode& n) {
  for (engine::Graphic* g : n.object->GetComponents<engine::Graphic>())
    if (g->isActiveAndEnabled() && g->raycastTarget && g->color.a > 0.f) return true;
  return window::IsControl(n);
}

Rect Shown(const UiNode& n) { return n.clipped ? Rect::Intersect(n.screen, n.clip) : n.screen; }

// Where a text's letters are, near enough: a short title in a wide box
// only covers its middle. Letters are taken as 0.55 of the font size wide.
Rect Ink(const UiNode& n, const engine::Text& t) {
  // The text without its rich-text tags, so that markup such as <b> does not widen the estimate.
  std::string plain;
  bool tag = false;
  for (char c : t.text()) {
    if (c == '<') tag = true;
    if (!tag) plain += c;
    if (c == '>') tag = false;
  }
  size_t longest = 0, lines = 1, run = 0;
  for (char c : plain) {
    if (c == '\n') {
      ++lines;
      run = 0;
    } else {
      longest = std::max(longest, ++run);
    }
  }
  const float size = static_cast<float>(t.fontSize) * n.pixelsPerUnit;
  const Rect box = Shown(n);
  const float w = std::min(box.width, 0.55f * size * static_cast<float>(longest));
  const float h = std::min(box.height, 1.2f * size * static_cast<float>(lines));
  // The alignment counts through a grid of three by three: the remainder picks left, centre or
  // right, the quotient top, middle or bottom. With 20 letters at 40 pixels the ink is 440 by 48;
  // in a box of 1000 by 100, alignment 4 puts it 280 from the left and 26 from the top.
  const int a = static_cast<int>(t.alignment);
  const float x = a % 3 == 0 ? box.x : a % 3 == 1 ? box.x + (box.width - w) / 2 : box.xMax() - w;
  const float y = a / 3 == 0 ? box.y : a / 3 == 1 ? box.y + (box.height - h) / 2 : box.yMax() - h;
  return {x, y, w, h};
}

// Whether something drawn after node `i`, of another branch, lies over `p`.
bool CoveredAt(const std::vector<UiNode>& nodes, size_t i, Vector2 p, const SceneObject* except = nullptr) {
  for (size_t j = i + 1; j < nodes.size(); ++j) {
    if (Related(nodes[j].object, nodes[i].object)) continue;
    // The excepted object and its descendants do not count as cover, so a caller can ask whether
    // something else hides the point.
    if (except && (nodes[j].object == except || nodes[j].object->IsChildOf(except))) continue;
    if (CatchesPointer(nodes[j]) && Shown(nodes[j]).Contains(p)) return true;
  }
  return false;
}

bool HasLabelOrPicture(const SceneObject* o) {
  std::vector<engine::Text*> texts;
  o->GetComponentsInChildren<engine::Text>(texts, false);
  for (engine::Text* t : texts)
    if (!t->text().empty()) return true;
  std::vector<engine::Image*> images;
  o->GetComponentsInChildren<engine::Image>(images, false);
  bool paints = false;
  for (engine::Image* img : images) {
    // A sprite name counts as a picture if the game's drawings know it; an image with an unknown
    // one is merely a painted area.
    if (!img->sprite.empty() && window::GameDrawings().Find(img->sprite)) return true;
    paints = paints || (img->isActiveAndEnabled() && img->color.a > 0.f);
  }
  // An invisible touch area (the look-around area) has nothing to label.
  return !paints;
}

// The faults of one screen at one size, one line each.
}  // namespace

// First gathers the controls whose centre is not covered and the texts that can be seen, then
// compares controls with each other, with what is drawn over them and with the texts. Both lists
// hold indices into nodes, so comparing two indices tells which is drawn later.
std::vector<std::string> LayoutFaults(const std::vector<window::UiNode>& nodes, engine::Vector2 size) {
  std::vector<size_t> controls, texts;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const UiNode& n = nodes[i];
    if (window::IsControl(n) && !CoveredAt(nodes, i, Shown(n).center())) controls.push_back(i);
    auto* t = n.object->GetComponent<engine::Text>();
    if (t && t->isActiveAndEnabled() && !t->text().empty() && n.alpha > 0 && t->color.a > 0 && Area(Shown(n)) > 0)
      texts.push_back(i);
  }
  std::vector<std::string> faults;
  auto name = [&](size_t i) { return PathOf(nodes[i].object); };
  for (size_t a = 0; a < controls.size(); ++a) {
    const UiNode& na = nodes[controls[a]];
    for (size_t b = a + 1; b < controls.size(); ++b) {
      const UiNode& nb = nodes[controls[b]];
      if (!Related(na.object, nb.object) && Overlap(Shown(na), Shown(nb)))
        faults.push_back(name(controls[a]) + " and " + name(controls[b]) + " overlap");
    }
    // Anything that takes the finger, drawn over part of it.
    for (size_t j = controls[a] + 1; j < nodes.size(); ++j) {
      const UiNode& s = nodes[j];
      // Two controls are an overlap, reported above.
      if (Related(s.object, na.object) || !CatchesPointer(s) || window::IsControl(s)) continue;
      const Rect cut = Rect::Intersect(Shown(na), Shown(s));
      // Covering a whole control is no fault here, just a part of it. For a control of 200 by 50,
      // a panel over half of it cuts 5000 of 10000 and is reported; one over all of it is not. The
      // 4 pixels of slack absorb rounding at the edges.
      if (Area(cut) > 4.f && Area(cut) < Area(Shown(na)) - 4.f)
        faults.push_back(name(j) + " covers part of " + name(controls[a]));
    }
    // Controls that fill a quarter of the screen or more are exempt from needing a label: at 1920
    // by 1080 that is 518400 pixels.
    if (!HasLabelOrPicture(na.object) && Area(Shown(na)) < 0.25f * size.x * size.y)
      faults.push_back(name(controls[a]) + " shows neither a label nor a picture");
  }
  for (size_t t : texts) {
    const UiNode& nt = nodes[t];
    const Rect ink = Ink(nt, *nt.object->GetComponent<engine::Text>());
    for (size_t c : controls) {
      if (Related(nodes[c].object, nt.object)) continue;
      if (!Overlap(ink, Shown(nodes[c]))) continue;
      // The control itself is excepted, or a control standing on the middle of the text would
      // count as its cover and the fault would be lost.
      if (CoveredAt(nodes, t, ink.center(), nodes[c].object)) continue;  // under a panel anyway
      faults.push_back(name(c) + (c > t ? " stands on the text " : " lies under the text ") + name(t));
    }
  }
  return faults;
}


std::vector<std::string> LayoutFaults(engine::Engine& engine, engine::Vector2 size) {
  return LayoutFaults(window::CollectUi(engine, size), size);
}

// ---- a game in a real window ---------------------------------------------------

WindowSession::~WindowSession() {
  // The window holds references to the game and the host, so it goes first. The shutdown needs the
  // game still alive, and the folder is removed last because the game keeps its data there.
  window.reset();
  if (shutDownGame && game) ShutDown(*game);
  game.reset();
  host.reset();
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

// The display is opened before make is called, so no game is built when there is none. A failure
// is recorded without ending the test, so the caller must check the result. Whatever was already
// created stays in the session for the destructor.
bool WindowSession::OpenWindow(const window::WindowConfig& config,
                               const std::function<std::unique_ptr<engine::Engine>()>& make) {
  window::OpenStatus status;
  std::string message;
  host = window::WindowHost::Open(config, &status, &message);
  if (!host) {
    ADD_FAILURE() << "no window: " << message;
    return false;
  }
  game = make();
  window = std::make_unique<window::GameWindow>(*host, *game);
  std::string error;
  if (!window->Init(&error)) {
    ADD_FAILURE() << error;
    return false;
  }
  return true;
}

// The session's folder must be set, or the data path becomes "/data" at the root of the file
// system.
std::unique_ptr<engine::Engine> WindowSession::ProgramGame(uint32_t seed, const std::string& script) const {
  AppOptions options;
  options.dataDir = dir + "/data";
  options.seed = seed;
  options.script = script;
  return CreateGame(options);
}

void WindowSession::Frames(int n, double step) {
  for (int i = 0; i < n; ++i) window->Step(step);
}

engine::SceneObject* WindowSession::Find(const std::string& path) const { return engine::ScriptRunner(*game).Find(path); }

// False both for a missing object and for one that is inactive itself or through a parent.
bool WindowSession::Shown(const std::string& path) const {
  engine::SceneObject* o = Find(path);
  return o && o->activeInHierarchy();
}

// The window's size is read at each call, so a rect kept from before a resize no longer matches
// the picture.
Rect WindowSession::ScreenRect(const engine::SceneObject* o) const {
  return engine::ScreenRectOf(o, {float(window->width()), float(window->height())});
}

// After a missing widget the test goes on with the point (0, 0).
engine::Vector2 WindowSession::Centre(const std::string& path) const {
  engine::SceneObject* o = Find(path);
  EXPECT_NE(o, nullptr) << path;
  return o ? ScreenRect(o).center() : engine::Vector2{};
}

// The script's error text appears in the test's failure message; its normal output is dropped.
bool WindowSession::Play(const std::string& script, const std::string& sourceName) {
  std::ostringstream out, err;
  const int code = window::RunWindowScript(*window, *game, script, sourceName, out, err);
  EXPECT_EQ(code, 0) << err.str();
  return code == 0;
}

Picture WindowSession::Shot(const std::string& keepAs) const {
  window::Pixels px = window->ReadFrame();
  if (const char* dump = std::getenv("WINDOW_TEST_DUMP")) {
    std::string name = keepAs;
    if (name.empty()) {
      // The count runs through the whole process and does not restart with each test, so a test's
      // first unnamed picture may end in a number above 1.
      static int n = 0;
      name = std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + std::to_string(++n);
    }
    window::WritePng(std::string(dump) + "/" + name + ".png", px);
  }
  return FromPixels(px.width, px.height, px.rgba);
}

}  // namespace window_test
