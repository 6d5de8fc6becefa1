// Scattering and radiation tables of stage 1 and their lookups by 4-character word.
//
// Words are compared exactly (capitals, blanks significant); a text shorter than 4 characters
// is padded with blanks before the comparison. Every lookup by row number is bounds-checked:
// a row outside a table gives 0.
#pragma once

#include <array>
#include <string>

#include "calculator/seqfile.h"

namespace kestrel::calc {

constexpr int kRadiationRows = 20;
constexpr int kFormFactorRows = 214;
constexpr int kElementRows = 98;     // LI .. CF, then H and D.
constexpr int kDispersionRows = 96;  // LI .. CF: H and D. have no pair
constexpr int kAnodeFamilies = 5;    // 1 Cr, 2 Fe, 3 Cu, 4 Mo, 5 Ag

struct RadiationRow {
  char name[5];
  float wavelength;  // Å
};
struct FormFactorRow {
  char symbol[5];
  float coef[9];  // a1, b1, a2, b2, a3, b3, a4, b4, c
};
struct DispersionPair {
  float fp;   // f', electrons
  float fpp;  // f'', electrons
};

extern const RadiationRow kRadiationTable[kRadiationRows];
extern const FormFactorRow kFormFactorTable[kFormFactorRows];
extern const char kElementSymbols[kElementRows][5];
extern const float kNeutronLengths[kElementRows];  // 1E-12 cm; 0 = no length
extern const DispersionPair kDispersionTable[kDispersionRows][kAnodeFamilies];

// The first four characters of a text, padded with blanks.
std::string Word4(const std::string& text);

// Wavelength of an anode or line name (Å); 1.5418 (CU) when the name is not in the table.
float WAVLEN(const std::string& anode);
// Row 1..20 of the radiation table, 0 when absent.
int RadiationRowOf(const std::string& anode);
// Geometry word of the CO card: "DS" 0, " 1" 1, "NE" 2, "GN" 3, "GH" 4, anything else 0.
int GEOCOD(const std::string& geometry);
// Lattice letter: P 1, I 2, R 3, F 4, A 5, B 6, C 7, anything else 1; returned as a real.
float LATCOD(const std::string& letter);

// One 8-character coordinate text of an AT card: a decimal (0.25, -.125) or a fraction
// (1/3, -2/3); a value below -1 is raised by 1.
float RDFRAC1(const std::string& text);
// The three coordinate texts of an AT card (24 characters, columns 14-37).
std::array<float, 3> RDFRAC(const std::string& texts);

// Row 1..214 of the scattering-factor table; 0 and the listing line
// " NO SCATTERING FACTOR TABLES EXIST FOR ELEMENT" + symbol when absent.
int SFINDX(const std::string& symbol, ListingSink& listing);

// A kind's scattering-factor slots.
struct ScatteringFactors {
  std::array<float, 4> sfa{};
  std::array<float, 4> sfb{};
  float sfc = 0.0f;
};
// Copies the row of the symbol into the slots; on a miss sets sfc = 999.9 (the failure mark)
// and leaves the other slots as they were.
void SFCOEF(const std::string& symbol, ScatteringFactors& kind, ListingSink& listing);

// Row 1..98 of the element table, 0 when absent.
int ElementRowOf(const std::string& symbol);
// Neutron scattering length of an element row (1E-12 cm); 0 outside the table.
float NEUTLN(int row);
// Dispersion pair of an element row for one anode family; 0, 0 for rows without a pair.
DispersionPair DISPCR(int row);
DispersionPair DISPFE(int row);
DispersionPair DISPCU(int row);
DispersionPair DISPMO(int row);
DispersionPair DISPAG(int row);

struct AnomalousTerms {
  float delfr = 0.0f;   // f'
  float delfi = 0.0f;   // f''
  float neutron = 0.0f; // scattering length (geometry 2 only)
};
// Dispersion terms of a symbol for an anode, or its neutron length when geometry is 2; writes
// the anode and symbol messages to the listing where the tables hold no entry.
AnomalousTerms ANODIS(const std::string& anode, const std::string& symbol, int geometry, ListingSink& listing);

}  // namespace kestrel::calc
