// The production engine against the plain reference, cell for cell: random
// worlds (margins included), random rule tables with entries 0..3, both EDGE
// values and world sides from 1 to GROLIM; once for every kernel this CPU runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "oracle.h"

namespace morvane {
namespace {

struct Case {
  int gro;             // world side
  bool edge;           // EDGE
  bool compareColour;  // also run the (slow) reference template scan
  std::uint32_t seed;  // world and rule table
  bool classicRule = false;  // keep the programs' rule table (birth on three, survival on two
                             // or three), which the kernels evaluate with a formula of their own
};

using TestEngine = Engine<TrueColours>;
using Colour = TrueColours::Colour;

// Gives the engine and the reference world the same side and border.
void shapeBoth(TestEngine& engine, oracle::World& world, int gro, bool edge) {
  engine.GRO = static_cast<std::int16_t>(gro);
  engine.checkParameters();
  world.GRO = gro;
  engine.EDGE = world.EDGE = edge;
}

void randomise(TestEngine& engine, oracle::World& world, const Case& c) {
  std::mt19937 random(c.seed);
  const double density = std::uniform_real_distribution<double>(0.05, 0.6)(random);
  std::bernoulli_distribution alive(density);
  std::uniform_int_distribution<int> rule(0, 3);
  for (int n = 0; n <= 8; ++n) {
    if (!c.classicRule) world.RULES[n] = engine.RULES[n] = static_cast<std::int16_t>(rule(random));
    world.RULESBOO[n] = engine.RULESBOO[n] = alive(random);
  }
  EXPECT_EQ(world.RULES, engine.RULES);
  // The whole grid range, margins included, so the margin handling is compared too.
  for (int x = -4; x <= c.gro + 5; ++x) {
    for (int y = -4; y <= c.gro + 5; ++y) {
      world.A(x, y) = alive(random) ? 1 : 0;
      engine.setA(x, y, world.A(x, y) != 0);
    }
  }
}

// Compares every observable of the world; returns false after the first difference.
bool sameWorld(const TestEngine& engine, const oracle::World& world, int gro) {
  for (int x = -4; x <= gro + 5; ++x) {
    for (int y = -4; y <= gro + 5; ++y) {
      if (engine.A(x, y) != (world.A(x, y) != 0)) {
        ADD_FAILURE() << "A differs at [" << x << ", " << y << "]";
        return false;
      }
    }
  }
  for (int x = 1; x <= gro; ++x) {
    for (int y = 1; y <= gro; ++y) {
      if (engine.B(x, y) != (world.B(x, y) != 0)) {
        ADD_FAILURE() << "B differs at [" << x << ", " << y << "]";
        return false;
      }
    }
  }
  EXPECT_EQ(engine.RULESBOO, world.RULESBOO);
  EXPECT_EQ(engine.SAME, world.SAME);
  EXPECT_EQ(engine.SAM, world.SAM);
  EXPECT_EQ(engine.SAMEBOO, world.SAMEBOO);
  EXPECT_EQ(engine.SAMEBOO2, world.SAMEBOO2);
  return true;
}

// Wraps the margins of both worlds (the torus).
void updateMargins(TestEngine& engine, oracle::World& world) {
  engine.updateMargin();
  oracle::marginUpdate(world);
}

// Steps both worlds one generation; false (with a failure reported) when they differ.
bool stepBoth(TestEngine& engine, oracle::World& world, int gro) {
  engine.step();
  oracle::generationStep(world);
  engine.updateHistory();
  oracle::historyUpdate(world);
  engine.commit();
  oracle::copyBack(world);
  return sameWorld(engine, world, gro);
}

void compareColours(TestEngine& engine, const oracle::World& world, int gro) {
  Grid<TrueColours::Colour> expected;
  oracle::colour<TrueColours>(world, expected, true);
  engine.colour();
  for (int x = -4; x <= gro + 5; ++x) {
    for (int y = -4; y <= gro + 5; ++y) {
      if (engine.C(x, y) != expected(x, y)) {
        ADD_FAILURE() << "C differs at [" << x << ", " << y << "]: " << std::hex << engine.C(x, y)
                      << " instead of " << expected(x, y);
        return;
      }
    }
  }
}

void runCase(const Case& c, const Kernel& kernel) {
  SCOPED_TRACE(::testing::Message() << "GRO " << c.gro << " EDGE " << c.edge << " seed " << c.seed);
  TestEngine engine(kMorvaneDisplay, kernel);
  oracle::World world;
  shapeBoth(engine, world, c.gro, c.edge);
  randomise(engine, world, c);
  for (int generation = 0; generation < 3; ++generation) {
    if (c.edge) updateMargins(engine, world);
    if (!stepBoth(engine, world, c.gro)) return;
    // Colouring twice also checks what one colouring leaves for the next.
    if (c.compareColour && generation != 1) compareColours(engine, world, c.gro);
  }
}

std::vector<Case> cases() {
  std::vector<Case> all;
  std::uint32_t seed = 1;
  // Every small size, where the margin copies overlap their own sources.
  for (int gro = 1; gro <= 12; ++gro) {
    for (bool edge : {false, true}) all.push_back({gro, edge, true, seed++});
  }
  // A sample of larger sizes; the reference scan is slow, so it runs on some only.
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> size(13, GROLIM - 1);
  for (int i = 0; i < 16; ++i) {
    const int gro = size(random);
    all.push_back({gro, i % 2 == 0, gro <= 300, seed++});
  }
  all.push_back({200, true, true, seed++});
  all.push_back({GROLIM, true, true, seed++});
  all.push_back({GROLIM, false, false, seed++});
  // The programs' rule, in small worlds, across the packed words and at the largest size.
  for (int gro : {1, 5, 64, 130, 333}) all.push_back({gro, gro % 2 == 1, true, seed++, true});
  all.push_back({GROLIM, true, false, seed++, true});
  return all;
}

// The kernels this CPU runs, by name.
std::vector<const Kernel*> runnableKernels() {
  std::vector<const Kernel*> kernels;
  for (const Kernel* kernel : registeredKernels()) {
    if (kernel->runnable()) kernels.push_back(kernel);
  }
  return kernels;
}

class EngineDifferential : public ::testing::TestWithParam<const Kernel*> {};

}  // namespace

// Names a kernel in test output.
void PrintTo(const Kernel* kernel, std::ostream* out) { *out << kernel->name; }

namespace {

TEST_P(EngineDifferential, AgreesWithTheReferenceCellForCell) {
  for (const Case& c : cases()) runCase(c, *GetParam());
}

// Every rule table one entry away from the programs' rule steps as the reference does:
// none of them may be taken for the programs' rule, which the kernels evaluate apart.
TEST_P(EngineDifferential, RulesNextToTheProgramsRuleAgreeWithTheReference) {
  const std::array<std::int16_t, 9> programs = oracle::World{}.RULES;
  std::uint32_t seed = 500;
  for (int n = 0; n <= 8; ++n) {
    for (std::int16_t entry = 0; entry <= 2; ++entry) {
      if (entry == programs[static_cast<std::size_t>(n)]) continue;
      SCOPED_TRACE(::testing::Message() << "RULES[" << n << "] = " << entry);
      const Case c{70, true, false, seed++, true};
      TestEngine engine(kMorvaneDisplay, *GetParam());
      oracle::World world;
      engine.GRO = static_cast<std::int16_t>(c.gro);
      engine.checkParameters();
      world.GRO = c.gro;
      randomise(engine, world, c);
      engine.RULES[static_cast<std::size_t>(n)] = world.RULES[static_cast<std::size_t>(n)] = entry;
      for (int generation = 0; generation < 2; ++generation) {
        updateMargins(engine, world);
        if (!stepBoth(engine, world, c.gro)) break;
      }
    }
  }
}

// A structure placed by hand: its live cells [x, y] from its top-left corner, how many
// rows (y) it spans, and the class its template gives it in open space.
struct Structure {
  const char* name;
  std::vector<std::pair<int, int>> cells;
  int rows;
  Colour colour;  // the documented class colour
};

// Where a boundary case puts a structure: a world of side gro, the structure's column
// and the first row of a word of the packed plane (y = -4 + 64k) that its rows straddle.
struct Straddle {
  const Structure* structure;
  int gro;
  bool edge;
  int x;
  int boundary;  // the structure is placed with its top row at boundary - rows .. boundary
  bool wraps;    // its rows from gro on are put at the world's other end, which the margin
                 // update copies back there (the torus has period gro - 1: row gro mirrors row 1)
};

const Structure kBlock{"block", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, 2, TrueColours::CS};
const Structure kBlinker{"blinker", {{0, 0}, {0, 1}, {0, 2}}, 3, TrueColours::CC};
const Structure kGliderDown{"glider to growing y", {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}, 3,
                            TrueColours::CM};
const Structure kGliderUp{"glider to falling y", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 2}}, 3,
                          TrueColours::CM};
