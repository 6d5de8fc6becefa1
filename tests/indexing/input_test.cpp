// Indexing input: integer scale, value fields, the control card, the job reader with its echo,
// STOP LIMITS block, refusals and clamps, and the higher-order check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "indexing/treor.h"
#include "indexing_test_support.h"
#include "support/scripted_seams.h"

namespace kestrel::indexing {
namespace {

using testing::DefaultCard;
using testing::HasLine;
using testing::Job;
using testing::Lines;

// Expects IntScale to multiply by 1e5, add 0.5 and round half to even, so 0.00001 gives 1 + 0.5 =
// 1.5 and goes to 2, and 0.0 gives 0.5 and goes to 0. A NaN input gives 0 and a huge input is held
// at the largest int32_t.
TEST(IntScale, AddsOneHalfThenRoundsHalfToEven) {
  struct Case {
    double x;
    int32_t expected;
  } cases[] = {
      {0.0002, 20},     // 20.000000000000004 + 0.5 rounds to 20
      {0.0004, 40},
      {0.012343, 1235},  // 1234.3 + 0.5
      {0.000015, 2},     // 1.5 + 0.5 = 2
      {0.00001, 2},      // 1 + 0.5 = 1.5 goes to the even 2
      {0.00003, 4},      // 3 + 0.5 = 3.5 goes to 4
      {0.0, 0},          // 0.5 goes to 0
      {std::nan(""), 0},
      {1e300, 2147483647},
  };
  // The input value is streamed after a failure so the failing row can be found, since several
  // rows share an expected value.
  for (const auto& c : cases) EXPECT_EQ(IntScale(c.x), c.expected) << c.x;
}

// ATNC sorts a field by IQ: 1 is an integer in IT, 2 is a real in RT and 3 cannot be read. Blanks
// inside a field are dropped, so "1 2.5" reads 12.5. An empty or all-blank field is the integer 0.
// An exponent, a second point, a doubled sign and a leading plus each give 3.
TEST(Atnc, ValueFieldsAsTheCardReaderTakesThem) {
  struct Case {
    const char* field;
    int iq;
    int64_t it;
    double rt;
  } cases[] = {
      {"3", 1, 3, 0},          {"-1.54", 2, 0, -1.54},  {"1 2.5", 2, 0, 12.5},
      {"", 1, 0, 0},           {"   ", 1, 0, 0},        {"2.9", 2, 0, 2.9},
      {"1E5", 3, 0, 0},        {"1.2.3", 3, 0, 0},      {"--1", 3, 0, 0},
      {"+1", 3, 0, 0},         {"0.0002", 2, 0, 0.0002}, {"-1000", 1, -1000, 0},
      {"123456789012345", 1, 123456789012345, 0},
  };
  // Only the member that matches the expected kind is compared, because the other member is not
  // part of the expectation.
  for (const auto& c : cases) {
    const AtncValue v = ATNC(c.field);
    EXPECT_EQ(v.IQ, c.iq) << c.field;
    if (c.iq == 1) {
      EXPECT_EQ(v.IT, c.it) << c.field;
    }
    if (c.iq == 2) {
      EXPECT_DOUBLE_EQ(v.RT, c.rt) << c.field;
    }
  }
  // Both outputs start at -1 so the test shows ATNCS writes them. A digit gives its value with l =
  // 0, and any other character sets l = 1.
  int knum = -1, l = -1;
  ATNCS('7', knum, l);
  EXPECT_EQ(knum, 7);
  EXPECT_EQ(l, 0);
  ATNCS('x', knum, l);
  EXPECT_EQ(l, 1);
}

// One row of the card-reader table. ier is the expected error code and ended tells whether reading
// reached an END item. KH is read back from position 12 of the integer array, and D1 and WAVE from
// positions 0 and 5 of the real array.
struct CardCase {
  const char* name;
  const char* card;
  int ier;
  bool ended;
  int kh;       // expected KH (default 4)
  double d1;    // expected D1 (default 0.0002)
  double wave;  // expected WAVE
};

// The rows expect these codes: 1 for an item, name or value that is too long; 2 for lower case, a
// repeat, a missing "=" or an empty item; 3 for a missing comma or a value past 16 bits. Those
// three stop the read with ended false. Codes 4 and 5 convert the value (2.9 becomes 2, 3 becomes
// 3.0) and read on to END. Values read before an error stay, as in "empty item", where KH is 3.
TEST(Ffccr, CardReaderTable) {
  const CardCase cases[] = {
      {"items on two lines", "KH=4,\r\nKK=4,\r\nEND*\r\n", 0, true, 4, 0.0002, 1.5405981},
      {"missing comma joins items", "KH=5\r\nKK=4,\r\nEND*\r\n", 3, false, 4, 0.0002, 1.5405981},
      {"lower-case keyword", "kh=4,END*\r\n", 2, false, 4, 0.0002, 1.5405981},
      {"repeated keyword keeps the first", "KH=4,KH=5,END*\r\n", 2, false, 4, 0.0002, 1.5405981},
      {"integer for a real keyword", "D1=3,END*\r\n", 5, true, 4, 3.0, 1.5405981},
      {"real for an integer keyword", "KH=2.9,END*\r\n", 4, true, 2, 0.0002, 1.5405981},
      {"negative wavelength", "WAVE=-1.54,END*\r\n", 0, true, 4, 0.0002, -1.54},
      {"blank inside a value", "WAVE=1 2.5,END*\r\n", 0, true, 4, 0.0002, 12.5},
      {"END item with more letters", "KH=3,ENDX*\r\n", 0, true, 3, 0.0002, 1.5405981},
      {"item longer than 26", "WAVE=1.00000000000000000000000,END*\r\n", 1, false, 4, 0.0002, 1.5405981},
      {"name longer than 10", "ABCDEFGHIJK=1,END*\r\n", 1, false, 4, 0.0002, 1.5405981},
      {"value longer than 15", "KH=1234567890123456,END*\r\n", 1, false, 4, 0.0002, 1.5405981},
      {"integer beyond 16 bits", "KH=40000,END*\r\n", 3, false, 4, 0.0002, 1.5405981},
      {"real beyond 16 bits", "KH=40000.5,END*\r\n", 3, false, 4, 0.0002, 1.5405981},
      {"item without =", "KH,END*\r\n", 2, false, 4, 0.0002, 1.5405981},
      {"empty item", "KH=3,,END*\r\n", 2, false, 3, 0.0002, 1.5405981},
      {"no END before the end of the file", "KH=3,\r\n", 0, false, 3, 0.0002, 1.5405981},
  };
  for (const auto& c : cases) {
    platform::TextReader in(c.card);
    std::array<int, 54> n{};
    std::array<double, 9> r{};
    // Each row starts from the keyword defaults: the first 54 entries are the integer keywords and
    // the next 9 are the reals. Refilling per row keeps one row's values out of the next.
    for (int i = 0; i < 54; ++i) n[i] = static_cast<int>(kKeywordDefaults[i]);
    for (int i = 0; i < 9; ++i) r[i] = kKeywordDefaults[54 + i];
    const CardResult res = FFCCR(in, n, r);
    EXPECT_EQ(res.IER, c.ier) << c.name;
    EXPECT_EQ(res.ended, c.ended) << c.name;
    EXPECT_EQ(n[12], c.kh) << c.name;
    EXPECT_DOUBLE_EQ(r[0], c.d1) << c.name;
    EXPECT_DOUBLE_EQ(r[5], c.wave) << c.name;
  }
}

// The 78 blanks put "KH" in columns 79 and 80, so "=9,IGNORED" lies past the read columns. The
// item then takes "=3" from the next line and reads as KH=3.
TEST(Ffccr, ItemRunsOnPastColumn80IntoTheNextLine) {
  // Columns beyond 80 are not read; an item unfinished at column 80 continues on the next line.
  const std::string line1 = std::string(78, ' ') + "KH" + "=9,IGNORED";
  platform::TextReader in(line1 + "\r\n=3,END*\r\n");
  // The arrays stay zeroed here, because only KH is checked.
  std::array<int, 54> n{};
  std::array<double, 9> r{};
  const CardResult res = FFCCR(in, n, r);
  EXPECT_EQ(res.IER, 0);
  EXPECT_TRUE(res.ended);
  EXPECT_EQ(n[12], 3);
}

// A job read from text into a fresh run.
Treor90 Read(const std::string& text) {
  // Each job gets a fresh Treor90. openInput loads the text and PWINL reads one job from the
  // current input position, so a second PWINL call reads the job that follows.
  Treor90 t;
  t.openInput(text);
  t.PWINL();
  return t;
}

TEST(Pwinl, EchoAndStopLimitsBlockByteForByte) {
  // The scripted seams collect prompts and messages; a valid job must leave the messages empty.
  kestrel::testing::ScriptedSeams seams;
  const Treor90 t = Read(Job("QUARTZ", {"          20.000       1000", "          30.000        500"},
                             DefaultCard()));
  const std::string banner = "    BUILT-IN INDEXING BY THE TREOR90 TRIAL AND ERROR METHOD ";
  const std::string nixLabel = "  MAX NUMBER OF UNINDEXED LINES IN FIGURE OF MERIT TEST=  ";
  // The label is padded to 70 characters, so the value 1 sits in column 71.
  const std::string nixLine = nixLabel + std::string(70 - nixLabel.size(), ' ') + "1";
  // The echo rewrites each line: 20.000 becomes 20.000000 and the intensity follows with seven
  // blanks. With two lines, USE is 2 and IQ REQUIRED is 2 - 3 = -1, the same USE - 3 rule that the
  // defaults test shows.
  const std::vector<std::string> full = {
      banner,
      "    QUARTZ",
      "    20.000000       1000",
      "    30.000000       500",
      "  STOP LIMITS",
      "  FIGURE OF MERIT REQUIRED=  10",
      nixLine,
      "  THE 7 FIRST LINES ADJUSTED BY THEIR HIGHER ORDERS",
      "  CUBIC,TETRAGONAL,HEXAGONAL AND ORTHOROMBIC SYMMETRY",
      "  MAX CELL EDGE= 45.0 MAX CELL VOLUME= 1000.0",
      "  D1= 0.000200 SSQTL= 0.050000 D2= 0.000400 WAVE=1.540598",
      "  NUMBER OF TEST LINES= 2 IQ REQUIRED= -1",
  };
  EXPECT_EQ(Lines(t.out.text()), full);
  // The condensed report differs from the full one only in row 10, where no blank follows "D1=".
  std::vector<std::string> condensed = full;
  condensed[10] = "  D1=0.000200 SSQTL= 0.050000 D2= 0.000400 WAVE=1.540598";
  EXPECT_EQ(Lines(t.cds.text()), condensed);
  // Only a CR LF and the banner go to the progress text during reading.
  EXPECT_EQ(t.progressText, "\r\n" + banner);
  EXPECT_TRUE(seams.messages.empty());
  // The report must end with CR LF, so the last line is complete.
  EXPECT_EQ(t.out.text().substr(t.out.text().size() - 2), "\r\n");
}

TEST(Pwinl, DensityLinesAndListLine) {
  // LIST=1 adds the "IQ > 2" print line. DENS and MOLW add the density block, IDIV=0 drops the
  // higher-order line, and this card gives the "ORTHOROMBIC SYMMETRY" line with CrystalSystem 3.
  const Treor90 t = Read(Job("T", {"0.01", "0.02", "0.03", "0.05", "0.06"},
                             "LIST=1,DENS=2.5,MOLW=100,IDIV=0,OMIT=1,END*\r\n"));
  EXPECT_TRUE(HasLine(t.out.text(), "  PRINT ALL TRIALS WITH IQ > 2"));
  EXPECT_TRUE(HasLine(t.out.text(), "  MOLAR WEIGHT= 100.000 DENSITY= 2.500"));
  EXPECT_TRUE(HasLine(t.cds.text(), "  MOLAR WEIGHT=100.000 DENSITY= 2.500"));
  EXPECT_TRUE(HasLine(t.out.text(), "  MAX. DENSITY DEVIATION= 0.200"));
  EXPECT_TRUE(HasLine(t.out.text(), "  ORTHOROMBIC SYMMETRY"));
  EXPECT_FALSE(HasLine(t.out.text(), "  THE 7 FIRST LINES ADJUSTED BY THEIR HIGHER ORDERS"));
  // Z from 1 up to the first count whose cell at DENS+EDENS exceeds VOL:
  // Z * 100 / (2.7 * 0.6023) > 2000 first holds at Z = 33.
  EXPECT_EQ(t.s.ZCount, 33);
  // The expected bounds use DENS minus and plus the 0.200 deviation (2.3 and 2.7), with Z times
  // MOLW in the denominator. At Z = 33 that is 3300, and 3300 / (2.7 * 0.6023) is about 2029,
  // while Z = 32 gives about 1968, which is below 2000.
  const double w6 = std::pow(1.5405981, 6);
  EXPECT_NEAR(t.s.DensDetLow(1), w6 * std::pow(2.3 * 0.6023, 2) / (64 * 100.0 * 100.0), 1e-15);
  EXPECT_NEAR(t.s.DensDetHigh(33), w6 * std::pow(2.7 * 0.6023, 2) / (64 * 3300.0 * 3300.0), 1e-15);
  EXPECT_EQ(t.s.CrystalSystem, 3);
}

TEST(Pwinl, TitleCommaAndTagsAndUnits) {
  const Treor90 t = Read(Job("QUARTZ, 40 KV", {"30 (101)"}, "CHOICE=3,USE=2,IQ=1,END*\r\n"));
  EXPECT_EQ(t.s.Title, "QUARTZ");
  EXPECT_EQ(t.s.LineCount, 2);
  EXPECT_EQ(t.s.TAGUT(1), "KV");
  EXPECT_EQ(t.s.TAGUT(2), "(101)");
  EXPECT_NEAR(t.s.ObsSinSq(2), 0.066987, 5e-7);  // sin^2(15 degrees)
  EXPECT_NEAR(t.s.ObsSinSq(1), std::pow(std::sin(20 * 0.01745329252), 2), 1e-12);
}

// CHOICE picks the unit of the listed values. 0 is sin^2 as given, 2 is theta and 3 is 2theta in
// degrees (half-angle factor). 4 is d, so d = 4 gives w^2 / 4 / 16, and 1 or any other value is
// 1/d^2, scaled by w^2 / 4.
TEST(Pwinl, UnitConversionsByChoice) {
  const double w = 1.5405981;
  struct Case {
    int choice;
    double value, expected;
  } cases[] = {
      {0, 0.05, 0.05},
      {1, 0.1, 0.1 * w * w / 4},
      {7, 0.1, 0.1 * w * w / 4},  // any other value is 1/d^2
      {2, 10, std::pow(std::sin(10 * 0.01745329252), 2)},
      {3, 20, std::pow(std::sin(20 * 0.00872664626), 2)},
      {4, 4.0, w * w / 4 / 16},
  };
  for (const auto& c : cases) {
    const Treor90 t = Read(Job("T", {std::to_string(c.value)},
                               "CHOICE=" + std::to_string(c.choice) + ",END*\r\n"));
    // The ASSERT stops the row before ObsSinSq is read from a refused job.
    ASSERT_FALSE(t.s.Refused) << c.choice;
    EXPECT_NEAR(t.s.ObsSinSq(1), c.expected, 1e-12) << c.choice;
  }
}

TEST(Pwinl, DefaultsAndDerivedLimits) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 25; ++i) lines.push_back(std::to_string(0.011 * i + 0.0005 * i * i));
  const Treor90 t = Read(Job("T", lines, "IDIV=0,END*\r\n"));
  EXPECT_EQ(t.s.LineCount, 25);
  // USE 19 stops at the first line above 0.327, IQ follows.
  int firstHigh = 0;
  for (int i = 1; i <= 19 && !firstHigh; ++i)
    if (t.s.ObsSinSq(i) > 0.327) firstHigh = i;
  ASSERT_GT(firstHigh, 0);
  EXPECT_EQ(t.s.USE, firstHigh - 1);
  EXPECT_EQ(t.s.IQ, firstHigh - 4);
  EXPECT_TRUE(HasLine(t.out.text(), "  NUMBER OF LINES WITH SQ LESS THAN 0.327 NOT EQUAL TO 19"));
  // D1Int and D2Int are IntScale of the default D1 0.0002 and D2 0.0004, which is 20 and 40.
  EXPECT_EQ(t.s.D1Int, 20);
  EXPECT_EQ(t.s.D2Int, 40);
  EXPECT_DOUBLE_EQ(t.s.AMin, 1.5405981 * 1.5405981 / (4 * 25.0 * 25.0));
  EXPECT_DOUBLE_EQ(t.s.AMinHex, t.s.AMin * 4 / 3);
  // The highest scaled test value is that of the last test line plus 60.
  EXPECT_EQ(t.s.TestSqIntMax, t.s.TestSqInt(t.s.USE) + 60);
  EXPECT_EQ(t.s.TestSqInt(1), IntScale(t.s.ObsSinSq(1)));
  EXPECT_EQ(t.s.CrystalSystem, 1);
  EXPECT_DOUBLE_EQ(t.s.VolumeLimit, 1000);
}

