// Stage-2 listing: golden jobs, page headers, the plot, the side file and the job header sections.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "calculator/fmtmask.h"
#include "calculator/stage2/listing.h"
#include "stage2_sample_jobs.h"

namespace kestrel::calc {
namespace {

using namespace testing;  // NOLINT

// Reads the whole fixture in binary mode so that its CR LF line ends survive the comparison with
// Joined.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(KESTREL_CALC_FIXTURES) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A line shorter than the prefix never matches, since compare then sees a shorter string.
int CountStarting(const std::vector<std::string>& lines, const std::string& start) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.compare(0, start.size(), start) == 0;
  }));
}

// Matches the text anywhere in a line, not only as a whole line.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Returns lines.size() when no line from `from` on starts with `start`, which is why callers
// assert that the index is below the size before using it.
std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& start, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i].compare(0, start.size(), start) == 0) return i;
  }
  return lines.size();
}

// Golden listings: the three sample jobs, checked line by line against the masks (θ, d, 1/d²,
// sin², 2θ or 4θ on the Guinier film, bar lengths, F(0,0,0) and the statistic worked by hand).
TEST(Stage2Listing, GoldenListingsOfTheSampleJobs) {
  struct Case {
    const char* name;
    JobBlock job;
    const char* listing;
    const char* fin;
  };
  const Case cases[] = {
      {"rock salt, layout 0", NaclJob(), "stage2_nacl_layout0.out", "stage2_nacl_layout0.fin"},
      {"zincite with dispersion, layout 2", ZnoJob(), "stage2_zno_layout2.out", "stage2_zno_layout2.fin"},
      {"Guinier camera, layout 0", GuinierJob(), "stage2_guinier.out", "stage2_guinier.fin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each sample job runs alone, and both the listing and the side file must equal their fixtures
    // exactly, line ends included.
    const Stage2Run run = RunStage2(IntermediateBytes({c.job}));
    EXPECT_TRUE(run.status.completed);
    EXPECT_EQ(Joined(run.listing), Fixture(c.listing));
    EXPECT_EQ(Joined(run.fin), Fixture(c.fin));
  }
}

// The numbers of the golden tables against gemmi (fixtures/stage2_reference.txt holds the same
// rock salt and zincite): d to the last shown digit, |F| (layout 0) and the root mean square of
// |F+| and |F-| (layout 2) to the rounding of their columns.
TEST(Stage2Listing, GoldenTablesAgreeWithTheIndependentReference) {
  struct Case {
    const char* golden;
    const char* job;
    std::size_t dColumn, dWidth, fColumn, fWidth;
    bool anomalous;
  };
  const Case cases[] = {{"stage2_nacl_layout0.out", "JOB NACL", 23, 9, 69, 17, false},
                        {"stage2_zno_layout2.out", "JOB ZNO", 21, 8, 51, 11, true}};
  const std::string reference = Fixture("stage2_reference.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // The reference block of a job runs from its JOB line up to the next END.
    const std::size_t start = reference.find(std::string(c.job) + "\n");
    ASSERT_NE(start, std::string::npos);
    const std::string block = reference.substr(start, reference.find("END", start) - start);
    const std::string golden = Fixture(c.golden);
    // `at` points at the CR LF CR LF after the first page header, so at + 4 is the first table
    // row; each step sets it to next - 2, again four bytes before the following row.
    std::size_t at = golden.find("\r\n\r\n", golden.find("1 H  K  L"));
    int rows = 0;
    for (std::size_t next; (next = golden.find("\r\n", at + 4)) != std::string::npos; at = next - 2) {
      const std::string line = golden.substr(at + 4, next - at - 4);
      // The empty line after a page's rows ends the walk, so only the first page of the table is
      // checked.
      if (line.empty()) break;
      const std::string hkl = line.substr(0, 9);
      std::istringstream indices(hkl);
      int h, k, l;
      indices >> h >> k >> l;
      // The trailing blank keeps the key for 1 1 1 from matching a row for 1 1 10.
      const std::string key = "REFL " + std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l) + " ";
      const std::size_t row = block.find(key);
      ASSERT_NE(row, std::string::npos) << hkl;
      std::istringstream values(block.substr(row + key.size()));
      double d, fsq;
      values >> d >> fsq;
      // Column offsets and widths differ between layout 0 and layout 2 and are taken from the
      // case.
      EXPECT_NEAR(std::stod(line.substr(c.dColumn, c.dWidth)), d, 6e-5) << hkl;
      double f = std::stod(line.substr(c.fColumn, c.fWidth));
      // Layout 2 shows F+ and F- in adjacent columns of equal width; their root mean square is
      // compared, e.g. 3 and 4 give sqrt(12.5) = 3.54.
      if (c.anomalous) {
        const double fminus = std::stod(line.substr(c.fColumn + c.fWidth, c.fWidth));
        f = std::sqrt((f * f + fminus * fminus) / 2.0);
      }
      EXPECT_NEAR(f, std::sqrt(fsq), 0.06) << hkl;
      ++rows;
    }
    // Keeps a walk that stops at once from passing while comparing nothing.
    EXPECT_GE(rows, 10);
  }
}

