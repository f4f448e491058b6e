// The simd128 kernel, for WebAssembly with 128-bit vectors: two words a vector
// (the build gives this file its instruction-set options).
#include "kernel_impl.h"

namespace morvane::packed {

extern constinit const Kernel kSimd128Kernel = kernelOf<2>("simd128", hasSimd128);

}  // namespace morvane::packed
