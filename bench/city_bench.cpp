// The city as the player meets it: building the whole scene from its data,
// and frames of free play -- every car in the world, the listed cars' buyers
// standing by them, on the real SQLite store -- with the player on foot and
// with the player driving.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>

#include "bench/alloc_count.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/script/script_runner.h"
#include "game/cars/car_customization_process.h"
#include "game/city/game_manager.h"
#include "game/city/script_actors.h"
#include "game/frontend/scene_names.h"
#include "game/state/keys.h"
#include "platform/vehicle/car_controller.h"
#include "scenes/city_scene.h"
#include "scenes/scene_list.h"
#include "tests/support/steering.h"

namespace {

// Times this thread was made to give up its core so far.
long InvoluntarySwitches() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_nivcsw;
}

constexpr std::string_view kLessons[] = {
    keys::Tut_Controls, keys::Tut_GoToBusStop, keys::Tut_PurchaseCar, keys::Tut_CarWash,
    keys::Tut_Customize, keys::Tut_GetLicense, keys::Tut_Racing, keys::Tut_SellCar,
    keys::Tut_PurchaseAnotherCar, keys::Tut_Map, keys::Tut_Stunt, keys::Tut_TowTruck};

constexpr int kCars = 12;
constexpr double kStep = 1.0 / 60.0;  // the program's frame
// The car the player drives: the last of the front row of the garage
// points, with open ground ahead of it. Every other car is listed.
constexpr int kDrivenCar = 7;
constexpr const char* kDrivenCarName = "Car_7_Wagon";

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

// `listed`: which cars the player owns and has put on sale; `owned`: which
// he owns at all.
std::unique_ptr<engine::Engine> FreePlayCity(uint32_t owned, uint32_t listed, const std::string& storeDir = "") {
  engine::EngineOptions o;
  if (!storeDir.empty())
    o.openStore = [storeDir](engine::Log& log) { return engine::Store::OpenFile(storeDir, log); };
  auto e = std::make_unique<engine::Engine>(std::move(o));
  scenes::RegisterScenes(e->scenes());
  engine::Store& s = e->prefs();
  for (std::string_view k : kLessons) s.SetInt(k, 1);
  s.SetInt(keys::Tutorial, 1);
  for (int c = 0; c < kCars; ++c) {
    if (!(owned >> c & 1u)) continue;
    s.SetInt(keys::CarMine(c), 1);
    if (listed >> c & 1u) {
      s.SetString(keys::CarOnSale(c), keys::kTrue);
      s.SetInt(keys::CarSaleValue(c), 20000);
    }
  }
  e->scenes().LoadScene(frontend::kCityScene);
  e->RunFrames(1);
  return e;
}

constexpr uint32_t kAll = (1u << kCars) - 1;

// Run under `taskset -c A,B`, the frames run on A alone once the city (and
// with it the store's worker thread, which keeps A and B) is up, the way
// the game's frame and its store worker share a machine. Under a single
// core everything shares it. Puts the thread back as it was at the end.
class FrameCore {
 public:
  FrameCore() {
    if (pthread_getaffinity_np(pthread_self(), sizeof was_, &was_) != 0) return;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &was_)) continue;
      if (core_ < 0) {
        core_ = cpu;
      } else {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core_, &one);
        pinned_ = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
        return;
      }
    }
  }
  ~FrameCore() {
    if (pinned_) pthread_setaffinity_np(pthread_self(), sizeof was_, &was_);
  }
  // The core the frames ran on alone, or -1 when they shared every core.
  int core() const { return pinned_ ? core_ : -1; }

 private:
  cpu_set_t was_{};
  int core_ = -1;
  bool pinned_ = false;
};

// Frame times and allocations of a run, reported as counters: the mean of
// such a run hides its hitches, so the median, the 99th and 99.9th
// percentile and the worst frame are given (microseconds), with the heap
// allocations per frame (mean and most).
struct FrameRecord {
  std::vector<double> us;
  std::vector<uint32_t> allocs;
  explicit FrameRecord(size_t frames) {
    us.reserve(frames);
    allocs.reserve(frames);
  }
  template <class F>
  void Measure(F&& frame) {
    const uint64_t a0 = bench::Allocations();
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    const auto t1 = std::chrono::steady_clock::now();
    const uint64_t a1 = bench::Allocations();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    allocs.push_back(static_cast<uint32_t>(a1 - a0));
  }
  void Report(benchmark::State& state) {
    if (us.empty()) return;
    double total = 0;
    for (double u : us) total += u;
    uint64_t allocTotal = 0;
    for (uint32_t a : allocs) allocTotal += a;
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, size_t(q * double(us.size())))]; };
    state.counters["mean_us"] = total / double(us.size());
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["worst_us"] = us.back();
    state.counters["allocs_per_frame"] = double(allocTotal) / double(allocs.size());
    state.counters["allocs_max"] = *std::max_element(allocs.begin(), allocs.end());
  }
};

