#pragma once
// The checked reader every scene data file is read with (city.json,
// main_menu.json, rewards.json, links.json, loading_ui.json). A refusal is
// one line naming the file, the entry and, where there is one, the value it
// refused: "city.json: cars[1].carPrice: -5 lies outside 1 to 100000000".
//
// A strict reader (the scenes' own data: what is wrong stops the scene)
// keeps the first refusal; every read returns a harmless default once one is
// recorded, so a parse runs to its end without a test after each entry and
// looks at ok() once. A tolerant reader (data a scene can do without: links,
// loading hints) logs every refusal as an error line and reads on, each bad
// entry keeping its default.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/math.h"

namespace scenes {

// The whole of the file at `path` as text, or nullopt when it cannot be
// read (missing, a folder, no right to read it).
std::optional<std::string> ReadTextFile(const std::string& path);

class DataReader {
 public:
  using json = nlohmann::json;
  static constexpr double kFloatMax = std::numeric_limits<float>::max();
  static constexpr int64_t kIntMin = std::numeric_limits<int>::min();
  static constexpr int64_t kIntMax = std::numeric_limits<int>::max();

  // `source` names the file in every refusal; empty leaves it to the caller.
  explicit DataReader(std::string_view source) : source_(source) {}
  // A tolerant reader, which logs every refusal to `log`.
  DataReader(std::string_view source, engine::Log& log) : source_(source), log_(&log) {}

  // Nothing was refused.
  bool ok() const { return error_.empty(); }
  // The first refusal.
  const std::string& error() const { return error_; }
  // Refuses the entry at `path`: "<source>: <path>: <what>".
  void Fail(const std::string& path, std::string_view what);

  // The document, which must be a JSON object; `path` names it in the
  // refusal.
  bool Parse(std::string_view text, json& doc, const std::string& path = {});

  // The entry `key` of the object `o` at `path`, or null (and the refusal).
  const json* Field(const json& o, std::string_view key, const std::string& path);
  // An entry that is itself an object.
  const json* Object(const json& o, std::string_view key, const std::string& path);

  // A number within [min, max].
  float Number(const json& o, std::string_view key, const std::string& path, double min = -kFloatMax,
               double max = kFloatMax);
  float NumberAt(const json& v, const std::string& path, double min = -kFloatMax, double max = kFloatMax);
  // A whole number within [min, max]; never wrapped into the int range.
  int Int(const json& o, std::string_view key, const std::string& path, int64_t min = kIntMin, int64_t max = kIntMax);
  int IntAt(const json& v, const std::string& path, int64_t min = kIntMin, int64_t max = kIntMax);
  bool Bool(const json& o, std::string_view key, const std::string& path);
  // A text, not empty.
  std::string String(const json& o, std::string_view key, const std::string& path);
  std::string StringAt(const json& v, const std::string& path);

  // A list of `minSize` to `maxSize` entries. Every list has a ceiling: a
  // data file that lists a thing thousands of times builds no scene.
  const json* Array(const json& o, std::string_view key, const std::string& path, size_t minSize, size_t maxSize);
  const json* ArrayAt(const json& v, const std::string& path, size_t minSize, size_t maxSize);
  // Exactly `n` numbers, each within [min, max].
  std::vector<float> Numbers(const json& o, std::string_view key, const std::string& path, size_t n, double min,
                             double max);
  std::vector<int> Ints(const json& o, std::string_view key, const std::string& path, size_t minSize, size_t maxSize,
                        int64_t min, int64_t max);
  // An opaque colour as [r, g, b], each part from 0 to 1.
  engine::Color Colour(const json& o, std::string_view key, const std::string& path);

  // "path.key" ("key" at the top) and "path[i]": how refusals name entries.
  static std::string Join(const std::string& path, std::string_view key);
  static std::string Index(const std::string& path, size_t i);

 private:
  // A strict reader reads nothing more once it refused something.
  bool stopped() const { return !log_ && !ok(); }

  std::string source_;
  engine::Log* log_ = nullptr;
  std::string error_;
};

}  // namespace scenes
