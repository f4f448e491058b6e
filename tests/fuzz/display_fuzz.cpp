// The fuzz target of the window library: each input is a sequence of public calls with
// their arguments, made on the headless backend (built with AddressSanitizer and
// UndefinedBehaviorSanitizer). The library's contract is that a bad argument ends the
// program at once with "Runtime error N at $address" and status 201, 203 or 215, and that
// nothing else happens: no signal, no sanitizer report, no other exception, no hang.
//
// A run-time error ends a program, and so would end the fuzzer. In this build alone the
// run-time error path throws a record of the exit it would have made (runtime/
// process_end.h); this target catches it, checks its status and report, and starts the
// next input on a fresh platform and library. That keeps every input in one process,
// where libFuzzer sees its coverage, at the cost of nothing but the unwinding. Any other
// exception out of the library is a fault: it is reported and the target aborts.
//
// The bytes are read by FuzzedDataProvider: one byte picks the routine, the following
// ones its arguments (numbers mostly small, or edge values, or any 32-bit value).
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include "display.h"
#include "display_internal.h"
#include "headless/headless.h"
#include "runtime/process_end.h"

namespace {

using namespace display;
namespace headless = morvane::plat::headless;

// Calls made per input at most: longer sequences find no more and slow every run.
constexpr int kMaxCalls = 200;

// Pictures of more pixels than this are accepted by the library but cost up to a GiB
// each (kMaxSurfacePixels): the target skips the calls that would make one. The refusal
// of larger ones is tried.
constexpr std::uint64_t kMaxPixelsTried = std::uint64_t{1} << 16;

// Numbers that sit on an edge: of the types, of the tiles, of the picture limit.
constexpr std::uint32_t kEdges[] = {0,          1,          2,          15,         16,
                                    17,         255,        256,        1024,       16384,
                                    65535,      65536,      0x10000001, 2147483600, 0x7FFFFFFF,
                                    0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};

// The routines `call` picks from: the cases of its switch.
constexpr int kRoutines = 22;

// What the inputs run so far exercised, printed at exit and, when asked, checked there.
struct Reach {
  std::uint64_t inputs = 0;                      // inputs run
  std::uint64_t calls = 0;                       // calls made
  std::array<std::uint64_t, kRoutines> routines{};  // calls made of each routine
  std::uint64_t finished = 0;                    // inputs that made calls and ran to their end
  std::uint64_t ended201 = 0;                    // inputs that ended with run-time error 201
  std::uint64_t ended203 = 0;                    // ... with 203
  std::uint64_t ended215 = 0;                    // ... with 215
};
Reach reach;

std::uint32_t number(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return in.ConsumeIntegralInRange<std::uint32_t>(0, 64);
    case 1:
      return in.ConsumeIntegralInRange<std::uint32_t>(0, 600);
    case 2:
      return in.PickValueInArray(kEdges);
    default:
      return in.ConsumeIntegral<std::uint32_t>();
  }
}

std::int32_t signedNumber(FuzzedDataProvider& in) { return static_cast<std::int32_t>(number(in)); }

std::int64_t wideNumber(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return signedNumber(in);
    case 1:
      return std::numeric_limits<std::int64_t>::max() - in.ConsumeIntegralInRange(0, 2);
    case 2:
      return std::numeric_limits<std::int64_t>::min() + in.ConsumeIntegralInRange(0, 2);
    default:
      return in.ConsumeIntegral<std::int64_t>();
  }
}

Colour colour(FuzzedDataProvider& in) {
  constexpr Colour kColours[] = {BLACK, WHITE, TRANSPARENT, MAGENTA, RED};
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      return in.PickValueInArray(kColours);
    case 1:  // a key with a transparency level
      return in.PickValueInArray(kColours) | (Colour{in.ConsumeIntegral<std::uint8_t>()} << 24);
    default:
      return in.ConsumeIntegral<Colour>();
  }
}

// Whether the library would accept a picture of w by h pixels that costs more than the
// target tries (see kMaxPixelsTried).
bool tooCostly(std::uint64_t w, std::uint64_t h) {
  constexpr std::uint64_t kSigned = std::uint64_t{1} << 31;
  return w < kSigned && h < kSigned && w * h > kMaxPixelsTried && w * h <= kMaxSurfacePixels;
}

// The surfaces of one input: what CREATEBMP gave (released ones are null again).
struct Surfaces {
  std::array<PBITMAP, 4> made{};

