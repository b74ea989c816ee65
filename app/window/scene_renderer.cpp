/*
 * Draws a RenderList through two GL programs, one for shading and one that writes depth as seen
 * from the light. Init builds the programs, the meshes and the shadow map, and must succeed before
 * Render is called. Render clears the target and passes each camera to DrawCamera, which fills the
 * shadow map for the base camera and then draws opaque, cut-out and transparent items in that
 * order. GL state carries over between these steps: DrawItem relies on the program, uniforms and
 * blend mode DrawCamera has set. The same GL context has to be current throughout, including in
 * the destructor.
 */
#include "app/window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/window/gl_util.h"

namespace window {

using engine::Quaternion;
using engine::Vector3;

namespace {

// Attribute locations 0 and 1 must match the pointers set up in Init. vLocal carries the position
// before the model matrix, so the dirt pattern stays fixed to an object as it moves or turns.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec3 vLocal;
out vec4 vLightPos;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vNormal = uNormalMat * aNormal;
  vLocal = aPos;
  vLightPos = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

// The dirt pattern: three octaves of smooth value noise (blotches with finer
// grime at their edges), passed through the mix's own distribution -- its
// quantiles, measured once over millions of points -- so the result is
// uniform on [0, 1). A cut-off c then leaves about (1 - c) of the surface
// covered, whatever the shape.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vLocal;
in vec4 vLightPos;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uCutoff;
uniform vec3 uNoiseScale;
uniform vec3 uEmission;
uniform int uReceive;
uniform float uShadowStrength;
out vec4 fragColor;

uint Hash(uvec3 v) {
  v = v * 1664525u + 1013904223u;
  v.x += v.y * v.z; v.y += v.z * v.x; v.z += v.x * v.y;
  v ^= v >> 16u;
  v.x += v.y * v.z; v.y += v.z * v.x; v.z += v.x * v.y;
  return v.x ^ v.y ^ v.z;
}
float Lattice(ivec3 c) {
  return float(Hash(uvec3(c + 4096))) * (1.0 / 4294967296.0);
}
float ValueNoise(vec3 p) {
  vec3 i = floor(p);
  vec3 f = p - i;
  vec3 u = f * f * (3.0 - 2.0 * f);
  ivec3 c = ivec3(i);
  return mix(mix(mix(Lattice(c), Lattice(c + ivec3(1, 0, 0)), u.x),
                 mix(Lattice(c + ivec3(0, 1, 0)), Lattice(c + ivec3(1, 1, 0)), u.x), u.y),
             mix(mix(Lattice(c + ivec3(0, 0, 1)), Lattice(c + ivec3(1, 0, 1)), u.x),
                 mix(Lattice(c + ivec3(0, 1, 1)), Lattice(c + ivec3(1, 1, 1)), u.x), u.y), u.z);
}
const float kQuantiles[17] = float[17](0.0, 0.3239, 0.3662, 0.3960, 0.4206, 0.4422, 0.4622, 0.4813, 0.4999,
                                       0.5186, 0.5377, 0.5577, 0.5795, 0.6042, 0.6341, 0.6763, 1.0);
float DirtNoise(vec3 metres) {
  float n = 0.5 * ValueNoise(metres * 3.0) + 0.3 * ValueNoise(metres * 7.0 + 17.0) +
            0.2 * ValueNoise(metres * 17.0 + 31.0);
  for (int k = 0; k < 16; ++k)
    if (n < kQuantiles[k + 1])
      return (float(k) + (n - kQuantiles[k]) / (kQuantiles[k + 1] - kQuantiles[k])) / 16.0;
  return 1.0;
}
float ShadowFactor(vec3 n) {
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float slope = 1.0 - max(dot(n, -uLightDir), 0.0);
  float bias = 0.0008 + 0.0025 * slope;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float lit = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
  return lit / 9.0;
}
void main() {
  if (uCutoff >= 0.0 && DirtNoise(vLocal * uNoiseScale) < uCutoff) discard;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, -uLightDir), 0.0);
  float shadow = (uShadows == 1 && uReceive == 1 && diffuse > 0.0) ? ShadowFactor(n) : 1.0;
  shadow = mix(1.0, shadow, uShadowStrength);
  vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
  vec3 rgb = uColor.rgb * (ambient + uLightColor * diffuse * shadow) + uEmission;
  fragColor = vec4(rgb, uColor.a);
}
)";

