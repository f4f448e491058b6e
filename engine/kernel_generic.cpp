// The generic kernel, for any CPU: two words a vector, one in plain WebAssembly (the
// build gives this file its instruction-set options).
#include "kernel_impl.h"

namespace morvane::packed {

// Plain WebAssembly has no vectors: its engines keep single words in registers, where
// a vector of two would be taken apart into words anyway.
#if defined(__wasm__)
constexpr int kVectorWords = 1;
#else
constexpr int kVectorWords = 2;
#endif

extern constinit const Kernel kGenericKernel = kernelOf<kVectorWords>("generic", runsEverywhere);

}  // namespace morvane::packed
