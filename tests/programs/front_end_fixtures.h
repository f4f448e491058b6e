// The fixtures of the front-end tests: a window opened as each windowed program opens
// it, on a fresh platform and library. They use only public calls, so the tests built
// on them run on every implementation (under Wine against real GDI too).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include "buffer_front_end.h"
#include "display.h"
#include "display_fixture.h"
#include "engine.h"
#include "pixel_buffer.h"
#include "pixel_front_end.h"

namespace morvane::windowed::testing {

// True when text drawn by the library can be read back glyph by glyph
// (readSurfaceText): the emulation draws in the face that reading knows, Windows in
// faces of its own.
inline constexpr bool kTextReadsBack = !plat::testing::kRealWindows;

// Opens the library's window with a client area of w by h pixels on a fresh platform
// and library; the window of an earlier test goes first.
inline void openWindow(std::uint32_t w, std::uint32_t h) {
  display::testing::resetAll();
  display::CREATEWIN(w, h);
}

using Cell = std::pair<std::uint32_t, std::uint32_t>;

// The main surface, counting the writes made to each pixel.
struct CountingPixels {
  std::map<Cell, int>* writes;  // writes per pixel (x, y), owned by the test

  Colour get(std::uint32_t x, std::uint32_t y) const { return MainSurfacePixels{}.get(x, y); }
  void set(std::uint32_t x, std::uint32_t y, Colour c) const {
    ++(*writes)[{x, y}];
    MainSurfacePixels{}.set(x, y, c);
  }
  std::uint32_t surface() const { return MainSurfacePixels{}.surface(); }
};

// A 500 by 500 window as morvane_display opens it.
class PixelFrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override { openWindow(500, 500); }

  // Handles every pending message, as the end-of-pass service does.
  static void pump() {
    while (display::ISNEXTMSG()) {
    }
  }

  std::map<Cell, int> writes_;                               // writes per pixel so far
  PixelFrontEnd<CountingPixels> frontEnd_{200, {&writes_}};  // the front end under test
  Grid<Colour> C_;                                           // the colour grid it is given
};

// A window opened as morvane_display2 opens it (or smaller, as a window manager
// may make it), with the buffer set up right after.
class BufferTest : public ::testing::Test {
 protected:
  void open(std::uint32_t w, std::uint32_t h) {
    openWindow(w, h);
    buffer_.INITBMI();
    buffer_.INITSCR();
    buffer_.INITBUFFB();
  }

  // The three bytes (blue, green, red) stored at `offset`.
  std::array<std::uint8_t, 3> bytesAt(std::size_t offset) const {
    const auto& b = buffer_.BUFFB();
    return {b[offset], b[offset + 1], b[offset + 2]};
  }

  // Every world cell [x, y] (1..GRO) set to `colour`.
  void fillWorld(Colour colour, int GRO) {
    for (int x = 1; x <= GRO; ++x) {
      for (int y = 1; y <= GRO; ++y) C_(x, y) = colour;
    }
  }

  PixelBuffer buffer_;  // the buffer under test
  Grid<Colour> C_;      // the colour grid the front end is given
};

}  // namespace morvane::windowed::testing
