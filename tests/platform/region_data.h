// Region data for ExtCreateRegion, built from a list of rectangles; used by the tests of
// every implementation of the layer (through platform.h only).
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform.h"

namespace morvane::plat::testing {

// The bytes of an RGNDATA holding `rects` (header first, then the rectangles). The vector's
// storage is aligned for the header.
inline std::vector<std::uint64_t> regionData(std::span<const RECT> rects) {
  const RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES,
                             static_cast<DWORD>(rects.size()), 0, RECT{0, 0, 0, 0}};
  const std::size_t bytes = sizeof header + rects.size_bytes();
  std::vector<std::uint64_t> data((bytes + 7) / 8);
  std::memcpy(data.data(), &header, sizeof header);
  if (!rects.empty()) {
    std::memcpy(reinterpret_cast<char*>(data.data()) + sizeof header, rects.data(),
                rects.size_bytes());
  }
  return data;
}

// A region of the union of `rects` (0 when it cannot be made).
inline HRGN makeRegion(std::span<const RECT> rects) {
  const std::vector<std::uint64_t> data = regionData(rects);
  return ExtCreateRegion(nullptr, static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size_bytes()),
                         reinterpret_cast<const RGNDATA*>(data.data()));
}

}  // namespace morvane::plat::testing
