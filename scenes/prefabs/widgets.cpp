#include "scenes/prefabs/widgets.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"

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

void ErrorScreen(engine::Scene& scene, std::string title, std::string message) {
  scene.FailBuild(message);
  // Above anything the builder may have made before it gave up.
  engine::SceneObject* canvas = Canvas(scene, "ErrorScreen", 32000);
  FullScreen(canvas, "Background", engine::Color(0.12f, 0.05f, 0.05f, 1.f));
  auto label = [&](std::string name, std::string text, engine::Vector2 pos, engine::Vector2 size, int fontSize) {
    auto* t = Widget(canvas, std::move(name), pos, size)->AddComponent<engine::Text>(std::move(text));
    t->fontSize = fontSize;
    t->color = engine::Color::White();
    t->raycastTarget = false;
    return t;
  };
  label("ErrorTitle", std::move(title), {0, 300}, {1600, 120}, 56);
  label("ErrorMessage", std::move(message), {0, 40}, {1600, 360}, 30);
  engine::SceneObject* quit = Widget(canvas, "QuitBtn", {0, -300}, {320, 110});
  auto* image = quit->AddComponent<engine::Image>(engine::Color(0.75f, 0.2f, 0.2f, 1.f));
  auto* button = quit->AddComponent<engine::Button>();
  button->targetGraphic = image;
  auto* text = Widget(quit, "Text", {0, 0}, {320, 110})->AddComponent<engine::Text>("QUIT");
  RectOf(text->gameObject())->Stretch();
  text->fontSize = 36;
  text->color = engine::Color::White();
  text->raycastTarget = false;
  engine::Engine& e = scene.engine();
  button->onClick.AddListener([&e] { e.application().Quit(); });
}

}  // namespace scenes::widgets
