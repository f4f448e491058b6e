// What a user installs, as the user meets it (scripts/test-install.sh runs these):
// the display library's examples, built out of tree against an installed morvane,
// started, read back from screenshots, driven with keys and the pointer, and ended
// with Esc; and a program from a package, run from where the package put it.
//   MORVANE_EXAMPLES_DIR    folder of the built examples (Example tests)
//   MORVANE_PROGRAM         morvane_display as installed (InstalledProgram test)
//   MORVANE_E2E_WINEPREFIX  when set, the examples and the program are Windows .exe files
//                           run under Wine with this prefix; their text is drawn in the
//                           fonts Windows gives, so it is looked for, not read
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "xharness.h"

namespace morvane::e2e {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kOrange = 0x00A5FF;
constexpr std::uint32_t kYellow = 0x00FFFF;
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kCrimson = 0x3C14DC;
constexpr std::uint32_t kLime = 0x00FF00;
constexpr std::uint32_t kGold = 0x00D7FF;

// The Wine prefix of the examples, or nothing for native ones.
std::optional<std::string> winePrefix() {
  const char* prefix = std::getenv("MORVANE_E2E_WINEPREFIX");
  if (prefix == nullptr || *prefix == '\0') return std::nullopt;
  return std::string(prefix);
}

// The value of the environment variable `name`, empty when it is not set.
std::string fromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Starts the program at `path` (without .exe) as a user would.
std::unique_ptr<Child> start(const std::string& path) {
  if (const auto prefix = winePrefix()) {
    return std::make_unique<Child>(MORVANE_WINE_RUN, std::vector<std::string>{*prefix, path + ".exe"});
  }
  return std::make_unique<Child>(path);
}

// The number after `label` in a line of text, if the line starts with it.
std::optional<long> numberAfter(const std::string& line, const std::string& label) {
  if (line.rfind(label, 0) != 0 || line.size() == label.size()) return std::nullopt;
  return std::strtol(line.c_str() + label.size(), nullptr, 10);
}

// How many pixels of `image` have colour `c`.
int count(const Image& image, std::uint32_t c) {
  int n = 0;
  for (std::uint32_t p : image.pixels) n += p == c;
  return n;
}

// The leftmost column holding colour `c`, -1 when none does.
int leftmost(const Image& image, std::uint32_t c) {
  for (int x = 0; x < image.width; ++x) {
    for (int y = 0; y < image.height; ++y) {
      if (image.at(x, y) == c) return x;
    }
  }
  return -1;
}

// True when some pixel of the band of rows [top, top + 16) from column `left` is `c`.
bool shows(const Image& image, int left, int top, std::uint32_t c) {
  for (int y = top; y < top + 16 && y < image.height; ++y) {
    for (int x = left; x < left + 160 && x < image.width; ++x) {
      if (image.at(x, y) == c) return true;
    }
  }
  return false;
}

// The text of one line drawn at (x, y) in colour `c` (native runs only).
std::string textAt(const Image& image, int x, int y, std::uint32_t c) {
  return readText(image, x, y, 40, plat::fonts::vga16(), c);
}

// `part` (one byte) of colour `a` laid over `b` at opacity 127/255, as DRAWBMP's level 0x80.
int blended(std::uint32_t a, std::uint32_t b, int shift) {
  const int ca = static_cast<int>((a >> shift) & 0xFF);
  const int cb = static_cast<int>((b >> shift) & 0xFF);
  return (ca * 127 + cb * 128) / 255;
}

// True when colours `a` and `b` differ by at most `tolerance` in every byte.
bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

class ExampleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.ok()) << "no X display"; }

  // Starts the example `name` and waits for its window; false when none came.
  bool open(const std::string& name) {
    child_ = start(fromEnvironment("MORVANE_EXAMPLES_DIR") + "/" + name);
    window_ = x_.waitForWindow(child_->pid(), 60s);
    return window_ != 0;
  }

  // Presses Esc and expects the example to end by itself with status 0.
  void endWithEscape() {
    const bool ended = actUntil([&] { x_.pressKey(window_, XK_Escape); },
                                [&] { return !child_->running(); }, 20s);
    ASSERT_TRUE(ended) << "Esc did not end the example";
    const int status = child_->wait(5s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << ": " << child_->output();
  }

  XSession x_;                    // the connection to the X display
  std::unique_ptr<Child> child_;  // the example
  unsigned long window_ = 0;      // its window
};