TEST(Pwinl, NegativeVolumeStartsTwoPassMode) {
  // A negative VOL switches on two-pass mode. The full volume is 1000 and the first pass works at
  // half of it, 500, while the echo still prints 1000.0.
  const Treor90 t = Read(Job("T", {"0.01", "0.02", "0.03", "0.04"}, "VOL=-1000,END*\r\n"));
  EXPECT_TRUE(t.s.TwoPass);
  EXPECT_EQ(t.s.MONO, 135);
  EXPECT_EQ(t.s.MONOSET, 7);
  EXPECT_EQ(t.s.TwoPassStage, 1);
  EXPECT_DOUBLE_EQ(t.s.FullVol, 1000);
  EXPECT_DOUBLE_EQ(t.s.PassVol, 500);
  EXPECT_DOUBLE_EQ(t.s.VOL, 500);
  EXPECT_DOUBLE_EQ(t.s.VolumeLimit, 500);
  EXPECT_EQ(t.s.VolumePass, 1);
  EXPECT_TRUE(HasLine(t.out.text(), "  MAX CELL EDGE= 25.0 MAX CELL VOLUME= 1000.0"));
}

TEST(Pwinl, IgnoredKeywordsChangeNothing) {
  const std::vector<std::string> l = {"0.01", "0.02", "0.03", "0.05"};
  // The same lines are read with and without MRESONE, MRESTWO and VCRIT. Identical reports and USE
  // show those keywords are accepted but change nothing.
  const Treor90 a = Read(Job("T", l, "END*\r\n"));
  const Treor90 b = Read(Job("T", l, "MRESONE=5,MRESTWO=7,VCRIT=3,END*\r\n"));
  EXPECT_EQ(a.out.text(), b.out.text());
  EXPECT_EQ(a.s.USE, b.s.USE);
}

