#pragma once
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

// A choice among text options. The value is an option index, kept within
// the options; captionText shows the chosen option.
class Dropdown : public Selectable {
 public:
  // Edit through AddOptions/ClearOptions, or directly followed by
  // RefreshShownValue.
  std::vector<std::string> options;
  Ref<Text> captionText;
  Event<int> onValueChanged;

  int value() const { return Clamp(value_); }
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  void AddOptions(const std::vector<std::string>& more);
  void AddOption(std::string option);
  void ClearOptions();
  int optionCount() const { return static_cast<int>(options.size()); }
  // The chosen option's text ("" with no options).
  std::string selectedText() const;
  void RefreshShownValue();

  // The player opening the list and picking option i: refused, returning
  // false, when not interactable or when there is no such option.
  bool Choose(int i);

 protected:
  void OnEnable() override { RefreshShownValue(); }

 private:
  int Clamp(int v) const;
  void Set(int v, bool notify);
  int value_ = 0;
};

}  // namespace engine
