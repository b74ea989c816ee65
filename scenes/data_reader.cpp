/*
 * Reads a text file and takes checked values out of its JSON. A read by key goes through Field,
 * which finds the entry, and most then pass it to the matching At method, which checks type and
 * range; the At methods also serve list entries, which have no key. Join and Index build the
 * entry's path along the way, so that Fail can name it. Fail records the refusal, and from then on
 * stopped() makes the reads of a strict reader return their defaults.
 */
#include "scenes/data_reader.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace scenes {

std::optional<std::string> ReadTextFile(const std::string& path) {
  // Binary mode keeps the bytes as they are, with no translation of line ends.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

// Empty parts are skipped together with their separator: source "city.json", path "cars" and what
// "missing" give "city.json: cars: missing", and an empty path gives "city.json: missing".
void DataReader::Fail(const std::string& path, std::string_view what) {
  if (stopped()) return;
  std::string line;
  for (std::string_view part : {std::string_view(source_), std::string_view(path)})
    if (!part.empty()) line.append(part).append(": ");
  line.append(what);
  // Logging comes before the move below, which empties the line. The text is passed as an
  // argument, so braces in it are not taken for format fields.
  if (log_) log_->Errorf("{}", line);
  // Only a tolerant reader gets here with an error already recorded; the test keeps its first one.
  if (error_.empty()) error_ = std::move(line);
}

bool DataReader::Parse(std::string_view text, json& doc, const std::string& path) {
  // With exceptions off, malformed text comes back as a discarded value, which the next test turns
  // into a refusal.
  doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    Fail(path, "not a JSON object");
    return false;
  }
  return true;
}

// The result points into `o`, so it holds only while `o` lives unchanged. An entry that is present
// but null is still found, and is left to the caller's type check.
const DataReader::json* DataReader::Field(const json& o, std::string_view key, const std::string& path) {
  if (stopped()) return nullptr;
  // find() on a value that is no object would just find nothing, and the refusal would blame the
  // key instead of its parent.
  if (!o.is_object()) {
    Fail(path, "not an object");
    return nullptr;
  }
  auto it = o.find(key);
  if (it == o.end()) {
    Fail(Join(path, key), "missing");
    return nullptr;
  }
  return &*it;
}

const DataReader::json* DataReader::Object(const json& o, std::string_view key, const std::string& path) {
  const json* v = Field(o, key, path);
  if (v && !v->is_object()) {
    Fail(Join(path, key), "not an object");
    return nullptr;
  }
  return v;
}

float DataReader::Number(const json& o, std::string_view key, const std::string& path, double min, double max) {
  const json* v = Field(o, key, path);
  return v ? NumberAt(*v, Join(path, key), min, max) : 0.f;
}

float DataReader::NumberAt(const json& v, const std::string& path, double min, double max) {
  if (stopped()) return 0;
  if (!v.is_number()) {
    Fail(path, "not a number");
    return 0;
  }
  const double d = v.get<double>();
  // Checked before the cast at the end, as a double outside the float range has no defined result
  // there: 1e39 is a valid double but too large for a float.
  if (!std::isfinite(d) || std::fabs(d) > kFloatMax) {
    Fail(path, fmt::format("{} is beyond the range of a number", v.dump()));
    return 0;
  }
  if (d < min || d > max) {
    Fail(path, fmt::format("{} lies outside {} to {}", v.dump(), min, max));
    return 0;
  }
  return static_cast<float>(d);
}

int DataReader::Int(const json& o, std::string_view key, const std::string& path, int64_t min, int64_t max) {
  const json* v = Field(o, key, path);
  return v ? IntAt(*v, Join(path, key), min, max) : 0;
}

int DataReader::IntAt(const json& v, const std::string& path, int64_t min, int64_t max) {
  if (stopped()) return 0;
  // The test looks at how the number was written: 3 passes, 3.0 is held as a floating-point value
  // and refused.
  if (!v.is_number_integer()) {
    Fail(path, "not a whole number");
    return 0;
  }
  // An unsigned value above the int64 range would wrap in get<int64_t>: 18446744073709551615 would
  // turn into -1 and could pass the limits. Such values are caught here, and n only gets a filler.
  const bool huge = v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(kIntMax);
  const int64_t n = huge ? kIntMax + 1 : v.get<int64_t>();
  if (huge || n < kIntMin || n > kIntMax) {
    Fail(path, fmt::format("{} is beyond the range of a whole number", v.dump()));
    return 0;
  }
  if (n < min || n > max) {
    Fail(path, fmt::format("{} lies outside {} to {}", v.dump(), min, max));
    return 0;
  }
  return static_cast<int>(n);
}

