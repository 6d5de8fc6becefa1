// Cell reduction: cleaning and ordering of the metric tensor, special conditions, the search,
// the reduced forms with their conventional cells, and the reduction block of both reports.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "indexing/reduction.h"
#include "platform/vbtext.h"

namespace kestrel::indexing {
namespace {

using Lines = std::vector<std::string>;

std::string Dec(double v, const char* mask = "0.0000") { return platform::FormatMask(v, mask); }

// Lines of `all` from the first one equal to `first` on.
Lines From(const Lines& all, const std::string& first) {
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == first) return Lines(all.begin() + static_cast<long>(i), all.end());
  return {};
}

// --- the two worked reductions, line by line ---

const Lines kWarning = {
    " The following unit cell reduction is ONLY valid if",
    " and ONLY IF the unit cell found is PRIMITIVE.",
    " If the unit cell found is not primitive, you have to",
    " convert the cell to a primitive one and run a cell ",
    " reduction program separately. ",
};

struct WorkedBlock {
  const char* name;
  double cell[6];
  Lines common;  // from the input cell to the system line, in both reports
  std::string conventionalEdgesCondensed, conventionalEdgesFull, conventionalAngles, volume;
};

// Monoclinic 5, 5.5, 9 Å, β = 120°: c is replaced by a + c (the eighth unimodular matrix of the
// search), form 33, conventional cell with the unique axis b and the long axis first.
// Triclinic 4, 6, 8 Å, 70°, 70°, 80°: c - a (the fifteenth matrix), form 44, written b, c, a.
const WorkedBlock kWorked[] = {
    {"monoclinic P, form 33",
     {5, 5.5, 9, 90, 120, 90},
     {" *** INPUT CELL ***",
      " A=  5.00000   B=   5.50000   C=  9.00000",
      " ALFA=  90.000   BETA=   120.000   GAMMA=  90.000",
      "  TOLERANCE=  0.0500",
      "      VOLUME OF INPUT CELL=  214.34",
      " *** REDUCED-CELL *** ",
      " A=  5.00000   B=   5.50000   C=  7.81025",
      " ALFA=  90.0000   BETA=   93.6705   GAMMA=  90.0000",
      "      VOLUME OF THE REDUCED CELL=  214.34   A3",
      "      REDUCED FORM NUMBER =  33   INT.TAB.1,SECT. 5.1",
      "       *** CONVENTIONAL CELL  (METRIC SYMMETRY) *** ",
      "      MONOCLINIC   P"},
     "  A=  7.81025       B=       5.50000   C=  5.00000",
     "  A=  7.81025   B=   5.50000   C=  5.00000",
     "  ALFA=  90.0000   BETA=   93.6705   GAMMA=  90.0000",
     "      VOLUME OF THE CONVENTIONAL CELL=  214.34   A3"},
    {"triclinic P, form 44",
     {4, 6, 8, 70, 70, 80},
     {" *** INPUT CELL ***",
      " A=  4.00000   B=   6.00000   C=  8.00000",
      " ALFA=  70.000   BETA=   70.000   GAMMA=  80.000",
      "  TOLERANCE=  0.0500",
      "      VOLUME OF INPUT CELL=  169.19",
      " *** REDUCED-CELL *** ",
      " A=  4.00000   B=   6.00000   C=  7.62304",
      " ALFA=  105.5343   BETA=   99.5432   GAMMA=  100.0000",
      "      VOLUME OF THE REDUCED CELL=  169.19   A3",
      "      REDUCED FORM NUMBER =  44   INT.TAB.1,SECT. 5.1",
      "       *** CONVENTIONAL CELL  (METRIC SYMMETRY) *** ",
      "      TRICLINIC   P"},
     "  A=  6.00000       B=       7.62304   C=  4.00000",
     "  A=  6.00000   B=   7.62304   C=  4.00000",
     "  ALFA=  99.5432   BETA=   100.0000   GAMMA=  105.5343",
     "      VOLUME OF THE CONVENTIONAL CELL=  169.19   A3"},
};

TEST(ReductionReport, WorkedCellsGiveTheWholeBlockInBothReports) {
  for (const auto& w : kWorked) {
    SCOPED_TRACE(w.name);
    const auto r = REDUCT(w.cell[0], w.cell[1], w.cell[2], w.cell[3], w.cell[4], w.cell[5]);
    Lines condensed = {""};
    condensed.insert(condensed.end(), w.common.begin(), w.common.end());
    condensed.insert(condensed.end(), {w.conventionalEdgesCondensed, w.conventionalAngles, w.volume});
    Lines full = kWarning;
    full.insert(full.end(), w.common.begin(), w.common.end());
    full.insert(full.end(), {w.conventionalEdgesFull, w.conventionalAngles, w.volume});
    EXPECT_EQ(r.condensed, condensed);
    EXPECT_EQ(r.full, full);
    EXPECT_EQ(r.search.MC, 1);
    EXPECT_EQ(r.search.diagonalSteps, 0);
  }
}

// The reduced tensors of the search itself, before the special conditions.
TEST(ReductionSearch, WorkedCellsAreFoundByTheFirstFittingMatrix) {
  struct Case {
    const char* name;
    double cell[6];
    MetricTensor input;  // after cleaning
    int inputType;
    MetricTensor reduced;
    int reducedType;
  };
  const Case cases[] = {
      {"monoclinic: c + a", {5, 5.5, 9, 90, 120, 90}, {25, 30.25, 81, 0, -22.5, 0}, 2,
       {25, 30.25, 61, 0, -2.5, 0}, 2},
      {"triclinic: c - a", {4, 6, 8, 70, 70, 80}, {16, 36, 64, 16.417, 10.9446, 4.1676}, 1,
       {16, 36, 58.1107, -12.2494, -5.0554, -4.1676}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MetricTensor G = TensorOfCell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
    EXPECT_EQ(TRANS(G), c.inputType);
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 2; ++i) EXPECT_NEAR(G.at(i, j), c.input.at(i, j), 5e-4);
    const MetricTensor before = G;
    Lines report;
    const auto s = NYCELL(G, kReductionTOL, report);
    EXPECT_EQ(G, before);
    EXPECT_TRUE(report.empty());
    EXPECT_EQ(s.MC, 1);
    EXPECT_EQ(s.ITYPE, c.reducedType);
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 2; ++i) EXPECT_NEAR(s.ST.at(i, j), c.reduced.at(i, j), 5e-4);
  }
}

