#pragma once
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

// A one-line (or multi-line) text entry. The content is kept within the
// character limit and the content type's characters however it is set;
// textComponent shows it and the placeholder is shown while it is empty.
class InputField : public Selectable {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };

  int characterLimit = 0;  // in characters (not bytes); 0: no limit
  ContentType contentType = ContentType::Standard;
  bool multiLine = false;
  bool readOnly = false;
  Ref<Text> textComponent;
  Ref<Text> placeholder;

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(std::string_view s) { Set(s, true); }
  void SetTextWithoutNotify(std::string_view s) { Set(s, false); }

  // The player typing `s` over the whole content and then finishing the
  // edit: the content becomes `s` cut to what the field accepts,
  // onValueChanged is raised if that changed it, then onEndEdit. Refused,
  // returning false, unless interactable (and not read-only).
  bool Type(std::string_view s);

  // What the window shows: the content (masked for passwords).
  std::string displayText() const;
  // Applies the content type and the limit to `s`.
  std::string Sanitize(std::string_view s) const;
  void UpdateLabel();

 protected:
  void OnEnable() override { UpdateLabel(); }

 private:
  void Set(std::string_view s, bool notify);
  std::string text_;
};

}  // namespace engine
