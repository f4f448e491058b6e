// The command line: what each option sets, and each kind of bad input refused with its
// status and its one line, numbers that do not fit refused rather than wrapped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "failure.h"
#include "options.h"

namespace morvane::batch {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of pattern files in the temporary directory. SetUp writes it and
// TearDown removes it, so no file outlasts the test that reads it.
class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the run's random seed, so it is the same for every test of one run.
    // Each test creates it again and rewrites the same files, because TearDown removed the folder
    // after the test before.
    dir_ = fs::temp_directory_path() / ("morvane_batch_options_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir_);
    // The glider has a comment line and a rule but no grid after the rule, so the size and the
    // world stay the defaults when it is read.
    write("glider.rle", "#C a glider\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n");
    // A T63,63 grid is a torus, and the rule's 6 in both birth and survival can be expressed by
    // the table.
    write("torus.rle", "x = 63, y = 63, rule = B36/S236:T63,63\no!\n");
    write("plane.rle", "x = 40, y = 40, rule = B3/S23:P40,40\no!\n");
    // Three hundred columns cannot fit the 199 usable columns of the default torus of side 200.
    write("wide.rle", "x = 300, y = 3\no!\n");
    write("bad-rule.rle", "x = 1, y = 1, rule = B36/S23\no!\n");
    // A K grid is refused unless --size and --world are both given.
    write("klein.rle", "x = 1, y = 1, rule = B3/S23:K10,10\no!\n");
    write("broken.rle", "x = 3, y = 3\nbo$2bo$3q!\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The stream is opened in binary mode, so the file holds exactly the bytes given on every
  // platform, and the line:column positions in expected messages stay exact.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  // This one function expands "@NAME" in arguments and "@/NAME" in expected messages, so the two
  // always name the same path.
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // The settings of `args`, where "@NAME" stands for the path of the test's file NAME.
  Settings parse(std::vector<std::string> args) {
    for (std::string& arg : args) {
      // Only an argument whose first character is '@' is replaced. Empty arguments and all others
      // pass through unchanged.
      if (!arg.empty() && arg[0] == '@') arg = path(arg.substr(1));
    }
    // Only the settings are kept. A refusal does not return here but comes out of parseCommandLine
    // as a thrown Failure.
    return parseCommandLine(args).settings;
  }

  fs::path dir_;
};

// With nothing but a seed, the run is a soup on a torus of side 200 under B3/S23. The soup is 1
// live in 10, with nothing added, no generation limit, one run and at least one thread.
TEST_F(Options, WithoutOptionsTheRunIsThePrograms) {
  const Settings s = parse({"--seed", "7"});
  EXPECT_EQ(s.size, 200);
  EXPECT_TRUE(s.torus);
  // The digits are indexed by neighbour count 0 to 8: 0 is dead next, 1 is alive next, and 2 is
  // unchanged. Here 2 at count 2 and 1 at count 3 give B3/S23.
  EXPECT_EQ(ruleDigits(s.rule), "002100000");
  EXPECT_EQ(s.start, Start::kSoup);
  EXPECT_EQ(s.densityLive, 1);
  EXPECT_EQ(s.densityOf, 10);
  EXPECT_EQ(s.add, 0);
  EXPECT_FALSE(s.generations.has_value());
  EXPECT_EQ(s.seed, 7u);
  EXPECT_EQ(s.runs, 1);
  EXPECT_GE(s.threads, 1);
}

TEST_F(Options, EachOptionSetsItsParameter) {
  const Settings s = parse({"--size", "1000", "--world", "plane", "--rule", "B36/S236", "--density", "12.5%",
                            "--add", "32767", "--generations", "9223372036854775807", "--seed", "4294967295",
                            "--first-run", "4294967290", "--runs", "6", "--threads", "3", "--png", "a{run}-{gen}.png",
                            "--png-every", "10", "--scale", "4", "--csv", "c{run}.csv", "--every", "5"});
  EXPECT_EQ(s.size, 1000);
  EXPECT_FALSE(s.torus);
  // Six is in both birth and survival, so entry 6 becomes 1 (alive next) on top of the B3/S23
  // digits.
  EXPECT_EQ(ruleDigits(s.rule), "002100100");
  EXPECT_EQ(s.densityLive, 1);
  // 12.5% is 1/8 in lowest terms, so the soup draws 1 live cell in 8.
  EXPECT_EQ(s.densityOf, 8);
  EXPECT_EQ(s.add, 32767);
  // The largest value a signed 64-bit count holds is accepted.
  EXPECT_EQ(*s.generations, 9223372036854775807);
  EXPECT_EQ(s.seed, 4294967295u);
  // Runs 4294967290 to 4294967295 are the six indices up to the last one that fits 32 bits. First
  // run plus the number of runs may reach 4294967296, and 4294967290 + 6 = 4294967296.
  EXPECT_EQ(s.firstRun, 4294967290);
  EXPECT_EQ(s.runs, 6);
  EXPECT_EQ(s.threads, 3);
  EXPECT_EQ(s.png.every, 10);
  EXPECT_EQ(s.scale, 4);
  // The census interval comes from --every, which is accepted here because --csv is given.
  EXPECT_EQ(s.censusEvery(), 5);
  EXPECT_EQ(parse({"--density", "7/20"}).densityOf, 20);
  // 0.35 is 35/100, which is 7/20 in lowest terms.
  EXPECT_EQ(parse({"--density", "0.35"}).densityLive, 7);
  EXPECT_EQ(parse({"--density", "2/20"}).densityOf, 10);  // lowest terms: the programs' soup
  // The nine-digit form and the B/S form of the same rule give equal tables.
  EXPECT_EQ(parse({"--rule", "002100100"}).rule, s.rule);
  // "7x3" splits at the 'x' into the block's width 7 and its length 3.
  const Settings block = parse({"--start", "block", "--block", "7x3"});
  EXPECT_EQ(block.blockWidth, 7);
  EXPECT_EQ(block.blockLength, 3);
}

TEST_F(Options, APatternBringsItsRuleAndGridUnlessTheOptionsSayOtherwise) {
  const Settings glider = parse({"--pattern", "@glider.rle", "--at", "5,6"});
  EXPECT_EQ(glider.start, Start::kPattern);
  // The glider's three rows hold five live cells.
  EXPECT_EQ(glider.pattern->cells.size(), 5u);
  // glider.rle gives no grid, so the size stays 200.
  EXPECT_EQ(glider.size, 200);
  // An explicit --at position turns off centring and keeps X and Y as given.
  EXPECT_FALSE(glider.centred);
  EXPECT_EQ(glider.atX, 5);
  EXPECT_EQ(glider.atY, 6);
  const Settings torus = parse({"--pattern", "@torus.rle"});
  EXPECT_EQ(torus.size, 64);  // a torus of 63 cells repeats every 64 - 1
  EXPECT_TRUE(torus.torus);
  EXPECT_EQ(ruleName(torus.rule), "B36/S236");
  const Settings plane = parse({"--pattern", "@plane.rle"});
  // On a plane, the P40,40 grid gives the side itself, with no extra row as on a torus.
  EXPECT_EQ(plane.size, 40);
  EXPECT_FALSE(plane.torus);
  // Options given on the command line override the rule and grid from the pattern's header.
  const Settings given = parse({"--pattern", "@plane.rle", "--size", "90", "--world", "torus", "--rule", "B3/S1234"});
  EXPECT_EQ(given.size, 90);
  EXPECT_TRUE(given.torus);
  EXPECT_EQ(ruleName(given.rule), "B3/S1234");
  // The K grid refused on its own is accepted once --size and --world replace it.
  EXPECT_EQ(parse({"--pattern", "@klein.rle", "--size", "20", "--world", "plane"}).size, 20);
}

// Each refusal holds the arguments, the exit status expected, and the exact one-line message.
struct Refusal {
  std::vector<std::string> args;
  Status status;
  std::string message;
};

TEST_F(Options, EachBadInputIsRefusedWithItsStatusAndLine) {
  // The numbers are refused, never wrapped. 65736 would wrap to 200 in 16 bits, yet it is refused.
  // With --first-run 4294967295 only 1 run fits, since 4294967296 - 4294967295 = 1. A glider at X
  // can reach X + 2 within 199 usable columns, so X is at most 197. --scale 21 makes 200 × 21 =
  // 4200 pixels, over 4096. 0.00001 reduces to 1/100000, whose bottom is above 32767.
  const std::vector<Refusal> refusals = {
      {{"--sizes", "3"}, kUsage, "The following arguments were not expected: 3 --sizes (see --help)"},
      {{"--size"}, kUsage, "--size: 1 required N missing (see --help)"},
      {{"--size", "0"}, kUsage, "--size takes a whole number from 1 to 1000, not '0'"},
      {{"--size", "1001"}, kUsage, "--size takes a whole number from 1 to 1000, not '1001'"},
      {{"--size", "65736"}, kUsage, "--size takes a whole number from 1 to 1000, not '65736'"},
      {{"--size", "2e2"}, kUsage, "--size takes a whole number from 1 to 1000, not '2e2'"},
      {{"--size", " 200"}, kUsage, "--size takes a whole number from 1 to 1000, not ' 200'"},
      {{"--seed", "4294967296"}, kUsage, "--seed takes a whole number from 0 to 4294967295, not '4294967296'"},
      {{"--seed", "-1"}, kUsage, "--seed takes a whole number from 0 to 4294967295, not '-1'"},
      {{"--generations", "9223372036854775808"}, kUsage,
       "--generations takes a whole number from 0 to 9223372036854775807, not '9223372036854775808'"},
      {{"--generations", "99999999999999999999999"}, kUsage,
       "--generations takes a whole number from 0 to 9223372036854775807, not '99999999999999999999999'"},
      {{"--runs", "0"}, kUsage, "--runs takes a whole number from 1 to 4294967296, not '0'"},
      {{"--first-run", "4294967295", "--runs", "2"}, kUsage, "--runs takes a whole number from 1 to 1, not '2'"},
      {{"--threads", "0"}, kUsage, "--threads takes a whole number from 1 to 1024, not '0'"},
      {{"--add", "32768"}, kUsage, "--add takes a whole number from 0 to 32767, not '32768'"},
      {{"--world", "sphere"}, kUsage, "--world takes torus or plane, not 'sphere'"},
      {{"--rule", "B36/S23"}, kUsage,
       "--rule B36/S23: birth on 6 without survival on 6 makes a cell with 6 live neighbours change state every "
       "generation, which the rule table (dead, alive or unchanged next, by neighbour count) cannot express"},
      {{"--start", "glider"}, kUsage, "--start takes soup, block or gun, not 'glider' (a pattern file goes with --pattern)"},
      {{"--density", "3/2"}, kUsage, "--density takes a share from 0 to 1 as P/Q, 0.125 or 12.5%, not '3/2'"},
      {{"--density", "1/40000"}, kUsage, "the bottom of --density's P/Q takes a whole number from 1 to 32767, not '40000'"},
      {{"--density", "0.00001"}, kUsage,
       "--density 0.00001 is 1/100000 in lowest terms: the soup's draws take a bottom of at most 32767"},
      {{"--start", "block", "--density", "1/2"}, kUsage, "--density is the soup's: it goes with --start soup"},
      {{"--start", "block", "--block", "200x2"}, kUsage, "--block's width takes a whole number from 1 to 199, not '200'"},
      {{"--start", "block", "--block", "20"}, kUsage, "--block takes WIDTHxLENGTH, such as 10x10, not '20'"},
      {{"--start", "gun", "--size", "38"}, kUsage,
       "the glider gun reaches x = 38 and needs 38 by 38 cells, larger than the 37 by 37 cells a torus of side 38 "
       "holds (it repeats every side - 1 cells)"},
      {{"--start", "block", "--pattern", "@glider.rle"}, kUsage, "--start excludes --pattern (see --help)"},
      {{"--generations", "5", "--cap", "5"}, kUsage, "--generations excludes --cap (see --help)"},
      {{"--at", "3,3"}, kUsage, "--at requires --pattern (see --help)"},
      {{"--pattern", "@glider.rle", "--at", "199,1"}, kUsage, "--at's X for this pattern takes a whole number from 1 to 197, not '199'"},
      {{"--pattern", "@glider.rle", "--at", "middle"}, kUsage, "--at takes centre or X,Y, not 'middle'"},
      {{"--runs", "2", "--png", "a.png"}, kUsage, "--png a.png: with several runs the name needs {run}, the run's index"},
      {{"--rle", "w.rle", "--rle-every", "5"}, kUsage,
       "--rle w.rle: written every 5 generations, the name needs {gen}, the generation"},
      {{"--plot", "p.png"}, kUsage, "--plot p.png: plots are SVG, name it *.svg"},
      {{"--histogram", "h{run}.svg"}, kUsage, "--histogram h{run}.svg: one file for all runs, without {run} or {gen}"},
      {{"--png", "a.png", "--scale", "21"}, kUsage, "pictures of 200 cells at --scale 21 would pass 4096 pixels a side"},
      {{"--every", "3"}, kUsage, "--every is the census's: it goes with --csv or --plot"},
      {{"--pattern", "@missing.rle"}, kNoInput, "@/missing.rle: cannot open the pattern file"},
      {{"--pattern", "@broken.rle"}, kDataError,
       "@/broken.rle:2:9: the multi-state cell letter 'q': this world has only dead cells (b or .) and live ones (o or A)"},
      {{"--pattern", "@wide.rle"}, kDataError,
       "@/wide.rle: the pattern of 300 by 3 cells is larger than the 199 by 199 cells a torus of side 200 holds (it "
       "repeats every side - 1 cells)"},
      {{"--pattern", "@wide.rle", "--world", "plane", "--size", "299"}, kDataError,
       "@/wide.rle: the pattern of 300 by 3 cells is larger than the 299 by 299 cells of the world"},
      {{"--pattern", "@bad-rule.rle"}, kDataError,
       "@/bad-rule.rle:1:22: rule 'B36/S23': birth on 6 without survival on 6 makes a cell with 6 live neighbours "
       "change state every generation, which the rule table (dead, alive or unchanged next, by neighbour count) "
       "cannot express (or give --rule)"},
      {{"--pattern", "@klein.rle"}, kDataError,
       "@/klein.rle:1:22: bounded grid 'K10,10': this world is a torus (T) or a plane (P) (or give --size and --world)"},
  };
  for (const Refusal& r : refusals) {
    std::string joined;
    // The arguments joined with spaces label each case in the trace, so a failure shows which
    // refusal went wrong.
    for (const std::string& arg : r.args) joined += arg + " ";
    SCOPED_TRACE(joined);
    std::string expected = r.message;
    // "@/NAME:" stands for the path of the test's file NAME.
    if (const std::size_t at = expected.find("@/"); at != std::string::npos) {
      const std::size_t end = expected.find(':', at);
      expected.replace(at, end - at, path(expected.substr(at + 2, end - at - 2)));
    }
    try {
      parse(r.args);
      // parse returning at all means the input was accepted, so the case fails.
      ADD_FAILURE() << "not refused";
    } catch (const Failure& failure) {
      // The status and the whole message must both match.
      EXPECT_EQ(failure.status(), r.status);
      EXPECT_EQ(failure.what(), expected);
    }
  }
}

// Each option name is searched for as a substring anywhere in the help text.
TEST_F(Options, HelpListsEveryOption) {
  const Invocation help = parseCommandLine({"--help"});
  for (const char* option : {"--size", "--world", "--rule", "--start", "--density", "--block", "--pattern", "--at",
                             "--add", "--generations", "--cap", "--runs", "--first-run", "--seed", "--threads",
                             "--rle", "--rle-every", "--png", "--png-every", "--scale", "--csv", "--every", "--plot",
                             "--histogram"}) {
    EXPECT_NE(help.help.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace morvane::batch
