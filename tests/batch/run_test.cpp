// Runs against the engine of the programs: the same world after N generations for the
// same seed and parameters; worlds written and read back; pictures whose colours are the
// census; studies whose summary does not depend on the number of threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "failure.h"
#include "files.h"
#include "options.h"
#include "run.h"
#include "study.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace morvane::batch {
namespace {

namespace fs = std::filesystem;

// A front end that shows nothing: the programs' run loop alone.
class Unseen : public FrontEnd<TrueColours::Colour> {
 public:
  void display(const Grid<TrueColours::Colour>&, std::int16_t) override {}
  void panelLine(std::int32_t, std::string_view) override {}
};

class Runs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("morvane_batch_runs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Runs the runs of `args` as the program does, returning the summary.
  static std::string study(const std::vector<std::string>& args) {
    const std::atomic<bool> never{false};
    std::ostringstream out;
    EXPECT_EQ(runStudy(parseCommandLine(args).settings, out, nullptr, never), 0);
    return out.str();
  }

  fs::path dir_;
};

// A case: the options of a run and the same parameters set on the programs' engine.
struct Case {
  const char* what;
  std::vector<std::string> args;  // --seed and --generations are added
  std::uint32_t seed;
  std::int64_t generations;
  void (*program)(Engine<TrueColours>&);
};

const Case kCases[] = {
    {"the programs' soup", {}, 11, 400, [](Engine<TrueColours>&) {}},
    {"a dense soup on a small plane under another rule, perturbed when it stagnates",
     {"--size", "24", "--world", "plane", "--rule", "B3/S234", "--density", "7/20", "--add", "4"}, 5, 600,
     [](Engine<TrueColours>& e) {
       e.GRO = 24;
       e.EDGE = false;
       e.RULES = {0, 0, 2, 1, 2, 0, 0, 0, 0};
       e.RANSTEP = 20;
       e.ranLive = 7;
       e.ADDRAND = 4;
     }},
    {"the block, perturbed", {"--start", "block", "--add", "600", "--size", "60"}, 99, 900,
     [](Engine<TrueColours>& e) {
       e.GRO = 60;
       e.RAND = false;
       e.ADDRAND = 600;
     }},
    // The programs' gun leaves the generator as it starts, seeded 5489.
    {"the gun on a small torus, perturbed", {"--start", "gun", "--size", "70", "--add", "6"}, 5489, 1500,
     [](Engine<TrueColours>& e) {
       e.GRO = 70;
       e.GUN = true;
       e.ADDRAND = 6;
     }},
};

TEST_F(Runs, TheWorldAfterNGenerationsIsTheProgramsEnginesForTheSameSeed) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    for (const std::string& more : {std::string("--seed"), std::to_string(c.seed), std::string("--generations"),
                                    std::to_string(c.generations), std::string("--plot"), path("plot.svg"),
                                    std::string("--rle"), path("end.rle")}) {
      args.push_back(more);
    }
    const std::string summary = study(args);

    Engine<TrueColours> program(kMorvaneDisplay);
    c.program(program);
    program.fixSeed(c.seed);
    program.start();
    Unseen unseen;
    bool stagnated = false;
    for (std::int64_t g = 0; g < c.generations; ++g) {
      program.pass(unseen);
      stagnated = stagnated || program.OVER;
    }
    const Settings settings = parseCommandLine(args).settings;
    const Pattern end = readRle(read(path("end.rle")), "end.rle", GROLIM);
    ASSERT_EQ(end.width, settings.usableSide());
    int differing = 0, live = 0;
    for (int x = 1; x <= end.width; ++x) {
      for (int y = 1; y <= end.height; ++y) live += program.A(x, y);
    }
    for (const auto& [column, row] : end.cells) differing += !program.A(column + 1, row + 1);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(static_cast<int>(end.cells.size()), live);
    EXPECT_GT(live, 0);
    // The summary's run line: ends at the generation asked, and stagnated where the engine did.
    std::istringstream lines(summary);
    std::string line;
    while (std::getline(lines, line) && line[0] == '#') {}
    std::istringstream fields(line);
    std::string index, seed, stagnation, ended;
    fields >> index >> seed >> stagnation >> ended;
    EXPECT_EQ(seed, std::to_string(c.seed));
    EXPECT_EQ(ended, std::to_string(c.generations));
    EXPECT_EQ(stagnation != "-", stagnated) << line;
  }
}

// A world written at generation 150 and started from goes on as the run it came from.
TEST_F(Runs, AWorldWrittenAndReadBackGoesOnAsTheRunItCameFrom) {
  for (const std::string world : {"torus", "plane"}) {
    SCOPED_TRACE(world);
    const std::vector<std::string> common = {"--size", "90", "--world", world, "--seed", "21", "--density", "1/4"};
    std::vector<std::string> first = common, whole = common;
    first.insert(first.end(), {"--generations", "150", "--rle", path("150.rle")});
    whole.insert(whole.end(), {"--generations", "250", "--rle", path("250.rle")});
    study(first);
    study(whole);
    // The pattern brings the size, the world and the rule in its header.
    study({"--pattern", path("150.rle"), "--generations", "100", "--rle", path("again.rle")});
    const Pattern expected = readRle(read(path("250.rle")), "250.rle", GROLIM);
    const Pattern again = readRle(read(path("again.rle")), "again.rle", GROLIM);
    EXPECT_EQ(again.width, expected.width);
    EXPECT_EQ(again.rule, expected.rule);
    EXPECT_EQ(again.cells, expected.cells);
    EXPECT_GT(expected.cells.size(), 10u);
  }
}