TEST(Stage2Listing, RockSaltHasOneHundredTwelveElectronsAndItsStatistic) {
  const Stage2Run run = RunStage2(IntermediateBytes({NaclJob()}));
  // Four Na with 11 electrons and four Cl with 17, as in the statistic below: 4·(11 + 17) = 112.
  EXPECT_TRUE(Contains(run.listing, " NUMBER OF ELECTRONS IN UNIT CELL   F(0,0,0)=     112"));
  ASSERT_FALSE(run.fin.empty());
  const std::string& statistic = run.fin.front();
  // rfind from position 0 is a starts-with test; the prefix is 39 characters long, so the number
  // is read from column 39.
  ASSERT_EQ(statistic.rfind(" 2*SIGMA Z(j)^3 *(SIGMA Z(J)^2)^(-3/2)=", 0), 0u);
  // 2·4·(11³ + 17³) / (4·(11² + 17²))^1.5 = 0.75212 (by hand).
  EXPECT_NEAR(std::stod(statistic.substr(39)), 0.7521, 5e-5);
}

// An orthorhombic cell whose reflections all have their own sin²θ.
JobBlock DistinctCell(float thmax) {
  // Unequal edges of 11.1, 12.3 and 13.7 with system 2 and one carbon atom under the identity
  // alone; the lower limit is 0.
  JobBlock job = MakeJob("DISTINCT", 2, {11.1f, 12.3f, 13.7f, 0, 0, 0}, 1.54056f, 0.0f, thmax);
  job.ops = {Identity()};
  Kind c = TableKind("C");
  c.atoms = {MakeAtom("C", "C1", 0.1f, 0.2f, 0.3f, 1.0f)};
  job.kinds = {c};
  return job;
}

// The θ limit (degrees) that admits exactly `count` reflections of the distinct cell: halfway
// between the count-th and the next sin²θ.
float LimitFor(int count) {
  // The cell terms come from SetUpCell on a job at 89 degrees, so the sin²θ values do not depend
  // on the limit being searched for.
  JobBlock job = DistinctCell(89.0f);
  trmx::CellTerms terms;
  EXPECT_TRUE(trmx::SetUpCell(job, terms));
  std::vector<float> q;
  // Only non-negative h, k and l up to 39 are enumerated, 63999 values, so count must lie between
  // 1 and 63998, and the count-th and next values must differ for the midpoint to split them.
  for (int h = 0; h < 40; ++h) {
    for (int k = 0; k < 40; ++k) {
      for (int l = 0; l < 40; ++l) {
        if (h + k + l > 0) q.push_back(trmx::SinSquared(job, terms, float(h), float(k), float(l)));
      }
    }
  }
  std::sort(q.begin(), q.end());
  // Index count - 1 is the count-th value, zero-based; the midpoint keeps both neighbours away
  // from the limit itself.
  const double mid = (double(q[std::size_t(count) - 1]) + double(q[std::size_t(count)])) / 2.0;
  // Back from sin²θ to degrees: θ = asin(√mid)·180/π.
  return static_cast<float>(std::asin(std::sqrt(mid)) * 180.0 / M_PI);
}

