/*
 * Turns raw trigger overlaps into single enter and exit calls for each interaction point. Both
 * trigger events go through Dispatch, which finds the feature by the volume's tag in the city's
 * table, resolves the point and lets Touch count the overlap in contacts_; a handler runs only
 * when that count starts or ends.
 */
#include "game/cars/fp_col_detection.h"

#include <algorithm>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "game/cars/car_city.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/volume_table.h"

engine::SceneObject* FP_Col_Detection::PointOf(const std::string& tag, engine::SceneObject* volume) {
  // A car, its seller and its buyer are all the car itself to the city.
  if (tag == "Car" || tag == "Seller" || tag == "Buyer")
    if (auto* record = volume->GetComponentInParent<CarCustomizationProcess>()) return record->gameObject();
  return volume;
}

// Tag and point together form the key, so a car's "Car" and "Seller" volumes count apart even when
// both resolve to the same car. Two colliders entering give counts 1 and 2, and only the first
// returns true; as they leave, 1 returns false and 0 returns true.
bool FP_Col_Detection::Touch(const std::string& tag, engine::SceneObject* point, int delta) {
  // Entries of destroyed points are dropped here without running an exit handler.
  std::erase_if(contacts_, [](const Contact& c) { return !c.point; });
  auto it = std::find_if(contacts_.begin(), contacts_.end(),
                         [&](const Contact& c) { return c.tag == tag && c.point.get() == point; });
  if (delta > 0) {
    if (it != contacts_.end()) return ++it->count == 1;
    contacts_.push_back({tag, point, 1});
    return true;
  }
  if (it == contacts_.end()) return false;  // an exit without its enter
  if (--it->count > 0) return false;
  contacts_.erase(it);
  return true;
}

bool FP_Col_Detection::Touches(std::string_view tag) const {
  return std::any_of(contacts_.begin(), contacts_.end(), [&](const Contact& c) { return c.point && c.tag == tag; });
}

void FP_Col_Detection::OnTriggerEnter(engine::Collider* other) { Dispatch(other, +1); }

void FP_Col_Detection::OnTriggerExit(engine::Collider* other) { Dispatch(other, -1); }

void FP_Col_Detection::Dispatch(engine::Collider* other, int delta) {
  if (!other) return;
  CarCity* city = CarCity::Of(engine());
  if (!city) return;  // the points serve the city only
  const VolumeTable::ForFoot* feature = city->volumes().Foot(other->tag());
  if (!feature) return;
  engine::SceneObject* volume = other->gameObject();
  const std::string tag = other->tag();
  engine::SceneObject* point = PointOf(tag, volume);
  if (!Touch(tag, point, delta)) return;
  const VolumeTable::FootHandler& handler = delta > 0 ? feature->enter : feature->exit;
  if (handler) handler(*volume, *point);
}
