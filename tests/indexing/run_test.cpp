// Indexing run driver: decision table with scripted stages, jobs in one file, the closing
// summary, the work limits of a job, report names and the run on files.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "indexing/treor.h"
#include "indexing_test_support.h"
#include "platform/textio.h"
#include "support/scripted_seams.h"

namespace kestrel::indexing {
namespace {

using testing::HasLine;
using testing::Job;
using testing::Lines;

const std::vector<std::string> kLines = {"0.0100", "0.0200", "0.0300", "0.0500", "0.0600"};
const std::string kSummaryFirst = " NUMBER OF CELLS WITH ";

// A run whose stages follow a script: the hand-off answers from a queue (3 once it is empty),
// the refinement sets its outcome from a queue, a trial pass may change the state.
struct ScriptedRun {
  Treor90 t;
  std::deque<int> handOffs;
  std::deque<int> outcomes;
  bool solutionOnOutcome2 = true;
  std::function<void(JobState&, int pass)> onPass;
  int passes = 0, refines = 0;
  std::vector<double> passVolumes;

  ScriptedRun() {
    t.trialPass = [this] {
      ++passes;
      passVolumes.push_back(t.s.VOL);
      if (onPass) onPass(t.s, passes);
    };
    t.handOff = [this] {
      if (handOffs.empty()) return 3;
      const int v = handOffs.front();
      handOffs.pop_front();
      return v;
    };
    t.refine = [this] {
      ++refines;
      t.s.RefineOutcome = outcomes.empty() ? 1 : outcomes.front();
      if (!outcomes.empty()) outcomes.pop_front();
      if (t.s.RefineOutcome == 2 && solutionOnOutcome2) t.s.SolutionFound = true;
    };
  }
  int summaries() const {
    int n = 0;
    for (const auto& l : Lines(t.out.text()))
      if (l.rfind(kSummaryFirst, 0) == 0) ++n;
    return n;
  }
};

TEST(Treor90Driver, DecisionTable) {
  struct Case {
    const char* name;
    std::string card;
    std::deque<int> handOffs, outcomes;
    std::function<void(JobState&, int)> onPass;
    int passes, refines, summaries;
  } cases[] = {
      {"one pass, no solution", "END*\r\n", {}, {}, nullptr, 1, 0, 1},
      {"TRIC=-1 ends without a summary", "TRIC=-1,END*\r\n", {}, {}, nullptr, 1, 0, 0},
      {"MONO set writes the summary even with TRIC=-1", "TRIC=-1,MONO=120,END*\r\n", {}, {},
       nullptr, 1, 0, 1},
      {"hand-off asks for two more passes", "END*\r\n", {2, 2, 3}, {}, nullptr, 3, 0, 1},
      {"a rejected cell, then an accepted one", "END*\r\n", {1, 1}, {1, 2}, nullptr, 1, 2, 1},
      {"a rejected cell, then the next pass", "END*\r\n", {1, 2, 3}, {1}, nullptr, 2, 1, 1},
      {"two-pass: second sweep, then the triclinic branch", "VOL=-1000,END*\r\n", {}, {},
       [](JobState& s, int pass) {
         if (pass == 1) s.TwoPassStage = 2;
       },
       3, 0, 1},
      {"two-pass: a solution in the first sweep ends the job", "VOL=-1000,END*\r\n", {1}, {2},
       [](JobState& s, int pass) {
         if (pass == 1) s.TwoPassStage = 2;
       },
       1, 1, 1},
      {"solution with the first sweep over and MONO 0: second sweep", "VOL=-1000,END*\r\n", {1},
       {2},
       [](JobState& s, int pass) {
         if (pass == 1) {
           s.TwoPassStage = 2;
           s.MONO = 0;
         }
       },
       2, 1, 1},
  };
  for (auto& c : cases) {
    ScriptedRun r;
    r.handOffs = c.handOffs;
    r.outcomes = c.outcomes;
    r.onPass = c.onPass;
    r.t.TREOR90(Job("T", kLines, c.card));
    EXPECT_EQ(r.passes, c.passes) << c.name;
    EXPECT_EQ(r.refines, c.refines) << c.name;
    EXPECT_EQ(r.summaries(), c.summaries) << c.name;
  }
}

TEST(Treor90Driver, SecondSweepUsesTheFullVolumeAndMonoclinicSettings) {
  ScriptedRun r;
  JobState atSecond;
  r.onPass = [&](JobState& s, int pass) {
    if (pass == 1) {
      s.TwoPassStage = 2;
      s.SHORT = 0;
      s.SELECT = 3;
    }
    if (pass == 2) atSecond = s;
  };
  r.t.TREOR90(Job("T", kLines, "VOL=-1000,END*\r\n"));
  ASSERT_EQ(r.passes, 3);
  EXPECT_DOUBLE_EQ(r.passVolumes[0], 500);
  EXPECT_DOUBLE_EQ(atSecond.VOL, 1000);
  EXPECT_EQ(atSecond.SHORT, 1);
  EXPECT_EQ(atSecond.SELECT, 0);
  EXPECT_EQ(atSecond.MonoStage, 0);
  EXPECT_EQ(atSecond.CrystalSystem, 5);
  EXPECT_EQ(atSecond.VolumePass, 2);
  EXPECT_EQ(atSecond.TwoPassStage, 3);
  EXPECT_EQ(r.t.s.TriclinicMode, 2);
}

TEST(Treor90Driver, ClosingSummaryLines) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 19; ++i) lines.push_back(std::to_string(0.005 * i + 0.0001 * i * i));
  ScriptedRun r;
  r.onPass = [](JobState& s, int) {
    s.Count020 = 3;
    s.CountZone = 12;
    s.CountGeneral = 0;
    s.CountTriclinic = 7;
  };
  r.t.TREOR90(Job("T", lines, "IQ=16,IDIV=0,END*\r\n"));
  const auto out = Lines(r.t.out.text());
  ASSERT_GE(out.size(), 5u);
  const std::vector<std::string> summary(out.end() - 5, out.end());
  const std::vector<std::string> expected = {
      " NUMBER OF CELLS WITH 16  OR MORE INDEXABLE LINES",
      "  IN MONOCLINIC (020)-TESTS 3 SOLUTIONS ",
      "  IN MONOCLINIC DOMINANT ZONE TESTS 12  SOLUTIONS ",
      " IN MONOCLINIC GENERAL TESTS 0 SOLUTIONS",
      "  IN TRICLINIC TESTS 7 SOLUTIONS ",
  };
  EXPECT_EQ(summary, expected);
  EXPECT_EQ(r.t.cds.text().find(kSummaryFirst), std::string::npos);  // full report only
}

