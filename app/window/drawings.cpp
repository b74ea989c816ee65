/*
 * Reads vector drawings from text files and paints them with ImGui. Parser takes a file line by
 * line and reduces shapes to filled pieces, which it appends to the drawing begun last; circles
 * become many-sided outlines, while rings and stars are split up. Piece order is paint order:
 * PaintDrawing sends the pieces to the draw list, and ColourAt works out the colour at one point
 * from the same pieces. Both expect convex pieces. GameDrawings loads the shipped folder once and
 * shares the result.
 */
#include "app/window/drawings.h"

#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/window/text_layout.h"

namespace window {

using engine::Color;
using engine::Rect;
using engine::Vector2;

namespace {

constexpr float kPi = 3.14159265358979f;

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) {
      std::string_view w = line.substr(i, j - i);
      // A lone # starts a trailing comment; # joined to other characters stays a word, since
      // colours are written that way.
      if (w == "#") break;
      out.push_back(w);
    }
    i = j;
  }
  return out;
}

bool Number(std::string_view w, float* out) {
  // from_chars for float is in g++ 12; it takes no leading '+'.
  if (!w.empty() && w.front() == '+') w.remove_prefix(1);
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), *out);
  return ec == std::errc() && p == w.data() + w.size() && std::isfinite(*out);
}

// Takes #rrggbb or #rrggbbaa; without the last pair alpha stays 255. from_chars must use up both
// digits, so a pair such as 0g fails instead of reading as 0.
bool Colour(std::string_view w, Color* out) {
  if (w.size() != 7 && w.size() != 9) return false;
  if (w.front() != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t k = 0; k < (w.size() - 1) / 2; ++k) {
    auto [p, ec] = std::from_chars(w.data() + 1 + 2 * k, w.data() + 3 + 2 * k, v[k], 16);
    if (ec != std::errc() || p != w.data() + 3 + 2 * k) return false;
  }
  *out = Color(v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f);
  return true;
}

// Twice the signed area of the triangle o, a, b: the sign tells on which side of the line from o
// to a the point b lies, and zero means the three are in line.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Checks that the corners all turn the same way, in either direction. Nearly straight corners are
// passed over, and an outline with nothing but those is refused.
bool Convex(const std::vector<Vector2>& p) {
  if (p.size() < 3) return false;
  int sign = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    float c = Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]);
    if (std::fabs(c) < 1e-6f) continue;
    int s = c > 0 ? 1 : -1;
    if (sign && s != sign) return false;
    sign = s;
  }
  return sign != 0;
}

// Two points per unit of radius, within 24..64: a radius of 5 gets 24, 20 gets 40 and 100 gets 64.
int Segments(float r) { return std::clamp(static_cast<int>(r * 2.f), 24, 64); }

std::vector<Vector2> Oval(float cx, float cy, float rx, float ry, int n = 0) {
  if (n <= 0) n = Segments(std::max(rx, ry));
  std::vector<Vector2> p;
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return p;
}

