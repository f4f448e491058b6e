#include "plot.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace morvane::batch {

namespace {

// The picture and the plotting area, pixels.
constexpr int kWidth = 800, kHeight = 500;
constexpr int kLeft = 80, kRight = 20, kTop = 56, kBottom = 50;
constexpr int kAreaWidth = kWidth - kLeft - kRight, kAreaHeight = kHeight - kTop - kBottom;
constexpr std::string_view kInk = "#202020", kFrame = "#808080";

// A length in tenths of a pixel, written with its one decimal.
std::string tenths(std::int64_t value) {
  std::string text = value < 0 ? "-" : "";
  if (value < 0) value = -value;
  text += std::to_string(value / 10);
  text += '.';
  text += static_cast<char>('0' + value % 10);
  return text;
}

std::string number(std::int64_t value) { return std::to_string(value); }

// Text safe inside SVG.
std::string escaped(std::string_view text) {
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

using Attributes = std::initializer_list<std::pair<std::string_view, std::string>>;

// Appends the SVG element `name` with its attributes, and `text` inside it when not empty.
// (Built by appending alone: GCC 12 for mingw warns falsely of literals added to strings.)
void element(std::string& svg, std::string_view name, Attributes attributes, std::string_view text = {}) {
  svg += '<';
  svg += name;
  for (const auto& [attribute, value] : attributes) {
    svg += ' ';
    svg += attribute;
    svg += "=\"";
    svg += value;
    svg += '"';
  }
  if (text.empty()) {
    svg += "/>\n";
    return;
  }
  svg += '>';
  svg += escaped(text);
  svg += "</";
  svg += name;
  svg += ">\n";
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
  std::int64_t low, high;     // high > low
  std::int64_t from, length;  // pixels: low lands on from, high on from + length
  std::int64_t at(std::int64_t value) const { return from * 10 + (value - low) * length * 10 / (high - low); }
};

// A text label at (x, y), anchored as `anchor` says.
void label(std::string& svg, const std::string& x, const std::string& y, std::string_view anchor, std::string_view text,
           std::string_view colour = kInk) {
  element(svg, "text", {{"x", x}, {"y", y}, {"fill", std::string(colour)}, {"text-anchor", std::string(anchor)}}, text);
}

// The picture's start: the frame, the title, the ticks and labels of both axes.
std::string axes(const Scale& x, const Scale& y, const std::string& title, const std::string& xLabel,
                 const std::string& yLabel) {
  std::string svg;
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"500\" viewBox=\"0 0 800 500\" "
         "font-family=\"sans-serif\" font-size=\"12\">\n";
  element(svg, "rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "#ffffff"}});
  element(svg, "text",
          {{"x", number(kWidth / 2)}, {"y", "22"}, {"fill", std::string(kInk)}, {"font-size", "15"},
           {"text-anchor", "middle"}},
          title);
  element(svg, "rect",
          {{"x", number(kLeft)}, {"y", number(kTop)}, {"width", number(kAreaWidth)}, {"height", number(kAreaHeight)},
           {"fill", "none"}, {"stroke", std::string(kFrame)}});
  const std::int64_t bottom = kTop + kAreaHeight;
  for (std::int64_t step = tickStep(x.high - x.low), v = (x.low + step - 1) / step * step; v <= x.high; v += step) {
    const std::string at = tenths(x.at(v));
    element(svg, "line", {{"x1", at}, {"y1", number(bottom)}, {"x2", at}, {"y2", number(bottom + 5)}, {"stroke", std::string(kFrame)}});
    label(svg, at, number(bottom + 18), "middle", number(v));
  }
  for (std::int64_t step = tickStep(y.high - y.low), v = (y.low + step - 1) / step * step; v <= y.high; v += step) {
    const std::string at = tenths(y.at(v));
    element(svg, "line", {{"x1", number(kLeft - 5)}, {"y1", at}, {"x2", number(kLeft)}, {"y2", at}, {"stroke", std::string(kFrame)}});
    label(svg, number(kLeft - 8), tenths(y.at(v) + 40), "end", number(v));
  }
  label(svg, number(kLeft + kAreaWidth / 2), number(kHeight - 12), "middle", xLabel);
  const std::string middle = number(kTop + kAreaHeight / 2);
  element(svg, "text",
          {{"x", "16"}, {"y", middle}, {"fill", std::string(kInk)}, {"text-anchor", "middle"},
           {"transform", "rotate(-90 16 " + middle + ")"}},
          yLabel);
  return svg;
}

}  // namespace

std::string censusPlot(const std::vector<CensusPoint>& points, const std::string& title) {
  const std::int64_t first = points.empty() ? 0 : points.front().generation;
  const std::int64_t last = std::max(first + 1, points.empty() ? 1 : points.back().generation);
  std::int64_t most = 1;
  for (const CensusPoint& p : points) most = std::max<std::int64_t>(most, p.population);
  const Scale x{first, last, kLeft, kAreaWidth};
  const Scale y{0, most, kTop + kAreaHeight, -kAreaHeight};
  std::string svg = axes(x, y, title, "generation", "cells");
  struct Series {
    std::string_view name;
    std::string_view colour;
    std::int32_t CensusPoint::*value;
  };
  const Series series[] = {{"population", "#000000", &CensusPoint::population},
                           {"in no structure", "#008000", &CensusPoint::other},
                           {"still", "#0000ff", &CensusPoint::still},
                           {"cycling", "#ff0000", &CensusPoint::cycling},
                           {"moving", "#e0b000", &CensusPoint::moving}};
  int legend = kLeft;  // where the next entry of the legend goes
  for (const Series& s : series) {
    // Many points to one pixel column: only the lowest and highest of each column are drawn.
    std::string line;
    for (std::size_t i = 0; i < points.size();) {
      const std::int64_t column = x.at(points[i].generation) / 10;
      std::size_t low = i, high = i, end = i;
      for (; end < points.size() && x.at(points[end].generation) / 10 == column; ++end) {
        if (points[end].*s.value < points[low].*s.value) low = end;
        if (points[end].*s.value > points[high].*s.value) high = end;
      }
      for (std::size_t k : {std::min(low, high), std::max(low, high)}) {
        if (!line.empty()) line += ' ';
        line += tenths(x.at(points[k].generation));
        line += ',';
        line += tenths(y.at(points[k].*s.value));
        if (low == high) break;
      }
      i = end;
    }
    element(svg, "polyline", {{"fill", "none"}, {"stroke", std::string(s.colour)}, {"stroke-width", "1.2"}, {"points", line}});
    // The legend: one row above the plotting area.
    element(svg, "line",
            {{"x1", number(legend)}, {"y1", "38"}, {"x2", number(legend + 20)}, {"y2", "38"},
             {"stroke", std::string(s.colour)}, {"stroke-width", "2"}});
    element(svg, "text", {{"x", number(legend + 26)}, {"y", "42"}, {"fill", std::string(kInk)}}, s.name);
    legend += 50 + 7 * static_cast<int>(s.name.size());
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
  std::string svg = axes(x, y, title, "generation the run stagnated at (bins of " + number(width) + ")", "runs");
  for (std::size_t b = 0; b < bins.size(); ++b) {
    if (bins[b] == 0) continue;
    const std::int64_t left = x.at(static_cast<std::int64_t>(b) * width);
    const std::int64_t right = x.at(static_cast<std::int64_t>(b + 1) * width);
    const std::int64_t top = y.at(bins[b]), base = y.at(0);
    element(svg, "rect",
            {{"x", tenths(left)}, {"y", tenths(top)}, {"width", tenths(right - left)}, {"height", tenths(base - top)},
             {"fill", "#4080ff"}, {"stroke", "#ffffff"}});
  }
  if (!values.empty()) {
    // The median, rounded down where the summary gives a half.
    const std::size_t n = values.size();
    const std::int64_t median = (values[(n - 1) / 2] + values[n / 2]) / 2;
    const std::string at = tenths(x.at(median));
    element(svg, "line",
            {{"x1", at}, {"y1", number(kTop)}, {"x2", at}, {"y2", number(kTop + kAreaHeight)}, {"stroke", "#c00000"},
             {"stroke-dasharray", "4 3"}});
    element(svg, "text", {{"x", at}, {"y", number(kTop + 14)}, {"dx", "4"}, {"fill", "#c00000"}},
            "median " + number(median));
  }
  return svg + "</svg>\n";
}

}  // namespace morvane::batch
