// Refinement driver of a handed trial cell: least-squares cycles against the observed lines,
// cell constants and deviations, figures of merit, higher-symmetry tests of an orthorhombic
// result, the acceptance test with a repeat on all lines, and the verdict with its advice.
#include <algorithm>
#include <cmath>

#include "indexing/reduction.h"  // REDUCT
#include "indexing/refine.h"
#include "indexing/treor.h"
#include "platform/vbtext.h"  // ShortForm, FreeForm

namespace kestrel::indexing {

namespace {

constexpr double SymTol = 0.00015;
// Far more restarts of the main loop than the symmetry tests and the repeat can ask for.
constexpr int kMaxMainLoopRuns = 16;
// Largest index of the line generation whatever the card's CEM: beyond it the passes of a
// triclinic cell would take minutes.
constexpr double kMaxIndex = 200;

std::string Two(const std::string& s) { return "  " + s; }
std::string Cell(double v) { return Mask(v, "##0.000000"); }

// Lattice-window class of a crystal system (1 triclinic .. 7 cubic); 0 for none.
int LatticeClassOf(int system) {
  switch (system) {
    case 1: return 7;
    case 2: return 4;
    case 3: return 3;
    case 4: return 5;
    case 5: return 2;
    case 6: return 1;
    default: return 0;
  }
}

}  // namespace

// The working data of one call of TREOD.
class RefineDriver {
 public:
  explicit RefineDriver(Treor90& t) : t_(t), s(t.s) {}
  void run();

 private:
  enum class Next { Restart, Done };

  bool indexLimits();
  bool makePass();
  bool leastSquaresCycle();
  bool finalCycle();
  bool notRefinedCell();
  void cellSummary(ReportText& o, bool full);
  void meritCall();
  bool meetsAcceptance() const;
  bool symmetryTest();
  void clearCell();
  void restoreLines();
  void drop(bool writeLine);
  void verdict();
  void advice();

  Treor90& t_;
  JobState& s;
  ReportText& out() { return t_.out; }
  ReportText& cds() { return t_.cds; }

