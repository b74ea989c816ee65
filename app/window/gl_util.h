#pragma once
// Small OpenGL helpers: shader programs and framebuffers. Every GL call of the
// window goes through libepoxy.
#include <epoxy/gl.h>

#include <string>

namespace window {

// Compiles and links; on failure returns 0 and says why in `error`.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string* error);

// A colour (+ depth) render target of a given size, optionally multisampled.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // (Re)creates the target when the size or sample count changed. False when
  // the driver refuses the combination.
  bool Ensure(int width, int height, int samples, bool depth);
  void Release();
  GLuint framebuffer() const { return fbo_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }

 private:
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0, samples_ = -1;
  bool hasDepth_ = false;
};

}  // namespace window
