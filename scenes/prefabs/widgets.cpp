#include "scenes/prefabs/widgets.h"

namespace scenes::widgets {

engine::RectTransform* RectOf(engine::SceneObject* o) {
  auto* r = o->GetComponent<engine::RectTransform>();
  return r ? r : o->AddComponent<engine::RectTransform>();
}

engine::SceneObject* Canvas(engine::Scene& scene, std::string name, int sortingOrder) {
  engine::SceneObject* o = scene.CreateObject(std::move(name));
  o->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  return o;
}

engine::SceneObject* Widget(engine::SceneObject* parent, std::string name, engine::Vector2 pos, engine::Vector2 size) {
  engine::SceneObject* o = parent->CreateChild(std::move(name));
  auto* r = RectOf(o);
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return o;
}

engine::Image* Panel(engine::SceneObject* parent, std::string name, engine::Vector2 pos, engine::Vector2 size,
                     engine::Color color) {
  return Widget(parent, std::move(name), pos, size)->AddComponent<engine::Image>(color);
}

engine::Image* FullScreen(engine::SceneObject* parent, std::string name, engine::Color color) {
  engine::SceneObject* o = parent->CreateChild(std::move(name));
  RectOf(o)->Stretch();
  return o->AddComponent<engine::Image>(color);
}

}  // namespace scenes::widgets