std::vector<Vector2> Box(float x, float y, float w, float h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

// Rotation about a point, with its cosine and sine worked out beforehand. As y grows downwards on
// screen, positive degrees turn clockwise: at 90 a point right of the centre lands below it.
struct Turn {
  float c = 1, s = 0;
  Vector2 about;
  bool on = false;
  Vector2 operator()(Vector2 p) const {
    if (!on) return p;
    Vector2 d = p - about;
    return {about.x + d.x * c - d.y * s, about.y + d.x * s + d.y * c};
  }
};

// Fills the book in place, so a failed parse leaves in it what was read before the bad line;
// LoadDirectory therefore works on a copy. current_ can point into the map because adding entries
// to a std::map does not move the others.
class Parser {
 public:
  Parser(std::map<std::string, Drawing, std::less<>>& book, std::string_view source, std::string* error)
      : book_(book), source_(source), error_(error) {}

  bool Line(int number, std::string_view text) {
    line_ = number;
    auto w = Words(text);
    if (w.empty() || w[0].front() == '#') return true;
    const std::string_view op = w[0];
    if (op == "drawing") return Begin(w);
    if (!current_) return Fail("a shape before the first `drawing`");
    std::vector<float> n;
    Color c;
    auto numbers = [&](size_t from, size_t to) {
      n.clear();
      for (size_t i = from; i < to; ++i) {
        float f;
        if (!Number(w[i], &f)) return false;
        n.push_back(f);
      }
      return true;
    };
    auto need = [&](size_t count) { return w.size() == count; };
    if (op == "rect" || op == "circle" || op == "ellipse" || op == "ring" || op == "line" || op == "star" ||
        op == "frame") {
      const size_t args = op == "circle" ? 3 : op == "rect" || op == "ellipse" || op == "ring" ? 4 : op == "line" || op == "star" || op == "frame" ? 5 : 0;
      if (!need(args + 2)) return Fail("`" + std::string(op) + "` takes " + std::to_string(args) + " numbers and a colour");
      if (!numbers(1, args + 1)) return Fail("not a number");
      if (!Colour(w[args + 1], &c)) return Fail("not a colour: " + std::string(w[args + 1]));
      if (op == "rect") Add(Box(n[0], n[1], n[2], n[3]), c);
      if (op == "frame") {
        const float t = n[4];
        Add(Box(n[0], n[1], n[2], t), c);
        Add(Box(n[0], n[1] + n[3] - t, n[2], t), c);
        // The sides stop short of the top and bottom strips so that no corner is painted twice,
        // which would show with a translucent colour. A 10 by 8 frame of thickness 1 has sides 6
        // high.
        Add(Box(n[0], n[1] + t, t, n[3] - 2 * t), c);
        Add(Box(n[0] + n[2] - t, n[1] + t, t, n[3] - 2 * t), c);
      }
      if (op == "circle") Add(Oval(n[0], n[1], n[2], n[2]), c);
      if (op == "ellipse") Add(Oval(n[0], n[1], n[2], n[3]), c);
      if (op == "ring") {
        // Both edges with the same points, so each quad joins matching ones.
        const int segments = Segments(n[2]);
        auto outer = Oval(n[0], n[1], n[2], n[2], segments);
        auto inner = Oval(n[0], n[1], n[2] - n[3], n[2] - n[3], segments);
        for (size_t i = 0; i < outer.size(); ++i) {
          size_t j = (i + 1) % outer.size();
          Add({outer[i], outer[j], inner[j], inner[i]}, c);
        }
      }
      if (op == "line") {
        Vector2 a{n[0], n[1]}, b{n[2], n[3]};
        Vector2 d = b - a;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (len <= 0) return Fail("a line of no length");
        // Half the thickness at right angles to the line: from 0,0 to 10,0 with thickness 2 it is
        // 0,1, so the quad covers y from -1 to 1.
        Vector2 side{-d.y / len * n[4] * 0.5f, d.x / len * n[4] * 0.5f};
        Add({a + side, b + side, b - side, a - side}, c);
      }
      if (op == "star") {
        const int points = static_cast<int>(n[4]);
        if (points < 3 || points > 32 || n[3] <= 0 || n[2] <= n[3]) return Fail("a star needs 3..32 points and outer > inner > 0");
        std::vector<Vector2> rim;
        // Outer and inner corners alternate, starting at the top because y grows downwards. Five
        // points make ten corners 36 degrees apart.
        for (int i = 0; i < points * 2; ++i) {
          float r = i % 2 ? n[3] : n[2];
          float a = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(points);
          rim.push_back({n[0] + r * std::cos(a), n[1] + r * std::sin(a)});
        }
        AddFan({n[0], n[1]}, rim, c);
      }
      return true;
    }
    if (op == "poly" || op == "fan") {
      // Words before the first coordinate: name and colour for poly; name, centre and colour for
      // fan.
      const size_t head = op == "poly" ? 2 : 4;
      if (w.size() < head + 6 || (w.size() - head) % 2) return Fail("`" + std::string(op) + "` needs at least three points");
      const size_t colourAt = op == "poly" ? 1 : 3;
      if (!Colour(w[colourAt], &c)) return Fail("not a colour: " + std::string(w[colourAt]));
      float cx = 0, cy = 0;
      if (op == "fan" && (!Number(w[1], &cx) || !Number(w[2], &cy))) return Fail("not a number");
      if (!numbers(head, w.size())) return Fail("not a number");
      std::vector<Vector2> p;
      for (size_t i = 0; i + 1 < n.size(); i += 2) p.push_back({n[i], n[i + 1]});
      if (op == "poly") {
        if (!Convex(p)) return Fail("`poly` outline is not convex (use `fan`)");
        Add(p, c);
      } else {
        AddFan({cx, cy}, p, c);
      }
      return true;
    }
    if (op == "turn") {
      if (!need(4) || !numbers(1, 4)) return Fail("`turn` takes degrees and a centre");
      // A turn replaces the one before instead of adding to it and holds until the next turn or
      // drawing; zero degrees switches it off.
      turn_.on = n[0] != 0;
      turn_.c = std::cos(n[0] * kPi / 180);
      turn_.s = std::sin(n[0] * kPi / 180);
      turn_.about = {n[1], n[2]};
      return true;
    }
    if (op == "use") {
      if (!need(2)) return Fail("`use` takes a drawing's name");
      auto it = book_.find(w[1]);
      // A drawing may not use itself, as Add would then grow the very list the loop below is
      // walking over. The pieces are copied at their own size and go through the current turn.
      if (it == book_.end() || &it->second == current_) return Fail("no drawing before this one is called " + std::string(w[1]));
      for (const DrawingPiece& piece : it->second.pieces) Add(piece.points, piece.color);
      return true;
    }
    return Fail("unknown shape `" + std::string(op) + "`");
  }

 private:
  bool Begin(const std::vector<std::string_view>& w) {
    float width, height;
    if (w.size() != 4 || !Number(w[2], &width) || !Number(w[3], &height) || width <= 0 || height <= 0)
      return Fail("`drawing` takes a name, a width and a height");
    // The book already holds the drawings of files loaded before, so a name has to be unique
    // across the folder and not just in its file.
    if (book_.count(w[1])) return Fail("a second drawing called " + std::string(w[1]));
    Drawing& d = book_[std::string(w[1])];
    d.name = std::string(w[1]);
    d.width = width;
    d.height = height;
    current_ = &d;
    turn_ = {};
    return true;
  }
  void Add(std::vector<Vector2> p, Color c) {
    for (Vector2& v : p) v = turn_(v);
    current_->pieces.push_back({std::move(p), c});
  }
  void AddFan(Vector2 centre, const std::vector<Vector2>& rim, Color c) {
    for (size_t i = 0; i < rim.size(); ++i) {
      std::vector<Vector2> t{centre, rim[i], rim[(i + 1) % rim.size()]};
      // Triangles without area are dropped. One shrunk to a single point would make Inside true
      // everywhere, as its cross products are all zero.
      if (std::fabs(Cross(t[0], t[1], t[2])) > 1e-7f) Add(std::move(t), c);
    }
  }
  bool Fail(const std::string& what) {
    if (error_) *error_ = std::string(source_) + ":" + std::to_string(line_) + ": " + what;
    return false;
  }

  std::map<std::string, Drawing, std::less<>>& book_;
  std::string_view source_;
  std::string* error_;
  Drawing* current_ = nullptr;
  Turn turn_;
  int line_ = 0;
};

// True when q lies on the same side of each edge, whichever way round the outline goes. A point
// exactly on an edge counts as inside.
bool Inside(const std::vector<Vector2>& p, Vector2 q) {
  int sign = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    float c = Cross(p[i], p[(i + 1) % p.size()], q);
    if (c == 0) continue;
    int s = c > 0 ? 1 : -1;
    if (sign && s != sign) return false;
    sign = s;
  }
  return true;
}

}  // namespace

