// The kernels' code, written once over vectors of V words and compiled by each
// kernel_*.cpp for its own instruction set. Everything here has internal
// linkage (an unnamed namespace) and uses no library templates, so no
// function built for a wider instruction set can stand in for the generic
// build's copy at link time.
//
// Include this file only from a kernel_*.cpp, after defining nothing else. The
// structures the kernels share with the rest of the engine use plain arrays for
// the same reason.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#if defined(__SSE2__) && !defined(__wasm__)
#include <immintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "kernels.h"

namespace morvane::packed {
namespace {

// A vector of V words, lanes being neighbouring columns.
template <int V>
struct VectorOf {
  typedef std::uint64_t Type __attribute__((vector_size(8 * V)));
};
template <int V>
using Vec = typename VectorOf<V>::Type;

template <int V>
inline Vec<V> load(const std::uint64_t* p) {
  Vec<V> v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

template <int V>
inline void store(std::uint64_t* p, Vec<V> v) {
  __builtin_memcpy(p, &v, sizeof v);
}

// All ones in lanes 0..count-1, zero in the others.
template <int V>
inline Vec<V> firstLanes(int count) {
  Vec<V> mask{};
  for (int lane = 0; lane < V; ++lane) mask[lane] = lane < count ? ~std::uint64_t{0} : 0;
  return mask;
}

// Bit `lane` set for each nonzero lane of v.
template <int V>
inline unsigned nonzeroLanes(Vec<V> v) {
#if defined(__AVX512F__)
  if constexpr (V == 8) return _mm512_test_epi64_mask(reinterpret_cast<__m512i>(v), reinterpret_cast<__m512i>(v));
#endif
#if defined(__AVX2__)
  if constexpr (V == 4) {
    const __m256i zero = _mm256_cmpeq_epi64(reinterpret_cast<__m256i>(v), _mm256_setzero_si256());
    return ~static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(zero))) & 15u;
  }
#endif
  unsigned lanes = 0;
  for (int lane = 0; lane < V; ++lane) lanes |= (v[lane] != 0 ? 1u : 0u) << lane;
  return lanes;
}

// Live-cell counter. Plain WebAssembly counts the bits of each word at once, as it
// is added. Otherwise the bits of each byte are counted (with WebAssembly's byte count,
// by nibble lookups where the byte shuffle is wide enough, else by halves) and summed
// per byte in a vector; settle() moves those sums into the total (by the sum of absolute
// differences with SSE2, by widening additions in WebAssembly, else by halves), at the
// latest after kAddsPerSettle additions, before a byte can overflow.
template <int V>
class BitCounter {
 public:
  static constexpr int kAddsPerSettle = 31;  // additions of at most 8 a byte holds

  // Adds the live cells of v.
  void add(Vec<V> v) {
#if defined(__wasm__) && !defined(__wasm_simd128__)
    for (int lane = 0; lane < V; ++lane) total_ += static_cast<std::uint64_t>(__builtin_popcountll(v[lane]));
#else
    bytes_ += byteCounts(v);
#endif
  }
  // Moves the per-byte sums into the total.
  void settle() {
#if defined(__wasm_simd128__)
    const v128_t sums = wasm_u32x4_extadd_pairwise_u16x8(wasm_u16x8_extadd_pairwise_u8x16(reinterpret_cast<v128_t>(bytes_)));
    total_ += static_cast<std::uint64_t>(wasm_u32x4_extract_lane(sums, 0)) + wasm_u32x4_extract_lane(sums, 1) +
              wasm_u32x4_extract_lane(sums, 2) + wasm_u32x4_extract_lane(sums, 3);
#elif defined(__SSE2__)
    const Vec<V> sums = wordSums(bytes_);
    for (int lane = 0; lane < V; ++lane) total_ += sums[lane];
#elif !defined(__wasm__)
    Vec<V> v = (bytes_ & 0x00FF00FF00FF00FFu) + ((bytes_ >> 8) & 0x00FF00FF00FF00FFu);
    v = (v & 0x0000FFFF0000FFFFu) + ((v >> 16) & 0x0000FFFF0000FFFFu);
    v = (v & 0xFFFFFFFFu) + (v >> 32);
    for (int lane = 0; lane < V; ++lane) total_ += v[lane];
#endif
    bytes_ = Vec<V>{};
  }
  // The live cells added (all settled).
  std::int32_t total() const { return static_cast<std::int32_t>(total_); }

