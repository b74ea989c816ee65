#pragma once
// A buyer figure of a listed car: hidden at its waiting point until sent,
// it walks in along its waypoints to the car, waits there to be talked to
// (tagged "Buyer"), and after a refusal walks away to its way-back point,
// disappears, and has the next buyer sent 10 s later.
//
// Between its position and the next path point the figure follows the
// walking path of the physics world, so it goes round buildings instead of
// through them. Its trigger volume is what the player's on-foot trigger
// meets; that trigger reads the tag when it is entered, so every change of
// tag leaves and re-enters the volume (a player already standing beside the
// car meets the buyer he has just become).
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {
class Animator;
}

class Buyer_AI : public engine::Behaviour {
 public:
  static constexpr float kArriveDistance = 0.1f;
  static constexpr float kRotSpeedIn = 20.f;     // degrees per second
  static constexpr float kRotSpeedBack = 100.f;
  static constexpr float kNextBuyerDelay = 10.f;  // after he has gone

  engine::Ref<engine::Transform> buyerOnPoint;
  std::vector<engine::Ref<engine::Transform>> waypoints;
  std::vector<engine::Ref<engine::Transform>> backward_Waypoints;
  int index_ = 0;
  engine::Ref<engine::Animator> anim;
  float speed = 1.5f;
  float rotSpeed = kRotSpeedIn;
  bool isForwardMoving = true;
  bool isWalking = true;
  float dist = 0.f;

  // Sends the figure away (the sale conversation closed without a sale).
  // A hidden figure has nobody to send and is left as it is.
  void Backwards();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  // One frame's walk and turn towards `point`; true once within reach.
  bool StepTowards(engine::Transform& point, float dt);
  void PlanPath(engine::Transform& point);
  void Arrive();
  void GoneAway();
  void Retag(std::string_view tag);
  void SetAnim(std::string_view parameter, bool on);
  void WarnOnce(bool& flag, std::string_view what);

  // The walking path to the point now aimed at: its corners and the next
  // one to reach.
  engine::Ref<engine::Transform> pathFor_;
  engine::Vector3 pathGoal_;
  std::vector<engine::Vector3> corners_;
  size_t nextCorner_ = 0;

  bool warnedNoPath_ = false;
  bool warnedMissingPoint_ = false;
  bool warnedNoCar_ = false;
};