  // One of them, or the main surface, the window record or null.
  PBITMAP pick(FuzzedDataProvider& in) const {
    const int k = in.ConsumeIntegralInRange(0, 6);
    if (k < 4) return made[k];
    return k == 4 ? state._PMAIN : k == 5 ? state._PMSCR : nullptr;
  }
};

// The redraw hook a program may set: it draws on the new main surface.
void redraw() {
  BAR(0u, 0u, 20, 10, RED);
  DRAWTEXTXY("redrawn", 2, 2, WHITE, BLACK);
}

std::string text(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(40); }

// Makes one call, chosen and given its arguments by the next bytes of `in`.
void call(FuzzedDataProvider& in, Surfaces& s) {
  const int routine = in.ConsumeIntegralInRange(0, kRoutines - 1);
  ++reach.routines[static_cast<std::size_t>(routine)];
  switch (routine) {
    case 0: {
      const std::uint32_t w = number(in), h = number(in);
      if (tooCostly(w, h)) return;
      switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0: CREATEWIN(w, h); break;
        case 1: CREATEWIN(w, h, colour(in)); break;
        default: CREATEWIN(w, h, colour(in), colour(in)); break;
      }
      return;
    }
    case 1: {
      const int k = in.ConsumeIntegralInRange(0, 3);
      if (s.made[k] != nullptr) return;
      if (in.ConsumeBool()) {
        const std::uint32_t w = number(in), h = number(in);
        if (tooCostly(w, h)) return;
        s.made[k] = CREATEBMP(w, h, colour(in));
      } else {
        s.made[k] = CREATEBMP(s.pick(in));
      }
      return;
    }
    case 2: {
      const int k = in.ConsumeIntegralInRange(0, 5);
      if (k < 4) {
        RELEASEBMP(s.made[k]);
        s.made[k] = nullptr;
      } else if (k == 4) {
        RELEASEBMP(state._PMSCR);
      } else {
        RELEASEBMP();
      }
      return;
    }
    case 3: {
      const PBITMAP b = s.pick(in);
      SETBRUSHCOLOR(b, colour(in));
      return;
    }
    case 4: {
      const PBITMAP b = s.pick(in);
      const std::int32_t x = signedNumber(in), y = signedNumber(in);
      const std::int32_t w = signedNumber(in), h = signedNumber(in);
      BAR(b, x, y, w, h, colour(in));
      return;
    }
    case 5: {
      const std::uint32_t x = number(in), y = number(in);
      const std::int32_t w = signedNumber(in), h = signedNumber(in);
      BAR(x, y, w, h, colour(in));
      return;
    }
    case 6:
      switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0: {
          const PBITMAP b = s.pick(in);
          CLEAR(b, colour(in));
          break;
        }
        case 1: CLEAR(s.pick(in)); break;
        default: CLEAR(); break;
      }
      return;
    case 7: {
      const std::uint32_t x = number(in), y = number(in);
      if (in.ConsumeBool()) {
        SETPIXEL(x, y, colour(in));
      } else {
        GETPIXEL(x, y);
      }
      return;
    }
    case 8: {  // the full form
      const PBITMAP bs = s.pick(in), bd = s.pick(in);
      std::array<std::uint32_t, 8> n;
      for (std::uint32_t& v : n) v = number(in);
      const Colour c = colour(in);
      if (GETALPHA(c) != 0 && tooCostly(n[6], n[7])) return;
      DRAWBMP(bs, bd, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], c);
      return;
    }
    case 9: {
      const PBITMAP bs = s.pick(in), bd = s.pick(in);
      const std::uint32_t xd = number(in), yd = number(in), wd = number(in), hd = number(in);
      const Colour c = colour(in);
      if (GETALPHA(c) != 0 && tooCostly(wd, hd)) return;
      DRAWBMP(bs, bd, xd, yd, wd, hd, c);
      return;
    }
    case 10: {  // the unscaled forms, which draw at the source's own size
      const PBITMAP bs = s.pick(in), bd = s.pick(in);
      switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0: {
          const std::uint32_t xd = number(in), yd = number(in);
          DRAWBMP(bs, bd, xd, yd, colour(in));
          break;
        }
        case 1: DRAWBMP(bs, bd, colour(in)); break;
        default: DRAWBMP(bs, bd); break;
      }
      return;
    }
    case 11: {  // the main-surface forms
      const PBITMAP b = s.pick(in);
      std::array<std::uint32_t, 8> n;
      for (std::uint32_t& v : n) v = number(in);
      const Colour c = colour(in);
      switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
          if (GETALPHA(c) != 0 && tooCostly(n[6], n[7])) return;
          DRAWBMP(b, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], c);
          break;
        case 1:
          if (GETALPHA(c) != 0 && tooCostly(n[2], n[3])) return;
          DRAWBMP(b, n[0], n[1], n[2], n[3], c);
          break;
        default: DRAWBMP(b, n[0], n[1], n[2], n[3]); break;
      }
      return;
    }
    case 12: {  // the font variables, then SETFONT
      state._FH = number(in);
      state._FW = number(in);
      state._FWG = number(in);
      state._FLT = in.ConsumeIntegral<std::uint8_t>() & 1;
      state._FUD = in.ConsumeIntegral<std::uint8_t>() & 1;
      state._FSK = in.ConsumeIntegral<std::uint8_t>() & 1;
      state._FCS = number(in);
      constexpr const char* kFaces[] = {"", "VGA8", "VGA16", "Courier"};
      state._FFN = in.PickValueInArray(kFaces);
      if (in.ConsumeBool()) {
        SETFONT(s.pick(in));
      } else {
        SETFONT();
      }
      return;
    }
    case 13:
      if (in.ConsumeBool()) {
        GETSTRINGSIZE(text(in));
      } else {
        GETSTRINGWIDTH(text(in));
      }
      return;
    case 14: {
      const PBITMAP b = s.pick(in);
      const std::string t = text(in);
      const std::uint32_t x = number(in), y = number(in);
      const Colour fg = colour(in), bg = colour(in);
      if (in.ConsumeBool()) {
        DRAWTEXTXY(b, t, x, y, fg, bg);
      } else {
        DRAWTEXTXY(t, x, y, fg, bg);
      }
      return;
    }
    case 15: {
      const PBITMAP b = s.pick(in);
      const std::int64_t l = wideNumber(in), t = wideNumber(in);
      const std::int64_t r = wideNumber(in), u = wideNumber(in);
      noteDrawn(b, l, t, r, u);
      return;
    }
    case 16: {  // take what is pending, as a program's loop does
      for (int taken = 0; taken < 64 && ISNEXTMSG(); ++taken) {
      }
      if (in.ConsumeBool()) SENDMSG();
      return;
    }
    case 17:
      FRESHWIN();
      return;
    case 18: {  // a user message, from this thread or as another thread posts one
      const plat::WPARAM wp = in.ConsumeIntegral<plat::WPARAM>();
      const plat::LPARAM lp = in.ConsumeIntegral<plat::LPARAM>();
      if (in.ConsumeBool()) {
        plat::PostMessageA(state._HW, plat::WM_USER, wp, lp);
      } else {
        plat::SendMessageA(state._HW, plat::WM_USER, wp, lp);
      }
      CUSTOMMSG();
      return;
    }
    case 19: {  // what the user does to the window
      const int k = in.ConsumeIntegralInRange(0, 7);
      const int a = static_cast<std::uint16_t>(number(in));  // a window system's 16-bit sizes
      const int b = static_cast<std::uint16_t>(number(in));
      switch (k) {
        case 0:
          if (tooCostly(a, b)) return;
          headless::resize(state._HW, a, b);
          break;
        case 1: headless::minimize(state._HW); break;
        case 2: headless::restore(state._HW); break;
        case 3: headless::close(state._HW); break;
        case 4: headless::keyPress(state._HW, in.ConsumeIntegral<std::uint8_t>(), 'a'); break;
        case 5: headless::mouseMove(signedNumber(in), signedNumber(in)); break;
        case 6:
          headless::mouseButton(static_cast<morvane::plat::MouseButton>(in.ConsumeIntegralInRange(0, 4)),
                                in.ConsumeBool());
          break;
        default: headless::mouseWheel(signedNumber(in), in.ConsumeBool()); break;
      }
      return;
    }
    case 20:
      state._DRAW = in.ConsumeBool() ? redraw : nullptr;
      return;
    default:  // the rest: title, clock, frames, metrics, mouse
      switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0: SETTITLE(text(in)); break;
        case 1: DELAY(in.ConsumeIntegralInRange<std::uint32_t>(0, 2000)); break;
        case 2: ADDFPS(); break;
        case 3: GETTIMER(); break;
        case 4: GETPOSX(), GETPOSY(), GETWIDTH(), GETHEIGHT(), GETSCRWIDTH(); break;
        default: GETMOUSEPOSX(), GETMOUSEPOSY(), GETMOUSEWINX(), GETMOUSEABSY(); break;
      }
      return;
  }
}