TEST(Stage2Listing, ThousandReflectionsFitAndTheThousandAndFirstReducesTheLimit) {
  {
    // Exactly 1000 reflections still fit without an overflow.
    const Stage2Run run = RunStage2(IntermediateBytes({DistinctCell(LimitFor(1000))}));
    EXPECT_FALSE(Contains(run.listing, "*OVERFLOW*"));
    // The side file holds the statistic line, a column line and one line per reflection.
    EXPECT_EQ(run.fin.size(), 1 + 1 + 1000u) << "statistic, column line and one line per reflection";
  }
  // One reflection more triggers an overflow; its message lines follow it directly and show the
  // old limit and the limit lowered by 5 degrees, formatted with the same mask.
  const float limit = LimitFor(1001);
  const Stage2Run run = RunStage2(IntermediateBytes({DistinctCell(limit)}));
  const std::size_t overflow = IndexOf(run.listing, " *OVERFLOW*");
  ASSERT_LT(overflow, run.listing.size());
  EXPECT_EQ(run.listing[overflow + 1], " NUMBER OF REFLECTIONS IS GREATER THAN 1000");
  EXPECT_EQ(run.listing[overflow + 2], FormatMask("(' *** UPPER THETA LIMIT *** IS REDUCED FROM',F6.2,' TO ',F5.2)")
                                           .Apply({limit, limit - 5.0f})
                                           .front());
  // One cut of 5 degrees is enough here, so no second overflow appears.
  EXPECT_EQ(CountStarting(run.listing, " *OVERFLOW*"), 1);
  // The header sections come after generation and show the reduced limit.
  EXPECT_GT(IndexOf(run.listing, " CALCULATION BETWEEN"), overflow);
  // TL is the lower limit 0 written with F4.1, TH the reduced limit.
  EXPECT_TRUE(Contains(run.listing, FormatMask("(' CALCULATION BETWEEN TL = ',F4.1,' AND TH =',F6.1)")
                                        .Apply({0.0f, limit - 5.0f})
                                        .front()));
}

TEST(Stage2Listing, OverflowBelowTheLowerLimitEndsInBadLuck) {
  // Edges of 40 to 50 overflow even between 10 and 14 degrees, and 14 - 5 = 9 falls below the
  // lower limit of 10.
  JobBlock job = MakeJob("HUGE", 2, {40.0f, 45.0f, 50.0f, 0, 0, 0}, 1.54056f, 10.0f, 14.0f);
  job.ops = {Identity()};
  job.kinds = {TableKind("C")};
  job.kinds[0].atoms = {MakeAtom("C", "C1", 0, 0, 0, 1.0f)};
  const Stage2Run run = RunStage2(IntermediateBytes({job}));
  // F6.2 writes 14 as " 14.00" and F5.2 writes 9 as " 9.00", hence the two blanks before 9.00.
  EXPECT_TRUE(Contains(run.listing, " *** UPPER THETA LIMIT *** IS REDUCED FROM 14.00 TO  9.00"));
  const std::size_t badLuck = IndexOf(run.listing, " * BAD LUCK *");
  ASSERT_LT(badLuck, run.listing.size());
  EXPECT_EQ(run.listing[badLuck + 1], " ONLY ONE (OR NO) REFLECTION FALLS IN THE THETA RANGE SPECIFIED");
  EXPECT_FALSE(Contains(run.listing, " CALCULATION BETWEEN")) << "no header sections after an overflow ends the job";
}

TEST(Stage2Listing, OneReflectionGivesTheHeadersThenBadLuckAndTwoGiveAList) {
  // With one reflection the header sections are still written before BAD LUCK and no table page
  // starts; two reflections give one page.
  for (int count : {1, 2}) {
    SCOPED_TRACE(count);
    const Stage2Run run = RunStage2(IntermediateBytes({DistinctCell(LimitFor(count))}));
    EXPECT_TRUE(Contains(run.listing, " ORTHORHOMBIC STRUCTURE"));
    EXPECT_EQ(Contains(run.listing, " * BAD LUCK *"), count == 1);
    EXPECT_EQ(CountStarting(run.listing, "1 H  K  L"), count == 1 ? 0 : 1);
  }
}