TEST(Treor90Driver, JobsOfOneFile) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> titles;
  } cases[] = {
      {"CONTINUE=1 reads the next job",
       Job("FIRST", kLines, "CONTINUE=1,END*\r\n") + Job("SECOND", kLines, "END*\r\n"),
       {"FIRST", "SECOND"}},
      {"no CONTINUE stops after the job",
       Job("FIRST", kLines, "END*\r\n") + Job("SECOND", kLines, "END*\r\n"), {"FIRST"}},
      {"CONTINUE with nothing after it", Job("FIRST", kLines, "CONTINUE=1,END*\r\n") + "\r\n",
       {"FIRST"}},
      {"a refused job is passed over",
       Job("FIRST", kLines, "WAVE=0,CONTINUE=1,END*\r\n") + Job("SECOND", kLines, "END*\r\n"),
       {"FIRST", "SECOND"}},
      {"a card error passed over up to END * keeps the next job",
       Job("FIRST", kLines, "CONTINUE=1,kk=3,\r\nEND *\r\n") + Job("SECOND", kLines, "END*\r\n"),
       {"FIRST", "SECOND"}},
  };
  for (const auto& c : cases) {
    kestrel::testing::ScriptedSeams seams;
    ScriptedRun r;
    r.t.TREOR90(c.text);
    EXPECT_EQ(r.t.jobs, static_cast<int>(c.titles.size())) << c.name;
    for (const std::string* report : {&r.t.out.text(), &r.t.cds.text()}) {
      std::size_t at = 0;
      for (const auto& title : c.titles) {
        at = report->find("\r\n    " + title + "\r\n", at);
        EXPECT_NE(at, std::string::npos) << c.name << " " << title;
      }
    }
  }
}

