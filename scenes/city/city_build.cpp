/*
 * Makes the small scene pieces that the city's builders combine. The object helpers create a named
 * child or root, place it, add what it needs to be drawn or touched, and return it for the caller
 * to wire up; nothing is kept between calls.
 */
#include "scenes/city/city_build.h"

#include "engine/core/shown.h"
#include "engine/media/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace scenes::city::build {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

std::shared_ptr<engine::Material> Paint(std::string name, Color color) {
  return engine::Material::Make(std::move(name), color);
}

SceneObject* Node(SceneObject* parent, std::string name, Vector3 pos, float yaw) {
  SceneObject* o = parent->CreateChild(std::move(name));
  o->transform()->SetLocalPosition(pos);
  o->transform()->SetLocalRotation(engine::Quaternion::Euler(0, yaw, 0));
  return o;
}

SceneObject* Point(SceneObject* parent, std::string name, const Pose& pose) {
  SceneObject* o = parent->CreateChild(std::move(name));
  o->transform()->SetPositionAndRotation(pose.pos, pose.rotation());
  return o;
}

SceneObject* RootPoint(engine::Scene& scene, std::string name, const Pose& pose) {
  SceneObject* o = scene.CreateObject(std::move(name));
  o->transform()->SetPositionAndRotation(pose.pos, pose.rotation());
  return o;
}

SceneObject* Block(SceneObject* parent, std::string name, Vector3 base, Vector3 size, Color color, bool solid) {
  SceneObject* o = parent->CreateChild(std::move(name));
  // The cube is centred on its origin, so it is raised by half its height: base 0.5 and height 2
  // put the centre at 1.5.
  o->transform()->SetLocalPosition({base.x, base.y + size.y * 0.5f, base.z});
  o->transform()->SetLocalScale(size);
  // Uses the object's name, since the argument was moved from above.
  o->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cube, Paint(o->name(), color));
  if (solid) o->AddComponent<engine::BoxCollider>();
  return o;
}

SceneObject* Flat(SceneObject* parent, std::string name, Vector2 center, Vector2 size, Color color, float height) {
  SceneObject* o = parent->CreateChild(std::move(name));
  // The second component of the 2D centre and size runs along z. The slab is 0.02 thick, so its
  // top lies 0.01 above height; overlapping pieces need different heights or they would flicker.
  o->transform()->SetLocalPosition({center.x, height, center.y});
  o->transform()->SetLocalScale({size.x, 0.02f, size.y});
  auto* r = o->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cube, Paint(o->name(), color));
  r->castShadows = false;
  return o;
}

SceneObject* Trigger(SceneObject* parent, std::string name, std::string tag, Vector3 size, Vector3 center) {
  SceneObject* o = parent->CreateChild(std::move(name));
  o->SetTag(std::move(tag));
  // The offset goes to the collider, so children of the trigger still measure from the parent's
  // origin.
  o->AddComponent<engine::BoxCollider>(size, center, /*trigger=*/true);
  return o;
}

SceneObject* Figure(SceneObject* parent, std::string name, Vector3 pos, Color color, float height) {
  SceneObject* o = parent->CreateChild(std::move(name));
  o->transform()->SetLocalPosition(pos);
  SceneObject* body = o->CreateChild("Body");
  // For the default height of 1.8 both the centre and the y scale are 0.9, which puts the feet at
  // the figure's origin.
  body->transform()->SetLocalPosition({0, height * 0.5f, 0});
  body->transform()->SetLocalScale({0.6f, height * 0.5f, 0.6f});
  body->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Capsule, Paint(o->name(), color));
  return o;
}

// ---- widgets ----------------------------------------------------------------

void Hide(SceneObject* o) {
  engine::SetShown(o, false);
}

}  // namespace scenes::city::build
