#include "game/cars/buyer_ai.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/media/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/cars/car_customization_process.h"

namespace {

constexpr std::string_view kBuyerTag = "Buyer";
constexpr std::string_view kUntagged = "Untagged";
constexpr std::string_view kIsWalk = "IsWalk";
constexpr std::string_view kIsIdle = "IsIdle";
// The path is planned again only when the point it leads to has moved.
constexpr float kReplanDistance = 0.05f;

}  // namespace

void Buyer_AI::Awake() {
  if (!anim) anim = GetComponent<engine::Animator>();
  isForwardMoving = true;
}

void Buyer_AI::OnEnable() {
  // A figure taken away by a sale or a withdrawal was still tagged as the
  // waiting buyer; walking in, he cannot be talked to yet.
  if (gameObject()->tag() != kUntagged) gameObject()->SetTag(std::string(kUntagged));
}

void Buyer_AI::OnDisable() {
  index_ = 0;
  isForwardMoving = true;
  isWalking = true;
  rotSpeed = kRotSpeedIn;
  pathFor_ = nullptr;
  corners_.clear();
  if (engine::Transform* wait = buyerOnPoint.get())
    transform()->SetPositionAndRotation(wait->position(), wait->rotation());
}

void Buyer_AI::Update() {
  const float dt = time().deltaTime();
  if (isForwardMoving) {
    if (index_ >= static_cast<int>(waypoints.size())) {
      Arrive();
      return;
    }
    if (!isWalking) return;
    SetAnim(kIsWalk, true);
    engine::Transform* point = waypoints[static_cast<size_t>(index_)].get();
    if (!point) {
      WarnOnce(warnedMissingPoint_, "a waypoint is missing; skipped");
      ++index_;
      return;
    }
    if (StepTowards(*point, dt)) ++index_;
  } else if (isWalking) {
    SetAnim(kIsWalk, true);
    engine::Transform* point = backward_Waypoints.empty() ? nullptr : backward_Waypoints.front().get();
    if (!point) {
      WarnOnce(warnedMissingPoint_, "no way-back point; leaves where he stands");
      GoneAway();
      return;
    }
    if (StepTowards(*point, dt)) GoneAway();
  }
}

bool Buyer_AI::StepTowards(engine::Transform& point, float dt) {
  engine::Transform* t = transform();
  const engine::Vector3 goal = point.position();
  if (pathFor_.get() != &point || engine::Vector3::Distance(goal, pathGoal_) > kReplanDistance) PlanPath(point);

  // The step's length is spent along the path's corners; the last corner
  // is the point itself, so the figure never walks past it.
  float budget = std::max(0.f, speed) * dt;
  engine::Vector3 pos = t->position();
  while (budget > 0.f && nextCorner_ < corners_.size()) {
    const engine::Vector3 corner = corners_[nextCorner_];
    const float d = engine::Vector3::Distance(pos, corner);
    if (d <= budget) {
      pos = corner;
      budget -= d;
      ++nextCorner_;
    } else {
      pos = engine::Vector3::MoveTowards(pos, corner, budget);
      budget = 0.f;
    }
  }
  t->SetPosition(pos);
  t->SetRotation(engine::Quaternion::RotateTowards(t->rotation(), point.rotation(), rotSpeed * dt));
  dist = engine::Vector3::Distance(pos, goal);
  return dist <= kArriveDistance;
}

void Buyer_AI::PlanPath(engine::Transform& point) {
  pathFor_ = &point;
  pathGoal_ = point.position();
  const engine::Vector3 from = transform()->position();
  corners_.clear();
  nextCorner_ = 1;  // the first corner is where the figure stands
  if (!engine().physics().CalculatePath(from, pathGoal_, corners_) || corners_.size() < 2) {
    // A buyer who stood still for want of a path would hold the listing
    // forever; he walks the straight line instead.
    WarnOnce(warnedNoPath_, "no walking path to his next point; walks straight there");
    corners_ = {from, pathGoal_};
  }
  corners_.back() = pathGoal_;
}

void Buyer_AI::Arrive() {
  if (isWalking) {
    isWalking = false;
    SetAnim(kIsWalk, false);
    SetAnim(kIsIdle, true);
  }
  Retag(kBuyerTag);
}

void Buyer_AI::Backwards() {
  if (!gameObject()->activeInHierarchy()) return;
  isForwardMoving = false;
  rotSpeed = kRotSpeedBack;
  Retag(kUntagged);
  SetAnim(kIsIdle, false);
  isWalking = true;
  index_ = 0;
}

void Buyer_AI::GoneAway() {
  SetAnim(kIsWalk, false);
  SetAnim(kIsIdle, true);
  isWalking = false;
  // The next buyer comes to this figure's own car: the city's current car
  // may be another one by now if the player has walked on.
  if (auto* car = GetComponentInParent<CarCustomizationProcess>()) {
    car->Invoke("BuyerOn", kNextBuyerDelay);
    car->isBuyerOn = false;
  } else {
    WarnOnce(warnedNoCar_, "stands under no car; no next buyer is sent");
  }
  gameObject()->SetActive(false);
}

void Buyer_AI::Retag(std::string_view tag) {
  // The on-foot trigger reads the tag when a body enters; leaving under the
  // old tag and entering again under the new one keeps it in step.
  if (gameObject()->tag() == tag) return;
  engine::Collider* volume = GetComponent<engine::Collider>();
  const bool on = volume && volume->enabled();
  if (on) volume->SetEnabled(false);
  gameObject()->SetTag(std::string(tag));
  if (on) volume->SetEnabled(true);
}

void Buyer_AI::SetAnim(std::string_view parameter, bool on) {
  if (engine::Animator* a = anim.get()) a->SetBool(parameter, on);
}

void Buyer_AI::WarnOnce(bool& flag, std::string_view what) {
  if (flag) return;
  flag = true;
  log().Warningf("{}: {}", gameObject()->name(), what);
}
