#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace window {

// RGBA pixels as OpenGL reads them back: rows bottom-up.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Writes `pixels` as a PNG the right way up. False (with a reason in
// `error`) when the file cannot be written.
bool WritePng(const std::string& path, const Pixels& pixels, std::string* error = nullptr);

// Flips rows bottom-up <-> top-down.
std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace window