 private:
#if !defined(__wasm__) || defined(__wasm_simd128__)
  // The number of set bits of each byte of v, in that byte.
  static Vec<V> byteCounts(Vec<V> v) {
#if defined(__wasm_simd128__)
    return reinterpret_cast<Vec<V>>(wasm_i8x16_popcnt(reinterpret_cast<v128_t>(v)));
#elif defined(__AVX512BW__) || defined(__AVX2__)
    // Each nibble's count looked up in a table of 16 bytes, one lookup per byte and nibble.
    const Vec<V> nibbles = Vec<V>{} + 0x0F0F0F0F0F0F0F0Fu;
    const Vec<V> table = tableOf16(0x0302020102010100u, 0x0403030203020201u);
    return lookup(table, v & nibbles) + lookup(table, (v >> 4) & nibbles);
#else
    v = v - ((v >> 1) & 0x5555555555555555u);
    v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
    return (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
#endif
  }
#endif
#if defined(__AVX512BW__) || defined(__AVX2__)
  // The 16 bytes low, high (little-endian) in every 16-byte part of a vector.
  static Vec<V> tableOf16(std::uint64_t low, std::uint64_t high) {
    Vec<V> table;
    for (int lane = 0; lane < V; ++lane) table[lane] = lane % 2 == 0 ? low : high;
    return table;
  }
  // Byte i of the result: byte (index byte i) of the 16-byte part of `table` holding byte i.
  static Vec<V> lookup(Vec<V> table, Vec<V> index) {
#if defined(__AVX512BW__)
    if constexpr (V == 8) {
      return reinterpret_cast<Vec<V>>(
          _mm512_shuffle_epi8(reinterpret_cast<__m512i>(table), reinterpret_cast<__m512i>(index)));
    }
#endif
    if constexpr (V == 4) {
      return reinterpret_cast<Vec<V>>(
          _mm256_shuffle_epi8(reinterpret_cast<__m256i>(table), reinterpret_cast<__m256i>(index)));
    }
    return table;  // no other width is built with these instruction sets
  }
#endif
#if defined(__SSE2__) && !defined(__wasm__)
  // Each word of `bytes` replaced by the sum of its eight bytes.
  static Vec<V> wordSums(Vec<V> bytes) {
#if defined(__AVX512BW__)
    if constexpr (V == 8) {
      return reinterpret_cast<Vec<V>>(_mm512_sad_epu8(reinterpret_cast<__m512i>(bytes), _mm512_setzero_si512()));
    }
#endif
#if defined(__AVX2__)
    if constexpr (V == 4) {
      return reinterpret_cast<Vec<V>>(_mm256_sad_epu8(reinterpret_cast<__m256i>(bytes), _mm256_setzero_si256()));
    }
#endif
    if constexpr (V == 2) {
      return reinterpret_cast<Vec<V>>(_mm_sad_epu8(reinterpret_cast<__m128i>(bytes), _mm_setzero_si128()));
    }
    return bytes;  // no other width is built with these instruction sets
  }
#endif

  Vec<V> bytes_{};           // live cells per byte since the last settle()
  std::uint64_t total_ = 0;  // live cells settled
};

// The number n (0..8) of a cell's live neighbours, in bit planes: n0 and n1 are its
// bits 0 and 1; the part above, n >> 2 (0..2), is q + r with two planes q and r, so bit 2
// of n is q ^ r and bit 3 is q & r.
template <int V>
struct Neighbours {
  Vec<V> n0, n1, q, r;
};

// The classic rule: a cell lives where it has three live neighbours, or two and is
// live: where n | s == 3 for its state s.
struct ClassicRule {
  template <int V>
  Vec<V> next(const Neighbours<V>& n, Vec<V> self) const {
    return (n.n0 | self) & n.n1 & ~(n.q | n.r);
  }
};

// Any rule, as its compiled terms (see CompiledRule) on t = n + s, held apart from the
// planes the step writes so that they stay in registers.
template <int V>
class TermRule {
 public:
  explicit TermRule(const CompiledRule& rule) : count_(rule.count) {
    for (int n = 0; n < count_; ++n) {
      for (int i = 0; i < 4; ++i) terms_[n].flip[i] = Vec<V>{} + rule.terms[n].flip[i];
      terms_[n].ifDead = Vec<V>{} + rule.terms[n].ifDead;
      terms_[n].ifLive = Vec<V>{} + rule.terms[n].ifLive;
    }
  }
  Vec<V> next(const Neighbours<V>& n, Vec<V> self) const {
    // t = n + s (0..9): the state added to bits 0 and 1, then its carry to q + r (t >> 2
    // is at most 2, so the carry and q + r make bit 2 and bit 3 of t).
    const Vec<V> t0 = n.n0 ^ self, carry0 = n.n0 & self;
    const Vec<V> t1 = n.n1 ^ carry0, carry1 = n.n1 & carry0;
    const Vec<V> t2 = n.q ^ n.r ^ carry1, t3 = (n.q & n.r) | (carry1 & (n.q ^ n.r));
    Vec<V> next{};
    for (int i = 0; i < count_; ++i) {
      const Term& term = terms_[i];
      const Vec<V> equal = (t0 ^ term.flip[0]) & (t1 ^ term.flip[1]) & (t2 ^ term.flip[2]) & (t3 ^ term.flip[3]);
      next |= equal & ((self & term.ifLive) | (~self & term.ifDead));
    }
    return next;
  }

