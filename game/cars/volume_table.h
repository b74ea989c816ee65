#pragma once
// Which city feature answers a trigger volume, by the volume's tag.
//
// The car and the on-foot player only count their overlaps (a volume is met
// on the first of their colliders to enter and left on the last to leave);
// what a volume does belongs to the feature that registers its tag here.
// A volume whose feature cannot serve it is closed with one line in the log,
// and the player keeps the car or his feet as they were.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {
class Log;
class SceneObject;
}  // namespace engine
class Car_Col_Detection;

class VolumeTable {
 public:
  // A car met (or left) `volume`.
  using CarHandler = std::function<void(Car_Col_Detection& car, engine::SceneObject& volume)>;
  // The player on foot met (or left) `volume`; `point` is what it stands for
  // (a car's root for the car, its seller and its buyer; else the volume).
  using FootHandler = std::function<void(engine::SceneObject& volume, engine::SceneObject& point)>;

  struct ForCar {
    CarHandler enter, exit;
  };
  struct ForFoot {
    FootHandler enter, exit;
  };

  void OnCar(std::string tag, CarHandler enter, CarHandler exit = {});
  void OnFoot(std::string tag, FootHandler enter, FootHandler exit = {});

  // Null when no feature answers volumes of that tag.
  const ForCar* Car(std::string_view tag) const;
  const ForFoot* Foot(std::string_view tag) const;

  // Switches `volume` off with one line saying why, for a feature that
  // cannot serve what the volume offers.
  static void Close(engine::Log& log, engine::SceneObject& volume, std::string_view why);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, ForCar, Hash, std::equal_to<>> car_;
  std::unordered_map<std::string, ForFoot, Hash, std::equal_to<>> foot_;
};
