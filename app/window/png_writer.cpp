/*
 * Saves a picture read back from OpenGL as a PNG, turning its bottom-up rows top-down on the way.
 * WritePng compares the buffer with its stated size before anything else, because the row copies
 * and the encoder go by width and height alone. The macro compiles stb's implementation into this
 * source file, so no other may define it.
 */
#include "app/window/png_writer.h"

#include <cstring>
#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace window {

std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<uint8_t> out(rgba.size());
  // Row y is copied from row height - 1 - y: of three rows, 0 and 2 change places and 1 stays.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * row, rgba.data() + static_cast<size_t>(height - 1 - y) * row, row);
  return out;
}

bool WritePng(const std::string& path, const Pixels& pixels, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.rgba.size() != static_cast<size_t>(pixels.width) * pixels.height * 4)
    return fail("no pixels to write");
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent to create. An error here is not reported by itself; it shows
  // when the write fails.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // Written beside the target and renamed over it, so a reader never sees a
  // half-written picture.
  const std::string tmp = path + ".part";
  auto top_down = FlipRows(pixels.rgba, pixels.width, pixels.height);
  if (!stbi_write_png(tmp.c_str(), pixels.width, pixels.height, 4, top_down.data(), pixels.width * 4)) {
    std::filesystem::remove(tmp, ec);
    return fail("cannot write " + path);
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return fail("cannot write " + path + ": " + ec.message());
  }
  return true;
}

}  // namespace window
