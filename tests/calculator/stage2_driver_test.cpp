// Stage-2 driver: job loop, failed jobs, limits, internal stops, missing or damaged files.
#include <algorithm>

#include <gtest/gtest.h>

#include "calc_test_support.h"
#include "stage2_sample_jobs.h"

namespace kestrel::calc {
namespace {

using namespace testing;  // NOLINT

// Matches whole listing lines only, not substrings.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Joins the records of each job in order. The bool is passed to JobRecords to mark a job that
// stage 1 failed.
std::vector<std::vector<std::uint8_t>> Records(const std::vector<std::pair<JobBlock, bool>>& jobs) {
  std::vector<std::vector<std::uint8_t>> records;
  for (const auto& [job, failed] : jobs) {
    for (auto& r : JobRecords(job, failed)) records.push_back(std::move(r));
  }
  return records;
}

// A small good job: two reflections or more, no plot.
JobBlock SmallJob(const std::string& title) {
  // One FE atom at the origin under the identity operator.
  JobBlock job = MakeJob(title, 5, {4.0f, 0, 0, 0, 0, 0}, 1.54056f, 5.0f, 40.0f);
  job.LAUE = 2;
  job.ops = {Identity()};
  job.kinds = {TableKind("FE")};
  job.kinds[0].atoms = {MakeAtom("FE", "F1", 0, 0, 0, 1.0f)};
  return job;
}

// The blank block is one blank line and six empty lines; the end banner follows an empty line.
TEST(Stage2Driver, NoJobsGiveStartBlankBlockAndEnd) {
  // The intermediate file announces zero jobs and holds no records.
  const Stage2Run run = RunStage2(IntermediateBytes(0, {}));
  EXPECT_TRUE(run.status.completed);
  // The exact listing: three empty lines, the start banner, the blank block, then the end banner.
  const std::vector<std::string> expected = {"", "", "", " START  T E R R A M I X", " ", "", "", "", "", "", "", "",
                                             " B Y E  B Y E  Z E R K  T E R R A M I X"};
  EXPECT_EQ(run.listing, expected);
  EXPECT_TRUE(run.fin.empty());
}

TEST(Stage2Driver, FailedJobBetweenGoodJobsKeepsTheNumbering) {
  // Three jobs are announced and the second is flagged as failed. The failed job still takes
  // number 2, so the third prints as JOB 3.
  const Stage2Run run = RunStage2(
      IntermediateBytes(3, Records({{SmallJob("ONE"), false}, {SmallJob("TWO"), true}, {SmallJob("THREE"), false}})));
  EXPECT_TRUE(run.status.completed);
  EXPECT_TRUE(Contains(run.listing, "1JOB    1"));
  EXPECT_TRUE(Contains(run.listing, " JOB    2 IS BAD DUE TO ERROR IN PREVIOUS PROGRAM"));
  EXPECT_TRUE(Contains(run.listing, " GO TO NEXT JOB "));
  EXPECT_TRUE(Contains(run.listing, "1JOB    3"));
  EXPECT_EQ(std::count(run.fin.begin(), run.fin.end(), run.fin.front()), 2) << "one statistic line per good job";
}

// Each oversized job is skipped with its own message. The numbering still advances, so the
// following job prints as JOB 2 and is the only one with output.
TEST(Stage2Driver, JobsAboveTheLimitsAreSkippedAndTheNextJobIsRead) {
  struct Case {
    const char* name;
    JobBlock job;
    const char* message;
  };
  JobBlock manyAtoms = SmallJob("ATOMS");
  manyAtoms.kinds = {TableKind("FE"), TableKind("O"), TableKind("C")};
  manyAtoms.kinds[0].atoms = {MakeAtom("FE", "F1", 0, 0, 0, 1.0f)};
  manyAtoms.kinds[1].atoms = {MakeAtom("O", "O1", 0.5f, 0, 0, 1.0f)};
  // The 51 atoms belong to the third kind, so the check must look past the first kind.
  manyAtoms.kinds[2].atoms.assign(51, MakeAtom("C", "C1", 0.1f, 0.2f, 0.3f, 1.0f));
  JobBlock manyOperators = SmallJob("OPERATORS");
  manyOperators.ops.assign(25, Identity());
  JobBlock manyKinds = SmallJob("KINDS");
  // Nine copies of the FE kind.
  manyKinds.kinds.assign(9, manyKinds.kinds[0]);
  const Case cases[] = {
      {"51 atoms of the third kind", manyAtoms, " NUMBER OF ATOMS OF ONE KIND=   51 TOO LARGE"},
      {"25 operators", manyOperators, " NUMBER OF SYMMETRY EQUIVALENT POSITIONS=   25 TOO LARGE"},
      {"9 kinds", manyKinds, " NUMBER OF ATOM KINDS=    9 TOO LARGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Stage2Run run = RunStage2(IntermediateBytes(2, Records({{c.job, false}, {SmallJob("NEXT"), false}})));
    EXPECT_TRUE(run.status.completed) << run.status.problem;
    EXPECT_TRUE(Contains(run.listing, c.message));
    EXPECT_FALSE(Contains(run.listing, "1JOB    1"));
    EXPECT_TRUE(Contains(run.listing, "1JOB    2"));
    // The side file must equal that of a run holding the next job alone.
    EXPECT_EQ(run.fin, RunStage2(IntermediateBytes({SmallJob("NEXT")})).fin) << "only the next job reaches the side file";
  }
}

// Adding a kind with no atoms must leave the side-file lines after the first unchanged.
TEST(Stage2Driver, KindWithoutAtomsContributesNothing) {
  JobBlock job = SmallJob("EMPTY KIND");
  job.kinds.push_back(TableKind("O"));
  const Stage2Run withEmpty = RunStage2(IntermediateBytes({job}));
  const Stage2Run without = RunStage2(IntermediateBytes({SmallJob("EMPTY KIND")}));
  EXPECT_TRUE(withEmpty.status.completed);
  // The table lines (h k l, θ, intensities, SUMF, SUMF2) are the same.
  ASSERT_EQ(withEmpty.fin.size(), without.fin.size());
  for (std::size_t i = 1; i < without.fin.size(); ++i) EXPECT_EQ(withEmpty.fin[i], without.fin[i]);
}

TEST(Stage2Driver, SinSquaredOfOneEndsTheJobWithTheInternalStop) {
  // With a = 1 and λ = 2, reflection 1 0 0 has sin²θ = λ²/(4a²) = 4/4 = 1, inside the 0° to 90°
  // range.
  JobBlock job = MakeJob("EDGE", 4, {1.0f, 0, 2.0f, 0, 0, 0}, 2.0f, 0.0f, 90.0f);
  job.ops = {Identity()};
  job.kinds = {TableKind("FE")};
  job.kinds[0].atoms = {MakeAtom("FE", "F1", 0, 0, 0, 1.0f)};
  const Stage2Run run = RunStage2(IntermediateBytes({job, SmallJob("NEXT")}));
  EXPECT_TRUE(Contains(run.listing, " SOMETHING VERY BAD HAPPENED. CALL THE AUTHORS PLEASE"));
  // Counts table headers: the stopped job must not print one.
  EXPECT_EQ(std::count_if(run.listing.begin(), run.listing.end(),
                          [](const std::string& line) { return line.rfind("1 H  K  L", 0) == 0; }),
            1)
      << "only the next job has a table";
  EXPECT_TRUE(Contains(run.listing, "1JOB    2"));
}

TEST(Stage2Driver, DamagedOrShortFilesEndWithAMessageAndTheEndBanner) {
  const std::vector<std::uint8_t> good = IntermediateBytes({SmallJob("ONE")});
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  // Only the first 200 bytes are kept, so the file ends inside the header record.
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + 200);
  std::vector<std::uint8_t> badStart = good;
  // A zero first byte is taken as damage.
  badStart[0] = 0;
  const Case cases[] = {
      {"cut inside the header record", cut, " INTERMEDIATE FILE TRMX.DAT IS DAMAGED"},
      {"bad start byte", badStart, " INTERMEDIATE FILE TRMX.DAT IS DAMAGED"},
      {"fewer jobs than announced", IntermediateBytes(2, JobRecords(SmallJob("ONE"))),
       " INTERMEDIATE FILE TRMX.DAT ENDS TOO EARLY"},
      {"short control record", IntermediateBytes(1, {JobRecords(SmallJob("ONE"))[0], {1, 0, 0, 0}}),
       " RECORD OF INTERMEDIATE FILE TRMX.DAT TOO SHORT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Stage2Run run = RunStage2(c.bytes);
    EXPECT_FALSE(run.status.completed);
    EXPECT_TRUE(Contains(run.listing, c.message));
    // Whatever the failure, the end banner is still the last listing line.
    EXPECT_EQ(run.listing.back(), " B Y E  B Y E  Z E R K  T E R R A M I X");
  }
}

// The scratch directory has no TRMX.DAT. The earlier ZERK.OUT is replaced by the message and
// banner, FIN is emptied, and no other file appears.
TEST(Stage2Driver, MissingIntermediateFileReplacesEarlierOutputs) {
  ScratchDir dir;
  WriteFile(dir.path() / "ZERK.OUT", "an earlier listing\r\n");
  WriteFile(dir.path() / "FIN", "an earlier side file\r\n");
  const trmx::TerramixStatus status = trmx::RunTerramix();
  EXPECT_FALSE(status.completed);
  const std::string listing = ReadFile(dir.path() / "ZERK.OUT");
  EXPECT_NE(listing.find(" INTERMEDIATE FILE TRMX.DAT CANNOT BE READ\r\n"), std::string::npos);
  EXPECT_EQ(listing.find("earlier"), std::string::npos);
  EXPECT_NE(listing.find(" B Y E  B Y E  Z E R K  T E R R A M I X\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.path() / "FIN"), "");
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"FIN", "ZERK.OUT"}));
}

// A second call reads TRMX.DAT from its start again and writes identical files. The file listing
// must equal the joined in-memory listing of RunStage2.
TEST(Stage2Driver, TwoCallsReadTheFileFromItsStartAndWriteTheSameFiles) {
  ScratchDir dir;
  const std::vector<std::uint8_t> bytes = IntermediateBytes({NaclJob(), ZnoJob()});
  WriteFile(dir.path() / "TRMX.DAT", std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(trmx::RunTerramix().completed);
  const std::string listing = ReadFile(dir.path() / "ZERK.OUT");
  const std::string fin = ReadFile(dir.path() / "FIN");
  ASSERT_TRUE(trmx::RunTerramix().completed);
  EXPECT_EQ(ReadFile(dir.path() / "ZERK.OUT"), listing);
  EXPECT_EQ(ReadFile(dir.path() / "FIN"), fin);
  EXPECT_EQ(listing, Joined(RunStage2(bytes).listing));
}

}  // namespace
}  // namespace kestrel::calc
