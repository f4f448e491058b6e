// Panel phases of the two windowed programs whose values shrink, and the programs'
// front ends to draw them: shared by the panel tests and the panel probe that the
// end-to-end tests screenshot under Wine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "buffer_front_end.h"
#include "pixel_buffer.h"
#include "pixel_front_end.h"

namespace morvane::windowed::testing {

// A windowed program as its panel sees it: its window, its world and its front end.
struct Program {
  const char* name;
  std::uint32_t width, height;  // the client area it opens
  std::int16_t GRO;             // its world's side
  bool pixelBuffer;             // morvane_display2's front end (else morvane_display's)
};

inline const Program kPrograms[] = {{"morvane_display", 500, 500, 200, false},
                                    {"morvane_display2", 800, 600, 600, true}};

// One line of a panel phase: K and its text.
struct Line {
  std::int32_t K;
  std::string text;
};

// The ten lines of a panel phase with the state lines' values given.
inline std::vector<Line> panel(const Program& p, const std::string& step, const std::string& life,
                               const std::string& share, const std::string& end) {
  return {{10, "size   :" + std::to_string(p.GRO)}, {9, "outstep:2"}, {8, "txtstep:2"},
          {7, "edge   :true"},  {6, "random :true/10/0"}, {5, "rules  :002100000"},
          {4, "step   :" + step}, {3, "life   :" + life}, {2, "lifepro:" + share},
          {1, "end    :" + end}};
}

// Values of the state lines before and after one panel phase: step, life, share, end.
struct Shrink {
  const char* what;
  std::string before[4];
  std::string after[4];

  std::vector<Line> beforeOf(const Program& p) const {
    return panel(p, before[0], before[1], before[2], before[3]);
  }
  std::vector<Line> afterOf(const Program& p) const {
    return panel(p, after[0], after[1], after[2], after[3]);
  }
};

inline const Shrink kShrinks[] = {
    {"population 1000 to 999", {"42", "1000", "2.50%", "0"}, {"44", "999", "2.49%", "0"}},
    {"stagnation -10 to 0", {"98", "512", "1.28%", "-10"}, {"100", "520", "1.30%", "0"}},
    {"share 10.00% to 9.99%, step rolled back", {"1000", "4000", "10.00%", "-3"},
     {"998", "3996", "9.99%", "-3"}},
    {"every value shorter", {"123456", "39999", "99.99%", "-19"}, {"7", "0", "0.00%", "1"}},
};

// The front end of program `p` on the library's window, opened just before as the
// program opens it (morvane_display2's pixel buffer is set up here).
class ProgramFrontEnd {
 public:
  explicit ProgramFrontEnd(const Program& p) {
    if (p.pixelBuffer) {
      buffer_.INITBMI();
      buffer_.INITSCR();
      buffer_.INITBUFFB();
      frontEnd_ = std::make_unique<BufferFrontEnd>(p.GRO, buffer_);
    } else {
      frontEnd_ = std::make_unique<PixelFrontEnd<>>(p.GRO);
    }
  }

  // Draws the panel phases `phases` in turn.
  void draw(const std::vector<std::vector<Line>>& phases) {
    for (const std::vector<Line>& phase : phases) {
      frontEnd_->panelBegin();
      for (const Line& line : phase) frontEnd_->panelLine(line.K, line.text);
    }
  }

  WindowedFrontEnd& frontEnd() { return *frontEnd_; }

 private:
  PixelBuffer buffer_;                          // morvane_display2's buffer (unused otherwise)
  std::unique_ptr<WindowedFrontEnd> frontEnd_;  // the program's front end
};

}  // namespace morvane::windowed::testing
