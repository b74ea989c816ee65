/*
 * Turns a car's frame updates and physics callbacks into overlay cut-offs, calls on city features,
 * and events. Awake takes the starting dirt levels from the materials; Update, in the city scene
 * only, then lowers them through Dirt or raises them through Wash, with isCarWashing deciding
 * which. The trigger callbacks look up a volume's tag in the city's table and run that feature's
 * enter or exit, and overlaps_ pairs the two. Collisions either publish an obstacle hit or knock a
 * tree over.
 */
#include "game/cars/car_col_detection.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/shown.h"
#include "engine/core/transform.h"
#include "engine/media/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/car_city.h"
#include "game/cars/volume_table.h"
#include "game/events/game_events.h"
#include "game/frontend/scene_names.h"
#include "platform/vehicle/car_controller.h"

namespace {

using engine::SceneObject;

constexpr int kLastMenuScene = 4;  // scenes after it are missions
constexpr float kMissionSoundDelay = 10.f;

using engine::SetShown;

}  // namespace

// ---- creation -------------------------------------------------------------------

void Car_Col_Detection::Awake() {
  // A controller assigned beforehand is kept; the search runs only when there is none.
  if (!carController) carController = GetComponentInParent<vehicle::CarController>();
  RegisterMethod("CarSoundOn", [this] { CarSoundOn(); });

  // A car outside any scene gets -1, which matches neither branch below.
  const int scene = gameObject()->scene() ? gameObject()->scene()->buildIndex() : -1;
  if (scene == frontend::kCityBuildIndex) {
    if (mudMaterial) mudValue = mudMaterial->GetFloat(engine::Material::kCutoff);
    if (dustMaterial) dustValue = dustMaterial->GetFloat(engine::Material::kCutoff);
    if (mudBody && mudValue < kDirtShown && !mudBody->activeSelf()) mudBody->SetActive(true);
    if (dustBody && dustValue < kDirtShown && !dustBody->activeSelf()) dustBody->SetActive(true);
  } else if (scene > kLastMenuScene && rc2) {
    // Build index 5 and up get the sound after 10 s, index 4 does not. The call goes by name, so
    // the method must be registered first.
    Invoke("CarSoundOn", kMissionSoundDelay);
  }
}

void Car_Col_Detection::SetDirt(float mud, float dust) {
  mudValue = mud;
  dustValue = dust;
  if (mudMaterial) mudMaterial->SetFloat(engine::Material::kCutoff, mud);
  if (dustMaterial) dustMaterial->SetFloat(engine::Material::kCutoff, dust);
}

void Car_Col_Detection::ShowDirt(bool shown) {
  engine::SetShown(mudBody, shown);
  engine::SetShown(dustBody, shown);
}

void Car_Col_Detection::CarSoundOn() { SetShown(rc2.get(), true); }

// ---- once per frame ---------------------------------------------------------

void Car_Col_Detection::Update() {
  if (!inCity()) return;
  const float dt = time().deltaTime();
  Dirt(dt);
  if (isCarWashing) Wash(dt);
}

// Exactly 70 km/h collects nothing, and a wash in progress stops collecting, so Dirt and Wash
// never pull the cut-offs both ways in one frame.
void Car_Col_Detection::Dirt(float dt) {
  vehicle::CarController* controller = carController.get();
  if (!controller || isCarWashing || controller->speed() <= kDirtySpeed) return;
  auto collect = [&](const engine::Ref<SceneObject>& body, const std::shared_ptr<engine::Material>& material,
                     float& value, float floor) {
    // The overlay is tested against the value the previous frame left. From clean, falling from 1
    // to 0.9 at 0.0002 a second takes about 500 s of fast driving.
    if (body && !body->activeSelf() && value < kDirtShown) body->SetActive(true);
    // A value already at or under the floor is left alone; without this test std::max would lift
    // it and make the car cleaner.
    if (value > floor) {
      // Never below the floor, however long the frame.
      value = std::max(floor, value - kDirtPerSecond * dt);
      if (material) material->SetFloat(engine::Material::kCutoff, value);
    }
  };
  // A car on mud only collects mud, even where the road would raise dust.
  if (isCar_OnMud)
    collect(mudBody, mudMaterial, mudValue, kMudFloor);
  else if (isCar_OnRoad)
    collect(dustBody, dustMaterial, dustValue, kDustFloor);
}

