/*
 * Turns tagged text into runs of one style each, and parses the colours those tags use. The parser
 * walks the text once, keeping open tags as counters and stacks, and stamps each character with
 * the style in force. Stripping tags uses the same parser and joins the runs, so the plain and the
 * styled text agree on what counts as a tag. The widget's own font style is added after parsing.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for negative values, which a plain char above 127
  // can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Gives 0 to 15, or -1 for a character that is no hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  const char* name;
  unsigned rgb;
};
constexpr NamedColor kNamed[] = {
    {"aqua", 0x00ffff},   {"black", 0x000000},     {"blue", 0x0000ff},    {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},   {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},
    {"grey", 0x808080},   {"gray", 0x808080},      {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},    {"olive", 0x808000},
    {"orange", 0xffa500}, {"purple", 0x800080},    {"red", 0xff0000},     {"silver", 0xc0c0c0},
    {"teal", 0x008080},   {"white", 0xffffff},     {"yellow", 0xffff00},
};

struct Style {
  Color color;
  bool bold = false;
  bool italic = false;
  int size = 0;
};

// Bold and italic need only a depth, while colours and sizes need stacks, because closing one must
// bring back the value around it.
class RichParser {
 public:
  RichParser(Color base) : base_(base) {}

  std::vector<TextRun> Parse(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] == '<') {
        size_t close = s.find('>', i + 1);
        // When a tag is refused only its '<' is taken as text and the scan goes on at the next
        // character. In "<x<b>y" the first '<' and the x stay as text and <b> still applies.
        if (close != std::string_view::npos && ApplyTag(s.substr(i + 1, close - i - 1))) {
          i = close + 1;
          continue;
        }
      }
      Append(s[i]);
      ++i;
    }
    // The runs are moved out, so a parser serves for one text.
    return std::move(runs_);
  }

 private:
  Style Current() const {
    Style st;
    st.color = colors_.empty() ? base_ : colors_.back();
    st.bold = bold_ > 0;
    st.italic = italic_ > 0;
    st.size = sizes_.empty() ? 0 : sizes_.back();
    return st;
  }

  void Append(char c) {
    Style st = Current();
    if (!runs_.empty()) {
      TextRun& last = runs_.back();
      // Comparing styles rather than tags joins runs split for nothing: "a<b></b>b" gives the
      // single run "ab". Runs are made only for a character, so none is empty.
      if (last.color == st.color && last.bold == st.bold && last.italic == st.italic && last.size == st.size) {
        last.text += c;
        return;
      }
    }
    runs_.push_back(TextRun{std::string(1, c), st.color, st.bold, st.italic, st.size});
  }

  // True when `tag` (between '<' and '>') is understood and applied.
  bool ApplyTag(std::string_view tag) {
    std::string t = Lower(tag);
    if (t == "b") return ++bold_, true;
    if (t == "i") return ++italic_, true;
    // Refusing a closing tag with nothing open keeps the depth from going below zero and leaves
    // the tag in the text.
    if (t == "/b") return bold_ > 0 ? (--bold_, true) : false;
    if (t == "/i") return italic_ > 0 ? (--italic_, true) : false;
    if (t == "/color") return !colors_.empty() ? (colors_.pop_back(), true) : false;
    if (t == "/size") return !sizes_.empty() ? (sizes_.pop_back(), true) : false;
    if (t.starts_with("color=")) {
      auto c = ParseHtmlColor(tag.substr(6));
      if (!c) return false;
      // With a base alpha of 0.5, a tag colour of alpha 0.8 is drawn at 0.4.
      c->a *= base_.a;
      colors_.push_back(*c);
      return true;
    }
    if (t.starts_with("size=")) {
      std::string_view v = tag.substr(5);
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
      int n = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // The whole value must be a positive number that fits an int: "12px", "0" and "-3" are
      // refused and the tag stays visible.
      if (ec != std::errc() || p != v.data() + v.size() || n <= 0) return false;
      sizes_.push_back(n);
      return true;
    }
    return false;
  }

  Color base_;
  std::vector<TextRun> runs_;
  std::vector<Color> colors_;
  std::vector<int> sizes_;
  int bold_ = 0, italic_ = 0;
};

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view s) {
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
  if (s.empty()) return std::nullopt;
  if (s[0] == '#') {
    std::string_view h = s.substr(1);
    if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return std::nullopt;
    // Digits are checked up front, so the -1 of HexDigit never enters the sums below.
    for (char c : h)
      if (HexDigit(c) < 0) return std::nullopt;
    float ch[4] = {1, 1, 1, 1};
    if (h.size() <= 4) {
      // Multiplying by 17 doubles the digit, as in the long form: f gives 255 and 8 gives 136, the
      // same as 88. Without a fourth digit alpha stays 1.
      for (size_t k = 0; k < h.size(); ++k) ch[k] = HexDigit(h[k]) * 17 / 255.f;
    } else {
      for (size_t k = 0; k < h.size() / 2; ++k) ch[k] = (HexDigit(h[2 * k]) * 16 + HexDigit(h[2 * k + 1])) / 255.f;
    }
    return Color(ch[0], ch[1], ch[2], ch[3]);
  }
  std::string name = Lower(s);
  for (const auto& n : kNamed)
    if (name == n.name)
      return Color(((n.rgb >> 16) & 0xff) / 255.f, ((n.rgb >> 8) & 0xff) / 255.f, (n.rgb & 0xff) / 255.f, 1.f);
  return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color base) { return RichParser(base).Parse(text); }

std::string StripRichText(std::string_view text) {
  std::string out;
  // The colour passed has no effect here, since only the text of each run is kept.
  for (auto& r : ParseRichText(text, Color::White())) out += r.text;
  return out;
}

std::string Text::displayText() const { return richText ? StripRichText(text_) : text_; }

std::vector<TextRun> Text::runs() const {
  bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  bool italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  std::vector<TextRun> out;
  if (richText) {
    out = ParseRichText(text_, color);
  } else if (!text_.empty()) {
    out.push_back(TextRun{text_, color, false, false, 0});
  }
  for (auto& r : out) {
    // The widget's style is added to the tags' style, never taken away: a bold widget stays bold
    // outside <b> too.
    r.bold = r.bold || bold;
    r.italic = r.italic || italic;
  }
  return out;
}

}  // namespace engine
