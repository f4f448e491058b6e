// The engine's world pass as the benchmarks measure it, one definition for
// engine_bench (Google Benchmark, native) and engine_rate (a plain loop, for the
// web build, which has no Google Benchmark): the seeded world and the pass body.
#pragma once

#include <cstdint>
#include <random>

#include "engine.h"

namespace morvane {

// Lays a random soup (one cell in ten alive) on a world of side `gro` and steps it
// for 300 generations, so that a benchmark sees the sparse mix of structures a run
// spends its time on.
template <class Colours>
void seedSoup(Engine<Colours>& engine, int gro) {
  engine.GRO = static_cast<std::int16_t>(gro);
  engine.checkParameters();
  std::mt19937 random(1);
  std::uniform_int_distribution<int> draw(0, 9);
  for (int x = 1; x <= gro; ++x) {
    for (int y = 1; y <= gro; ++y) engine.setA(x, y, draw(random) == 0);
  }
  for (int generation = 0; generation < 300; ++generation) {
    engine.updateMargin();
    engine.step();
    engine.commit();
  }
  engine.updateMargin();
}

// The world's share of a pass: margin, step, population history, commit.
template <class Colours>
void worldPass(Engine<Colours>& engine) {
  engine.updateMargin();
  engine.step();
  engine.updateHistory();
  engine.commit();
}

}  // namespace morvane