TEST(Pwinl, BadCardReportsSkipsToEndAndLosesContinue) {
  kestrel::testing::ScriptedSeams seams;
  Treor90 t;
  // "kk" is a lower-case keyword error after KH=4 has been read. CONTINUE=1 lies past the error,
  // so it is skipped.
  t.openInput(Job("T", {"0.01", "0.02", "0.03", "0.05"},
                  "KH=4,kk=3,\r\nCONTINUE=1,\r\nEND*\r\nNEXT\r\n"));
  t.PWINL();
  const std::vector<std::string> errors = {"   ^ERROR^ PROGRAM CONTROL CARD INVALID.",
                                           "   PROBABLY MISSING COMMA OR DELIMITER KEYWORD",
                                           "   OR UNIDENTIFIED KEYWORD."};
  // The three error lines must appear in both the full and the condensed report.
  for (const std::string* text : {&t.out.text(), &t.cds.text()})
    for (const auto& e : errors) EXPECT_TRUE(HasLine(*text, e)) << e;
  ASSERT_EQ(seams.prompts().size(), 1u);
  EXPECT_EQ(seams.prompts()[0], " BAD CONTROL CARD\"");
  // KH keeps the 4 read before the error. CONTINUE stays 0 because its item was skipped, and the
  // job is still not refused.
  EXPECT_EQ(t.s.KH, 4);
  EXPECT_EQ(t.s.CONTINUE, 0);
  EXPECT_FALSE(t.s.Refused);
  EXPECT_TRUE(HasLine(t.out.text(),
                      "   REST OF THE CARD SKIPPED UP TO END*; ITS KEYWORDS (CONTINUE TOO) ARE IGNORED."));
  // The line after END* is still the next one to read, so skipping stopped right at the item that
  // ends the card.
  EXPECT_EQ(t.input().LineInput(), "NEXT");
}

