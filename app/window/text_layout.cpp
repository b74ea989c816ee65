/*
 * Turns styled text into runs with pixel positions inside a box. StyledRunsOf and PlainRun resolve
 * colour, weight and size into StyledRun values, and LayoutText measures these through the
 * caller's callback, breaks them into lines and aligns the result. Positions are relative to the
 * box's top left corner, with y growing downwards.
 */
#include "app/window/text_layout.h"

#include <algorithm>
#include <cmath>

namespace window {

using engine::Color;
using engine::TextAnchor;

// Packs red into the lowest byte and alpha into the highest: (1, 0.5, 0, 1) becomes 0xFF0080FF, as
// 127.5 rounds to 128. NaN is replaced first, because clamp lets it through and rounding it has no
// defined result.
uint32_t ToImColor(Color c) {
  auto byte = [](float v) -> uint32_t {
    if (std::isnan(v)) v = 0;
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
  };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

std::vector<StyledRun> StyledRunsOf(const engine::Text& text, Color tint, float pixelsPerUnit) {
  const Color base = Multiply(text.color, tint);
  const bool styleBold = text.fontStyle == engine::FontStyle::Bold || text.fontStyle == engine::FontStyle::BoldAndItalic;
  const bool styleItalic =
      text.fontStyle == engine::FontStyle::Italic || text.fontStyle == engine::FontStyle::BoldAndItalic;
  std::vector<engine::TextRun> runs;
  if (text.richText)
    runs = engine::ParseRichText(text.text(), base);
  else
    runs.push_back({text.text(), base, false, false, 0});
  std::vector<StyledRun> out;
  out.reserve(runs.size());
  for (const auto& r : runs) {
    StyledRun s;
    s.text = r.text;
    s.color = ToImColor(r.color);
    // The component's style is added to the run's own, so a run cannot switch off a bold or italic
    // set for the whole text.
    s.bold = r.bold || styleBold;
    s.italic = r.italic || styleItalic;
    // Size 0 means the run sets none and takes the component's font size; 14 units at 1.5 pixels
    // per unit gives 21.
    s.size = static_cast<float>(r.size > 0 ? r.size : text.fontSize) * pixelsPerUnit;
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<StyledRun> PlainRun(std::string_view s, Color color, float size, bool bold) {
  StyledRun r;
  r.text = std::string(s);
  r.color = ToImColor(color);
  r.size = size;
  r.bold = bold;
  return {r};
}

// A 20 px font gives 23 px; a spacing of zero or less counts as 1.
float LineHeight(float size, float lineSpacing) { return size * 1.15f * (lineSpacing > 0 ? lineSpacing : 1.f); }

namespace {

struct Piece {
  std::string text;
  size_t run;
  float width;
  bool space;
};

struct Line {
  std::vector<Piece> pieces;
  float width = 0;
  float maxSize = 0;
};

bool SameStyle(const StyledRun& a, const StyledRun& b) {
  return a.color == b.color && a.bold == b.bold && a.italic == b.italic && a.size == b.size;
}

}  // namespace

// Works in two passes, since alignment needs each line's final width and the total height. Lines
// wrap only in front of a word, and a word wider than the box gets a line to itself and overflows.
std::vector<PlacedRun> LayoutText(const std::vector<StyledRun>& runs, const TextBox& box, const MeasureFn& measure) {
  std::vector<Line> lines(1);
  std::vector<Piece> pendingSpaces;
  float lastSize = runs.empty() ? 0.f : runs.front().size;

  auto finishLine = [&] {
    // Blanks at a break are dropped, so they neither indent the next line nor shift centred or
    // right-aligned text.
    pendingSpaces.clear();
    lines.emplace_back();
  };
  auto place = [&](Piece p) {
    Line& l = lines.back();
    l.width += p.width;
    l.maxSize = std::max(l.maxSize, runs[p.run].size);
    l.pieces.push_back(std::move(p));
  };

  for (size_t ri = 0; ri < runs.size(); ++ri) {
    const StyledRun& r = runs[ri];
    lastSize = r.size;
    if (lines.back().pieces.empty()) lines.back().maxSize = std::max(lines.back().maxSize, r.size);
    size_t i = 0;
    const std::string& s = r.text;
    while (i < s.size()) {
      char c = s[i];
      if (c == '\n') {
        lines.back().maxSize = std::max(lines.back().maxSize, r.size);
        finishLine();
        // Gives the new line a height even if nothing follows on it, so blank lines take up room.
        lines.back().maxSize = r.size;
        ++i;
        continue;
      }
      if (c == ' ' || c == '\t') {
        size_t j = i;
        while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
        // Each tab becomes a single space.
        std::string sp(j - i, ' ');
        float w = measure(sp, r.size, r.bold, r.italic);
        pendingSpaces.push_back({std::move(sp), ri, w, true});
        i = j;
        continue;
      }
      size_t j = i;
      while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\n') ++j;
      std::string word = s.substr(i, j - i);
      i = j;
      float w = measure(word, r.size, r.bold, r.italic);
      float spaces = 0;
      for (auto& p : pendingSpaces) spaces += p.width;
      Line& l = lines.back();
      // Half a pixel of slack absorbs measuring error: in a box 100 wide, 100.4 stays and 100.6
      // wraps. Testing for pieces avoids an empty line before an overlong first word.
      if (box.wrap && !l.pieces.empty() && l.width + spaces + w > box.width + 0.5f) {
        finishLine();
      } else {
        for (auto& p : pendingSpaces) place(std::move(p));
        pendingSpaces.clear();
      }
      place({std::move(word), ri, w, false});
    }
  }
  // Spaces at the very end of the text still take room (a caret sits after
  // them while typing).
  for (auto& p : pendingSpaces) place(std::move(p));
  if (lines.back().maxSize <= 0) lines.back().maxSize = lastSize;

  float total = 0;
  for (const Line& l : lines) total += LineHeight(l.maxSize, box.lineSpacing);
  const int a = static_cast<int>(box.alignment);
  // The anchor counts row by row, three to a row: 5 gives row 1, column 2, which is centred
  // vertically and aligned right.
  const int row = a / 3, col = a % 3;
  // Text taller than the box spills out evenly when centred: 60 px in a 40 px box starts at -10.
  float y = row == 0 ? 0.f : row == 1 ? (box.height - total) * 0.5f : box.height - total;

  std::vector<PlacedRun> out;
  size_t lineStart = 0;
  for (const Line& l : lines) {
    lineStart = out.size();
    const float lh = LineHeight(l.maxSize, box.lineSpacing);
    float x = col == 0 ? 0.f : col == 1 ? (box.width - l.width) * 0.5f : box.width - l.width;
    for (const Piece& p : l.pieces) {
      const StyledRun& r = runs[p.run];
      // Puts mixed sizes on one baseline, taken as 0.8 of the size below a run's top. In a 23 px
      // line, a 20 px run starts at 1.5 and a 10 px run at 9.5; both baselines fall at 17.5.
      const float py = y + (lh - l.maxSize) * 0.5f + (l.maxSize - r.size) * 0.8f;
      // Neighbours of equal style merge into one run that keeps the first one's x. The lineStart
      // test stops a merge with the previous line.
      if (out.size() > lineStart && SameStyle(out.back().run, r)) {
        out.back().run.text += p.text;
      } else {
        PlacedRun pr;
        pr.x = x;
        pr.y = py;
        pr.run = r;
        pr.run.text = p.text;
        out.push_back(std::move(pr));
      }
      x += p.width;
    }
    y += lh;
  }
  // Runs that are only blank paint nothing.
  std::erase_if(out, [](const PlacedRun& p) { return p.run.text.find_first_not_of(' ') == std::string::npos; });
  return out;
}

}  // namespace window
