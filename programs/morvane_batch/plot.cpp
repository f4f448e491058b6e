#include "plot.h"

#include <algorithm>
#include <string_view>

namespace morvane::batch {

namespace {

// The picture and the plotting area, pixels.
constexpr int kWidth = 800, kHeight = 500;
constexpr int kLeft = 80, kRight = 20, kTop = 56, kBottom = 50;
constexpr int kAreaWidth = kWidth - kLeft - kRight, kAreaHeight = kHeight - kTop - kBottom;

// A length in tenths of a pixel, written with its one decimal.
std::string tenths(std::int64_t value) {
  const std::string sign = value < 0 ? "-" : "";
  if (value < 0) value = -value;
  return sign + std::to_string(value / 10) + "." + std::to_string(value % 10);
}

// Text safe inside SVG.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The step between axis ticks: 1, 2 or 5 times a power of ten, giving at most 8 ticks to `span`.
std::int64_t tickStep(std::int64_t span) {
  std::int64_t power = 1;
  for (;;) {
    for (std::int64_t factor : {1, 2, 5}) {
      if (span / (factor * power) <= 8) return factor * power;
    }
    power *= 10;
  }
}

// Maps values low..high onto a pixel range, in tenths of a pixel.
struct Scale {
  std::int64_t low, high;  // high > low
  std::int64_t from, length;  // pixels: low lands on from, high on from + length
  std::int64_t at(std::int64_t value) const { return from * 10 + (value - low) * length * 10 / (high - low); }
};

// The frame, the title, the ticks and labels of both axes.
std::string axes(const Scale& x, const Scale& y, const std::string& title, const std::string& xLabel,
                 const std::string& yLabel) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) +
                    "\" height=\"" + std::to_string(kHeight) + "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " +
                    std::to_string(kHeight) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += "<text x=\"" + std::to_string(kWidth / 2) + "\" y=\"22\" fill=\"#202020\" font-size=\"15\" "
         "text-anchor=\"middle\">" + escaped(title) + "</text>\n";
  svg += "<rect x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(kTop) + "\" width=\"" +
         std::to_string(kAreaWidth) + "\" height=\"" + std::to_string(kAreaHeight) +
         "\" fill=\"none\" stroke=\"#808080\"/>\n";
  const std::int64_t bottom = kTop + kAreaHeight;
  for (std::int64_t step = tickStep(x.high - x.low), v = (x.low + step - 1) / step * step; v <= x.high; v += step) {
    const std::string at = tenths(x.at(v));
    svg += "<line x1=\"" + at + "\" y1=\"" + std::to_string(bottom) + "\" x2=\"" + at + "\" y2=\"" +
           std::to_string(bottom + 5) + "\" stroke=\"#808080\"/><text x=\"" + at + "\" y=\"" +
           std::to_string(bottom + 18) + "\" fill=\"#202020\" text-anchor=\"middle\">" + std::to_string(v) + "</text>\n";
  }
  for (std::int64_t step = tickStep(y.high - y.low), v = (y.low + step - 1) / step * step; v <= y.high; v += step) {
    const std::string at = tenths(y.at(v));
    svg += "<line x1=\"" + std::to_string(kLeft - 5) + "\" y1=\"" + at + "\" x2=\"" + std::to_string(kLeft) +
           "\" y2=\"" + at + "\" stroke=\"#808080\"/><text x=\"" + std::to_string(kLeft - 8) + "\" y=\"" + at +
           "\" dy=\"4\" fill=\"#202020\" text-anchor=\"end\">" + std::to_string(v) + "</text>\n";
  }
  svg += "<text x=\"" + std::to_string(kLeft + kAreaWidth / 2) + "\" y=\"" + std::to_string(kHeight - 12) +
         "\" fill=\"#202020\" text-anchor=\"middle\">" + escaped(xLabel) + "</text>\n";
  svg += "<text x=\"16\" y=\"" + std::to_string(kTop + kAreaHeight / 2) + "\" fill=\"#202020\" "
         "text-anchor=\"middle\" transform=\"rotate(-90 16 " + std::to_string(kTop + kAreaHeight / 2) + ")\">" +
         escaped(yLabel) + "</text>\n";
  return svg;
}

}  // namespace

