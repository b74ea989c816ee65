#include "game/cars/car_on_off.h"

#include <algorithm>

#include "engine/core/shown.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/car_city.h"

namespace {
constexpr std::string_view kPlayer = "Player";
constexpr std::string_view kCar = "Car";
}  // namespace

bool CarOn_Off::Counts(engine::Collider* other) const {
  if (!other) return false;
  if (other->CompareTag(kPlayer)) return true;
  if (!other->CompareTag(kCar)) return false;
  // A car counts only while the player drives (the driving HUD shows).
  CarCity* city = CarCity::Of(engine());
  return city && city->PlayerDriving();
}

engine::SceneObject* CarOn_Off::BodyOf(engine::Collider* other) {
  if (engine::Rigidbody* body = other->attachedRigidbody()) return body->gameObject();
  return other->gameObject();
}

CarOn_Off::Visitor* CarOn_Off::Find(engine::SceneObject* body) {
  auto it = std::find_if(visitors_.begin(), visitors_.end(), [&](const Visitor& v) { return v.body.get() == body; });
  return it == visitors_.end() ? nullptr : &*it;
}

void CarOn_Off::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  engine::SceneObject* body = BodyOf(other);
  std::erase_if(visitors_, [](const Visitor& v) { return !v.body; });
  Visitor* v = Find(body);
  // A hidden collider shown again inside: it never left.
  if (v) {
    auto back = std::find_if(v->away.begin(), v->away.end(), [&](const Away& a) { return a.collider.get() == other; });
    if (back != v->away.end()) {
      v->away.erase(back);
      ++v->count;
      return;
    }
  }
  if (!Counts(other)) return;
  if (v) {
    ++v->count;
  } else {
    visitors_.push_back({body, 1, {}});
  }
  ShowAll();
}

void CarOn_Off::OnTriggerExit(engine::Collider* other) {
  if (!other || !(other->CompareTag(kPlayer) || other->CompareTag(kCar))) return;
  Visitor* v = Find(BodyOf(other));
  if (!v) return;
  --v->count;
  // Hidden or switched off where it stood, not gone out of the volume.
  if (!other->isActiveAndEnabled()) v->away.push_back({other, false});
  Settle(*v);
}

void CarOn_Off::FixedUpdate() {
  if (visitors_.empty()) return;
  const engine::Collider* volume = GetComponent<engine::Collider>();
  for (size_t i = 0; i < visitors_.size();) {
    Visitor& v = visitors_[i];
    std::erase_if(v.away, [volume](Away& a) {
      engine::Collider* c = a.collider.get();
      if (!c) return true;  // destroyed: it is not coming back
      if (!c->isActiveAndEnabled()) {
        // Still hidden, but carried out (the player seated in a car that
        // drives off) or put down elsewhere: that is leaving too.
        a.seenBack = false;
        return volume && !volume->bounds().Intersects(c->bounds());
      }
      if (a.seenBack) return true;  // shown again, and no enter came: outside
      a.seenBack = true;
      return false;
    });
    if (!Settle(v)) ++i;
  }
}

bool CarOn_Off::Settle(Visitor& v) {
  if (v.count > 0 || !v.away.empty()) return false;
  std::erase_if(visitors_, [&](const Visitor& x) { return &x == &v; });
  HideUnbought();
  return true;
}

void CarOn_Off::ShowAll() {
  for (auto& o : objects)
    engine::SetShown(o, true);
}

void CarOn_Off::HideUnbought() {
  for (auto& o : objects) {
    engine::SceneObject* car = o.get();
    if (!car) continue;
    auto* record = car->GetComponent<CarCustomizationProcess>();
    if (!record || !record->isCarPurchased) car->SetActive(false);
  }
}