 private:
  struct Term {
    Vec<V> flip[4], ifDead, ifLive;
  };
  int count_;
  Term terms_[10];
};

// All ones in lanes low..high (either may lie outside 0..V-1), zero in the others.
template <int V>
inline Vec<V> lanesBetween(int low, int high) {
  Vec<V> mask{};
  for (int lane = 0; lane < V; ++lane) mask[lane] = lane >= low && lane <= high ? ~std::uint64_t{0} : 0;
  return mask;
}

// The columns one to the left of the V columns of `here`: the last lane of `before`
// (the V columns before them), then the lanes of `here` but its last.
template <int V, std::size_t... L>
inline Vec<V> leftOf(Vec<V> before, Vec<V> here, std::index_sequence<L...>) {
  return __builtin_shufflevector(before, here, static_cast<int>(V - 1 + L)...);
}

// The columns one to the right of the V columns of `here`: the lanes of `here` but its
// first, then the first lane of `after` (the V columns after them).
template <int V, std::size_t... L>
inline Vec<V> rightOf(Vec<V> here, Vec<V> after, std::index_sequence<L...>) {
  return __builtin_shufflevector(here, after, static_cast<int>(1 + L)...);
}

// Sums down V columns of a row of words, each as two bit planes: of a cell's two
// vertical neighbours (the cell's own column's share of its neighbours), and of the
// three cells (the share of the cells left and right of it).
template <int V>
struct ColumnSums {
  Vec<V> two0, two1, three0, three1;
  ColumnSums() = default;
  // The sums of the columns whose words are `c`, those of the rows of words before and
  // after them at `below` and `above`.
  ColumnSums(Vec<V> c, const std::uint64_t* below, const std::uint64_t* above) {
    const Vec<V> up = (c << 1) | (load<V>(below) >> 63);    // cells y - 1
    const Vec<V> down = (c >> 1) | (load<V>(above) << 63);  // cells y + 1
    two0 = up ^ down;
    two1 = up & down;
    three0 = two0 ^ c;
    three1 = two1 | (two0 & c);
  }
};

// The bits of `ifSet` where `mask` is set, those of `ifClear` elsewhere (one instruction
// where the instruction set has a bit select: WebAssembly's, AVX-512's).
template <int V>
inline Vec<V> choose(Vec<V> mask, Vec<V> ifSet, Vec<V> ifClear) {
  return (ifSet & mask) | (ifClear & ~mask);
}

// The live neighbours of V cells from the three-cell sums of the columns left and right of
// them (l, r) and the two-cell sum of their own (c): bit 0 and its carry, then the bits 1
// with the carry. The carry of three bits a, b, c is c where a and b differ, else a.
template <int V>
inline Neighbours<V> neighboursOf(Vec<V> l0, Vec<V> l1, Vec<V> c0, Vec<V> c1, Vec<V> r0, Vec<V> r1) {
  const Vec<V> x0 = l0 ^ c0, x1 = l1 ^ c1;
  const Vec<V> carry0 = choose<V>(x0, r0, l0);
  const Vec<V> p = x1 ^ r1;
  return {x0 ^ r0, p ^ carry0, choose<V>(x1, r1, l1), p & carry0};
}

// Whether the step takes a column's neighbours' sums from its own vectors, shifted
// across lanes (one instruction for 512-bit vectors, none for one word), rather than
// from a row of sums in memory loaded one column off (which splits more loads across
// cache lines the wider the vector, but costs two shuffles for each shift of 256-bit
// vectors).
template <int V>
#if defined(__wasm_simd128__)
inline constexpr bool kShiftsAcrossLanes = true;
#else
inline constexpr bool kShiftsAcrossLanes = V == 8 || V == 1;
#endif

// The generation step (see Kernel::step) under `rule` (ClassicRule or TermRule), row
// of words by row of words, V columns at a time from column kLow on, so every load and
// store of the plane is aligned to the vector where the plane is. A column's sums serve
// its two neighbours too: either the next V columns' sums are made as each V columns are
// stepped, and shifted across lanes, or (see kShiftsAcrossLanes) a row's three-cell sums
// are made first and loaded one column off, the two-cell sums of the columns stepped
// taken back from them.
template <int V, class Rule>
std::int32_t stepWith(const std::uint64_t* a, std::uint64_t* b, int gro, const Rule& rule) {
  const int first = 1 - kLow;  // index of column 1
  const int last = gro - kLow;  // index of column gro
  const auto lanes = std::make_index_sequence<V>{};
  // A row's three-cell sums by column index + V (a vector of columns before column kLow
  // first, never inside the world, and as far as the last vector reads).
  alignas(64) std::uint64_t sum0[kShiftsAcrossLanes<V> ? 1 : kStride + 2 * V];
  alignas(64) std::uint64_t sum1[kShiftsAcrossLanes<V> ? 1 : kStride + 2 * V];
  if constexpr (!kShiftsAcrossLanes<V>) {
    store<V>(sum0, Vec<V>{});
    store<V>(sum1, Vec<V>{});
  }
  BitCounter<V> population;
  for (int k = wordOf(1); k <= wordOf(gro); ++k) {
    const std::uint64_t* row = a + wordIndex(kLow, k);
    const std::uint64_t* below = a + wordIndex(kLow, k - 1);
    const std::uint64_t* above = a + wordIndex(kLow, k + 1);
    const std::uint64_t rows = rangeMask(k, 1, gro);
    std::uint64_t* out = b + wordIndex(kLow, k);
    ColumnSums<V> before{};  // the columns before column kLow
    Vec<V> self = load<V>(row);
    ColumnSums<V> here(self, below, above);
    if constexpr (!kShiftsAcrossLanes<V>) {
      for (int i = 0; i <= last + V; i += V) {
        const ColumnSums<V> sums(load<V>(row + i), below + i, above + i);
        store<V>(sum0 + V + i, sums.three0);
        store<V>(sum1 + V + i, sums.three1);
      }
    }
    // Steps the V columns from index i; `whole` when every cell of them lies inside the world.
    const auto stepColumns = [&](int i, auto whole) __attribute__((always_inline)) {
      Neighbours<V> n;
      Vec<V> next;  // the words of the next V columns
      ColumnSums<V> after;
      if constexpr (kShiftsAcrossLanes<V>) {
        next = load<V>(row + i + V);
        after = ColumnSums<V>(next, below + i + V, above + i + V);
        n = neighboursOf<V>(leftOf<V>(before.three0, here.three0, lanes),
                            leftOf<V>(before.three1, here.three1, lanes), here.two0, here.two1,
                            rightOf<V>(here.three0, after.three0, lanes),
                            rightOf<V>(here.three1, after.three1, lanes));
      } else {
        self = load<V>(row + i);
        // The cells' own three-cell sums less the cells themselves.
        const Vec<V> c0 = load<V>(sum0 + V + i) ^ self;
        const Vec<V> c1 = load<V>(sum1 + V + i) & ~c0;
        n = neighboursOf<V>(load<V>(sum0 + V + i - 1), load<V>(sum1 + V + i - 1), c0, c1,
                            load<V>(sum0 + V + i + 1), load<V>(sum1 + V + i + 1));
      }
      const Vec<V> stepped = rule.next(n, self);
      if constexpr (whole) {
        store<V>(out + i, stepped);
        population.add(self);
      } else {
        const Vec<V> inside = lanesBetween<V>(first - i, last - i) & rows;
        store<V>(out + i, (stepped & inside) | (self & ~inside));
        population.add(self & inside);
        population.settle();
      }
      if constexpr (kShiftsAcrossLanes<V>) {
        before = here;
        here = after;
        self = next;
      }
    };
    // The vectors wholly inside the world, from index wholeFrom up to wholeTo (none where
    // the row of words holds cells outside it), and those around them.
    const int wholeFrom = (first + V - 1) / V * V;
    const int wholeTo = rows == ~std::uint64_t{0} ? (last + 1) / V * V : wholeFrom;
    int i = 0;
    for (; i < wholeFrom; i += V) stepColumns(i, std::false_type{});
    while (i < wholeTo) {
      const int chunk = i + BitCounter<V>::kAddsPerSettle * V;
      const int end = chunk < wholeTo ? chunk : wholeTo;
      for (; i < end; i += V) stepColumns(i, std::true_type{});
      population.settle();
    }
    for (; i <= last; i += V) stepColumns(i, std::false_type{});
  }
  return population.total();
}

// The generation step (see Kernel::step), the classic rule by its own formula.
template <int V>
std::int32_t stepPlanes(const std::uint64_t* a, std::uint64_t* b, int gro, const CompiledRule& rule) {
  if (rule.classic) return stepWith<V>(a, b, gro, ClassicRule{});
  return stepWith<V>(a, b, gro, TermRule<V>(rule));
}

// The margin's line copy (see Kernel::copyLines): the five cells cut out of their word
// (and the next, where they straddle two) and put into theirs, V columns at a time.
template <int V>
void copyLinesOf(std::uint64_t* a, int from, int to, int columns) {
  const int source = from - kLow;  // bit number of y = from within its column
  const int target = to - kLow;
  const int shiftIn = source & 63;
  const int shiftOut = target & 63;
  constexpr std::uint64_t kField = 31;  // five cells
  const std::uint64_t lowMask = kField << shiftOut;
  const std::uint64_t highMask = (kField >> 1) >> (63 - shiftOut);  // part spilling into the next word
  const std::uint64_t* in0 = a + wordIndex(kLow, source >> 6);
  const std::uint64_t* in1 = a + wordIndex(kLow, (source >> 6) + 1);
  std::uint64_t* out0 = a + wordIndex(kLow, target >> 6);
  std::uint64_t* out1 = a + wordIndex(kLow, (target >> 6) + 1);
  // The source and the target may share a word, never a cell: each vector of columns
  // reads its fields before it writes them.
  for (int i = 0; i < columns; i += V) {
    const Vec<V> lanes = columns - i >= V ? ~Vec<V>{} : firstLanes<V>(columns - i);
    const Vec<V> field = ((load<V>(in0 + i) >> shiftIn) | ((load<V>(in1 + i) << 1) << (63 - shiftIn))) & kField;
    store<V>(out0 + i, (load<V>(out0 + i) & ~(lanes & lowMask)) | ((field << shiftOut) & lanes));
    store<V>(out1 + i, (load<V>(out1 + i) & ~(lanes & highMask)) | (((field >> 1) >> (63 - shiftOut)) & lanes));
  }
}

// Whether template K fits, for the anchors of the 64 * V windows whose cell
// [I+L, J+M] is bit set cells[L][M] (the masks are constants: this unrolls
// into a chain of ANDs of the tested cells).
template <int K, int V>
inline Vec<V> fitOf(const Vec<V> (&cells)[4][4]) {
  constexpr TemplateMasks masks = masksOf(D[K]);
  Vec<V> fit = ~Vec<V>{};
  // Column by column: templates that test a column alike share its term.
#pragma GCC unroll 4
  for (int L = 0; L < 4; ++L) {
    Vec<V> column = ~Vec<V>{};
#pragma GCC unroll 4
    for (int M = 0; M < 4; ++M) {
      const int bit = 4 * L + M;
      if ((masks.tested >> bit & 1) == 0) continue;
      column &= (masks.alive >> bit & 1) != 0 ? cells[L][M] : ~cells[L][M];
    }
    fit &= column;
  }
  return fit;
}

// Where a template of each run fits: byRun[run] |= the fits of the run's templates.
template <int V, std::size_t... K>
inline void fitAll(const Vec<V> (&cells)[4][4], Vec<V> (&byRun)[kRunCount], std::index_sequence<K...>) {
  ((byRun[kTemplateRuns.runOf[K]] |= fitOf<static_cast<int>(K), V>(cells)), ...);
}

// Where template K + 1 fits, into byRun as fitAll does, and its fits among the anchors
// `inside` counted in counts[K].
template <int K, int V>
inline void fitCounted(const Vec<V> (&cells)[4][4], Vec<V> inside, Vec<V> (&byRun)[kRunCount],
                       BitCounter<V> (&counts)[kTemplateCount]) {
  const Vec<V> fit = fitOf<K, V>(cells);
  byRun[kTemplateRuns.runOf[K]] |= fit;
  // Without a test: whether a template fits among a vector's anchors is too often
  // either way for a branch to be foreseen.
  counts[K].add(fit & inside);
}

// fitAll, counting each template's fits among the anchors `inside` (see fitCounted).
template <int V, std::size_t... K>
inline void fitCounting(const Vec<V> (&cells)[4][4], Vec<V> inside, Vec<V> (&byRun)[kRunCount],
                        BitCounter<V> (&counts)[kTemplateCount], std::index_sequence<K...>) {
  (fitCounted<static_cast<int>(K), V>(cells, inside, byRun, counts), ...);
}

// Where each run of templates fits, for the anchors of row of words k (the windows
// anchored at y = kLow + 64k .. kLow + 64k + 63): all 27 templates tested at once on
// 64 * V anchors, from the packed rows shifted by the window's 0..3 rows; the fits
// gathered by run into fits[run][x - kLow] for x = kLow.. up to `columns` columns,
// zero where x or y lies outside the anchors 1..gro. kCounting (a census): adds to
// counts[K] the anchors where template K + 1 fits, settled before the end.
template <int V, bool kCounting>
void fitRow(const std::uint64_t* a, int k, int gro, int columns, std::uint64_t* const (&fits)[kRunCount],
            BitCounter<V> (&counts)[kTemplateCount]) {
  int adds = 0;  // to each of counts since it was last settled, at most
  const int first = 1 - kLow;
  const int last = gro - kLow;
  const std::uint64_t rows = rangeMask(k, 1, gro);
  const std::uint64_t* row = a + wordIndex(kLow, k);
  const std::uint64_t* above = a + wordIndex(kLow, k + 1);
  for (int i = 0; i < columns; i += V) {
    Vec<V> byRun[kRunCount] = {};
    if (rows != 0 && i + V - 1 >= first && i <= last) {
      Vec<V> cells[4][4];
      Vec<V> live{};
      for (int L = 0; L < 4; ++L) {
        const Vec<V> c = load<V>(row + i + L);
        const Vec<V> n = load<V>(above + i + L);
        cells[L][0] = c;
        cells[L][1] = (c >> 1) | (n << 63);
        cells[L][2] = (c >> 2) | (n << 62);
        cells[L][3] = (c >> 3) | (n << 61);
        live |= c | (n & 7);
      }
      // Every template wants a live cell: windows with none fit nothing.
      if (nonzeroLanes<V>(live) != 0) {
        const Vec<V> inside = i >= first && i + V - 1 <= last ? Vec<V>{} + rows
                                                              : lanesBetween<V>(first - i, last - i) & rows;
        if constexpr (!kCounting) {
          fitAll<V>(cells, byRun, std::make_index_sequence<kTemplateCount>{});
        } else {
          fitCounting<V>(cells, inside, byRun, counts, std::make_index_sequence<kTemplateCount>{});
          if (++adds == BitCounter<V>::kAddsPerSettle) {
            for (BitCounter<V>& count : counts) count.settle();
            adds = 0;
          }
        }
        for (int run = 0; run < kRunCount; ++run) byRun[run] &= inside;
      }
    }
    for (int run = 0; run < kRunCount; ++run) store<V>(fits[run] + i, byRun[run]);
  }
  if constexpr (kCounting) {
    for (BitCounter<V>& count : counts) count.settle();
  }
}

// The colours of the first `count` (1..64) cells of a word, written to out[0..count-1]
// where they are not already there: at least the cells of `changed` (a subset of the
// count), the others holding theirs (see ColourCells). With AVX-512 a masked blend per
// class on 32 or 16 cells at a time, stored where cells changed;
// with other vectors (SSE2, AVX2, WebAssembly's) each cell's bit spread over its lane
// and the classes blended in where any cell of the vector is painted; otherwise 8
// cells at a time from a table of the unpainted colours, then the painted cells one
// by one.
template <class Colour>
inline void colourWord(const WordCells& cells, std::uint64_t changed, const Colour (&colours)[4], Colour* out,
                       int count) {
#if defined(__AVX512BW__)
  // Only the cells that changed are stored: the cache lines of the others are not touched.
  (void)count;
  constexpr int kLanes = 64 / static_cast<int>(sizeof(Colour));  // cells per 512-bit vector
  for (int first = 0; first < 64; first += kLanes) {
    const auto bits = [&](std::uint64_t word) { return word >> first; };
    if (static_cast<std::uint32_t>(bits(changed) & ((std::uint64_t{1} << kLanes) - 1)) == 0) continue;
    if constexpr (sizeof(Colour) == 2) {
      __m512i v = _mm512_maskz_mov_epi16(static_cast<__mmask32>(bits(cells.live)), _mm512_set1_epi16(static_cast<short>(colours[0])));
      for (int c = 0; c < 3; ++c) {
        v = _mm512_mask_mov_epi16(v, static_cast<__mmask32>(bits(cells.painted[c])), _mm512_set1_epi16(static_cast<short>(colours[1 + c])));
      }
      _mm512_mask_storeu_epi16(out + first, static_cast<__mmask32>(bits(changed)), v);
    } else {
      __m512i v = _mm512_maskz_mov_epi32(static_cast<__mmask16>(bits(cells.live)), _mm512_set1_epi32(static_cast<int>(colours[0])));
      for (int c = 0; c < 3; ++c) {
        v = _mm512_mask_mov_epi32(v, static_cast<__mmask16>(bits(cells.painted[c])), _mm512_set1_epi32(static_cast<int>(colours[1 + c])));
      }
      _mm512_mask_storeu_epi32(out + first, static_cast<__mmask16>(bits(changed)), v);
    }
  }
#elif defined(__SSE2__) || defined(__wasm_simd128__)
  (void)changed;
#if defined(__AVX2__)
  constexpr int kBytes = 32;
#else
  constexpr int kBytes = 16;
#endif
  constexpr int kLanes = kBytes / static_cast<int>(sizeof(Colour));  // cells per vector
  typedef Colour Lanes __attribute__((vector_size(kBytes)));
  Lanes laneBit;  // bit n in lane n
  for (int n = 0; n < kLanes; ++n) laneBit[n] = static_cast<Colour>(Colour{1} << n);
  constexpr std::uint64_t kChunk = (std::uint64_t{1} << kLanes) - 1;
  const std::uint64_t anyPainted = cells.painted[0] | cells.painted[1] | cells.painted[2];
  for (int first = 0; first < count; first += kLanes) {
    // All ones in the lanes of the cells whose bit of `word` is set.
    const auto spread = [&](std::uint64_t word) {
      const auto bits = static_cast<Colour>(word >> first & kChunk);
      return reinterpret_cast<Lanes>(((Lanes{} + bits) & laneBit) != 0);
    };
    Lanes v = spread(cells.live) & colours[0];
    if ((anyPainted >> first & kChunk) != 0) {
      for (int c = 0; c < 3; ++c) {
        const Lanes painted = spread(cells.painted[c]);
        v = (v & ~painted) | (painted & colours[1 + c]);
      }
    }
    if (count - first >= kLanes) {
      __builtin_memcpy(out + first, &v, sizeof v);
    } else {
      for (int n = 0; n < count - first; ++n) out[first + n] = v[n];
    }
  }
#else
  (void)changed;
  // The unpainted colours of 8 cells for each pattern of 8 live bits, for the last colours asked.
  static thread_local Colour eight[256][8];
  static thread_local Colour tableFor = 0;
  static thread_local bool built = false;
  if (!built || tableFor != colours[0]) {
    for (int pattern = 0; pattern < 256; ++pattern) {
      for (int i = 0; i < 8; ++i) eight[pattern][i] = (pattern >> i & 1) != 0 ? colours[0] : Colour{0};
    }
    tableFor = colours[0];
    built = true;
  }
  std::uint64_t anyPainted = cells.painted[0] | cells.painted[1] | cells.painted[2];
  for (int first = 0; first < count; first += 8) {
    const Colour* row = eight[cells.live >> first & 255];
    const int n = count - first < 8 ? count - first : 8;
    if (n == 8) {
      __builtin_memcpy(out + first, row, sizeof(Colour) * 8);
    } else {
      for (int i = 0; i < n; ++i) out[first + i] = row[i];
    }
    if ((anyPainted >> first & 255) == 0) continue;
    for (int c = 0; c < 3; ++c) {
      for (std::uint64_t bits = cells.painted[c] >> first & 255; bits != 0; bits &= bits - 1) {
        const int i = __builtin_ctzll(bits);
        if (i < n) out[first + i] = colours[1 + c];
      }
    }
  }
#endif
}

// The colouring (see ColourCells), row of words by row of words as the plane stores
// them, V columns at a time: with templates, the anchors' fits of the row first
// (fitRow), then for each word the cells the windows cover by run (the fits of the
// four columns of anchors to its left, spread over the four rows below each anchor;
// what spreads past the row's last row is carried into the next row of words), then
// each cell's class, that of the highest run covering it. Words whose cells and
// classes are those the grid shows are left alone. A census alone (no grid) stops at the
// counts.
template <int V, class Colour>
void colourRows(const ColourPass<Colour>& pass) {
  ColouringState& state = *pass.state;
  const int height = pass.gro + 10;  // cells -4..gro+5 of a column
  const int columns = pass.gro + 10;  // columns -4..gro+5
  const bool paints = pass.grid != nullptr;  // else a census alone
  if (paints) {
    for (int i = 0; i < columns; ++i) pass.rewritten[i] = 0;
  }
  // The rooms of the scan from column kLow on; fits[run][-3..-1] stand for the columns
  // left of it, which anchor nothing (the rooms' lead is never written).
  constexpr int lead = ColouringState::kRoomLead;
  std::uint64_t* fits[kRunCount];
  std::uint64_t* carried[kRunCount];
  for (int run = 0; run < kRunCount; ++run) {
    fits[run] = state.fits(run) + lead;
    carried[run] = state.carried(run) + lead;
  }
  // A census's counts: the anchors each template fits; the cells live, and painted by class.
  BitCounter<V> fitCounts[kTemplateCount];
  BitCounter<V> cellCounts[4];
  int cellAdds = 0;  // to each of cellCounts since it was last settled
  std::uint64_t* shownLive = state.shown(0);
  std::uint64_t* shownPainted[3] = {state.shown(1), state.shown(2), state.shown(3)};
  for (int k = 0; k < (height + 63) / 64; ++k) {
    const std::uint64_t range = rangeMask(k, kLow, pass.gro + 5);
    const int count = height - 64 * k < 64 ? height - 64 * k : 64;
    const std::uint64_t* plane = pass.live + wordIndex(kLow, k);
    const std::size_t row = compactIndex(kLow, k);
    const std::uint64_t world = rangeMask(k, 1, pass.gro);  // the rows of a census
    if (pass.templates) {
      // Apart, so that the colouring's usual scan keeps its fits in registers.
      if (pass.fitCounts == nullptr) {
        fitRow<V, false>(pass.live, k, pass.gro, columns, fits, fitCounts);
      } else {
        fitRow<V, true>(pass.live, k, pass.gro, columns, fits, fitCounts);
      }
    }
    for (int i = 0; i < columns; i += V) {
      const Vec<V> lanes = columns - i >= V ? ~Vec<V>{} : firstLanes<V>(columns - i);
      const Vec<V> live = load<V>(plane + i) & range & lanes;
      Vec<V> painted[3] = {};
      if (pass.templates) {
        // What the runs' windows cover, and each cell's class: the highest run's. The
        // first row of words has nothing carried into it.
        Vec<V> claimed{};
#pragma GCC unroll 8
        for (int run = kRunCount - 1; run >= 0; --run) {
          const Vec<V> f = load<V>(fits[run] + i) | load<V>(fits[run] + i - 1) |
                           load<V>(fits[run] + i - 2) | load<V>(fits[run] + i - 3);
          const Vec<V> cover = f | f << 1 | f << 2 | f << 3 | (k > 0 ? load<V>(carried[run] + i) : Vec<V>{});
          store<V>(carried[run] + i, f >> 61 | f >> 62 | f >> 63);
          painted[static_cast<int>(kTemplateRuns.classOf[run])] |= cover & ~claimed;
          claimed |= cover;
        }
        for (int c = 0; c < 3; ++c) painted[c] &= live;
      }
      if (pass.census != nullptr) {
        const Vec<V> inWorld = i >= 1 - kLow && i + V - 1 <= pass.gro - kLow
                                   ? Vec<V>{} + world
                                   : lanesBetween<V>(1 - kLow - i, pass.gro - kLow - i) & world;
        cellCounts[0].add(live & inWorld);
        for (int c = 0; c < 3; ++c) cellCounts[1 + c].add(painted[c] & inWorld);
        if (++cellAdds == BitCounter<V>::kAddsPerSettle) {
          for (BitCounter<V>& count : cellCounts) count.settle();
          cellAdds = 0;
        }
      }
      if (!paints) continue;
      // A cell's colour follows from its four bits: it changed where one of them did.
      Vec<V> changed = live ^ load<V>(shownLive + row + i);
      if (pass.templates) {
        for (int c = 0; c < 3; ++c) changed |= painted[c] ^ load<V>(shownPainted[c] + row + i);
      }
      changed &= lanes;
      const unsigned marked = nonzeroLanes<V>(changed);
      if (marked == 0) continue;
      // The words that changed take their new cells; the others (and the words of the
      // next row past the last column) keep theirs.
      const Vec<V> rewrite = reinterpret_cast<Vec<V>>(changed != 0);
      store<V>(shownLive + row + i, choose<V>(rewrite, live, load<V>(shownLive + row + i)));
      store<V>(pass.changedCells + row + i, choose<V>(rewrite, changed, load<V>(pass.changedCells + row + i)));
      if (pass.templates) {
        for (int c = 0; c < 3; ++c) {
          store<V>(shownPainted[c] + row + i, choose<V>(rewrite, painted[c], load<V>(shownPainted[c] + row + i)));
        }
      }
      for (unsigned lanesLeft = marked; lanesLeft != 0; lanesLeft &= lanesLeft - 1) {
        const int lane = __builtin_ctz(lanesLeft);
        const WordCells cells{live[lane], {painted[0][lane], painted[1][lane], painted[2][lane]}};
        pass.rewritten[i + lane] |= std::uint32_t{1} << k;
        colourWord(cells, changed[lane], pass.colours, pass.grid + static_cast<std::size_t>(i + lane) * pass.span + 64 * k, count);
      }
    }
  }
  if (pass.census != nullptr) {
    for (int c = 0; c < 4; ++c) {
      cellCounts[c].settle();
      pass.census[c] += cellCounts[c].total();
    }
  }
  if (pass.fitCounts != nullptr) {
    for (int K = 0; K < kTemplateCount; ++K) pass.fitCounts[K] += fitCounts[K].total();
  }
}

// The kernel of this file's instruction set: its code for vectors of V words.
template <int V>
constexpr Kernel kernelOf(std::string_view name, bool (*runnable)()) {
  return {name, runnable, stepPlanes<V>, copyLinesOf<V>, colourRows<V, std::uint16_t>, colourRows<V, std::uint32_t>};
}

}  // namespace
}  // namespace morvane::packed
