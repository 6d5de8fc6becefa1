// Scattering and radiation tables of stage 1 and their lookups by 4-character word.
//
// Scattering-factor coefficients: International Tables for X-ray Crystallography Vol. IV
// (1974), Table 2.2B, of the kind refitted in International Tables for Crystallography Vol. C
// (1992), Table 6.1.1.4. Dispersion: S. Sasaki (1989), KEK Report 88-14, and EPDL97 (Cullen,
// Hubbell & Kissel 1997, UCRL-50400 Vol. 6). Neutron lengths: V. F. Sears (1992), Neutron
// News 3(3), 26-37. The numbers themselves are in scattering_data.cpp.
#include "calculator/scattering_tables.h"

#include <cmath>
#include <cstring>

#include "calculator/fmtmask.h"

namespace kestrel::calc {

// The rows come in groups of four per anode, in the order of the anode families. ANODIS relies on
// this and computes the family as (row - 1) / 4 + 1.
const RadiationRow kRadiationTable[kRadiationRows] = {
    {"CRA1", 2.2897f},  {"CRA2", 2.29361f}, {"CRB ", 2.0848f},  {"CR  ", 2.2909f},
    {"FEA1", 1.93604f}, {"FEA2", 1.93998f}, {"FEB ", 1.75653f}, {"FE  ", 1.9373f},
    {"CUA1", 1.54056f}, {"CUA2", 1.54439f}, {"CUB ", 1.39217f}, {"CU  ", 1.5418f},
    {"MOA1", 0.7093f},  {"MOA2", 0.71359f}, {"MOB ", 0.63225f}, {"MO  ", 0.7107f},
    {"AGA1", 0.55941f}, {"AGA2", 0.5638f},  {"AGB ", 0.49701f}, {"AG  ", 0.5608f},
};

std::string Word4(const std::string& text) {
  // "CU" becomes "CU  " and "COPPER" becomes "COPP", so all table comparisons work on exactly 4
  // characters.
  std::string word = text.substr(0, 4);
  word.resize(4, ' ');
  return word;
}

int RadiationRowOf(const std::string& anode) {
  const std::string word = Word4(anode);
  // Rows are numbered from 1, so 0 can mean "not found"; the std::string is compared with the name
  // field as a C string.
  for (int row = 1; row <= kRadiationRows; ++row) {
    if (word == kRadiationTable[row - 1].name) return row;
  }
  return 0;
}

float WAVLEN(const std::string& anode) {
  const int row = RadiationRowOf(anode);
  // An unknown name falls back to the same value as the "CU  " row.
  return row == 0 ? 1.5418f : kRadiationTable[row - 1].wavelength;
}

int GEOCOD(const std::string& geometry) {
  static const char* const kWords[] = {"DS  ", " 1  ", "NE  ", "GN  ", "GH  "};
  const std::string word = Word4(geometry);
  // The code is the word's position in kWords, so "NE  " gives 2. An unknown word also gives 0,
  // the same code as "DS".
  for (int code = 0; code < 5; ++code) {
    if (word == kWords[code]) return code;
  }
  return 0;  // blank, zero bytes and anything else
}

float LATCOD(const std::string& letter) {
  static const char kLetters[] = "PIRFABC";
  const std::string word = Word4(letter);
  // Only a single letter followed by three blanks counts; "PX" gives 1.
  if (word[1] != ' ' || word[2] != ' ' || word[3] != ' ') return 1.0f;
  const char* at = std::strchr(kLetters, word[0]);
  // strchr also finds the terminating zero, so the byte '\0' has to be rejected separately. For
  // 'F', at - kLetters is 3, so the code is 4.
  if (word[0] == '\0' || at == nullptr) return 1.0f;
  return static_cast<float>(at - kLetters + 1);
}

// Reads from right to left. The digits up to the first non-digit go into first; all digits further
// left go into second. For "1/3", first is 3 and second is 1, giving 1/3. For "-.125", first is
// 125 with 3 digits, the point sets decimal and the minus sets the sign, giving -0.125.
float RDFRAC1(const std::string& text) {
  long first = 0;
  long second = 0;
  long firstScale = 1;
  long secondScale = 1;
  int firstDigits = 0;
  bool inSecond = false;
  bool decimal = false;
  bool negative = false;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    const char c = *it;
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      if (!inSecond) {
        // Caps each part at 9 digits, so the running value and its scale stay within long.
        if (firstDigits < 9) {
          first += (c - '0') * firstScale;
          firstScale *= 10;
          ++firstDigits;
        }
      } else if (secondScale < 1000000000L) {
        second += (c - '0') * secondScale;
        secondScale *= 10;
      }
      continue;
    }
    inSecond = true;
    if (c == '.') decimal = true;
    if (c == '-') negative = true;
  }
  if (first == 0) return 0.0f;
  const double sign = negative ? -1.0 : 1.0;
  double value = decimal ? sign * (static_cast<double>(first) / std::pow(10.0, firstDigits) + static_cast<double>(second))
                         : sign * static_cast<double>(second) / static_cast<double>(first);
  float result = static_cast<float>(value);
  // For example, -4/3 gives -1.333, which is raised to -0.333.
  if (result < -1.0f) result += 1.0f;
  return result;
}

