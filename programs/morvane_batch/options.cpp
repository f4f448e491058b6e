/*
 * Turns the command line into Settings in three steps. CLI11 collects every option as text and
 * enforces which options need or exclude others. Each text is then converted and range-checked
 * here, so every refusal names the option and its range. Last, an RLE pattern's header may fill in
 * rule, size and world, and the start, pictures and file names are checked against the resulting
 * world. describe() and describeWorld() render Settings as one line of text.
 */
#include "options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <numeric>
#include <random>
#include <sstream>
#include <thread>

#include "failure.h"
#include "grid.h"

namespace morvane::batch {

namespace {

constexpr std::int64_t kSeeds = std::int64_t{1} << 32;  // run seeds repeat after this many runs
constexpr int kMaxPicture = 4096;                        // pixels a side of a picture, at most
constexpr std::int32_t kGunSide = 38;                     // the glider gun lies in x 3..38, y 2..10

// Every command-line refusal goes through here, so the program ends with status 64 and the message
// as its one line.
[[noreturn]] void usage(const std::string& message) { throw Failure(kUsage, message); }

// The decimal integer `text` if it lies in low..high; refused, never wrapped, otherwise.
std::int64_t integer(const std::string& text, std::int64_t low, std::int64_t high, const std::string& option) {
  // Built before parsing so each refusal quotes the option, its full range and the text as given.
  const std::string range = option + " takes a whole number from " + std::to_string(low) + " to " +
                            std::to_string(high) + ", not '" + text + "'";
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) at = 1;
  // An empty text or a lone minus sign has no digits and is refused.
  if (at == text.size()) usage(range);
  // Accumulated as a negative number, whose range holds every int64 value.
  std::int64_t value = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    // Only digits may follow the optional minus: a plus sign, spaces or a decimal point are
    // refused.
    if (c < '0' || c > '9') usage(range);
    // Refuses exactly the digit that would take value * 10 - digit below the int64 minimum; the
    // division truncates toward zero, which for these negative numbers rounds up as the bound
    // needs.
    if (value < (std::numeric_limits<std::int64_t>::min() + (c - '0')) / 10) usage(range);
    value = value * 10 - (c - '0');
  }
  if (!negative) {
    // The minimum has no positive counterpart, so "9223372036854775808" is refused here while
    // "-9223372036854775808" is kept; "12" is -12 after the loop and 12 after this step.
    if (value == std::numeric_limits<std::int64_t>::min()) usage(range);
    value = -value;
  }
  if (value < low || value > high) usage(range);
  return value;
}

// "A,B" split at its one separator `sep`; refused with `what` when it has not exactly one.
std::pair<std::string, std::string> pairOf(const std::string& text, char sep, const std::string& what) {
  const std::size_t at = text.find(sep);
  // A missing or a second separator is refused, so "1,2,3" and "12" both fail with `what`; empty
  // halves pass here and are refused by whatever parses them.
  if (at == std::string::npos || text.find(sep, at + 1) != std::string::npos) usage(what);
  return {text.substr(0, at), text.substr(at + 1)};
}

