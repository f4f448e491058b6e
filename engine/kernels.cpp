#include "kernels.h"

namespace morvane {

namespace packed {
// Each defined in its kernel_*.cpp, built for that instruction set.
extern const Kernel kGenericKernel;
#if defined(__x86_64__) || defined(__i386__)
extern const Kernel kAvx2Kernel;
extern const Kernel kAvx512Kernel;

bool hasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}

bool hasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("popcnt");
}
#endif
#if defined(__wasm__)
extern const Kernel kSimd128Kernel;

// A WebAssembly module is checked whole when it loads: where it runs at all, its
// vector instructions run too.
bool hasSimd128() { return true; }
#endif

bool runsEverywhere() { return true; }
}  // namespace packed

namespace {

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

const Kernel* const kKernels[] = {
#if defined(__x86_64__) || defined(__i386__)
    &packed::kAvx512Kernel,
    &packed::kAvx2Kernel,
#endif
#if defined(__wasm__)
    &packed::kSimd128Kernel,
#endif
    &packed::kGenericKernel,
};

}  // namespace

CompiledRule compileRule(const StepOutcomes& outcomes) {
  CompiledRule rule;
  // t = n + s: a dead cell has n = t (t <= 8), a live one n = t - 1 (t >= 1).
  for (int t = 0; t <= 9; ++t) {
    const bool ifDead = t <= 8 && outcomes[static_cast<std::size_t>(t)];
    const bool ifLive = t >= 1 && outcomes[static_cast<std::size_t>(t - 1 + 9)];
    if (!ifDead && !ifLive) continue;
    CompiledRule::Term& term = rule.terms[static_cast<std::size_t>(rule.count++)];
    for (int i = 0; i < 4; ++i) term.flip[i] = (t >> i & 1) != 0 ? 0 : kAllOnes;
    term.ifDead = ifDead ? kAllOnes : 0;
    term.ifLive = ifLive ? kAllOnes : 0;
  }
  StepOutcomes classic{};
  classic[3] = true;                // a dead cell with three live neighbours
  classic[2 + 9] = classic[3 + 9] = true;  // a live cell with two or three
  rule.classic = outcomes == classic;
  return rule;
}

std::span<const Kernel* const> registeredKernels() { return kKernels; }

const Kernel& chosenKernel() {
  static const Kernel& chosen = []() -> const Kernel& {
    for (const Kernel* kernel : kKernels) {
      if (kernel->runnable()) return *kernel;
    }
    return packed::kGenericKernel;
  }();
  return chosen;
}

}  // namespace morvane
