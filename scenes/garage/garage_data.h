#pragma once
// The customization garage's layout, read from scenes/data/garage.json: the
// showroom hall, where the car comes in, the customization spot and the
// cameras. The cars themselves are the city's (city.json's "cars"), so the
// garage shows every car model at its index. A missing or wrong entry fails
// the load with one line naming the file and the entry.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "scenes/city/city_data.h"

namespace scenes::garage {

using city::Pose;

inline constexpr std::string_view kGarageDataFile = "garage.json";

struct GarageData {
  engine::Vector3 hallSize;  // width, height, depth
  engine::Color floorColor, wallColor;
  Pose carStart;             // where the car stands when the garage opens
  Pose spot;                 // the customization spot
  engine::Vector3 spotSize;  // its volume
  float camTargetHeight = 0.4f;
  Pose cutSceneCam;
  float cameraDistance = 9, cameraOrbitX = 20, cameraOrbitY = 18;
};

std::optional<GarageData> ParseGarageData(std::string_view text, std::string_view source, std::string& error);
std::optional<GarageData> LoadGarageDataFile(const std::string& path, std::string& error);

}  // namespace scenes::garage
