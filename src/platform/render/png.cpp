/*
 * Writes and reads PNG files through libpng's simplified API, reporting failure by return value: a
 * reason when writing, an empty optional when reading.
 */
#include "platform/render/png.h"

#include <png.h>

#include <system_error>

namespace engine {

std::string WritePng(const std::filesystem::path& path, const PngPixels& pixels, bool bottomUp) {
  if (pixels.width <= 0 || pixels.height <= 0 || (pixels.channels != 3 && pixels.channels != 4))
    return "no picture to write";
  const std::size_t stride = static_cast<std::size_t>(pixels.width) * pixels.channels;
  // libpng is given only a pointer and a stride, so a short buffer would be read past its end. A 2
  // x 2 RGB picture needs 12 bytes.
  if (pixels.data.size() < stride * static_cast<std::size_t>(pixels.height))
    return "fewer pixels than the picture's size";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.width);
  image.height = static_cast<png_uint_32>(pixels.height);
  image.format = pixels.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // A negative stride walks the rows from the last in memory to the first.
  const png_int_32 rowStride = static_cast<png_int_32>(stride) * (bottomUp ? -1 : 1);
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data.data(), rowStride, nullptr))
    return "";
  std::string why = image.message[0] != '\0' ? image.message : "cannot write the file";
  png_image_free(&image);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return why;
}

std::optional<PngPixels> ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Must be set before PNG_IMAGE_SIZE, which depends on it; libpng then converts any file to four
  // channels, matching the default of PngPixels.
  image.format = PNG_FORMAT_RGBA;
  PngPixels pixels;
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  pixels.data.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means packed rows, top row first.
  if (!png_image_finish_read(&image, nullptr, pixels.data.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return pixels;
}

}  // namespace engine