  RefinementLineTable table;
  Matrix6 AMZ, S66;
  Vector6 BMZ;
  double SearchLimit = 0, SQ20 = 0, SQ30 = 0, SQFI = 0;
  int N20Z = 0, N30Z = 0, NFI = 0;
  int CycleCount = 0;
  int NEKVZ = 0;
  double V2Z = 0;
  CellWithSigma cell;
  MeritResult merit;
  int IPRINT = 0, ISTAY = 0, MeritPass = 0, OrthoAccepted = 0, LinesReplaced = 0;
  Array1<double, 100> SavedLines;
  Array1<std::string, 100> SavedTags;
  int SavedLineCount = 0;
  // The orthorhombic form that met the acceptance test before a symmetry test changed it.
  QuadraticForm OrthoForm;
  bool symmetryChanged = false;
  bool skipSymmetryTests = false;
};

void Treor90::TREOD() { RefineDriver(*this).run(); }

// --- main loop ---

void RefineDriver::run() {
  s.RefineOutcome = 1;
  SavedLineCount = s.LineCount;
  if (s.CrystalSystem == 5 && std::abs(s.A.A13) <= s.D1) {
    s.A.A13 = 0;
    s.CrystalSystem = 3;
  }
  if (s.LineCount < 1) {
    drop(true);
    return;
  }
  clearCell();
  for (int runs = 0; runs < kMaxMainLoopRuns; ++runs) {
    // The repeat on all lines starts with the refined cell of the run before it: when none of
    // its cycles is adopted, the form is still that cell's, and its summary stands.
    if (IPRINT == 1) out().line(" CYCLE RESULTS");
    if (ISTAY == 1) cds().line(" CYCLE RESULTS");
    CycleCount = s.RefineCycles;
    if (!indexLimits()) {
      drop(true);
      return;
    }
    SQ30 = s.LineCount >= 30 ? s.ObsSinSq(30) : 0;
    SQ20 = s.LineCount >= 20 ? s.ObsSinSq(20) : 0;

    for (;;) {
      if (!makePass()) {  // the job's refinement work is used up
        drop(false);
        return;
      }
      if (s.RefineCycles == 0) break;
      if (CycleCount > 0) {
        --CycleCount;
        leastSquaresCycle();
      } else if (!finalCycle()) {
        return;
      }
    }

    // Figure-of-merit stage.
    if (NEKVZ == 0) {
      if (!notRefinedCell()) return;
      meritCall();
    } else {
      MeritPass = 0;
      if (IPRINT == 1) cellSummary(out(), true);
      if (ISTAY != 0) cellSummary(cds(), false);
      meritCall();
    }
    // A cell good enough to be shown is written again, now with its summary and line table.
    if (++MeritPass == 1 && merit.IPRINTB != 0) {
      if (merit.IPRINTB == 1) IPRINT = 1;
      if (IPRINT == 1) cellSummary(out(), true);
      if (ISTAY != 0) cellSummary(cds(), false);
      meritCall();
      ++MeritPass;
    }

    if (s.CrystalSystem == 3 && !skipSymmetryTests && symmetryTest()) {
      // The cell of the orthorhombic form says nothing of the new one: a new form whose first
      // cycle is not adopted is written as a cell that was not refined.
      clearCell();
      continue;
    }

    if (!meetsAcceptance()) {
      if (OrthoAccepted == 1 && symmetryChanged) {
        // The higher-symmetry form failed: the orthorhombic form that passed is taken up again,
        // with the lines it passed on, and judged without a further symmetry test.
        s.A = OrthoForm;
        s.CrystalSystem = 3;
        s.RefineCycles = 3;
        symmetryChanged = false;
        skipSymmetryTests = true;
        clearCell();
        continue;
      }
      restoreLines();
      // An orthorhombic result that passed, failed in a higher system and failed again when
      // taken up as it was ends the hand-off with the advice alone.
      if (OrthoAccepted == 1) advice();
      return;
    }
    if (ISTAY == 0) {
      ISTAY = 1;
      s.RefineCycles = 3;
      for (const char* line : {"   THIS MAY BE THE SOLUTION !!! ",
                               "   THE REFINEMENT OF THE CELL WILL NOW BE REPEATED ",
                               "   THREE CYCLES MORE. --- GOOD LUCK !"})
        out().line(line);
      for (const char* line : {"   THIS MAY BE THE SOLUTION !!! ",
                               "   THE REFINEMENT OF THE CELL WILL NOW BE REPEATED ",
                               "   THREE CYCLES MORE. --- GOOD LUCK !"})
        cds().line(line);
      for (int i = 1; i <= s.LineCount; ++i) {
        SavedLines(i) = s.ObsSinSq(i);
        SavedTags(i) = s.TAGUT(i);
      }
      for (int i = 1; i <= s.AllLineCount; ++i) {
        s.ObsSinSq(i) = s.AllLines(i);
        s.TAGUT(i) = s.SQDI(i);
      }
      LinesReplaced = 1;
      s.LineCount = s.AllLineCount;
      continue;
    }
    verdict();
    return;
  }
  drop(true);
}

// Index limits from the search limit and the form. A coefficient that is not positive
// describes no cell; the limits never go beyond the index that the largest admissible edge CEM
// allows, so a coefficient near zero cannot make them run away.
bool RefineDriver::indexLimits() {
  SearchLimit = 2 * s.D2 + s.ObsSinSq(s.LineCount);
  if (!(SearchLimit > 0) || !(s.WAVE > 0)) return false;
  const double capValue = 2 * std::max(s.CEM, 1.0) * std::sqrt(SearchLimit) / s.WAVE + 1;
  const int cap = static_cast<int>(std::min(capValue, kMaxIndex));
  return IndexLimits(s.A, s.CrystalSystem, SearchLimit, cap, s.MaxH, s.MaxK, s.MaxL);
}

// One pass: the calculated lines up to the search limit, matched and entered into the table.
// False when the job's refinement work ran out first (a line within the limit is charged with
// the table it is looked up in).
bool RefineDriver::makePass() {
  table.clear();
  int h = 0, k = 0, l = 0;
  N20Z = N30Z = NFI = 0;
  SQFI = s.ObsSinSq(s.LineCount);
  const bool refining = s.RefineCycles != 0;
  for (;;) {
    double SSQT = 0;
    int IAZ = 0;
    PW50(s.A, s.CrystalSystem, s.MaxH, s.MaxK, s.MaxL, h, k, l, SSQT, IAZ);
    if (IAZ == 0) break;
    if (!t_.spendRefinement(SSQT > SearchLimit ? 1 : 1 + table.N2Z())) return false;
    if (SSQT > SearchLimit) continue;
    double SSQTO1 = 0;
    PW51(SSQT, s.ObsSinSq, s.LineCount, s.SSQTL, s.D1, s.D2, SSQTO1, IAZ);
    if (SSQT <= SQFI && PW80(SSQT, table, h, k, l, s.CrystalSystem) == 0) {
      ++NFI;
      if (SSQT <= SQ30) ++N30Z;
      if (SSQT <= SQ20) ++N20Z;
    }
    if (IAZ == 0) continue;
    double value = refining ? SSQTO1 : SSQT;
    PW53(value, table, h, k, l, s.CrystalSystem);
  }
  return true;
}

// One least-squares cycle; a solution that is singular, moves A11 or A22 by more than 0.001
// or makes a used diagonal coefficient zero or negative is not adopted and ends the cycles.
bool RefineDriver::leastSquaresCycle() {
  const int IEKVZ = PW55(table, s.CrystalSystem, AMZ, BMZ);
  if (IEKVZ == 0) {
    for (ReportText* o : {&out(), &cds()}) {
      o->line(" NUMBER OF EQ LESS THAN NUMBER OF PARAMETERS ");
      o->line(" MAY INDICATE A HIGHER SYMMETRY ");
      o->line(" TWO ALMOST IDENTICAL PARAMETERS ? ");
    }
    s.RefineCycles = 0;
    return false;
  }
  const int N = FittedCount(s.CrystalSystem);
  const int ISOLB = PW84(AMZ, N, BMZ);
  if (ISOLB == 0 || !(std::abs(s.A.A11 - BMZ(1)) <= 0.001) || !(std::abs(s.A.A22 - BMZ(2)) <= 0.001)) {
    s.RefineCycles = 0;
    return false;
  }
  const int sys = s.CrystalSystem;
  const bool usesA22 = sys >= 2 && sys <= 6;
  const bool usesA33 = sys == 3 || sys == 5 || sys == 6;
  if (!(BMZ(1) > 0) || (usesA22 && !(BMZ(2) > 0)) || (usesA33 && !(BMZ(3) > 0))) {
    s.RefineCycles = 0;
    return false;
  }
  for (int p = 1; p <= 6; ++p)
    if (!std::isfinite(BMZ(p))) {
      s.RefineCycles = 0;
      return false;
    }
  s.A = {BMZ(1), BMZ(2), BMZ(3), BMZ(4), BMZ(5), BMZ(6)};
  std::string line;
  for (double v : {s.A.A11, s.A.A22, s.A.A33, s.A.A13, s.A.A12, s.A.A23}) line += Two(Cell(v));
  if (IPRINT == 1) out().line(line);
  if (ISTAY == 1) cds().line(line);
  return true;
}

// The final cycle: residual, cell constants, deviations and volume. False when the form
// describes no cell; the cell is then dropped.
bool RefineDriver::finalCycle() {
  PW71(table, s.CrystalSystem, s.A, V2Z, NEKVZ);
  s.RefineCycles = 0;
  const CellConstantsOut c = PW83(s.A, s.WAVE, s.CrystalSystem, s.CEM, s.VOL);
  if (c.IOK == 0) {
    drop(s.CrystalSystem != 6);
    return false;
  }
  cell = CellWithSigma();
  cell.APZ = c.APR;
  cell.BPZ = c.BPR;
  cell.CPZ = c.CPR;
  cell.AL = c.AL;
  cell.BE = c.BE;
  cell.GA = c.GA;
  S66 = Matrix6();
  if (s.CrystalSystem == 6) {
    S66 = TriclinicDerivatives(c);
  } else {
    PW62(c.APR, c.BPR, c.CPR, c.BE, S66, s.CrystalSystem);
  }
  PW52(FittedCount(s.CrystalSystem), NEKVZ, s.CrystalSystem, V2Z, s.WAVE, AMZ, S66, cell);
  return true;
}

// The cell of a form that no final cycle refined. False when the form describes no cell.
bool RefineDriver::notRefinedCell() {
  const CellConstantsOut c = PW83(s.A, s.WAVE, s.CrystalSystem, s.CEM, s.VOL);
  if (c.IOK == 0) {
    drop(s.CrystalSystem != 6);
    return false;
  }
  cell = CellWithSigma();
  double a = c.APR, b = c.BPR, cc = c.CPR, al = 1.5707963, be = 1.5707963, ga = 1.5707963;
  switch (s.CrystalSystem) {
    case 2: b = a; break;
    case 3: break;
    case 4:
      b = a;
      ga = 2.0943951;
      break;
    case 5: be = c.BE; break;
    case 6:
      al = c.AL;
      be = c.BE;
      ga = c.GA;
      break;
    default:
      b = a;
      cc = a;
      break;
  }
  const double ca = std::cos(al), cb = std::cos(be), cg = std::cos(ga);
  const double R = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  cell.VOLM = R > 0 ? a * b * cc * std::sqrt(R) : 0;
  for (double* angle : {&al, &be, &ga}) {
    *angle /= 0.0174533;
    if (*angle <= 0) *angle += 180;
  }
  cell.APZ = a;
  cell.BPZ = b;
  cell.CPZ = cc;
  cell.AL = al;
  cell.BE = be;
  cell.GA = ga;
  const std::string edges = Mask(a, "##0.000") + Two(Mask(b, "##0.000")) + Two(Mask(cc, "##0.000")) +
                            "  CELL VOLUME= " + Mask(cell.VOLM, "###0.00") + Two(" A^3");
  const std::string angles = Mask(al, "##0.000") + Two(Mask(be, "##0.000")) + Two(Mask(ga, "##0.000"));
  out().line(" NOT REFINED UNIT CELL ");
  if (ISTAY == 1) cds().line(" NOT REFINED UNIT CELL ");
  out().line(edges);
  if (ISTAY == 1) cds().line(edges);
  out().line(angles);
  if (ISTAY == 1) cds().line(angles);
  return true;
}

void RefineDriver::cellSummary(ReportText& o, bool full) {
  o.line(std::string(full ? "  NUMBER OF SINGLE INDEXED LINES =" : "    NUMBER OF SINGLE INDEXED LINES =") +
         Two(Mask(NEKVZ, "####0")));
  o.line("  TOTAL NUMBER OF LINES =" + Two(Mask(s.LineCount, "####0")));
  o.line("  A = " + Two(Cell(cell.APZ)) + Two(Cell(cell.DA)) + Two(" A   ALFA=") + Two(Cell(cell.AL)) +
         Two(Cell(cell.DAL)) + Two(" DEG."));
  o.line("  B = " + Two(Cell(cell.BPZ)) + Two(Cell(cell.DB)) + Two(" A   BETA=") + Two(Cell(cell.BE)) +
         Two(Cell(cell.DBE)) + Two("DEG."));
  o.line("  C = " + Two(Cell(cell.CPZ)) + Two(Cell(cell.DC)) + Two(" A   GAMMA=") + Two(Cell(cell.GA)) +
         Two(Cell(cell.DGA)) + Two("DEG."));
  o.line("  UNIT CELL VOLUME =" + Two(Mask(cell.VOLM, "######0.00")));
}

void RefineDriver::meritCall() {
  MeritInput in;
  in.T1Z = &s.ObsSinSq;
  in.N1Z = s.LineCount;
  in.TAGUTZ = &s.TAGUT;
  in.D1Z = s.D1;
  in.SSQTLZ = s.SSQTL;
  in.D2Z = s.D2;
  in.WAVE = s.WAVE;
  in.N20Z = N20Z;
  in.N30Z = N30Z;
  in.NFI = NFI;
  in.SQ20 = SQ20;
  in.SQ30 = SQ30;
  in.SQFI = SQFI;
  in.ISTAY = ISTAY;
  in.IPRINT = IPRINT;
  merit = P56W(in, table, out(), cds());
}

// The acceptance test: the figure of merit reaches MERIT with at most NIX unindexed test
// lines, and the cell is one that the reports and the lattice window can show: an edge or a
// volume that is not a positive number or prints as zero (a wavelength given in the wrong
// unit) is no solution.
bool RefineDriver::meetsAcceptance() const {
  if (merit.M20Z < s.MERIT || merit.NOIND > s.NIX) return false;
  auto shown = [](double v, const char* mask) {
    return v > 0 && std::isfinite(v) && Mask(v, mask).find_first_not_of("0.") != std::string::npos;
  };
  return shown(cell.APZ, "##0.000000") && shown(cell.BPZ, "##0.000000") &&
         shown(cell.CPZ, "##0.000000") && shown(cell.VOLM, "######0.00");
}

// Higher-symmetry tests of an orthorhombic result; true when a rule changed the system and
// the main loop is to run again.
bool RefineDriver::symmetryTest() {
  const double a = s.A.A11, b = s.A.A22, c = s.A.A33;
  auto near = [](double x, double y) { return std::abs(x - y) <= SymTol; };
  const double sixth = 1.0 / 6.0;
  double A11 = a, A22 = b;
  int system = 0;
  if (near(a, b) && near(a, c)) {
    A11 = (a + b + c) / 3;
    A22 = 0;
    system = 1;
  } else if (near(a, b)) {
    A11 = (a + b) / 2;
    A22 = c;
    system = 2;
  } else if (near(a, c)) {
    A11 = (a + c) / 2;
    system = 2;
  } else if (near(b, c)) {
    A11 = (b + c) / 2;
    A22 = a;
    system = 2;
  } else if (near(a, 3 * b)) {
    A11 = (a + 3 * b) * sixth;
    A22 = c;
    system = 4;
  } else if (near(b, 3 * a)) {
    A11 = (3 * a + b) * sixth;
    A22 = c;
    system = 4;
  } else if (near(a, 3 * c)) {
    A11 = (a + 3 * c) * sixth;
    system = 4;
  } else if (near(c, 3 * a)) {
    A11 = (3 * a + c) * sixth;
    system = 4;
  } else if (near(b, 3 * c)) {
    A11 = (b + 3 * c) * sixth;
    A22 = a;
    system = 4;
  } else if (near(c, 3 * b)) {
    A11 = (3 * b + c) * sixth;
    A22 = a;
    system = 4;
  }
  if (system == 0) return false;
  // A result that passed before its system changed is taken up again when the higher system
  // fails.
  if (meetsAcceptance()) {
    OrthoAccepted = 1;
    OrthoForm = s.A;
  }
  symmetryChanged = true;
  s.A.A11 = A11;
  s.A.A22 = A22;
  s.A.A33 = 0;
  s.CrystalSystem = system;
  const char* line = system == 1   ? " TEST OF CUBIC SYMMETRY"
                     : system == 2 ? " TEST OF TETRAGONAL SYMMETRY"
                                   : " TEST OF HEXAGONAL SYMMETRY";
  out().line(line);
  if (ISTAY == 1) cds().line(line);
  s.RefineCycles = 3;
  return true;
}

void RefineDriver::clearCell() {
  NEKVZ = 0;
  V2Z = 0;
  cell = CellWithSigma();
}

void RefineDriver::restoreLines() {
  if (LinesReplaced == 0) return;
  s.LineCount = SavedLineCount;
  for (int i = 1; i <= SavedLineCount; ++i) {
    s.ObsSinSq(i) = SavedLines(i);
    s.TAGUT(i) = SavedTags(i);
  }
  LinesReplaced = 0;
}

// Drops the cell: the job's lines are put back and the next stored cell follows.
void RefineDriver::drop(bool writeLine) {
  restoreLines();
  if (writeLine) {
    out().line(" CELL DROPPED: IMPOSSIBLE FORM");
    if (ISTAY == 1) cds().line(" CELL DROPPED: IMPOSSIBLE FORM");
  }
  s.RefineOutcome = 1;
}

// --- verdict and advice ---

void RefineDriver::verdict() {
  for (ReportText* o : {&out(), &cds()}) {
    o->line(" ANY COMMON FACTOR IN THE QUADRATIC FORMS ? ?");
    o->line(" CHECK CONVERGENCE IN THE REFINEMENT");
    o->line(" (EV. USE PROGRAM PIRUM OR PURUM)");
    o->line(" end sub OF INDEXING CALCULATIONS");
  }
  t_.progress(" ***** YOU HAVE GOT AN INTERESTING RESULT !!", false);
  t_.progress(" ***** PRINT ONLY THE CONDENSED OUTPUT FILE *****", false);
  t_.progress(" ***** SAVE PAPER....DO NOT PRINT THE BIG OUTPUT FILE. *****", true);

  IndexedCell result;
  result.crystalClass = LatticeClassOf(s.CrystalSystem);
  result.cell = {cell.APZ, cell.BPZ, cell.CPZ, cell.AL, cell.BE, cell.GA};
  result.name = s.Title;
  t_.indexedCell = result;
  if (t_.onIndexedCell) t_.onIndexedCell(result);

  if (s.RemovedLines == 1) {
    t_.both(" DO NOT FORGET TO ADD THE DELETED LINE IN THE FINAL REFINEMNETS");
  } else if (s.RemovedLines != 0) {
    t_.both(" DO NOT FORGET TO ADD THE " + Two(platform::ShortForm(s.RemovedLines, platform::NumKind::Integer)) +
            Two(" DELETED LINES IN THE  FINAL REFINEMENTS."));
  }
  if (s.CrystalSystem >= 5) {
    const ReductionResult r = REDUCT(cell.APZ, cell.BPZ, cell.CPZ, cell.AL, cell.BE, cell.GA);
    for (const auto& line : r.full) out().line(line);
    for (const auto& line : r.condensed) cds().line(line);
  } else if (s.CrystalSystem == 2 || s.CrystalSystem == 4) {
    for (const char* line : {" SET KS=0 AND THS=0 TO CHECK THE SOLUTION.... ", " AND RUN TREOR ONCE MORE. "}) {
      cds().line(line);
      out().line(line);
    }
  } else if (s.CrystalSystem <= 1) {
    for (const char* line : {" SET KS=0 TO CHECK THE SOLUTION..... ", " AND RUN TREOR ONCE MORE. "}) {
      cds().line(line);
      out().line(line);
    }
  }
  advice();
}

void RefineDriver::advice() {
  s.RefineOutcome = 2;
  const int M20Z = merit.M20Z;
  std::vector<std::string> lines;
  if (merit.NOIND != 0) {
    lines = {" ", " AS A TEST YOU MAY DECREASE THE PARAMETER NIX ",
             " (UNLESS IT IS ALREADY 0) " + platform::FreeForm(M20Z, platform::NumKind::Integer),
             " OR INCREASE THE PARAMETER MERIT ABOVE " + Two(Mask(M20Z, "####0")),
             "....OR PERHAPS THIS WAS THE BEST SOLUTION..."};
  } else {
    lines = {" IF YOU WANT TO LOOK FOR A BETTER SOLUTION YOU ",
             " MAY TRY TO INCREASE THE PARAMETER MERIT ABOVE " + Two(Mask(M20Z, "####0")),
             "....OR PERHAPS THIS WAS THE BEST SOLUTION..."};
  }
  for (const auto& line : lines) cds().line(line);
  for (const auto& line : lines) out().line(line);
  s.SolutionFound = true;
}

}  // namespace kestrel::indexing
