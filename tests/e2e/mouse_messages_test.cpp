// The pointer's buttons and wheel pressed as a user presses them (XTest) on the window of
// the mouse probe (tests/display/mouse_probe.cpp), which prints each pointer message it
// takes: built for Linux, and built for Windows and run under Wine, whose real user32
// forms the messages. Each action must print the lines Windows gives for it, and the two
// programs the same lines.
//   MOUSE_PROBE_PATH          the Linux probe
//   MOUSE_PROBE_WIN_LAUNCHER  runs the Windows probe under Wine (with a Windows build only)
// The pointer stays where the test put it on the screen, so the probe's window must not
// move while the test acts: the display's window manager, if it has one, must be running
// before the test starts (scripts/with-x.sh waits for its openbox to take the screen). A
// manager that starts later takes the window on in the middle of the actions and moves it
// into its frame, under the pointer; the test waits until a running manager has taken the
// window on, and fails saying so when the window moves all the same.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "xharness.h"

namespace morvane::e2e {
namespace {

// What a user does and the lines the probe prints for it: message, wParam, client x, y.
struct Action {
  const char* what;
  std::function<void(XSession&, unsigned long)> act;
  std::vector<std::string> lines;
};

// A press and release of the pointer's button `button` (X's number).
void click(XSession& x, int button) {
  x.pressButton(button, true);
  x.pressButton(button, false);
}

// The same with the key `keysym` held.
void clickHolding(XSession& x, unsigned long window, unsigned long keysym, int button) {
  x.holdKey(window, keysym, true);
  click(x, button);
  x.holdKey(window, keysym, false);
}

const std::vector<Action>& actions() {
  static const std::vector<Action> all{
      {"move in", [](XSession& x, unsigned long w) { x.movePointer(w, 50, 40); },
       {"0200 00000000 50 40"}},
      {"left down", [](XSession& x, unsigned long) { x.pressButton(1, true); },
       {"0201 00000001 50 40"}},
      {"move with the left held", [](XSession& x, unsigned long w) { x.movePointer(w, 120, 60); },
       {"0200 00000001 120 60"}},
      {"right down", [](XSession& x, unsigned long) { x.pressButton(3, true); },
       {"0204 00000003 120 60"}},
      {"left up", [](XSession& x, unsigned long) { x.pressButton(1, false); },
       {"0202 00000002 120 60"}},
      {"right up", [](XSession& x, unsigned long) { x.pressButton(3, false); },
       {"0205 00000000 120 60"}},
      {"middle click", [](XSession& x, unsigned long) { click(x, 2); },
       {"0207 00000010 120 60", "0208 00000000 120 60"}},
      {"back button", [](XSession& x, unsigned long) { click(x, 8); },
       {"020b 00010020 120 60", "020c 00010000 120 60"}},
      {"forward button", [](XSession& x, unsigned long) { click(x, 9); },
       {"020b 00020040 120 60", "020c 00020000 120 60"}},
      {"wheel away", [](XSession& x, unsigned long) { click(x, 4); }, {"020a 00780000 120 60"}},
      {"wheel toward", [](XSession& x, unsigned long) { click(x, 5); }, {"020a ff880000 120 60"}},
      {"wheel left", [](XSession& x, unsigned long) { click(x, 6); }, {"020e ff880000 120 60"}},
      {"wheel right", [](XSession& x, unsigned long) { click(x, 7); }, {"020e 00780000 120 60"}},
      {"click with Shift", [](XSession& x, unsigned long w) { clickHolding(x, w, XK_Shift_L, 1); },
       {"0201 00000005 120 60", "0202 00000004 120 60"}},
      {"wheel with Ctrl", [](XSession& x, unsigned long w) { clickHolding(x, w, XK_Control_L, 4); },
       {"020a 00780008 120 60"}},
      // The library's window class asks for no double clicks: the second of two clicks
      // made at once is a click.
      {"click", [](XSession& x, unsigned long) { click(x, 1); },
       {"0201 00000001 120 60", "0202 00000000 120 60"}},
      {"click again", [](XSession& x, unsigned long) { click(x, 1); },
       {"0201 00000001 120 60", "0202 00000000 120 60"}},
      // The library holds the capture while a button is down.
      {"drag ending off the window",
       [](XSession& x, unsigned long w) {
         x.pressButton(1, true);
         x.movePointer(w, -30, 60);
         x.pressButton(1, false);
       },
       {"0201 00000001 120 60", "0200 00000001 -30 60", "0202 00000000 -30 60"}},
      {"back in", [](XSession& x, unsigned long w) { x.movePointer(w, 50, 40); },
       {"0200 00000000 50 40"}},
  };
  return all;
}

// The lines the probe printed so far (without the carriage returns of Windows' console),
// each move that repeats the line before it left out.
std::vector<std::string> linesOf(const Child& probe) {
  std::istringstream in(probe.output());
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("0200 ", 0) == 0 && !out.empty() && out.back() == line) continue;
    out.push_back(line);
  }
  return out;
}

