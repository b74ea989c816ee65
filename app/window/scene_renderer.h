#pragma once
// Draws a RenderList with OpenGL 3.3: Lambert lighting from one directional
// light with a hemisphere ambient, a shadow map when shadows are on, alpha-cut
// dirt overlays and blended transparent materials.
#include <epoxy/gl.h>

#include <array>
#include <string>
#include <vector>

#include "app/window/gl_math.h"
#include "app/window/render_list.h"

namespace window {

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Needs a current GL 3.3 context. False (with the reason) when a shader
  // does not build.
  bool Init(std::string* error);
  // Draws into the framebuffer bound now, a viewport of width x height.
  void Render(const RenderList& list, int width, int height);

  // The matrices of the last frame (for tests and picking).
  const Mat4& viewProjection() const { return viewProjection_; }

  static constexpr int kShadowMapSize = 2048;
  // Shadows are drawn within this distance of the camera.
  static constexpr float kShadowDistance = 90.f;

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    bool twoSided = false;
  };
  void DrawShadowMap(const RenderList& list, const std::vector<size_t>& order, const Mat4& lightViewProjection);
  Mat4 LightMatrix(const CameraView& camera, const LightView& light) const;
  void DrawCamera(const RenderList& list, const CameraView& camera, GLuint target, int width, int height);
  void DrawItem(const RenderItem& item);

  std::array<Mesh, kMeshShapeCount> meshes_{};
  GLuint program_ = 0, depthProgram_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  Mat4 viewProjection_ = Mat4::Identity();
  // Uniform locations of the main program.
  GLint uModel_ = -1, uViewProj_ = -1, uNormalMat_ = -1, uLightViewProj_ = -1, uColor_ = -1,
        uLightDir_ = -1, uLightColor_ = -1, uShadows_ = -1, uShadowMap_ = -1, uCutoff_ = -1,
        uNoiseScale_ = -1, uSkyColor_ = -1, uGroundColor_ = -1, uEmission_ = -1, uReceive_ = -1,
        uShadowStrength_ = -1;
  GLint dModel_ = -1, dLightViewProj_ = -1;
};

}  // namespace window
