// Reflection lines of one cell: generation by crystal class and centring in reciprocal space,
// sorting by 1/d, line positions in 2theta or energy, and the "DHKL Result" listing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/array1.h"

namespace kestrel::lattice {

inline constexpr int kMaxLines = 1080;              // size of the line list; reaching it is an overflow
// Index rows (h, k) and triples one generation may try before it ends as an overflow. A cell of
// 300 Angstrom edges takes about two million over the whole 2theta range of Cu radiation.
inline constexpr long kMaxIndexSteps = 20'000'000;
inline constexpr double kHalfDegree = 0.00872664626;  // radians of theta per degree of 2theta
inline constexpr double kDegree = 0.01745329252;      // radians per degree
inline constexpr double kTwoThetaPerRadian = 114.5916;  // degrees of 2theta per radian of theta
inline constexpr double kEnergyConstant = 6.19927;    // keV * Angstrom: E = 6.19927 / (d sin theta)
inline constexpr float kCosineCut = 5e-6f;            // smaller cosines of the cell angles are 0

// Crystal classes: position in the class list + 1; 0 while the class box holds typed text.
enum CrystalClassCode : int16_t {
  kClassTyped = 0,
  kTriclinic = 1,
  kMonoclinic = 2,
  kOrthorhombic = 3,
  kTetragonal = 4,
  kHexagonal = 5,
  kRhombohedral = 6,
  kCubic = 7,
};

// The class list and the lattice list, in list order, spelled as the lists show them.
inline constexpr std::array<const char*, 7> kClassNames = {
    "Triclinic", "Monoclinic ", "Orthorombic", "Tetragonal", "Hexagonal", "RhomoHedral", "Cubic"};
inline constexpr std::array<const char*, 7> kLatticeNames = {"P", "A", "B", "C", "I", "F", "R"};

// Messages of Calculate.
inline constexpr const char* kMsgInvalidCell = "Invalid cell or radiation!";
inline constexpr const char* kMsgTooManyLines =
    "More than 1080 lines obtained, please set a smaller angle range!";

// What a generation reads: the phase, the radiation and the position range.
struct LatticeSetting {
  std::array<float, 6> CellParams{};  // a, b, c in Angstrom; alpha, beta, gamma in degrees
  int16_t CrystalClass = 0;           // CrystalClassCode
  int16_t LatticeType = 0;            // 1 P, 2 A, 3 B, 4 C, 5 I, 6 F, 7 R; 0 typed text
  float RangeStart = 0;               // 2theta in degrees, or energy in keV
  float RangeEnd = 0;
  float LatticeWaveLength = 0;        // Angstrom (2theta mode)
  bool EnergyDispersive = false;
  double DetectorAngle = 0;           // 2theta of the detector in degrees (energy mode)
};

// The line list. Only a generation that ran to its end and whose positions were computed
// leaves it complete; matching refuses an incomplete list.
struct LineList {
  int16_t LineCount = 0;
  Array1<int16_t, kMaxLines> LineH, LineK, LineL;
  Array1<float, kMaxLines> LineInvD;  // 1/d in 1/Angstrom, single precision; the sort key
  Array1<double, kMaxLines> LinePos;  // 2theta in degrees, or energy in keV
  bool Complete = false;
};

enum class DhklOutcome {
  Done,      // every line in range generated and sorted by ascending 1/d
  Overflow,  // 1080 lines reached, or kMaxIndexSteps tried: generation stopped, the list is
             // unsorted and incomplete
  Invalid,   // no cell, radiation or index bounds to generate from: the list is untouched
};

// Whether the setting describes a cell and a radiation to generate from: positive edges,
// angles between 0 and 180 degrees that enclose a volume, a positive wavelength (2theta mode)
// or a detector angle between 0 and 360 degrees (energy mode), finite range values and index
// bounds below 32767.
bool ValidSetting(const LatticeSetting& setting);

// Generates the lines of the setting in the order of its class, keeps those in the 1/d range
// that the centring allows, and sorts them by ascending 1/d (lines of equal 1/d keep the order
// of the exchange sort). A zero index is never sign-flipped into a repeat, and of a Friedel
// pair (h k l, -h -k -l) one line is listed. Where the centring rules out the triple that the
// class enumerates for a family (the triples that the cell's metric, within the class's lattice
// symmetry, gives one spacing) but allows another member, that member is listed in its place,
// one with the fewest minus signs: (k h l) for an R lattice in the hexagonal class, 0 1 1 for
// the 1 1 0 of an A-centred cubic cell. Leaves LinePos alone and the list incomplete.
DhklOutcome Dhkl(const LatticeSetting& setting, LineList& lines);

// Position of a line of the given 1/d: 2theta in degrees (from sin theta by atan2, so a line
// at 180 degrees has a position), or its energy in keV.
double LinePosition(float invD, const LatticeSetting& setting);

// The texts of the window's controls that the listings repeat.
struct LatticeTexts {
  std::string SampleName;
  std::string ClassText, LatticeText;
  std::string a, b, c, alpha, beta, gamma;
  std::string RadiationText;
  std::string WaveLengthText;
  std::string StartText, EndText;
};

// The header of the "DHKL Result" listing (lines end in CR LF).
std::string DhklHeader(const LatticeTexts& texts, const LatticeSetting& setting);

// Calculate after the header: generation, then either the total, the column heading and one
// row a line (writing LinePos and completing the list) or the two overflow lines. An invalid
// setting changes nothing and returns an empty body.
struct DhklRun {
  DhklOutcome outcome = DhklOutcome::Invalid;
  std::string body;  // listing text following the header
};
DhklRun CalculateLines(const LatticeSetting& setting, LineList& lines);

}  // namespace kestrel::lattice