// Applies the same light matrix to the same world position as the main vertex shader; if the two
// differed, the depth comparison would be meaningless. It reads only the position, though the
// shared vertex arrays supply normals too.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// Empty because the shadow framebuffer has no colour attachment; GL writes the depth by itself.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

}  // namespace

// Each name is checked because Init may have stopped partway, leaving the later ones at 0.
SceneRenderer::~SceneRenderer() {
  for (auto& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
  }
  if (program_) glDeleteProgram(program_);
  if (depthProgram_) glDeleteProgram(depthProgram_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
}

// On failure, whatever was already created stays in the members for the destructor to release.
// Meant to be called once per object, since another call would overwrite the names held there.
bool SceneRenderer::Init(std::string* error) {
  program_ = BuildProgram(kVertex, kFragment, error);
  if (!program_) return false;
  depthProgram_ = BuildProgram(kDepthVertex, kDepthFragment, error);
  if (!depthProgram_) return false;

  // A name that is missing from the program, or that the shader compiler dropped as unused, gives
  // -1, and GL silently ignores writes to that location. A misspelt name therefore shows up as a
  // wrong picture, not as an error.
  uModel_ = glGetUniformLocation(program_, "uModel");
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uNormalMat_ = glGetUniformLocation(program_, "uNormalMat");
  uLightViewProj_ = glGetUniformLocation(program_, "uLightViewProj");
  uColor_ = glGetUniformLocation(program_, "uColor");
  uLightDir_ = glGetUniformLocation(program_, "uLightDir");
  uLightColor_ = glGetUniformLocation(program_, "uLightColor");
  uShadows_ = glGetUniformLocation(program_, "uShadows");
  uShadowMap_ = glGetUniformLocation(program_, "uShadowMap");
  uCutoff_ = glGetUniformLocation(program_, "uCutoff");
  uNoiseScale_ = glGetUniformLocation(program_, "uNoiseScale");
  uSkyColor_ = glGetUniformLocation(program_, "uSkyColor");
  uGroundColor_ = glGetUniformLocation(program_, "uGroundColor");
  uEmission_ = glGetUniformLocation(program_, "uEmission");
  uReceive_ = glGetUniformLocation(program_, "uReceive");
  uShadowStrength_ = glGetUniformLocation(program_, "uShadowStrength");
  dModel_ = glGetUniformLocation(depthProgram_, "uModel");
  dLightViewProj_ = glGetUniformLocation(depthProgram_, "uLightViewProj");

  // The slot number is the MeshShape value itself, and drawing looks meshes up by that cast.
  // kMeshShapeCount therefore has to cover every shape an item can carry.
  for (int s = 0; s < static_cast<int>(meshes_.size()); ++s) {
    MeshData data = BuildPrimitive(static_cast<MeshShape>(s));
    Mesh& m = meshes_[s];
    glGenVertexArrays(1, &m.vao);
    // The vertex array must be bound first: it records the element buffer binding and the
    // attribute pointers made while it is bound.
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // GL reads three consecutive floats at this offset, so the vectors in MeshVertex must keep x,
    // y and z as adjacent floats.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    m.count = static_cast<GLsizei>(data.indices.size());
    m.twoSided = data.twoSided;
  }
  // Unbinding keeps later element buffer binds from altering the last mesh's vertex array.
  glBindVertexArray(0);

  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_FLOAT, nullptr);
  // Only level 0 exists, so the filter must be one that uses no mipmaps; GL's default minifying
  // filter would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Needed for the sampler2DShadow in the fragment shader: a lookup returns the result of
  // comparing depths, not the depth itself. With LEQUAL, 1 means the point is no farther from the
  // light than the stored surface, so it is lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // With no colour attachment, both colour buffers are switched off; GL 3.3 would otherwise report
  // the framebuffer as incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    if (error) *error = "the shadow map framebuffer is incomplete";
    return false;
  }
  return true;
}

