// A known world on the screen: the front ends of `morvane` and `morvane_display`,
// run in this process on the programs' own backend (SDL2 under X), are handed the
// colouring of a world holding one structure of each class, and a screenshot of
// the window must show each class in the colour the programs document for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "display.h"
#include "engine.h"
#include "palette_front_end.h"
#include "palette_screen.h"
#include "pixel_front_end.h"
#include "sdl/sdl_window.h"
#include "xharness.h"

namespace morvane::e2e {
namespace {

// How a program shows each class of cell, as 0x00BBGGRR on the screen.
struct ScreenColours {
  std::uint32_t still, cycling, moving, other, dead;
};

// morvane_display: the true colours blue, red, yellow, green and black.
constexpr ScreenColours kTrue{0xFF0000, 0x0000FF, 0x00FFFF, 0x008000, 0x000000};
// morvane: entries 1, 4, 14, 2 and 0 of the default VGA palette: blue (0, 0, 168),
// red (168, 0, 0), yellow (252, 252, 84), green (0, 168, 0) and black.
constexpr ScreenColours kPalette{0xA80000, 0x0000A8, 0x54FCFC, 0x00A800, 0x000000};

enum class Class { kStill, kCycling, kMoving, kOther };

// One structure of the world: its live cells [x, y] (pixel (x, y) in both programs).
struct Placed {
  Class cls;
  std::vector<std::pair<int, int>> cells;
};

const Placed kWorld[] = {
    {Class::kStill, {{20, 20}, {20, 21}, {21, 20}, {21, 21}}},              // block
    {Class::kCycling, {{40, 40}, {40, 41}, {40, 42}}},                      // blinker
    {Class::kMoving, {{61, 60}, {62, 61}, {60, 62}, {61, 62}, {62, 62}}},  // glider
    {Class::kOther, {{80, 80}}},                                            // a lone cell
};
constexpr int kGro = 200;

// The colour pixel (x, y) of the world (1..kGro) must show.
std::uint32_t wanted(const ScreenColours& c, int x, int y) {
  for (const Placed& p : kWorld) {
    for (const auto& cell : p.cells) {
      if (cell != std::pair{x, y}) continue;
      switch (p.cls) {
        case Class::kStill: return c.still;
        case Class::kCycling: return c.cycling;
        case Class::kMoving: return c.moving;
        case Class::kOther: return c.other;
      }
    }
  }
  return c.dead;
}

// The world's pixels of `image` that differ from what they must show; "" when none does.
std::string differences(const Image& image, const ScreenColours& c) {
  if (image.width <= kGro || image.height <= kGro) return "no whole world in the screenshot";
  std::string out;
  int wrong = 0;
  for (int y = 1; y <= kGro; ++y) {
    for (int x = 1; x <= kGro; ++x) {
      if (image.at(x, y) == wanted(c, x, y) || ++wrong > 8) continue;
      char line[96];
      std::snprintf(line, sizeof line, "(%d, %d) shows %06X, not %06X\n", x, y, image.at(x, y),
                    wanted(c, x, y));
      out += line;
    }
  }
  return wrong > 8 ? out + std::to_string(wrong) + " pixels differ" : out;
}

// Places the known world in `engine` and colours it.
template <class Colours>
void colourKnownWorld(Engine<Colours>& engine) {
  for (const Placed& p : kWorld) {
    for (const auto& [x, y] : p.cells) engine.setA(x, y, true);
  }
  engine.colour();
}

TEST(KnownWorldOnScreen, MorvaneDisplayShowsEachClassInItsColour) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "no X display";
  display::CREATEWIN(500, 500);
  windowed::PixelFrontEnd<> frontEnd(kGro);
  Engine<TrueColours> engine(kMorvaneDisplay);
  colourKnownWorld(engine);
  frontEnd.display(engine.C, kGro);
  const unsigned long window = plat::sdl::x11Window(display::state._HW);
  ASSERT_NE(window, 0u);
  std::string wrong;
  eventually([&] {
    frontEnd.endOfPass();  // handles the window's messages and shows the frame
    wrong = differences(x.grab(window), kTrue);
    return wrong.empty();
  });
  EXPECT_EQ(wrong, "");
}

TEST(KnownWorldOnScreen, MorvaneShowsEachClassInItsPaletteColour) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "no X display";
  palette::PaletteScreen screen;
  std::int16_t GD = palette::kDetect;
  std::int16_t GM = 0;
  screen.open(GD, GM, "");
  PaletteFrontEnd<palette::PaletteScreen> frontEnd(screen, kGro);
  Engine<PaletteColours> engine(kMorvane);
  colourKnownWorld(engine);
  frontEnd.display(engine.C, kGro);
  const unsigned long window = plat::sdl::x11Window(screen.window());
  ASSERT_NE(window, 0u);
  std::string wrong;
  eventually([&] {
    wrong = differences(x.grab(window), kPalette);
    return wrong.empty();
  });
  EXPECT_EQ(wrong, "");
}

}  // namespace
}  // namespace morvane::e2e