// Wine (8.0) gives WM_MOUSEHWHEEL the point in the client area, where Windows gives the
// point on the screen, as for WM_MOUSEWHEEL: under Wine only the message and wParam of a
// WM_MOUSEHWHEEL line are compared.
std::string asCompared(const std::string& line, bool wine) {
  return wine && line.rfind("020e ", 0) == 0 ? line.substr(0, 13) : line;
}

// True when `wanted` follows in `lines` from `from` on, one after the other, moves
// between them aside; `from` is then moved past the last of them.
bool follows(const std::vector<std::string>& lines, std::size_t& from,
             const std::vector<std::string>& wanted, bool wine) {
  std::size_t at = from;
  for (const std::string& w : wanted) {
    const auto same = [&] { return asCompared(lines[at], wine) == asCompared(w, wine); };
    while (at < lines.size() && !same() && lines[at].rfind("0200 ", 0) == 0) ++at;
    if (at == lines.size() || !same()) return false;
    ++at;
  }
  from = at;
  return true;
}

// Starts the probe with `command`, plays every action on its window and checks the lines
// each prints; returns the lines printed from the first action's on (before it, moves to
// where the pointer was), as compared between the two programs.
std::vector<std::string> play(XSession& x, const std::string& command, bool wine) {
  Child probe(command);
  const unsigned long window = x.waitForWindow(probe.pid(), 60s);
  EXPECT_NE(window, 0u) << "no window (a window mapped while a window manager starts may never "
                           "be shown): "
                        << probe.output();
  if (window == 0) return {};
  EXPECT_TRUE(eventually([&] { return x.grab(window).width >= 240; })) << "nothing shown";
  EXPECT_TRUE(eventually([&] { return x.managed(window); })) << "the window manager never took the window on";
  const auto at = [&x, window] {
    const auto o = x.origin(window);
    return o ? std::to_string(o->first) + "," + std::to_string(o->second) : "an unknown place";
  };
  const std::string origin = at();
  // How the window moved since, if it moved; empty while it stays.
  const auto moved = [&]() -> std::string {
    const std::string now = at();
    if (now == origin) return "";
    return "; the window moved from " + origin + " to " + now +
           " under the pointer: a window manager that started after the test?";
  };
  std::size_t from = 0;
  for (const Action& a : actions()) {
    if (const std::string why = moved(); !why.empty()) {
      ADD_FAILURE() << command << ": before " << a.what << why;
      break;
    }
    const std::size_t printed = probe.output().size();
    a.act(x, window);
    std::size_t at = 0;
    const bool seen = eventually([&] {
      at = from;
      return follows(linesOf(probe), at, a.lines, wine);
    }, 10s);
    EXPECT_TRUE(seen) << command << ": " << a.what << ": " << probe.output().substr(printed)
                      << moved();
    if (!seen) break;
    from = at;
  }
  std::vector<std::string> lines = linesOf(probe);
  probe.stop(SIGTERM, 10s);
  const auto first = std::find(lines.begin(), lines.end(), actions().front().lines.front());
  lines.erase(lines.begin(), first);
  for (std::string& line : lines) line = asCompared(line, true);
  return lines;
}

TEST(MouseMessagesTest, ButtonsAndTheWheelGiveTheMessagesWindowsGives) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "no X display";
  const std::vector<std::string> here = play(x, MOUSE_PROBE_PATH, false);
#ifdef MOUSE_PROBE_WIN_LAUNCHER
  const std::vector<std::string> wine = play(x, MOUSE_PROBE_WIN_LAUNCHER, true);
  EXPECT_EQ(here, wine) << "the Linux probe and the Windows one under Wine differ";
#endif
}

}  // namespace
}  // namespace morvane::e2e
