#pragma once
// The parking level list a car stopped at the parking challenge point
// opens: the first "UnlockedParkingLevel" level buttons open (their lock
// overlays, each button's second child, hidden), the rest locked. A level
// picked is stored as "ParkingLevels" and, after the loading overlay's two
// seconds, the test starts; BACK gives the car back at the entrance.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Button;
}

class ParkingLvlSelection : public engine::Behaviour {
 public:
  // The first picker created on `engine` (null once its scene is gone).
  static ParkingLvlSelection* instance(engine::Engine& engine);

  engine::Ref<engine::SceneObject> loading;
  std::vector<engine::Ref<engine::Button>> levels;

  void LoadLevel(int levelNumber);
  void BackButton();

  void Awake() override;
  void OnEnable() override;

 private:
  void ShowLocks();
  bool loadingLevel_ = false;
};