// A share of live cells "P/Q", "0.125" or "12.5%" as the fraction p/q in lowest terms,
// q at most RANSTEP's largest value.
std::pair<std::int16_t, std::int16_t> density(const std::string& text) {
  const std::string what = "--density takes a share from 0 to 1 as P/Q, 0.125 or 12.5%, not '" + text + "'";
  constexpr std::int64_t kLargest = std::numeric_limits<std::int16_t>::max();
  std::int64_t p = 0, q = 1;
  // Any slash means P/Q with each half an integer: "3/0" fails on the bottom, "-1/2" on the top.
  if (text.find('/') != std::string::npos) {
    const auto [top, bottom] = pairOf(text, '/', what);
    p = integer(top, 0, kLargest, "the top of --density's P/Q");
    q = integer(bottom, 1, kLargest, "the bottom of --density's P/Q");
  } else {
    std::string digits = text;
    // A trailing percent sign makes the number hundredths before any decimals: "12.5%" sets q =
    // 100, then q = 1000 with digits "125".
    if (!digits.empty() && digits.back() == '%') {
      digits.pop_back();
      q = 100;
    }
    const std::size_t point = digits.find('.');
    if (point != std::string::npos) {
      const std::string decimals = digits.substr(point + 1);
      // One to six decimals are allowed: "5." and "0.1234567" are refused, while ".5" becomes
      // digits "5" over 10.
      if (decimals.empty() || decimals.size() > 6) usage(what);
      for (std::size_t i = 0; i < decimals.size(); ++i) q *= 10;
      digits = digits.substr(0, point) + decimals;
    }
    // Leftover signs or a second point, as in "1.2.3", are refused here with the share's own
    // message.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) usage(what);
    // The 2^40 bound keeps p well inside int64; with six decimals and a percent sign q reaches at
    // most 10^8.
    p = integer(digits, 0, std::int64_t{1} << 40, "--density");
  }
  // Shares above one are refused; "150%" is 150/100.
  if (p > q) usage(what);
  // Reducing makes "12.5%" and "0.125" both 1/8, and "0/5" becomes 0/1 since gcd(0, q) is q; q is
  // never 0, its lowest value being 1.
  const std::int64_t common = std::gcd(p, q);
  p /= common;
  q /= common;
  // The bottom must fit int16 after reduction: "0.0001" gives 1/10000 and passes, "0.00002" gives
  // 1/50000 and is refused.
  if (q > kLargest) {
    usage("--density " + text + " is " + std::to_string(p) + "/" + std::to_string(q) +
          " in lowest terms: the soup's draws take a bottom of at most " + std::to_string(kLargest));
  }
  return {static_cast<std::int16_t>(p), static_cast<std::int16_t>(q)};
}

// The whole content of the file `name`; kNoInput when it cannot be read.
std::string readFile(const std::string& name) {
  // Opened in binary so the bytes reach readRle without line-end translation.
  std::ifstream in(name, std::ios::binary);
  if (!in) throw Failure(kNoInput, name + ": cannot open the pattern file");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw Failure(kNoInput, name + ": cannot read the pattern file");
  return text.str();
}

// A seed from the clock and the system's random source, for runs given none.
std::uint32_t freshSeed() {
  std::random_device device;
  // The clock's tick count is split into its two 32-bit halves so both feed the mix along with the
  // random device's word.
  const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  std::seed_seq mix{device(), static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32)};
  std::uint32_t seed = 0;
  mix.generate(&seed, &seed + 1);
  return seed;
}

