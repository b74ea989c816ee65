#pragma once
#include <string>
#include <vector>

namespace engine {

// Graphics quality levels, by index into the names list. The window reads
// `shadows()` to decide whether to draw shadows.
class QualitySettings {
 public:
  QualitySettings() : names_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"} {}
  const std::vector<std::string>& names() const { return names_; }
  int GetQualityLevel() const { return level_; }
  void SetQualityLevel(int level, bool /*applyExpensiveChanges*/ = true) {
    if (level < 0) level = 0;
    if (level >= static_cast<int>(names_.size())) level = static_cast<int>(names_.size()) - 1;
    level_ = level;
  }
  std::string levelName() const { return names_[level_]; }
  // Shadows from "High" up.
  bool shadows() const { return level_ >= 3; }
  // Lights shaded per pixel beyond the main directional one.
  int pixelLightCount() const { return kPixelLights[level_]; }
  // Multisampling the window asks for (0: none).
  int antiAliasing() const { return kAntiAliasing[level_]; }
  // How far from the camera shadows are drawn (0 with shadows off).
  float shadowDistance() const { return kShadowDistance[level_]; }

 private:
  static constexpr int kPixelLights[6] = {0, 0, 1, 2, 3, 4};
  static constexpr int kAntiAliasing[6] = {0, 0, 0, 2, 4, 8};
  static constexpr float kShadowDistance[6] = {0, 0, 0, 40, 70, 150};
  std::vector<std::string> names_;
  int level_ = 2;
};

}  // namespace engine
