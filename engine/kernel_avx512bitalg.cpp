// The avx512bitalg kernel: the avx512 kernel's code for CPUs that also count the bits of
// each byte in one instruction (AVX-512 BITALG), which the census's counts spend most of
// their time on (the build gives this file its instruction-set options).
#include "kernel_impl.h"

namespace morvane::packed {

extern constinit const Kernel kAvx512BitalgKernel = kernelOf<8>("avx512bitalg", hasAvx512Bitalg);

}  // namespace morvane::packed
