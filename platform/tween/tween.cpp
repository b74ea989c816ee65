/*
 * Moves a factor between 0 and 1 over time, eases it and hands the result to Apply, which each
 * tween type overrides to blend its own property. Play sets the direction and delay, Update
 * advances the factor and handles the ends it reaches, and Sample sets it directly. The helpers at
 * the bottom load a scripted tween with the property's current value and restart it.
 */
#include "platform/tween/tween.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace tween {

using engine::Vector3;

float Evaluate(Ease ease, float t) {
  t = engine::mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InOutSine:
      return 0.5f - 0.5f * std::cos(engine::kPi * t);
    // Runs past 1 before settling: at t = 0.5, u is -0.5 and the result is 1 - 0.338 + 0.425,
    // about 1.09.
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1.f;
      float u = t - 1.f;
      return 1.f + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

void Tween::OnEnable() {
  if (playOnEnable) Restart();
}

// Keeps factor_, so a change of direction midway goes on from there, but the delay and the leg
// count start afresh.
void Tween::Play(bool forward) {
  forward_ = forward;
  playing_ = true;
  wait_ = delay;
  legs_ = 0;
  // A looping tween asked to run from the end it stands at starts over.
  if (style == Style::Loop) {
    if (forward && factor_ >= 1.f) factor_ = 0.f;
    if (!forward && factor_ <= 0.f) factor_ = 1.f;
  }
}

void Tween::PlayForward() { Play(true); }
void Tween::PlayBackward() { Play(false); }

void Tween::Restart() {
  ResetToBeginning();
  PlayForward();
}

void Tween::ResetToBeginning() {
  playing_ = false;
  Sample(0.f);
}

void Tween::Finish() {
  Sample(forward_ ? 1.f : 0.f);
  playing_ = false;
  onFinished.Invoke();
}

void Tween::Sample(float t) {
  factor_ = engine::mathf::Clamp01(t);
  Apply(Evaluate(ease, factor_));
}

void Tween::Update() {
  if (!playing_) return;
  float dt = ignoreTimeScale ? time().unscaledDeltaTime() : time().deltaTime();
  if (wait_ > 0.f) {
    wait_ -= dt;
    if (wait_ > 0.f) return;
    // wait_ is now zero or negative, and the overshoot is spent on the move: 0.1 s left and a 0.25
    // s frame give 0.15 s.
    dt = -wait_;
    wait_ = 0.f;
  }
  // With no duration the step is 2, which passes either end from anywhere in 0..1, so one frame is
  // enough.
  float step = duration > 0.f ? dt / duration : 2.f;
  float f = factor_ + (forward_ ? step : -step);
  bool done = false;
  // Each pass handles one end reached; a long frame may pass several.
  for (int guard = 0; guard < 64 && (f > 1.f || f < 0.f || (duration <= 0.f && !done)); ++guard) {
    bool atEnd = forward_ ? f >= 1.f : f <= 0.f;
    if (!atEnd) break;
    if (style == Style::Once) {
      f = forward_ ? 1.f : 0.f;
      done = true;
      break;
    }
    ++legs_;
    if (loops > 0 && legs_ >= loops) {
      f = forward_ ? 1.f : 0.f;
      done = true;
      break;
    }
    if (style == Style::Loop) {
      f += forward_ ? -1.f : 1.f;
    } else {
      // Mirrors the overrun about the end just passed: forwards 1.3 becomes 0.7, backwards -0.2
      // becomes 0.2.
      f = forward_ ? 2.f - f : -f;
      forward_ = !forward_;
    }
    // With no duration the loop condition would stay true, so such a tween takes one leg a frame.
    if (duration <= 0.f) break;
  }
  factor_ = engine::mathf::Clamp01(f);
  Apply(Evaluate(ease, factor_));
  if (done) {
    // Cleared before the listeners run, so one that plays the tween again keeps it playing.
    playing_ = false;
    onFinished.Invoke();
  }
}

void TweenPosition::Apply(float e) {
  Vector3 p = Vector3::LerpUnclamped(from, to, e);
  if (worldSpace)
    transform()->SetPosition(p);
  else
    transform()->SetLocalPosition(p);
}

void TweenScale::Apply(float e) { transform()->SetLocalScale(Vector3::LerpUnclamped(from, to, e)); }

void TweenRotation::Apply(float e) {
  transform()->SetLocalRotation(engine::Quaternion::Euler(Vector3::LerpUnclamped(from, to, e)));
}

void TweenAlpha::Apply(float e) {
  float a = from + (to - from) * e;
  engine::SceneObject* o = gameObject();
  if (auto* group = o->GetComponent<engine::CanvasGroup>()) {
    // e may pass 1 with OutBack, so the alpha is clamped where it is written.
    group->alpha = engine::mathf::Clamp01(a);
    return;
  }
  auto graphics = includeChildren ? o->GetComponentsInChildren<engine::Graphic>(true) : o->GetComponents<engine::Graphic>();
  for (auto* g : graphics) g->color.a = engine::mathf::Clamp01(a);
  if (auto* s = o->GetComponent<engine::SpriteRenderer>()) s->color.a = engine::mathf::Clamp01(a);
}

namespace {
// Reusing the marked tween keeps a second call from adding another that would write the same
// property beside the first.
template <class T>
T* Scripted(engine::SceneObject* object) {
  if (!object) return nullptr;
  for (T* t : object->GetComponents<T>())
    if (t->scripted) return t;
  T* t = object->AddComponent<T>();
  t->scripted = true;
  return t;
}

// Delay, ease and style are reset because a reused tween still has those of its last run;
// onFinished and ignoreTimeScale are left as they were.
template <class T, class V>
T* Start(T* t, V from, V to, float duration) {
  if (!t) return nullptr;
  t->from = from;
  t->to = to;
  t->duration = duration;
  t->delay = 0.f;
  t->ease = Ease::Linear;
  t->SetOnce();
  t->Restart();
  return t;
}
}  // namespace

TweenPosition* MoveLocal(engine::SceneObject* object, Vector3 to, float duration) {
  TweenPosition* t = Scripted<TweenPosition>(object);
  if (!t) return nullptr;
  // Set before Start, whose Restart already writes the start position in the chosen space.
  t->worldSpace = false;
  return Start(t, object->transform()->localPosition(), to, duration);
}

TweenPosition* Move(engine::SceneObject* object, Vector3 to, float duration) {
  TweenPosition* t = Scripted<TweenPosition>(object);
  if (!t) return nullptr;
  t->worldSpace = true;
  return Start(t, object->transform()->position(), to, duration);
}

TweenScale* ScaleTo(engine::SceneObject* object, Vector3 to, float duration) {
  TweenScale* t = Scripted<TweenScale>(object);
  return t ? Start(t, object->transform()->localScale(), to, duration) : nullptr;
}

TweenRotation* RotateLocal(engine::SceneObject* object, Vector3 toEuler, float duration) {
  TweenRotation* t = Scripted<TweenRotation>(object);
  return t ? Start(t, object->transform()->localEulerAngles(), toEuler, duration) : nullptr;
}

TweenAlpha* AlphaTo(engine::SceneObject* object, float to, float duration) {
  TweenAlpha* t = Scripted<TweenAlpha>(object);
  if (!t) return nullptr;
  // Read in the order Apply looks: group first, then a graphic, then the sprite; with none of them
  // the fade starts from 1.
  float from = 1.f;
  if (auto* group = object->GetComponent<engine::CanvasGroup>())
    from = group->alpha;
  else if (auto* g = object->GetComponent<engine::Graphic>())
    from = g->color.a;
  else if (auto* s = object->GetComponent<engine::SpriteRenderer>())
    from = s->color.a;
  return Start(t, from, to, duration);
}

void Cancel(engine::SceneObject* object) {
  if (!object) return;
  for (Tween* t : object->GetComponents<Tween>()) t->Pause();
}

Tween* Of(engine::SceneObject* object) { return object ? object->GetComponent<Tween>() : nullptr; }

}  // namespace tween
