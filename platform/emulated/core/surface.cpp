// Pixel operations on surfaces: fills and the blit engine; the lines of text beside the pixels.
#include "core/surface.h"

#include <algorithm>
#include <cstring>

namespace morvane::plat::core {

namespace {

// Blends one 0x00RRGGBB pixel over another with source weight `alpha` (0..255).
inline std::uint32_t blendPixel(std::uint32_t src, std::uint32_t dst, unsigned alpha) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned s = (src >> shift) & 0xFFu;
    const unsigned d = (dst >> shift) & 0xFFu;
    out |= ((s * alpha + d * (255u - alpha) + 127u) / 255u) << shift;
  }
  return out;
}

// Nearest source index for destination index i when `dstLen` pixels show `srcLen`.
inline std::int64_t nearest(std::int64_t i, std::int64_t srcLen, std::int64_t dstLen) {
  return ((2 * i + 1) * srcLen) / (2 * dstLen);
}

// Applies `combine(dstPixel&, srcPixel)` along one row of `n` pixels. The rows never
// overlap (a copy within one surface reads from a copy of it), which lets the compiler
// vectorise the loop.
template <class Combine>
inline void combineRow(std::uint32_t* __restrict out, const std::uint32_t* __restrict in,
                       std::int64_t n, Combine combine) {
  for (std::int64_t i = 0; i < n; ++i) combine(out[i], in[i]);
}

// The plain copy: the source pixel replaces the destination.
struct CopiedPixel {
  void operator()(std::uint32_t& d, std::uint32_t s) const { d = s; }
};

// The copied row in one block move (the loop above is not vectorised in release builds).
inline void combineRow(std::uint32_t* __restrict out, const std::uint32_t* __restrict in,
                       std::int64_t n, CopiedPixel) {
  std::memcpy(out, in, static_cast<std::size_t>(n) * sizeof *out);
}

// The keyed combination: a source pixel of the key colour leaves the destination as it is.
struct KeyedPixel {
  std::uint32_t key;  // 0x00RRGGBB
  void operator()(std::uint32_t& d, std::uint32_t s) const {
    if ((s & 0xFFFFFFu) != key) d = s;
  }
};

// The keyed row four pixels at a time (the compiler does not vectorise a loop of
// unknown length at the optimisation level of release builds), then pixel by pixel.
inline void combineRow(std::uint32_t* __restrict out, const std::uint32_t* __restrict in,
                       std::int64_t n, KeyedPixel keyed) {
  using Lanes = std::uint32_t __attribute__((vector_size(16)));
  std::int64_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Lanes s, d;
    std::memcpy(&s, in + i, sizeof s);
    std::memcpy(&d, out + i, sizeof d);
    const Lanes take = (s & 0xFFFFFFu) != keyed.key;  // all ones where the source shows
    d = (s & take) | (d & ~take);
    std::memcpy(out + i, &d, sizeof d);
  }
  for (; i < n; ++i) keyed(out[i], in[i]);
}

// The blit loop: `combine(dstPixel&, srcPixel)` for every destination pixel inside
// `bounds` whose source lies on `src`. Returns the touched destination rectangle.
template <class Combine>
RECT blitWith(Surface& dst, const Surface& src, const BlitGeometry& g, const RECT& bounds,
              Combine combine) {
  const bool unscaled = g.ws == g.wd && g.hs == g.hd;
  // Destination offsets i (columns) and j (rows) that land inside the bounds.
  std::int64_t i0 = std::max<std::int64_t>(0, std::int64_t{bounds.left} - g.xd);
  std::int64_t i1 = std::min<std::int64_t>(g.wd, std::int64_t{bounds.right} - g.xd);
  std::int64_t j0 = std::max<std::int64_t>(0, std::int64_t{bounds.top} - g.yd);
  std::int64_t j1 = std::min<std::int64_t>(g.hd, std::int64_t{bounds.bottom} - g.yd);
  if (unscaled) {  // also keep the source inside src
    i0 = std::max<std::int64_t>(i0, -std::int64_t{g.xs});
    i1 = std::min<std::int64_t>(i1, std::int64_t{src.width} - g.xs);
    j0 = std::max<std::int64_t>(j0, -std::int64_t{g.ys});
    j1 = std::min<std::int64_t>(j1, std::int64_t{src.height} - g.ys);
  }
  if (i1 <= i0 || j1 <= j0) return kEmptyRect;
  for (std::int64_t j = j0; j < j1; ++j) {
    const std::int64_t sy = g.ys + (unscaled ? j : nearest(j, g.hs, g.hd));
    if (sy < 0 || sy >= src.height) continue;
    std::uint32_t* out = &dst.at(static_cast<int>(g.xd + i0), static_cast<int>(g.yd + j));
    const std::uint32_t* in = &src.pixels[static_cast<std::size_t>(sy) * src.width];
    if (unscaled) {
      combineRow(out, in + (g.xs + i0), i1 - i0, combine);
      continue;
    }
    for (std::int64_t i = i0; i < i1; ++i, ++out) {
      const std::int64_t sx = g.xs + nearest(i, g.ws, g.wd);
      if (sx >= 0 && sx < src.width) combine(*out, in[sx]);
    }
  }
  return RECT{static_cast<LONG>(g.xd + i0), static_cast<LONG>(g.yd + j0),
              static_cast<LONG>(g.xd + i1), static_cast<LONG>(g.yd + j1)};
}

}  // namespace

