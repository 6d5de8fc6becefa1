// Damaged intermediate files and blown-up atom values: bounded runs, no NaN or Infinity text.
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "calc_test_support.h"
#include "stage2_sample_jobs.h"

namespace kestrel::calc {
namespace {

using namespace testing;  // NOLINT

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// No listing or side-file line may show a number that is not finite.
void ExpectOnlyFiniteNumbers(const Stage2Run& run) {
  for (const auto* lines : {&run.listing, &run.fin}) {
    for (const std::string& line : *lines) {
      EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
      EXPECT_EQ(line.find("Inf"), std::string::npos) << line;
    }
  }
}

// Offset of item i of R2 in the file of one job: the start byte, R0 framed (1 + 4 + 1), R1 of
// 260 bytes framed as blocks of 128, 128 and 4 data bytes (each with two length bytes), and
// the leading length byte of R2.
std::size_t R2Item(int i) { return 1 + 6 + (130 + 130 + 6) + 1 + 4 * static_cast<std::size_t>(i); }

// The file of one job with the most significant byte of one R2 item changed.
std::vector<std::uint8_t> OneChangedByte(const JobBlock& job, int item, std::uint8_t expected, std::uint8_t value) {
  std::vector<std::uint8_t> bytes = IntermediateBytes({job});
  std::uint8_t& target = bytes.at(R2Item(item) + 3);
  EXPECT_EQ(target, expected) << "the fixture's layout";
  target = value;
  return bytes;
}

TEST(Stage2HostileFile, OneChangedByteOfAControlValueIsReportedAsDamage) {
  JobBlock job = NaclJob();
  job.THMAX = 37.5f;  // 0x42160000
  job.NPLOT = 2;
  struct Case {
    const char* name;
    int item;
    std::uint8_t expected, value;
    const char* line;
  };
  const Case cases[] = {
      // 0x72160000 is about 3e30 degrees: the overflow retry's THMAX - 5 would change nothing.
      {"theta maximum 3e30", 5, 0x42, 0x72, " VALUE OF THMAX IN INTERMEDIATE FILE TRMX.DAT IS DAMAGED"},
      {"negative theta minimum", 4, 0x40, 0xC0, " VALUE OF THMIN IN INTERMEDIATE FILE TRMX.DAT IS DAMAGED"},
      {"plot steps 2130706434", 7, 0x00, 0x7F, " VALUE OF NPLOT IN INTERMEDIATE FILE TRMX.DAT IS DAMAGED"},
      {"list mode 16777216", 6, 0x00, 0x01, " VALUE OF LMODE IN INTERMEDIATE FILE TRMX.DAT IS DAMAGED"},
      {"negative operator count", 3, 0x00, 0x80, " VALUE OF NSYM IN INTERMEDIATE FILE TRMX.DAT IS DAMAGED"},
  };
  for (const Case& c : cases) {
    const Stage2Run run = RunStage2(OneChangedByte(job, c.item, c.expected, c.value));
    EXPECT_FALSE(run.status.completed) << c.name;
    EXPECT_TRUE(Contains(run.listing, c.line)) << c.name << Joined(run.listing);
    EXPECT_EQ(run.listing.back(), " B Y E  B Y E  Z E R K  T E R R A M I X") << c.name;
    EXPECT_LT(run.listing.size(), 40u) << c.name;
  }
}

// Stage 1 lowers the upper limit of a Guinier job to 45 degrees even below a lower limit of 60:
// such a file is no damage, its job simply holds no reflection.
TEST(Stage2HostileFile, GuinierUpperLimitBelowTheLowerOneIsBadLuck) {
  JobBlock job = NaclJob();
  job.IGEOM = 3;
  job.THMIN = 60.0f;
  job.THMAX = 45.0f;
  const Stage2Run run = RunStage2(IntermediateBytes({job}));
  EXPECT_TRUE(run.status.completed) << Joined(run.listing);
  EXPECT_TRUE(Contains(run.listing, " * BAD LUCK *"));
}

// An atom-kind count of 2130706433 (one byte changed) is above the limit: its message, and the
// records it claims are skipped without overflowing the count (UBSan watches this).
TEST(Stage2HostileFile, HugeKindCountIsSkippedWithoutOverflow) {
  const Stage2Run run = RunStage2(OneChangedByte(NaclJob(), 10, 0x00, 0x7F));
  EXPECT_TRUE(Contains(run.listing, " NUMBER OF ATOM KINDS=***** TOO LARGE")) << Joined(run.listing);
  EXPECT_TRUE(Contains(run.listing, " INTERMEDIATE FILE TRMX.DAT ENDS TOO EARLY"));
  EXPECT_FALSE(run.status.completed);
}

// An overflow lowers the upper limit by 5 degrees each time; the run ends in bounded time.
TEST(Stage2HostileFile, OverflowRetriesEndAtTheLowerLimit) {
  JobBlock job = MakeJob("HUGE CELL", 5, {200.0f, 0, 0, 0, 0, 0}, 1.54056f, 0.0f, 89.0f);
  job.LAUE = 2;
  job.ops = {Identity()};
  job.kinds = {TableKind("FE")};
  job.kinds[0].atoms = {MakeAtom("FE", "F1", 0, 0, 0, 1.0f)};
  const Stage2Run run = RunStage2(IntermediateBytes({job}));
  EXPECT_TRUE(run.status.completed);
  const auto overflows = std::count(run.listing.begin(), run.listing.end(), " *OVERFLOW*");
  EXPECT_GE(overflows, 1);
  EXPECT_LE(overflows, 18);
  ExpectOnlyFiniteNumbers(run);
}

// A temperature factor of -999.99 or an occupancy of 1E38 would give NaN and Infinity: the job
// ends with a line naming the atom card, the next job runs, and no such text is written.
TEST(Stage2HostileFile, BlownUpAtomValuesEndTheJobNamingTheAtom) {
  struct Case {
    const char* name;
    float btemp, occup;
    const char* line;
  };
  const Case cases[] = {
      {"temperature factor -999.99", -999.99f, 1.0f, " HAS NO FINITE INTENSITY"},
      {"occupancy 1E38", 0.8f, 1.0e38f, " THE CONTENT OF THE UNIT CELL IS NOT A FINITE NUMBER"},
      {"occupancy 1E30", 0.8f, 1.0e30f, " HAS NO FINITE INTENSITY"},
  };
  for (const Case& c : cases) {
    JobBlock bad = NaclJob();
    bad.kinds[1].atoms[0].BTEMP = c.btemp;
    bad.kinds[1].atoms[0].OCCUP = c.occup;
    const Stage2Run run = RunStage2(IntermediateBytes({bad, NaclJob()}));
    EXPECT_TRUE(run.status.completed) << c.name;
    const std::string text = Joined(run.listing);
    EXPECT_NE(text.find(c.line), std::string::npos) << c.name << text;
    EXPECT_NE(text.find(" CHECK THE ATOM CARD OF CL  C1  B="), std::string::npos) << c.name << text;
    EXPECT_TRUE(Contains(run.listing, "1JOB    2")) << c.name;
    EXPECT_EQ(std::count(run.listing.begin(), run.listing.end(),
                         " - T A B U L A R  L I S T  OF INTENSITIES FOLLOWS -"),
              1)
        << c.name << ": only the sound job is listed";
    ExpectOnlyFiniteNumbers(run);
  }
}

}  // namespace
}  // namespace kestrel::calc