// IQ is the number of test lines a trial cell must index, taken as the card gives it: below 1
// every trial counts, above USE none does, and the job still ends with its summary.
TEST(Treor90Driver, IqOutsideTheTestLinesRunsToTheEnd) {
  // Primitive cubic, a = 9 A: sin^2(theta) = (1.5405981 / 18)^2 N for N = h^2 + k^2 + l^2 of 1, 2,
  // 3, 5, 6, 10, 11, 13, 14, 17 (no line a higher order of another, so all ten are test lines).
  const std::vector<std::string> lines = {"0.007325", "0.014651", "0.021976", "0.036627", "0.043953",
                                          "0.073254", "0.080580", "0.095231", "0.102556", "0.124532"};
  struct Case {
    int iq;
    bool indexed;
  } cases[] = {{-3, true}, {0, true}, {11, false}};
  for (const auto& c : cases) {
    kestrel::testing::ScriptedSeams seams;
    Treor90 t;
    t.TREOR90(Job("P CUBIC", lines, "IQ=" + std::to_string(c.iq) + ",CHOICE=0,END*\r\n"));
    EXPECT_FALSE(t.s.Refused) << c.iq;
    EXPECT_TRUE(HasLine(t.out.text(), "  NUMBER OF TEST LINES= 10 IQ REQUIRED= " + std::to_string(c.iq)))
        << c.iq;
    EXPECT_EQ(t.indexedCell.has_value(), c.indexed) << c.iq;
    if (c.indexed) {
      EXPECT_NEAR(t.indexedCell->cell[0], 9.0, 0.001) << c.iq;
    }
    EXPECT_TRUE(HasLine(t.out.text(), " NUMBER OF CELLS WITH " + std::to_string(c.iq) + "  OR MORE INDEXABLE LINES"))
        << c.iq;
  }
}

TEST(Treor90Driver, AStageThatNeverEndsIsStopped) {
  ScriptedRun r;
  r.t.handOff = [] { return 2; };
  r.t.TREOR90(Job("T", kLines, "END*\r\n"));
  EXPECT_TRUE(HasLine(r.t.out.text(), " TRIAL LIMIT REACHED"));
  EXPECT_EQ(r.passes, 10000);
}

// An input file of the fuzz corpus.
std::string CorpusFile(const char* name) {
  std::ifstream in(std::filesystem::path(KESTREL_SOURCE_DIR) / "fuzz/corpus/indexing_input" / name,
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

long CountLines(const std::string& text, const std::string& line) {
  const auto all = Lines(text);
  return std::count(all.begin(), all.end(), line);
}

TEST(Treor90Driver, CardsThatWouldRunForHoursEndAtTheTrialLimit) {
  struct Case {
    const char* name;
    const char* file;
  };
  const Case cases[] = {
      {"orthorhombic: first base line up to 32767, second base line none",
       "orthorhombic_huge_first_limits.ndx"},
      {"monoclinic: first triple up to 32767, third triple none",
       "monoclinic_huge_first_limits.ndx"},
      {"30 random lines, triclinic tests, volume 1e9", "random_lines_huge_volume.ndx"},
      // Every index limit of the tetragonal and hexagonal base lines at 32767 with a sum of 1:
      // the triples (0, 0, l) of both base lines make some 10^9 pairs.
      {"tetragonal: index limits 32767, sum 1", "tetragonal_huge_limits_small_sum.ndx"},
      {"30 random lines, tetragonal: index limits 32767, sum 1",
       "random_lines_tetragonal_huge_limits.ndx"},
  };
  constexpr long kBudget = 5'000'000;
  for (const auto& c : cases) {
    const std::string input = CorpusFile(c.file);
    ASSERT_FALSE(input.empty()) << c.file;
    Treor90 t;
    t.trialBudget = kBudget;
    t.TREOR90(input);
    const std::string& out = t.out.text();
    EXPECT_TRUE(HasLine(out, " TRIAL LIMIT REACHED: THE REST OF THIS TEST IS SKIPPED")) << c.name;
    EXPECT_LT(t.trialWork(), kBudget + 1000) << c.name;
    EXPECT_LE(t.refinementWork(), t.refinementBudget()) << c.name;
    EXPECT_LT(CountLines(out, " NOT REFINED UNIT CELL "), 20) << c.name;
    ASSERT_FALSE(Lines(out).empty()) << c.name;
    EXPECT_EQ(Lines(out).back().rfind("  IN TRICLINIC TESTS ", 0), 0u) << c.name;  // the summary
  }
}

// The input with the value of each named card item replaced (an item stands at a line start).
std::string WithCardItems(std::string text,
                          const std::vector<std::pair<std::string, std::string>>& items) {
  for (const auto& [key, value] : items) {
    const auto at = text.find("\n" + key + "=");
    if (at == std::string::npos) {
      ADD_FAILURE() << key << " is not on the card";
      continue;
    }
    const auto from = at + 1 + key.size() + 1;
    text.replace(from, text.find(',', from) - from, value);
  }
  return text;
}

// Index limits far above the sum limit: the values of an index beyond the sum cost no trial
// work, so with the program's budget the job goes on to the orthorhombic test and finds the cell
// the window's default card finds for these aragonite lines (a = 7.968, b = 5.744, c = 4.962 A).
TEST(Treor90Driver, IndexLimitsFarAboveTheSumFindTheCell) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> items;
  };
  const Case cases[] = {
      {"tetragonal and hexagonal base lines: index limits 1000, sum 1",
       {{"THH", "1000"}, {"THK", "1000"}, {"THL", "1000"}}},
      // The cubic triples have h >= k >= l: once l passes a third of the sum, none is within it.
      {"cubic base line: index limits 32767, sum 12",
       {{"KH", "32767"}, {"KK", "32767"}, {"KL", "32767"}, {"KS", "12"},
        {"THH", "6"}, {"THK", "6"}, {"THL", "6"}, {"THS", "10"}}},
  };
  const std::string seed = CorpusFile("tetragonal_huge_limits_small_sum.ndx");
  ASSERT_FALSE(seed.empty());
  for (const auto& c : cases) {
    Treor90 t;
    t.TREOR90(WithCardItems(seed, c.items));
    EXPECT_FALSE(HasLine(t.out.text(), " TRIAL LIMIT REACHED: THE REST OF THIS TEST IS SKIPPED"))
        << c.name;
    ASSERT_TRUE(t.indexedCell.has_value()) << c.name << "\n" << t.out.text();
    EXPECT_EQ(t.indexedCell->crystalClass, 3) << c.name;
    const double expected[3] = {7.968, 5.744, 4.962};
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(t.indexedCell->cell[i], expected[i], 0.001) << c.name << " edge " << i;
  }
}

