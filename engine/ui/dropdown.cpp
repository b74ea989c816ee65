/*
 * Keeps the chosen index of a dropdown within its options and the caption in step with it. Changes
 * by index go through Set, which raises onValueChanged only when the clamped value differs; the
 * methods that edit the options refresh the caption without an event.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

int Dropdown::Clamp(int v) const { return options.empty() ? 0 : std::clamp(v, 0, optionCount() - 1); }

void Dropdown::Set(int v, bool notify) {
  // Compares against the clamped value, since options may have shrunk by direct edits: a stored 2
  // with one option left already reads as 0, so setting 0 raises nothing.
  int old = value();
  value_ = Clamp(v);
  RefreshShownValue();
  if (notify && value_ != old) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::AddOption(std::string option) {
  options.push_back(std::move(option));
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

std::string Dropdown::selectedText() const { return options.empty() ? std::string() : options[value()]; }

void Dropdown::RefreshShownValue() {
  if (auto* t = captionText.get()) t->SetText(selectedText());
}

bool Dropdown::Choose(int i) {
  // An index out of range is refused here, whereas SetValue would clamp it.
  if (!IsReachable() || i < 0 || i >= optionCount()) return false;
  OutsideScope scope(engine(), [&] {
    PlayerAction a{PlayerAction::Kind::Choose, gameObject()};
    a.index = i;
    return a;
  });
  SetValue(i);
  return true;
}

}  // namespace engine
