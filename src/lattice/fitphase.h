// The phase of the fitting-program control file: its fifteen Laue classes, the ties that keep
// a typed cell consistent with the class, and the refinement codes that a phase forces to 0.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrel::lattice {

// Laue classes, numbered from 1 in list order.
inline constexpr const char* kLaueClassNames[15] = {
    "Triclinic",
    "Monoclinic 2/M, Unique c",
    "Orthorombic MMM",
    "Tetragonal 4/M",
    "Tetragonal 4/MMM",
    "Trigonal -3, Hexag. axes",
    "Trigonal -3M, Hexag. axes",
    "Hexagonal 6/M",
    "Hexagonal 6/MMM",
    "Cubic M-3",
    "Cubic M-3M",
    "Monoclinic 2/M,Unique b",
    "Trigonal-3, Rhombo. axes",
    "Trigonal-3M, Rhombo. axes",
    "Trigonal-31M, Hexag. axes",
};

// The six cell boxes.
enum CellBox { kBoxA = 0, kBoxB, kBoxC, kBoxAlpha, kBoxBeta, kBoxGamma };

// One step of a tie: `box` takes the text of box `from`, or the fixed text when `from` is -1.
struct CellTie {
  int box;
  int from = -1;
  const char* fixed = nullptr;
  bool operator==(const CellTie&) const = default;
};

// Steps run when a class is chosen, in order.
std::vector<CellTie> ClassSelectionTies(int laueClass);

// Steps run after box `changed` (a CellBox) changed under the class, in order. A fixed angle
// gets its fixed text back, so it cannot be edited.
std::vector<CellTie> CellChangeTies(int laueClass, int changed);

// Refinement codes (numbered 1..16 as in the PAR line) that a phase forces to "0", in order:
// d1, d2, d3 without modulation; e2 unless the profile function is the Edgeworth series;
// alpha, beta, gamma for the classes whose angles are fixed.
std::vector<int> ForcedZeroCodes(int16_t modulationOn, int16_t profileFunction, int16_t laueClass);

}  // namespace kestrel::lattice
