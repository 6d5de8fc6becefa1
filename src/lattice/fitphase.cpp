// Cell ties of the fifteen Laue classes and the refinement codes a phase forces to 0.
#include "lattice/fitphase.h"

#include "lattice/fitcontrol.h"  // kProfileEdgeworth

namespace kestrel::lattice {

namespace {

// Fixed texts that the ties below write into the alpha, beta and gamma boxes.
constexpr const char* kRight = "90";
constexpr const char* kHexGamma = "120";

// Classes by their shared rules.
bool AnglesAllRight(int c) { return c == 3 || c == 4 || c == 5 || c == 10 || c == 11; }
// Classes 6 to 9 and 15 use hexagonal axes, so b equals a and the angles are 90, 90 and 120.
bool HexagonalAxes(int c) { return (c >= 6 && c <= 9) || c == 15; }
bool Tetragonal(int c) { return c == 4 || c == 5; }
bool Cubic(int c) { return c == 10 || c == 11; }
bool Rhombohedral(int c) { return c == 13 || c == 14; }

std::vector<CellTie> RightAngles() {
  return {{kBoxAlpha, -1, kRight}, {kBoxBeta, -1, kRight}, {kBoxGamma, -1, kRight}};
}
std::vector<CellTie> HexagonalAngles() {
  return {{kBoxAlpha, -1, kRight}, {kBoxBeta, -1, kRight}, {kBoxGamma, -1, kHexGamma}};
}

}  // namespace

// Angle steps come first and length steps after them. For example, class 5 sets alpha, beta and
// gamma to 90 and then gives b the text of a. Class 1, or any number outside 1..15, gives no
// steps.
std::vector<CellTie> ClassSelectionTies(int c) {
  std::vector<CellTie> ties;
  if (c == 2) ties = {{kBoxAlpha, -1, kRight}, {kBoxBeta, -1, kRight}};
  else if (AnglesAllRight(c)) ties = RightAngles();
  else if (HexagonalAxes(c)) ties = HexagonalAngles();
  else if (c == 12) ties = {{kBoxAlpha, -1, kRight}, {kBoxGamma, -1, kRight}};
  else if (Rhombohedral(c)) ties = {{kBoxBeta, kBoxAlpha}, {kBoxGamma, kBoxAlpha}};

  if (Tetragonal(c) || HexagonalAxes(c)) ties.push_back({kBoxB, kBoxA});
  else if (Cubic(c) || Rhombohedral(c)) ties.insert(ties.end(), {{kBoxB, kBoxA}, {kBoxC, kBoxA}});
  return ties;
}

std::vector<CellTie> CellChangeTies(int c, int changed) {
  // A changed angle puts the fixed angles back. Under rhombohedral axes the other two angles copy
  // the changed one instead: editing gamma in class 13 gives alpha and then beta from gamma.
  if (changed >= kBoxAlpha && changed <= kBoxGamma) {
    if (AnglesAllRight(c)) return RightAngles();
    if (HexagonalAxes(c)) return HexagonalAngles();
    if (c == 12) return {{kBoxAlpha, -1, kRight}, {kBoxGamma, -1, kRight}};
    if (Rhombohedral(c)) {
      std::vector<CellTie> ties;
      for (int box = kBoxAlpha; box <= kBoxGamma; ++box)
        if (box != changed) ties.push_back({box, changed});
      return ties;
    }
    return {};
  }
  // Any box number outside the six boxes gives no steps.
  if (changed < kBoxA || changed > kBoxC) return {};
  const bool abTied = Tetragonal(c) || HexagonalAxes(c);
  const bool allTied = Cubic(c) || (Rhombohedral(c) && changed != kBoxC);
  std::vector<CellTie> ties;
  // In cubic classes the edited length spreads to the other two. In tetragonal or hexagonal
  // classes, editing a copies it into b and editing b copies it into a, while c stays free.
  if (allTied) {
    for (int box = kBoxA; box <= kBoxC; ++box)
      if (box != changed) ties.push_back({box, changed});
  } else if (abTied && changed != kBoxC) {
    ties.push_back({changed == kBoxA ? kBoxB : kBoxA, changed});
  }
  return ties;
}

// The codes come in groups, in a fixed order. For example, no modulation, profile function 6 and
// class 3 give 7, 8, 9, 2, 13, 14, 15.
std::vector<int> ForcedZeroCodes(int16_t modulationOn, int16_t profileFunction, int16_t laueClass) {
  std::vector<int> codes;
  if (modulationOn == 0) codes.insert(codes.end(), {7, 8, 9});
  if (profileFunction != kProfileEdgeworth) codes.push_back(2);
  if ((laueClass >= 3 && laueClass <= 11) || laueClass == 15) codes.insert(codes.end(), {13, 14, 15});
  return codes;
}

}  // namespace kestrel::lattice