// Checks that an output's name can tell apart the files it stands for.
void checkName(const Output& output, const std::string& option, std::int64_t runs) {
  // An empty name means the output was not asked for.
  if (output.name.empty()) return;
  // With several runs each writes its own file, so --runs 10 --rle out.rle is refused and
  // out{run}.rle accepted.
  if (runs > 1 && output.name.find("{run}") == std::string::npos) {
    usage(option + " " + output.name + ": with several runs the name needs {run}, the run's index");
  }
  // An output written every K generations writes several files per run, so its name needs {gen} as
  // well.
  if (output.every > 0 && output.name.find("{gen}") == std::string::npos) {
    usage(option + " " + output.name + ": written every " + std::to_string(output.every) +
          " generations, the name needs {gen}, the generation");
  }
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What the pattern's header says of the world: its rule and bounded grid ("B3/S23:T199,199").
void takeHeader(const Pattern& pattern, const std::string& file, bool ruleGiven, bool sizeGiven,
                bool worldGiven, Settings& settings) {
  // A header without a rule leaves everything to the options and their defaults.
  if (pattern.rule.empty()) return;
  // Refusals point at the file, line and column where the rule stands.
  const std::string at = file + ":" + std::to_string(pattern.ruleLine) + ":" + std::to_string(pattern.ruleColumn) + ": ";
  const std::size_t colon = pattern.rule.find(':');
  const std::string rule = pattern.rule.substr(0, colon);
  // An explicit --rule wins; the header's rule is then neither parsed nor checked.
  if (!ruleGiven) {
    std::string why;
    const std::optional<RuleTable> table = parseRule(rule, why);
    if (!table) throw Failure(kDataError, at + "rule '" + rule + "': " + why + " (or give --rule)");
    settings.rule = *table;
  }
  // Without a grid part, or with both --size and --world given, nothing is left to take.
  if (colon == std::string::npos || (sizeGiven && worldGiven)) return;
  const std::string grid = pattern.rule.substr(colon + 1);
  // An empty grid gives kind '\0', refused just below; lower-case t and p count as T and P.
  const char kind = grid.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(grid[0])));
  const auto refuse = [&](const std::string& why) {
    throw Failure(kDataError, at + "bounded grid '" + grid + "': " + why + " (or give --size and --world)");
  };
  if (kind != 'T' && kind != 'P') refuse("this world is a torus (T) or a plane (P)");
  const std::size_t comma = grid.find(',');
  // The width runs from after the kind letter to the comma; with no comma the height is the width,
  // so "T199" and "T199,199" mean the same.
  const std::string w = grid.substr(1, comma == std::string::npos ? std::string::npos : comma - 1);
  const std::string h = comma == std::string::npos ? w : grid.substr(comma + 1);
  // Only square grids of at most five digits pass: "T199,150", "T-5" and "P123456" are refused,
  // and five digits keep stoll far from overflow.
  if (w.empty() || w != h || w.find_first_not_of("0123456789") != std::string::npos || w.size() > 5) {
    refuse("this world is a square of a whole number of cells a side");
  }
  // A torus header gets one cell more than it states: "T199,199" gives side 200, "P50" gives 50,
  // and "P0" gives 0, which is refused below.
  const std::int64_t side = std::stoll(w) + (kind == 'T' ? 1 : 0);
  if (side < 1 || side > GROLIM) {
    refuse("a world of side " + std::to_string(side) + ", where sides go from 1 to " + std::to_string(GROLIM) +
           (kind == 'T' ? " (a torus of side N repeats every N - 1 cells)" : ""));
  }
  // Each of size and world is taken only when its option is absent, so --size 300 with a :T199,199
  // header keeps 300 and takes only the torus.
  if (!sizeGiven) settings.size = static_cast<std::int16_t>(side);
  if (!worldGiven) settings.torus = kind == 'T';
}

}  // namespace