const Structure kPond{"pond", {{1, 0}, {2, 0}, {0, 1}, {3, 1}, {0, 2}, {3, 2}, {1, 3}, {2, 3}}, 4,
                      TrueColours::CS};
const Structure kToad{"toad", {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}}, 4, TrueColours::CC};

// Structures across the last row of a word of cells and the first rows of the next one:
// near the world's low end (y = 60), near its high end (y = 124 of 130 rows, y = 188 of
// 200), at the high end itself (the world's last rows end a word; bounded, or wrapped so
// that the margin past it, in the next word, holds the copy of its first rows).
const Straddle kStraddles[] = {
    {&kBlock, 130, true, 20, 60, false},        {&kBlinker, 130, true, 33, 124, false},
    {&kGliderDown, 130, true, 47, 60, false},   {&kGliderUp, 130, false, 66, 124, false},
    {&kPond, 200, true, 90, 188, false},        {&kToad, 200, false, 197, 60, false},
    {&kPond, 59, true, 10, 60, true},           {&kGliderDown, 123, true, 30, 124, true},
    {&kBlinker, 59, true, 58, 60, true},        {&kToad, 60, false, 40, 60, false},
    {&kBlock, 123, false, 61, 124, false},
};

// Every structure of the table, at every row from wholly above the boundary to wholly
// below it, is coloured by every kernel as by the reference in two generations, and
// where it lies inside the world takes its class colour at once.
TEST_P(EngineDifferential, ColoursStructuresAcrossTheRowsWherePackedWordsMeet) {
  for (const Straddle& c : kStraddles) {
    const Structure& s = *c.structure;
    // A structure that does not wrap stays inside the world (short of row gro, which the
    // margin update overwrites, when it wraps).
    const int lastRow = c.edge ? c.gro - 1 : c.gro;
    const int last = c.wraps ? c.boundary : std::min(c.boundary, lastRow - s.rows + 1);
    for (int top = c.boundary - s.rows; top <= last; ++top) {
      SCOPED_TRACE(::testing::Message() << s.name << " at x " << c.x << ", top row " << top
                                        << " (GRO " << c.gro << ", EDGE " << c.edge << ")");
      TestEngine engine(kMorvaneDisplay, *GetParam());
      oracle::World world;
      shapeBoth(engine, world, c.gro, c.edge);
      ASSERT_EQ(engine.RULES, world.RULES);
      ASSERT_EQ(engine.RULESBOO, world.RULESBOO);
      std::vector<std::pair<int, int>> placed;
      for (const auto& [dx, dy] : s.cells) {
        const int y = c.wraps && top + dy >= c.gro ? top + dy - (c.gro - 1) : top + dy;
        engine.setA(c.x + dx, y, true);
        world.A(c.x + dx, y) = 1;
        if (y == top + dy) placed.push_back({c.x + dx, y});
      }
      for (int generation = 0; generation < 2; ++generation) {
        if (c.edge) updateMargins(engine, world);
        compareColours(engine, world, c.gro);
        if (generation == 0) {
          for (const auto& [x, y] : placed) EXPECT_EQ(engine.C(x, y), s.colour) << "[" << x << ", " << y << "]";
        }
        if (!stepBoth(engine, world, c.gro)) return;
      }
    }
  }
}