// After a card error the rest of the card is passed over up to the item that ends a card
// read without an error: any item ended by "*" whose name begins with END, blanks skipped.
// The job then runs with the values read before the error, and the next line stays unread.
TEST(Pwinl, CardErrorSkipEndsWhereACardEnds) {
  const struct {
    const char* name;
    const char* card;
  } cases[] = {
      {"END with a blank before its star", "KH=3,kk=3,\r\nEND *\r\n"},
      {"END item with more letters", "KH=3,kk=3,\r\nENDX*\r\n"},
      {"blanks inside the END item", "KH=3,kk=3,\r\n E N D *\r\n"},
      {"END on the line of the error", "KH=3,kk=3,END *\r\n"},
      {"END item holding a value", "KH=3,kk=3,\r\nEND=1*\r\n"},
      {"END item whose name is too long", "KH=3,ENDOFTHECARD*\r\n"},
      {"END item that overflows an item", "KH=3,ENDENDENDENDENDENDENDENDENDEND*\r\n"},
  };
  // Each row has its own seams, so exactly one prompt per job can be checked.
  for (const auto& c : cases) {
    kestrel::testing::ScriptedSeams seams;
    Treor90 t;
    t.openInput(Job("T", {"0.01", "0.02", "0.03", "0.05"}, std::string(c.card) + "NEXT\r\n"));
    t.PWINL();
    EXPECT_EQ(seams.prompts(), std::vector<std::string>{" BAD CONTROL CARD\""}) << c.name;
    EXPECT_FALSE(t.s.Refused) << c.name << "\n" << t.out.text();
    EXPECT_EQ(t.s.KH, 3) << c.name;
    EXPECT_EQ(t.input().LineInput(), "NEXT") << c.name;
  }
}