// Whether `end` is one of the documented exits: status 201, 203 or 215 and the report
// "Runtime error <status> at $<16 hexadecimal digits>".
bool documented(const morvane::rt::ProcessEnd& end) {
  if (end.status != 201 && end.status != 203 && end.status != 215) return false;
  const std::string head = "Runtime error " + std::to_string(end.status) + " at $";
  if (end.line.size() != head.size() + 2 * sizeof(void*) || !end.line.starts_with(head)) {
    return false;
  }
  return end.line.find_first_not_of("0123456789ABCDEF", head.size()) == std::string::npos;
}

// Counts the documented end `end` in `reach`.
void countEnd(const morvane::rt::ProcessEnd& end) {
  switch (end.status) {
    case 201: ++reach.ended201; break;
    case 203: ++reach.ended203; break;
    default: ++reach.ended215; break;
  }
}

// What a run that exercises the library lacks: a routine never called, no input that
// ended with 201 or with 215, or none that ran to its end. Empty when it lacks nothing.
std::string shortcomings() {
  std::string lacks;
  std::string uncalled;
  for (int r = 0; r < kRoutines; ++r) {
    if (reach.routines[static_cast<std::size_t>(r)] == 0) uncalled += " " + std::to_string(r);
  }
  if (!uncalled.empty()) lacks += " routines never called:" + uncalled + ";";
  if (reach.ended201 == 0) lacks += " no input ended with run-time error 201;";
  if (reach.ended215 == 0) lacks += " no input ended with run-time error 215;";
  if (reach.finished == 0) lacks += " no input ran to its end;";
  return lacks;
}

