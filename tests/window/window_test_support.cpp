#include "tests/window/window_test_support.h"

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

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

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
  if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
  return b;
}

std::unique_ptr<engine::Engine> EngineWith(engine::SceneBuilder build) {
  auto e = std::make_unique<engine::Engine>();
  e->scenes().Register(0, "WindowTest", std::move(build));
  e->scenes().LoadNow(0);
  return e;
}

Picture::Px Picture::at(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const size_t i = (static_cast<size_t>(y) * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

int Picture::DistinctColours(int dropBits) const {
  std::set<uint32_t> seen;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    seen.insert((uint32_t(rgb[i] >> dropBits) << 16) | (uint32_t(rgb[i + 1] >> dropBits) << 8) | (rgb[i + 2] >> dropBits));
  return static_cast<int>(seen.size());
}

bool Near(Picture::Px a, Picture::Px b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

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
      const size_t src = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
      const size_t dst = (static_cast<size_t>(y) * width + x) * 3;
      for (int c = 0; c < 3; ++c) p.rgb[dst + c] = rgba[src + c];
    }
  return p;
}

Picture LoadPng(const std::string& path) {
  Picture p;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!data) return p;
  p.width = w;
  p.height = h;
  p.rgb.assign(data, data + static_cast<size_t>(w) * h * 3);
  stbi_image_free(data);
  return p;
}

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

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
    std::string key = kv.substr(0, kv.find('='));
    bool drop = false;
    for (const auto& u : unset) drop = drop || key == u;
    if (!drop) envStore.push_back(kv);
  }
  std::vector<char*> env;
  for (auto& kv : envStore) env.push_back(kv.data());
  env.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    r.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
    return r;
  }
  int status = 0;
  waitpid(pid, &status, 0);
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
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return {};
  return std::string(buf.data());
}

}  // namespace window_test
