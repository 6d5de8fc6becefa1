// Stage 1 over whole card decks: listing lines, job failures, card rules, intermediate records.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_deck_builder.h"
#include "calc_test_support.h"
#include "calculator/records.h"
#include "calculator/stage1/zerk.h"

namespace kestrel::calc::zerk {
namespace {

using calc::testing::AtomCard;
using calc::testing::CardText;
using calc::testing::CellCard;
using calc::testing::ConditionsCard;
using calc::testing::Deck;
using calc::testing::ScratchDir;
using calc::testing::SpaceGroupCard;
using calc::testing::SymmetryCard;
using calc::testing::TitleCard;
using Records = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// The outcome of one stage-1 run: its status, its listing lines, and the intermediate file if one
// was written.
struct DeckRun {
  ZerkStatus status;
  Records listing;
  calc::testing::IntermediateFile file;
  bool fileExists = false;
};

DeckRun RunDeck(const ScratchDir& dir, const std::string& deck) {
  calc::testing::WriteFile(dir.path() / "ZERK.DAT", deck);
  RecordCollector listing;
  DeckRun run;
  run.status = RunZerk(listing);
  run.listing = listing.records;
  run.fileExists = std::filesystem::exists(dir.path() / "TRMX.DAT");
  if (run.fileExists) run.file = calc::testing::ReadIntermediate(dir.path() / "TRMX.DAT");
  return run;
}

// True when `lines` occur one after the other somewhere in the listing.
bool HasLines(const Records& listing, const Records& lines) {
  // Matches a contiguous run of lines; an empty `lines` always matches, which is why
  // ConditionsCardRules checks messages only when it has some.
  return std::search(listing.begin(), listing.end(), lines.begin(), lines.end()) != listing.end();
}

// The "|" prefix makes blank and blank-padded listing lines visible in failure output.
std::string Dump(const Records& listing) {
  std::string text;
  for (const std::string& line : listing) text += "|" + line + "\n";
  return text;
}

struct Header {
  std::string title;
  std::array<float, 6> cell{};
  float wave = 0;
  std::string sgtext;
  int sggiven = 0;
  std::string anode, geotxt;
};

// R1 is 65 four-byte items: 19 title words (76 characters), 6 cell constants, the wavelength, 36
// symbol words, the given flag, the anode word and the geometry word.
Header ReadHeader(const Bytes& bytes) {
  EXPECT_EQ(bytes.size(), 65u * 4u);
  RecordCursor r(bytes);
  Header h;
  for (int w = 0; w < 19; ++w) h.title += r.Word();
  for (float& c : h.cell) c = r.Real();
  h.wave = r.Real();
  for (int i = 0; i < 36; ++i) h.sgtext += r.Word();
  h.sggiven = r.Integer();
  h.anode = r.Word();
  h.geotxt = r.Word();
  return h;
}

struct Control {
  int isyst, icent, ilatt, nsym;
  float thmin, thmax;
  int lmode, nplot;
  float anom;
  int igeom, nkind;
  std::array<int, 8> natom;
  std::array<int, 8> codes;  // KH00 K0K0 K00L KHHL KH0L KHK0 K0KL LAUE
};

// R2 is 27 four-byte items: 11 scalars, 8 atom counts (one slot per allowed kind) and 8 codes.
Control ReadControl(const Bytes& bytes) {
  EXPECT_EQ(bytes.size(), 27u * 4u);
  RecordCursor r(bytes);
  Control c{};
  c.isyst = r.Integer();
  c.icent = r.Integer();
  c.ilatt = r.Integer();
  c.nsym = r.Integer();
  c.thmin = r.Real();
  c.thmax = r.Real();
  c.lmode = r.Integer();
  c.nplot = r.Integer();
  c.anom = r.Real();
  c.igeom = r.Integer();
  c.nkind = r.Integer();
  for (int& n : c.natom) n = r.Integer();
  for (int& k : c.codes) k = r.Integer();
  return c;
}

// A job that passes every check: one iron atom in a primitive cubic cell.
std::vector<std::string> GoodJob(const std::string& title = "IRON") {
  // Carries no FI card; Join adds it once after the last job.
  return {TitleCard(title), CellCard("2.8665"), AtomCard("FE", "A1", "0.1", "0.2", "0.3", "50"),
          "EN"};
}

// Jobs are joined with nothing between them, so two vectors passed together form one job unless
// the first ends with EN.
std::vector<std::string> Join(std::vector<std::vector<std::string>> jobs) {
  std::vector<std::string> cards;
  for (auto& job : jobs) cards.insert(cards.end(), job.begin(), job.end());
  cards.push_back("FI");
  return cards;
}

// Even a deck without a job produces a listing frame and a short intermediate file.
TEST(ZerkDeck, DeckWithOnlyFi) {
  ScratchDir dir;
  const DeckRun run = RunDeck(dir, "FI\r\n");
  EXPECT_TRUE(run.status.completed);
  EXPECT_EQ(run.listing, (Records{"1", "", "", " START  Z E R K", "", "", "", "", " END OF  Z E R K"}));
  EXPECT_EQ(calc::testing::ReadBytes(dir.path() / "TRMX.DAT"), (Bytes{75, 4, 0, 0, 0, 0, 4, 130}));
}

TEST(ZerkDeck, EchoPassListsEveryCardBetweenRulers) {
  ScratchDir dir;
  const std::string ruler =
      " *.*********.*********.*********.*********.*********.*********.*********.*********.*";
  // The ruler is a leading blank, "*", 80 card columns and "*", the width of each echoed card
  // line.
  ASSERT_EQ(ruler.size(), 84u);
  const DeckRun run = RunDeck(dir, Deck(Join({GoodJob()})));
  const std::string blank80(80, ' ');
  // Each card is echoed padded to 80 columns: "TI    IRON" is 10 characters, so 70 blanks follow
  // it before the closing "*".
  EXPECT_TRUE(HasLines(run.listing, {"", "", " INPUT CARDS", "", " JOB     1", "", ruler,
                                     " * TI    IRON" + std::string(80 - 10, ' ') + "*"}))
      << Dump(run.listing);
  EXPECT_TRUE(HasLines(run.listing, {" * EN" + std::string(78, ' ') + "*", ruler})) << Dump(run.listing);
  EXPECT_TRUE(HasLines(run.listing, {"", " JOB     1 OK  ", ""})) << Dump(run.listing);
}

TEST(ZerkDeck, PrimitiveJobRecordsCarryTheDeckValues) {
  ScratchDir dir;
  const std::vector<std::string> cards = {
      TitleCard("QUARTZ-LIKE TEST STRUCTURE"),
      CellCard("4.9134", "5.1", "5.4052"),
      ConditionsCard("CU", "", "5", "60", " ", "4"),
      AtomCard("SI", "S1", "0.4697", "0", "1/3", "60", "1"),
      AtomCard("O", "O1", "0.4135", "0.2669", "0.1191", "150"),
      AtomCard("O", "O2", "-.125", "-1/3", "2/3"),
      "EN",
      "FI"};
  const DeckRun run = RunDeck(dir, Deck(cards));
  ASSERT_TRUE(run.status.completed) << run.status.problem;
  ASSERT_TRUE(run.file.ok) << run.file.problem;
  // R0, R1, R2, R3 and three records per kind.
  ASSERT_EQ(run.file.records.size(), 1u + 3u + 2u * 3u);
  // R0 holds the count of jobs in the file; FailedJobsAndTheirListingLines sees 2 when one of two
  // jobs failed.
  EXPECT_EQ(RecordCursor(run.file.records[0]).Integer(), 1);

  const Header h = ReadHeader(run.file.records[1]);
  // The title occupies 19 words, 76 characters: 26 of text and 50 blanks.
  EXPECT_EQ(h.title, "QUARTZ-LIKE TEST STRUCTURE" + std::string(74 - 26, ' ') + "  ");
  EXPECT_EQ(h.cell, (std::array<float, 6>{4.9134f, 5.1f, 5.4052f, 0, 0, 0}));
  EXPECT_EQ(h.wave, 1.5418f);
  // Without an SG card the 36 symbol words are blank and the given flag is 0.
  EXPECT_EQ(h.sgtext, std::string(36 * 4, ' '));
  EXPECT_EQ(h.sggiven, 0);
  EXPECT_EQ(h.anode, "CU  ");
  EXPECT_EQ(h.geotxt, "    ");

  const Control c = ReadControl(run.file.records[2]);
  EXPECT_EQ(c.isyst, 2);  // orthorhombic: a, b, c given
  EXPECT_EQ(c.icent, 0);
  EXPECT_EQ(c.ilatt, 1);
  EXPECT_EQ(c.nsym, 1);
  EXPECT_EQ(c.thmin, 5.0f);
  EXPECT_EQ(c.thmax, 60.0f);
  EXPECT_EQ(c.lmode, 2);  // dispersion on, no centre, X-rays
  EXPECT_EQ(c.nplot, 4);
  EXPECT_EQ(c.anom, 1.0f);
  EXPECT_EQ(c.igeom, 0);
  EXPECT_EQ(c.nkind, 2);
  // Atoms per kind in the order the kinds first appear: silicon 1, oxygen 2, unused slots 0.
  EXPECT_EQ(c.natom, (std::array<int, 8>{1, 2, 0, 0, 0, 0, 0, 0}));
  // With the identity as the only operator every condition code is 1.
  EXPECT_EQ(c.codes, (std::array<int, 8>{1, 1, 1, 1, 1, 1, 1, 1}));

  RecordCursor r3(run.file.records[3]);
  // R3 holds, per operator and row, the translation and then three rotation entries: 12 reals per
  // operator, so the identity reads 0 1 0 0, 0 0 1 0, 0 0 0 1.
  const float identity[12] = {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (float v : identity) EXPECT_EQ(r3.Real(), v);
  EXPECT_EQ(r3.remaining(), 0u);

  // Kind 1, silicon: dispersion for the Cu family, scattering factors from the table.
  RecordCursor r4(run.file.records[4]);
  EXPECT_FLOAT_EQ(r4.Real(), 0.244f);  // Sasaki (1989) Si at 1.5418 A, as in the table file
  RecordCursor r5(run.file.records[5]);
  EXPECT_EQ(r5.Word(), "SI  ");
  // R5 is the element word followed by 10 four-byte items in this X-ray job.
  EXPECT_EQ(r5.remaining(), 10u * 4u);
  RecordCursor r6(run.file.records[6]);
  EXPECT_EQ(r6.Word(), "SI  ");
  EXPECT_EQ(r6.Word(), "S1  ");
  EXPECT_EQ(r6.Real(), 0.4697f);
  EXPECT_EQ(r6.Real(), 0.0f);
  EXPECT_EQ(r6.Real(), 1.0f / 3.0f);
  EXPECT_EQ(r6.Real(), 1.0f);    // FMULT, identity only
  EXPECT_EQ(r6.Real(), 0.01f);   // occupancy "1" with two implied decimals
  EXPECT_EQ(r6.Real(), 0.60f);   // B "60"
  EXPECT_EQ(r6.remaining(), 0u);

  // Kind 2, oxygen, two atoms.
  RecordCursor r4o(run.file.records[7]);
  EXPECT_EQ(r4o.Real(), 0.047f);
  EXPECT_EQ(r4o.Real(), 0.032f);
  RecordCursor r5o(run.file.records[8]);
  EXPECT_EQ(r5o.Word(), "O   ");
  EXPECT_EQ(r5o.Real(), 3.0485f);
  // R6 holds 8 four-byte items per atom: two words, x, y, z, FMULT, occupancy and B.
  ASSERT_EQ(run.file.records[9].size(), 2u * 8u * 4u);
  RecordCursor r6o(run.file.records[9]);
  // Skips the first oxygen atom to reach O2.
  for (int i = 0; i < 8; ++i) r6o.Real();
  EXPECT_EQ(r6o.Word(), "O   ");
  EXPECT_EQ(r6o.Word(), "O2  ");
  // A negative coordinate is stored as read, not moved into the cell, and fractions such as -1/3
  // are read as fractions.
  EXPECT_EQ(r6o.Real(), -0.125f);
  EXPECT_EQ(r6o.Real(), -1.0f / 3.0f);
  EXPECT_EQ(r6o.Real(), 2.0f / 3.0f);
  EXPECT_EQ(r6o.Real(), 1.0f);
  EXPECT_EQ(r6o.Real(), 1.0f);   // blank occupancy reads as 1.0
  EXPECT_EQ(r6o.Real(), 0.0f);
}

// "150" with no decimal point reads as 1.50, the same two implied decimals that turn "60" into
// 0.60 above.
TEST(ZerkDeck, BFieldWithoutPointAndBlankOccupancy) {
  ScratchDir dir;
  const DeckRun run = RunDeck(dir, Deck(Join({{TitleCard("B"), CellCard("5.43"), AtomCard("SI", "A", "0", "0", "0", "150"), "EN"}})));
  // One kind gives R0, R1, R2, R3 and R4 to R6: 7 records.
  ASSERT_EQ(run.file.records.size(), 7u);
  RecordCursor r6(run.file.records[6]);
  for (int i = 0; i < 6; ++i) r6.Real();
  EXPECT_EQ(r6.Real(), 1.0f);
  EXPECT_EQ(r6.Real(), 1.5f);
}

TEST(ZerkDeck, FailedJobsAndTheirListingLines) {
  struct Case {
    const char* name;
    std::vector<std::string> job;
    Records lines;
  };
  // Nine distinct elements exceed the limit of 8 kinds; 51 iron atoms exceed 50 per kind; 25 SY
  // cards exceed 24 operators.
  std::vector<std::string> nineKinds = {CellCard("5.0")};
  const char* symbols[] = {"H", "LI", "BE", "B", "C", "N", "O", "F", "NA"};
  for (const char* s : symbols) nineKinds.push_back(AtomCard(s, "X", "0", "0", "0"));
  nineKinds.push_back("EN");
  std::vector<std::string> manyAtoms = {CellCard("5.0")};
  for (int i = 0; i < 51; ++i) manyAtoms.push_back(AtomCard("FE", "X", "0", "0", "0"));
  manyAtoms.push_back("EN");
  std::vector<std::string> manyOperators = {CellCard("5.0"), AtomCard("FE", "X", "0", "0", "0")};
  for (int i = 0; i < 25; ++i) manyOperators.push_back(SymmetryCard("X,Y,Z"));
  manyOperators.push_back("EN");

  const Case cases[] = {
      {"unknown keyword", {CellCard("5.0"), "XY SOMETHING", AtomCard("FE", "X", "0", "0", "0"), "EN"},
       {" FORMAT LETTERS XY NOT RECOGNIZED", "", " JOB     1 FAILED", "", ""}},
      {"FI inside a job", {CellCard("5.0"), "FI", AtomCard("FE", "X", "0", "0", "0"), "EN"},
       {" FORMAT LETTERS FI NOT RECOGNIZED", "", " JOB     1 FAILED", "", ""}},
      {"blank card", {CellCard("5.0"), "", "EN"}, {" FORMAT LETTERS    NOT RECOGNIZED"}},
      {"no atom card", {CellCard("5.0"), "EN"}, {" NO ATOM CARD WAS FOUND", "", " JOB     1 FAILED", "", ""}},
      {"no cell card", {AtomCard("FE", "X", "0", "0", "0"), "EN"}, {" NO CELL CARD WAS FOUND"}},
      {"lower-case symbol", {CellCard("5.0"), AtomCard("fe", "X", "0", "0", "0"), "EN"},
       {" NO SCATTERING FACTOR TABLES EXIST FOR ELEMENTfe  ", "", " JOB     1 FAILED"}},
      {"ninth kind", nineKinds, {" ONLY     8 ATOM KINDS ALLOWED"}},
      {"51st atom", manyAtoms, {"   51 ATOMS OFFE   NUMBER ALLOWED   50"}},
      {"25 symmetry cards", manyOperators, {" MORE THAN   24 SYMTRY CARDS"}},
      {"neutron length missing", {CellCard("5.0"), ConditionsCard("CU", "", "", "", " ", "", "NE"), AtomCard("PM", "X", "0", "0", "0"), "EN"},
       {" NEUTRON SCATTERING LENGTH FOR SYMBOL  PM   HAS NOT BEEN FOUND"}},
      {"monoclinic cell without b", {CellCard("3.0", "", "5.0", "", "100.0"), AtomCard("FE", "X", "0", "0", "0"), "EN"},
       {" CELL CONSTANTS MISSING FOR THIS CRYSTAL SYSTEM"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // The title vector and c.job are joined without an EN between them, so "BAD ONE" titles the
    // failing job, and "NEXT" follows as job 2.
    const DeckRun run = RunDeck(dir, Deck(Join({{TitleCard("BAD ONE")}, c.job, GoodJob("NEXT")})));
    ASSERT_TRUE(run.status.completed) << c.name << ": " << run.status.problem;
    EXPECT_TRUE(HasLines(run.listing, c.lines)) << c.name << "\n" << Dump(run.listing);
    EXPECT_TRUE(HasLines(run.listing, {"", " JOB     1 FAILED", "", ""})) << c.name;
    EXPECT_TRUE(HasLines(run.listing, {"", " JOB     2 OK  ", ""})) << c.name << "\n" << Dump(run.listing);
    // The failed job is its header alone, a = -1, followed at once by the next job's header.
    ASSERT_TRUE(run.file.ok) << c.name;
    // R0, the failed job's header alone, then R1 to R6 of the good job.
    ASSERT_EQ(run.file.records.size(), 1u + 1u + 6u) << c.name;
    // The failed job still counts in R0.
    EXPECT_EQ(RecordCursor(run.file.records[0]).Integer(), 2) << c.name;
    const Header failed = ReadHeader(run.file.records[1]);
    // A failed job is marked by a = -1 in its header.
    EXPECT_EQ(failed.cell[0], -1.0f) << c.name;
    EXPECT_EQ(failed.title.substr(0, 8), "BAD ONE ") << c.name;
    const Header next = ReadHeader(run.file.records[2]);
    EXPECT_EQ(next.title.substr(0, 5), "NEXT ") << c.name;
    EXPECT_EQ(next.cell[0], 2.8665f) << c.name;
  }
}

TEST(ZerkDeck, CellSystemFromTheZerosOfTheCellCard) {
  struct Case {
    const char* name;
    std::string cell;
    // 0 here means the listing must show the missing-constant line and the file holds only R0 and
    // the failed header.
    int isyst;  // 0: the job fails for a missing constant
  };
  // Angles take three implied decimals, so "120" is 0.12 degrees and forms no hexagonal cell;
  // "54307" with four implied decimals is 5.4307.
  const Case cases[] = {
      {"cubic", CellCard("5.43"), 5},
      {"tetragonal", CellCard("4.0", "", "6.0"), 4},
      {"hexagonal without six-fold operator becomes trigonal", CellCard("3.0", "", "5.0", "", "", "120.0"), 3},
      {"b = 0 with gamma 90 is orthorhombic without b", CellCard("3.0", "", "5.0", "", "", "90.0"), 0},
      {"orthorhombic", CellCard("3.0", "4.0", "5.0"), 2},
      {"monoclinic", CellCard("3.0", "4.0", "5.0", "", "100.0"), 1},
      {"triclinic", CellCard("3.0", "4.0", "5.0", "80.0", "100.0", "110.0"), 7},
      {"triclinic angles that form no cell", CellCard("3.0", "4.0", "5.0", "100.0", "100.0", "170.0"), 0},
      {"triclinic without gamma", CellCard("3.0", "4.0", "5.0", "80.0", "100.0"), 0},
      {"four implied decimals", CellCard("54307"), 5},
      {"angles take three implied decimals: 120 is 0.12 degrees", CellCard("3.0", "", "5.0", "", "", "120"), 0},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const DeckRun run = RunDeck(dir, Deck(Join({{c.cell, AtomCard("FE", "X", "0", "0", "0"), "EN"}})));
    ASSERT_TRUE(run.file.ok) << c.name;
    if (c.isyst == 0) {
      EXPECT_TRUE(HasLines(run.listing, {" CELL CONSTANTS MISSING FOR THIS CRYSTAL SYSTEM"})) << c.name;
      // R0 and the failed job's header.
      EXPECT_EQ(run.file.records.size(), 2u) << c.name;
      continue;
    }
    ASSERT_EQ(run.file.records.size(), 7u) << c.name << "\n" << Dump(run.listing);
    EXPECT_EQ(ReadControl(run.file.records[2]).isyst, c.isyst) << c.name;
  }
  ScratchDir dir;
  // Checks the value itself, since the case above only checks the system code.
  const DeckRun run = RunDeck(dir, Deck(Join({{CellCard("54307"), AtomCard("FE", "X", "0", "0", "0"), "EN"}})));
  EXPECT_EQ(ReadHeader(run.file.records[1]).cell[0], 5.4307f);
}

TEST(ZerkDeck, ConditionsCardRules) {
  struct Case {
    const char* name;
    std::vector<std::string> cards;  // between the cell card and the atom card
    float wave, thmax;
    int nplot, igeom, lmode;
    float anom;
    Records messages;
  };
  // Without a CO card the plot steps default to 2, but a CO card with a blank field gives 0; theta
  // max is clamped to 89, to 45 for GN, and raised to theta min when below it.
  const Case cases[] = {
      {"no CO card keeps the defaults", {}, 1.5418f, 89.0f, 2, 0, 2, 1.0f, {}},
      {"blank plot steps give 0", {ConditionsCard("CU")}, 1.5418f, 89.0f, 0, 0, 2, 1.0f, {}},
      {"blank wavelength takes the anode's", {ConditionsCard("MOA1")}, 0.7093f, 89.0f, 0, 0, 2, 1.0f, {}},
      {"wavelength with implied decimals", {ConditionsCard("CU", "154056")}, 1.54056f, 89.0f, 0, 0, 2, 1.0f, {}},
      {"unknown anode", {ConditionsCard("XX")}, 1.5418f, 89.0f, 0, 0, 2, 1.0f,
       {" THE ANODE **XX  **  IS NOT RECOGNIZED", " NO CORRECTION FOR ANOMALOUS DISPERSION WILL BE MADE"}},
      {"theta max above 89", {ConditionsCard("CU", "", "", "95")}, 1.5418f, 89.0f, 0, 0, 2, 1.0f, {}},
      {"Guinier limits theta to 45", {ConditionsCard("CU", "", "", "60", " ", "", "GN")}, 1.5418f, 45.0f, 0, 3, 2, 1.0f, {}},
      {"theta max below theta min", {ConditionsCard("CU", "", "20", "10")}, 1.5418f, 20.0f, 0, 0, 2, 1.0f, {}},
      {"mode A", {ConditionsCard("CU", "", "", "", "A")}, 1.5418f, 89.0f, 0, 0, 1, 1.0f, {}},
      {"mode N", {ConditionsCard("CU", "", "", "", "N")}, 1.5418f, 89.0f, 0, 0, 3, 1.0f, {}},
      {"dispersion off", {ConditionsCard("CU", "", "", "", " ", "", "  ", "X")}, 1.5418f, 89.0f, 0, 0, 0, 0.0f, {}},
      {"centre of symmetry", {CardText("LA").At(10, "C").At(14, "P"), ConditionsCard("CU")}, 1.5418f, 89.0f, 0, 0, 0, 1.0f, {}},
      {"neutrons", {ConditionsCard("CU", "", "", "", " ", "", "NE")}, 1.5418f, 89.0f, 0, 2, 0, 0.0f, {}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::vector<std::string> job = {CellCard("5.0")};
    job.insert(job.end(), c.cards.begin(), c.cards.end());
    job.push_back(AtomCard("FE", "X", "0", "0", "0"));
    job.push_back("EN");
    const DeckRun run = RunDeck(dir, Deck(Join({job})));
    ASSERT_EQ(run.file.records.size(), 7u) << c.name << "\n" << Dump(run.listing);
    const Header h = ReadHeader(run.file.records[1]);
    const Control k = ReadControl(run.file.records[2]);
    EXPECT_EQ(h.wave, c.wave) << c.name;
    EXPECT_EQ(k.thmax, c.thmax) << c.name;
    EXPECT_EQ(k.nplot, c.nplot) << c.name;
    EXPECT_EQ(k.igeom, c.igeom) << c.name;
    EXPECT_EQ(k.lmode, c.lmode) << c.name;
    EXPECT_EQ(k.anom, c.anom) << c.name;
    if (!c.messages.empty()) {
      EXPECT_TRUE(HasLines(run.listing, c.messages)) << c.name;
    }
    // The first real of R5 is 11.7695 for iron in an X-ray job and 0 in a neutron job (igeom 2).
    RecordCursor r5(run.file.records[5]);
    r5.Word();
    const float a1 = r5.Real();
    EXPECT_EQ(a1, c.igeom == 2 ? 0.0f : 11.7695f) << c.name;  // no X-ray factors in a neutron job
  }
}

// The second job has no CO card yet stays a neutron job.
TEST(ZerkDeck, GeometryWordCarriesOverToTheNextJob) {
  ScratchDir dir;
  const DeckRun run = RunDeck(dir, Deck(Join({{CellCard("5.0"), ConditionsCard("CU", "", "", "", " ", "", "NE"),
                                           AtomCard("FE", "X", "0", "0", "0"), "EN"},
                                          {CellCard("5.0"), AtomCard("NI", "X", "0", "0", "0"), "EN"}})));
  // Records 1 to 6 belong to the first job and 7 to 12 to the second, so 11 is the second job's
  // R5.
  ASSERT_EQ(run.file.records.size(), 1u + 6u + 6u);
  EXPECT_EQ(ReadHeader(run.file.records[7]).geotxt, "NE  ");
  EXPECT_EQ(ReadControl(run.file.records[8]).igeom, 2);
  RecordCursor r5(run.file.records[11]);
  // The last of the 10 items after the element word holds the neutron scattering length.
  for (int i = 0; i < 10; ++i) r5.Real();
  EXPECT_EQ(r5.Real(), 1.03f);  // neutron length of NI
}

// A job without a TI card takes the last title read, and blanks when no title came before.
TEST(ZerkDeck, TitleCarriesOverAndIsBlankBeforeTheFirstTitle) {
  ScratchDir dir;
  const DeckRun run = RunDeck(dir, Deck(Join({{CellCard("5.0"), AtomCard("FE", "X", "0", "0", "0"), "EN"},
                                          {TitleCard("SECOND"), CellCard("5.0"), AtomCard("FE", "X", "0", "0", "0"), "EN"},
                                          {CellCard("5.0"), AtomCard("FE", "X", "0", "0", "0"), "EN"}})));
  // Three one-kind jobs of 6 records each; their headers are records 1, 7 and 13.
  ASSERT_EQ(run.file.records.size(), 1u + 3u * 6u);
  EXPECT_EQ(ReadHeader(run.file.records[1]).title, std::string(76, ' '));
  EXPECT_EQ(ReadHeader(run.file.records[7]).title.substr(0, 7), "SECOND ");
  EXPECT_EQ(ReadHeader(run.file.records[13]).title.substr(0, 7), "SECOND ");
}

TEST(ZerkDeck, SpaceGroupCardSetsTheSymbolText) {
  ScratchDir dir;
  const DeckRun run = RunDeck(dir, Deck(Join({{CellCard("5.0", "6.0", "7.0", "80.0", "100.0", "110.0"), SpaceGroupCard("P 1"),
                                           AtomCard("FE", "X", "0", "0", "0"), "EN"}})));
  ASSERT_EQ(run.file.records.size(), 7u) << Dump(run.listing);
  const Header h = ReadHeader(run.file.records[1]);
  EXPECT_EQ(h.sggiven, 1);
  // The symbol is not stored as typed: its fields are spread over the 36 words, so only the first
  // 12 characters are checked.
  EXPECT_EQ(h.sgtext.substr(0, 12), "P       1   ");
}

// Line endings must not reach the cards: both decks give byte-identical files.
TEST(ZerkDeck, CrLfAndLfDecksGiveTheSameFile) {
  const std::vector<std::string> cards = Join({GoodJob()});
  Bytes withCrLf, withLf;
  {
    ScratchDir dir;
    RunDeck(dir, Deck(cards, "\r\n"));
    withCrLf = calc::testing::ReadBytes(dir.path() / "TRMX.DAT");
  }
  {
    ScratchDir dir;
    RunDeck(dir, Deck(cards, "\n"));
    withLf = calc::testing::ReadBytes(dir.path() / "TRMX.DAT");
  }
  EXPECT_FALSE(withCrLf.empty());
  EXPECT_EQ(withCrLf, withLf);
}

TEST(ZerkDeck, DecksThatCannotRunLeaveNoIntermediateFile) {
  struct Case {
    const char* name;
    std::string deck;  // empty: no deck at all
    std::string line;
  };
  // Card numbers count from the start of the deck across jobs: GoodJob has 4 cards, so the second
  // job's CE card is 5 and its AT card is 6.
  const Case cases[] = {
      {"missing deck", "", " CARD DECK ZERK.DAT CANNOT BE READ"},
      {"deck ends inside a job", Deck({TitleCard("CUT"), CellCard("5.0")}), " END OF CARD DECK INSIDE A JOB"},
      {"deck ends before FI", Deck(GoodJob()), " END OF CARD DECK BEFORE THE FI CARD"},
      {"deck of one blank card", "\r\n", " END OF CARD DECK INSIDE A JOB"},
      {"unreadable cell constant", Deck(Join({{CellCard("5.A"), AtomCard("FE", "X", "0", "0", "0"), "EN"}})),
       " NUMBER IN COLUMNS 14 - 21 OF CARD    1 CANNOT BE READ"},
      {"unreadable B in a later job", Deck(Join({GoodJob(), {CellCard("5.0"), AtomCard("FE", "X", "0", "0", "0", "1.2.3"), "EN"}})),
       " NUMBER IN COLUMNS 38 - 43 OF CARD    6 CANNOT BE READ"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // Stale files in both spellings must be gone after a run that stops.
    calc::testing::WriteFile(dir.path() / "trmx.dat", "stale file from an earlier call");
    calc::testing::WriteFile(dir.path() / "TRMX.DAT", "another stale spelling");
    RecordCollector listing;
    if (!c.deck.empty()) calc::testing::WriteFile(dir.path() / "ZERK.DAT", c.deck);
    const ZerkStatus status = RunZerk(listing);
    EXPECT_FALSE(status.completed) << c.name;
    EXPECT_TRUE(HasLines(listing.records, {c.line, " Z E R K STOPPED, NO INTERMEDIATE FILE WRITTEN"}))
        << c.name << "\n" << Dump(listing.records);
    // The closing line is written even when the run stops.
    EXPECT_EQ(listing.records.back(), " END OF  Z E R K") << c.name;
    const std::vector<std::string> files = dir.Files();
    EXPECT_TRUE(std::none_of(files.begin(), files.end(), [](const std::string& f) {
      return f.find("TRMX") != std::string::npos || f.find("trmx") != std::string::npos;
    })) << c.name;
  }
}

// Zerk.dat is read whatever its case, and the existing trmx.dat is replaced under its own name
// without a second, upper-case file.
TEST(ZerkDeck, FilesAreFoundAndReplacedWhateverTheirCase) {
  ScratchDir dir;
  calc::testing::WriteFile(dir.path() / "Zerk.dat", Deck(Join({GoodJob()})));
  calc::testing::WriteFile(dir.path() / "trmx.dat", "old");
  RecordCollector listing;
  ASSERT_TRUE(RunZerk(listing).completed);
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"Zerk.dat", "trmx.dat"}));
  EXPECT_TRUE(calc::testing::ReadIntermediate(dir.path() / "trmx.dat").ok);
}

// Runs twice in the same directory; the second run overwrites the first file and must reproduce it
// byte for byte.
TEST(ZerkDeck, TwoCallsGiveIdenticalFilesAndListings) {
  ScratchDir dir;
  const std::string deck = Deck(Join({{TitleCard("FIRST"), CellCard("5.0"), ConditionsCard("MO", "", "", "", "N", "", "NE"),
                                       AtomCard("FE", "X", "0", "0", "0"), "EN"},
                                      {CellCard("4.0"), AtomCard("CU", "Y", "1/2", "0", "0"), "EN"}}));
  const DeckRun first = RunDeck(dir, deck);
  const Bytes firstBytes = calc::testing::ReadBytes(dir.path() / "TRMX.DAT");
  const DeckRun second = RunDeck(dir, deck);
  EXPECT_EQ(calc::testing::ReadBytes(dir.path() / "TRMX.DAT"), firstBytes);
  EXPECT_EQ(first.listing, second.listing);
}

}  // namespace
}  // namespace kestrel::calc::zerk

namespace kestrel::calc::zerk {
namespace {

// The limits themselves are allowed: 24 operators fill R3 with 288 reals, 50 atoms R6 with 400
// items.
TEST(ZerkDeck, JobAtTheLimitsIsWritten) {
  // 24 SY cards, 50 iron atoms and 7 further kinds reach exactly 24 operators, 50 atoms and 8
  // kinds.
  ScratchDir dir;
  std::vector<std::string> job = {CellCard("5.0")};
  for (int i = 0; i < 24; ++i) job.push_back(SymmetryCard("X,Y,Z"));
  for (int i = 0; i < 50; ++i) job.push_back(AtomCard("FE", "X", "0", "0", "0"));
  for (const char* s : {"H", "LI", "BE", "B", "C", "N", "O"}) job.push_back(AtomCard(s, "X", "0", "0", "0"));
  job.push_back("EN");
  const DeckRun run = RunDeck(dir, Deck(Join({job})));
  ASSERT_TRUE(run.file.ok) << run.file.problem;
  // R0, R1 to R3, then three records for each of 8 kinds: 28.
  ASSERT_EQ(run.file.records.size(), 1u + 3u + 8u * 3u) << Dump(run.listing);
  const Control c = ReadControl(run.file.records[2]);
  EXPECT_EQ(c.nsym, 24);
  EXPECT_EQ(c.nkind, 8);
  EXPECT_EQ(c.natom[0], 50);
  // 24 operators × 12 reals × 4 bytes = 1152; 50 atoms × 8 items × 4 bytes = 1600.
  EXPECT_EQ(run.file.records[3].size(), 1152u);
  EXPECT_EQ(run.file.records[6].size(), 1600u);
}

}  // namespace
}  // namespace kestrel::calc::zerk

namespace kestrel::calc::zerk {
namespace {

// A theta range outside 0 to 90 degrees, or a negative plot-step count, fails the job on its CO
// card with a listing line; the next job is still written.
TEST(ZerkDeck, ConditionsOutsideTheAngularRangeFailTheJob) {
  struct Case {
    const char* name;
    std::string card;
    const char* line;
  };
  // Theta min must be at least 0 and below 90, so 90 itself fails; plot steps must not be
  // negative.
  const Case cases[] = {
      {"negative theta minimum", ConditionsCard("CU", "", "-10", "60"), " THETA MINIMUM  -10.00 OUTSIDE 0 TO 90 DEGREES"},
      {"theta minimum of 90", ConditionsCard("CU", "", "90", "90"), " THETA MINIMUM   90.00 OUTSIDE 0 TO 90 DEGREES"},
      {"negative plot steps", ConditionsCard("CU", "", "5", "60", " ", "-5"), " NUMBER OF PLOT STEPS   -5 IS NEGATIVE"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const DeckRun run = RunDeck(
        dir, Deck(Join({{CellCard("5.0"), c.card, AtomCard("FE", "X", "0", "0", "0"), "EN"}, GoodJob()})));
    EXPECT_TRUE(HasLines(run.listing, {c.line})) << c.name << Dump(run.listing);
    EXPECT_TRUE(HasLines(run.listing, {"", " JOB     1 FAILED"})) << c.name;
    ASSERT_TRUE(run.file.ok) << c.name;
    EXPECT_EQ(ReadHeader(run.file.records[1]).cell[0], -1.0f) << c.name;
    // jobsWritten counts the passing job only, though the failed job's header still occupies
    // records[1].
    EXPECT_EQ(run.status.jobsWritten, 1) << c.name;
  }
}

}  // namespace
}  // namespace kestrel::calc::zerk