std::array<float, 3> RDFRAC(const std::string& texts) {
  std::string padded = texts;
  // Padding to 24 characters means substr never runs past the end of a short text; characters
  // after the 24th are ignored.
  padded.resize(24, ' ');
  return {RDFRAC1(padded.substr(0, 8)), RDFRAC1(padded.substr(8, 8)), RDFRAC1(padded.substr(16, 8))};
}

int SFINDX(const std::string& symbol, ListingSink& listing) {
  const std::string word = Word4(symbol);
  for (int row = 1; row <= kFormFactorRows; ++row) {
    if (word == kFormFactorTable[row - 1].symbol) return row;
  }
  // A miss is written to the listing before the function returns 0, so every caller that gets 0
  // has already reported it.
  WriteFormatted(listing, "(' NO SCATTERING FACTOR TABLES EXIST FOR ELEMENT',A4)", {word});
  return 0;
}

void SFCOEF(const std::string& symbol, ScatteringFactors& kind, ListingSink& listing) {
  const int row = SFINDX(symbol, listing);
  // The range test also guards the table index against any row SFINDX might return.
  if (row < 1 || row > kFormFactorRows) {
    kind.sfc = 999.9f;
    return;
  }
  const float* coef = kFormFactorTable[row - 1].coef;
  for (int i = 0; i < 4; ++i) {
    // The table stores the coefficients in a, b pairs; the even positions go to sfa and the odd
    // ones to sfb, and position 8 is c.
    kind.sfa[static_cast<std::size_t>(i)] = coef[2 * i];
    kind.sfb[static_cast<std::size_t>(i)] = coef[2 * i + 1];
  }
  kind.sfc = coef[8];
}

int ElementRowOf(const std::string& symbol) {
  const std::string word = Word4(symbol);
  for (int row = 1; row <= kElementRows; ++row) {
    if (word == kElementSymbols[row - 1]) return row;
  }
  return 0;
}

// Rows come from ElementRowOf, which is 1-based; 0 and any other row outside the table give 0.
float NEUTLN(int row) { return (row >= 1 && row <= kElementRows) ? kNeutronLengths[row - 1] : 0.0f; }

namespace {

DispersionPair Dispersion(int row, int family) {
  // Both indices are 1-based; a row or family outside the table gives 0, 0 rather than reading
  // past the array.
  if (row < 1 || row > kDispersionRows || family < 1 || family > kAnodeFamilies) return {0.0f, 0.0f};
  return kDispersionTable[row - 1][family - 1];
}

}  // namespace

DispersionPair DISPCR(int row) { return Dispersion(row, 1); }
DispersionPair DISPFE(int row) { return Dispersion(row, 2); }
DispersionPair DISPCU(int row) { return Dispersion(row, 3); }
DispersionPair DISPMO(int row) { return Dispersion(row, 4); }
DispersionPair DISPAG(int row) { return Dispersion(row, 5); }

AnomalousTerms ANODIS(const std::string& anode, const std::string& symbol, int geometry, ListingSink& listing) {
  AnomalousTerms terms;
  int family = 0;
  // Geometry 2 skips the anode lookup, so family stays 0 and the function returns the neutron
  // length before the switch.
  if (geometry != 2) {
    const int row = RadiationRowOf(anode);
    if (row == 0) {
      WriteFormatted(listing, "(' THE ANODE **',A4,'**  IS NOT RECOGNIZED',/,' NO CORRECTION FOR ANOMALOUS DISPERSION WILL BE MADE')",
                     {Word4(anode)});
      return terms;
    }
    // For example, "CUA2" is row 10, and (10 - 1) / 4 + 1 gives family 3, the copper column.
    family = (row - 1) / 4 + 1;
  }
  const int element = ElementRowOf(symbol);
  if (element == 0) {
    // For geometry 2, an unknown symbol gives zero terms without writing a listing line.
    if (geometry != 2) {
      WriteFormatted(listing, "(' SYMBOL ***',A4,'*** IS NOT ALLOWED FOR ANOMALOUS DISPERSION',/,' NO CORRECTION FOR THIS ELEMENT WILL BE MADE')",
                     {Word4(symbol)});
    }
    return terms;
  }
  if (geometry == 2) {
    terms.neutron = NEUTLN(element);
    return terms;
  }
  DispersionPair pair{0.0f, 0.0f};
  switch (family) {
    case 1: pair = DISPCR(element); break;
    case 2: pair = DISPFE(element); break;
    case 3: pair = DISPCU(element); break;
    case 4: pair = DISPMO(element); break;
    case 5: pair = DISPAG(element); break;
    default: break;
  }
  terms.delfr = pair.fp;
  terms.delfi = pair.fpp;
  return terms;
}

}  // namespace kestrel::calc