// The report names the item that stopped the card, so a value the card cannot read (an
// exponent, a second point) is found in the file. The job runs with the values read before the
// error, also when the item begins with a digit after a list ended by an empty line or a zero:
// that is where a list ends, so the item is no line value.
TEST(Pwinl, CardErrorNamesTheItem) {
  const std::vector<std::string> sinSq = {"0.01", "0.02", "0.03", "0.05"};
  // NaCl in 2theta (a = 5.639 A), read as 2theta only when CHOICE=3 comes before the error.
  const std::vector<std::string> nacl = {"27.368 100", "31.703 100", "45.449 100", "53.869 100",
                                         "56.489 100", "66.232 100", "75.303 100", "84.038 100"};
  // The zero is appended after the eight NaCl lines; Job then adds its empty line.
  std::vector<std::string> naclZero = nacl;
  naclZero.push_back("0");  // the list ends at the zero; the empty line after it is a blank card line
  const struct {
    const char* card;
    const char* item;
    // Rows refer to the named vectors above, which outlive the array.
    const std::vector<std::string>& lines;
    double cubicEdge;  // of the cell the whole job indexes; 0: the job is only read
  } cases[] = {
      {"VOL=1e9,END*\r\n", "VOL=1e9", sinSq, 0},
      {"KH=4,\r\nkk=3,\r\nEND*\r\n", "kk=3", sinSq, 0},
      {"WAVE = 1.5.4,END*\r\n", "WAVE=1.5.4", sinSq, 0},
      {"MONOGAMMA=1,END*\r\n", "MONOGAMMA=1", sinSq, 0},
      {"CHOICE=3,1.5406,END*\r\n", "1.5406", nacl, 5.639},
      {"CHOICE=3,\r\n2=KH,\r\nEND*\r\n", "2=KH", nacl, 5.639},
      {"CHOICE=3,1.5406,END*\r\n", "1.5406", naclZero, 5.639},
  };
  for (const auto& c : cases) {
    kestrel::testing::ScriptedSeams seams;
    const std::string job = Job("T", c.lines, c.card);
    const Treor90 t = Read(job);
    for (const std::string* report : {&t.out.text(), &t.cds.text()}) {
      const auto lines = Lines(*report);
      // The item line is the fourth line after the first error line and the skip line is the
      // fifth. The ASSERT keeps first[4] inside the report. The item is shown with its blanks
      // removed, so "WAVE = 1.5.4" reads "WAVE=1.5.4".
      const auto first = std::find(lines.begin(), lines.end(), "   ^ERROR^ PROGRAM CONTROL CARD INVALID.");
      ASSERT_LT(first + 4, lines.end()) << c.card;
      EXPECT_EQ(first[3], std::string("   THE ITEM IN ERROR: ") + c.item) << c.card;
      EXPECT_EQ(first[4], "   REST OF THE CARD SKIPPED UP TO END*; ITS KEYWORDS (CONTINUE TOO) ARE IGNORED.")
          << c.card;
    }
    EXPECT_FALSE(t.s.Refused) << c.card << "\n" << t.out.text();
    // No row sets VOL before its error, so VOL keeps its default of 2000.
    EXPECT_DOUBLE_EQ(t.s.VOL, 2000) << c.card;  // the default stays
    // For NaCl rows the whole job is run. Indexing class 7 with an edge near 5.639 shows CHOICE=3
    // was taken before the error and the lines were read as 2theta.
    if (c.cubicEdge > 0) {
      Treor90 run;
      run.TREOR90(job);
      ASSERT_TRUE(run.indexedCell.has_value()) << c.card << "\n" << run.out.text();
      EXPECT_EQ(run.indexedCell->crystalClass, 7) << c.card;
      EXPECT_NEAR(run.indexedCell->cell[0], c.cubicEdge, 0.001) << c.card;
    }
  }
}

