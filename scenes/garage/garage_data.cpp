/*
 * Turns the garage's JSON layout into a GarageData, passing each value through a Reader together
 * with its allowed range. LoadGarageDataFile fetches the text and hands it to ParseGarageData,
 * which reads entry after entry and asks the reader at the end whether they were good. Either one
 * returns nullopt and fills error on failure.
 */
#include "scenes/garage/garage_data.h"


#include <fmt/format.h>

#include "scenes/data_reader.h"

namespace scenes::garage {

namespace {

// The hall is a room, not a city.
constexpr double kReach = 500;

class Reader : public DataReader {
 public:
  using DataReader::DataReader;
  engine::Vector3 Vec3(const json& o, std::string_view key, const std::string& path, double lo = -kReach,
                       double hi = kReach) {
    auto n = Numbers(o, key, path, 3, lo, hi);
    // The size check keeps n[2] in bounds; any other count gives a default vector.
    return n.size() == 3 ? engine::Vector3{n[0], n[1], n[2]} : engine::Vector3{};
  }
  Pose PoseField(const json& o, std::string_view key, const std::string& path) {
    Pose p;
    const json* v = Object(o, key, path);
    if (!v) return p;
    const std::string at = Join(path, key);
    p.pos = Vec3(*v, "pos", at);
    p.yaw = Number(*v, "yaw", at, -720, 720);
    return p;
  }
};

}  // namespace

std::optional<GarageData> ParseGarageData(std::string_view text, std::string_view source, std::string& error) {
  Reader r(source);
  DataReader::json doc;
  if (!r.Parse(text, doc)) {
    error = r.error();
    return std::nullopt;
  }
  GarageData d;
  if (const auto* hall = r.Object(doc, "showroom", "")) {
    // A showroom size must lie between 4 and 500 on each axis, in place of the default -500 to
    // 500.
    d.hallSize = r.Vec3(*hall, "size", "showroom", 4, kReach);
    d.floorColor = r.Colour(*hall, "floorColor", "showroom");
    d.wallColor = r.Colour(*hall, "wallColor", "showroom");
  }
  d.carStart = r.PoseField(doc, "carStart", "");
  d.spot = r.PoseField(doc, "spot", "");
  d.spotSize = r.Vec3(doc, "spotSize", "", 0.5, 50);
  d.camTargetHeight = r.Number(doc, "camTargetHeight", "", 0, 10);
  d.cutSceneCam = r.PoseField(doc, "cutSceneCam", "");
  if (const auto* cam = r.Object(doc, "camera", "")) {
    d.cameraDistance = r.Number(*cam, "distance", "camera", 1, 100);
    d.cameraOrbitX = r.Number(*cam, "orbitX", "camera", -720, 720);
    d.cameraOrbitY = r.Number(*cam, "orbitY", "camera", -90, 90);
  }
  // The fields above are filled without a check after each one, so a partly read d is dropped here
  // instead of being returned.
  if (!r.ok()) {
    error = r.error();
    return std::nullopt;
  }
  return d;
}

std::optional<GarageData> LoadGarageDataFile(const std::string& path, std::string& error) {
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    error = fmt::format("{}: cannot be read", path);
    return std::nullopt;
  }
  return ParseGarageData(*text, path, error);
}

}  // namespace scenes::garage
