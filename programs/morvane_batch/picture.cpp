/*
 * Turns the colour grid into PNG bytes in memory: each cell becomes a scale by scale block in one
 * RGB buffer, which stb's writer encodes through a callback that appends to a string.
 */
#include "picture.h"

#include <algorithm>
#include <vector>

// stb's PNG writer, its implementation in this file only.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace morvane::batch {

std::string pngOf(const Grid<std::uint32_t>& C, int gro, int scale) {
  const int side = gro * scale;
  const std::size_t stride = static_cast<std::size_t>(side) * 3;
  std::vector<unsigned char> rgb(stride * static_cast<std::size_t>(side));
  for (int y = 1; y <= gro; ++y) {
    // Grid row y begins pixel row (y - 1) * scale; only that first row of the band is filled cell
    // by cell.
    unsigned char* row = &rgb[static_cast<std::size_t>(y - 1) * scale * stride];
    for (int x = 1; x <= gro; ++x) {
      const std::uint32_t colour = C(x, y);
      for (int i = 0; i < scale; ++i) {
        unsigned char* pixel = row + (static_cast<std::size_t>(x - 1) * scale + i) * 3;
        // The low byte is red: 0x00FF8000 gives R 0x00, G 0x80, B 0xFF.
        pixel[0] = static_cast<unsigned char>(colour & 0xFF);
        pixel[1] = static_cast<unsigned char>(colour >> 8 & 0xFF);
        pixel[2] = static_cast<unsigned char>(colour >> 16 & 0xFF);
      }
    }
    // The other rows of the cells' band repeat the first.
    for (int i = 1; i < scale; ++i) std::copy(row, row + stride, row + i * stride);
  }
  std::string png;
  // Each chunk of encoded bytes that stb produces is appended, in order, to the string passed as
  // context.
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  stbi_write_png_to_func(append, &png, side, side, 3, rgb.data(), static_cast<int>(stride));
  return png;
}

}  // namespace morvane::batch