TEST(Pwinl, RefusedJobs) {
  kestrel::testing::ScriptedSeams seams;
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"no observed line", Job("T", {}, "END*\r\n"), "NO OBSERVED LINE"},
      {"no END*", Job("T", {"0.01"}, "KH=4,\r\n"), "NO END* BEFORE THE END OF THE FILE"},
      {"card error without END*", Job("T", {"0.01"}, "kh=4,\r\n"), "NO END* BEFORE THE END OF THE FILE"},
      {"USE below 1", Job("T", {"0.01", "0.02"}, "USE=0,END*\r\n"), "USE BELOW 1"},
      {"VOL zero", Job("T", {"0.01"}, "VOL=0,END*\r\n"), "VOL NOT POSITIVE"},
      {"CEM negative", Job("T", {"0.01"}, "CEM=-5,END*\r\n"), "CEM NOT POSITIVE"},
      {"WAVE negative", Job("T", {"0.01"}, "WAVE=-1.54,END*\r\n"), "WAVE NOT POSITIVE"},
      {"MOLW with a density", Job("T", {"0.01"}, "DENS=2.0,END*\r\n"), "MOLW NOT POSITIVE WITH A DENSITY"},
      {"sin2 of 1", Job("T", {"1.0"}, "END*\r\n"), "SINE SQUARE THETA OUTSIDE 0 TO 1; LINE 1 READS 1.0"},
      {"d too small", Job("T", {"5.0", "0.5 (111)"}, "CHOICE=4,END*\r\n"),
       "SINE SQUARE THETA OUTSIDE 0 TO 1; LINE 2 READS 0.5"},
      // An angle past the right angle would be folded back by the sine into a line that
      // was never measured.
      {"2theta of 180", Job("T", {"20.000", "180.000"}, "CHOICE=3,END*\r\n"),
       "2THETA NOT BELOW 180 DEGREES; LINE 2 READS 180.000"},
      {"2theta above 180", Job("T", {"20.000", "35.000", "200.000"}, "CHOICE=3,END*\r\n"),
       "2THETA NOT BELOW 180 DEGREES; LINE 3 READS 200.000"},
      {"theta above 90", Job("T", {"95"}, "CHOICE=2,END*\r\n"), "THETA NOT BELOW 90 DEGREES; LINE 1 READS 95"},
      // A line that is no positive number ends the list; what follows it is read as the card.
      {"negative line alone", Job("T", {"-5.0"}, "END*\r\n"),
       "NO OBSERVED LINE; LINE 1 READS -5.0, NOT A POSITIVE NUMBER"},
      {"infinite line alone", Job("T", {"1e999"}, "END*\r\n"),
       "NO OBSERVED LINE; LINE 1 READS 1e999, NOT A POSITIVE NUMBER"},
      {"NaN line alone", Job("T", {"NaN"}, "END*\r\n"), "NO OBSERVED LINE; LINE 1 READS NaN, NOT A POSITIVE NUMBER"},
      {"negative first line before more lines", Job("T", {"-5.0", "30.000   500"}, "KH=4,END*\r\n"),
       "LINE 1 READS -5.0 AND ENDS THE LINE LIST; THE LINES AFTER IT WERE READ AS THE CONTROL CARD"},
      {"negative line inside the list", Job("T", {"20.0", "-25.0", "30.0", "40.0"}, DefaultCard()),
       "LINE 2 READS -25.0 AND ENDS THE LINE LIST; THE LINES AFTER IT WERE READ AS THE CONTROL CARD"},
      {"infinite line inside the list", Job("T", {"20.0", "1e999", "30.0"}, "KH=4,END*\r\n"),
       "LINE 2 READS 1e999 AND ENDS THE LINE LIST; THE LINES AFTER IT WERE READ AS THE CONTROL CARD"},
      {"unreadable line inside the list", Job("T", {"20.0", "n/a", "30.0"}, "KH=4,END*\r\n"),
       "LINE 2 READS n/a AND ENDS THE LINE LIST; THE LINES AFTER IT WERE READ AS THE CONTROL CARD"},
      {"first line above 0.327", Job("T", {"0.5", "0.6"}, "END*\r\n"), "USE BELOW 1"},
      {"density allowing too many Z", Job("T", {"0.01"}, "DENS=2,MOLW=0.0001,VOL=30000,END*\r\n"),
       "DENSITY LIMITS ALLOW TOO MANY FORMULA UNITS"},
  };
  // Each text is read in a fresh run. The reason follows " JOB REFUSED: " in both reports.
  for (const auto& c : cases) {
    const Treor90 t = Read(c.text);
    EXPECT_TRUE(t.s.Refused) << c.name;
    const std::string line = std::string(" JOB REFUSED: ") + c.reason;
    EXPECT_TRUE(HasLine(t.out.text(), line)) << c.name << "\n" << t.out.text();
    EXPECT_TRUE(HasLine(t.cds.text(), line)) << c.name;
  }
  // One hundred lines pass the 99-line limit and the job is refused. The card is still read, so
  // CONTINUE=1 takes effect.
  std::vector<std::string> many;
  for (int i = 1; i <= 100; ++i) many.push_back(std::to_string(0.001 * i));
  const Treor90 t = Read(Job("T", many, "CONTINUE=1,END*\r\n"));
  EXPECT_TRUE(HasLine(t.out.text(), " JOB REFUSED: MORE THAN 99 OBSERVED LINES"));
  EXPECT_EQ(t.s.CONTINUE, 1);  // the card was still read, so the next job is found
}

