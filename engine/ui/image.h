#pragma once
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Fill origins, by method: Horizontal Left/Right, Vertical Bottom/Top,
// radial ones the corner or edge the sweep starts from.
enum FillOrigin : int {
  kOriginLeft = 0, kOriginRight = 1,
  kOriginBottom = 0, kOriginTop = 1,
  kOrigin90BottomLeft = 0, kOrigin90TopLeft = 1, kOrigin90TopRight = 2, kOrigin90BottomRight = 3,
  kOrigin360Bottom = 0, kOrigin360Right = 1, kOrigin360Top = 2, kOrigin360Left = 3,
};

// A coloured rectangle, optionally a named picture, optionally drawn only
// in part (a filled bar: fuel, loading, success chance).
class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(Color c) : Graphic(c) {}

  std::string sprite;  // may be empty: a plain colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Fraction shown of a Filled image. SetFillAmount keeps it in 0..1;
  // fill() reads it clamped even after a direct write.
  float fillAmount = 1.f;
  bool preserveAspect = false;

  void SetFillAmount(float f) { fillAmount = mathf::Clamp01(f); }
  float fill() const { return mathf::Clamp01(fillAmount); }
  void SetSprite(std::string s) { sprite = std::move(s); }
};

}  // namespace engine
