/*
 * Turns a car's loadout into JSON text and back. Writing fills an ordered document, so the keys
 * come out in the order they are assigned. Reading goes in stages: the text must parse, then be an
 * object, then each known field goes through a helper that leaves a missing key's default alone,
 * clamps a number into range and gives a reason for a wrong type. The first failure ends the read
 * with no loadout.
 */
#include "game/garage/customization_loadout.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

// Reads `key` of `o` into `out` when present; false when it is there but of
// the wrong type.
bool ReadInt(const json& o, const char* key, int& out, int lo, int hi, std::string& why) {
  auto it = o.find(key);
  if (it == o.end()) return true;
  if (!it->is_number_integer()) {
    why = std::string(key) + " is not a whole number";
    return false;
  }
  const auto v = it->get<long long>();
  // The clamp runs on the wide value before the cast, so a spoiler of 5000000000 becomes 1000
  // instead of wrapping to some other int. An out-of-range number is corrected, not refused: -7
  // for a wheel becomes -1.
  out = static_cast<int>(std::clamp<long long>(v, lo, hi));
  return true;
}

bool ReadPart(const json& o, const char* key, float& out, std::string& why) {
  auto it = o.find(key);
  if (it == o.end()) return true;
  // Whole numbers pass too, so a stored 1 reads as 1.0.
  if (!it->is_number()) {
    why = std::string("paint.") + key + " is not a number";
    return false;
  }
  out = std::clamp(it->get<float>(), 0.f, 1.f);
  return true;
}

}  // namespace

std::string LoadoutToJson(const CustomizationLoadout& l) {
  json doc;
  doc["paint"] = {{"r", l.paint.r}, {"g", l.paint.g}, {"b", l.paint.b}, {"a", l.paint.a}};
  doc["spoiler"] = l.spoiler;
  doc["siren"] = l.siren;
  doc["wheel"] = l.wheel;
  doc["engineLevel"] = l.engineLevel;
  doc["handlingLevel"] = l.handlingLevel;
  doc["brakeLevel"] = l.brakeLevel;
  return doc.dump();
}

std::optional<CustomizationLoadout> LoadoutFromJson(std::string_view text, std::string* whyOut) {
  std::string why;
  auto fail = [&](std::string what) -> std::optional<CustomizationLoadout> {
    if (whyOut) *whyOut = std::move(what);
    return std::nullopt;
  };
  const json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return fail("the text is not JSON");
  if (!doc.is_object()) return fail("the text is not a JSON object");

  // Fields are read into this local, so a failure halfway through hands the caller nothing half
  // filled.
  CustomizationLoadout l;
  constexpr int kNoIndexBelow = -1;
  constexpr int kIndexMax = 1000;
  if (auto it = doc.find("paint"); it != doc.end()) {
    if (!it->is_object()) return fail("paint is not an object");
    if (!ReadPart(*it, "r", l.paint.r, why) || !ReadPart(*it, "g", l.paint.g, why) ||
        !ReadPart(*it, "b", l.paint.b, why) || !ReadPart(*it, "a", l.paint.a, why))
      return fail(why);
  }
  using vehicle_customization::kMaxUpgradeLevel;
  if (!ReadInt(doc, "spoiler", l.spoiler, kNoIndexBelow, kIndexMax, why) ||
      !ReadInt(doc, "siren", l.siren, kNoIndexBelow, kIndexMax, why) ||
      !ReadInt(doc, "wheel", l.wheel, kNoIndexBelow, kIndexMax, why) ||
      !ReadInt(doc, "engineLevel", l.engineLevel, 0, kMaxUpgradeLevel, why) ||
      !ReadInt(doc, "handlingLevel", l.handlingLevel, 0, kMaxUpgradeLevel, why) ||
      !ReadInt(doc, "brakeLevel", l.brakeLevel, 0, kMaxUpgradeLevel, why))
    return fail(why);
  return l;
}
