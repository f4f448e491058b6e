# The table of scripts/bench.sh: each speed figure with the production value, the
# reference value measured in the same run, their ratio and the goal; then the programs'
# memory. Reads the figures bench.sh gathers, in this order:
#   notrun    "ARCH not run: REASON" for each Windows build whose Wine cannot run here
#   engine    "NAME CPU_TIME UNIT ITEMS_PER_SECOND CPU_PER_PASS" (engine_bench, engine_rate)
#   batch     the same for batch_bench
#   programs  the same for programs_bench and programs_rate (names prefixed: m:, d:, d2:,
#             and win64-/win32- under Wine)
#   memory    "PROGRAM EARLY_KIB LATE_KIB PEAK_KIB"
#   awk -v seconds=S -f scripts/bench-table.awk notrun engine batch programs memory
FILENAME ~ /notrun$/ { notrun[$1] = substr($0, length($1) + 2); next }
FILENAME ~ /engine$|programs$|batch$/ {
  scale = $3 == "ns" ? 1e-3 : $3 == "ms" ? 1e3 : 1
  us[$1] = $2 * scale; rate[$1] = $4; cpu[$1] = $5 * 1e6; next
}
{ early[$1] = $2; late[$1] = $3; peak[$1] = $4 }
function row(figure, production, reference, ratio, goal) {
  printf "| %-62s | %14s | %14s | %8s | %-17s |\n", figure, production, reference, ratio, goal
}
function times(a, b) { return (a > 0 && b > 0) ? sprintf("%.1fx", b / a) : "-" }
function share(a, b) { return (a > 0 && b > 0) ? sprintf("%.0f%%", 100 * a / b) : "-" }
function per_s(x) { return x > 0 ? sprintf("%.0f /s", x) : "-" }
function in_us(x) { return x > 0 ? sprintf("%.0f us", x) : "-" }
# The program rows of one platform: `p` prefixes the names, `where` the figures,
# `cpuGoal1` and `cpuGoal2` the goals of the CPU time per pass of morvane_display and
# morvane_display2 there.
function programs(p, where, cpuGoal1, cpuGoal2,   w, i, name, key, r) {
  row(where "morvane passes, running (ref: engine only)", per_s(rate[p "m:Morvane/0"]), per_s(rate[p "m:MorvaneEngineOnly/0"]), share(rate[p "m:Morvane/0"], rate[p "m:MorvaneEngineOnly/0"]), ">= 30000 /s")
  row(where "morvane passes, stagnated (ref: engine only)", per_s(rate[p "m:Morvane/1"]), per_s(rate[p "m:MorvaneEngineOnly/1"]), share(rate[p "m:Morvane/1"], rate[p "m:MorvaneEngineOnly/1"]), ">= 30000 /s")
  split("d MorvaneDisplay morvane_display 95 d2 MorvaneDisplay2 morvane_display2 90", w, " ")
  for (i = 1; i <= 8; i += 4) {
    key = p w[i] ":" w[i + 1]; name = w[i + 2]; r = rate[key]
    row(where name " passes (ref: pause only)", per_s(r), per_s(rate[p w[i] ":PauseOnly"]), share(r, rate[p w[i] ":PauseOnly"]), ">= " w[i + 3] "%")
    row(where name " CPU per pass (ref: pass time)", in_us(cpu[key]), r > 0 ? in_us(1e6 / r) : "-", share(cpu[key], r > 0 ? 1e6 / r : 0), name == "morvane_display2" ? cpuGoal2 : cpuGoal1)
  }
  row(where "pause loop CPU per pass (ref: pass time)", in_us(cpu[p "d:PauseOnly"]), rate[p "d:PauseOnly"] > 0 ? in_us(1e6 / rate[p "d:PauseOnly"]) : "-", share(cpu[p "d:PauseOnly"], rate[p "d:PauseOnly"] > 0 ? 1e6 / rate[p "d:PauseOnly"] : 0), "")
}
END {
  row("figure (median)", "production", "reference", "ratio", "goal")
  row("---", "---", "---", "---", "---")
  e = us["WorldPassEngine/1000"]; o = us["WorldPassOracle/1000"]
  row("engine pass GRO 1000 (wrap,step,count,commit)", sprintf("%.1f us", e), sprintf("%.0f us", o), times(e, o), "<= 15 us")
  e = us["ColourEngine/1000"]; o = us["ColourOracle/1000"]
  row("colouring GRO 1000 (ref: literal scan)", sprintf("%.3f ms", e / 1e3), sprintf("%.1f ms", o / 1e3), times(e, o), "<= 0.15 ms")
  # The world pass per kernel; ratio: its time over the native generic kernel time. The
  # AVX2 kernel's goal is 1.6 times the AVX-512 one's.
  g = rate["WorldPassKernel/generic/1000"]
  split("avx512 avx2 generic simd128 generic", kernel, " ")
  split("native native native wasm wasm", build, " ")
  split("<= 15 us|<= 24 us||<= 1.00x|<= 2.00x", kernelGoal, "|")
  for (n = 1; n <= 5; n++) {
    r = rate[(build[n] == "wasm" ? "wasm-" : "") "WorldPassKernel/" kernel[n] "/1000"]
    row("world pass GRO 1000, " build[n] " " kernel[n] " (ref: native generic)",
        r > 0 ? sprintf("%.1f us", 1e6 / r) : "not run", g > 0 ? sprintf("%.1f us", 1e6 / g) : "-",
        (r > 0 && g > 0) ? sprintf("%.2fx", g / r) : "-", kernelGoal[n])
  }
  # morvane_batch beside the engine it runs on: a generation without pictures, a
  # generation with a census (ref: a generation and one colouring), the runs of a study a
  # second on two threads (ref: one thread; real time).
  b = us["BatchGeneration/1000"]; w = us["EngineWorldPass/1000"]
  row("batch generation GRO 1000, no pictures (ref: engine world pass)", sprintf("%.1f us", b), sprintf("%.1f us", w),
      (b > 0 && w > 0) ? sprintf("%.2fx", b / w) : "-", "<= 1.10x")
  c = us["BatchCensusGeneration/1000"]; k = us["EngineColouring/1000"]
  row("batch census generation GRO 1000 (ref: generation + colouring)", sprintf("%.0f us", c), sprintf("%.0f us", b + k),
      (c > 0 && b + k > 0) ? sprintf("%.2fx", c / (b + k)) : "-", "<= 1.00x")
  r1 = rate["BatchStudy/1"]; r2 = rate["BatchStudy/2"]
  row("batch runs/s, 16 soups GRO 200, 2 threads (ref: 1 thread)", per_s(r2), per_s(r1),
      (r1 > 0 && r2 > 0) ? sprintf("%.2fx", r2 / r1) : "-", ">= 1.8x on 2 cores")
  # On Linux: half of morvane_display's 108 us a pass, and 100 us for morvane_display2.
  # Under Wine, morvane_display2's: half of the 3.59-3.65 ms a pass that two runs of
  # this script measured under 64-bit Wine before any work on it.
  programs("", "", "<= 54 us", "<= 100 us")
  label["win64"] = "win64 Wine"; label["win32"] = "win32 (i686) Wine"
  cpuGoalOf["win64"] = cpuGoalOf["win32"] = "<= 1810 us"
  split("win64 win32", order, " ")
  for (n = 1; n <= 2; n++) {
    arch = order[n]
    if (arch in notrun) row(label[arch] ": program figures", notrun[arch], "", "", "")
    else programs(arch "-", label[arch] ": ", "", cpuGoalOf[arch])
  }
  for (p in peak) {
    row(p " peak memory (ref: RSS 3 s -> " seconds " s)", sprintf("%.1f MiB", peak[p] / 1024), sprintf("%.1f -> %.1f", early[p] / 1024, late[p] / 1024), "", "flat")
  }
}
