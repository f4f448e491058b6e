// Pictures of the world in the programs' colours, as PNG.
#pragma once

#include <cstdint>
#include <string>

#include "grid.h"

namespace morvane::batch {

// The PNG file of cells x, y = 1..gro of the colour grid C (colours 0x00BBGGRR), cell
// [x, y] drawn as the scale by scale pixels from ((x - 1) * scale, (y - 1) * scale).
std::string pngOf(const Grid<std::uint32_t>& C, int gro, int scale);

}  // namespace morvane::batch
