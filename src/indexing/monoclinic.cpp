// Monoclinic trials: the stage control over successive passes, the (020)-search, the general test
// on base-line quadruples, and their routines MAEG, LAGRM, SELE, IMPC and MOC.
#include "indexing/monoclinic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "indexing/treor.h"
#include "platform/vbtext.h"  // RoundHalfEven

namespace kestrel::indexing {

namespace {

std::string Two(std::string_view s) { return "  " + std::string(s); }

// x scaled by 100000 and rounded half to even, clamped to the 32-bit range (NaN gives 0).
int64_t Scaled(double x) {
  // For example, 0.0123456 becomes 1234.56, which rounds to 1235. The clamp keeps values within
  // the 32-bit range, so the products in MAEG stay small enough for int64.
  const double v = platform::RoundHalfEven(x * 100000.0);
  // The comparison v == v fails only for NaN.
  if (!(v == v)) return 0;
  return static_cast<int64_t>(std::clamp(v, -2.0e9, 2.0e9));
}

// Largest integer whose square does not exceed v (v >= 0).
int64_t FloorSqrt(int64_t v) {
  if (v <= 0) return 0;
  // The two loops correct the double square root, which can be off by one for large v.
  auto r = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

}  // namespace

// --- shared routines ---

bool DensityWindowPasses(double DET, int IZTAL, const DynArray1<double>& VOLN1,
                         const DynArray1<double>& VOLN2, bool noWindow) {
  // The z windows are walked in order, and the first one whose lower bound DET reaches decides the
  // result. For example, with VOLN1 {5,3}, VOLN2 {6,4} and DET 4.5: z=1 is skipped, z=2 applies,
  // and 4.5 > 4 fails. noWindow is returned only when no window applies.
  const long last = std::min<long>({IZTAL, VOLN1.hi(), VOLN2.hi()});
  for (long z = 1; z <= last; ++z)
    if (DET >= VOLN1(z)) return DET <= VOLN2(z);
  return noWindow;
}

// Counts how many of the first IBZ test values (at most 30) are matched by some calculated line. A
// line's value is N = h^2 IX + k^2 IY + l^2 IZ + hl IU, all scaled by 1e5. Each test value counts
// once, however many triples match it.
void MAEG(const int32_t* ICZ, double X, double Y, double Z, double U, int IBZ, int32_t ISQM,
          int& KNUM, int32_t IT20, int32_t IT40, int32_t ITLIM, WorkMeter* meter) {
  KNUM = 0;
  // If the meter refuses this first charge, KNUM stays 0.
  if (meter && !meter->spend(1)) return;
  const int n = std::clamp(IBZ, 0, 30);
  const int64_t IX = Scaled(X), IY = Scaled(Y), IZ = Scaled(Z), IU = Scaled(U);
  // Only IU may be zero or negative. A non-positive X, Y, Z or ISQM gives no count.
  if (IX <= 0 || IY <= 0 || IZ <= 0 || ISQM <= 0 || n == 0) return;
  const auto quotient = [ISQM](int64_t d) {
    return static_cast<int64_t>(platform::RoundHalfEven(static_cast<double>(ISQM) / static_cast<double>(d)));
  };
  // For example, ISQM 50000 and IX 1200 give a rounded quotient of 42, so h runs up to 6. HMAX is
  // at least 1.
  const int64_t HMAX = std::max<int64_t>(FloorSqrt(quotient(IX)), 1);
  const int64_t KMAX = FloorSqrt(quotient(IY)), LMAX = FloorSqrt(quotient(IZ));
  bool flag[30] = {};
  for (int64_t k = 0; k <= KMAX; ++k) {
    for (int64_t l = 0; l <= LMAX; ++l) {
      const int64_t base = k * k * IY + l * l * IZ;
      // The whole h run is charged before it is tried. Running out returns before the final sum,
      // so KNUM stays 0 even if lines had already matched.
      if (meter && !meter->spend(2 * HMAX + 1)) return;  // the run of h below
      // k only ever appears squared, so k stays non-negative. h can be negative only when l is
      // non-zero, because only then does the hl term change sign.
      for (int64_t h = l == 0 ? 0 : -HMAX; h <= HMAX; ++h) {
        if (h == 0 && k == 0 && l == 0) continue;
        const int64_t N = base + h * h * IX + h * l * IU;
        if (N > ISQM) continue;
        // Calculated values at or above ITLIM get the tolerance IT40. Values below it get IT20,
        // and the match test is strict.
        const int64_t T = N >= ITLIM ? IT40 : IT20;
        for (int i = 0; i < n; ++i) {
          const int64_t d = ICZ[i] - N;
          if ((d < 0 ? -d : d) < T) flag[i] = true;
        }
      }
    }
  }
  for (int i = 0; i < n; ++i) KNUM += flag[i] ? 1 : 0;
}

// Sets the next quadruple of base line numbers for step NUZ and advances NUZ. A NUZ of 0 ends the
// sequence.
void SELE(int& IS1Z, int& IS2Z, int& IS3Z, int& IS4Z, int& NUZ, int ISCZ, int MS,
          ReportText& IOUT, ReportText& NUIT) {
  const int N = NUZ;
  const auto set = [&](int a, int b, int c, int d) {
    IS1Z = a;
    IS2Z = b;
    IS3Z = c;
    IS4Z = d;
  };
  // Steps 1 to 3 take the fixed quadruples, or ISCZ plus a triple when ISCZ is at least 6. These
  // match the banner that generalTest prints. A step of 0 or less is clamped to the first row.
  if (N <= 3) {
    static constexpr int kAfterSelect[3][3] = {{1, 2, 3}, {1, 2, 4}, {1, 3, 4}};
    static constexpr int kFirst[3][4] = {{1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 4, 5}};
    const int i = std::clamp(N, 1, 3) - 1;
    if (ISCZ >= 6) set(ISCZ, kAfterSelect[i][0], kAfterSelect[i][1], kAfterSelect[i][2]);
    else set(kFirst[i][0], kFirst[i][1], kFirst[i][2], kFirst[i][3]);
    NUZ = N + 1;
    return;
  }
  // Steps past 3 run only while MS >= N. For example, MS 5 allows steps 4 and 5, and step 6 ends
  // the sequence.
  if (MS < N) {
    NUZ = 0;
    return;
  }
  static constexpr int kLater[4][4] = {{1, 3, 4, 5}, {1, 2, 3, 6}, {2, 3, 4, 5}, {1, 2, 3, 7}};
  // Steps 4 to 7 use kLater and print the quadruple to both reports. Step 8 ends the sequence.
  if (N <= 7) {
    const auto& q = kLater[N - 4];
    set(q[0], q[1], q[2], q[3]);
    std::string line = "  SELECTED BASE LINES= ";
    for (int v : q) line += Two(Mask(v, "###0"));
    IOUT.line(line);
    NUIT.line(line);
    NUZ = N + 1;
  } else if (N == 8) {
    NUZ = 0;
  } else {
    set(ISCZ, 1, 2, 3);
    NUZ = N + 1;
  }
}

void IMPC(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, int& IOK) {
  // IOK 0 tells quadruple to skip the second triple. That happens exactly when h1 >= 0, l1 >= l2,
  // k1 >= k2 and h1 >= |h2|. For example, (1,0,1) then (1,0,0) gives 0, while (0,1,0) then (1,0,0)
  // gives 1.
  IOK = (IH1 >= 0 && IL1 >= IL2 && IK1 >= IK2 && IH1 >= std::abs(IH2)) ? 0 : 1;
}

// --- the four-line solver ---

void MocSolver::MOC(int IH1Z, int IK1Z, int IL1Z, int IH2Z, int IK2Z, int IL2Z, int IH3Z,
                    int IK3Z, int IL3Z, int IH4Z, int IK4Z, int IL4Z, double SQ1, double SQ2,
                    double SQ3, double SQ4, double& XZ, double& YZ, double& ZZ, double& U,
                    int& IO1Z, int& IO2Z, int& IO3Z, int& ISOLVZ, double XL, double UL,
                    double VTEST, double DEN, int IZTAL, const DynArray1<double>& Vol1Z,
                    const DynArray1<double>& Vol2Z, double& VST2Z) {
  // Each row holds the factors of the unknowns A, B and C (h^2, k^2, l^2) and of U (hl), with the
  // line's sin^2 in column 4.
  const auto fill = [](double* r, int h, int k, int l, double sq) {
    const double H = h, K = k, L = l;
    r[0] = H * H;
    r[1] = K * K;
    r[2] = L * L;
    r[3] = H * L;
    r[4] = sq;
  };
  // Minors of the first one, two and three rows, over every set of columns.
  bool redo = !primed_ || IO1Z == 1 || SQ1 != row1_[4];
  if (redo) fill(row1_, IH1Z, IK1Z, IL1Z, SQ1);
  redo = redo || IO2Z == 1 || SQ2 != row2_[4];
  if (redo) {
    fill(row2_, IH2Z, IK2Z, IL2Z, SQ2);
    for (int a = 0; a < 5; ++a)
      for (int b = a + 1; b < 5; ++b) m2_[a][b] = row1_[a] * row2_[b] - row1_[b] * row2_[a];
  }
  redo = redo || IO3Z == 1 || SQ3 != row3_[4];
  if (redo) {
    fill(row3_, IH3Z, IK3Z, IL3Z, SQ3);
    for (int a = 0; a < 5; ++a)
      for (int b = a + 1; b < 5; ++b)
        for (int c = b + 1; c < 5; ++c)
          m3_[a][b][c] = row3_[a] * m2_[b][c] - row3_[b] * m2_[a][c] + row3_[c] * m2_[a][b];
  }
  primed_ = true;
  IO1Z = IO2Z = IO3Z = 0;
  ISOLVZ = 0;

  double r4[5];
  fill(r4, IH4Z, IK4Z, IL4Z, SQ4);
  // The 4 x 4 determinant over columns a < b < c < d, expanded along the fourth row.
  const auto det = [&](int a, int b, int c, int d) {
    return -r4[a] * m3_[b][c][d] + r4[b] * m3_[a][c][d] - r4[c] * m3_[a][b][d] +
           r4[d] * m3_[a][b][c];
  };
  const double Dint = det(0, 1, 2, 3);  // integer entries: an exact integer
  if (Dint == 0) return;
  // Cramer's rule: the column of the unknown replaced by the lines (column 4), brought back to
  // ascending order (which changes the sign for A and C).
  U = det(0, 1, 2, 4) / Dint;
  // Every unknown is checked as soon as it is solved. U must be non-negative, and XZ, YZ and ZZ
  // must each be at least XL.
  if (!(U >= 0)) return;
  XZ = -det(1, 2, 3, 4) / Dint;
  if (!(XZ >= XL)) return;
  YZ = det(0, 2, 3, 4) / Dint;
  if (!(YZ >= XL)) return;
  ZZ = -det(0, 1, 3, 4) / Dint;
  if (!(ZZ >= XL)) return;
  // Writing U as 2 sqrt(XZ ZZ) c makes R equal 4c^2 and S equal 1 - c^2. S then scales the checks
  // below.
  const double R = U * U / (XZ * ZZ);
  if (!(R <= UL)) return;
  const double S = 1 - R / 4;
  VST2Z = XZ * ZZ * YZ * S;
  if (!(VST2Z >= VTEST)) return;
  if (!(S * XZ >= XL) || !(S * ZZ >= XL)) return;
  // A DEN at or below 0.00001 skips the density window.
  if (DEN <= 0.00001) ISOLVZ = 1;
  else ISOLVZ = DensityWindowPasses(VST2Z, IZTAL, Vol1Z, Vol2Z, false) ? 1 : 0;
}

// --- the candidate list ---

void Treor90::LAGRM(int KNUM, double U) {
  // Keeps at most five candidates. They are ordered by KNUM descending, then by Det descending.
  // The larger of A and C is stored first, so cells that differ only by swapping them are compared
  // alike.
  const double A = s.TrialX, B = s.TrialY, C = s.TrialZ;
  if (!(A * C > 0)) return;  // no cell: never a divisor
  const double Xhi = C > A ? C : A;
  const double Xlo = C > A ? A : C;
  const double Det = (1 - (U * U / (A * C)) / 4) * (Xhi * B * Xlo);
  for (int i = 1; i <= s.CandidateCount; ++i) {
    const auto& r = s.CandidateStore(i);
    // A candidate within 0.00005 of a stored one in all four values is a duplicate and is dropped.
    if (std::fabs(r[0] - Xhi) < 0.00005 && std::fabs(r[1] - B) < 0.00005 &&
        std::fabs(r[2] - Xlo) < 0.00005 && std::fabs(r[3] - U) < 0.00005)
      return;
  }
  int n = 0;
  for (int i = 1; i <= s.CandidateCount; ++i)
    if (s.CandidateLines(i) < KNUM || (s.CandidateLines(i) == KNUM && s.CandidateStore(i)[4] < Det)) {
      n = i;
      break;
    }
  if (n == 0) {
    // A full list where the new entry ranks last drops it.
    if (s.CandidateCount >= 5) return;
    n = ++s.CandidateCount;
  } else if (n < 5) {
    if (s.CandidateCount < 5) ++s.CandidateCount;
    // Entries from slot 4 down are shifted, and slot 5's old entry falls off. When n is 5, the
    // last slot is overwritten without any shift.
    for (int i = 4; i >= n; --i) {
      s.CandidateStore(i + 1) = s.CandidateStore(i);
      s.CandidateLines(i + 1) = s.CandidateLines(i);
    }
  }
  auto& r = s.CandidateStore(n);
  r[0] = Xhi;
  r[1] = B;
  r[2] = Xlo;
  r[3] = U;
  r[4] = Det;
  s.CandidateLines(n) = KNUM;
}

// --- the stage ---

void Treor90::monoclinicStage() {
  // MonoStage persists between calls and advances once per loop turn. Stage 1 prints the banner
  // and runs the (020) search. Stage 2 runs TWODIM when SHORT is set. Later stages call
  // generalTest. MONO 0 skips everything, and a negative MONO skips the (020) search and the
  // general test.
  s.CandidateCount = 0;
  for (;;) {
    ++s.MonoStage;
    if (s.MonoStage == 1) {
      s.BaseLineStep = 0;  // a new sweep starts its quadruples from the first
      if (s.MONO == 0) continue;
      banner(" **MONOCLINIC TEST **************** MAX. VOLUME=" + Two(Mask(s.VOL, "####0.")),
             " **MONOCLINIC TEST **************** MAX. VOLUME=" + Two(Mask(s.VOL, "####0.")));
      both(" MAX BETA ALLOWED=" + Two(Mask(s.MONO, "####0")) + Two(" DEG."));
      // This stores a Det bound for VOL. quadruple turns Det back into a volume as
      // sqrt(Wave6By64/Det).
      s.MonoDetLimit = s.Wave6By64 / (s.VOL * s.VOL);
      s.VolSum = 0;
      s.VolSumCount = 0;
      if (s.MONO < 0) continue;
      // A true result means some trial matched at least USE-1 lines, and the stage returns at
      // once.
      if (search020()) return;
      continue;
    }
    if (s.MonoStage == 2) {
      if (s.MONO == 0) {
        finishMonoclinic();
        return;
      }
      const bool negative = s.MONO < 0;
      s.MONO = std::abs(s.MONO);
      // TWODIM runs with a positive MONO, and the sign is restored afterwards.
      if (s.SHORT == 0) continue;
      TWODIM();
      if (negative) s.MONO = -s.MONO;
      s.SHORT = 0;
      return;
    }
    if (s.MONO <= 0) {
      finishMonoclinic();
      return;
    }
    generalTest();
    return;
  }
}

// Ends the monoclinic test. BaseLineStep is reset, and a two-pass run moves from stage 1 to stage
// 2.
void Treor90::finishMonoclinic() {
  s.MONOGAM = 0;
  s.BaseLineStep = 0;
  if (s.TwoPass && s.TwoPassStage == 1) s.TwoPassStage = 2;
}

// Line K is taken as (020), so B = Q(K)/4. Line L is taken as (IH,1,0), so A = (Q(L)-B)/IH^2. M
// must then sit near (IH,3,0), since Q(L) + 8B = Q(L) + 2Q(K).
bool Treor90::search020() {
  progress(" (020)-SEARCH", true);
  out.line(" (020)-SEARCH");
  cds.line(" (020)-SEARCH");
  bool found = false;
  const int use = std::min(s.USE, s.LineCount);
  const auto Q = [this](int i) { return s.ObsSinSq(i); };
  for (int K = 1; K <= use; ++K) {
    for (int L = 1; L <= use; ++L) {
      if (L == K) continue;
      for (int M = 1; M <= use; ++M) {
        if (M == K || M == L) continue;
        if (!spend(1)) {
          progress(" END SUB OF (020)-SEARCH", true);
          return found;
        }
        if (!(std::fabs(Q(L) + 2 * Q(K) - Q(M)) <= s.D2)) continue;
        const double B = Q(K) / 4;
        for (int IH = 1; IH <= 3; ++IH) {
          const double A = (Q(L) - B) / (IH * IH);
          if (!(A > 0)) continue;
          s.TrialX = A;
          s.TrialY = B;
          int IFIRST = 1;
          int J1 = ISERCH(s.ObsSinSq, A, B, 0, IFIRST, s.USE, s.D1, s.D2, s.SSQTL);
          // Line M is already explained, so it is passed over and the search resumes from the next
          // start.
          while (J1 == M && J1 != 0) {
            ++IFIRST;
            J1 = ISERCH(s.ObsSinSq, A, B, 0, IFIRST, s.USE, s.D1, s.D2, s.SSQTL);
          }
          if (J1 == 0) continue;  // the hk0 zone leaves no free line
          int IFIRST2 = J1;
          // attempts counts second lines other than M, so at most three pairs are tried for each
          // J1.
          for (int attempts = 0;;) {
            if (!spend(1)) {
              progress(" END SUB OF (020)-SEARCH", true);
              return found;
            }
            ++IFIRST2;
            const int J2 = ISERCH(s.ObsSinSq, A, B, 0, IFIRST2, s.USE, s.D1, s.D2, s.SSQTL);
            if (J2 == 0) break;
            if (J2 == M) continue;
            if (++attempts == 4) break;
            if (!trial020(A, B, Q(J1), Q(J2), found)) {
              progress(" END SUB OF (020)-SEARCH", true);
              return found;
            }
          }
        }
      }
    }
  }
  progress(" END SUB OF (020)-SEARCH", true);
  return found;
}

// Subtracting the A and B parts leaves X = l^2 C + hl E for each line. Cramer's rule on the two
// triples gives C and E. Returns true when the first triple's enumeration ends, or false when the
// budget fails.
bool Treor90::trial020(double A, double B, double X1base, double X2base, bool& found) {
  auto& t1 = s.TrialHkl1;
  auto& t2 = s.TrialHkl2;
  t1 = {0, 0, 0};
  int islut1 = 1;
  for (;;) {
    GEHKL(2, 2, 2, 3, 2, islut1, t1[0], t1[1], t1[2]);
    if (islut1 == 0) return true;
    if (!spend(1)) return false;
    const double h1 = t1[0], k1 = t1[1], l1 = t1[2];
    const double X1 = X1base - h1 * h1 * A - k1 * k1 * B;
    t2 = {0, 0, 0};
    int islut2 = 1;
    for (;;) {
      GEHKL(2, 2, 2, 4, 2, islut2, t2[0], t2[1], t2[2]);
      if (islut2 == 0) break;
      if (!spend(1)) return false;
      const double h2 = t2[0], k2 = t2[1], l2 = t2[2];
      const double X2 = X2base - h2 * h2 * A - k2 * k2 * B;
      const double D = l1 * l1 * h2 * l2 - h1 * l1 * l2 * l2;
      if (D == 0) continue;
      const double C = (h2 * l2 * X1 - h1 * l1 * X2) / D;
      if (!(C > 0)) continue;
      const double E = (l1 * l1 * X2 - l2 * l2 * X1) / D;
      if (!(E >= 0)) continue;
      const double R = E * E / (A * C);
      // These are the same acceptance tests as MOC uses: the angle limit, the minimum Det, the
      // scaled lengths and the density window.
      if (!(R <= s.MonoCos2)) continue;
      const double S = 1 - R / 4;
      const double Det = B * (A * C) * S;
      if (!(Det >= s.MinDet)) continue;
      if (!(A * S >= s.AMin) || !(C * S >= s.AMin)) continue;
      if (s.DENS > 0.00001 && !DensityWindowPasses(Det, s.ZCount, s.DensDetLow, s.DensDetHigh, false))
        continue;
      int NL = 0;
      MAEG(s.TestSqInt.data(), A, B, C, E, s.USE, s.TestSqIntMax, NL, s.D1Int, s.D2Int, s.TestLimit,
           trialMeter());
      if (!spend(0)) return false;
      if (NL < s.IQ) continue;
      ++s.Count020;
      if (s.LIST != 0)
        progress(" MONOCLINIC (-20) K=" + Mask(NL, "##0") + Two(" XYZU= ") +
                     Two(Mask(A, "##0.000000")) + Two(Mask(B, "##0.000000")) +
                     Two(Mask(C, "##0.000000")) + Two(Mask(E, "##0.000000")),
                 true);
      // found is set when the cell misses at most one test line.
      if (NL >= s.USE - 1) found = true;
      s.TrialX = A;
      s.TrialY = B;
      s.TrialZ = C;
      LAGRM(NL, E);
    }
  }
}

void Treor90::generalTest() {
  // A step of 0 marks a new sweep. The banner and index limits are printed once, and the volume
  // limit and running sums are reset.
  if (s.BaseLineStep <= 0) {
    s.BaseLineStep = 1;
    if (s.SELECT <= 5) {
      both(" SELECTED BASE LINES (1,2,3,4) (1,2,3,5) (1,2,4,5) ");
    } else {
      const std::string S = Two(Mask(s.SELECT, "#0")) + "  ";
      both(" SELECTED BASE LINES (" + S + ",1,2,3) (" + S + ",1,2,4) (" + S + ",1,3,4)");
    }
    const auto limitLine = [](const char* label, int h, int k, int l, int sum) {
      return std::string(label) + Two(Mask(h, "####0")) + Two(Mask(k, "####0")) +
             Two(Mask(l, "####0")) + Two(" MAX H+K+L=") + Two(Mask(sum, "####0"));
    };
    for (ReportText* r : {&out, &cds}) {
      r->line(limitLine("BASE LINE ONE.(HKL)-MAX", s.MH1, s.MK1, s.ML1, s.MS1));
      r->line(limitLine("BASE LINE TWO.(HKL)-MAX", s.MH2, s.MK2, s.ML2, s.MS2));
      r->line(limitLine("BASE LINE THREE.(HKL)-MAX", s.MH3, s.MK3, s.ML3, s.MS3));
      r->line(limitLine("BASE LINE FOUR.(HKL)-MAX", s.MH4, s.MK4, s.ML4, s.MS4));
    }
    s.MonoDetLimit = s.Wave6By64 / (s.VOL * s.VOL);
    s.VolSum = 0;
    s.VolSumCount = 0;
  }
  for (;;) {
    SELE(s.BaseLine1, s.BaseLine2, s.BaseLine3, s.BaseLine4, s.BaseLineStep, s.SELECT, s.MONOSET,
         out, cds);
    if (s.BaseLineStep == 0) {
      finishMonoclinic();
      return;
    }
    const int lo = std::min({s.BaseLine1, s.BaseLine2, s.BaseLine3, s.BaseLine4});
    const int hi = std::max({s.BaseLine1, s.BaseLine2, s.BaseLine3, s.BaseLine4});
    if (lo >= 1 && hi <= s.LineCount) {  // a quadruple beyond the lines is not tried
      if (!quadruple()) {
        finishMonoclinic();  // the trial budget is used up
        return;
      }
    }
    // A non-zero MONOGAM returns so this quadruple's cells can be refined. The next call continues
    // from the saved BaseLineStep.
    if (s.MONOGAM != 0) return;  // the cells of this quadruple are refined first
  }
}

bool Treor90::quadruple() {
  const double SQ1 = s.ObsSinSq(s.BaseLine1), SQ2 = s.ObsSinSq(s.BaseLine2),
               SQ3 = s.ObsSinSq(s.BaseLine3), SQ4 = s.ObsSinSq(s.BaseLine4);
  const bool ordered = SQ1 < SQ2;
  auto& t1 = s.TrialHkl1;
  auto& t2 = s.TrialHkl2;
  auto& t3 = s.TrialHkl3;
  std::array<int, 3> t4{};
  int io1 = 1, io2 = 1, io3 = 1, iok = 0;
  t1 = {0, 0, 0};
  int islut1 = 1;
  for (;;) {
    GEHKL(s.MH1, s.MK1, s.ML1, s.MS1, 2, islut1, t1[0], t1[1], t1[2]);
    if (islut1 == 0) return true;
    if (!spend(1)) return false;
    // The first triple is kept only when h < 0 or h >= l.
    if (!(t1[0] < 0 || t1[0] >= t1[2])) continue;
    // Setting an IO flag to 1 tells MOC that the triple changed, so its cached minors are rebuilt.
    // MOC resets the flags to 0.
    io1 = 1;
    t2 = {0, 0, 0};
    int islut2 = 1;
    for (;;) {
      GEHKL(s.MH2, s.MK2, s.ML2, s.MS2, 2, islut2, t2[0], t2[1], t2[2]);
      if (islut2 == 0) break;
      if (!spend(1)) return false;
      if (ordered) {
        IMPC(t1[0], t1[1], t1[2], t2[0], t2[1], t2[2], iok);
        if (iok == 0) continue;
      }
      io2 = 1;
      t3 = {0, 0, 0};
      int islut3 = 1;
      for (;;) {
        GEHKL(s.MH3, s.MK3, s.ML3, s.MS3, 2, islut3, t3[0], t3[1], t3[2]);
        if (islut3 == 0) break;
        if (!spend(1)) return false;
        IMPC(t2[0], t2[1], t2[2], t3[0], t3[1], t3[2], iok);
        if (iok == 0) continue;
        if (ordered) {
          IMPC(t1[0], t1[1], t1[2], t3[0], t3[1], t3[2], iok);
          if (iok == 0) continue;
        }
        io3 = 1;
        t4 = {0, 0, 0};
        int islut4 = 1;
        for (;;) {
          GEHKL(s.MH4, s.MK4, s.ML4, s.MS4, 2, islut4, t4[0], t4[1], t4[2]);
          if (islut4 == 0) break;
          if (!spend(1)) return false;
          IMPC(t3[0], t3[1], t3[2], t4[0], t4[1], t4[2], iok);
          if (iok == 0) continue;
          IMPC(t2[0], t2[1], t2[2], t4[0], t4[1], t4[2], iok);
          if (iok == 0) continue;
          if (ordered) {
            IMPC(t1[0], t1[1], t1[2], t4[0], t4[1], t4[2], iok);
            if (iok == 0) continue;
          }
          int isolv = 0;
          double E = 0, Det = 0;
          moc_.MOC(t1[0], t1[1], t1[2], t2[0], t2[1], t2[2], t3[0], t3[1], t3[2], t4[0], t4[1],
                   t4[2], SQ1, SQ2, SQ3, SQ4, s.TrialX, s.TrialY, s.TrialZ, E, io1, io2, io3,
                   isolv, s.AMin, s.MonoCos2, s.MonoDetLimit, s.DENS, s.ZCount, s.DensDetLow,
                   s.DensDetHigh, Det);
          if (isolv != 1) continue;
          int NL = 0;
          MAEG(s.TestSqInt.data(), s.TrialX, s.TrialY, s.TrialZ, E, s.USE, s.TestSqIntMax, NL,
               s.D1Int, s.D2Int, s.TestLimit, trialMeter());
          if (!spend(0)) return false;
          if (NL < s.IQ) continue;
          if (s.TwoPass) {
            // In a two-pass run, the volumes of accepted cells are averaged. After 25 of them, the
            // limit becomes the mean of the old limit's volume and that average. For example, 1000
            // and 600 give 800.
            s.VolSum += std::sqrt(s.Wave6By64 / Det);
            if (++s.VolSumCount >= 25) {
              const double W =
                  (std::sqrt(s.Wave6By64 / s.MonoDetLimit) + s.VolSum / s.VolSumCount) / 2;
              const std::string line =
                  " NEW MONOCLINIC VOLUME LIMIT=" + Two(Mask(W, "#####0.0")) + Two("A^3");
              progress(line, true);
              out.line(line);
              s.MonoDetLimit = s.Wave6By64 / (W * W);
              s.VolSum = 0;
              s.VolSumCount = 0;
            }
          }
          ++s.CountGeneral;
          LAGRM(NL, E);
        }
      }
    }
  }
}

}  // namespace kestrel::indexing
