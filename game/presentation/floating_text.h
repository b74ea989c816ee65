#pragma once
// A floating cash label ("-800", "+2500"): each time it is shown it rises a
// little and fades out, then hides itself until the wallet shows the next
// change. It runs on the real clock, so a label shown as a paused offer pays
// out still goes away.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

class FloatingText : public engine::Behaviour {
 public:
  float length = 1.6f;  // seconds from appearing to gone
  float rise = 70.f;    // canvas units it floats up over that time

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Pose(float t);

  engine::Vector2 home_{};
  engine::Color color_{};
  float elapsed_ = 0.f;
};