// Builds an orthographic box around a point halfway along the shadowed stretch of the view. With a
// far plane of 90 m or more, reach is 90, the centre lies 45 m ahead and radius is 54, so the box
// is 108 m wide and one texel covers about 5 cm. Points beyond its sides are treated as lit by the
// shader.
Mat4 SceneRenderer::LightMatrix(const CameraView& cam, const LightView& light) const {
  float reach = std::min(kShadowDistance, cam.farPlane);
  Vector3 centre = cam.position + cam.forward * (reach * 0.5f);
  float radius = reach * 0.6f;
  Vector3 dir = light.direction.Normalized();
  // A zero direction cannot be normalised, so light straight down stands in. DrawCamera makes the
  // same substitution, which keeps shading and shadows in agreement.
  if (dir.SqrMagnitude() < 1e-6f) dir = {0, -1, 0};
  // Looking almost straight up or down, the usual up vector is nearly parallel to the direction
  // and fixes no roll, so another axis is used.
  Vector3 upHint = std::fabs(dir.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
  Quaternion rot = Quaternion::LookRotation(dir, upHint);
  // Snap the centre to whole shadow-map texels in the light's frame so the
  // shadow edges stay put while the camera moves.
  float texel = 2.f * radius / kShadowMapSize;
  // Only x and y are snapped, since they choose the texel; moving along the light's z does not
  // shift the shadow edges.
  Vector3 local = rot.Inverse() * centre;
  local.x = std::floor(local.x / texel) * texel;
  local.y = std::floor(local.y / texel) * texel;
  centre = rot * local;
  // Standing three radii back in a box six radii deep puts the centre midway. At radius 54 that is
  // 162 m towards the light, so tall or distant casters outside the view still land in the map.
  Vector3 eye = centre - dir * (radius * 3.f);
  return Orthographic(-radius, radius, -radius, radius, 0.1f, radius * 6.f) * ViewMatrix(eye, rot);
}

// Takes the camera's own draw order, so an object on a layer the camera skips casts no shadow
// either. Leaves the shadow framebuffer and its viewport bound, and the caller has to bind its
// target again.
void SceneRenderer::DrawShadowMap(const RenderList& list, const std::vector<size_t>& order,
                                  const Mat4& lightViewProjection) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  // glClear obeys both the scissor box and the depth mask, so either one left over from earlier
  // drawing could keep old depths in the map.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // Without the depth test GL writes no depth at all.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Flat shapes have only one face, and with culling on they would cast no shadow when lit from
  // behind.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, so that a lit surface does not shadow
  // itself in speckles. The shader's slope-dependent bias works to the same end.
  glPolygonOffset(1.5f, 3.f);
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(dLightViewProj_, 1, GL_FALSE, lightViewProjection.data());
  for (size_t i : order) {
    const RenderItem& item = list.items[i];
    if (!item.castShadows || item.pass != RenderPass::Opaque) continue;
    const Mesh& m = meshes_[static_cast<int>(item.shape)];
    glUniformMatrix4fv(dModel_, 1, GL_FALSE, item.model.data());
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Call only with program_ in use and the pass's blend and depth state set. Culling is chosen
// afresh for each item, so nothing depends on what the previous item left.
void SceneRenderer::DrawItem(const RenderItem& item) {
  const Mesh& m = meshes_[static_cast<int>(item.shape)];
  if (m.twoSided)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
  Mat3 normal = NormalMatrix(item.model);
  glUniformMatrix4fv(uModel_, 1, GL_FALSE, item.model.data());
  glUniformMatrix3fv(uNormalMat_, 1, GL_FALSE, normal.data());
  // Solid and cut-out items write alpha 1 whatever their material's alpha, so they leave no
  // see-through pixels in the target.
  glUniform4f(uColor_, item.color.r, item.color.g, item.color.b,
              item.pass == RenderPass::Transparent ? item.color.a : 1.f);
  glUniform3f(uEmission_, item.emission.r, item.emission.g, item.emission.b);
  // The shader discards where the noise falls below the cut-off, so the
  // covered share is 1 - cut-off = coverage.
  glUniform1f(uCutoff_, item.pass == RenderPass::Cutout ? 1.f - std::clamp(item.coverage, 0.f, 1.f) : -1.f);
  // Turns unit-mesh positions into metres, so that blotches keep their size on scaled objects. A
  // cube scaled to 4 spans -2 to 2, which is 12 cells of the coarsest octave (3 per metre), where
  // an unscaled cube has 3.
  glUniform3f(uNoiseScale_, std::fabs(item.scale.x), std::fabs(item.scale.y), std::fabs(item.scale.z));
  glUniform1i(uReceive_, item.receiveShadows ? 1 : 0);
  glBindVertexArray(m.vao);
  glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
}

void SceneRenderer::DrawCamera(const RenderList& list, const CameraView& cam, GLuint target, int width, int height) {
  const int vx = static_cast<int>(std::lround(cam.viewport.x * width));
  const int vy = static_cast<int>(std::lround(cam.viewport.y * height));
  const int vw = static_cast<int>(std::lround(cam.viewport.width * width));
  const int vh = static_cast<int>(std::lround(cam.viewport.height * height));
  // A viewport that rounds to no pixels is skipped entirely; for the base camera, viewProjection_
  // then keeps its earlier value.
  if (vw <= 0 || vh <= 0) return;
  std::vector<size_t> order = DrawOrder(list.items, cam);

  Mat4 lightViewProjection = Mat4::Identity();
  // One shadow map serves the whole frame and is fitted to the base camera's view, so other
  // cameras are drawn without shadows.
  const bool shadows = list.shadows && cam.base;
  if (shadows) {
    lightViewProjection = LightMatrix(cam, list.light);
    DrawShadowMap(list, order, lightViewProjection);
  }

  // DrawShadowMap may have left its own framebuffer and viewport bound, so both are set again
  // here.
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport. Without the scissor, a small corner camera would wipe the entire
  // screen.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  glDepthMask(GL_TRUE);
  switch (cam.clear) {
    case ClearMode::Sky:
      glClearColor(kSkyColor.r, kSkyColor.g, kSkyColor.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::Color:
      glClearColor(cam.background.r, cam.background.g, cam.background.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case ClearMode::None: break;
  }

  glEnable(GL_DEPTH_TEST);
  // LEQUAL, not LESS, so that a second opaque material on the same mesh, at exactly the same
  // depth, still draws over the first.
  glDepthFunc(GL_LEQUAL);
  // Meshes are wound with (b - a) x (c - a) pointing out of the surface; seen
  // through a camera of this left-handed world that is clockwise on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  const Mat4 viewProjection = cam.projection * cam.view;
  if (cam.base) viewProjection_ = viewProjection;
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProjection.data());
  glUniformMatrix4fv(uLightViewProj_, 1, GL_FALSE, lightViewProjection.data());
  Vector3 dir = list.light.direction.Normalized();
  if (dir.SqrMagnitude() < 1e-6f) dir = {0, -1, 0};
  glUniform3f(uLightDir_, dir.x, dir.y, dir.z);
  // Negative intensity counts as no light. At intensity 1, a white surface facing straight up into
  // white light gets 0.75 plus the sky's 0.42 in red, about 1.17, so it saturates on an ordinary
  // 8-bit target.
  const float k = std::max(0.f, list.light.intensity) * 0.75f;
  glUniform3f(uLightColor_, list.light.color.r * k, list.light.color.g * k, list.light.color.b * k);
  glUniform3f(uSkyColor_, 0.42f, 0.45f, 0.52f);
  glUniform3f(uGroundColor_, 0.24f, 0.23f, 0.22f);
  glUniform1i(uShadows_, shadows ? 1 : 0);
  glUniform1f(uShadowStrength_, list.light.shadowStrength);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  // The sampler takes a texture unit number, not a texture name; 0 matches the GL_TEXTURE0 made
  // active above.
  glUniform1i(uShadowMap_, 0);

  glDisable(GL_BLEND);
  for (size_t i : order)
    if (list.items[i].pass == RenderPass::Opaque) DrawItem(list.items[i]);

  // Overlays sit on the surface they dirty; pull them forward a hair so they
  // win the depth test against it.
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Overlays write depth as well. Those on one mesh share the same offset, so under LEQUAL a later
  // material can still cover an earlier one.
  glPolygonOffset(-1.f, -2.f);
  for (size_t i : order)
    if (list.items[i].pass == RenderPass::Cutout) DrawItem(list.items[i]);
  glDisable(GL_POLYGON_OFFSET_FILL);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Blended surfaces are still tested against solid depth but write none, so one cannot cut away
  // another drawn after it.
  glDepthMask(GL_FALSE);
  for (size_t i : order)
    if (list.items[i].pass == RenderPass::Transparent) DrawItem(list.items[i]);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::Render(const RenderList& list, int width, int height) {
  // Asked for first, because the shadow pass binds its own framebuffer. The caller's target may be
  // an offscreen one, so 0 cannot be assumed.
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  const GLuint target = static_cast<GLuint>(bound);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // No camera, no world: the screen stays black under the widgets.
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const CameraView& cam : list.cameras) DrawCamera(list, cam, target, width, height);

  // Returns to the caller's framebuffer and full viewport, and clears the bindings and tests that
  // would disturb whatever is drawn on top.
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  glBindVertexArray(0);
  glUseProgram(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace window