void BM_CityLoad(benchmark::State& state) {
  for (auto _ : state) {
    auto e = FreePlayCity(0, 0);
    benchmark::DoNotOptimize(GameManager::Instance(*e));
  }
}
BENCHMARK(BM_CityLoad)->Unit(benchmark::kMillisecond);

// Every car owned and listed, the buyers sent after their 5 s: a frame while
// they walk in.
void BM_CityFrameEveryCarAndBuyer(benchmark::State& state) {
  auto e = FreePlayCity(kAll, kAll);
  e->RunFor(6.0);
  for (auto _ : state) e->Frame(1.0 / 120.0);
}
BENCHMARK(BM_CityFrameEveryCarAndBuyer)->Unit(benchmark::kMicrosecond);

// The program's own 1/60 s step (a physics step most frames), the real
// SQLite store in a folder of its own, every car listed and the buyers
// arrived and standing by them, the player on foot by the office.
void BM_CityFrameAtProgramStep(benchmark::State& state) {
  StoreFolder folder;
  auto e = FreePlayCity(kAll, kAll, folder.path);
  FrameCore core;
  e->RunFor(60.0);
  FrameRecord record(size_t(state.max_iterations));
  for (auto _ : state) record.Measure([&] { e->Frame(kStep); });
  record.Report(state);
  state.counters["frame_cpu"] = core.core();
}
BENCHMARK(BM_CityFrameAtProgramStep)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// Free play with nothing moving: the player stands on foot by the office,
// no car listed and so no buyer, at the program's step on the real store.
void BM_CityIdleFreePlayFrame(benchmark::State& state) {
  StoreFolder folder;
  auto e = FreePlayCity(0, 0, folder.path);
  FrameCore core;
  e->RunFor(10.0);
  FrameRecord record(size_t(state.max_iterations));
  const bool sites = getenv("CITY_BENCH_ALLOC_SITES") != nullptr;
  if (sites) bench::TraceAllocations(true);
  for (auto _ : state) record.Measure([&] { e->Frame(kStep); });
  if (sites) bench::PrintAllocationSites(40);
  record.Report(state);
  state.counters["frame_cpu"] = core.core();
}
BENCHMARK(BM_CityIdleFreePlayFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// ---- the player driving ------------------------------------------------------

// A lap of the roads west of the office: the avenue's crossing, west to the
// west street, down it to the south street, east along it and back up the
// north-south avenue. Clear of the pumps, the car wash, the garage door, the
// lot's slots and the challenge start points, so nothing stops the car.
constexpr std::array<engine::Vector3, 4> kLap = {{{-2, 0, -2}, {-78, 0, -2}, {-78, 0, -78}, {-2, 0, -78}}};
// From the garage points to the lap: south past the office's side, then
// west along the avenue.
constexpr std::array<engine::Vector3, 3> kWayOut = {{{104, 0, 50}, {104, 0, 2}, {60, 0, 2}}};

// The driver's hands and feet: the "Horizontal" and "Vertical" axes the car
// reads, held toward the next point of the course every frame, the
// throttle eased off for the corners.
struct Driver {
  engine::Input& in;
  vehicle::CarController& car;
  std::vector<engine::Vector3> course;
  size_t next = 0;
  size_t lapStart = 0;
  int laps = 0;

  void Steer() {
    testing_support::Bearing to = testing_support::BearingOf(*car.transform(), course[next]);
    if (to.distance < 6.f) {
      if (next + 1 < course.size()) {
        ++next;
      } else {
        next = lapStart;
        ++laps;
      }
      to = testing_support::BearingOf(*car.transform(), course[next]);
    }
    const float kmh = to.distance < 20.f || to.ahead < 0.9f ? 25.f : 45.f;
    in.SetAxis("Horizontal", to.Steer(2.5f));
    in.SetAxis("Vertical", car.speed() < kmh ? 0.7f : 0.f);
  }
};

struct DrivingCity {
  StoreFolder folder;
  std::unique_ptr<engine::Engine> e;
  std::unique_ptr<engine::ScriptRunner> runner;
  vehicle::CarController* car = nullptr;
  std::unique_ptr<Driver> driver;
  std::string failure;

  bool Run(const std::string& line) {
    engine::ScriptResult r = runner->RunLine(line);
    if (!r.ok()) failure = line + ": " + r.message + " " + r.expected + " / " + r.found;
    return r.ok();
  }

  // The player walks from the office to the car, gets in by its button and
  // drives out onto the lap; the buyers of the other cars stand by them.
  // `loaded` runs once the city (and its store) is up.
  bool Start(const std::function<void()>& loaded) {
    e = FreePlayCity(kAll, kAll & ~(1u << kDrivenCar), folder.path);
    loaded();
    runner = std::make_unique<engine::ScriptRunner>(*e);
    AttachScriptActors(*runner, *e);
    const std::string car = std::string("**/allCars/") + kDrivenCarName;
    if (!Run("wait 8") || !Run("walk-to 102,0,50 40") || !Run("walk-to " + car + "/carExitPoint 20") ||
        !Run("wait 0.3") || !Run("click **/getIncarButton") || !Run("wait 0.5") || !Run("expect-active **/car_canvas"))
      return false;
    GameManager* gm = GameManager::Instance(*e);
    this->car = gm ? GameManager::ControllerOf(gm->allCars.at(kDrivenCar).get()) : nullptr;
    if (!this->car) {
      failure = "no car controller";
      return false;
    }
    driver = std::make_unique<Driver>(Driver{e->input(), *this->car, {}});
    for (const auto& p : kWayOut) driver->course.push_back(p);
    driver->lapStart = driver->course.size();
    for (const auto& p : kLap) driver->course.push_back(p);
    // Out onto the lap and once round it, so the frames measured are laps.
    while (driver->next < driver->lapStart + kLap.size() - 1 && e->time().frameCount() < 200000) Frame();
    return Driving();
  }

  void Frame() {
    driver->Steer();
    e->Frame(kStep);
  }

  // Still in the driver's seat, the car under way on the road.
  bool Driving() {
    if (!runner->RunLine("expect-active **/car_canvas").ok()) {
      failure = "the driving HUD went away";
      return false;
    }
    const engine::Vector3 at = car->transform()->position();
    if (std::fabs(at.y) > 3.f || at.x < -90 || at.x > 110 || at.z < -90 || at.z > 75) {
      failure = "the car left the course, at " + std::to_string(at.x) + ", " + std::to_string(at.z);
      return false;
    }
    return true;
  }
};

// The frame the player gets while driving: seated in a car, throttle and
// steering through the input axes the car reads, round a lap of the roads;
// the eleven other cars listed with their buyers standing by them, the real
// SQLite store in a temporary folder, the program's 1/60 s step.
void BM_CityFrameDriving(benchmark::State& state) {
  DrivingCity city;
  std::unique_ptr<FrameCore> core;
  if (!city.Start([&] { core = std::make_unique<FrameCore>(); })) {
    state.SkipWithError(city.failure.c_str());
    for (auto _ : state) {
    }
    return;
  }
  FrameRecord record(size_t(state.max_iterations));
  const int laps = city.driver->laps;
  int commits = 0;
  city.e->prefs().SetCommitObserver([&](const engine::Store&) { ++commits; });
  // CITY_BENCH_ALLOC_SITES=1 prints where the frames' allocations come from;
  // CITY_BENCH_SLOW_US=N names every frame slower than N microseconds.
  const bool sites = getenv("CITY_BENCH_ALLOC_SITES") != nullptr;
  const double slow = getenv("CITY_BENCH_SLOW_US") ? std::atof(getenv("CITY_BENCH_SLOW_US")) : 0.0;
  if (sites) bench::TraceAllocations(true);
  for (auto _ : state) {
    city.driver->Steer();
    const int before = commits;
    const long switchesBefore = slow > 0 ? InvoluntarySwitches() : 0;
    record.Measure([&] { city.e->Frame(kStep); });
    // A frame the scheduler took the core from is the machine's, not ours.
    if (slow > 0 && record.us.back() > slow)
      std::fprintf(stderr, "frame %d: %.0f us, %u allocations, %d commits, %ld times preempted\n",
                   city.e->time().frameCount(), record.us.back(), record.allocs.back(), commits - before,
                   InvoluntarySwitches() - switchesBefore);
  }
  if (sites) bench::PrintAllocationSites(40);
  if (!city.Driving()) state.SkipWithError(city.failure.c_str());
  state.counters["laps"] = city.driver->laps - laps;
  state.counters["frame_cpu"] = core ? core->core() : -1;
  state.counters["commits"] = commits;
  record.Report(state);
}
BENCHMARK(BM_CityFrameDriving)->Unit(benchmark::kMicrosecond)->Iterations(60000);

}  // namespace
