// Routines of the monoclinic trials (unique axis b): counting the test lines of a form, the
// base-line quadruples, the index-order test, the four-line solver, the cell test of the dominant
// zone test and its zone list.
#pragma once

#include <array>
#include <cstdint>

#include "indexing/jobstate.h"  // WorkMeter
#include "indexing/report.h"
#include "platform/array1.h"

namespace kestrel::indexing {

// A zone list: 25 rows of (P1, P2, P3, sort value); a row never filled holds (0, 0, 1, 0).
using ZoneTable = Array1<std::array<double, 4>, 25>;

// Density windows: the first Z whose lower determinant bound DET reaches decides; DET must not
// exceed its upper bound. No such Z: the result is noWindow.
bool DensityWindowPasses(double DET, int IZTAL, const DynArray1<double>& VOLN1,
                         const DynArray1<double>& VOLN2, bool noWindow);

// MAEG: the number of the IBZ test lines (ICZ, sin^2(theta) x 100000) the monoclinic form
// X h^2 + Y k^2 + Z l^2 + U hl indexes, in integer arithmetic up to ISQM; IT20 applies below
// ITLIM, IT40 from it on. A coefficient that scales to 0 or less indexes nothing. A meter is
// charged one unit a calculated value; when it runs out KNUM is 0.
void MAEG(const int32_t* ICZ, double X, double Y, double Z, double U, int IBZ, int32_t ISQM,
          int& KNUM, int32_t IT20, int32_t IT40, int32_t ITLIM, WorkMeter* meter = nullptr);

// SELE: the next base-line quadruple (NUZ the step, 0 when the sequence has ended). Quadruples
// 4 to 7 are tried only as far as MS (MONOSET) reaches, each announced in both reports.
void SELE(int& IS1Z, int& IS2Z, int& IS3Z, int& IS4Z, int& NUZ, int ISCZ, int MS,
          ReportText& IOUT, ReportText& NUIT);

// IMPC: IOK 0 when the second triple is nowhere larger than the first, so that it cannot belong
// to a line of larger sin^2(theta); 1 otherwise.
void IMPC(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, int& IOK);

// MOC: A (XZ), B (YZ), C (ZZ), E (U) of a monoclinic form from four lines and their index
// triples by Cramer's rule, with the admissibility tests (ISOLVZ 1 accepted) and the
// determinant A B C (1 - E^2/(4AC)) in VST2Z. The minors of the first one, two and three rows
// are kept between calls and recomputed when IO1Z, IO2Z or IO3Z is 1 (or a line changed); the
// signals are cleared. The results equal a fresh solve on every call.
class MocSolver {
 public:
  void MOC(int IH1Z, int IK1Z, int IL1Z, int IH2Z, int IK2Z, int IL2Z, int IH3Z, int IK3Z,
           int IL3Z, int IH4Z, int IK4Z, int IL4Z, double SQ1, double SQ2, double SQ3, double SQ4,
           double& XZ, double& YZ, double& ZZ, double& U, int& IO1Z, int& IO2Z, int& IO3Z,
           int& ISOLVZ, double XL, double UL, double VTEST, double DEN, int IZTAL,
           const DynArray1<double>& Vol1Z, const DynArray1<double>& Vol2Z, double& VST2Z);

 private:
  // Rows are (h^2, k^2, l^2, hl, sin^2(theta)); minors of the leading rows over column sets.
  double row1_[5] = {}, row2_[5] = {}, row3_[5] = {};
  double m2_[5][5] = {};     // rows 1-2, columns a < b
  double m3_[5][5][5] = {};  // rows 1-3, columns a < b < c
  bool primed_ = false;
};

// IOKAY: 1 when the monoclinic form (A11, A22, A33, A131) is a cell within the angle limit UL,
// the determinant bound VTEST1, the density windows (when den is given) and the edge limit CEM.
int IOKAY(double A11, double A22, double A33, double A131, double UL, double VTEST1, double CEM,
          double WAVE1, double XL, const DynArray1<double>& VOLN1,
          const DynArray1<double>& VOLN2, double den, int IZTAL);

// Savesub: enters a zone into the list ordered by the cross coefficient ascending, then P1 and
// P2 descending (A1 >= A2 after the call); INOST 0 for an exact duplicate.
void Savesub(double& A1, double& A2, double& A3, ZoneTable& Par, int& N, int& INOST);

// The insertion shared by the zone lists: rows ordered by the cross term A3 ascending
// (byCrossTerm) or by the sort value descending, then by A1 and A2 descending; the new row is
// (A1, A2, A3, sortValue). INOST 0 for an exact duplicate; N grows up to 25.
void EnterZone(double A1, double A2, double A3, double sortValue, bool byCrossTerm,
               ZoneTable& Par, int& N, int& INOST);

}  // namespace kestrel::indexing
