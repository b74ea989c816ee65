#pragma once
// The city loaded the way a launch brings it up: the ad layer's services
// first, then "DADodi", with readers for the cars and a few player moves.
#include <array>
#include <iterator>
#include <string_view>

#include "engine/core/engine.h"
#include "game/cars/car_customization_process.h"
#include "game/city/game_manager.h"
#include "game/city/tutorial_lessons.h"
#include "game/state/keys.h"
#include "platform/vehicle/car_controller.h"
#include "scenes/prefabs/ad_layer_prefab.h"
#include "tests/support/game_harness.h"

namespace testing_support {

class CityHarness : public GameHarness {
 public:
  CityHarness() {
    AddScene("Services", [](engine::Scene& s) { scenes::CreateAdLayer(s); });
  }
  // The lesson flags in the tutorial's order, read from its lesson table.
  static constexpr auto kLessons = [] {
    std::array<std::string_view, std::size(city::kLessons)> flags{};
    for (size_t i = 0; i < flags.size(); ++i) flags[i] = city::kLessons[i].flag;
    return flags;
  }();
  // Every lesson done: the city in free play.
  void FinishTutorial() {
    for (std::string_view k : kLessons) prefs().SetInt(k, 1);
    prefs().SetInt(city::kTutorialDoneFlag, 1);
  }
  // The lessons before `lesson` done, so the city resumes at it.
  void FinishLessonsBefore(std::string_view lesson) {
    for (std::string_view k : kLessons) {
      if (k == lesson) break;
      prefs().SetInt(k, 1);
    }
  }
  void Enter() {
    ASSERT_TRUE(Load("Services"));
    ASSERT_TRUE(Load("DADodi"));
    Tick(0.1);
  }
  // The car stood in a slot of the lot at `pos`, heading `yaw`, when the
  // game was left (the pose a slot stores).
  void StoreParkedPose(int car, engine::Vector3 pos, float yaw) {
    prefs().SetString(keys::CarIsParked(car), keys::kTrue);
    const engine::Quaternion q = engine::Quaternion::Euler(0, yaw, 0);
    prefs().SetFloat(keys::CarPOSX(car), pos.x);
    prefs().SetFloat(keys::CarPOSY(car), pos.y);
    prefs().SetFloat(keys::CarPOSZ(car), pos.z);
    prefs().SetFloat(keys::CarROTX(car), q.x);
    prefs().SetFloat(keys::CarROTY(car), q.y);
    prefs().SetFloat(keys::CarROTZ(car), q.z);
    prefs().SetFloat(keys::CarROTW(car), q.w);
  }
  GameManager& gm() { return *GameManager::Instance(engine()); }
  engine::SceneObject* Car(int i) { return gm().allCars.at(static_cast<size_t>(i)).get(); }
  CarCustomizationProcess* Record(int i) { return Car(i)->GetComponent<CarCustomizationProcess>(); }
  vehicle::CarController* Controller(int i) { return Car(i)->GetComponent<vehicle::CarController>(); }
  // Beside the car's driver door, clear of its seller.
  void WalkUpTo(int i) {
    const engine::Transform* t = Car(i)->transform();
    const engine::Vector3 p = t->position() - t->right() * 1.8f;
    ASSERT_TRUE(Place("**/player", p.x, p.y, p.z));
    Tick(0.1);
  }
};

}  // namespace testing_support
