// Routines of the triclinic trials: line patterns, reflection assignments and their 5 x 5
// systems, counting the test lines of a form, the ten-best list, the index-triple generators,
// the line search and the zone list of the triclinic dominant zone test.
#pragma once

#include <array>

#include "indexing/monoclinic.h"  // ZoneTable
#include "indexing/refine.h"      // Matrix6, Vector6
#include "platform/array1.h"

namespace kestrel::indexing {

using Lines5 = Array1<double, 5>;
using CandidateTable = Array1<std::array<double, 7>, 30>;

// State of the general triclinic test, kept between trial passes so that the test resumes with
// the next line pattern after its cells have been refined.
struct TriclinicTrial {
  Lines5 TricLines, TricOldLines, TricRhsAdj;
  int TricPattern = 0;
  Array1<int, 5> TricAssign;
  int TricMore = 0;
  Matrix6 TricMatrix, TricMatrixSaved;  // the leading 5 x 5 block is used
  Vector6 TricRhs, TricRhsSaved;
};

// LINES: the line patterns of the general test. ILINEZ 0 gives line 1 (SQ1Z) and lines 2 to 6;
// then ILINEZ 1 to 8 change the five lines pattern by pattern (the previous ones in SQOLDZ), and
// 9 ends the sequence with ILINEZ 0.
void LINES(const Array1<double, 100>& T1Z, double& SQ1Z, Lines5& SQQZ, int& ILINEZ,
           Lines5& SQOLDZ);

// The highest observed line the pattern that LINES has just made uses (ILINEZ after the call).
int PatternLastLine(int ILINEZ);

// AMB: the next assignment of reflection-table rows to the five lines (IDXA) and the equations
// of the positions that changed; Istop 0 on entry starts, 0 on return means exhausted.
void AMB(Matrix6& AMAA, Vector6& BMAA, const Lines5& SQA, int& Istop, double A11,
         Array1<int, 5>& IDXA);

// MATMUL: the solution for the current lines through the inverse AA of the assignment, with the
// right-hand side HL carried from the previous lines SLD to the current ones SQQ.
void MATMUL(const Matrix6& AA, const Lines5& SQQ, const Lines5& SLD, Lines5& HL, double& A,
            double& B, double& C, double& D, double& E);

// HKL: the next signed triple of the half space (l >= 0; k >= 0 when l = 0; h > 0 when
// k = l = 0) within the limits, and its sin^2(theta) SSQT; ISLUT 0 starts and ends.
struct HklRunning {
  double h = 0, k = 0, l = 0;
  double terms[6] = {};  // h^2 A, k^2 B, l^2 C, hk D, hl E, kl F
};
void HKL(double HHM, double HKM, double HLM, double A, double B, double C, double D, double E,
         double F, double& SSQT, int& ISLUT, HklRunning& run);

// Countsub: the number of the IB test lines indexed by the triclinic form A h^2 + B k^2 +
// C l^2 + D hk + E hl + F kl. With more than 10 counted lines a first stage on about two thirds
// of them gives up early when more than IB - IQ of those are unindexed. A meter is charged one
// unit a calculated value; when it runs out KNUM is 0.
void Countsub(const Array1<double, 100>& T1NEW, double A, double B, double C, double D, double E,
              double F, double SSQM, double DIT20, double DIT40, double SSQTLZ, int IB, int IQ,
              int& KNUM, WorkMeter* meter = nullptr);

// STORE: enters a triclinic cell (volume PVNEW) into the ten-best list: more lines first, then
// the smaller volume; the diagonal is stored in descending order with its cross terms.
void STORE(double PVNEW, double A, double B, double C, double D, double E, double F, int& IDID,
           int KNUM, CandidateTable& ROZ, Array1<int, 30>& KOTAZ);

// GTHKL: signed triples of one half of index space with |h| <= IHM, |k| <= IKM, 0 <= l <= ILM
// and h^2 + k^2 + l^2 <= ISUML; KIND 0 starts at (0, 0, 1).
void GTHKL(int IHM, int IKM, int ILM, int KIND, int ISUML, int& ISLUT, int& IHZ, int& IKZ,
           int& ILZ);

// ILOC: the first line of IFIRST..ILAST the form cannot index without its unknown cross term
// (ITYPE 2: A23, otherwise A13); 0 when it indexes them all.
int ILOC(const Array1<double, 100>& T1C, double A11, double A22, double A33, double A12,
         double A13, double A23, int IFIRST, int ILAST, double D1, double D2, double SSQTLZ,
         int ITYPE);

// SAVA: enters a zone into the list ordered by 4 P1 P2 - P3^2 descending, then P1 and P2
// descending; INOST 0 for an exact duplicate.
void SAVA(double& A1, double& A2, double& A3, ZoneTable& Par, int& N, int& INOST);

}  // namespace kestrel::indexing
