// The city as the player meets it: building the whole scene from its data,
// and one frame of free play with every car in the world and every listed
// car's buyer walking in.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

std::unique_ptr<engine::Engine> FreePlayCity(bool everyCarListed) {
  auto e = std::make_unique<engine::Engine>();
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

}  // namespace