bool DrawingBook::Parse(std::string_view text, std::string_view source, std::string* error) {
  Parser parser(drawings_, source, error);
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!parser.Line(++number, line)) return false;
  }
  return true;
}

bool DrawingBook::LoadDirectory(const std::string& dir, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  if (ec) {
    if (error) *error = dir + ": " + ec.message();
    return false;
  }
  // Directory order is not specified. Sorting fixes which files a `use` can reach back to and
  // which of two drawings with one name is refused: the one in the later file.
  std::sort(files.begin(), files.end());
  // One broken file costs its own drawings, not the others'.
  bool ok = true;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    DrawingBook one = *this;
    std::string why;
    if (one.Parse(s.str(), f.string(), &why)) {
      *this = std::move(one);
    } else if (ok) {
      ok = false;
      if (error) *error = why;
    }
  }
  return ok;
}

// The pointer leads into the book's map. LoadDirectory replaces that map for each file it accepts,
// so a pointer must not be kept across it.
const Drawing* DrawingBook::Find(std::string_view name) const {
  auto it = drawings_.find(name);
  return it == drawings_.end() ? nullptr : &it->second;
}

std::vector<std::string> DrawingBook::names() const {
  std::vector<std::string> out;
  for (const auto& [name, d] : drawings_) out.push_back(name);
  return out;
}