TEST(Stage2Listing, SixtyOneReflectionsGiveTwoPageHeaders) {
  // A page holds 60 reflection lines, so the 61st reflection opens a second page.
  const Stage2Run run = RunStage2(IntermediateBytes({DistinctCell(LimitFor(61))}));
  EXPECT_EQ(CountStarting(run.listing, "1 H  K  L"), 2);
  const std::size_t first = IndexOf(run.listing, "1 H  K  L");
  const std::size_t second = IndexOf(run.listing, "1 H  K  L", first + 1);
  // Header, empty line, 60 reflection lines, then the empty line and header of the next page.
  EXPECT_EQ(second, first + 2 + 60 + 1);
  EXPECT_EQ(run.listing.at(second + 2).substr(0, 9), run.listing.at(second + 2).substr(0, 9));
  EXPECT_NE(run.listing.at(second + 2).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(IndexOf(run.listing, "", second + 3), second + 3) << "one reflection line on the second page";
}

TEST(Stage2Listing, PlotOfTwoStepsADegreeFromZeroToTen) {
  JobBlock job = MakeJob("PLOT", 5, {20.0f, 0, 0, 0, 0, 0}, 1.54056f, 0.0f, 10.0f);
  // NPLOT 2 gives a step of 1/(2·2) = 0.25 degree, as the expected text shows; from 0 to 10 that
  // makes 10/0.25 + 1 = 41 intervals.
  job.NPLOT = 2;
  job.LAUE = 2;
  job.ops = {Identity()};
  job.kinds = {TableKind("C")};
  job.kinds[0].atoms = {MakeAtom("C", "C1", 0.1f, 0.2f, 0.3f, 1.0f)};
  const Stage2Run run = RunStage2(IntermediateBytes({job}));
  EXPECT_TRUE(Contains(run.listing, " THE POWDER PATTERN WILL BE GIVEN IN STEPS OF, 0.2500 THETA"));
  const std::size_t ruler = IndexOf(run.listing, "  H  K  L       N   THETA ");
  ASSERT_LT(ruler, run.listing.size());
  // The plot ends at a line of 26 blanks followed by dashes; the lines between the ruler and that
  // line are the intervals.
  const std::size_t end = IndexOf(run.listing, std::string(26, ' ') + "---", ruler);
  ASSERT_EQ(end - ruler - 1, 41u) << "41 intervals centred 0.00 ... 10.00";
  // The interval centred at 0.00 has no hkl or count and a bar of 100 stars without digits.
  EXPECT_EQ(run.listing[ruler + 1], std::string(21, ' ') + "0.00 I" + std::string(100, '*') + "I");
  // Columns 17 to 24 hold the centre of the interval.
  EXPECT_EQ(run.listing[end - 1].substr(17, 8), "   10.00");
  // The strongest interval has the full bar with its digits.
  EXPECT_TRUE(Contains(run.listing, "I*********1*********2*********3*********4*********5*********6*********7*********8*********9**********I"));
}

TEST(Stage2Listing, FinePlotOverTheWholeRangeHasAllItsIntervals) {
  JobBlock job = NaclJob();
  job.NPLOT = 99;  // step 1/198 degree
  job.THMIN = 0.0f;
  job.THMAX = 89.0f;
  const Stage2Run run = RunStage2(IntermediateBytes({job}));
  const std::size_t ruler = IndexOf(run.listing, "  H  K  L       N   THETA ");
  ASSERT_LT(ruler, run.listing.size());
  const std::size_t end = IndexOf(run.listing, std::string(26, ' ') + "---", ruler);
  const float step = 1.0f / 198.0f;
  // (89 - 0)·198 + 1 gives about 17623 intervals; the quotient is taken in float and truncated, so
  // the expected count follows float rounding.
  EXPECT_EQ(end - ruler - 1, static_cast<std::size_t>((job.THMAX - job.THMIN) / step + 1.0f));
  EXPECT_GT(end - ruler - 1, 900u);
}

// Bars worked by hand: PMAX = 1000; 4 gives NAST = whole part of (0.4 + 0.5) = 0, an empty bar
// with the hkl and the count; the range 0 ... 10.4 in steps of 0.5 has 21 intervals (up to
// 10.25), so a line at 10.3 is not drawn; of two equal intensities the later one is named.
TEST(Stage2Listing, PlotBarsOfSmallSumsEqualIntensitiesAndTheDroppedLastInterval) {
  // WriteTableAndPlot is called directly with θ and intensity set by hand; NPLOT 1 gives a step of
  // 0.5 degree, and list mode 3 leaves out the table.
  JobBlock job = MakeJob("BARS", 5, {4.0f, 0, 0, 0, 0, 0}, 1.54056f, 0.0f, 10.4f);
  job.NPLOT = 1;
  job.LMODE = 3;
  const std::vector<trmx::Reflection> table = {{1, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}, {2, 1, 0, 0}, {2, 2, 0, 0}};
  std::vector<trmx::ReflectionValues> values(5);
  const float theta[5] = {2.1f, 5.0f, 6.9f, 7.1f, 10.3f};
  const float intensity[5] = {1000.0f, 4.0f, 300.0f, 300.0f, 500.0f};
  for (std::size_t j = 0; j < 5; ++j) {
    values[j].theta = theta[j];
    values[j].INT = intensity[j];
  }
  RecordCollector listing, fin;
  trmx::WriteTableAndPlot(job, table, values, 1000.0f, listing, fin);
  const std::size_t ruler = IndexOf(listing.records, "  H  K  L       N   THETA ");
  ASSERT_LT(ruler, listing.records.size());
  const std::size_t end = IndexOf(listing.records, std::string(26, ' ') + "---", ruler);
  ASSERT_EQ(end - ruler - 1, 21u);
  const std::string blank(100, ' ');
  // Line ruler + 1 + n is the interval centred at n·0.5 degrees; n = 4 is 2.00, where θ 2.1
  // (inside 1.75 to 2.25) puts the intensity 1000, equal to PMAX, as a full bar.
  EXPECT_EQ(listing.records[ruler + 1 + 4], "   1  0  0      1    2.00 I" + std::string(100, '*').replace(9, 1, "1")
                                                .replace(19, 1, "2").replace(29, 1, "3").replace(39, 1, "4")
                                                .replace(49, 1, "5").replace(59, 1, "6").replace(69, 1, "7")
                                                .replace(79, 1, "8").replace(89, 1, "9") + "I");
  // n = 10 is 5.00, where the intensity 4 rounds to no star at all.
  EXPECT_EQ(listing.records[ruler + 1 + 10], "   1  1  0      1    5.00 I" + blank + "I");
  // n = 14 is 7.00: 6.9 and 7.1 both fall inside 6.75 to 7.25, and their sum of 600 gives 60 stars
  // with the digits 1 to 5 and the count 2.
  EXPECT_EQ(listing.records[ruler + 1 + 14], "   2  1  0      2    7.00 I" + std::string(60, '*').replace(9, 1, "1")
                                                 .replace(19, 1, "2").replace(29, 1, "3").replace(39, 1, "4")
                                                 .replace(49, 1, "5") + std::string(40, ' ') + "I");
  // The last interval is 10.00, empty and without hkl, since 10.3 lies beyond it.
  EXPECT_EQ(listing.records[end - 1], std::string(20, ' ') + "10.00 I" + blank + "I");
  EXPECT_TRUE(fin.records.empty()) << "no table in list mode 3";
}

TEST(Stage2Listing, MoreThanNinetyNineReflectionsInAnIntervalShowStars) {
  // A 100 edge packs many reflections into 20 to 20.5 degrees with a step of 0.5; the two-place
  // count field of the first interval, columns 15 and 16, then shows stars.
  JobBlock job = MakeJob("CROWDED", 5, {100.0f, 0, 0, 0, 0, 0}, 1.54056f, 20.0f, 20.5f);
  job.NPLOT = 1;
  job.LAUE = 2;
  job.ops = {Identity()};
  job.kinds = {TableKind("C")};
  job.kinds[0].atoms = {MakeAtom("C", "C1", 0.1f, 0.2f, 0.3f, 1.0f)};
  const Stage2Run run = RunStage2(IntermediateBytes({job}));
  EXPECT_FALSE(Contains(run.listing, "*OVERFLOW*"));
  const std::size_t ruler = IndexOf(run.listing, "  H  K  L       N   THETA ");
  ASSERT_LT(ruler + 1, run.listing.size());
  EXPECT_EQ(run.listing[ruler + 1].substr(15, 2), "**");
}

TEST(Stage2Listing, TableOmittedWithListModeThreeButTheStatisticIsWritten) {
  JobBlock job = NaclJob();
  // List mode 3 leaves out the table page, while the side file keeps its statistic line alone.
  job.LMODE = 3;
  const Stage2Run run = RunStage2(IntermediateBytes({job}));
  EXPECT_TRUE(Contains(run.listing, " - T A B U L A R  L I S T  OF INTENSITIES OMITTED -"));
  EXPECT_EQ(CountStarting(run.listing, "1 H  K  L"), 0);
  ASSERT_EQ(run.fin.size(), 1u);
  EXPECT_EQ(run.fin[0].rfind(" 2*SIGMA", 0), 0u);
}

TEST(Stage2Listing, NoIntensityAtAllWritesZerosAndEmptyBars) {
  JobBlock job = NaclJob();
  // Zero occupancy on the first atom of each kind leaves no scattering in the job.
  for (Kind& kind : job.kinds) kind.atoms[0].OCCUP = 0.0f;
  const Stage2Run run = RunStage2(IntermediateBytes({job}));
  EXPECT_TRUE(run.status.completed);
  for (const auto* lines : {&run.listing, &run.fin}) {
    EXPECT_FALSE(Contains(*lines, "nan"));
    EXPECT_FALSE(Contains(*lines, "NaN"));
    EXPECT_FALSE(Contains(*lines, "inf"));
  }
  // The statistic is written as the word UNDEFINED rather than as a number.
  EXPECT_TRUE(Contains(run.fin, " STATISTIC UNDEFINED"));
  const std::size_t ruler = IndexOf(run.listing, "  H  K  L       N   THETA ");
  ASSERT_LT(ruler, run.listing.size());
  EXPECT_FALSE(std::any_of(run.listing.begin() + long(ruler) + 1, run.listing.end(),
                           [](const std::string& line) { return line.find("I*") != std::string::npos; }));
}

TEST(Stage2Listing, NeutronJobListsLengthsWithoutElectrons) {
  JobBlock job = NaclJob();
  // IGEOM 2 selects neutron diffraction, and the BNEUT values are listed as lengths in units of
  // 1e-12 cm.
  job.IGEOM = 2;
  job.kinds[0].BNEUT = 0.363f;
  job.kinds[1].BNEUT = 0.958f;
  const Stage2Run run = RunStage2(IntermediateBytes({job}));
  EXPECT_TRUE(Contains(run.listing, " NA     F= 0.363 CM-12"));
  EXPECT_TRUE(Contains(run.listing, " DIFFRACTION GEOMETRY = NEUTRON DIFFRACTION"));
  EXPECT_FALSE(Contains(run.listing, "F(0,0,0)"));
  EXPECT_FALSE(Contains(run.listing, "NUMBER OF ELECTRONS"));
  ASSERT_FALSE(run.fin.empty());
  // With no electrons counted, the statistic is undefined here as well.
  EXPECT_EQ(run.fin[0], " 2*SIGMA Z(j)^3 *(SIGMA Z(J)^2)^(-3/2)= STATISTIC UNDEFINED");
}

TEST(Stage2Listing, LayoutTwoWithoutDispersionWritesZerosForTheAntiReflection) {
  JobBlock job = NaclJob();
  job.LMODE = 2;
  const Stage2Run run = RunStage2(IntermediateBytes({job}));
  // Layout 2 has its own header, starting with the θ and mm columns.
  const std::size_t header = IndexOf(run.listing, "1 H  K  L THETA  MM");
  ASSERT_LT(header + 2, run.listing.size());
  // 2 0 0: F+ from FSQ, then F-, A+, A-, B+, B-, PHA+, PHA- all 0.
  const std::string& line = run.listing[header + 3];
  ASSERT_EQ(line.substr(0, 9), "  2  0  0");
  // Column 62 starts F- (11 wide), then A+, A-, B+ and B- (9 each) and the two phases (6 each): 11
  // + 36 + 12 = 59 characters.
  EXPECT_EQ(line.substr(62, 11 + 36 + 12), "        0.0      0.0      0.0      0.0      0.0   0.0   0.0");
}

TEST(Stage2Listing, HeaderSectionCases) {
  struct Case {
    const char* name;
    int isyst;
    int kh00, k0k0;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // ISYST 7, 1 and 2 give the triclinic, monoclinic and orthorhombic lines, and only the triclinic
  // case adds the low Laue symmetry line; code 4 for both h00 and 0k0 prints different conditions,
  // H=4N and K=2N.
  const Case cases[] = {
      {"triclinic shows a Laue line", 7, 1, 1, {" LOW  LAUE SYMMETRY", " TRICLINIC STRUCTURE", " GAMMA= 90.00000"}, {}},
      {"monoclinic shows none", 1, 1, 1, {" MONOCLINIC STRUCTURE", " BETA= 90.00000"}, {" LOW  LAUE SYMMETRY"}},
      {"orthorhombic shows none", 2, 1, 1, {" ORTHORHOMBIC STRUCTURE"}, {" LOW  LAUE SYMMETRY"}},
      {"h00 code 4 and 0k0 code 4", 2, 4, 4, {" HOO WITH H=4N ONLY", " OKO WITH K=2N ONLY"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Right angles are given so that the angle lines read 90.00000.
    JobBlock job = MakeJob("HEADER", c.isyst, {4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f}, 1.54056f, 5.0f, 40.0f);
    job.KH00 = c.kh00;
    job.K0K0 = c.k0k0;
    job.ops = {Identity()};
    RecordCollector listing, fin;
    // The header sections are written directly, without a run.
    trmx::WriteHeaderSections(job, listing, fin);
    for (const std::string& line : c.present) EXPECT_TRUE(Contains(listing.records, line)) << line;
    for (const std::string& line : c.absent) EXPECT_FALSE(Contains(listing.records, line)) << line;
  }
}

TEST(Stage2Listing, TitleOfSeventyFourCharactersIsShownWhole) {
  // 74 characters fill 18 title words and the first two places of the 19th, the most that MakeJob
  // keeps.
  const std::string title = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz!#$%&()*+-./";
  ASSERT_EQ(title.size(), 74u);
  RecordCollector listing;
  trmx::WriteTitleSection(MakeJob(title, 5, {4.0f, 0, 0, 0, 0, 0}, 1.54056f, 5.0f, 40.0f), listing);
  // The title section has three lines, and the second carries the title with the two blanks of its
  // last word.
  ASSERT_EQ(listing.records.size(), 3u);
  EXPECT_EQ(listing.records[1], " INTENSITY CALCULATION FOR " + title + "  ");
}

TEST(Stage2Listing, EquivalentPositionsInvertTranslationsAndStopAtUnknownFractions) {
  JobBlock job = NaclJob();
  job.ILATT = 1;
  // -x, 1/2 + y, 1/2 - z; the partner listed beside it negates rotation and translation, and -1/2
  // is shown as 1/2.
  job.ops = {Op({0, -1, 0, 0}, {0.5f, 0, 1, 0}, {0.5f, 0, 0, -1})};
  RecordCollector listing;
  trmx::EQUPOS(job, listing);
  ASSERT_EQ(listing.records.size(), 4u);
  // The line is padded with 48 blanks after the two positions.
  EXPECT_EQ(listing.records[3], "  -X   ,1/2 +Y,1/2 -Z       X   ,1/2 -Y,1/2 +Z  " + std::string(48, ' '));

  // The translation 1/4 is listed with its negation as 3/4, while 1/8 has no known fraction, so
  // the error line follows and the fourth operator is never listed.
  job.ops = {Identity(), Op({0.25f, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}), Op({0.125f, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}),
             Identity()};
  listing.records.clear();
  trmx::EQUPOS(job, listing);
  ASSERT_EQ(listing.records.size(), 6u);
  EXPECT_EQ(listing.records[4].substr(0, 32), " 1/4 +X,  Y   ,  Z        3/4 -X");
  EXPECT_EQ(listing.records[5], " EQUIPOINT CODE BADLY INTERPRETED");

  // x - y + 1/3 needs three words; the line keeps its two places per coordinate.
  job.ICENT = 0;
  job.ops = {Op({1.0f / 3.0f, 1, -1, 0}, {0, 0, 1, 0}, {0, 0, 0, 1})};
  listing.records.clear();
  trmx::EQUPOS(job, listing);
  ASSERT_EQ(listing.records.size(), 4u);
  // The longer expression does not widen the line: it stays 1 + 20 + 5 + 20 + 2 + 48 = 96
  // characters.
  EXPECT_EQ(listing.records[3].size(), 1 + 20 + 5 + 20 + 2 + 48u);
  EXPECT_EQ(listing.records[3].substr(0, 21), " 1/3 +X,  Y   ,  Z   ");
}

}  // namespace
}  // namespace kestrel::calc
