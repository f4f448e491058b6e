// Text on contexts: glyph pixels, background modes, extents, fonts and metrics.
#include <algorithm>
#include <array>
#include <memory>

#include "core/state.h"
#include "fonts/fonts.h"
#include "headless/headless.h"
#include "test_support.h"

namespace morvane::plat::testing {
namespace {

constexpr COLORREF kInk = RGB(255, 255, 0);
constexpr COLORREF kPaper = RGB(0, 0, 128);
constexpr COLORREF kOld = RGB(50, 50, 50);

class TextTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    dc_ = CreateCompatibleDC(0);
    SelectObject(dc_, CreateCompatibleBitmap(dc_, 40, 20));
    const HBRUSH b = CreateSolidBrush(kOld);
    const RECT all{0, 0, 40, 20};
    FillRect(dc_, &all, b);
    SetTextColor(dc_, kInk);
    SetBkColor(dc_, kPaper);
  }
  HDC dc_ = 0;
};

TEST_F(TextTest, GlyphPixelsOfAKnownCharacterInBothModes) {
  const fonts::BitmapFont& f = fonts::vga16();
  for (const int mode : {OPAQUE, TRANSPARENT}) {
    SetBkMode(dc_, mode);
    ASSERT_TRUE(TextOutA(dc_, 3, 2, "A", 1));
    int ink = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const COLORREF want = f.pixel('A', x, y) ? kInk : (mode == OPAQUE ? kPaper : kOld);
        ASSERT_EQ(GetPixel(dc_, 3 + x, 2 + y), want) << x << "," << y << " mode " << mode;
        ink += f.pixel('A', x, y);
      }
    }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(GetPixel(dc_, 2, 2), kOld) << "left of the cell";
    EXPECT_EQ(GetPixel(dc_, 11, 2), kOld) << "right of the cell";
    EXPECT_EQ(GetPixel(dc_, 3, 1), kOld) << "above the cell";
    EXPECT_EQ(GetPixel(dc_, 3, 18), kOld) << "below the cell";
    const HBRUSH b = CreateSolidBrush(kOld);
    const RECT all{0, 0, 40, 20};
    FillRect(dc_, &all, b);
  }
}

TEST_F(TextTest, TextIsClippedAndSpacedEightPixels) {
  SetBkMode(dc_, OPAQUE);
  ASSERT_TRUE(TextOutA(dc_, 36, -4, "  ", 2));  // half of the first cell, top cut off
  EXPECT_EQ(GetPixel(dc_, 36, 0), kPaper);
  EXPECT_EQ(GetPixel(dc_, 39, 11), kPaper);
  EXPECT_EQ(GetPixel(dc_, 39, 12), kOld);
  EXPECT_EQ(GetPixel(dc_, 35, 0), kOld);
  EXPECT_TRUE(TextOutA(dc_, -100, 0, "xyz", 3));
  EXPECT_TRUE(TextOutA(dc_, 0, 0, "", 0));
  EXPECT_FALSE(TextOutA(dc_, 0, 0, "a", -1));
}

TEST_F(TextTest, ExtentIsEightPerCharacterByTheFontHeight) {
  SIZE s{};
  ASSERT_TRUE(GetTextExtentPointA(dc_, "hello", 5, &s));
  EXPECT_EQ(s.cx, 40);
  EXPECT_EQ(s.cy, 16);
  ASSERT_TRUE(GetTextExtentPointA(dc_, "", 0, &s));
  EXPECT_EQ(s.cx, 0);
  EXPECT_EQ(s.cy, 16);
  SelectObject(dc_, CreateFontA(8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr));
  ASSERT_TRUE(GetTextExtentPointA(dc_, "abc", 3, &s));
  EXPECT_EQ(s.cx, 24);
  EXPECT_EQ(s.cy, 8);
}

TEST_F(TextTest, FontChoiceAndMetrics) {
  struct Case {
    int height;
    const char* face;
    LONG tmHeight;
  };
  const Case cases[] = {{0, nullptr, 16}, {16, "", 16}, {8, nullptr, 8}, {-8, nullptr, 8},
                        {0, "VGA8", 8},   {8, "vga16", 16}, {40, nullptr, 16}};
  for (const Case& c : cases) {
    const HFONT font = CreateFontA(c.height, 0, 0, 0, 700, 1, 0, 0, 0, 0, 0, 0, 0, c.face);
    ASSERT_NE(font, 0u);
    SelectObject(dc_, font);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(dc_, &tm));
    EXPECT_EQ(tm.tmHeight, c.tmHeight) << c.height;
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
  }
  // A window's context starts with the 8x16 face.
  const HWND hwnd = makeWindow(20, 20);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(GetDC(hwnd), &tm));
  EXPECT_EQ(tm.tmHeight, 16);
}