TEST(Treor90Driver, TheRefinementsOfAJobEndAtTheirLimit) {
  // A hand-off that never runs out of cells: only the limit on the refinements ends the job.
  struct Case {
    const char* name;
    QuadraticForm form;
  };
  const Case cases[] = {
      {"a small triclinic cell, handed again and again", {0.03, 0.033, 0.039, 0.003, 0.0015, 0.0006}},
      {"a triclinic cell with edges near 140 A, one refinement of which takes minutes",
       {0.00003, 0.000033, 0.000039, 0.000003, 0.0000015, 0.0000006}},
  };
  std::vector<std::string> lines;
  for (int i = 1; i <= 20; ++i) lines.push_back(std::to_string(0.005 * i + 0.0001 * i * i));
  for (const auto& c : cases) {
    Treor90 t;
    t.trialBudget = 100'000;
    int refines = 0;
    t.trialPass = [] {};
    t.handOff = [&t, &c] {
      t.s.A = c.form;
      t.s.CrystalSystem = 6;
      t.s.RefineCycles = 3;
      return 1;
    };
    t.refine = [&t, &refines] {
      ++refines;
      t.TREOD();
    };
    t.TREOR90(Job("T", lines, "IDIV=0,CEM=100000,VOL=100000000,END*\r\n"));
    const std::string& out = t.out.text();
    EXPECT_EQ(CountLines(out, " REFINEMENT LIMIT REACHED: THE REST OF THIS JOB IS SKIPPED"), 1) << c.name;
    EXPECT_LE(t.refinementWork(), 2 * t.refinementBudget()) << c.name;
    EXPECT_GE(refines, 1) << c.name;
    EXPECT_FALSE(t.indexedCell.has_value()) << c.name;
    ASSERT_FALSE(Lines(out).empty()) << c.name;
    EXPECT_EQ(Lines(out).back().rfind("  IN TRICLINIC TESTS ", 0), 0u) << c.name;
  }
}

