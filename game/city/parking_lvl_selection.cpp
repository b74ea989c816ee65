#include "game/city/parking_lvl_selection.h"

#include <algorithm>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/core/shown.h"
#include "engine/ui/button.h"
#include "game/cars/car_col_detection.h"
#include "game/city/city_layout.h"
#include "game/city/game_manager.h"
#include "game/city/parking.h"
#include "game/state/keys.h"
#include "platform/vehicle/car_controller.h"

namespace {

constexpr int kMostButtons = 50;
constexpr float kLoadingTime = 2.f;
constexpr int kLockOverlay = 1;  // each level button's second child
// Beyond the entrance volume's reach.
constexpr float kRearmDistance = 8.f;

engine::Routine RearmWhenAway(engine::Ref<engine::SceneObject> entrance, std::function<bool()> away) {
  co_await engine::WaitUntil(away);
  engine::SetShown(entrance.get(), true);
}

}  // namespace

ParkingLvlSelection* ParkingLvlSelection::instance(engine::Engine& engine) {
  return engine.services().Get<ParkingLvlSelection>();
}

void ParkingLvlSelection::Awake() {
  // The first one keeps the place; a later copy does not replace it.
  if (!instance(engine())) engine().services().Claim(this);
}

void ParkingLvlSelection::OnEnable() { ShowLocks(); }

void ParkingLvlSelection::ShowLocks() {
  const int unlocked = std::min(prefs().GetInt(keys::UnlockedParkingLevel), kMostButtons);
  for (size_t i = 0; i < levels.size(); ++i) {
    engine::Button* b = levels[i].get();
    if (!b) continue;
    const bool open = static_cast<int>(i) < unlocked;
    b->SetInteractable(open);
    engine::SetShown(b->gameObject()->GetChild(kLockOverlay), !open);
  }
}

void ParkingLvlSelection::LoadLevel(int levelNumber) {
  if (loadingLevel_) return;  // one level at a time
  loadingLevel_ = true;
  prefs().SetInt(keys::ParkingLevels, levelNumber);
  engine::SetShown(loading.get(), true);
  engine::Ref<ParkingLvlSelection> self(this);
  // The picker hides itself at the end, so the wait runs on the city.
  GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  gm->Invoke("ParkingLvlSelection.LoadLevel", kLoadingTime, [self] {
    ParkingLvlSelection* p = self.get();
    if (!p) return;
    p->loadingLevel_ = false;
    engine::SetShown(p->loading.get(), false);
    if (GameManager* g = GameManager::Instance(p->engine())) g->parking().Accept_Parking_Challenge_Btn();
    p->gameObject()->SetActive(false);
  });
}

void ParkingLvlSelection::BackButton() {
  GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  engine::SceneObject* car = gm->car.get();
  if (Car_Col_Detection* world = GameManager::WorldOf(car)) {
    world->SetKinematic(false);
    world->SetControllerEnabled(true);
    gm->EngineSound(*world, true);
    // The car still stands in the entrance: switched on now, it would open
    // the list again at once. It opens again once the car has driven out.
    engine::Ref<engine::SceneObject> entrance = world->parking_Racing_Collider.get();
    engine::Ref<engine::SceneObject> driven = car;
    std::function<bool()> away = [entrance, driven] {
      const engine::SceneObject* e = entrance.get();
      const engine::SceneObject* c = driven.get();
      return !e || !c || engine::Vector3::Distance(e->transform()->position(), c->transform()->position()) > kRearmDistance;
    };
    gm->StartCoroutine(RearmWhenAway(entrance, std::move(away)));
  }
  engine::SetShown(gm->ChildOf(gm->car_canvas, "car_canvas", city::layout::kCarCanvasControlGroup), true);
  GameManager::SetShown(gm->map, true);
  GameManager::SetShown(gm->cashCanvas, true);
  engine::SetShown(gm->CashChild(city::layout::kCashChildCash), true);
  engine::SetShown(gm->CashChild(city::layout::kCashChildExperience), true);
  gameObject()->SetActive(false);
}
