#pragma once
// The widget kit every scene builder makes its screens with. Positions are
// in the canvas's 1920x1080 reference space, relative to the parent's
// centre, unless a widget is pinned.
#include <string>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace touch_controls {
class TouchButton;
}

namespace scenes::widgets {

// The backs of the on-screen controls and of the HUD's bars.
constexpr engine::Color kControlGrey{0.1f, 0.1f, 0.12f, 0.6f};
constexpr engine::Color kBarBack{0.08f, 0.1f, 0.14f, 0.75f};

// The object's RectTransform, added when it has none.
engine::RectTransform* RectOf(engine::SceneObject* o);
// A root object with a Canvas drawn at `sortingOrder`.
engine::SceneObject* Canvas(engine::Scene& scene, std::string name, int sortingOrder);
engine::SceneObject* Widget(engine::SceneObject* parent, std::string name, engine::Vector2 pos, engine::Vector2 size);
engine::Image* Panel(engine::SceneObject* parent, std::string name, engine::Vector2 pos, engine::Vector2 size,
                     engine::Color color);
// An image stretched over its whole parent.
engine::Image* FullScreen(engine::SceneObject* parent, std::string name, engine::Color color);
// Pins a widget at a point of its parent given in fractions of the parent's
// size ({0, 0} bottom left, {1, 1} top right) instead of at its centre; its
// position then counts from that point.
engine::SceneObject* Pin(engine::SceneObject* o, engine::Vector2 anchor);
template <class W>
  requires std::is_base_of_v<engine::Component, W>
W* Pin(W* widget, engine::Vector2 anchor) {
  Pin(widget->gameObject(), anchor);
  return widget;
}

// A text the player reads. It never catches the pointer: a tap on it goes
// to what lies under it.
engine::Text* Label(engine::SceneObject* parent, std::string name, std::string text, engine::Vector2 pos,
                    engine::Vector2 size, int fontSize, engine::Color color = engine::Color::White());
// A button drawn by its own picture, with its label stretched over it as its
// first child ("Text"); hints that point at a button come after it.
engine::Button* Button(engine::SceneObject* parent, std::string name, std::string label, engine::Vector2 pos,
                       engine::Vector2 size = {240, 80}, engine::Color color = engine::Color(0.15f, 0.45f, 0.8f, 1.f),
                       int fontSize = 26);
// A pointing hand (a hint), hidden.
engine::SceneObject* Hand(engine::SceneObject* parent, std::string name, engine::Vector2 pos);

// An on-screen control held down like a key: it holds the input axis `axis`
// at `value`, or the input button `buttonName`, while a finger is on it.
touch_controls::TouchButton* HoldButton(engine::SceneObject* parent, std::string name, std::string label,
                                        engine::Vector2 pos, std::string axis, float value,
                                        std::string buttonName = {});
// The player's cash in the top right corner ("CashBar"), its figure kept
// up to date ("CashText").
engine::Image* CashBar(engine::SceneObject* canvas);
// The floating figures under the cash bar that show what was paid ("decCoins",
// red) and earned ("incCoins", green), hidden until a payment.
struct CashChanges {
  engine::Text* dec = nullptr;
  engine::Text* inc = nullptr;
};
CashChanges FloatingCashChanges(engine::SceneObject* canvas);

// What a scene that cannot be built shows instead of itself: marks the
// scene as failed with `message`, and puts up a screen ("ErrorScreen") with
// `title`, the message ("ErrorMessage") and a button that quits ("QuitBtn").
void ErrorScreen(engine::Scene& scene, std::string title, std::string message);

}  // namespace scenes::widgets
