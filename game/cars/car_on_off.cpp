#include "game/cars/car_on_off.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/cars/car_customization_process.h"
#include "game/city/game_manager.h"

namespace {
constexpr std::string_view kPlayer = "Player";
constexpr std::string_view kCar = "Car";
}  // namespace

bool CarOn_Off::Counts(engine::Collider* other) {
  if (!other) return false;
  if (other->CompareTag(kPlayer)) return true;
  if (!other->CompareTag(kCar)) return false;
  // A car counts only while the player drives (the driving HUD shows).
  GameManager* gm = GameManager::instance.get();
  return gm && GameManager::IsShown(gm->car_canvas);
}

engine::SceneObject* CarOn_Off::BodyOf(engine::Collider* other) {
  if (engine::Rigidbody* body = other->attachedRigidbody()) return body->gameObject();
  return other->gameObject();
}

void CarOn_Off::OnTriggerEnter(engine::Collider* other) {
  if (!Counts(other)) return;
  engine::SceneObject* body = BodyOf(other);
  std::erase_if(visitors_, [](const Visitor& v) { return !v.body; });
  auto it = std::find_if(visitors_.begin(), visitors_.end(), [&](const Visitor& v) { return v.body.get() == body; });
  if (it == visitors_.end()) {
    visitors_.push_back({body, 1});
  } else {
    ++it->count;
  }
  ShowAll();
}

void CarOn_Off::OnTriggerExit(engine::Collider* other) {
  if (!other || !(other->CompareTag(kPlayer) || other->CompareTag(kCar))) return;
  engine::SceneObject* body = BodyOf(other);
  auto it = std::find_if(visitors_.begin(), visitors_.end(), [&](const Visitor& v) { return v.body.get() == body; });
  if (it == visitors_.end()) return;
  if (--it->count > 0) return;
  visitors_.erase(it);
  HideUnbought();
}

void CarOn_Off::ShowAll() {
  for (auto& o : objects)
    if (engine::SceneObject* car = o.get()) car->SetActive(true);
}

void CarOn_Off::HideUnbought() {
  for (auto& o : objects) {
    engine::SceneObject* car = o.get();
    if (!car) continue;
    auto* record = car->GetComponent<CarCustomizationProcess>();
    if (!record || !record->isCarPurchased) car->SetActive(false);
  }
}