TEST_F(ExampleTest, MovingBoxShowsTextAndAMovingBoxAndEndsOnEscape) {
  ASSERT_TRUE(open("moving_box")) << child_->output();
  const Image first = x_.grabWhen(window_, [](const Image& i) { return count(i, kOrange) == 80 * 80; });
  ASSERT_EQ(count(first, kOrange), 80 * 80) << "no 80 by 80 box";
  if (winePrefix()) {
    EXPECT_TRUE(shows(first, 10, 10, kWhite)) << "no text";
  } else {
    EXPECT_EQ(textAt(first, 10, 10, kWhite), "Esc ends the program");
  }
  const int x0 = leftmost(first, kOrange);
  const Image later = x_.grabWhen(window_, [&](const Image& i) {
    return count(i, kOrange) == 80 * 80 && leftmost(i, kOrange) != x0;
  });
  EXPECT_NE(leftmost(later, kOrange), x0) << "the box does not move";
  endWithEscape();
}

// X numbers the pointer's buttons: 1 the left, 4 and 5 a notch of the wheel away from the
// user and toward, 6 and 7 to the left and right.
void click(XSession& x, int button) {
  x.pressButton(button, true);
  x.pressButton(button, false);
}

// What a screenshot is waited for: colour `c` at (x, y).
auto showing(int x, int y, std::uint32_t c) {
  return [=](const Image& i) { return i.at(x, y) == c; };
}

TEST_F(ExampleTest, MousePaintDrawsWhileTheLeftButtonIsHeld) {
  ASSERT_TRUE(open("mouse_paint")) << child_->output();
  ASSERT_TRUE(eventually([&] { return x_.grab(window_).width >= 480; })) << "no window content";
  // The button pressed at a first point, held to a second: a stroke between them.
  x_.movePointer(window_, 100, 150);
  x_.pressButton(1, true);
  ASSERT_EQ(x_.grabWhen(window_, showing(100, 150, kBlack)).at(100, 150), kBlack)
      << "no dot where the button went down";
  // Moves waiting in the queue are merged into the last, as on Windows: wait for each point.
  x_.movePointer(window_, 300, 150);
  const Image stroke = x_.grabWhen(window_, showing(300, 150, kBlack));
  for (int x : {100, 150, 200, 250, 300}) EXPECT_EQ(stroke.at(x, 150), kBlack) << "x " << x;
  // Let go, moved, pressed again in crimson: no line joins the strokes.
  x_.pressButton(1, false);
  x_.movePointer(window_, 300, 250);
  x_.pressKey(window_, XK_2);
  x_.movePointer(window_, 100, 250);
  x_.pressButton(1, true);
  x_.grabWhen(window_, showing(100, 250, kCrimson));
  x_.movePointer(window_, 100, 300);
  const Image second = x_.grabWhen(window_, showing(100, 300, kCrimson));
  EXPECT_EQ(second.at(100, 275), kCrimson);
  EXPECT_EQ(second.at(300, 200), kWhite) << "drawn with the button up";
  EXPECT_EQ(second.at(200, 200), kWhite) << "joined to where the button was let go";
  // Dragged off the window and let go there: the release reaches the program, so the
  // moves back over the window draw nothing; a click elsewhere shows they were taken.
  x_.movePointer(window_, -40, 300);
  x_.pressButton(1, false);
  x_.movePointer(window_, 200, 320);
  x_.movePointer(window_, 250, 330);
  x_.movePointer(window_, 400, 100);
  click(x_, 1);
  const Image after = x_.grabWhen(window_, showing(400, 100, kCrimson));
  ASSERT_EQ(after.at(400, 100), kCrimson) << "the click after the drag";
  EXPECT_EQ(after.at(200, 320), kWhite) << "drawn after the button was let go off the window";
  EXPECT_EQ(after.at(250, 330), kWhite) << "drawn after the button was let go off the window";
  endWithEscape();
}

TEST_F(ExampleTest, WheelZoomSizesAndMovesTheSquareWithTheWheel) {
  ASSERT_TRUE(open("wheel_zoom")) << child_->output();
  const auto side = [](int n) { return [n](const Image& i) { return count(i, kGold) == n * n; }; };
  ASSERT_EQ(count(x_.grabWhen(window_, side(100)), kGold), 100 * 100) << "no 100 by 100 square";
  x_.movePointer(window_, 240, 180);
  // Two notches away: 40 pixels larger; one toward: 20 smaller.
  click(x_, 4);
  click(x_, 4);
  EXPECT_EQ(count(x_.grabWhen(window_, side(140)), kGold), 140 * 140) << "two notches away";
  click(x_, 5);
  const Image smaller = x_.grabWhen(window_, side(120));
  EXPECT_EQ(count(smaller, kGold), 120 * 120) << "a notch toward";
  // A notch to the right moves it 20 pixels right.
  const int left = leftmost(smaller, kGold);
  click(x_, 7);
  const Image moved =
      x_.grabWhen(window_, [&](const Image& i) { return leftmost(i, kGold) != left; });
  EXPECT_EQ(leftmost(moved, kGold), left + 20);
  endWithEscape();
}

