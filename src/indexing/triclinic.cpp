// Triclinic trials: the stage control, the general test on five-line patterns with its
// reflection assignments, and the routines LINES, AMB, MATMUL, Countsub, HKL and STORE.
#include "indexing/triclinic.h"

#include <algorithm>
#include <cmath>

#include "indexing/treor.h"
#include "platform/vbtext.h"  // RoundHalfEven

namespace kestrel::indexing {

namespace {

// Prefixes two spaces to each report field.
std::string Two(std::string_view s) { return "  " + std::string(s); }

// Factors of h^2, k^2, l^2, hk, hl, kl of the twelve reflections of the general test:
// (010) (001) (110) (1-10) (011) (01-1) (101) (10-1) (111) (-111) (1-11) (11-1).
constexpr int kReflections[12][6] = {
    {0, 1, 0, 0, 0, 0},  {0, 0, 1, 0, 0, 0},   {1, 1, 0, 1, 0, 0},    {1, 1, 0, -1, 0, 0},
    {0, 1, 1, 0, 0, 1},  {0, 1, 1, 0, 0, -1},  {1, 0, 1, 0, 1, 0},    {1, 0, 1, 0, -1, 0},
    {1, 1, 1, 1, 1, 1},  {1, 1, 1, -1, -1, 1}, {1, 1, 1, -1, 1, -1},  {1, 1, 1, 1, -1, -1}};

// Smallest integer n >= 1 with n^2 > q (q the largest index term over its coefficient).
double IndexLimit(double limit, double coefficient) {
  // Example: limit 0.1 and coefficient 0.01 give q = 10 and floor(sqrt 10) = 3; 9 <= 10 lifts n to
  // 4, and 16 > 10 holds. The two loops correct any rounding in sqrt, and the result is capped at
  // 1000.
  const double q = limit / coefficient;
  double n = 1;
  if (q >= 1) n = std::floor(std::sqrt(q));
  while (n * n <= q) ++n;
  while (n > 1 && (n - 1) * (n - 1) > q) --n;
  return std::min(n, 1000.0);
}

}  // namespace

// --- line patterns, assignments and their systems ---

void LINES(const Array1<double, 100>& T1Z, double& SQ1Z, Lines5& SQQZ, int& ILINEZ,
           Lines5& SQOLDZ) {
  if (ILINEZ == 0) {
    SQ1Z = T1Z(1);
    for (int i = 1; i <= 5; ++i) SQQZ(i) = T1Z(i + 1);
    ILINEZ = 1;
    return;
  }
  // The previous pattern is kept so MATMUL can shift the right-hand side by the change alone.
  SQOLDZ = SQQZ;
  switch (ILINEZ) {
    case 2: SQQZ(5) = T1Z(8); break;
    case 3:
      SQQZ(4) = T1Z(6);
      SQQZ(5) = T1Z(7);
      break;
    case 4: SQQZ(5) = T1Z(8); break;
    case 5: SQQZ(3) = T1Z(5); break;
    case 6: SQQZ(5) = T1Z(7); break;
    case 7:
      SQQZ(3) = T1Z(4);
      SQQZ(4) = T1Z(5);
      SQQZ(5) = T1Z(9);
      break;
    case 8:
      SQQZ(3) = T1Z(5);
      SQQZ(4) = T1Z(7);
      SQQZ(5) = T1Z(8);
      break;
    // After the eighth change the sequence ends: ILINEZ goes to 0 and the pattern is left as it
    // was.
    case 9: ILINEZ = 0; return;
    default: SQQZ(5) = T1Z(7); break;
  }
  ++ILINEZ;
}

int PatternLastLine(int ILINEZ) {
  // Patterns after the change made with ILINEZ - 1: 2345 7, 2345 8, 234 67, 234 68, 23 568,
  // 23 567, 2345 9, 23 578.
  static constexpr int kLast[9] = {6, 7, 8, 7, 8, 8, 7, 9, 8};
  const int made = ILINEZ - 1;
  return made >= 1 && made <= 8 ? kLast[made] : 6;
}

void AMB(Matrix6& AMAA, Vector6& BMAA, const Lines5& SQA, int& Istop, double A11,
         Array1<int, 5>& IDXA) {
  // Position 1 takes reflections 1, 3 or 5. Positions 2 and 3 run up to 8, positions 4 and 5 up to
  // 12, and no reflection is used twice.
  static constexpr int kHigh[5] = {5, 8, 8, 12, 12};
  static constexpr int kStep[5] = {2, 1, 1, 1, 1};
  const auto build = [&](int j) {
    const int* f = kReflections[IDXA(j) - 1];
    // The h^2 coefficient is fixed at A11, so its term moves to the right-hand side. The five
    // columns hold the k^2, l^2, hk, hl and kl factors.
    BMAA(j) = SQA(j) - f[0] * A11;
    for (int m = 1; m <= 5; ++m) AMAA(j, m) = f[m];
  };
  const auto admissible = [&](int pos, int v) {
    for (int q = 1; q < pos; ++q)
      if (IDXA(q) == v) return false;
    return true;
  };
  if (Istop == 0) {
    for (int j = 1; j <= 5; ++j) {
      IDXA(j) = j;
      build(j);
    }
    Istop = 1;
    return;
  }
  // Odometer from position 5: the last position that can still advance does so, and each later
  // position is refilled with its smallest unused value. Example: (1,2,3,4,12) becomes
  // (1,2,3,5,4).
  int p = 5;
  for (;;) {
    int v = IDXA(p) + kStep[p - 1];
    while (v <= kHigh[p - 1] && !admissible(p, v)) v += kStep[p - 1];
    if (v <= kHigh[p - 1]) {
      IDXA(p) = v;
      break;
    }
    // Running out at position 1 sets Istop to 0, the end of all assignments.
    if (--p == 0) {
      Istop = 0;
      return;
    }
  }
  for (int q = p + 1; q <= 5; ++q) {
    int v = 1;
    while (!admissible(q, v)) v += kStep[q - 1];
    IDXA(q) = v;
  }
  // Rows before p are not rebuilt, so the caller must pass the unsolved matrix and right-hand side
  // of the previous assignment.
  for (int j = p; j <= 5; ++j) build(j);
}

void MATMUL(const Matrix6& AA, const Lines5& SQQ, const Lines5& SLD, Lines5& HL, double& A,
            double& B, double& C, double& D, double& E) {
  // The right-hand side is shifted in place by the new minus the old line values. That suffices
  // because each row's A11 term does not change with the pattern; HL then holds the current
  // unsolved right side for the next call.
  for (int i = 1; i <= 5; ++i) HL(i) = HL(i) - SLD(i) + SQQ(i);
  double x[5];
  for (int i = 1; i <= 5; ++i) {
    double sum = 0;
    // AA applied to HL gives the five coefficients, so AA must already be in the solved form left
    // by the caller's solver.
    for (int j = 1; j <= 5; ++j) sum += AA(i, j) * HL(j);
    x[i - 1] = sum;
  }
  A = x[0];
  B = x[1];
  C = x[2];
  D = x[3];
  E = x[4];
}

// --- counting ---

void HKL(double HHM, double HKM, double HLM, double A, double B, double C, double D, double E,
         double F, double& SSQT, int& ISLUT, HklRunning& r) {
  // r.terms hold h^2 A, k^2 B, l^2 C, hk D, hl E and kl F for the current triple, so each step
  // updates only the terms whose index changed.
  double* t = r.terms;
  if (ISLUT == 0) {
    ISLUT = 1;
    r.h = r.k = r.l = 0;
    for (int i = 0; i < 6; ++i) t[i] = 0;
  }
  // A positive h with k or l nonzero is next handed out negated; negating h flips only the hk and
  // hl terms.
  if (std::fabs(r.k) + r.l != 0 && r.h > 0) {
    r.h = -r.h;
    t[3] = -t[3];
    t[4] = -t[4];
  } else if (std::fabs(r.h) < HHM) {
    r.h = std::fabs(r.h) + 1;
    t[0] = r.h * r.h * A;
    t[3] = r.h * r.k * D;
    t[4] = r.h * r.l * E;
  } else {
    r.h = 0;
    t[0] = t[3] = t[4] = 0;
    if (r.l > 0 && r.k > 0) {
      r.k = -r.k;
      t[5] = -t[5];
    } else if (std::fabs(r.k) < HKM) {
      r.k = std::fabs(r.k) + 1;
      t[1] = r.k * r.k * B;
      t[5] = r.k * r.l * F;
    } else {
      r.k = 0;
      t[1] = t[5] = 0;
      if (r.l < HLM) {
        r.l += 1;
        t[2] = r.l * r.l * C;
      } else {
        // Once h, k and l are all spent, ISLUT is 0 and SSQT keeps its last value.
        ISLUT = 0;
        return;
      }
    }
  }
  SSQT = t[0] + t[1] + t[2] + t[3] + t[4] + t[5];
}

void Countsub(const Array1<double, 100>& T1NEW, double A, double B, double C, double D, double E,
              double F, double SSQM, double DIT20, double DIT40, double SSQTLZ, int IB, int IQ,
              int& KNUM, WorkMeter* meter) {
  KNUM = 0;
  if (meter && !meter->spend(1)) return;
  const int ib = std::clamp(IB, 0, 30);
  if (ib == 0 || !(A > 0) || !(B > 0) || !(C > 0)) return;  // no cell: no divisor
  // The first pass covers about two thirds of the lines plus three; with ib 20 that is
  // round(16.33) = 16 lines, counted up to T1NEW(16).
  int count = static_cast<int>(platform::RoundHalfEven(2.0 * ib / 3.0 + 3));
  double limit;
  int allowed = 0;
  // Lists of 10 lines or fewer go straight to the full count up to SSQM.
  bool final = count <= 10;
  if (final) {
    count = ib;
    limit = SSQM;
  } else {
    count = std::min(count, ib);
    limit = T1NEW(count);
    // Missing more than ib - IQ lines in the first pass means KNUM < count - ib + IQ <= IQ, so the
    // cell cannot reach IQ and the full pass is skipped. Example: ib 20 and IQ 18 with 3 of 16
    // missed give KNUM 13.
    allowed = ib - IQ;
  }
  const double* lines = &T1NEW(1);
  for (;;) {
    // Each index runs while its square term alone stays within the limit. The cross terms can
    // still push a sum past it, hence the test on ssqt below.
    const double HHM = IndexLimit(limit, A), HKM = IndexLimit(limit, B), HLM = IndexLimit(limit, C);
    bool flag[30] = {};
    HklRunning run;
    int islut = 0;
    double ssqt = 0;
    for (;;) {
      HKL(HHM, HKM, HLM, A, B, C, D, E, F, ssqt, islut, run);
      if (islut == 0) break;
      if (meter && !meter->spend(1)) {
        KNUM = 0;
        return;
      }
      if (!(ssqt <= limit)) continue;
      const double T = ssqt < SSQTLZ ? DIT20 : DIT40;
      for (int i = 0; i < count; ++i) {
        if (std::fabs(ssqt - lines[i]) <= T) flag[i] = true;
        else if (ssqt < lines[i]) break;
      }
    }
    KNUM = 0;
    for (int i = 0; i < count; ++i) KNUM += flag[i] ? 1 : 0;
    if (final) return;
    if (count - KNUM > allowed) return;
    final = true;
    count = ib;
    limit = SSQM;
  }
}

// Keeps up to ten triclinic cells ranked by KNUM, most first, then by PVNEW, smallest first; IDID
// is the number held.
void STORE(double PVNEW, double A, double B, double C, double D, double E, double F, int& IDID,
           int KNUM, CandidateTable& ROZ, Array1<int, 30>& KOTAZ) {
  // Diagonal in descending order, the earlier coefficient first on ties; cross[i][j] is the
  // coefficient of the product of the indices of axes i and j.
  const double diag[3] = {A, B, C};
  const double cross[3][3] = {{0, D, E}, {D, 0, F}, {E, F, 0}};
  int ax[3] = {0, 1, 2};
  std::stable_sort(ax, ax + 3, [&](int x, int y) { return diag[x] > diag[y]; });
  // Example: A 0.02, B 0.05, C 0.03 sort to axes (1,2,0), giving t 0.05, v 0.03, u 0.02; o, p, q
  // become F, D, E.
  const double t = diag[ax[0]], v = diag[ax[1]], u = diag[ax[2]];
  const double o = cross[ax[0]][ax[1]], p = cross[ax[0]][ax[2]], q = cross[ax[1]][ax[2]];
  const int count = std::clamp(IDID, 0, 10);
  for (int i = 1; i <= count; ++i) {
    const auto& r = ROZ(i);
    // A cell whose sorted diagonal matches within 0.00005 and whose PVNEW lies within 0.05 is a
    // duplicate and is not stored.
    if (std::fabs(r[0] - t) <= 0.00005 && std::fabs(r[1] - v) <= 0.00005 &&
        std::fabs(r[2] - u) <= 0.00005 && std::fabs(r[6] - PVNEW) <= 0.05)
      return;
  }
  int n = 0;
  for (int i = 1; i <= count; ++i)
    if (KOTAZ(i) < KNUM || (KOTAZ(i) == KNUM && ROZ(i)[6] > PVNEW)) {
      n = i;
      break;
    }
  if (n == 0) {
    // A full list drops a cell that outranks no entry.
    if (count >= 10) return;
    n = count + 1;
    IDID = n;
  } else if (n < 10) {
    if (count < 10) IDID = count + 1;
    for (int i = 9; i >= n; --i) {
      ROZ(i + 1) = ROZ(i);
      KOTAZ(i + 1) = KOTAZ(i);
    }
  }
  ROZ(n) = {t, v, u, o, p, q, PVNEW};
  KOTAZ(n) = KNUM;
}

// --- the stage ---

void Treor90::triclinicStage() {
  // In mode 2 before set-up, the call only prints the banner, resets the counts and runs Short. It
  // leaves step 2, so the next call starts the general test.
  if (s.TriclinicMode == 2 && s.TriclinicStep != 2 && s.TriclinicStep != 3) {
    triclinicBanner();
    s.CrystalSystem = 6;
    s.CandidateCount = 0;
    tric_.TricMore = 0;
    s.VolumeLimit = s.VOL;
    s.VolSum = 0;
    s.VolSumCount = 0;
    Short();
    s.TriclinicHit = 0;
    s.TriclinicMode = 2;
    s.TriclinicStep = 2;
    return;
  }
  // Across calls, step 2 means set-up pending and step 3 means the general test is running; later
  // calls resume it.
  if (s.TriclinicStep != 3) {
    // Set-up of the general test; a job that starts here (TRIC=2) gets the banner first.
    if (s.TriclinicStep != 2) triclinicBanner();
    s.TriclinicStep = 3;
    s.TriclinicMode = 3;
    tric_.TricMore = 0;
    s.CandidateCount = 0;
    s.CrystalSystem = 6;
    s.VolumeLimit = s.VOL;
    s.VolSum = 0;
    s.VolSumCount = 0;
    tric_.TricRhs = Vector6();
    tric_.TricRhsSaved = Vector6();
    tric_.TricMatrix = Matrix6();
    tric_.TricMatrixSaved = Matrix6();
    generalTriclinic(true);
    return;
  }
  // Resumes from the pattern and assignment held in tric_.
  generalTriclinic(false);
}

void Treor90::triclinicBanner() {
  banner(" ** TRICLINIC TEST ***************** MAX. VOLUME=" + Two(Mask(s.VOL, "####0.")),
         " ** TRICLINIC TEST ***************** MAX. VOLUME=" + Two(Mask(s.VOL, "####0.")));
}

void Treor90::generalTriclinic(bool newAssignment) {
  auto& g = tric_;
  // Sets TriclinicHit to 1 at the first accepted cell with at least USE lines, leaving tric_ where
  // the next call continues. It sets 0 when the search ends or the budget runs out.
  if (s.LineCount < 6) {  // the first pattern needs six lines
    s.TriclinicHit = 0;
    return;
  }
  double X[5] = {};
  for (;;) {
    if (newAssignment) {
      g.TricPattern = 0;
      // Every new assignment restarts the pattern sequence at its first pattern.
      LINES(s.ObsSinSq, s.Line1Sq, g.TricLines, g.TricPattern, g.TricOldLines);
      for (;;) {
        // The saved unsolved matrix is restored before AMB, which rebuilds only the rows it
        // changes. The new unsolved state is saved before PW84 works on it.
        g.TricMatrix = g.TricMatrixSaved;
        g.TricRhs = g.TricRhsSaved;
        AMB(g.TricMatrix, g.TricRhs, g.TricLines, g.TricMore, s.Line1Sq, g.TricAssign);
        g.TricMatrixSaved = g.TricMatrix;
        g.TricRhsSaved = g.TricRhs;
        if (g.TricMore == 0) {
          s.TriclinicHit = 0;
          return;
        }
        if (!spend(1)) {
          s.TriclinicHit = 0;
          return;
        }
        // TricRhsAdj keeps the unsolved right-hand side, which MATMUL later shifts pattern by
        // pattern.
        for (int i = 1; i <= 5; ++i) g.TricRhsAdj(i) = g.TricRhs(i);
        // A zero result from PW84 moves on to the next assignment.
        if (PW84(g.TricMatrix, 5, g.TricRhs) != 0) break;
      }
      for (int i = 0; i < 5; ++i) X[i] = g.TricRhs(i + 1);
      newAssignment = false;
    } else {
      LINES(s.ObsSinSq, s.Line1Sq, g.TricLines, g.TricPattern, g.TricOldLines);
      if (g.TricPattern <= 0) {
        // With the pattern sequence spent, the next assignment is drawn.
        newAssignment = true;
        continue;
      }
      MATMUL(g.TricMatrix, g.TricLines, g.TricOldLines, g.TricRhsAdj, X[0], X[1], X[2], X[3], X[4]);
      // MATMUL runs before this skip, so TricRhsAdj stays in step with TricOldLines even for
      // patterns naming lines beyond LineCount.
      if (PatternLastLine(g.TricPattern) > s.LineCount) continue;  // lines that do not exist
      if (!spend(1)) {
        s.TriclinicHit = 0;
        return;
      }
    }
    QuadraticForm q;
    // A11 is the first line's value; the other five coefficients come from the solution, in the
    // order of AMB's columns.
    q.A11 = s.Line1Sq;
    q.A22 = X[0];
    q.A33 = X[1];
    q.A12 = X[2];
    q.A13 = X[3];
    q.A23 = X[4];
    int NL = 0;
    const int judged = judgeTriclinic(q, false, NL);
    if (judged < 0) {
      s.TriclinicHit = 0;
      return;
    }
    // An accepted cell with fewer than USE lines is only stored, and the search goes on.
    if (judged == 1 && NL >= s.USE) {
      s.TriclinicHit = 1;
      return;
    }
  }
}

// Returns -1 when the budget ran out, 0 for a rejected cell and 1 for a stored one.
int Treor90::judgeTriclinic(const QuadraticForm& q, bool zoneTest, int& NL) {
  const CellConstantsOut c = PW83(q, s.WAVE, s.CrystalSystem, s.CEM, s.VolumeLimit);
  if (c.IOK == 0) return 0;
  const double V = c.VTESTZ;
  if (s.DENS - 0.00001 > 0 &&
      !DensityWindowPasses(s.Wave6By64 / (V * V), s.ZCount, s.DensDetLow, s.DensDetHigh, true))
    return 0;
  // Counting goes up to the USE-th line plus both tolerances, with USE clamped to 1..100.
  const double SSQM = s.ObsSinSq(std::clamp(s.USE, 1, 100)) + s.D1 + s.D2;
  Countsub(s.ObsSinSq, q.A11, q.A22, q.A33, q.A12, q.A13, q.A23, SSQM, s.D1, s.D2, s.SSQTL, s.USE,
           s.IQ, NL, trialMeter());
  if (!spend(0)) return -1;
  if (NL < s.IQ) return 0;
  ++s.CountTriclinic;
  if (s.TwoPass) {
    s.VolSum += V;
    // Every 25 accepted cells, the limit moves halfway to their mean volume: an old limit of 1000
    // and a mean of 600 give 800.
    if (++s.VolSumCount >= 25) {
      s.VolumeLimit = (s.VolSum / s.VolSumCount + s.VolumeLimit) / 2;
      const std::string line =
          zoneTest ? " NEW TRICLINIC VOLUME LIMIT= " + Mask(s.VolumeLimit, "#####0.") + " A^3"
                   : " NEW TRICLINIC VOLUME LIMIT=" + Two(Mask(s.VolumeLimit, "#####0.")) +
                         Two(" A^3");
      progress(line, true);
      out.line(line);
      s.VolSum = 0;
      s.VolSumCount = 0;
    }
  }
  if (s.LIST != 0) {
    const auto deg = [](double a) {
      // Converts radians to degrees; results of zero or below are shifted by 180.
      const double d = a / 0.0174533;
      return d <= 0 ? d + 180 : d;
    };
    std::string line;
    if (zoneTest) {
      line = "K= " + std::string(NL < 0 ? "" : " ") + std::to_string(NL) + "A,B,C=" +
             Mask(c.APR, "##0.00") + Mask(c.BPR, "##0.00") + Mask(c.CPR, "##0.00") +
             "AL,BE,GA=" + Mask(deg(c.AL), "####0.00") + Mask(deg(c.BE), "####0.00") +
             Mask(deg(c.GA), "####0.00") + "VOL=" + Mask(V, "####0.0") + " A^3";
    } else {
      line = " A,B,C=" + Two(Mask(c.APR, "##0.00")) + Two(Mask(c.BPR, "##0.00")) +
             Two(Mask(c.CPR, "##0.00")) + Two(Mask(deg(c.AL), "####0.00")) +
             Two(Mask(deg(c.BE), "####0.00")) + Two(Mask(deg(c.GA), "####0.00"));
    }
    progress(line, true);
  }
  // CandidateCount serves as STORE's count of cells held.
  STORE(V, q.A11, q.A22, q.A33, q.A12, q.A13, q.A23, s.CandidateCount, NL, s.CandidateStore,
        s.CandidateLines);
  return 1;
}

}  // namespace kestrel::indexing