// Windows anchored in 1..GRO that template K fits in the reference world, tested entry by entry.
int referenceFits(const oracle::World& world, int K) {
  int fits = 0;
  for (int I = 1; I <= world.GRO; ++I) {
    for (int J = 1; J <= world.GRO; ++J) {
      bool fit = true;
      for (int L = 1; L <= 4 && fit; ++L) {
        for (int M = 1; M <= 4 && fit; ++M) {
          const int v = oracle::templateEntry(K, L, M);
          if (v != 2 && v != world.A(I + L - 1, J + M - 1)) fit = false;
        }
      }
      fits += fit;
    }
  }
  return fits;
}

// A census counts, over the world 1..GRO, the live cells of each colour as the colouring
// paints them cell by cell, and every window each template fits; it leaves C as a
// colouring does. A count finds the same and leaves C as it was, which later colourings
// still bring up to date.
TEST_P(EngineDifferential, CensusCountsWhatTheColouringPaintsAndEveryFitOfEachTemplate) {
  for (const Case& c : {Case{5, true, true, 71}, Case{70, false, true, 72}, Case{130, true, true, 73},
                        Case{200, true, true, 74}}) {
    SCOPED_TRACE(::testing::Message() << "GRO " << c.gro << " EDGE " << c.edge);
    TestEngine engine(kMorvaneDisplay, *GetParam());
    oracle::World world;
    shapeBoth(engine, world, c.gro, c.edge);
    randomise(engine, world, c);
    engine.RULES = world.RULES = {0, 0, 2, 1, 0, 0, 0, 0, 0};
    // Some generations of Life, so that the soup holds structures of every class.
    for (int generation = 0; generation < 40; ++generation) {
      if (c.edge) updateMargins(engine, world);
      if (!stepBoth(engine, world, c.gro)) return;
      if (generation % 13 != 12) continue;
      // C over -4..GRO+5, column by column.
      const auto shown = [&] {
        std::vector<Colour> cells;
        for (int x = -4; x <= c.gro + 5; ++x) cells.insert(cells.end(), engine.C.column(x), engine.C.column(x) + c.gro + 10);
        return cells;
      };
      const std::vector<Colour> before = shown();
      const Census counted = engine.count();
      EXPECT_TRUE(shown() == before);
      const Census census = engine.census();
      compareColours(engine, world, c.gro);
      EXPECT_EQ(counted.population, census.population);
      EXPECT_EQ(counted.byClass, census.byClass);
      EXPECT_EQ(counted.found, census.found);
      Census painted;
      for (int x = 1; x <= c.gro; ++x) {
        for (int y = 1; y <= c.gro; ++y) {
          const Colour colour = engine.C(x, y);
          painted.population += colour != 0;
          painted.byClass[static_cast<int>(StructureClass::kMoving)] += colour == TrueColours::CM;
          painted.byClass[static_cast<int>(StructureClass::kCycling)] += colour == TrueColours::CC;
          painted.byClass[static_cast<int>(StructureClass::kStill)] += colour == TrueColours::CS;
        }
      }
      EXPECT_EQ(census.population, painted.population);
      EXPECT_EQ(census.byClass, painted.byClass);
      for (int K = 1; K <= kTemplateCount; ++K) {
        EXPECT_EQ(census.found[K - 1], referenceFits(world, K)) << "template " << K;
      }
    }
    EXPECT_GT(engine.census().byClass[static_cast<int>(StructureClass::kStill)], 0);
  }
}