// Mud and dust rise together: mud at its floor of 0.299 needs about 7 s to reach 1. The meshes
// stay active; hiding them is left to ShowDirt.
void Car_Col_Detection::Wash(float dt) {
  // Clean is 1; washing goes no further.
  SetDirt(std::min(1.f, mudValue + kWashPerSecond * dt), std::min(1.f, dustValue + kWashPerSecond * dt));
}

// ---- trigger volumes --------------------------------------------------------

void Car_Col_Detection::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  CarCity* city = CarCity::Of(engine());
  if (!city) return;  // the volumes serve the city only
  SceneObject* volume = other->gameObject();
  const VolumeTable::ForCar* feature = city->volumes().Car(volume->tag());
  if (!feature) return;
  // A volume switched off by an earlier callback of this same step is gone.
  if (!other->isActiveAndEnabled()) return;
  // Counted only after the checks above, so a volume without a feature or already switched off
  // leaves no entry for the exit to find. With two colliders the count goes 1, 2, and only the
  // first runs enter.
  if (overlaps_[other]++ > 0) return;  // another of this car's colliders is already inside
  if (feature->enter) feature->enter(*this, *volume);
}

void Car_Col_Detection::OnTriggerExit(engine::Collider* other) {
  if (!other) return;
  auto it = overlaps_.find(other);
  if (it == overlaps_.end()) return;
  if (--it->second > 0) return;
  // Dropped before the city is looked up, so the count is cleared even when the city has gone. The
  // tag is read afresh below: a volume retagged meanwhile gets the exit of its new tag.
  overlaps_.erase(it);
  CarCity* city = CarCity::Of(engine());
  if (!city) return;
  SceneObject* volume = other->gameObject();
  const VolumeTable::ForCar* feature = city->volumes().Car(volume->tag());
  if (feature && feature->exit) feature->exit(*this, *volume);
}

// ---- collisions -------------------------------------------------------------

void KnockOverTree(const engine::Collision& collision) {
  engine::Rigidbody* body = collision.rigidbody;
  // A tree already knocked over is no longer kinematic, so hitting it again neither frees it nor
  // replays its sound.
  if (!body || !body->isKinematic()) return;
  body->SetKinematic(false);
  auto* sound = body->gameObject()->GetComponent<engine::AudioSource>();
  if (!sound && collision.gameObject) sound = collision.gameObject->GetComponent<engine::AudioSource>();
  if (sound && !sound->isPlaying()) sound->Play();
}

void Car_Col_Detection::OnCollisionEnter(const engine::Collision& collision) {
  SceneObject* other = collision.gameObject;
  if (!other) return;
  if (other->tag() == "Obstacle") {
    // Contacts of one obstacle closer together than this are one hit.
    constexpr double kSameContact = 1.0;
    const double now = time().time();
    // The time is renewed on each contact, counted or not. Touches at 0, 0.8 and 1.6 s are
    // therefore one hit, as each gap is under 1 s.
    auto [it, first] = obstacleTouched_.try_emplace(collision.collider, now);
    const bool fresh = first || now - it->second > kSameContact;
    it->second = now;
    // The parking test counts it, if one runs.
    if (fresh) engine().events().Publish(game_events::CarHitObstacle{carIndex()});
  } else if (other->tag() == "Tree") {
    KnockOverTree(collision);
  }
}

// ---- helpers ----------------------------------------------------------------

void Car_Col_Detection::SetKinematic(bool on) {
  // The controller, when there is one, makes the switch itself; the body is set directly only on a
  // car without one.
  if (vehicle::CarController* c = carController.get())
    c->SetKinematic(on);
  else if (auto* body = GetComponent<engine::Rigidbody>())
    body->SetKinematic(on);
}

void Car_Col_Detection::SetControllerEnabled(bool on) {
  if (vehicle::CarController* c = carController.get()) c->SetEnabled(on);
}

void Car_Col_Detection::PlaceAt(const engine::Transform& point) {
  // The record's PlaceAt also stops the body and syncs the physics world; without a record only
  // the transform moves.
  if (CarCustomizationProcess* r = record())
    r->PlaceAt(point);
  else
    transform()->SetPositionAndRotation(point.position(), point.rotation());
}

CarCustomizationProcess* Car_Col_Detection::record() const { return GetComponent<CarCustomizationProcess>(); }

int Car_Col_Detection::carIndex() const {
  // A car without a record reports index 0, so obstacle hits are still published for it.
  CarCustomizationProcess* r = record();
  return r ? r->car_Index : 0;
}

// Asks for the scene the car itself belongs to, not the engine's active one.
bool Car_Col_Detection::inCity() const {
  return gameObject()->scene() && gameObject()->scene()->buildIndex() == frontend::kCityBuildIndex;
}
