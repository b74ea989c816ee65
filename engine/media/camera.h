#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {

class Engine;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A line from a point, for picking with the pointer.
struct ScreenRay {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Column-major 4x4, as OpenGL takes it.
using Matrix4 = std::array<float, 16>;

// A view of the world from its object's position, looking along the
// object's forward (+Z) with its up (+Y). Screen points are pixels with the
// origin at the lower-left corner of the screen.
class Camera : public Component {
 public:
  Camera();

  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  float depth = 0.f;  // higher draws later, on top
  Color backgroundColor{49 / 255.f, 77 / 255.f, 121 / 255.f, 1.f};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view height, in world units
  Rect viewport{0, 0, 1, 1};     // fraction of the screen drawn into
  int cullingMask = ~0;          // layers drawn, one bit per layer
  // A named offscreen target (a minimap picture); empty: the screen.
  std::string targetTexture;

  // The camera the screen shows: of the live cameras of the loaded scenes
  // that draw to the screen, the one with the highest depth (ties: the one
  // created first); null when there is none.
  static Camera* Main(Engine& engine);
  // Every live screen camera, in drawing order (lowest depth first).
  static std::vector<Camera*> AllScreenCameras(Engine& engine);

  float Aspect(float screenWidth, float screenHeight) const;
  Matrix4 ViewMatrix() const;  // world to eye space (OpenGL: looks down -Z)
  Matrix4 ProjectionMatrix(float aspect) const;
  // x, y in pixels, z the distance in front of the camera (negative:
  // behind it).
  Vector3 WorldToScreenPoint(Vector3 world, float screenWidth, float screenHeight) const;
  ScreenRay ScreenPointToRay(Vector2 screenPoint, float screenWidth, float screenHeight) const;
  bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }

  uint64_t creationOrder() const { return creationOrder_; }

 private:
  uint64_t creationOrder_;
};

}  // namespace engine