// Options are first collected as text, so an absent option keeps its Settings default and a
// present one is converted with this file's range checks and messages.
Invocation parseCommandLine(const std::vector<std::string>& args) {
  Invocation invocation;
  Settings& s = invocation.settings;
  CLI::App app{"Runs the Life engine of morvane without a window: many runs over every core, "
               "patterns in and out, pictures, a census of the structures.\n"
               "Run i is seeded with SEED + i; the same arguments and seed give the same output "
               "bytes on every platform.",
               "morvane_batch"};
  app.set_version_flag("--version", "morvane_batch " MORVANE_VERSION);
  app.get_formatter()->column_width(30);
  std::string size, world, rule, start, densityText, block, patternFile, at, add, generations, cap,
      runs, firstRun, seed, threads, rleEvery, pngEvery, scale, every;
  const auto option = [&](const std::string& name, std::string& value, const std::string& help,
                          const std::string& type, const std::string& group) {
    return app.add_option(name, value, help)->type_name(type)->group(group);
  };
  const std::string worldGroup = "The world", startGroup = "The start", lengthGroup = "How long",
                    runsGroup = "How many runs", outputGroup = "Outputs (each optional)";
  option("--size", size, "side of the square world, 1..1000 (200)", "N", worldGroup);
  option("--world", world, "torus (edges joined) or plane (bounded by dead cells) (torus)", "KIND", worldGroup);
  option("--rule", rule, "B/S notation such as B3/S23, or the panel's nine digits such as 002100000 (B3/S23)", "RULE", worldGroup);
  CLI::Option* startOpt = option("--start", start, "soup, block or gun (soup)", "KIND", startGroup);
  option("--density", densityText, "the soup's live share: P/Q, 0.125 or 12.5% (1/10)", "SHARE", startGroup);
  option("--block", block, "the block's width x length, from the world's first cell (10x10)", "WxL", startGroup);
  CLI::Option* patternOpt = option("--pattern", patternFile, "start from an RLE pattern; its header's rule and bounded grid (:T or :P) stand where --rule, --size, --world are not given", "FILE", startGroup);
  CLI::Option* atOpt = option("--at", at, "where the pattern's top-left cell goes: centre or the world cell X,Y (centre)", "WHERE", startGroup);
  option("--add", add, "cells added at random each time the population stagnates, 0..32767 (0)", "N", startGroup);
  CLI::Option* generationsOpt = option("--generations", generations, "run exactly N generations (default: until the population stagnates)", "N", lengthGroup);
  CLI::Option* capOpt = option("--cap", cap, "until it stagnates, stop at generation N at the latest (100000)", "N", lengthGroup);
  option("--runs", runs, "number of runs (1)", "N", runsGroup);
  option("--first-run", firstRun, "index of the first run, to split a study between jobs (0)", "I", runsGroup);
  option("--seed", seed, "base seed 0..4294967295; run i takes SEED + i (from the clock)", "SEED", runsGroup);
  option("--threads", threads, "runs at once (every core)", "J", runsGroup);
  CLI::Option* rleOpt = option("--rle", s.rle.name, "the world as RLE at the end", "FILE", outputGroup);
  // needs() makes CLI11 refuse --rle-every without --rle; the same holds below for --png-every and
  // --scale with --png.
  option("--rle-every", rleEvery, "... and every K generations", "K", outputGroup)->needs(rleOpt);
  CLI::Option* pngOpt = option("--png", s.png.name, "a picture of the world (PNG) at the end, in the programs' colours", "FILE", outputGroup);
  option("--png-every", pngEvery, "... and every K generations", "K", outputGroup)->needs(pngOpt);
  option("--scale", scale, "picture pixels a side per cell (1)", "S", outputGroup)->needs(pngOpt);
  option("--csv", s.csv.name, "census table (CSV): one row per generation looked at", "FILE", outputGroup);
  option("--plot", s.plot, "plot (SVG) of the population and its classes over the generations", "FILE", outputGroup);
  option("--every", every, "census every K generations, for --csv and --plot (1)", "K", outputGroup);
  option("--histogram", s.histogram, "plot (SVG) of the distribution of the generation each run stagnated at", "FILE", outputGroup);
  app.footer("File names may hold {run} (the run's index) and {gen} (the generation). One summary line per "
             "run goes to the standard output, then the distribution of the stagnation generation. "
             "Exit status: 0 done, 64 usage, 65 malformed or unfitting pattern, 66 pattern file not "
             "found, 73 output not written, 130 interrupted.");
  // --start and --pattern exclude each other, --at requires --pattern, and a fixed --generations
  // excludes --cap.
  startOpt->excludes(patternOpt);
  atOpt->needs(patternOpt);
  generationsOpt->excludes(capOpt);
  // CLI11's parse of a vector takes the arguments last first, hence the reversal.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    invocation.help = app.help();
    return invocation;
  } catch (const CLI::CallForVersion& version) {
    invocation.help = std::string(version.what()) + "\n";
    return invocation;
  } catch (const CLI::ParseError& error) {
    // Any other CLI11 error, such as an unknown option or a missing value, becomes a usage
    // failure.
    usage(std::string(error.what()) + " (see --help)");
  }

  // Recorded before the pattern's header is read, so the header fills only the rule, size and
  // world the options left out.
  const bool sizeGiven = !size.empty(), worldGiven = !world.empty(), ruleGiven = !rule.empty();
  if (sizeGiven) s.size = static_cast<std::int16_t>(integer(size, 1, GROLIM, "--size"));
  if (worldGiven) {
    if (world != "torus" && world != "plane") usage("--world takes torus or plane, not '" + world + "'");
    s.torus = world == "torus";
  }
  if (ruleGiven) {
    std::string why;
    const std::optional<RuleTable> table = parseRule(rule, why);
    if (!table) usage("--rule " + rule + ": " + why);
    s.rule = *table;
  }
  if (!start.empty()) {
    if (start == "soup") s.start = Start::kSoup;
    else if (start == "block") s.start = Start::kBlock;
    else if (start == "gun") s.start = Start::kGun;
    else usage("--start takes soup, block or gun, not '" + start + "' (a pattern file goes with --pattern)");
  }
  if (!densityText.empty()) {
    // s.start holds --start's value or its default at this point; --pattern sets kPattern only
    // further down.
    if (s.start != Start::kSoup) usage("--density is the soup's: it goes with --start soup");
    std::tie(s.densityLive, s.densityOf) = density(densityText);
  }
  // The range 0..32767 is what lets --add fit int16.
  if (!add.empty()) s.add = static_cast<std::int16_t>(integer(add, 0, std::numeric_limits<std::int16_t>::max(), "--add"));
  if (!generations.empty()) s.generations = integer(generations, 0, std::numeric_limits<std::int64_t>::max(), "--generations");
  if (!cap.empty()) s.cap = integer(cap, 0, std::numeric_limits<std::int64_t>::max(), "--cap");
  // --first-run is read before --runs because it bounds it: first-run + runs never passes 2^32,
  // the seed count, so with --first-run 4294967290 --runs takes at most 6.
  if (!firstRun.empty()) s.firstRun = integer(firstRun, 0, kSeeds - 1, "--first-run");
  if (!runs.empty()) s.runs = integer(runs, 1, kSeeds - s.firstRun, "--runs");
  invocation.seedGiven = !seed.empty();
  // A given seed lies in 0..2^32 - 1 and so fits uint32 exactly; seedGiven records whether it was
  // given or drawn.
  s.seed = invocation.seedGiven ? static_cast<std::uint32_t>(integer(seed, 0, kSeeds - 1, "--seed")) : freshSeed();
  // hardware_concurrency may report 0, so at least one thread is used.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  s.threads = threads.empty() ? cores : static_cast<int>(integer(threads, 1, 1024, "--threads"));
  if (!rleEvery.empty()) s.rle.every = integer(rleEvery, 1, std::numeric_limits<std::int64_t>::max(), "--rle-every");
  if (!pngEvery.empty()) s.png.every = integer(pngEvery, 1, std::numeric_limits<std::int64_t>::max(), "--png-every");
  // --every is refused unless a census output is asked for; its value is kept in s.csv.every even
  // when only --plot is given.
  if (!every.empty() && s.csv.name.empty() && s.plot.empty()) usage("--every is the census's: it goes with --csv or --plot");
  if (!every.empty()) s.csv.every = integer(every, 1, std::numeric_limits<std::int64_t>::max(), "--every");
  if (!scale.empty()) s.scale = static_cast<int>(integer(scale, 1, kMaxPicture, "--scale"));

  // The pattern is read and its header applied before the size checks below, since the header may
  // set the size and world those checks depend on.
  if (!patternFile.empty()) {
    s.start = Start::kPattern;
    s.patternName = patternFile;
    auto pattern = std::make_shared<Pattern>(readRle(readFile(patternFile), patternFile, GROLIM));
    takeHeader(*pattern, patternFile, ruleGiven, sizeGiven, worldGiven, s);
    s.pattern = std::move(pattern);
  }
  // Taken only now, after the header may have changed size and world; `holds` words the refusals
  // below, describing a torus as repeating every side - 1 cells.
  const std::int32_t usable = s.usableSide();
  const std::string holds = std::to_string(usable) + " by " + std::to_string(usable) +
                            (s.torus && s.size > 1 ? " cells a torus of side " + std::to_string(s.size) +
                                                         " holds (it repeats every side - 1 cells)"
                                                   : " cells of the world");
  if (!block.empty()) {
    if (s.start != Start::kBlock) usage("--block is the block's: it goes with --start block");
    const auto [w, l] = pairOf(block, 'x', "--block takes WIDTHxLENGTH, such as 10x10, not '" + block + "'");
    s.blockWidth = static_cast<std::int16_t>(integer(w, 1, usable, "--block's width"));
    s.blockLength = static_cast<std::int16_t>(integer(l, 1, usable, "--block's length"));
  }
  // Also checks the block kept when --block is absent, which a small --size can leave too large.
  if (s.start == Start::kBlock && std::max(s.blockWidth, s.blockLength) > usable) {
    usage("the block of " + std::to_string(s.blockWidth) + "x" + std::to_string(s.blockLength) +
          " is larger than the " + holds + "; give --block");
  }
  // The gun spans x 3..38, so it needs a usable side of at least kGunSide.
  if (s.start == Start::kGun && usable < kGunSide) {
    usage("the glider gun reaches x = 38 and needs 38 by 38 cells, larger than the " + holds);
  }
  if (s.start == Start::kPattern) {
    const Pattern& p = *s.pattern;
    // A pattern that does not fit is a data fault (65), not a usage one.
    if (p.width > usable || p.height > usable) {
      throw Failure(kDataError, patternFile + ": the pattern of " + std::to_string(p.width) + " by " +
                                    std::to_string(p.height) + " cells is larger than the " + holds);
    }
    // centre or center leave s.centred as it is; X,Y are 1-based world cells bounded so the
    // pattern ends within the usable side: with side 200 and width 10, X runs from 1 to 191.
    if (!at.empty() && at != "centre" && at != "center") {
      const auto [x, y] = pairOf(at, ',', "--at takes centre or X,Y, not '" + at + "'");
      s.centred = false;
      s.atX = static_cast<std::int32_t>(integer(x, 1, usable - p.width + 1, "--at's X for this pattern"));
      s.atY = static_cast<std::int32_t>(integer(y, 1, usable - p.height + 1, "--at's Y for this pattern"));
    }
  }
  // Computed in int64 so the product cannot overflow, and on the full size rather than the usable
  // side: size 1000 allows --scale 4 (4000 pixels) but not 5.
  if (static_cast<std::int64_t>(s.size) * s.scale > kMaxPicture) {
    usage("pictures of " + std::to_string(s.size) + " cells at --scale " + std::to_string(s.scale) +
          " would pass " + std::to_string(kMaxPicture) + " pixels a side");
  }
  checkName(s.rle, "--rle", s.runs);
  checkName(s.png, "--png", s.runs);
  // The census table and the plot are checked with every 0, so their names need {run} for several
  // runs but never {gen}.
  checkName(Output{s.csv.name, 0}, "--csv", s.runs);
  checkName(Output{s.plot, 0}, "--plot", s.runs);
  // Both SVG outputs must end in .svg; each pair holds a copy of the name and the option's text
  // for the message.
  for (const auto& [name, option] : {std::pair{s.plot, "--plot"}, std::pair{s.histogram, "--histogram"}}) {
    if (!name.empty() && !endsWith(name, ".svg")) usage(std::string(option) + " " + name + ": plots are SVG, name it *.svg");
  }
  // The histogram gathers all runs in one file, so it may hold no {run} or {gen} field.
  if (s.histogram.find("{run}") != std::string::npos || s.histogram.find("{gen}") != std::string::npos) {
    usage("--histogram " + s.histogram + ": one file for all runs, without {run} or {gen}");
  }
  return invocation;
}