std::string censusPlot(const std::vector<CensusPoint>& points, const std::string& title) {
  std::int64_t first = points.empty() ? 0 : points.front().generation;
  std::int64_t last = points.empty() ? 1 : points.back().generation;
  if (last <= first) last = first + 1;
  std::int64_t most = 1;
  for (const CensusPoint& p : points) most = std::max<std::int64_t>(most, p.population);
  const Scale x{first, last, kLeft, kAreaWidth};
  const Scale y{0, most, kTop + kAreaHeight, -kAreaHeight};
  std::string svg = axes(x, y, title, "generation", "cells");
  struct Series {
    const char* name;
    const char* colour;
    std::int32_t CensusPoint::*value;
  };
  const Series series[] = {{"population", "#000000", &CensusPoint::population},
                           {"in no structure", "#008000", &CensusPoint::other},
                           {"still", "#0000ff", &CensusPoint::still},
                           {"cycling", "#ff0000", &CensusPoint::cycling},
                           {"moving", "#e0b000", &CensusPoint::moving}};
  int legend = kLeft;  // where the next entry of the legend goes
  for (const Series& s : series) {
    svg += std::string("<polyline fill=\"none\" stroke=\"") + s.colour + "\" stroke-width=\"1.2\" points=\"";
    // Many points to one pixel column: only the lowest and highest of each column are drawn.
    std::size_t i = 0;
    bool firstPoint = true;
    while (i < points.size()) {
      const std::int64_t column = x.at(points[i].generation) / 10;
      std::size_t low = i, high = i, end = i;
      while (end < points.size() && x.at(points[end].generation) / 10 == column) {
        if (points[end].*s.value < points[low].*s.value) low = end;
        if (points[end].*s.value > points[high].*s.value) high = end;
        ++end;
      }
      for (std::size_t k : {std::min(low, high), std::max(low, high)}) {
        if (!firstPoint) svg += ' ';
        svg += tenths(x.at(points[k].generation));
        svg += ',';
        svg += tenths(y.at(points[k].*s.value));
        firstPoint = false;
        if (low == high) break;
      }
      i = end;
    }
    svg += "\"/>\n";
    // The legend: one row above the plotting area.
    const int lx = legend;
    legend += 50 + 7 * static_cast<int>(std::string_view(s.name).size());
    svg += "<line x1=\"" + std::to_string(lx) + "\" y1=\"38\" x2=\"" + std::to_string(lx + 20) +
           "\" y2=\"38\" stroke=\"" + s.colour + "\" stroke-width=\"2\"/><text x=\"" + std::to_string(lx + 26) +
           "\" y=\"42\" fill=\"#202020\">" + s.name + "</text>\n";
  }
  return svg + "</svg>\n";
}

std::string histogramPlot(std::vector<std::int64_t> values, const std::string& title) {
  std::sort(values.begin(), values.end());
  const std::int64_t most = values.empty() ? 1 : std::max<std::int64_t>(values.back(), 1);
  // Bins of a round width, at most 50 of them from 0.
  const std::int64_t width = tickStep(most * 8 / 50 + 1);
  std::vector<std::int64_t> bins(static_cast<std::size_t>(most / width + 1));
  for (std::int64_t v : values) ++bins[static_cast<std::size_t>(v / width)];
  const std::int64_t tallest = std::max<std::int64_t>(1, *std::max_element(bins.begin(), bins.end()));
  const Scale x{0, static_cast<std::int64_t>(bins.size()) * width, kLeft, kAreaWidth};
  const Scale y{0, tallest + (tallest + 9) / 10, kTop + kAreaHeight, -kAreaHeight};
  std::string svg = axes(x, y, title, "generation the run stagnated at (bins of " + std::to_string(width) + ")", "runs");
  for (std::size_t b = 0; b < bins.size(); ++b) {
    if (bins[b] == 0) continue;
    const std::int64_t left = x.at(static_cast<std::int64_t>(b) * width), right = x.at(static_cast<std::int64_t>(b + 1) * width);
    const std::int64_t top = y.at(bins[b]), base = y.at(0);
    svg += "<rect x=\"" + tenths(left) + "\" y=\"" + tenths(top) + "\" width=\"" + tenths(right - left) +
           "\" height=\"" + tenths(base - top) + "\" fill=\"#4080ff\" stroke=\"#ffffff\"/>\n";
  }
  if (!values.empty()) {
    // The median as the summary gives it (the mean of the two middle values, rounded down here).
    const std::size_t n = values.size();
    const std::int64_t median = (values[(n - 1) / 2] + values[n / 2]) / 2;
    const std::string at = tenths(x.at(median));
    svg += "<line x1=\"" + at + "\" y1=\"" + std::to_string(kTop) + "\" x2=\"" + at + "\" y2=\"" +
           std::to_string(kTop + kAreaHeight) + "\" stroke=\"#c00000\" stroke-dasharray=\"4 3\"/>"
           "<text x=\"" + at + "\" y=\"" + std::to_string(kTop + 14) + "\" dx=\"4\" fill=\"#c00000\">median " +
           std::to_string(median) + "</text>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace morvane::batch
