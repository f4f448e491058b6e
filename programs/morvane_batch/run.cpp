#include "run.h"

#include <string>
#include <vector>

#include "files.h"
#include "options.h"
#include "picture.h"
#include "plot.h"
#include "rle.h"

namespace morvane::batch {

namespace {

using BatchEngine = Engine<TrueColours>;

// The live share of `population` cells in a world of side gro as the panel writes it: in
// percent with two decimals, truncated.
std::string share(std::int32_t population, int gro) {
  const std::int64_t hundredths = std::int64_t{population} * 10000 / (std::int64_t{gro} * gro);
  const std::int64_t rest = hundredths % 100;
  return std::to_string(hundredths / 100) + (rest < 10 ? ".0" : ".") + std::to_string(rest);
}

// The world of A as RLE: of a torus the GRO - 1 cells a side it repeats (its last row and
// column mirror the first), of a plane all GRO; the header gives the rule and the grid.
std::string worldRle(const BatchEngine& engine, const Settings& settings, std::int64_t index,
                     std::int64_t generation) {
  const std::int32_t side = settings.usableSide();
  const std::string grid = (settings.torus ? ":T" : ":P") + std::to_string(side) + "," + std::to_string(side);
  return writeRle(
      side, side, [&](std::int32_t column, std::int32_t row) { return engine.A(column + 1, row + 1); },
      ruleName(settings.rule) + grid,
      {"generation " + std::to_string(generation) + " of run " + std::to_string(index) + " (seed " +
       std::to_string(runSeed(settings, index)) + "), written by morvane_batch"});
}

// True when an output written every `every` generations (0: at the end only) is due at
// generation g, the run's last generation or not.
bool due(const Output& output, std::int64_t g, bool last) {
  return !output.name.empty() && (last || (output.every > 0 && g % output.every == 0));
}

}  // namespace

std::uint32_t runSeed(const Settings& settings, std::int64_t index) {
  return static_cast<std::uint32_t>((settings.seed + static_cast<std::uint64_t>(index)) & 0xFFFFFFFFu);
}

std::unique_ptr<BatchEngine> startRun(const Settings& settings, std::int64_t index) {
  auto engine = std::make_unique<BatchEngine>(Deliverable{settings.size, 1, Colouring::kTemplates});
  engine->EDGE = settings.torus;
  engine->RULES = settings.rule;
  engine->ADDRAND = settings.add;
  switch (settings.start) {
    case Start::kSoup:
      engine->RANSTEP = settings.densityOf;
      engine->ranLive = settings.densityLive;
      break;
    case Start::kBlock:
      engine->RAND = false;
      engine->WIDTH = settings.blockWidth;
      engine->LONG = settings.blockLength;
      break;
    case Start::kGun:
      engine->GUN = true;
      break;
    case Start::kPattern:
      // An empty block: INIT seeds the generator and sets no cell; the pattern comes after.
      engine->RAND = false;
      engine->WIDTH = engine->LONG = 0;
      break;
  }
  const std::uint32_t seed = runSeed(settings, index);
  engine->fixSeed(seed);
  engine->start();
  // The gun leaves the generator alone; the perturbations draw from the run's seed all the same.
  if (settings.start == Start::kGun) engine->seedRandom(seed);
  if (settings.start == Start::kPattern) {
    const Pattern& pattern = *settings.pattern;
    const std::int32_t usable = settings.usableSide();
    const std::int32_t x0 = settings.centred ? 1 + (usable - pattern.width) / 2 : settings.atX;
    const std::int32_t y0 = settings.centred ? 1 + (usable - pattern.height) / 2 : settings.atY;
    for (const auto& [column, row] : pattern.cells) engine->setA(x0 + column, y0 + row, true);
  }
  return engine;
}

std::string censusHeader() {
  std::string header = "generation,population,live_percent,stagnation,moving,cycling,still,other";
  for (int K = 1; K <= kTemplateCount; ++K) {
    static constexpr char kLetter[] = {'M', 'C', 'S'};
    header += std::string(",") + kLetter[static_cast<int>(kTemplateClass[static_cast<std::size_t>(K - 1)])] +
              std::to_string(K);
  }
  return header + "\n";
}

Run::Run(const Settings& settings, std::int64_t index)
    : settings_(settings), engine_(startRun(settings, index)), table_(censusHeader()) {
  result_.index = index;
  result_.seed = runSeed(settings, index);
}

Run::~Run() = default;

bool Run::advance() {
  const std::int64_t g = generation_;
  // The stagnation test of the pass that shows generation g, as in the programs.
  engine_->beginPass();
  if (!result_.stagnation && engine_->OVER) result_.stagnation = g;
  const bool last = settings_.generations ? g == *settings_.generations : result_.stagnation || g == settings_.cap;
  const bool censusDue = settings_.wantsCensus() && (last || g % settings_.censusEvery() == 0);
  if (censusDue || last || due(settings_.png, g, last)) {
    // C is coloured only for a picture.
    const bool picture = due(settings_.png, g, last);
    const Census counted = picture ? engine_->census() : engine_->count();
    if (censusDue) addRow(counted);
    if (picture) {
      writeFile(expandName(settings_.png.name, result_.index, g), pngOf(engine_->C, settings_.size, settings_.scale));
    }
    if (last) result_.census = counted;
  }
  if (due(settings_.rle, g, last)) {
    writeFile(expandName(settings_.rle.name, result_.index, g), worldRle(*engine_, settings_, result_.index, g));
  }
  if (last) {
    result_.end = g;
    finish();
    return false;
  }
  engine_->endPass();
  ++generation_;
  return true;
}

void Run::addRow(const Census& counted) {
  const std::int32_t other = counted.population - counted.byClass[0] - counted.byClass[1] - counted.byClass[2];
  // Field by field: GCC 12 for mingw warns falsely of a literal added to a string here.
  const auto field = [&](const std::string& text) {
    table_ += text;
    table_ += ',';
  };
  field(std::to_string(generation_));
  field(std::to_string(counted.population));
  field(share(counted.population, settings_.size));
  field(std::to_string(engine_->SAMEBOO));
  for (std::int32_t cells : counted.byClass) field(std::to_string(cells));
  field(std::to_string(other));
  for (std::int32_t found : counted.found) field(std::to_string(found));
  table_.back() = '\n';
  points_.push_back({generation_, counted.population, counted.byClass[0], counted.byClass[1], counted.byClass[2], other});
}

void Run::finish() {
  if (!settings_.csv.name.empty()) writeFile(expandName(settings_.csv.name, result_.index, result_.end), table_);
  if (!settings_.plot.empty()) {
    writeFile(expandName(settings_.plot, result_.index, result_.end),
              censusPlot(points_, "run " + std::to_string(result_.index) + " (seed " + std::to_string(result_.seed) +
                                      "): " + describeWorld(settings_)));
  }
}

std::optional<RunResult> runOne(const Settings& settings, std::int64_t index, const std::atomic<bool>& stop,
                                std::atomic<std::int64_t>& generations) {
  Run run(settings, index);
  std::int64_t unreported = 0;  // generations stepped and not yet added to `generations`
  while (run.advance()) {
    if (++unreported == 1024) {
      generations += unreported;
      unreported = 0;
    }
    if (stop.load(std::memory_order_relaxed)) return std::nullopt;
  }
  generations += unreported;
  return run.result();
}

}  // namespace morvane::batch