// Prints the figures of the run; with DISPLAY_FUZZ_EXPECT_REACH set (as the corpus replay
// and scripts/fuzz.sh set it) the process then fails unless the run called every routine,
// saw both run-time errors and some input run to its end: a target that makes no call, or
// a corpus that reaches little, must not pass.
void atExit() {
  std::uint64_t routinesCalled = 0;
  for (const std::uint64_t n : reach.routines) routinesCalled += n != 0;
  std::fprintf(stderr,
               "display_fuzz: %llu calls in %llu inputs, %llu of %d routines called; inputs "
               "ended: %llu at their end, %llu with 201, %llu with 203, %llu with 215\n",
               static_cast<unsigned long long>(reach.calls),
               static_cast<unsigned long long>(reach.inputs),
               static_cast<unsigned long long>(routinesCalled), kRoutines,
               static_cast<unsigned long long>(reach.finished),
               static_cast<unsigned long long>(reach.ended201),
               static_cast<unsigned long long>(reach.ended203),
               static_cast<unsigned long long>(reach.ended215));
  if (std::getenv("DISPLAY_FUZZ_EXPECT_REACH") == nullptr) return;
  const std::string lacks = shortcomings();
  if (lacks.empty()) return;
  std::fprintf(stderr, "display_fuzz: FAILED: the run exercised too little:%s\n", lacks.c_str());
  std::_Exit(1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  morvane::rt::installHandlers();  // exhausted memory: run-time error 203, as in a program
  std::atexit(atExit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  headless::reset();
  resetForTests();
  ++reach.inputs;
  FuzzedDataProvider in(data, size);
  Surfaces s;
  try {
    int n = 0;
    for (; n < kMaxCalls && in.remaining_bytes() > 0; ++n) {
      ++reach.calls;
      call(in, s);
    }
    if (n > 0) ++reach.finished;
  } catch (const morvane::rt::ProcessEnd& end) {
    if (!documented(end)) {
      std::fprintf(stderr, "display_fuzz: an undocumented end: status %d, \"%s\"\n", end.status,
                   end.line.c_str());
      std::abort();
    }
    countEnd(end);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "display_fuzz: an exception left the library: %s\n", e.what());
    std::abort();
  }
  // The platform lets go of every object at the next reset; the records are the target's.
  for (PBITMAP& b : s.made) delete b;
  return 0;
}
