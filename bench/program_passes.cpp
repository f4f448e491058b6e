#include "program_passes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "buffer_front_end.h"
#include "display.h"
#include "engine.h"
#include "no_front_end.h"
#include "palette_front_end.h"
#include "palette_screen.h"
#include "pixel_buffer.h"
#include "pixel_front_end.h"
#include "platform.h"

namespace morvane {
namespace {

// The seed of every benchmark's world.
constexpr std::uint32_t kSeed = 20261213;

// Passes of an engine through a front end; with `stagnated` every pass is one of a
// stagnated world (display and panel phases on every pass).
template <class Colours, class Front>
class EnginePasses : public ProgramPasses {
 public:
  template <class... FrontArgs>
  EnginePasses(const Deliverable& deliverable, bool stagnated, FrontArgs&&... frontArgs)
      : frontEnd_(std::forward<FrontArgs>(frontArgs)...), engine_(deliverable), stagnated_(stagnated) {
    engine_.fixSeed(kSeed);  // every measurement runs the same world
    engine_.start();
  }

  void run() override {
    if (stagnated_) {
      engine_.SAMEBOO = engine_.SAMEBOO2 = -3;  // the stagnation test raises OVER
    } else {
      engine_.SAMEBOO2 = 1;  // keeps the stagnation flag down
    }
    engine_.pass(frontEnd_);
  }

 private:
  Front frontEnd_;
  Engine<Colours> engine_;
  bool stagnated_;
};

// `morvane` on the palette facility, with the screen the passes draw on.
class MorvanePasses : public ProgramPasses {
 public:
  explicit MorvanePasses(bool stagnated) : passes_(kMorvane, stagnated, opened(screen_), kMorvane.GRO) {}
  void run() override { passes_.run(); }

 private:
  static palette::PaletteScreen& opened(palette::PaletteScreen& screen) {
    std::int16_t GD = palette::kDetect;
    std::int16_t GM = 0;
    screen.open(GD, GM, "");
    return screen;
  }
  palette::PaletteScreen screen_;
  EnginePasses<PaletteColours, PaletteFrontEnd<palette::PaletteScreen>> passes_;
};

// The windowed programs' end-of-pass pause alone.
class PausePasses : public ProgramPasses {
 public:
  void run() override { display::DELAY(1); }
};

// The window of `morvane_display2` with its pixel buffer, made once per process.
windowed::PixelBuffer& display2Buffer() {
  static const std::unique_ptr<windowed::PixelBuffer> buffer = [] {
    display::CREATEWIN(800, 600);
    auto b = std::make_unique<windowed::PixelBuffer>();
    b->INITBMI();
    b->INITSCR();
    b->INITBUFFB();
    return b;
  }();
  return *buffer;
}

constexpr std::array<std::string_view, 7> kNames = {
    "Morvane/0",      "Morvane/1",       "MorvaneEngineOnly/0", "MorvaneEngineOnly/1",
    "MorvaneDisplay", "MorvaneDisplay2", "PauseOnly"};

}  // namespace

std::span<const std::string_view> programPassNames() { return kNames; }

std::unique_ptr<ProgramPasses> makeProgramPasses(std::string_view name) {
  using NoColour = NoFrontEnd<PaletteColours::Colour>;
  if (name == "Morvane/0" || name == "Morvane/1") {
    return std::make_unique<MorvanePasses>(name.back() == '1');
  }
  if (name == "MorvaneEngineOnly/0" || name == "MorvaneEngineOnly/1") {
    return std::make_unique<EnginePasses<PaletteColours, NoColour>>(kMorvane, name.back() == '1');
  }
  if (name == "MorvaneDisplay") {
    static const bool opened = (display::CREATEWIN(500, 500), true);
    (void)opened;
    return std::make_unique<EnginePasses<TrueColours, windowed::PixelFrontEnd<>>>(
        kMorvaneDisplay, false, kMorvaneDisplay.GRO);
  }
  if (name == "MorvaneDisplay2") {
    return std::make_unique<EnginePasses<TrueColours, windowed::BufferFrontEnd>>(
        kMorvaneDisplay2, false, kMorvaneDisplay2.GRO, display2Buffer());
  }
  if (name == "PauseOnly") return std::make_unique<PausePasses>();
  return nullptr;
}

long long passesPerSpan(std::string_view name, double seconds) {
  if (name != "MorvaneDisplay" && name != "MorvaneDisplay2") return 0;
  constexpr double kPassesPerSecond = 600;  // about the windowed programs' pace
  return std::max(1LL, std::llround(seconds * kPassesPerSecond));
}

double processCpuSeconds() {
  plat::FILETIME creation{}, exit{}, kernel{}, user{};
  plat::GetProcessTimes(plat::GetCurrentProcess(), &creation, &exit, &kernel, &user);
  const auto units = [](const plat::FILETIME& t) {
    return std::uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime;
  };
  return static_cast<double>(units(kernel) + units(user)) * 1e-7;
}

}  // namespace morvane
