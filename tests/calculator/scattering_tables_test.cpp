// Scattering and radiation tables: the rows the program must hold exactly, complete data files,
// lookups by word and their misses.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calculator/scattering_tables.h"

namespace kestrel::calc {
namespace {

using Records = std::vector<std::string>;

// The 214 symbols of the scattering-factor table in table order (the last is the blank word).
const char* const kFormFactorSymbols =
    "H H. H1- HE LI LI1+ BE BE2+ B C C. N O O1- F F1- NE NA NA1+ MG MG2+ AL AL3+ SI SI. SI4+ S P CL "
    "CL1- AR K K1+ CA CA2+ SC SC3+ TI TI2+ TI3+ TI4+ V V2+ V3+ V5+ CR CR2+ CR3+ MN MN2+ MN3+ MN4+ FE "
    "FE+2 FE3+ CO CO2+ CO3+ NI NI2+ NI3+ CU CU1+ CU2+ ZN ZN2+ GA GA3+ GE GE4+ AS SE BR BR1- KR RB RB1+ "
    "SR SR2+ Y Y3+ ZR ZR4+ NB NB3+ NB5+ MO MO3+ MO5+ MO6+ TC RU RU3+ RU+4 RH RH3+ RH4+ PD PD2+ PD4+ AG "
    "AG1+ AG2+ CD CD2+ IN IN3+ SN SN2+ SN4+ SB SB3+ SB5+ TE I I1- XE CS CS1+ BA BA2+ LA LA3+ CE CE3+ "
    "CE4+ PR PR3+ PR4+ ND ND3+ PM PM3+ SM SM3+ EU EU2+ EU3+ GD GD3+ TB TB3+ DY DY3+ HO HO3+ ER ER3+ TM "
    "TM3+ YB YB2+ YB3+ LU LU3+ HF HF4+ TA TA5+ W W6+ RE OS OS4+ IR IR3+ IR4+ PT PT2+ PT4+ AU AU1+ AU3+ "
    "HG HG1+ HG2+ TL TL1+ TL3+ PB PB2+ PB4+ BI BI3+ BI5+ PO AT RN FR RA RA2+ AC AC3+ TH TH4+ PA U U3+ "
    "U4+ U6+ NP NP3+ NP4+ NP6+ PU PU3+ PU4+ PU6+ AM CM BK CF O2-.";

// Element symbols in element-table order, LI first and H and D. after CF. Their count must equal
// kElementRows, and the dispersion and neutron lookups take rows found by ElementRowOf from this
// order.
const char* const kElements =
    "LI BE B C N O F NE NA MG AL SI P S CL AR K CA SC TI V CR MN FE CO NI CU ZN GA GE AS SE BR KR RB SR "
    "Y ZR NB MO TC RU RH PD AG CD IN SN SB TE I XE CS BA LA CE PR ND PM SM EU GD TB DY HO ER TM YB LU HF "
    "TA W RE OS IR PT AU HG TL PB BI PO AT RN FR RA AC TH PA U NP PU AM CM BK CF H D.";

// Splits at whitespace, so runs of blanks never give empty words.
std::vector<std::string> Split(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(ScatteringTables, SymbolListsInTableOrder) {
  std::vector<std::string> symbols = Split(kFormFactorSymbols);
  // The form-factor table's last row has a blank symbol, which Split cannot produce, so it is
  // added here before the count check.
  symbols.push_back("");
  ASSERT_EQ(symbols.size(), static_cast<std::size_t>(kFormFactorRows));
  // Rows are counted from 1 for the failure message, while the array index is row - 1. Both sides
  // are compared in the Word4 form.
  for (int row = 1; row <= kFormFactorRows; ++row) {
    EXPECT_EQ(std::string(kFormFactorTable[row - 1].symbol), Word4(symbols[static_cast<std::size_t>(row - 1)])) << row;
  }
  const std::vector<std::string> elements = Split(kElements);
  ASSERT_EQ(elements.size(), static_cast<std::size_t>(kElementRows));
  for (int row = 1; row <= kElementRows; ++row) {
    EXPECT_EQ(std::string(kElementSymbols[row - 1]), Word4(elements[static_cast<std::size_t>(row - 1)])) << row;
  }
}

// SFCOEF fills sfa, sfb and sfc for a symbol. Each row lists a1 b1 a2 b2 a3 b3 a4 b4 c, so pair i
// sits at coef[2i] and coef[2i+1] and c at coef[8]. Exact float equality checks the digits bit for
// bit. The blank symbol gives all zeros with c = 1, and O2-. has only two nonzero pairs.
TEST(ScatteringTables, GivenFormFactorRowsAreExact) {
  struct Row {
    const char* symbol;
    float coef[9];
  };
  const Row rows[] = {
      {"H", {0.493002f, 10.5109f, 0.322912f, 26.1257f, 0.140191f, 3.14236f, 0.04081f, 57.7997f, 0.003038f}},
      {"H.", {0.489918f, 20.6593f, 0.262003f, 7.74039f, 0.196767f, 49.5519f, 0.049879f, 2.20159f, 0.001305f}},
      {"O", {3.0485f, 13.2771f, 2.2868f, 5.7011f, 1.5463f, 0.3239f, 0.867f, 32.9089f, 0.2508f}},
      {"FE", {11.7695f, 4.7611f, 7.3573f, 0.3072f, 3.5222f, 15.3535f, 2.3045f, 76.8805f, 1.0369f}},
      {"FE+2", {11.0424f, 4.6538f, 7.374f, 0.3053f, 4.1346f, 12.0546f, 0.4399f, 31.2809f, 1.0097f}},
      {"U", {36.0228f, 0.5293f, 23.4128f, 3.3253f, 14.9491f, 16.0927f, 4.188f, 100.613f, 13.3966f}},
      {"O2-.", {4.758f, 7.831f, 3.637f, 30.05f, 0, 0, 0, 0, 1.594f}},
      {"", {0, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  RecordCollector listing;
  for (const Row& r : rows) {
    ScatteringFactors kind;
    SFCOEF(r.symbol, kind, listing);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(kind.sfa[static_cast<std::size_t>(i)], r.coef[2 * i]) << r.symbol;
      EXPECT_EQ(kind.sfb[static_cast<std::size_t>(i)], r.coef[2 * i + 1]) << r.symbol;
    }
    EXPECT_EQ(kind.sfc, r.coef[8]) << r.symbol;
  }
  // Hits write nothing to the listing; a miss writes a line, as MissesAndTheirMessages shows.
  EXPECT_TRUE(listing.records.empty());
}

// Each row holds fp then fpp for the five families in the comment's order, read through
// DISPCR..DISPAG by element row.
TEST(ScatteringTables, GivenDispersionAndNeutronRowsAreExact) {
  struct Row {
    const char* symbol;
    float pairs[10];  // Cr, Fe, Cu, Mo, Ag
  };
  const Row rows[] = {
      {"O", {0.09f, 0.073f, 0.069f, 0.052f, 0.047f, 0.032f, 0.008f, 0.006f, 0.003f, 0.004f}},
      {"FE", {-1.339f, 0.764f, -2.095f, 0.566f, -1.179f, 3.204f, 0.301f, 0.845f, 0.244f, 0.545f}},
      {"CU", {-0.795f, 1.196f, -1.129f, 0.888f, -2.019f, 0.589f, 0.263f, 1.266f, 0.265f, 0.826f}},
      {"MO", {-0.063f, 5.353f, -0.012f, 4.043f, -0.191f, 2.735f, -1.825f, 0.688f, -1.416f, 3.103f}},
      {"CF", {-16.272f, 27.898f, -11.641f, 22.785f, -6.798f, 16.93f, -7.683f, 5.107f, -7.638f, 8.246f}},
  };
  for (const Row& r : rows) {
    const int e = ElementRowOf(r.symbol);
    // A missing symbol stops the test here, because out-of-range rows read as zeros in these
    // lookups and would otherwise hide the miss.
    ASSERT_GT(e, 0) << r.symbol;
    const DispersionPair got[5] = {DISPCR(e), DISPFE(e), DISPCU(e), DISPMO(e), DISPAG(e)};
    for (int f = 0; f < 5; ++f) {
      EXPECT_EQ(got[f].fp, r.pairs[2 * f]) << r.symbol << " family " << f + 1;
      EXPECT_EQ(got[f].fpp, r.pairs[2 * f + 1]) << r.symbol << " family " << f + 1;
    }
  }
  struct Length {
    const char* symbol;
    float length;
  };
  // Elements written with 0 must read exactly 0. D. has its own length, apart from H.
  const Length lengths[] = {{"H", -0.374f}, {"D.", 0.667f}, {"LI", -0.203f}, {"C", 0.665f}, {"O", 0.58f},
                            {"SI", 0.415f}, {"TI", -0.337f}, {"V", -0.041f}, {"MN", -0.373f}, {"FE", 0.954f},
                            {"NI", 1.03f}, {"CU", 0.769f}, {"SM", -0.5f}, {"GD", 1.5f}, {"PB", 0.94f},
                            {"U", 0.861f}, {"PM", 0}, {"PO", 0}, {"AT", 0}, {"RN", 0}, {"FR", 0},
                            {"RA", 0}, {"AC", 0}, {"BK", 0}, {"CF", 0}};
  // NEUTLN takes the element row, not the symbol.
  for (const Length& l : lengths) EXPECT_EQ(NEUTLN(ElementRowOf(l.symbol)), l.length) << l.symbol;
}

// Every row of the data files is in the compiled tables, number for number.
TEST(ScatteringTables, DataFilesAreLoadedCompletely) {
  // The test skips rather than fails when the form-factor file is not found under the data folder.
  const std::filesystem::path folder = KESTREL_SHARED_DATA;
  if (!std::filesystem::exists(folder / "xray-form-factors.tsv")) GTEST_SKIP() << "data files not beside the checkout";
  // The first line is dropped as a header, and each later line is split at every tab. The text
  // after the last tab becomes the final cell, so an empty trailing cell is kept.
  auto rows = [](const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> result;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::vector<std::string> cells;
      std::size_t start = 0;
      for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        cells.push_back(line.substr(start, tab - start));
      }
      cells.push_back(line.substr(start));
      result.push_back(cells);
    }
    return result;
  };
  const auto ff = rows(folder / "xray-form-factors.tsv");
  // Row counts must match exactly, so a file with one row too many or too few fails even when the
  // shared rows agree.
  ASSERT_EQ(ff.size(), static_cast<std::size_t>(kFormFactorRows));
  for (std::size_t r = 0; r < ff.size(); ++r) {
    EXPECT_EQ(std::string(kFormFactorTable[r].symbol), Word4(ff[r][0])) << r + 1;
    // Cells 1..9 hold the coefficients, and std::stof rounds each to float, so equality compares
    // the compiled value with the file's text read the same way.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(kFormFactorTable[r].coef[i], std::stof(ff[r][1 + static_cast<std::size_t>(i)])) << ff[r][0];
  }
  const auto disp = rows(folder / "anomalous-dispersion.tsv");
  // Dispersion rows are counted against kDispersionRows but named through kElementSymbols from the
  // first row on. Cells alternate fp and fpp for each family.
  ASSERT_EQ(disp.size(), static_cast<std::size_t>(kDispersionRows));
  for (std::size_t r = 0; r < disp.size(); ++r) {
    EXPECT_EQ(std::string(kElementSymbols[r]), Word4(disp[r][0]));
    for (int f = 0; f < 5; ++f) {
      EXPECT_EQ(kDispersionTable[r][f].fp, std::stof(disp[r][1 + 2 * static_cast<std::size_t>(f)])) << disp[r][0];
      EXPECT_EQ(kDispersionTable[r][f].fpp, std::stof(disp[r][2 + 2 * static_cast<std::size_t>(f)])) << disp[r][0];
    }
  }
  const auto neut = rows(folder / "neutron-lengths.tsv");
  // The neutron file holds one length per element row, in cell 1.
  ASSERT_EQ(neut.size(), static_cast<std::size_t>(kElementRows));
  for (std::size_t r = 0; r < neut.size(); ++r) {
    EXPECT_EQ(std::string(kElementSymbols[r]), Word4(neut[r][0]));
    EXPECT_EQ(kNeutronLengths[r], std::stof(neut[r][1])) << neut[r][0];
  }
}

// WAVLEN ignores letter case, so "cu" gives the CU value, and the unknown anode "XX" gives the
// same value as CU.
TEST(ScatteringTables, WordLookups) {
  struct Wave {
    const char* anode;
    float wavelength;
  };
  const Wave waves[] = {{"CRA1", 2.2897f}, {"CU", 1.5418f}, {"CUA1", 1.54056f}, {"MOA1", 0.7093f},
                        {"AG", 0.5608f},   {"XX", 1.5418f}, {"cu", 1.5418f},    {"AGB", 0.49701f}};
  for (const Wave& w : waves) EXPECT_EQ(WAVLEN(w.anode), w.wavelength) << w.anode;

  struct Code {
    const char* word;
    int code;
  };
  // Blank and unknown geometry words give 0, the same code as DS, and " 1" gives 1.
  const Code geometries[] = {{"DS", 0}, {" 1", 1}, {"NE", 2}, {"GN", 3}, {"GH", 4}, {"  ", 0}, {"XY", 0}};
  for (const Code& g : geometries) EXPECT_EQ(GEOCOD(g.word), g.code) << g.word;
  // LATCOD returns its code as a float; a blank or unknown letter gives 1, the same as P.
  const Code lattices[] = {{" ", 1}, {"P", 1}, {"I", 2}, {"R", 3}, {"F", 4}, {"A", 5}, {"B", 6}, {"C", 7}, {"Q", 1}};
  for (const Code& l : lattices) EXPECT_EQ(LATCOD(l.word), static_cast<float>(l.code)) << l.word;
}

TEST(ScatteringTables, CoordinateTexts) {
  struct Case {
    const char* text;
    float value;
  };
  const Case cases[] = {{"1/2", 0.5f},   {"-1/3", -1.0f / 3.0f}, {"0.25", 0.25f}, {".125", 0.125f},
                        {"-.5", -0.5f},  {"1.5", 1.5f},          {"-1.5", -0.5f}, {"1", 0.0f},
                        {"3", 0.0f},     {"1.0", 0.0f},          {"", 0.0f},      {"  2/3   ", 2.0f / 3.0f},
                        {"-2/3", -2.0f / 3.0f}, {"0.3333", 0.3333f}};
  for (const Case& c : cases) {
    std::string text = c.text;
    // Each text is padded to eight columns before it is read.
    text.resize(8, ' ');
    EXPECT_EQ(RDFRAC1(text), c.value) << "'" << c.text << "'";
  }
  // The 24-character text is three eight-column fields, each read as RDFRAC1 reads one.
  const std::array<float, 3> xyz = RDFRAC("     1/2   -.125    0.25");
  EXPECT_EQ(xyz, (std::array<float, 3>{0.5f, -0.125f, 0.25f}));
}

// On a miss, SFCOEF leaves sfa unchanged, sets sfc to 999.9 and writes one listing line with the
// symbol as given, in its four-character form.
TEST(ScatteringTables, MissesAndTheirMessages) {
  RecordCollector listing;
  ScatteringFactors kind;
  kind.sfa = {1, 2, 3, 4};
  SFCOEF("fe", kind, listing);  // lower case is not in the table
  EXPECT_EQ(kind.sfc, 999.9f);
  EXPECT_EQ(kind.sfa, (std::array<float, 4>{1, 2, 3, 4}));
  EXPECT_EQ(listing.records, Records{" NO SCATTERING FACTOR TABLES EXIST FOR ELEMENTfe  "});
  // SFINDX needs the exact spelling, so "FE2+" misses with 0 while "FE+2" is found. The blank
  // symbol finds the last row.
  EXPECT_EQ(SFINDX("FE2+", listing), 0);
  EXPECT_GT(SFINDX("FE+2", listing), 0);
  EXPECT_EQ(SFINDX("", listing), kFormFactorRows);

  // Rows outside 1..kElementRows, including 0 and -3, read as zeros, as do the pairs of H and D.
  EXPECT_EQ(NEUTLN(0), 0.0f);
  EXPECT_EQ(NEUTLN(kElementRows + 1), 0.0f);
  EXPECT_EQ(DISPCU(ElementRowOf("H")).fp, 0.0f);  // H and D. have no pair
  EXPECT_EQ(DISPCU(ElementRowOf("D.")).fpp, 0.0f);
  EXPECT_EQ(DISPCU(-3).fp, 0.0f);
}

// ANODIS takes an anode word, a symbol and a geometry code. CUB and CUA2 select the Cu family.
// Geometry 2 returns only the neutron length, without looking up the anode, and stays silent for a
// symbol outside the element table. For geometry 0, an unknown anode or symbol gives zero terms
// and two listing lines, while H gives zeros with no message.
TEST(ScatteringTables, AnomalousDispersionLookups) {
  struct Case {
    const char* name;
    const char* anode;
    const char* symbol;
    int geometry;
    float delfr, delfi, neutron;
    Records messages;
  };
  const Case cases[] = {
      {"Cu family", "CU", "FE", 0, -1.179f, 3.204f, 0, {}},
      {"CUB is the Cu family", "CUB", "CU", 0, -2.019f, 0.589f, 0, {}},
      {"CUA2 is the Cu family", "CUA2", "O", 0, 0.047f, 0.032f, 0, {}},
      {"AG is family 5", "AG", "MO", 0, -1.416f, 3.103f, 0, {}},
      {"neutron length, anode not looked up", "XX", "FE", 2, 0, 0, 0.954f, {}},
      {"neutron job with an unknown symbol is silent", "CU", "FE+2", 2, 0, 0, 0, {}},
      {"unknown anode", "XX", "FE", 0, 0, 0, 0,
       {" THE ANODE **XX  **  IS NOT RECOGNIZED", " NO CORRECTION FOR ANOMALOUS DISPERSION WILL BE MADE"}},
      {"symbol outside the element table", "CU", "FE+2", 0, 0, 0, 0,
       {" SYMBOL ***FE+2*** IS NOT ALLOWED FOR ANOMALOUS DISPERSION", " NO CORRECTION FOR THIS ELEMENT WILL BE MADE"}},
      {"hydrogen has no pair", "CU", "H", 0, 0, 0, 0, {}},
  };
  // A fresh listing per case keeps one case's messages out of the next.
  for (const Case& c : cases) {
    RecordCollector listing;
    const AnomalousTerms t = ANODIS(c.anode, c.symbol, c.geometry, listing);
    EXPECT_EQ(t.delfr, c.delfr) << c.name;
    EXPECT_EQ(t.delfi, c.delfi) << c.name;
    EXPECT_EQ(t.neutron, c.neutron) << c.name;
    EXPECT_EQ(listing.records, c.messages) << c.name;
  }
}

}  // namespace
}  // namespace kestrel::calc
