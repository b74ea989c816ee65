/*
 * Reads named properties with a fallback for absent ones: 0, black or a zero offset. "_Color" is
 * an alias of the color field and is never stored in colors_, so code walking colors() has to read
 * color separately.
 */
#include "engine/media/material.h"

namespace engine {

float Material::GetFloat(std::string_view prop) const {
  auto it = floats_.find(prop);
  return it == floats_.end() ? 0.f : it->second;
}

void Material::SetColor(std::string_view prop, Color c) {
  if (prop == kMainColor)
    color = c;
  else
    colors_[std::string(prop)] = c;
}

Color Material::GetColor(std::string_view prop) const {
  if (prop == kMainColor) return color;
  auto it = colors_.find(prop);
  return it == colors_.end() ? Color::Black() : it->second;
}

bool Material::HasColor(std::string_view prop) const { return prop == kMainColor || colors_.count(prop) > 0; }

Vector2 Material::GetTextureOffset(std::string_view prop) const {
  auto it = offsets_.find(prop);
  return it == offsets_.end() ? Vector2{0, 0} : it->second;
}

}  // namespace engine
