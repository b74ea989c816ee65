#pragma once
// Slides the main texture of the object's mesh along, so painted arrows seem
// to run towards where the driver should go. Off, it leaves the offset where
// it stopped; whoever switches it off puts the offset back.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

class ScrollingTexture : public engine::Behaviour {
 public:
  engine::Vector2 speed{0.f, 1.f};  // texture units per second

  void Update() override;
};