std::string DrawingsDirectory() { return DEALERSHIP_DRAWINGS_DIR; }

const DrawingBook& GameDrawings() {
  // Runs on the first call only. After a failure the book keeps the files that could be read, and
  // the folder is not tried again.
  static const DrawingBook book = [] {
    DrawingBook b;
    std::string error;
    if (!b.LoadDirectory(DrawingsDirectory(), &error))
      std::fprintf(stderr, "dealership: the widgets' pictures cannot be read: %s\n", error.c_str());
    return b;
  }();
  return book;
}

// Takes uv as fractions of the board and goes through the pieces from the bottom up. Each adds its
// colour already multiplied by its alpha, so the result is premultiplied.
Color ColourAt(const Drawing& d, Vector2 uv) {
  const Vector2 q{uv.x * d.width, uv.y * d.height};
  Color out = Color::Clear();
  for (const DrawingPiece& piece : d.pieces) {
    if (!Inside(piece.points, q)) continue;
    const Color& c = piece.color;
    // Painted over what lies below, as the draw list blends it.
    out = Color(c.r * c.a + out.r * (1 - c.a), c.g * c.a + out.g * (1 - c.a), c.b * c.a + out.b * (1 - c.a),
                c.a + out.a * (1 - c.a));
  }
  return out;
}

Rect DrawingArea(const Drawing& d, const Rect& r, bool keepAspect) {
  if (!keepAspect || r.width <= 0 || r.height <= 0) return r;
  // The smaller ratio makes the drawing fit both ways: 100 by 50 in a 200 by 200 area scales by 2
  // to 200 by 100, with 50 left above and below.
  const float scale = std::min(r.width / d.width, r.height / d.height);
  const float w = d.width * scale, h = d.height * scale;
  return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

void PaintDrawing(ImDrawList* draw, const Drawing& d, const Rect& r, Color tint, bool keepAspect) {
  const Rect a = DrawingArea(d, r, keepAspect);
  // Shapes may run past the board's edge (a flag's diagonals); the board clips them.
  draw->PushClipRect(ImVec2(a.x, a.y), ImVec2(a.xMax(), a.yMax()), true);
  // Without keepAspect the two scales may differ and the drawing is stretched to fill r. Begin
  // refuses a width or height of zero, so a parsed drawing never divides by it.
  const float sx = a.width / d.width, sy = a.height / d.height;
  std::vector<ImVec2> pts;
  // Anti-aliased fringes would show as seams between the pieces of one
  // shape (a star's triangles); the pieces are small enough not to need it.
  const ImDrawListFlags saved = draw->Flags;
  draw->Flags &= ~ImDrawListFlags_AntiAliasedFill;
  for (const DrawingPiece& piece : d.pieces) {
    const Color c = Multiply(piece.color, tint);
    if (c.a <= 0.001f) continue;
    pts.clear();
    for (const Vector2& p : piece.points) pts.push_back(ImVec2(a.x + p.x * sx, a.y + p.y * sy));
    // Counter-clockwise on screen draws the same; ImGui fills either way.
    draw->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), ToImColor(c));
  }
  // The draw list goes on to be used by others, so its flags and clip rectangle are put back.
  draw->Flags = saved;
  draw->PopClipRect();
}

}  // namespace window
