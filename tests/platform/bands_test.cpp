// The banded form the emulation keeps a region in: rectangles given in that form
// already are taken as they are; any other list gives the same form as the sweep.
#include <gtest/gtest.h>

#include <ostream>
#include <tuple>
#include <vector>

#include "core/surface.h"

namespace morvane::plat {

bool operator==(const RECT& a, const RECT& b) {
  return std::tie(a.left, a.top, a.right, a.bottom) == std::tie(b.left, b.top, b.right, b.bottom);
}

void PrintTo(const RECT& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

struct Case {
  const char* what;
  std::vector<RECT> given;
  std::vector<RECT> banded;  // the region's one banded form
};

const Case kCases[] = {
    {"banded already", {{0, 0, 4, 2}, {6, 0, 8, 2}, {0, 2, 8, 5}, {2, 7, 3, 9}},
     {{0, 0, 4, 2}, {6, 0, 8, 2}, {0, 2, 8, 5}, {2, 7, 3, 9}}},
    {"touching in a band", {{0, 0, 4, 2}, {4, 0, 8, 2}}, {{0, 0, 8, 2}}},
    {"a band continuing the one above", {{0, 0, 4, 2}, {0, 2, 4, 5}}, {{0, 0, 4, 5}}},
    {"a band beginning inside the one above", {{0, 0, 4, 3}, {6, 2, 8, 5}},
     {{0, 0, 4, 2}, {0, 2, 4, 3}, {6, 2, 8, 3}, {6, 3, 8, 5}}},
    {"out of order in a band", {{6, 0, 8, 2}, {0, 0, 4, 2}}, {{0, 0, 4, 2}, {6, 0, 8, 2}}},
    {"bands out of order", {{0, 4, 4, 6}, {0, 0, 2, 2}}, {{0, 0, 2, 2}, {0, 4, 4, 6}}},
    {"one band of two heights", {{0, 0, 4, 2}, {6, 0, 8, 3}},
     {{0, 0, 4, 2}, {6, 0, 8, 2}, {6, 2, 8, 3}}},
    {"an empty rectangle", {{0, 0, 4, 2}, {5, 0, 5, 2}}, {{0, 0, 4, 2}}},
};

TEST(Bands, EveryRegionHasOneBandedForm) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(core::bandsOf(c.given), c.banded);
    EXPECT_EQ(core::bandsOf(c.banded), c.banded);
  }
}

}  // namespace
}  // namespace morvane::plat
