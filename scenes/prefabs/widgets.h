#pragma once
// Small builders for the widget model shared by every scene builder.
// Positions are in the canvas's 1920x1080 reference space, relative to the
// parent's centre.
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace scenes::widgets {

// The object's RectTransform, added when it has none.
engine::RectTransform* RectOf(engine::SceneObject* o);
// A root object with a Canvas drawn at `sortingOrder`.
engine::SceneObject* Canvas(engine::Scene& scene, std::string name, int sortingOrder);
engine::SceneObject* Widget(engine::SceneObject* parent, std::string name, engine::Vector2 pos, engine::Vector2 size);
engine::Image* Panel(engine::SceneObject* parent, std::string name, engine::Vector2 pos, engine::Vector2 size,
                     engine::Color color);
// An image stretched over its whole parent.
engine::Image* FullScreen(engine::SceneObject* parent, std::string name, engine::Color color);

// What a scene that cannot be built shows instead of itself: marks the
// scene as failed with `message`, and puts up a screen ("ErrorScreen") with
// `title`, the message ("ErrorMessage") and a button that quits ("QuitBtn").
void ErrorScreen(engine::Scene& scene, std::string title, std::string message);

}  // namespace scenes::widgets
