#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A piece of text drawn in one style.
struct TextRun {
  std::string text;
  Color color;
  bool bold = false;
  bool italic = false;
  int size = 0;  // 0: the text's own font size
  bool operator==(const TextRun&) const = default;
};

// Splits rich text into styled runs. Understood tags: <color=#rrggbb>,
// <color=#rrggbbaa>, <color=#rgb>, <color=name> (optionally quoted) and
// </color>; <b></b>; <i></i>; <size=N></size>. Tags nest; a closing tag
// closes the innermost open tag of its kind. Anything else that looks like
// a tag -- an unknown name, a colour that does not parse, a closing tag with
// nothing open -- is left in the text as written, as is a '<' with no '>'.
// A tag left open runs to the end. A run's colour keeps the alpha of `base`
// multiplied in, so fading a text fades its coloured words too. Adjacent
// runs of the same style are merged; empty runs are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, Color base);
// The text the player reads: ParseRichText's runs joined.
std::string StripRichText(std::string_view text);
// "#ff0000", "#f00", "#ff000080", "red", "\"red\"" (case-insensitive).
std::optional<Color> ParseHtmlColor(std::string_view s);

// A text widget. The string is kept exactly as written, tags included;
// displayText() and runs() are what the player sees.
class Text : public Graphic {
 public:
  Text() : Graphic(Color(50 / 255.f, 50 / 255.f, 50 / 255.f, 1.f)) {}
  explicit Text(std::string s) : Text() { text_ = std::move(s); }

  const std::string& text() const { return text_; }
  void SetText(std::string s) { text_ = std::move(s); }

  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool richText = true;
  float lineSpacing = 1.f;
  std::string font;  // a name; empty: the default font

  // Tags stripped when rich text is on; the raw string otherwise.
  std::string displayText() const;
  // Styled runs (a single run when rich text is off), with the font style
  // applied to every run.
  std::vector<TextRun> runs() const;

 private:
  std::string text_;
};

}  // namespace engine