TEST_F(ExampleTest, SpritesAreKeyedAndOneIsHalfTransparent) {
  ASSERT_TRUE(open("sprites")) << child_->output();
  const Image image = x_.grabWhen(window_, [](const Image& i) {
    return i.width >= 400 && i.height >= 240 && i.at(50, 50) == kYellow;
  });
  ASSERT_EQ(image.at(50, 50), kYellow) << "no sprite";
  EXPECT_EQ(count(image, kMagenta), 0) << "the key colour reached the window";
  // Column 10 shows the background stripes only; rows match.
  EXPECT_EQ(image.at(70, 70), image.at(10, 70)) << "the hole of the keyed sprite";
  EXPECT_EQ(image.at(42, 42), image.at(10, 42)) << "the keyed border";
  // The stretched one, at (200, 40), twice the size, opacity 127/255.
  const std::uint32_t background = image.at(10, 60);
  const std::uint32_t want = static_cast<std::uint32_t>(blended(kYellow, background, 0)) |
                             static_cast<std::uint32_t>(blended(kYellow, background, 8)) << 8 |
                             static_cast<std::uint32_t>(blended(kYellow, background, 16)) << 16;
  EXPECT_TRUE(near(image.at(220, 60), want, 3))
      << std::hex << image.at(220, 60) << " instead of about " << want;
  EXPECT_TRUE(near(image.at(264, 104), image.at(10, 104), 2)) << "the hole of the see-through one";
  endWithEscape();
}

TEST_F(ExampleTest, FrameRateCountsFramesAndShowsNoMoreThanFiftyASecond) {
  ASSERT_TRUE(open("frame_rate")) << child_->output();
  if (winePrefix()) {
    const Image first = x_.grabWhen(window_, [](const Image& i) { return leftmost(i, kLime) >= 0; });
    const int x0 = leftmost(first, kLime);
    ASSERT_GE(x0, 0) << "no bar";
    EXPECT_TRUE(shows(first, 10, 10, kWhite)) << "no text";
    const Image later = x_.grabWhen(window_, [&](const Image& i) { return leftmost(i, kLime) != x0; });
    EXPECT_NE(leftmost(later, kLime), x0) << "the bar does not move";
  } else {
    // Past the first second, the frames counted in the last second are never more than
    // the rate (a missing pause would show hundreds), and the frame number goes on.
    std::optional<long> frame;
    const Image first = x_.grabWhen(window_, [&](const Image& i) {
      frame = numberAfter(textAt(i, 10, 10, kWhite), "frame ");
      return frame && *frame >= 75;
    });
    ASSERT_TRUE(frame && *frame >= 75) << textAt(first, 10, 10, kWhite);
    const auto shown = numberAfter(textAt(first, 10, 40, kWhite), "last second ");
    ASSERT_TRUE(shown) << textAt(first, 10, 40, kWhite);
    EXPECT_GE(*shown, 1);
    EXPECT_LE(*shown, 51);
    std::optional<long> next;
    x_.grabWhen(window_, [&](const Image& i) {
      next = numberAfter(textAt(i, 10, 10, kWhite), "frame ");
      return next && *next > *frame;
    });
    EXPECT_TRUE(next && *next > *frame) << "the frame number stands still";
  }
  endWithEscape();
}

// morvane_display from a package: its world shows live cells in the program's colours and
// its panel shows text beside it.
TEST_F(ExampleTest, InstalledProgramShowsItsWorldAndPanel) {
  const std::string path = fromEnvironment("MORVANE_PROGRAM");
  ASSERT_FALSE(path.empty()) << "MORVANE_PROGRAM names no program";
  child_ = start(path);
  window_ = x_.waitForWindow(child_->pid(), 60s);
  ASSERT_NE(window_, 0u) << child_->output();
  const std::set<std::uint32_t> world{0x000000, 0x008000, 0xFF0000, 0x0000FF, 0x00FFFF};
  int live = 0;
  const Image image = x_.grabWhen(
      window_,
      [&](const Image& i) {
        if (i.width != 500 || i.height != 500) return false;
        live = 0;
        for (int y = 1; y <= 200; ++y) {
          for (int x = 1; x <= 200; ++x) {
            if (!world.count(i.at(x, y))) return false;
            live += i.at(x, y) != 0;
          }
        }
        return live > 0 && shows(i, 210, 0, kWhite);
      },
      60s);
  EXPECT_EQ(image.width, 500);
  EXPECT_GT(live, 0) << "no live cell, or colours of another program";
  EXPECT_TRUE(shows(image, 210, 0, kWhite)) << "no panel text";
  if (HasFailure()) image.savePng("/tmp/installed-program-e2e.png");
  EXPECT_TRUE(child_->running()) << "it ended by itself: " << child_->output();
  child_->stop(SIGTERM);
}

}  // namespace
}  // namespace morvane::e2e
