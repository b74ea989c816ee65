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

 private:
  std::vector<std::string> names_;
  int level_ = 2;
};

}  // namespace engine
