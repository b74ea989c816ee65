#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// How a surface is painted: a main colour, a texture name and named float,
// colour and texture-offset properties ("_Cutoff", "_EmissionColor",
// "_MainTex"). Shared between renderers through shared_ptr: changing it
// changes every renderer that uses it; Clone() gives a private copy.
class Material {
 public:
  Material() = default;
  explicit Material(std::string n, Color c = Color::White()) : name(std::move(n)), color(c) {}

  std::string name;
  Color color = Color::White();  // the main colour, also "_Color"
  std::string texture;           // a name; empty: the colour alone
  // Drawn after every opaque surface, blended by alpha.
  bool transparent = false;
  int renderQueue = -1;  // -1: by `transparent` (2000 opaque, 3000 transparent)

  static constexpr std::string_view kMainColor = "_Color";
  static constexpr std::string_view kMainTex = "_MainTex";
  static constexpr std::string_view kCutoff = "_Cutoff";

  void SetFloat(std::string_view prop, float v) { floats_[std::string(prop)] = v; }
  float GetFloat(std::string_view prop) const;  // 0 when absent
  bool HasFloat(std::string_view prop) const { return floats_.count(std::string(prop)) > 0; }
  void SetColor(std::string_view prop, Color c);
  Color GetColor(std::string_view prop) const;  // black when absent
  bool HasColor(std::string_view prop) const;
  void SetTextureOffset(std::string_view prop, Vector2 offset) { offsets_[std::string(prop)] = offset; }
  Vector2 GetTextureOffset(std::string_view prop) const;
  Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTex); }
  void SetMainTextureOffset(Vector2 o) { SetTextureOffset(kMainTex, o); }

  // Drawn only where the texture's alpha reaches "_Cutoff": with no
  // texture, a surface whose cut-off is 1 or more is not drawn at all and
  // one below is drawn whole. Without "_Cutoff" it is always drawn.
  bool alphaClipped() const { return HasFloat(kCutoff); }
  bool visible() const { return !alphaClipped() || GetFloat(kCutoff) < 1.f; }
  // With no texture to cut, the share of the surface a cut-off would let
  // through (1 - "_Cutoff", in 0..1; 1 without a cut-off): the window may
  // draw the surface this opaque.
  float clipCoverage() const { return alphaClipped() ? mathf::Clamp01(1.f - GetFloat(kCutoff)) : 1.f; }
  int queue() const { return renderQueue >= 0 ? renderQueue : (transparent ? 3000 : 2000); }

  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
  static std::shared_ptr<Material> Make(std::string name, Color c = Color::White()) {
    return std::make_shared<Material>(std::move(name), c);
  }

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, Vector2, std::less<>> offsets_;
};

}  // namespace engine