// USE is held to the lines there are (and the 20 test-line places); IQ is taken as the card
// gives it: a trial cell must index IQ lines, which none does when IQ exceeds USE, and every one
// does when IQ is below 1.
TEST(Pwinl, TestLineCountIsClampedAndIqIsKept) {
  // A null line means the row checks no extra report line.
  struct Case {
    const char* card;
    int use, iq;
    const char* line;
  } cases[] = {
      {"USE=30,END*\r\n", 5, 2, "  NUMBER OF TEST LINES REDUCED TO 5"},
      {"USE=3,IQ=0,END*\r\n", 3, 0, nullptr},
      {"USE=3,IQ=-7,END*\r\n", 3, -7, nullptr},
      {"USE=3,IQ=9,END*\r\n", 3, 9, nullptr},
      {"USE=4,IQ=2,END*\r\n", 4, 2, nullptr},
  };
  for (const auto& c : cases) {
    // Five lines are given, so USE=30 is held to 5 and the default IQ follows as 5 - 3 = 2. IQ
    // values written on the card (0, -7 and 9) stay as given.
    const Treor90 t = Read(Job("T", {"0.01", "0.02", "0.03", "0.05", "0.07"}, c.card));
    ASSERT_FALSE(t.s.Refused) << c.card;
    EXPECT_EQ(t.s.USE, c.use) << c.card;
    EXPECT_EQ(t.s.IQ, c.iq) << c.card;
    if (c.line) {
      EXPECT_TRUE(HasLine(t.out.text(), c.line)) << c.card;
    }
    EXPECT_TRUE(HasLine(t.out.text(), "  NUMBER OF TEST LINES= " + std::to_string(c.use) +
                                          " IQ REQUIRED= " + std::to_string(c.iq)))
        << c.card;
    // No report line says IQ was changed, even when IQ exceeds USE.
    EXPECT_EQ(t.out.text().find("IQ REQUIRED SET TO"), std::string::npos) << c.card;
  }
}

TEST(Pwinl, LinesOutOfOrderGiveAWarning) {
  // Out-of-order lines give only a warning line; the order is not corrected here.
  const Treor90 t = Read(Job("T", {"0.02", "0.01", "0.03"}, "END*\r\n"));
  EXPECT_TRUE(HasLine(t.out.text(), " WARNING: OBSERVED LINES ARE NOT IN INCREASING ORDER"));
}

TEST(Pwinl, TagsAreClearedBetweenJobs) {
  Treor90 t;
  t.openInput(Job("A", {"0.01 first", "0.02 second"}, "CONTINUE=1,END*\r\n") +
              Job("B", {"0.01", "0.02"}, "END*\r\n"));
  t.PWINL();
  EXPECT_EQ(t.s.TAGUT(2), "second");
  t.PWINL();
  EXPECT_EQ(t.s.Title, "B");
  EXPECT_EQ(t.s.TAGUT(2), "");
}

// --- higher-order check ---

struct PdivRun {
  // use and iq start at -99 so the test can tell whether PDIV wrote them. n is the line count
  // going in and coming out, and removed counts deleted lines.
  Treor90 t;
  int n = 0, use = 0, iq = 0, removed = 0;
};