// Reads as "size 200 torus, rule R, start block 10x10": the soup's density as stored in lowest
// terms, a pattern by its file name and place.
std::string describeWorld(const Settings& s) {
  std::string text = "size " + std::to_string(s.size) + (s.torus ? " torus" : " plane") + ", rule " +
                     ruleName(s.rule) + ", start ";
  switch (s.start) {
    case Start::kSoup: text += "soup " + std::to_string(s.densityLive) + "/" + std::to_string(s.densityOf); break;
    case Start::kBlock: text += "block " + std::to_string(s.blockWidth) + "x" + std::to_string(s.blockLength); break;
    case Start::kGun: text += "gun"; break;
    case Start::kPattern:
      text += "pattern " + s.patternName + (s.centred ? " at the centre" : " at " + std::to_string(s.atX) + "," + std::to_string(s.atY));
      break;
  }
  return text;
}

// Appends the cells added per stagnation and the length: a fixed count, singular for exactly 1, or
// the cap when runs go until they stagnate.
std::string describe(const Settings& s) {
  return describeWorld(s) + ", add " + std::to_string(s.add) + ", " +
         (s.generations ? std::to_string(*s.generations) + (*s.generations == 1 ? " generation" : " generations")
                        : "until it stagnates (cap " + std::to_string(s.cap) + ")");
}

}  // namespace morvane::batch