// 0 and 1 are refused too. A refusal returns false, just like a real false, so ok() has to tell
// them apart.
bool DataReader::Bool(const json& o, std::string_view key, const std::string& path) {
  const json* v = Field(o, key, path);
  if (!v) return false;
  if (!v->is_boolean()) {
    Fail(Join(path, key), "not true or false");
    return false;
  }
  return v->get<bool>();
}

std::string DataReader::String(const json& o, std::string_view key, const std::string& path) {
  const json* v = Field(o, key, path);
  return v ? StringAt(*v, Join(path, key)) : std::string();
}

std::string DataReader::StringAt(const json& v, const std::string& path) {
  if (stopped()) return {};
  // The type test must come first, since get<std::string>() throws on any other type.
  if (!v.is_string() || v.get<std::string>().empty()) {
    Fail(path, "not a text");
    return {};
  }
  return v.get<std::string>();
}

const DataReader::json* DataReader::Array(const json& o, std::string_view key, const std::string& path,
                                          size_t minSize, size_t maxSize) {
  const json* v = Field(o, key, path);
  return v ? ArrayAt(*v, Join(path, key), minSize, maxSize) : nullptr;
}

const DataReader::json* DataReader::ArrayAt(const json& v, const std::string& path, size_t minSize, size_t maxSize) {
  if (stopped()) return nullptr;
  if (!v.is_array()) {
    Fail(path, "not a list");
    return nullptr;
  }
  const char* entries = minSize == 1 ? "entry" : "entries";
  // A fixed size has one message for too few and too many: with 2 and 2, a list of 3 gives "needs
  // 2 entries".
  if (minSize == maxSize && v.size() != minSize) {
    Fail(path, fmt::format("needs {} {}", minSize, entries));
    return nullptr;
  }
  if (v.size() < minSize) {
    Fail(path, fmt::format("needs at least {} {}", minSize, entries));
    return nullptr;
  }
  if (v.size() > maxSize) {
    Fail(path, fmt::format("expected at most {} entries, found {}", maxSize, v.size()));
    return nullptr;
  }
  return &v;
}

std::vector<float> DataReader::Numbers(const json& o, std::string_view key, const std::string& path, size_t n,
                                       double min, double max) {
  // The result has n entries even after a refusal, so a caller can index it without a test.
  std::vector<float> out(n, 0.f);
  const json* v = Field(o, key, path);
  if (!v) return out;
  if (!v->is_array() || v->size() != n) {
    Fail(Join(path, key), fmt::format("not a list of {} numbers", n));
    return out;
  }
  // A strict reader stops at the first bad entry and leaves the rest at 0: [1, "x", 3] gives 1, 0,
  // 0, while a tolerant reader gives 1, 0, 3.
  for (size_t i = 0; i < n && !stopped(); ++i) out[i] = NumberAt((*v)[i], Index(Join(path, key), i), min, max);
  return out;
}

std::vector<int> DataReader::Ints(const json& o, std::string_view key, const std::string& path, size_t minSize,
                                  size_t maxSize, int64_t min, int64_t max) {
  std::vector<int> out;
  const json* v = Array(o, key, path, minSize, maxSize);
  if (!v) return out;
  for (size_t i = 0; i < v->size() && !stopped(); ++i)
    out.push_back(IntAt((*v)[i], Index(Join(path, key), i), min, max));
  // Unlike Numbers, a list cut short by a refusal comes back empty, not in part.
  return ok() ? out : std::vector<int>{};
}

engine::Color DataReader::Colour(const json& o, std::string_view key, const std::string& path) {
  const json* v = Field(o, key, path);
  if (!v) return {};
  const std::string at = Join(path, key);
  float c[3] = {0, 0, 0};
  for (size_t i = 0; i < 3; ++i) {
    // The list and size tests guard the index that follows them, so their order matters. A fourth
    // part, such as an alpha, is refused.
    if (!v->is_array() || v->size() != 3 || !(*v)[i].is_number()) {
      Fail(at, "not a list of 3 numbers");
      return {};
    }
    const double part = (*v)[i].get<double>();
    // Written as a negation so that a NaN, which fails both comparisons, would be refused as well.
    if (!(part >= 0 && part <= 1)) {
      Fail(at, "colour parts run from 0 to 1");
      return {};
    }
    c[i] = static_cast<float>(part);
  }
  return {c[0], c[1], c[2], 1.f};
}

// Without the empty case a top-level key would read ".cars". Calls nest to build longer paths:
// "cars", then Index with 1 gives "cars[1]", then Join with "carPrice" gives "cars[1].carPrice".
std::string DataReader::Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Counts from 0, so "[1]" is the second entry of the list.
std::string DataReader::Index(const std::string& path, size_t i) { return fmt::format("{}[{}]", path, i); }

}  // namespace scenes