// Line i gets the tag "t" + i so moved and deleted lines can be traced. SSQTL and D2 are passed as
// 0.05 and 0.0004, the values the default echo prints. SQDI receives PDIV's copy of the tags.
PdivRun Pdiv(std::vector<double> lines, int idiv, double d1 = 0.0002) {
  PdivRun r;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    r.t.s.ObsSinSq(static_cast<long>(i + 1)) = lines[i];
    r.t.s.TAGUT(static_cast<long>(i + 1)) = "t" + std::to_string(i + 1);
  }
  r.n = static_cast<int>(lines.size());
  r.use = -99;
  r.iq = -99;
  r.t.PDIV(r.t.s.ObsSinSq, r.t.s.TAGUT, r.n, d1, 0.05, 0.0004, idiv, r.use, r.iq, r.removed,
           r.t.s.SQDI);
  return r;
}

TEST(Pdiv, HigherOrderTable) {
  struct Case {
    const char* name;
    std::vector<double> lines;
    int idiv;
    std::vector<double> after;
    int removed;
  } cases[] = {
      {"adjust then delete", {0.010000, 0.040010}, 1, {0.0100025}, 1},
      {"delete without adjusting", {0.010000, 0.040010}, 0, {0.010000}, 1},
      {"higher order beyond line 7 adjusts only",
       {0.0100, 0.0123, 0.0150, 0.0170, 0.0190, 0.0210, 0.0230, 0.0350, 0.040010}, 1,
       {0.0100025, 0.0123, 0.0150, 0.0170, 0.0190, 0.0210, 0.0230, 0.0350, 0.040010}, 0},
      {"two deletions", {0.0100, 0.0123, 0.0400, 0.0492, 0.0550, 0.0600, 0.0650, 0.0700}, 0,
       {0.0100, 0.0123, 0.0550, 0.0600, 0.0650, 0.0700}, 2},
      {"list shorter than N after a deletion", {0.0100, 0.0400, 0.0410, 0.0900, 0.0950}, 0,
       {0.0100, 0.0410, 0.0900, 0.0950}, 1},
      {"third order", {0.0100, 0.0300, 0.0900}, 0, {0.0100, 0.0300}, 1},
  };
  for (const auto& c : cases) {
    PdivRun r = Pdiv(c.lines, c.idiv);
    EXPECT_EQ(r.removed, c.removed) << c.name;
    ASSERT_EQ(r.n, static_cast<int>(c.after.size())) << c.name;
    for (int i = 1; i <= r.n; ++i) EXPECT_NEAR(r.t.s.ObsSinSq(i), c.after[i - 1], 1e-12) << c.name << i;
    // After a deletion USE is reset to the smaller of n and 19 and IQ to USE - 3. With no deletion
    // both keep their -99.
    if (c.removed > 0) {
      EXPECT_EQ(r.use, r.n < 19 ? r.n : 19) << c.name;
      EXPECT_EQ(r.iq, r.use - 3) << c.name;
    } else {
      EXPECT_EQ(r.use, -99) << c.name;
    }
    // AllLineCount keeps the count from before any deletion.
    EXPECT_EQ(r.t.s.AllLineCount, static_cast<int>(c.lines.size())) << c.name;
  }
}

TEST(Pdiv, ReportsTheDeletedLineByItsOriginalNumber) {
  // Lines 3 and 4 are the 2nd orders of lines 1 and 2; the second deletion is line 4 of the
  // original list: MINNEZ (1) plus its current position (3).
  PdivRun r = Pdiv({0.0100, 0.0123, 0.0400, 0.0492, 0.0550, 0.0600, 0.0650, 0.0700}, 0);
  const std::vector<std::string> first = {
      "   LINE NUMBER= 3 SHOULD NOT BE INCLUDED IN THE TREOR",
      "   BASE LINE SETS. SINE SQUARE THETA FOR THIS LINE = 4",
      "   TIMES SINE SQUARE THETA FOR LINE NUMBER = 1",
      "   LINE NUMBER= 3 WILL BE SKIPPED IN THE TRIAL PHASE.",
  };
  const auto out = Lines(r.t.out.text());
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 4), first);
  EXPECT_EQ(out[4], "   LINE NUMBER= 4 SHOULD NOT BE INCLUDED IN THE TREOR");
  EXPECT_EQ(out[6], "   TIMES SINE SQUARE THETA FOR LINE NUMBER = 2");
  // PDIV writes the same text to both reports, unlike the card echo.
  EXPECT_EQ(r.t.cds.text(), r.t.out.text());
  // The progress text uses the condensed form "LINE NUMBER=3", with no blank after "=".
  EXPECT_NE(r.t.progressText.find("\r\n   LINE NUMBER=3 WILL BE SKIPPED IN THE TRIAL PHASE. "),
            std::string::npos);
  // The tags move with their lines; the copy keeps them all.
  EXPECT_EQ(r.t.s.TAGUT(3), "t5");
  EXPECT_EQ(r.t.s.SQDI(4), "t4");
}

}  // namespace
}  // namespace kestrel::indexing
