/*
 * Filters and stores the text of an input field and keeps its label and placeholder up to date.
 * SetText, SetTextWithoutNotify and Type all pass through Set, which sanitizes first and raises
 * onValueChanged only if the stored text changed. Type adds the reachability check and the
 * end-of-edit event.
 */
#include "engine/ui/input_field.h"

#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
// Length in bytes of the UTF-8 sequence starting with `lead` (1 for a stray
// continuation byte, so broken input still advances).
size_t Utf8Len(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xe) return 3;
  if ((lead >> 3) == 0x1e) return 4;
  return 1;
}
}  // namespace

// Filters one UTF-8 character at a time. Rejected characters don't count towards the limit: an
// IntegerNumber field limited to 3 turns "1a-234" into "123", dropping the minus because it isn't
// first.
std::string InputField::Sanitize(std::string_view s) const {
  std::string out;
  size_t chars = 0;
  bool dot = false;
  for (size_t i = 0; i < s.size();) {
    // A sequence cut off at the end of the input is shortened to the bytes that are there.
    size_t n = std::min(Utf8Len(static_cast<unsigned char>(s[i])), s.size() - i);
    std::string_view ch = s.substr(i, n);
    i += n;
    if (characterLimit > 0 && chars >= static_cast<size_t>(characterLimit)) break;
    char c = ch[0];
    if (!multiLine && (c == '\n' || c == '\r')) continue;
    bool ok = true;
    switch (contentType) {
      case ContentType::Standard:
      case ContentType::Password: break;
      case ContentType::IntegerNumber:
        ok = n == 1 && (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && out.empty()));
        break;
      case ContentType::DecimalNumber:
        // The filter checks characters, not whole numbers, so "-" or "." alone can remain and
        // readers must cope with them.
        ok = n == 1 && (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && out.empty()) || (c == '.' && !dot));
        if (ok && c == '.') dot = true;
        break;
      case ContentType::Alphanumeric: ok = n == 1 && std::isalnum(static_cast<unsigned char>(c)); break;
    }
    if (!ok) continue;
    out += ch;
    ++chars;
  }
  return out;
}

void InputField::Set(std::string_view s, bool notify) {
  std::string nv = Sanitize(s);
  // Even unchanged text refreshes the label, because the raw input or the label itself may differ
  // from what is stored.
  if (nv == text_) {
    UpdateLabel();
    return;
  }
  text_ = std::move(nv);
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

bool InputField::Type(std::string_view s) {
  if (readOnly || !IsReachable()) return false;
  OutsideScope scope(engine(), [&] {
    PlayerAction a{PlayerAction::Kind::Type, gameObject()};
    a.text = std::string(s);
    return a;
  });
  Set(s, true);
  std::string done = text_;  // a handler may change the field
  onEndEdit.Invoke(done);
  return true;
}

std::string InputField::displayText() const {
  if (contentType != ContentType::Password) return text_;
  size_t chars = 0;
  // Steps by characters, so a two-byte letter followed by a digit shows two stars, not three.
  for (size_t i = 0; i < text_.size(); i += Utf8Len(static_cast<unsigned char>(text_[i]))) ++chars;
  return std::string(chars, '*');
}

void InputField::UpdateLabel() {
  if (auto* t = textComponent.get()) {
    // What was typed is shown as typed: "<b>" is three characters, not bold.
    t->richText = false;
    t->SetText(displayText());
  }
  // A placeholder on the field's own object is left alone, as switching it off would deactivate
  // the field too.
  if (auto* p = placeholder.get(); p && p->gameObject() != gameObject()) p->gameObject()->SetActive(text_.empty());
}

}  // namespace engine