// The picture at the end shows, in the programs' colours, the cells the summary counts by class.
TEST_F(Runs, ThePicturesColoursAreTheCensusOfTheSummary) {
  const std::string summary = study({"--seed", "3", "--size", "120", "--png", path("end.png"), "--scale", "3",
                                     "--generations", "700"});
  int width = 0, height = 0, channels = 0;
  unsigned char* rgb = stbi_load(path("end.png").c_str(), &width, &height, &channels, 3);
  ASSERT_NE(rgb, nullptr);
  ASSERT_EQ(width, 360);
  ASSERT_EQ(height, 360);
  std::array<std::int64_t, 5> pixels{};  // moving, cycling, still, other, anything else live
  for (int i = 0; i < width * height; ++i) {
    const unsigned char* p = rgb + 3 * i;
    const std::uint32_t colour = static_cast<std::uint32_t>(p[0]) | p[1] << 8 | p[2] << 16;
    if (colour == TrueColours::CM) ++pixels[0];
    else if (colour == TrueColours::CC) ++pixels[1];
    else if (colour == TrueColours::CS) ++pixels[2];
    else if (colour == TrueColours::CN) ++pixels[3];
    else if (colour != 0) ++pixels[4];
  }
  stbi_image_free(rgb);
  const std::string line = summary.substr(summary.find("\n0 ") + 1);
  std::istringstream fields(line);
  std::string index, seed, stagnation, end;
  std::int64_t population, moving, cycling, still, other;
  fields >> index >> seed >> stagnation >> end >> population >> moving >> cycling >> still >> other;
  EXPECT_EQ(pixels[0], moving * 9);
  EXPECT_EQ(pixels[1], cycling * 9);
  EXPECT_EQ(pixels[2], still * 9);
  EXPECT_EQ(pixels[3], other * 9);
  EXPECT_EQ(pixels[4], 0);
  EXPECT_EQ(moving + cycling + still + other, population);
  EXPECT_GT(still, 0);
  EXPECT_GT(cycling, 0);
}

// The census table: a row every K generations and one for the last, each counting the
// cells of the classes that add up to the population.
TEST_F(Runs, TheCensusTableHasARowPerGenerationLookedAt) {
  study({"--seed", "8", "--size", "50", "--csv", path("census.csv"), "--every", "40", "--generations", "130"});
  std::istringstream table(read(path("census.csv")));
  std::string line;
  std::getline(table, line);
  EXPECT_EQ(line, censusHeader().substr(0, censusHeader().size() - 1));
  std::vector<std::int64_t> generations;
  while (std::getline(table, line)) {
    std::vector<std::int64_t> values;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) {
      values.push_back(field.find('.') != std::string::npos ? 0 : std::stoll(field));
    }
    ASSERT_EQ(values.size(), 8u + kTemplateCount);
    generations.push_back(values[0]);
    EXPECT_EQ(values[4] + values[5] + values[6] + values[7], values[1]);
  }
  EXPECT_EQ(generations, (std::vector<std::int64_t>{0, 40, 80, 120, 130}));
}

TEST_F(Runs, TheSummaryIsTheSameForOneThreadAndTwo) {
  const std::vector<std::string> args = {"--seed", "1234", "--runs", "12", "--first-run", "30", "--size", "48"};
  std::vector<std::string> one = args, two = args;
  one.insert(one.end(), {"--threads", "1", "--histogram", path("one.svg")});
  two.insert(two.end(), {"--threads", "2", "--histogram", path("two.svg")});
  const std::string summary = study(one);
  EXPECT_EQ(study(two), summary);
  EXPECT_EQ(read(path("two.svg")), read(path("one.svg")));
  // Runs 30..41 in order, each seeded 1234 + its index.
  std::istringstream lines(summary);
  std::string line;
  int next = 30;
  while (std::getline(lines, line)) {
    if (line[0] == '#') continue;
    EXPECT_EQ(line.substr(0, line.find(' ', line.find(' ') + 1)), std::to_string(next) + " " + std::to_string(1234 + next));
    ++next;
  }
  EXPECT_EQ(next, 42);
  EXPECT_NE(summary.find("# stagnated: "), std::string::npos);
}

TEST_F(Runs, TheDistributionGivesNearestRankPercentilesAndTheMedian) {
  EXPECT_EQ(distribution({}, 3), "# stagnated: 0 of 3 runs\n");
  EXPECT_EQ(distribution({40, 10, 30, 20}, 5),
            "# stagnated: 4 of 5 runs\n# stagnation generation: min 10, p10 10, p25 10, median 25, p75 30, p90 40, "
            "p99 40, max 40, mean 25.0\n");
  std::vector<std::int64_t> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i * 3);
  EXPECT_EQ(distribution(hundred, 100),
            "# stagnated: 100 of 100 runs\n# stagnation generation: min 3, p10 30, p25 75, median 151.5, p75 225, "
            "p90 270, p99 297, max 300, mean 151.5\n");
}

// An output that cannot be written ends the study with 73 and leaves no file, whole or partial.
TEST_F(Runs, AnOutputThatCannotBeWrittenLeavesNoFile) {
  fs::create_directories(dir_ / "taken.png");  // a folder where the picture should go
  try {
    writeFile(path("taken.png"), "bytes");
    ADD_FAILURE() << "written";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.status(), kCannotCreate);
    EXPECT_EQ(std::string(failure.what()).rfind(path("taken.png") + ": cannot write the file: ", 0), 0u) << failure.what();
  }
  try {
    writeFile(path("no/such/folder.rle"), "bytes");
    ADD_FAILURE() << "written";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.what(), path("no/such/folder.rle") + ": cannot write the file: No such file or directory");
  }
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) files += entry.is_regular_file();
  EXPECT_EQ(files, 0);
  EXPECT_EQ(expandName("w{run}-{gen}{x}.rle", 12, 340), "w12-340{x}.rle");
}

}  // namespace
}  // namespace morvane::batch