TEST(ReductionSearch, ReducedCellIsAcceptedAsItStands) {
  // 4, 6, 8 Å with 100°, 100°, 95°: already reduced (type II).
  MetricTensor G = TensorOfCell(4, 6, 8, 100, 100, 95);
  TRANS(G);
  Lines report;
  const auto s = NYCELL(G, kReductionTOL, report);
  EXPECT_EQ(s.MC, 1);
  EXPECT_EQ(s.ST, G);
  EXPECT_TRUE(report.empty());
}

// --- cleaning and ordering ---

TEST(ReductionTensor, CleaningGivesOneSignAndZeroesRightAngles) {
  struct Case {
    const char* name;
    MetricTensor in, out;
    int ITYPE;
  };
  const Case cases[] = {
      {"all positive stay", {10, 20, 30, 1, 2, 3}, {10, 20, 30, 1, 2, 3}, 1},
      {"all negative stay", {10, 20, 30, -1, -2, -3}, {10, 20, 30, -1, -2, -3}, 2},
      {"one positive, two negative: magnitudes", {10, 20, 30, 1, -2, -3}, {10, 20, 30, 1, 2, 3}, 1},
      {"two positive, one negative: all negative", {10, 20, 30, 1, 2, -3}, {10, 20, 30, -1, -2, -3}, 2},
      {"a zero product makes type II", {10, 20, 30, 1, 0, 3}, {10, 20, 30, -1, 0, -3}, 2},
      {"cosine at 0.0001 counts as zero", {100, 100, 100, 0.01, 2, 3}, {100, 100, 100, 0, -2, -3}, 2},
      {"cosine just above 0.0001 stays", {100, 100, 100, 0.0101, 2, 3}, {100, 100, 100, 0.0101, 2, 3}, 1},
      {"product below 0.001 counts as zero", {0.0001, 0.0001, 1, 2, 3, 0.0009},
       {0.0001, 0.0001, 1, -2, -3, 0}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MetricTensor G = c.in;
    EXPECT_EQ(TRANS(G), c.ITYPE);
    EXPECT_EQ(G, c.out);
  }
}

TEST(ReductionTensor, OrderingSortsTheAxesAndCarriesTheirProducts) {
  // Lengths 1, 2, 3 for the axes x, y, z; the product of two axes names them: D of the ordered
  // tensor must be the product of its second and third axes.
  struct Case {
    const char* name;
    MetricTensor in, out;
  };
  // Products: xy = 0.12, xz = 0.13, yz = 0.23.
  const Case cases[] = {
      {"z y x", {3, 2, 1, 0.12, 0.13, 0.23}, {1, 2, 3, 0.23, 0.13, 0.12}},
      {"z x y", {3, 1, 2, 0.12, 0.23, 0.13}, {1, 2, 3, 0.23, 0.13, 0.12}},
      {"y x z", {2, 1, 3, 0.13, 0.23, 0.12}, {1, 2, 3, 0.23, 0.13, 0.12}},
      {"x y z", {1, 2, 3, 0.23, 0.13, 0.12}, {1, 2, 3, 0.23, 0.13, 0.12}},
      {"y z x", {2, 3, 1, 0.13, 0.12, 0.23}, {1, 2, 3, 0.23, 0.13, 0.12}},
      {"x z y", {1, 3, 2, 0.23, 0.12, 0.13}, {1, 2, 3, 0.23, 0.13, 0.12}},
      {"equal lengths keep their order", {2, 2, 1, 0.5, 0.6, 0.7}, {1, 2, 2, 0.7, 0.5, 0.6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MetricTensor G = c.in;
    ORDNA(G);
    EXPECT_EQ(G, c.out);
  }
}

TEST(ReductionTensor, MainConditionsWithinTolerance) {
  struct Case {
    const char* name;
    MetricTensor G;
    int ITYPE, MCZ;
  };
  const Case cases[] = {
      {"|D| within B/2 + TOL passes", {16, 36, 64, 18.04, 1, 1}, 1, 1},
      {"|D| beyond B/2 + TOL fails", {16, 36, 64, 18.06, 1, 1}, 1, 0},
      {"|E| beyond A/2 + TOL fails", {16, 36, 64, 1, -8.06, -1}, 2, 0},
      {"|F| beyond A/2 + TOL fails", {16, 36, 64, 1, 1, 8.06}, 1, 0},
      {"type II sum beyond (A + B)/2 + TOL fails", {16, 36, 64, -17, -7, -2.06}, 2, 0},
      {"the same sum is no condition for type I", {16, 36, 64, 17, 7, 2.06}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MCOND(c.G, kReductionTOL, c.ITYPE), c.MCZ);
  }
}

// Each special condition replaces the cell by another basis of the same lattice, so the volume
// stays; the values after the rule are worked by hand.
TEST(ReductionTensor, SpecialConditionsKeepTheLattice) {
  struct Case {
    const char* name;
    MetricTensor in;
    int ITYPE;
    MetricTensor out;
    int ITYPEafter;
  };
  const Case cases[] = {
      {"A = B: |D| > |E| swaps them", {20, 20, 30, -5, -2, -1}, 2, {20, 20, 30, -2, -5, -1}, 2},
      {"B = C: |E| > |F| swaps them", {16, 20, 20, -1, -5, -2}, 2, {16, 20, 20, -1, -2, -5}, 2},
      {"type II |D| = B/2", {16, 20, 30, -10, -1, -2}, 2, {16, 20, 30, 10, 3, 2}, 1},
      {"type II |E| = A/2", {16, 20, 30, -1, -8, -2}, 2, {16, 20, 30, 3, 8, 2}, 1},
      {"type II |F| = A/2", {16, 20, 30, -1, -2, -8}, 2, {16, 20, 30, 3, 2, 8}, 1},
      {"type II sum = (A + B)/2", {16, 20, 30, -9, -4, -5}, 2, {16, 20, 30, -6, -7, -5}, 2},
      {"type I |D| = B/2", {16, 20, 30, 10, 1, 3}, 1, {16, 20, 30, 10, 2, 3}, 1},
      {"type I |E| = A/2", {16, 20, 30, 1, 8, 3}, 1, {16, 20, 30, 2, 8, 3}, 1},
      {"type I |F| = A/2", {16, 20, 30, 1, 3, 8}, 1, {16, 20, 30, 2, 3, 8}, 1},
      {"nothing applies", {16, 20, 30, -3, -4, -5}, 2, {16, 20, 30, -3, -4, -5}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MetricTensor G = c.in;
    int itype = c.ITYPE;
    SCOND(G, kReductionTOL, itype);
    EXPECT_EQ(G, c.out);
    EXPECT_EQ(itype, c.ITYPEafter);
    EXPECT_NEAR(VOLSUB(G), VOLSUB(c.in), 1e-9 * VOLSUB(c.in));
  }
}

// --- reduced forms and conventional cells ---

struct FormCase {
  const char* name;
  MetricTensor reduced;
  int NVTYP, LATT;
  const char* systemLine;
  // Conventional cell to four decimals ("" not checked), and its volume over the reduced one.
  const char* cell[6];
  double volumeRatio;
};

// The tensors of the reduced forms; the conventional cells are those of the lattices they were
// made from (worked by hand: the monoclinic C cell 6, 8, 5.5 Å, β = 105° has the primitive cell
// a = b = 5 Å with a·b = -7, a·c = b·c = -4.2705 Å², and so on).
const FormCase kForms[] = {
    {"equal edges, not form 4: monoclinic C", {25, 25, 25, -2.6047, -2.6047, -7.0}, 14, 7,
     "      MONOCLINIC   C", {"6.0000", "8.0000", "5.0000", "90.0000", "99.9999", "90.0000"}, 2},
    {"A = B: monoclinic C", {25, 25, 30.25, -4.2705, -4.2705, -7.0}, 14, 7,
     "      MONOCLINIC   C", {"6.0000", "8.0000", "5.5000", "90.0000", "104.9999", "90.0000"}, 2},
    {"B = C: monoclinic C", {20.25, 42.5, 42.5, -18.0, -1.3727, -1.3727}, 25, 7,
     "      MONOCLINIC   C", {"7.0000", "11.0000", "4.5000", "90.0000", "95.0000", "90.0000"}, 2},
    {"rhombohedral, equal products", {20, 20, 20, -4, -4, -4}, 4, 2, "      RHOMBOHEDRAL   R",
     {"", "", "", "90.0000", "90.0000", "120.0000"}, 3},
    {"tetragonal I", {20, 20, 20, -9, -9, -2}, 6, 5, "      TETRAGONAL   I",
     {"4.6904", "4.6904", "6.0000", "90.0000", "90.0000", "90.0000"}, 2},
    {"hexagonal P", {20, 20, 35, 0, 0, -10}, 12, 9, "      HEXAGONAL   P",
     {"4.4721", "4.4721", "5.9161", "90.0000", "90.0000", "120.0000"}, 1},
    {"orthorhombic C", {20, 20, 35, 0, 0, -4}, 13, 10, "      ORTHORHOMBIC   C",
     {"", "", "5.9161", "90.0000", "90.0000", "90.0000"}, 2},
    {"orthorhombic C, small products are zero", {20, 27, 27, -4, -0.02, -0.02}, 23, 10,
     "      ORTHORHOMBIC   C", {"", "", "", "", "", ""}, 2},
    {"orthorhombic P: axes b, c, a", {16, 25, 36, 0, 0, 0}, 32, 13, "      ORTHORHOMBIC   P",
     {"5.0000", "6.0000", "4.0000", "90.0000", "90.0000", "90.0000"}, 1},
    {"monoclinic C after the centring step", {20, 27, 35, -12, -8.5, -3}, 43, 7,
     "      MONOCLINIC   C", {"", "", "", "90.0000", "", "90.0000"}, 2},
    {"no special form: triclinic P", {20, 27, 35, -4, -3, 0}, 44, 11, "      TRICLINIC   P",
     {"", "", "", "", "", ""}, 1},
};

TEST(ReducedForm, TensorsOfTheFormsGiveTheirLatticeAndConventionalCell) {
  for (const auto& f : kForms) {
    SCOPED_TRACE(f.name);
    MetricTensor G = f.reduced;
    const int itype = TRANS(G);
    ASSERT_EQ(G, f.reduced);
    const auto c = ConventionalCell(G, itype, kReductionTOL);
    EXPECT_EQ(c.form.NVTYP, f.NVTYP);
    EXPECT_EQ(c.form.LATT, f.LATT);
    EXPECT_EQ(std::string(LatticeSystemText(c.form.LATT)) + "  " + LatticeLetter(c.form.LATT),
              f.systemLine);
    const double got[6] = {c.cell.a, c.cell.b, c.cell.c, c.cell.alpha, c.cell.beta, c.cell.gamma};
    for (int i = 0; i < 6; ++i)
      if (*f.cell[i]) {
        EXPECT_EQ(Dec(got[i]), f.cell[i]) << "constant " << i;
      }
    EXPECT_NEAR(c.volume, f.volumeRatio * VOLSUB(G), 1e-6 * c.volume);
  }
}

TEST(ReducedForm, CentringStepGivesTheMonoclinicAngle) {
  const auto c = ConventionalCell({20, 27, 35, -12, -8.5, -3}, 2, kReductionTOL);
  ASSERT_EQ(c.form.NVTYP, 43);
  EXPECT_EQ(Dec(c.cell.beta, "0.00"), "126.42");
}

// Whole reductions of cells whose reduced forms are centred cubic and rhombohedral. The cubic F
// edge is √40 = 6.3245553 for the exact primitive edge √20; the rounded-up edge 4.47214 gives
// 6.3245606.
TEST(ReducedForm, CentredCellsFromTheirPrimitiveCells) {
  struct Case {
    const char* name;
    double cell[6];
    int NVTYP;
    std::string system;
    std::string edges, angles, volume, reducedVolume;
  };
  const Case cases[] = {
      {"cubic F", {4.47214, 4.47214, 4.47214, 60, 60, 60}, 1, "      CUBIC   F",
       "  A=  6.32456   B=   6.32456   C=  6.32456", "  ALFA=  90.0000   BETA=   90.0000   GAMMA=  90.0000",
       "      VOLUME OF THE CONVENTIONAL CELL=  252.98   A3", "      VOLUME OF THE REDUCED CELL=  63.25   A3"},
      {"rhombohedral on hexagonal axes", {5, 5, 5, 70, 70, 70}, 2, "      RHOMBOHEDRAL   R",
       "  A=  5.73576   B=   5.73576   C=  11.23846", "  ALFA=  90.0000   BETA=   90.0000   GAMMA=  120.0000",
       "      VOLUME OF THE CONVENTIONAL CELL=  320.20   A3", "      VOLUME OF THE REDUCED CELL=  106.73   A3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rr = REDUCT(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
    ASSERT_TRUE(rr.conventionalWritten);
    EXPECT_EQ(rr.conventional.form.NVTYP, c.NVTYP);
    const Lines tail = From(rr.full, c.system);
    ASSERT_EQ(tail.size(), 4u);
    EXPECT_EQ(tail[1], c.edges);
    EXPECT_EQ(tail[2], c.angles);
    EXPECT_EQ(tail[3], c.volume);
    EXPECT_EQ(From(rr.full, c.reducedVolume).size(), 7u);
  }
}

TEST(ReducedForm, CellPlacesTheUniqueAxis) {
  struct Case {
    const char* name;
    MetricTensor G;
    int LATT;
    double cell[6];
  };
  // Lengths 4, 5, 6 Å; a product of -5 between a and b is γ = 104.4775°.
  const Case cases[] = {
      {"monoclinic, angle between a and b: to beta, b and c exchanged", {16, 25, 36, 0, 0, -5}, 7,
       {4, 6, 5, 90, 104.4775, 90}},
      {"monoclinic, angle between b and c: to beta, a and b exchanged", {16, 25, 36, -7.5, 0, 0}, 14,
       {5, 4, 6, 90, 104.4775, 90}},
      {"monoclinic, angle between a and c stays", {16, 25, 36, 0, -6, 0}, 7,
       {4, 5, 6, 90, 104.4775, 90}},
      {"hexagonal, 120 degrees between b and c: a and c exchanged", {36, 25, 25, -12.5, 0, 0}, 9,
       {5, 5, 6, 90, 90, 120}},
      {"hexagonal, 120 degrees between a and c: b and c exchanged", {25, 36, 25, 0, -12.5, 0}, 9,
       {5, 5, 6, 90, 90, 120}},
      {"no lattice type: nothing moves", {16, 25, 36, 0, 0, -5}, 0, {4, 5, 6, 90, 90, 104.4775}},
      {"cosine below 0.0001 is exactly 90", {16, 25, 36, 0.0029, 0, -5}, 7,
       {4, 6, 5, 90, 104.4775, 90}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto k = Cell(c.G, kReductionGRAD, c.LATT);
    const double got[6] = {k.a, k.b, k.c, k.alpha, k.beta, k.gamma};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Dec(got[i]), Dec(c.cell[i])) << "constant " << i;
  }
}

// --- the search beyond one pass, and cells without volume ---

TEST(ReductionSearch, FarCellNeedsTheSpaceDiagonal) {
  // The reduced triclinic cell 4, 6, 8 Å, 100°, 100°, 95° seen through c' = c - 4a - 4b: one
  // pass with entries up to 3 cannot undo it, the space diagonal a + b + c' = c - 3a - 3b can.
  MetricTensor G0 = TensorOfCell(4, 6, 8, 100, 100, 95);
  const MetricTensor far = TCELL(G0, AxisMatrix{{{1, 0, 0}, {0, 1, 0}, {-4, -4, 1}}});
  Lines report;
  const auto s = NYCELL(far, kReductionTOL, report);
  EXPECT_EQ(s.MC, 1);
  EXPECT_GE(s.diagonalSteps, 1);
  EXPECT_EQ(report, Lines(static_cast<std::size_t>(s.diagonalSteps), " SPACE DIAGONAL TEST "));
  MetricTensor reduced = s.ST;
  int itype = s.ITYPE;
  SCOND(reduced, kReductionTOL, itype);
  TRANS(G0);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 2; ++i) EXPECT_NEAR(reduced.at(i, j), G0.at(i, j), 1e-6);
}

TEST(ReductionSearch, GivesUpAfterThreeSpaceDiagonals) {
  // c' = c + 30a + 30b is out of reach of three space-diagonal steps.
  const MetricTensor G0 = TensorOfCell(4, 6, 8, 100, 100, 95);
  const MetricTensor far = TCELL(G0, AxisMatrix{{{1, 0, 0}, {0, 1, 0}, {30, 30, 1}}});
  Lines report;
  const auto s = NYCELL(far, kReductionTOL, report);
  EXPECT_EQ(s.MC, 0);
  EXPECT_EQ(report, Lines(3, " SPACE DIAGONAL TEST "));
  // The input is handed back, cleaned and ordered, not the tensor of the last space diagonal.
  MetricTensor ordered = far;
  EXPECT_EQ(s.ITYPE, TRANS(ordered));
  ORDNA(ordered);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(s.ST.at(i, j), ordered.at(i, j)) << i << " " << j;
}

// An indexed cell that three space-diagonal steps cannot reduce: the reduced cell written is
// the input cell with its axes ordered, never a cell with a longer axis than the input has.
TEST(ReductionReport, UnreducedIndexedCellStandsAsItsOrderedInput) {
  const double cell[6] = {16.4507, 4.3508, 11.6565, 50.19, 90.006, 133.17};
  const auto r = REDUCT(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
  ASSERT_EQ(r.search.MC, 0);
  EXPECT_FALSE(From(r.full, " SPACE DIAGONAL TEST ").empty());
  const CellConstants& k = r.reducedCell;
  EXPECT_NEAR(k.a, 4.3508, 1e-9);
  EXPECT_NEAR(k.b, 11.6565, 1e-9);
  EXPECT_NEAR(k.c, 16.4507, 1e-9);
  EXPECT_NEAR(r.reducedVolume, r.inputVolume, 1e-9 * r.inputVolume);
  EXPECT_EQ(From(r.condensed, " *** REDUCED-CELL *** ").at(1), " A=  4.35080   B=   11.65650   C=  16.45070");
}

TEST(ReductionReport, UnreducedCellWarnsAndStillWritesTheBlock) {
  const MetricTensor G0 = TensorOfCell(4, 6, 8, 100, 100, 95);
  const auto far = Cell(TCELL(G0, AxisMatrix{{{1, 0, 0}, {0, 1, 0}, {30, 30, 1}}}), kReductionGRAD, 0);
  const auto r = REDUCT(far.a, far.b, far.c, far.alpha, far.beta, far.gamma);
  EXPECT_EQ(r.search.MC, 0);
  const Lines warned = From(r.full, " SPACE DIAGONAL TEST ");
  ASSERT_GE(warned.size(), 4u);
  EXPECT_EQ(warned[3], "      .... WARNING IMPOSSIBLE DATA.....");
  EXPECT_EQ(From(r.condensed, "      .... WARNING IMPOSSIBLE DATA.....").size(), 11u);
  EXPECT_TRUE(r.conventionalWritten);
}

// Cells without volume: flat, zero edge, impossible angles, not a number. The warning stands in
// both reports, the reduced cell is written, the form and conventional cell are left out, and
// every number in the reports is finite.
TEST(ReductionReport, CellWithoutVolumeIsImpossibleData) {
  struct Case {
    const char* name;
    double cell[6];
  };
  const Case cases[] = {
      {"flat: c = a + b", {5, 5, 5, 60, 60, 120}},
      {"zero edge", {0, 5, 6, 90, 90, 90}},
      {"angles that close no cell", {5, 5, 5, 10, 10, 100}},
      {"zero angle", {5, 6, 7, 0, 90, 90}},
      {"not a number", {NAN, 5, 6, 90, 90, 90}},
      {"infinite edge", {INFINITY, 5, 6, 90, 90, 90}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    const auto r = REDUCT(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(r.degenerate);
    EXPECT_FALSE(r.conventionalWritten);
    for (const Lines* report : {&r.full, &r.condensed}) {
      const Lines tail = From(*report, "      .... WARNING IMPOSSIBLE DATA.....");
      ASSERT_EQ(tail.size(), 5u);
      EXPECT_EQ(tail[1], " *** REDUCED-CELL *** ");
      EXPECT_EQ(tail[4].rfind("      VOLUME OF THE REDUCED CELL=", 0), 0u);
      for (const auto& line : *report) {
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
        EXPECT_EQ(line.find("SPACE DIAGONAL"), std::string::npos) << line;
      }
    }
  }
}

// --- random cells against an independent Niggli reduction ---

// The fixture holds 200 random cells, each a reduced cell clear of every tolerance test seen
// through a unimodular matrix within the search range, with cctbx's Niggli cell of it
// (tests/indexing/make_reduction_reference.py). For such cells the reduced cell of the search
// and the special conditions is the Niggli cell: the six reduced constants a, b, c, α, β, γ are
// compared within 1e-4 relative; the form is 31 (all angles acute) or 44.
TEST(ReductionReference, RandomCellsMatchTheNiggliCellOfCctbx) {
  std::ifstream in(std::string(KESTREL_SOURCE_DIR) + "/tests/indexing/data/reduction_reference.tsv");
  ASSERT_TRUE(in) << "reference file missing";
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double v[12];
    int form = 0;
    for (double& x : v) fields >> x;
    fields >> form;
    ASSERT_TRUE(fields) << line;
    SCOPED_TRACE(line);
    const auto r = REDUCT(v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(r.search.MC, 1);
    EXPECT_EQ(r.search.diagonalSteps, 0);
    const CellConstants& k = r.reducedCell;
    const double got[6] = {k.a, k.b, k.c, k.alpha, k.beta, k.gamma};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], v[6 + i], 1e-4 * v[6 + i]) << "constant " << i;
    EXPECT_EQ(r.conventional.form.NVTYP, form);
    ++cases;
  }
  EXPECT_EQ(cases, 200);
}

}  // namespace
}  // namespace kestrel::indexing