TEST(ReportNames, OwnExtensionOnly) {
  struct Case {
    const char* input;
    const char* full;
    const char* condensed;
  } cases[] = {
      {"/data/QUARTZ.ndx", "/data/QUARTZ.OUT", "/data/QUARTZ.CDS"},
      {"name", "name.OUT", "name.CDS"},
      {"/data.v2/name", "/data.v2/name.OUT", "/data.v2/name.CDS"},
      {"/data/a.b.ndx", "/data/a.b.OUT", "/data/a.b.CDS"},
      {"/data/.ndx", "/data/.ndx.OUT", "/data/.ndx.CDS"},
  };
  for (const auto& c : cases) {
    const ReportNames n = ReportNamesFor(c.input);
    EXPECT_EQ(n.full, c.full);
    EXPECT_EQ(n.condensed, c.condensed);
  }
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(RunIndexing, WritesBothReportsAndReportsProgress) {
  kestrel::testing::ScriptedSeams seams;
  kestrel::testing::TempDir dir;
  const std::string input = dir.file("job.ndx");
  WriteFile(input, Job("QUARTZ", kLines, "END*\r\n"));
  const ReportNames n = ReportNamesFor(input);
  std::string box;
  ASSERT_TRUE(RunIndexing(input, n.full, n.condensed,
                          [&](std::string_view line, bool) { box += "\r\n" + std::string(line); }));
  const auto full = platform::ReadFileBytes(n.full);
  const auto cds = platform::ReadFileBytes(n.condensed);
  ASSERT_TRUE(full && cds);
  EXPECT_TRUE(HasLine(*full, "    QUARTZ"));
  EXPECT_TRUE(HasLine(*cds, "  STOP LIMITS"));
  EXPECT_NE(box.find("TREOR90"), std::string::npos);
  EXPECT_TRUE(seams.messages.empty());
}

TEST(RunIndexing, RefusesAndRunsNothing) {
  kestrel::testing::TempDir dir;
  const std::string input = dir.file("job.ndx");
  WriteFile(input, Job("QUARTZ", kLines, "END*\r\n"));
  const std::string lowerCase = dir.file("job.out");
  WriteFile(lowerCase, Job("QUARTZ", kLines, "END*\r\n"));
  struct Case {
    const char* name;
    std::string input, full, condensed, message;
  } cases[] = {
      {"report over the input", input, input, dir.file("x.CDS"), "Report would overwrite the input file!"},
      {"condensed over the input", input, dir.file("x.OUT"), input, "Report would overwrite the input file!"},
      {"missing input", dir.file("none.ndx"), dir.file("y.OUT"), dir.file("y.CDS"),
       "Cannot open the indexing input file " + dir.file("none.ndx") + "!"},
      {"report folder missing", input, dir.file("no/such/z.OUT"), dir.file("z.CDS"),
       "Cannot write the report file " + dir.file("no/such/z.OUT") + "!"},
      // On a file system that ignores letter case (a FAT stick, an SMB share) job.OUT is job.out.
      {"report differing from the input in case only", lowerCase, dir.file("job.OUT"),
       dir.file("job.CDS"), "Report would overwrite the input file!"},
      {"condensed differing from the input in case only", lowerCase, dir.file("w.OUT"),
       dir.file("JOB.Out"), "Report would overwrite the input file!"},
  };
  for (const auto& c : cases) {
    kestrel::testing::ScriptedSeams seams;
    EXPECT_FALSE(RunIndexing(c.input, c.full, c.condensed, nullptr)) << c.name;
    ASSERT_EQ(seams.prompts().size(), 1u) << c.name;
    EXPECT_EQ(seams.prompts()[0], c.message) << c.name;
    EXPECT_FALSE(std::filesystem::exists(c.condensed) && c.condensed != input) << c.name;
  }
  EXPECT_EQ(*platform::ReadFileBytes(input), Job("QUARTZ", kLines, "END*\r\n"));
  EXPECT_EQ(*platform::ReadFileBytes(lowerCase), Job("QUARTZ", kLines, "END*\r\n"));
}

// The two reports of a run change together: when one of them cannot be written, the other
// keeps the previous run too, so the pair never mixes two runs.
TEST(RunIndexing, AReportThatCannotBeWrittenLeavesBothAsTheyWere) {
  kestrel::testing::TempDir dir;
  const std::string input = dir.file("job.ndx");
  WriteFile(input, Job("QUARTZ", kLines, "END*\r\n"));
  const std::string full = dir.file("job.OUT");
  WriteFile(full, "previous full report\r\n");
  // A name of 250 characters is legal, but no temporary file can be named beside it.
  const std::string condensed = dir.file(std::string(250, 'c'));
  kestrel::testing::ScriptedSeams seams;
  EXPECT_FALSE(RunIndexing(input, full, condensed, nullptr));
  EXPECT_EQ(seams.prompts(), std::vector<std::string>{"Cannot write the report file " + condensed + "!"});
  EXPECT_EQ(*platform::ReadFileBytes(full), "previous full report\r\n");
  EXPECT_FALSE(std::filesystem::exists(condensed));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"job.OUT", "job.ndx"}));  // no temporary file left
}

}  // namespace
}  // namespace kestrel::indexing
