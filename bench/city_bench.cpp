// The city as the player meets it: building the whole scene from its data,
// and one frame of free play with every car in the world and every listed
// car's buyer walking in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "game/cars/car_customization_process.h"
#include "game/city/game_manager.h"
#include "game/frontend/scene_names.h"
#include "game/state/keys.h"
#include "scenes/city_scene.h"
#include "scenes/scene_list.h"

namespace {

constexpr std::string_view kLessons[] = {
    keys::Tut_Controls, keys::Tut_GoToBusStop, keys::Tut_PurchaseCar, keys::Tut_CarWash,
    keys::Tut_Customize, keys::Tut_GetLicense, keys::Tut_Racing, keys::Tut_SellCar,
    keys::Tut_PurchaseAnotherCar, keys::Tut_Map, keys::Tut_Stunt, keys::Tut_TowTruck};

// A store folder of its own for a benchmark that uses the real file store.
struct StoreFolder {
  StoreFolder() {
    char tmpl[] = "/tmp/city_bench_XXXXXX";
    path = mkdtemp(tmpl) ? tmpl : "/tmp/city_bench_fallback";
    std::filesystem::create_directories(path);
  }
  ~StoreFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

std::unique_ptr<engine::Engine> FreePlayCity(bool everyCarListed, const std::string& storeDir = "") {
  engine::EngineOptions o;
  if (!storeDir.empty())
    o.openStore = [storeDir](engine::Log& log) { return engine::Store::OpenFile(storeDir, log); };
  auto e = std::make_unique<engine::Engine>(std::move(o));
  scenes::RegisterScenes(e->scenes());
  engine::Store& s = e->prefs();
  for (std::string_view k : kLessons) s.SetInt(k, 1);
  s.SetInt(keys::Tutorial, 1);
  if (everyCarListed)
    for (int c = 0; c < 12; ++c) {
      s.SetInt(keys::CarMine(c), 1);
      s.SetString(keys::CarOnSale(c), keys::kTrue);
      s.SetInt(keys::CarSaleValue(c), 20000);
    }
  e->scenes().LoadScene(frontend::kCityScene);
  e->RunFrames(1);
  return e;
}

void BM_CityLoad(benchmark::State& state) {
  for (auto _ : state) {
    auto e = FreePlayCity(false);
    benchmark::DoNotOptimize(GameManager::Instance(*e));
  }
}
BENCHMARK(BM_CityLoad)->Unit(benchmark::kMillisecond);

// Every car owned and listed, the buyers sent after their 5 s: a frame while
// they walk in.
void BM_CityFrameEveryCarAndBuyer(benchmark::State& state) {
  auto e = FreePlayCity(true);
  e->RunFor(6.0);
  for (auto _ : state) e->Frame(1.0 / 120.0);
}
BENCHMARK(BM_CityFrameEveryCarAndBuyer)->Unit(benchmark::kMicrosecond);

// The frame the player gets: the program's own 1/60 s step (a physics step
// most frames), the real SQLite store in a folder of its own, every car
// listed and the buyers arrived and standing by them. The mean of such a
// run hides its hitches, so the median, the 99th and 99.9th percentile and
// the worst frame are reported as well (counters, in microseconds).
void BM_CityFrameAtProgramStep(benchmark::State& state) {
  StoreFolder folder;
  auto e = FreePlayCity(true, folder.path);
  e->RunFor(60.0);
  std::vector<double> us;
  us.reserve(1 << 16);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    e->Frame(1.0 / 60.0);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us.empty() ? 0.0 : us[std::min(us.size() - 1, size_t(q * double(us.size())))]; };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["p999_us"] = at(0.999);
  state.counters["worst_us"] = us.empty() ? 0.0 : us.back();
}
BENCHMARK(BM_CityFrameAtProgramStep)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
