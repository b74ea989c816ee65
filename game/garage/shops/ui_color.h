#pragma once
// One paint button of the garage's colour class. A press paints the car at
// once; a paint the car owns is kept (and saved), one it does not shows the
// shared buy button. Buying charges the price, raises the car's sale value,
// marks the paint owned and leaves the car clean. While the customization
// lesson is pending, red is the lesson's paint: it always has to be bought.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace vehicle_customization {
class CustomizationManager;
}

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  engine::Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

struct PaintEntry {
  std::string_view name;
  Color32 color;
};

// The seventeen paints, by index.
inline constexpr std::array<PaintEntry, 17> kPaints = {{
    {"Orange", {255, 128, 0, 255}},     {"Red", {191, 0, 0, 255}},         {"Green", {0, 255, 0, 255}},
    {"Blue", {0, 117, 190, 255}},       {"Black", {0, 0, 0, 255}},         {"White", {255, 255, 255, 255}},
    {"Cyan", {0, 192, 255, 255}},       {"Magenta", {88, 30, 120, 255}},   {"Pink", {255, 0, 128, 255}},
    {"silver", {184, 191, 201, 255}},   {"golden", {255, 174, 0, 255}},    {"yellow", {178, 167, 18, 255}},
    {"grey", {146, 146, 146, 255}},     {"lightBlue", {132, 157, 173, 255}}, {"lightBrown", {190, 105, 60, 255}},
    {"lightBlack", {55, 55, 57, 255}},  {"brown", {99, 94, 79, 255}},
}};
inline constexpr int kRedPaint = 1;

// The paint of the table nearest to `c` (a car's own colour).
int NearestPaint(engine::Color c);

class UI_Color : public engine::Behaviour {
 public:
  static constexpr int kLockChild = 2;

  int pickedColor = 0;
  engine::Ref<vehicle_customization::CustomizationManager> handler;
  Color32 selectedColor;
  int color_Index = 0;
  int car_Index = 0;
  int price = 0;

  void OnClick();
  void Buy();

 protected:
  void OnEnable() override;
};
