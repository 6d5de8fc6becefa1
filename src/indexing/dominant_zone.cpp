// Monoclinic dominant zone test: nets that index the first six lines, their zone list, and the
// monoclinic cells built around each net with the cell test IOKAY.
#include <algorithm>
#include <cmath>

#include "indexing/monoclinic.h"
#include "indexing/treor.h"

namespace kestrel::indexing {

int IOKAY(double A11, double A22, double A33, double A131, double UL, double VTEST1, double CEM,
          double WAVE1, double XL, const DynArray1<double>& VOLN1,
          const DynArray1<double>& VOLN2, double den, int IZTAL) {
  const double A = A11, B = A22, C = A33, E = A131;
  if (!(A >= 0) || !(B >= 0) || !(C >= 0)) return 0;
  if (!(E > 0)) return 0;
  if (!(C * A > 0)) return 0;  // a zero coefficient describes no cell
  const double R = E * E / (C * A);
  // UL bounds E^2/(C*A). S = 1 - R/4 then scales the determinant and the two edge checks below.
  if (!(R <= UL)) return 0;
  const double S = 1 - 0.25 * R;
  const double Det = C * A * B * S;
  if (!(Det >= VTEST1)) return 0;
  // The density window is applied only when den is above 0.00001.
  if (den - 0.00001 > 0 && !DensityWindowPasses(Det, IZTAL, VOLN1, VOLN2, false)) return 0;
  if (!(S * A > XL) || !(S * C > XL)) return 0;
  if (!(CEM > 0) || !(WAVE1 > 0)) return 0;
  // Requires B / (WAVE1^2/4) to be at least 1/CEM^2.
  if (!(B / (WAVE1 * WAVE1 / 4) >= 1 / (CEM * CEM))) return 0;
  return 1;
}

// Keeps Par as a table of at most 25 rows in sorted order. The first key is chosen by byCrossTerm.
// Ties on it go to A1 descending, then A2 descending. An entry whose first key, A1 and A2 all
// equal a stored row sets INOST to 0 and changes nothing, not even N. In every other case N grows
// by one, up to 25.
void EnterZone(double A1, double A2, double A3, double sortValue, bool byCrossTerm,
               ZoneTable& Par, int& N, int& INOST) {
  INOST = 1;
  // On the first call every row is set to {0, 0, 1, 0}. TWODIM skips rows whose first two entries
  // are still 0.
  if (N == 0) Par.fill({0, 0, 1, 0});
  int at = 0;
  // The scan stops at the first row that the new entry sorts ahead of.
  for (int i = 1; i <= 25 && at == 0; ++i) {
    const auto& row = Par(i);
    // First key: the cross term ascending, or the sort value descending.
    const double mine = byCrossTerm ? A3 : -sortValue, theirs = byCrossTerm ? row[2] : -row[3];
    if (mine < theirs) {
      at = i;
    } else if (mine == theirs) {
      if (A1 > row[0]) {
        at = i;
      } else if (A1 == row[0]) {
        if (A2 == row[1]) {
          INOST = 0;
          return;
        }
        if (A2 > row[1]) at = i;
      }
    }
  }
  if (at != 0) {
    // Rows from at down to 24 move one place down, so row 25 is lost.
    for (int i = 24; i >= at; --i) Par(i + 1) = Par(i);
    Par(at) = {A1, A2, A3, sortValue};
  }
  N = std::min(N + 1, 25);
}

// Swaps by reference so that A1 >= A2. The caller's variables are reordered too. The entry is then
// keyed by the cross term, with A1*A2 stored as its fourth value.
void Savesub(double& A1, double& A2, double& A3, ZoneTable& Par, int& N, int& INOST) {
  if (A2 >= A1) std::swap(A1, A2);
  EnterZone(A1, A2, A3, A1 * A2, true, Par, N, INOST);
}

void Treor90::TWODIM() {
  const auto S = [this](int i) { return s.ObsSinSq(i); };
  if (s.LineCount < 6) return;  // the nets are judged on the first six lines
  progress(" MONOCLINIC DOMINANT ZONE TEST  ", true);
  ZoneTable zones;
  int zoneCount = 0;
  const int32_t itlim = IntScale(s.SSQTL);
  double tol[7] = {};
  // Lines above SSQTL get tolerance D2, and the others get D1.
  for (int j = 4; j <= 6; ++j) tol[j] = S(j) - s.SSQTL > 0 ? s.D2 : s.D1;

  // A line indexed by some pair of the generator within its tolerance.
  const auto indexed = [](double sq, double P1, double P2, double P3, int maxh, int maxl, double t) {
    // Tries each pair that GMHL yields until it sets islut to 0. It returns true at the first pair
    // whose computed value lies within t of sq.
    int islut = 1, h = 0, l = 0;
    for (;;) {
      GMHL(maxh, maxl, 6, 2, islut, h, l);
      if (islut == 0) return false;
      const double H = h, L = l;
      if (std::fabs(H * H * P1 + L * L * P2 + H * L * P3 - sq) <= t) return true;
    }
  };

  // --- zone search on lines 1 to 3, judged on lines 4 to 6 ---
  auto& p1 = s.TrialHkl1;
  auto& p2 = s.TrialHkl2;
  auto& p3 = s.TrialHkl3;
  p1 = {0, 0, 0};
  int is1 = 1;
  for (;;) {
    GMHL(2, 2, 4, 2, is1, p1[0], p1[2]);
    if (is1 == 0) break;
    // Pairs whose |h| is below l are not used for the first line.
    if (std::abs(p1[0]) < p1[2]) continue;
    p2 = {0, 0, 0};
    int is2 = 1;
    for (;;) {
      GMHL(2, 2, 4, 2, is2, p2[0], p2[2]);
      if (is2 == 0) break;
      if (!spend(1)) return;
      if (p2[0] == p1[0] && p2[2] == p1[2]) continue;
      p3 = {0, 0, 0};
      int is3 = 1;
      for (;;) {
        GMHL(2, 2, 4, 2, is3, p3[0], p3[2]);
        if (is3 == 0) break;
        if ((p3[0] == p1[0] && p3[2] == p1[2]) || (p3[0] == p2[0] && p3[2] == p2[2])) continue;
        if (!spend(1)) return;
        const int h1 = p1[0], l1 = p1[2], h2 = p2[0], l2 = p2[2], h3 = p3[0], l3 = p3[2];
        // A zero determinant of the index coefficients leaves P undetermined, so that triple is
        // skipped. Each P below is Cramer's rule: one column is replaced by the observed values.
        const int IDET = IDETFN(h1 * h1, l1 * l1, h1 * l1, h2 * h2, l2 * l2, h2 * l2, h3 * h3,
                                l3 * l3, h3 * l3);
        if (IDET == 0) continue;
        double P1 = DETFN(S(1), l1 * l1, h1 * l1, S(2), l2 * l2, h2 * l2, S(3), l3 * l3, h3 * l3) / IDET;
        if (!(P1 > 0)) continue;
        double P2 = DETFN(h1 * h1, S(1), h1 * l1, h2 * h2, S(2), h2 * l2, h3 * h3, S(3), h3 * l3) / IDET;
        if (!(P2 > 0)) continue;
        double P3 = DETFN(h1 * h1, l1 * l1, S(1), h2 * h2, l2 * l2, S(2), h3 * h3, l3 * l3, S(3)) / IDET;
        // A negative P3 within D2 is kept, and any P3 up to D2 becomes 0.
        if (P3 < 0 && std::fabs(P3) > s.D2) continue;
        if (P3 <= s.D2) P3 = 0;
        if (!indexed(S(4), P1, P2, P3, 4, 4, tol[4]) || !indexed(S(5), P1, P2, P3, 4, 4, tol[5]) ||
            !indexed(S(6), P1, P2, P3, 5, 5, tol[6]))
          continue;
        int inost = 0;
        // Savesub may swap P1 and P2, but these are copies local to this pass.
        Savesub(P1, P2, P3, zones, zoneCount, inost);
      }
    }
  }

  // --- count and store one trial cell (A, B, C in TrialX..TrialZ) ---
  const auto countAndStore = [&](double E) {
    int knum = 0;
    MAEG(s.TestSqInt.data(), s.TrialX, s.TrialY, s.TrialZ, E, s.USE, s.TestSqIntMax, knum, s.D1Int,
         s.D2Int, itlim, trialMeter());
    if (!spend(0)) return false;
    if (knum >= s.IQ) {
      ++s.CountZone;
      LAGRM(knum, E);
    }
    return true;
  };
  const auto iokay = [&](double A, double B, double C, double E) {
    return IOKAY(A, B, C, E, s.MonoCos2, s.MinDet, s.CEM, s.WAVE, s.AMin, s.DensDetLow,
                 s.DensDetHigh, s.DENS, s.ZCount) == 1;
  };

  // --- zone extension ---
  for (int I = 1; I <= zoneCount; ++I) {
    const double P1 = zones(I)[0], P2 = zones(I)[1], P3 = zones(I)[2];
    // Skips rows that still hold the {0, 0, 1, 0} fill.
    if (P1 == 0 && P2 == 0) continue;  // a row never filled
    if (!spend(1)) return;
    const auto zero = [this] { progress(" INDEX ENDED AS ZERO.", true); };
    // A result of 0 abandons this net.
    const int L1 = ISERCH(s.ObsSinSq, P1, P2, P3, 7, s.USE, s.D1, s.D2, s.SSQTL);
    if (L1 == 0) {
      zero();
      continue;
    }
    const int L2 = ISERCH(s.ObsSinSq, P1, P2, P3, L1 + 1, s.USE, s.D1, s.D2, s.SSQTL);
    bool pathA = false;
    int L3 = 0;
    // With one line found, a P3 of at least D1 takes the h0l path. With three lines found, P3 > D1
    // does. Otherwise the two sweeps use pairs of the found lines.
    if (L2 == 0) {
      if (!(P3 >= s.D1)) {
        zero();
        continue;
      }
      pathA = true;
    } else {
      L3 = ISERCH(s.ObsSinSq, P1, P2, P3, L2 + 1, s.USE, s.D1, s.D2, s.SSQTL);
      if (L3 == 0) {
        zero();
        continue;
      }
      pathA = P3 > s.D1;
    }

    if (pathA) {
      // The zone is the h0l net; line L1 is (h 1 l).
      const double A = P1, C = P2, E = P3;
      s.TrialX = A;
      s.TrialZ = C;
      int islut = 1, h = 0, l = 0;
      // The first pass runs before GMHL with h = l = 0, so (0 1 0) is tried first and gives B =
      // S(L1).
      for (bool first = true;; first = false) {
        if (!first) {
          GMHL(4, 4, 6, 1, islut, h, l);
          if (islut == 0) break;
        }
        if (!spend(1)) return;
        const double H = h, L = l;
        // Takes line L1 as (h 1 l): S = h^2 A + B + l^2 C + h l E, solved for B.
        const double B = S(L1) - H * H * A - L * L * C - H * L * E;
        s.TrialY = B;
        if (B < A) continue;
        if (!iokay(A, B, C, E)) continue;
        if (!countAndStore(E)) return;
      }
      continue;
    }

    const int pairs[3][2] = {{L1, L2}, {L1, L3}, {L2, L3}};
    // First sweep: the zone is the hk0 net; two lines are (h1 k1 1) and (h2 k2 1).
    {
      const double A = P1, B = P2;
      int ia = 1, ha = 0, ka = 0;
      for (bool firstA = true;; firstA = false) {
        if (!firstA) {
          GMHL(4, 4, 6, 2, ia, ha, ka);
          if (ia == 0) break;
        }
        int ib = 1, hb = 0, kb = 0;
        for (bool firstB = true;; firstB = false) {
          if (!firstB) {
            GMHL(4, 4, 6, 2, ib, hb, kb);
            if (ib == 0) break;
          }
          if (!spend(1)) return;
          // Requiring hb > ha keeps delta nonzero and tries each unordered pair once.
          if (!(hb > ha)) continue;
          const double h1 = ha, k1 = ka, h2 = hb, k2 = kb;
          for (const auto& pr : pairs) {
            const double f = S(pr[0]) - h1 * h1 * A - k1 * k1 * B;
            const double m = S(pr[1]) - h2 * h2 * A - k2 * k2 * B;
            const double delta = h2 - h1;
            // With l = 1, f = C + h1 E and m = C + h2 E. For example, h1 = 0, h2 = 1, f = 0.03 and
            // m = 0.04 give E = 0.01 and C = 0.03.
            const double C = (f * h2 - m * h1) / delta;
            const double E = (m - f) / delta;
            if (!iokay(A, B, C, E)) continue;
            s.TrialX = A;
            s.TrialY = B;
            s.TrialZ = C;
            if (!countAndStore(E)) return;
          }
        }
      }
    }
    // Second sweep: the zone is the 0kl net; A and E from two lines (h k l) with |h| <= 1.
    {
      const double B = P1, C = P2;
      std::array<int, 3> ta{}, tb{};
      int ia = 1;
      for (;;) {
        GEHKL(1, 4, 4, 6, 2, ia, ta[0], ta[1], ta[2]);
        if (ia == 0) break;
        if (!spend(1)) return;
        tb = {0, 0, 0};
        int ib = 1;
        for (;;) {
          GEHKL(1, 4, 4, 6, 2, ib, tb[0], tb[1], tb[2]);
          if (ib == 0) break;
          if (!spend(1)) return;
          const double h1 = ta[0], k1 = ta[1], l1 = ta[2], h2 = tb[0], k2 = tb[1], l2 = tb[2];
          // Here f = h1^2 A + h1 l1 E and m = h2^2 A + h2 l2 E. Their determinant is h1 h2 (h1 l2
          // - l1 h2), so any h of 0 is skipped.
          const double delta = h1 * h2 * (h1 * l2 - l1 * h2);
          if (std::fabs(delta) <= 0.00001) continue;
          for (const auto& pr : pairs) {
            const double f = S(pr[0]) - k1 * k1 * B - l1 * l1 * C;
            const double m = S(pr[1]) - k2 * k2 * B - l2 * l2 * C;
            const double A = (f * h2 * l2 - m * h1 * l1) / delta;
            const double E = (h1 * h1 * m - h2 * h2 * f) / delta;
            if (!iokay(A, B, C, E)) continue;
            s.TrialX = A;
            s.TrialY = B;
            s.TrialZ = C;
            if (!countAndStore(E)) return;
          }
        }
      }
    }
  }
  // This line is reached only when no spend call ended the test early.
  progress(" END OF MONOCLINIC DOMINANT ZONE TEST ", false);
}

}  // namespace kestrel::indexing