void Surface::resize(int newWidth, int newHeight, std::uint32_t fill) {
  std::vector<std::uint32_t> next(static_cast<std::size_t>(newWidth) * newHeight, fill);
  const int w = std::min(width, newWidth);
  const int h = std::min(height, newHeight);
  for (int y = 0; y < h; ++y) {
    // Iterators, not element references: a row of a 0-wide picture has no element.
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, w,
                next.begin() + static_cast<std::ptrdiff_t>(y) * newWidth);
  }
  pixels = std::move(next);
  width = newWidth;
  height = newHeight;
  // The lines of text no longer wholly on the picture are lost with their pixels.
  const auto size = texts.size();
  std::erase_if(texts,
                [&](const TextRun& t) { return t.box.right > width || t.box.bottom > height; });
  if (texts.size() != size) ++textVersion;
}

RECT intersect(const RECT& a, const RECT& b) {
  const RECT c{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  return isEmpty(c) ? kEmptyRect : c;
}

RECT unite(const RECT& a, const RECT& b) {
  if (isEmpty(a)) return b;
  if (isEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT rectAt(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  const auto edge = [](std::int64_t v) {
    return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return RECT{edge(x), edge(y), edge(x + w), edge(y + h)};
}

RECT clipToSurface(const Surface& s, const RECT& r) { return intersect(r, s.area()); }

RECT fillRect(Surface& s, const RECT& r, std::uint32_t value, const RECT& bounds) {
  const RECT c = intersect(r, bounds);
  for (LONG y = c.top; y < c.bottom; ++y) {
    std::fill(&s.at(c.left, y), &s.at(c.left, y) + (c.right - c.left), value);
  }
  return c;
}

RECT blit(Surface& dst, const Surface& src, const BlitGeometry& g, const BlitOp& op,
          const RECT& bounds) {
  // A source without pixels (0 wide or 0 high) has nothing to give any destination pixel.
  if (g.wd <= 0 || g.hd <= 0 || g.ws <= 0 || g.hs <= 0 || src.pixels.empty()) return kEmptyRect;
  switch (op.mode) {
    case BlitMode::kCopy:
      return blitWith(dst, src, g, bounds, CopiedPixel{});
    case BlitMode::kKeyed:
      return blitWith(dst, src, g, bounds, KeyedPixel{op.key & 0xFFFFFFu});
    case BlitMode::kBlend:
      return blitWith(dst, src, g, bounds, [a = op.alpha](std::uint32_t& d, std::uint32_t s) {
        d = blendPixel(s, d, a);
      });
  }
  return kEmptyRect;
}

namespace {

// TRUE when the band `below` (rectangles of one top and bottom, left to right) lies right
// under the band `above` with the same runs, so that it continues it.
bool continuesBand(std::span<const RECT> above, std::span<const RECT> below) {
  return !above.empty() && !below.empty() && above.front().bottom == below.front().top &&
         above.size() == below.size() &&
         std::equal(above.begin(), above.end(), below.begin(), [](const RECT& a, const RECT& b) {
           return a.left == b.left && a.right == b.right;
         });
}

// TRUE when `rects` is a region's banded form already (see Bands), as callers that
// keep their own tiles hand it over: checked in one pass, band by band.
bool banded(std::span<const RECT> rects) {
  std::size_t above = 0, aboveEnd = 0;  // the band above: rects[above, aboveEnd) (none at first)
  for (std::size_t start = 0; start < rects.size();) {
    const RECT& first = rects[start];
    if (isEmpty(first) || (aboveEnd > above && first.top < rects[above].bottom)) return false;
    std::size_t end = start + 1;
    for (; end < rects.size() && rects[end].top == first.top; ++end) {
      const RECT& r = rects[end];
      if (isEmpty(r) || r.bottom != first.bottom || r.left <= rects[end - 1].right) return false;
    }
    if (continuesBand(rects.subspan(above, aboveEnd - above), rects.subspan(start, end - start))) {
      return false;
    }
    above = start;
    aboveEnd = end;
    start = end;
  }
  return true;
}

}  // namespace

Bands bandsOf(std::span<const RECT> rects) {
  if (banded(rects)) return Bands(rects.begin(), rects.end());
  // A sweep down the rows: between two successive tops or bottoms of the rectangles
  // (a band), the same rectangles span every row; their x intervals, merged, are the
  // band's runs.
  std::vector<RECT> pending;  // the rectangles not yet reached, by top
  std::vector<LONG> edges;    // every top and bottom, ascending, once each
  pending.reserve(rects.size());
  edges.reserve(2 * rects.size());
  for (const RECT& r : rects) {
    if (isEmpty(r)) continue;
    pending.push_back(r);
    edges.push_back(r.top);
    edges.push_back(r.bottom);
  }
  const auto byTop = [](const RECT& a, const RECT& b) { return a.top < b.top; };
  const auto byLeft = [](const RECT& a, const RECT& b) { return a.left < b.left; };
  std::sort(pending.begin(), pending.end(), byTop);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  Bands bands;
  std::vector<RECT> spanning;  // the rectangles spanning the current band, by left
  std::vector<RECT> runs;      // the current band's merged intervals (left and right only)
  std::size_t next = 0;        // the first rectangle of `pending` not yet in `spanning`
  std::size_t lastBand = 0;    // where the band emitted last starts in `bands`
  for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
    const LONG top = edges[k];
    const LONG bottom = edges[k + 1];
    std::erase_if(spanning, [top](const RECT& r) { return r.bottom <= top; });
    const auto sortedEnd = static_cast<std::ptrdiff_t>(spanning.size());
    for (; next < pending.size() && pending[next].top <= top; ++next) {
      spanning.push_back(pending[next]);
    }
    std::sort(spanning.begin() + sortedEnd, spanning.end(), byLeft);
    std::inplace_merge(spanning.begin(), spanning.begin() + sortedEnd, spanning.end(), byLeft);
    runs.clear();
    for (const RECT& r : spanning) {
      if (!runs.empty() && r.left <= runs.back().right) {
        runs.back().right = std::max(runs.back().right, r.right);
      } else {
        runs.push_back(RECT{r.left, top, r.right, bottom});
      }
    }
    if (runs.empty()) continue;
    if (continuesBand(std::span(bands).subspan(lastBand), runs)) {
      for (std::size_t i = lastBand; i < bands.size(); ++i) bands[i].bottom = bottom;
    } else {
      lastBand = bands.size();
      bands.insert(bands.end(), runs.begin(), runs.end());
    }
  }
  return bands;
}

bool inBands(const Bands& bands, int x, int y) {
  // Bottoms never decrease along the bands: the first ending below y is y's band, if any.
  auto r = std::partition_point(bands.begin(), bands.end(),
                                [y](const RECT& b) { return b.bottom <= y; });
  for (; r != bands.end() && r->top <= y && r->left <= x; ++r) {
    if (x < r->right) return true;
  }
  return false;
}

void noteText(Surface& s, const RECT& box, std::string_view text, bool said) {
  const RECT r = clipToSurface(s, box);
  if (isEmpty(r)) return;
  // The same line again at its place (a panel redrawn each frame) changes nothing.
  const auto same = [&](const TextRun& t) {
    return t.box.left == r.left && t.box.top == r.top && t.box.right == r.right &&
           t.box.bottom == r.bottom && t.text == text && t.said == said;
  };
  if (std::any_of(s.texts.begin(), s.texts.end(), same)) return;
  std::erase_if(s.texts, [&](const TextRun& t) { return !isEmpty(intersect(t.box, r)); });
  if (s.texts.size() >= kMaxTextRuns) s.texts.erase(s.texts.begin());
  s.texts.push_back(TextRun{r, std::string(text), said});
  ++s.textVersion;
}

void coverText(Surface& s, const RECT& r) {
  const auto covered = [&](const TextRun& t) {
    return !t.said && r.left <= t.box.left && r.top <= t.box.top && t.box.right <= r.right &&
           t.box.bottom <= r.bottom;
  };
  if (std::erase_if(s.texts, covered) != 0) ++s.textVersion;
}

void copyText(Surface& dst, const Surface& src, const BlitGeometry& g, bool opaque) {
  if (g.ws <= 0 || g.hs <= 0 || g.wd <= 0 || g.hd <= 0) return;
  if (opaque) coverText(dst, clipToSurface(dst, rectAt(g.xd, g.yd, g.wd, g.hd)));
  const RECT from = rectAt(g.xs, g.ys, g.ws, g.hs);
  // A source x (or y) at its place on the destination, as the copy stretches it.
  const auto x = [&](std::int64_t v) { return g.xd + (v - g.xs) * g.wd / g.ws; };
  const auto y = [&](std::int64_t v) { return g.yd + (v - g.ys) * g.hd / g.hs; };
  for (const TextRun& t : src.texts) {
    if (isEmpty(intersect(t.box, from))) continue;
    const std::int64_t left = x(t.box.left), top = y(t.box.top);
    noteText(dst, rectAt(left, top, x(t.box.right) - left, y(t.box.bottom) - top), t.text, t.said);
  }
}

std::string textLines(const Surface& s) {
  std::vector<const TextRun*> order;
  for (const TextRun& t : s.texts) order.push_back(&t);
  std::sort(order.begin(), order.end(), [](const TextRun* a, const TextRun* b) {
    return a->box.top != b->box.top ? a->box.top < b->box.top : a->box.left < b->box.left;
  });
  std::string lines;
  for (const TextRun* t : order) lines.append(t->text).push_back('\n');
  return lines;
}

}  // namespace morvane::plat::core