TEST_F(TextTest, TextOnAWindowContextShowsInTheWindow) {
  const HWND hwnd = makeWindow(16, 16);
  const HDC dc = GetDC(hwnd);
  SetTextColor(dc, kInk);
  SetBkColor(dc, kPaper);
  TextOutA(dc, 0, 0, "AB", 2);
  const std::vector<COLORREF> px = headless::windowPixels(hwnd);
  const fonts::BitmapFont& f = fonts::vga16();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool set = f.pixel(x < 8 ? 'A' : 'B', x % 8, y);
      ASSERT_EQ(px[y * 16 + x], set ? kInk : kPaper) << x << "," << y;
    }
  }
}

// The window's text as a page lists it: the lines drawn on a surface go with its pixels
// when the surface is copied to the window (stretched, at their place), a line drawn
// over another replaces it, a fill or an opaque copy over a whole line drops it.
TEST_F(TextTest, TheWindowsLinesOfTextFollowTheirPixels) {
  const HWND hwnd = makeWindow(200, 100);
  const HDC window = GetDC(hwnd);
  const HDC main = CreateCompatibleDC(window);
  SelectObject(main, CreateCompatibleBitmap(window, 200, 100));
  ASSERT_TRUE(TextOutA(main, 0, 40, "step   :708", 11));
  ASSERT_TRUE(TextOutA(main, 0, 20, "size   :200", 11));
  ASSERT_TRUE(TextOutA(main, 100, 20, "right", 5));
  EXPECT_EQ(headless::windowText(hwnd), "") << "nothing copied to the window yet";
  ASSERT_TRUE(StretchBlt(window, 0, 0, 200, 100, main, 0, 0, 200, 100, SRCCOPY));
  EXPECT_EQ(headless::windowText(hwnd), "size   :200\nright\nstep   :708\n");
  // A new value drawn over the old one and copied in part, as a changed cell is.
  ASSERT_TRUE(TextOutA(main, 0, 40, "step   :710", 11));
  ASSERT_TRUE(StretchBlt(window, 80, 40, 8, 16, main, 80, 40, 8, 16, SRCCOPY));
  EXPECT_EQ(headless::windowText(hwnd), "size   :200\nright\nstep   :710\n");
  // Covered whole by a fill: gone; only touched by one: kept.
  const HBRUSH brush = CreateSolidBrush(kOld);
  const RECT most{0, 18, 99, 60};
  ASSERT_TRUE(FillRect(window, &most, brush));
  EXPECT_EQ(headless::windowText(hwnd), "right\n");
  const RECT part{0, 0, 120, 30};
  ASSERT_TRUE(FillRect(window, &part, brush));
  EXPECT_EQ(headless::windowText(hwnd), "right\n");
  // An opaque copy of a surface without text over the line drops it; a stretched copy
  // puts the lines where it puts their pixels.
  const HDC blank = CreateCompatibleDC(window);
  SelectObject(blank, CreateCompatibleBitmap(window, 200, 100));
  ASSERT_TRUE(StretchBlt(window, 0, 0, 200, 100, blank, 0, 0, 200, 100, SRCCOPY));
  EXPECT_EQ(headless::windowText(hwnd), "");
  ASSERT_TRUE(StretchBlt(window, 0, 0, 100, 50, main, 0, 0, 200, 100, SRCCOPY));
  EXPECT_EQ(headless::windowText(hwnd), "size   :200\nright\nstep   :710\n");
  const std::shared_ptr<core::Window> w = core::platform().windows.share(hwnd);
  const auto right = std::find_if(w->picture.texts.begin(), w->picture.texts.end(),
                                  [](const core::TextRun& t) { return t.text == "right"; });
  ASSERT_NE(right, w->picture.texts.end());
  EXPECT_EQ((std::array{right->box.left, right->box.top, right->box.right, right->box.bottom}),
            (std::array<LONG, 4>{50, 10, 70, 18}));
  // Text drawn on the window itself, and text a program paints pixel by pixel and notes.
  const RECT all{0, 0, 200, 100};
  ASSERT_TRUE(FillRect(window, &all, brush));
  EXPECT_EQ(headless::windowText(hwnd), "");
  ASSERT_TRUE(TextOutA(window, 0, 80, "bottom", 6));
  const RECT box{0, 60, 32, 68};
  ASSERT_TRUE(NoteWindowText(hwnd, &box, "note", 4));
  EXPECT_EQ(headless::windowText(hwnd), "note\nbottom\n");
  // What was said stays when its pixels come by a copy (or anything else is drawn over
  // it), until other text is said or drawn over it.
  ASSERT_TRUE(StretchBlt(window, 0, 0, 200, 100, blank, 0, 0, 200, 100, SRCCOPY));
  EXPECT_EQ(headless::windowText(hwnd), "note\n");
  ASSERT_TRUE(TextOutA(window, 8, 60, "x", 1));
  EXPECT_EQ(headless::windowText(hwnd), "x\n");
  // A smaller window keeps the lines still wholly on it.
  headless::resize(hwnd, 100, 80);
  EXPECT_EQ(headless::windowText(hwnd), "x\n");
  headless::resize(hwnd, 12, 80);
  EXPECT_EQ(headless::windowText(hwnd), "");
  EXPECT_FALSE(NoteWindowText(0, &box, "note", 4));
  DeleteDC(main);
  DeleteDC(blank);
}

}  // namespace
}  // namespace morvane::plat::testing
