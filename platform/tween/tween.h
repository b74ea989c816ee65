#pragma once
// The tweening library: a property of an object eased from `from` to `to`
// over `duration` seconds, after `delay`.
//
// A tween component (TweenPosition, TweenScale, TweenRotation, TweenAlpha)
// is scene data: a door, a fade panel, a pulsing text. Game code plays it:
//   tw->Restart();        // from the start, forwards
//   tw->PlayForward();    // on from where it stands towards `to`
//   tw->PlayBackward();   // back from where it stands towards `from`
//   tw->onFinished.AddListener([] { ... });
// A one-off move made by code uses the helpers at the bottom:
//   tween::MoveLocal(button, {0, -0.002f, 0.0157f}, 0.5f);
//   tween::MoveLocal(brushes, {-8.24f, 7.13f, 2.5f}, 1.f)->SetPingPong(12);
//
// Styles: Once stops at the end it ran to and raises onFinished; Loop starts
// over from the start `loops` times (0: for ever); PingPong runs there and
// back, each leg counting one of `loops` (0: for ever), and raises
// onFinished after the last leg. Time is scaled game time unless
// ignoreTimeScale, so tweens stand still while the game is paused. A tween
// samples its property only while it plays (and when Sample is called); a
// tween that is not playing leaves the property to others.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace tween {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InOutSine, OutBack };
enum class Style { Once, Loop, PingPong };

float Evaluate(Ease ease, float t);

class Tween : public engine::Behaviour {
 public:
  float duration = 1.f;
  float delay = 0.f;
  Ease ease = Ease::Linear;
  Style style = Style::Once;
  int loops = 0;
  bool ignoreTimeScale = false;
  // Starts forwards from the beginning each time the component is enabled.
  bool playOnEnable = false;
  // Made by the one-off helpers below (never set on scene-authored tweens).
  bool scripted = false;

  engine::Event<> onFinished;

  void PlayForward();
  void PlayBackward();
  // Back to the start, then forwards.
  void Restart();
  // Puts the property at the start (factor 0) and stops.
  void ResetToBeginning();
  // Stops where it stands (PlayForward/PlayBackward go on from there).
  void Pause() { playing_ = false; }
  // Jumps to the end it would run to and finishes now.
  void Finish();

  bool isPlaying() const { return playing_; }
  bool forward() const { return forward_; }
  // Progress 0..1 from `from` to `to`.
  float factor() const { return factor_; }
  // Puts the property at progress t (eased).
  void Sample(float t);

  Tween* SetDuration(float s) { duration = s; return this; }
  Tween* SetDelay(float s) { delay = s; return this; }
  Tween* SetEase(Ease e) { ease = e; return this; }
  Tween* SetLoop(int times = 0) { style = Style::Loop; loops = times; return this; }
  Tween* SetPingPong(int legs = 0) { style = Style::PingPong; loops = legs; return this; }
  Tween* SetOnce() { style = Style::Once; loops = 0; return this; }

  void Update() override;

 protected:
  void OnEnable() override;
  // Writes the property at eased progress e (may pass 0..1 for OutBack).
  virtual void Apply(float e) = 0;

 private:
  void Play(bool forward);
  bool playing_ = false;
  bool forward_ = true;
  float factor_ = 0.f;
  float wait_ = 0.f;   // delay left
  int legs_ = 0;       // legs or loops done this play
};

// Local position of its object (world position with `worldSpace`).
class TweenPosition : public Tween {
 public:
  engine::Vector3 from, to;
  bool worldSpace = false;
 protected:
  void Apply(float e) override;
};

class TweenScale : public Tween {
 public:
  engine::Vector3 from{1, 1, 1}, to{1, 1, 1};
 protected:
  void Apply(float e) override;
};

// Local Euler angles, blended angle by angle, so a turn of 360 is a turn.
class TweenRotation : public Tween {
 public:
  engine::Vector3 from, to;
 protected:
  void Apply(float e) override;
};

// The alpha of the object's CanvasGroup when it has one; else of every
// Graphic (image, text) on it -- and on its children with includeChildren
// -- and of its SpriteRenderer.
class TweenAlpha : public Tween {
 public:
  float from = 0.f, to = 1.f;
  bool includeChildren = false;
 protected:
  void Apply(float e) override;
};

// One-off tweens made by code: each helper reuses the object's own scripted
// tween of that kind (never a scene-authored one) or adds one, starts it
// from the property's current value and plays it forwards once. The
// returned tween can be given a style or ease before the next frame.
TweenPosition* MoveLocal(engine::SceneObject* object, engine::Vector3 to, float duration);
TweenPosition* Move(engine::SceneObject* object, engine::Vector3 to, float duration);
TweenScale* ScaleTo(engine::SceneObject* object, engine::Vector3 to, float duration);
TweenRotation* RotateLocal(engine::SceneObject* object, engine::Vector3 toEuler, float duration);
TweenAlpha* AlphaTo(engine::SceneObject* object, float to, float duration);
// Stops every tween on the object (scene-authored ones too).
void Cancel(engine::SceneObject* object);
// The first tween on the object, or null.
Tween* Of(engine::SceneObject* object);

}  // namespace tween
