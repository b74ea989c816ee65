/*
 * Sets the sprite's alpha from the distance to the car each frame, until the car is within
 * minDistance and a flag ends the updates. The car is looked up once, in Start.
 */
#include "game/presentation/arrow.h"

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/media/sprite_renderer.h"
#include "game/city/game_manager.h"

float Arrow::AlphaAt(float distance) const {
  const float span = maxDistance - minDistance;
  if (span == 0.f) return 0.f;
  // With the defaults 10 and 1, a distance of 5.5 gives 4.5 / 9 = 0.5.
  return engine::mathf::Clamp((distance - minDistance) / span, 0.f, 1.f);
}

void Arrow::Start() {
  sprite = GetComponent<engine::SpriteRenderer>();
  if (GameManager* gm = GameManager::Instance(engine())) car = gm->car;
}

void Arrow::Update() {
  if (hasFadedOut) return;
  engine::SceneObject* target = car.get();
  engine::SpriteRenderer* s = sprite.get();
  if (!target || !s) return;
  const float d = engine::Vector3::Distance(transform()->position(), target->transform()->position());
  s->color.a = AlphaAt(d);
  if (d <= minDistance) hasFadedOut = true;
}
