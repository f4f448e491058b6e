// The emulation's pixel operations on pictures without pixels (0 wide or 0 high): such
// a picture gives a blit nothing, and grows like any other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/surface.h"

namespace morvane::plat::core {
namespace {

// The destination's fill; a blit that wrote any pixel would leave one differing from it.
constexpr std::uint32_t kPainted = 0x123456;

TEST(SurfaceTest, ASourceWithoutPixelsGivesNothingToABlit) {
  const BlitOp kOps[] = {{BlitMode::kCopy}, {BlitMode::kKeyed, 0x000001}, {BlitMode::kBlend, 0, 128}};
  const BlitGeometry kGeometries[] = {
      {0, 0, 10, 10, 0, 0, 1, 1},  // stretched
      {0, 0, 1, 1, 0, 0, 1, 1},    // unscaled
  };
  // Zero width, zero height and both: each source has no pixels, whatever its other side.
  for (const auto& [w, h] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, 0}}) {
    Surface src;
    src.resize(w, h, 0xFFFFFF);
    for (const BlitOp& op : kOps) {
      for (const BlitGeometry& g : kGeometries) {
        Surface dst;
        dst.resize(12, 12, kPainted);
        // blit returns the area it changed; it must be empty, and every pixel of the destination
        // must still be kPainted.
        EXPECT_TRUE(isEmpty(blit(dst, src, g, op, dst.area())))
            << w << " x " << h << ", mode " << static_cast<int>(op.mode) << ", width " << g.wd;
        EXPECT_TRUE(std::all_of(dst.pixels.begin(), dst.pixels.end(),
                                [](std::uint32_t p) { return p == kPainted; }));
      }
    }
  }
}

TEST(SurfaceTest, APictureWithoutPixelsGrowsIntoTheFill) {
  // Both starting sizes hold no pixels, though one side is nonzero.
  for (const auto& [w, h] : {std::pair{0, 296}, std::pair{5, 0}}) {
    Surface s;
    s.resize(w, h, 7);
    // The resize must fill all 2 × 296 = 592 pixels with kPainted, so nothing of the first fill
    // (7) may show through.
    s.resize(2, 296, kPainted);
    EXPECT_EQ(s.width, 2);
    EXPECT_EQ(s.height, 296);
    ASSERT_EQ(s.pixels.size(), 2u * 296u);
    EXPECT_TRUE(std::all_of(s.pixels.begin(), s.pixels.end(),
                            [](std::uint32_t p) { return p == kPainted; }))
        << "from " << w << " x " << h;
  }
}

}  // namespace
}  // namespace morvane::plat::core