// The census's counts past what a kernel's per-byte sums hold between settlements: the
// largest world in stripes along x (every third row of cells alive), where template 10
// fits at a third of the anchors of every word and a third of the cells are alive.
TEST_P(EngineDifferential, CensusCountsHoldWhereEveryWordCountsMany) {
  TestEngine engine(kMorvaneDisplay, *GetParam());
  oracle::World world;
  engine.GRO = GROLIM;
  engine.checkParameters();
  world.GRO = GROLIM;
  for (int x = 1; x <= GROLIM; ++x) {
    for (int y = 1; y <= GROLIM; ++y) {
      engine.setA(x, y, y % 3 == 1);
      world.A(x, y) = y % 3 == 1;
    }
  }
  const Census census = engine.census();
  Census painted;
  for (int x = 1; x <= GROLIM; ++x) {
    for (int y = 1; y <= GROLIM; ++y) {
      const Colour colour = engine.C(x, y);
      painted.population += colour != 0;
      painted.byClass[static_cast<int>(StructureClass::kCycling)] += colour == TrueColours::CC;
    }
  }
  EXPECT_EQ(census.population, GROLIM * (GROLIM / 3 + 1));
  EXPECT_EQ(census.population, painted.population);
  EXPECT_EQ(census.byClass[static_cast<int>(StructureClass::kCycling)],
            painted.byClass[static_cast<int>(StructureClass::kCycling)]);
  EXPECT_GT(census.found[9], GROLIM * GROLIM / 4);
  for (int K = 1; K <= kTemplateCount; ++K) {
    EXPECT_EQ(census.found[K - 1], referenceFits(world, K)) << "template " << K;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, EngineDifferential, ::testing::ValuesIn(runnableKernels()),
                         [](const ::testing::TestParamInfo<const Kernel*>& info) {
                           return std::string(info.param->name);
                         });

TEST(Kernels, TheChosenKernelIsTheBestThisCpuRunsAndTheGenericOneRunsEverywhere) {
  const std::vector<const Kernel*> runnable = runnableKernels();
  ASSERT_FALSE(runnable.empty());
  EXPECT_EQ(&chosenKernel(), runnable.front());
  EXPECT_EQ(registeredKernels().back()->name, "generic");
  EXPECT_EQ(runnable.back()->name, "generic");
}

TEST(EngineColouring, FillOnlyColouringAgreesWithTheReference) {
  const Case c{37, true, false, 99};
  Engine<TrueColours> engine(kMorvaneDisplay2);
  oracle::World world;
  engine.GRO = static_cast<std::int16_t>(c.gro);
  engine.checkParameters();
  world.GRO = c.gro;
  randomise(engine, world, c);
  Grid<TrueColours::Colour> expected;
  oracle::colour<TrueColours>(world, expected, false);
  engine.colour();
  for (int x = -4; x <= c.gro + 5; ++x) {
    for (int y = -4; y <= c.gro + 5; ++y) ASSERT_EQ(engine.C(x, y), expected(x, y)) << x << ", " << y;
  }
}

}  // namespace
}  // namespace morvane
