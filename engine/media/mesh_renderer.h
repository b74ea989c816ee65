#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/media/material.h"
#include "engine/physics/bounds.h"

namespace engine {

class Engine;

// Primitives of unit size, centred on the object: a 1x1x1 cube, a sphere
// of diameter 1, a cylinder and a capsule 2 high and 1 across (along Y), a
// 10x10 plane in XZ facing +Y, a 1x1 quad in XY facing -Z.
enum class PrimitiveType { Cube, Sphere, Cylinder, Capsule, Plane, Quad };

// A primitive drawn with the object's world transform. The window draws
// every live MeshRenderer (object active, component enabled).
//
// `material` is the first material slot and `materials` the whole list:
// SetMaterial/SetMaterials keep the two in step; allMaterials() is what is
// drawn (slot 0 is always `material` when that is set).
class MeshRenderer : public Component {
 public:
  explicit MeshRenderer(PrimitiveType s = PrimitiveType::Cube, std::shared_ptr<Material> m = nullptr)
      : shape(s), material(std::move(m)) {
    if (material) materials = {material};
  }

  PrimitiveType shape = PrimitiveType::Cube;
  std::shared_ptr<Material> material;
  std::vector<std::shared_ptr<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;

  const std::shared_ptr<Material>& sharedMaterial() const { return material; }
  void SetMaterial(std::shared_ptr<Material> m);
  void SetMaterials(std::vector<std::shared_ptr<Material>> list);
  std::vector<std::shared_ptr<Material>> allMaterials() const;
  // The main colour of the first material (white with none).
  Color color() const { return material ? material->color : Color::White(); }

  // The primitive's size before the object's scale.
  static Vector3 PrimitiveSize(PrimitiveType t);
  // World-space box around the drawn primitive.
  Bounds bounds() const;
  // Every live renderer of the loaded scenes, scene by scene in tree order.
  static std::vector<MeshRenderer*> All(Engine& engine);
};

}  // namespace engine
