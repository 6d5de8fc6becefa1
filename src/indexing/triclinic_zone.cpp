// Triclinic dominant zone test: nets from the first three lines, their zone list, and triclinic
// cells built on each net from the first lines it cannot index; with GTHKL, ILOC and SAVA.
#include <algorithm>
#include <cmath>

#include "indexing/treor.h"
#include "indexing/triclinic.h"

namespace kestrel::indexing {

// Starts when ISLUT is 0 on entry. With KIND 0 the first triple is (0, 0, 1), returned without the
// ISUML check; any other KIND resets to the origin and steps from there. Every later call steps
// the generator and skips triples with h^2 + k^2 + l^2 above ISUML. ISLUT drops to 0 only when the
// generator is exhausted.
void GTHKL(int IHM, int IKM, int ILM, int KIND, int ISUML, int& ISLUT, int& IHZ, int& IKZ,
           int& ILZ) {
  int& h = IHZ;
  int& k = IKZ;
  int& l = ILZ;
  if (ISLUT == 0) {
    ISLUT = 1;
    if (KIND == 0) {
      h = 0;
      k = 0;
      l = 1;
      return;
    }
    h = k = l = 0;
  }
  for (;;) {
    if (!NextHalfSpaceTriple(h, k, l, IHM, IKM, ILM)) {
      ISLUT = 0;
      return;
    }
    // The squares are summed in long, so the bound test stays exact for any int indices.
    if (static_cast<long>(h) * h + static_cast<long>(k) * k + static_cast<long>(l) * l <= ISUML)
      return;
  }
}

// The line range is clamped to 1..100. Each line is tried against every GTHKL triple with |h|, |k|
// <= 3, 0 <= l <= 1 and a squared sum of at most 10, restarting the generator per line. Triples
// whose term would need the unknown cross term are skipped. For example, with ITYPE 2, (1, 1, 1)
// is skipped because l k is nonzero, while (1, 0, 1) is kept and uses A13.
int ILOC(const Array1<double, 100>& T1C, double A11, double A22, double A33, double A12,
         double A13, double A23, int IFIRST, int ILAST, double D1, double D2, double SSQTLZ,
         int ITYPE) {
  const int first = std::max(IFIRST, 1), last = std::min(ILAST, 100);
  for (int I = first; I <= last; ++I) {
    bool indexed = false;
    int islut = 0, h = 0, k = 0, l = 0;
    for (;;) {
      // KIND 1 makes the sequence step from the origin rather than open on the fixed (0, 0, 1).
      GTHKL(3, 3, 1, 1, 10, islut, h, k, l);
      if (islut == 0) break;
      if (ITYPE == 2 ? l * k != 0 : l * h != 0) continue;
      const double H = h, K = k, L = l;
      const double T = K * K * A22 + H * H * A11 + L * L * A33 + H * K * A12 +
                       (ITYPE == 2 ? L * H * A13 : L * K * A23);
      // Calculated values above SSQTLZ get the D2 window, all others the D1 window.
      const double tol = T - SSQTLZ > 0 ? D2 : D1;
      if (std::fabs(T1C(I) - T) <= tol) {
        indexed = true;
        break;
      }
    }
    if (!indexed) return I;
  }
  return 0;
}

// W is taken before the swap; it is symmetric in A1 and A2 anyway. The swap leaves A1 >= A2, and
// since both are references the caller's values change too.
void SAVA(double& A1, double& A2, double& A3, ZoneTable& Par, int& N, int& INOST) {
  const double W = 4 * A1 * A2 - A3 * A3;
  if (A2 >= A1) std::swap(A1, A2);
  EnterZone(A1, A2, A3, W, false, Par, N, INOST);
}

void Treor90::Short() {
  const auto S = [this](int i) { return s.ObsSinSq(i); };
  s.VolumeLimit = s.VOL;
  s.VolSum = 0;
  s.VolSumCount = 0;
  progress(" TRICLINIC DOMINANT ZONE TEST ", false);
  out.line(" TRICLINIC DOMINANT ZONE TEST ");
  cds.line(" TRICLINIC DOMINANT ZONE TEST ");
  if (s.LineCount < 4) return;  // three lines for the nets and one beyond them
  ZoneTable zones;
  int zoneCount = 0;

  // --- zone search on lines 1 to 3 ---
  int h1 = 0, l1 = 0, is1 = 1;
  for (;;) {
    GMHL(2, 2, 2, 2, is1, h1, l1);
    if (is1 == 0) break;
    // Only first pairs with |h| >= l are used: (1, 2) is skipped while (2, 1) and (-2, 1) are
    // kept.
    if (std::abs(h1) < l1) continue;
    int h2 = 0, l2 = 0, is2 = 1;
    for (;;) {
      GMHL(2, 2, 3, 2, is2, h2, l2);
      if (is2 == 0) break;
      if (!spend(1)) return;
      if (h2 == h1 && l2 == l1) continue;
      int h3 = 0, l3 = 0, is3 = 1;
      for (;;) {
        GMHL(2, 2, 3, 2, is3, h3, l3);
        if (is3 == 0) break;
        if (h3 == h2 && l3 == l2) continue;
        // This is the determinant of the rows (h^2, l^2, hl). A zero determinant means the three
        // pairs cannot fix the net, so the combination is skipped.
        const int IDET = IDETFN(h1 * h1, l1 * l1, h1 * l1, h2 * h2, l2 * l2, h2 * l2, h3 * h3,
                                l3 * l3, h3 * l3);
        if (IDET == 0) continue;
        // Cramer's rule: the observed values replace one column at a time. !(x > 0) also rejects a
        // NaN P1 or P2.
        double P1 = DETFN(S(1), l1 * l1, h1 * l1, S(2), l2 * l2, h2 * l2, S(3), l3 * l3, h3 * l3) / IDET;
        if (!(P1 > 0)) continue;
        double P2 = DETFN(h1 * h1, S(1), h1 * l1, h2 * h2, S(2), h2 * l2, h3 * h3, S(3), h3 * l3) / IDET;
        if (!(P2 > 0)) continue;
        double P3 = DETFN(h1 * h1, l1 * l1, S(1), h2 * h2, l2 * l2, S(2), h3 * h3, l3 * l3, S(3)) / IDET;
        // A cross term within D1 of zero is stored as exactly 0.
        if (std::fabs(P3) <= s.D1) P3 = 0;
        int inost = 0;
        // SAVA may swap P1 and P2; its duplicate flag is not used here.
        SAVA(P1, P2, P3, zones, zoneCount, inost);
      }
    }
  }

  // --- the cells on each net ---
  QuadraticForm q;
  int NL = 0;
  const auto evaluate = [&] { return judgeTriclinic(q, true, NL) >= 0; };
  const auto zero = [this] { progress(" INDEX RETURNED AS ZERO", true); };
  auto& t1 = s.TrialHkl1;
  auto& t2 = s.TrialHkl2;
  auto& t3 = s.TrialHkl3;
  for (int d = 1; d <= zoneCount; ++d) {
    // Rows whose P1 and P2 are both zero are skipped.
    if (zones(d)[0] == 0 && zones(d)[1] == 0) continue;  // a row never filled
    if (!spend(1)) return;
    const int L1 = ISERCH(s.ObsSinSq, zones(d)[0], zones(d)[1], zones(d)[2], 4, s.USE, s.D1, s.D2, s.SSQTL);
    const int L2 = L1 == 0 ? 0 : ISERCH(s.ObsSinSq, zones(d)[0], zones(d)[1], zones(d)[2], L1 + 1, s.USE, s.D1, s.D2, s.SSQTL);
    const int L3 = L2 == 0 ? 0 : ISERCH(s.ObsSinSq, zones(d)[0], zones(d)[1], zones(d)[2], L2 + 1, s.USE, s.D1, s.D2, s.SSQTL);
    if (L3 == 0) {
      zero();
      continue;
    }
    q.A11 = zones(d)[0];
    q.A22 = zones(d)[1];
    q.A12 = zones(d)[2];
    // The residual leaves A33 l^2 + A13 hl + A23 kl. The systems below write it as A33 + A13 h +
    // A23 k, treating each triple as having l = 1.
    const auto residual = [&](int line, const std::array<int, 3>& t) {
      const double H = t[0], K = t[1];
      return S(line) - H * H * q.A11 - K * K * q.A22 - H * K * q.A12;
    };
    bool rowDone = false;
    int is1t = 0;
    t1 = {0, 0, 0};
    while (!rowDone) {
      // The first two triples are limited to a squared sum of 6, the third to 9.
      GTHKL(2, 2, 1, 0, 6, is1t, t1[0], t1[1], t1[2]);
      if (is1t == 0) break;
      const double R1 = residual(L1, t1);
      int is2t = 0;
      t2 = {0, 0, 0};
      while (!rowDone) {
        GTHKL(2, 2, 1, 0, 6, is2t, t2[0], t2[1], t2[2]);
        if (is2t == 0) break;
        if (!spend(1)) return;
        if (t2[0] == t1[0] && t2[1] == t1[1]) continue;
        const double R2 = residual(L2, t2);
        int is3t = 0;
        t3 = {0, 0, 0};
        while (!rowDone) {
          GTHKL(2, 2, 1, 0, 9, is3t, t3[0], t3[1], t3[2]);
          if (is3t == 0) break;
          if ((t3[0] == t1[0] && t3[1] == t1[1]) || (t3[0] == t2[0] && t3[1] == t2[1])) continue;
          if (!spend(1)) return;
          const double R3 = residual(L3, t3);
          const double hk1 = t1[0], kk1 = t1[1], hk2 = t2[0], kk2 = t2[1], hk3 = t3[0], kk3 = t3[1];
          int ITYPE = 0;
          // When every h is zero the h column vanishes, so lines L1 and L2 alone give A33 and A23.
          // Requiring k2 > k1 takes each pair once and avoids a zero denominator. Example: k1 = 0,
          // k2 = 1 gives A33 = R1 and A23 = R2 - R1. A13 stays unknown.
          if (t1[0] == 0 && t2[0] == 0 && t3[0] == 0) {
            if (kk2 < kk1) continue;
            ITYPE = 1;
            q.A13 = 0;
            q.A33 = (R1 * kk2 - R2 * kk1) / (kk2 - kk1);
            q.A23 = (R2 - R1) / (kk2 - kk1);
          } else if (t1[1] == 0 && t2[1] == 0 && t3[1] == 0) {
            if (hk2 < hk1) continue;
            ITYPE = 2;
            q.A23 = 0;
            q.A33 = (R1 * hk2 - R2 * hk1) / (hk2 - hk1);
            q.A13 = (R2 - R1) / (hk2 - hk1);
          } else {
            // This is a full 3 x 3 Cramer solve on the columns (1, h, k). A negative A33 is
            // rejected, and a complete cell is judged at once.
            const double DET = DETFN(1, hk1, kk1, 1, hk2, kk2, 1, hk3, kk3);
            if (DET == 0) continue;
            q.A33 = DETFN(R1, hk1, kk1, R2, hk2, kk2, R3, hk3, kk3) / DET;
            if (q.A33 < 0) continue;
            q.A13 = DETFN(1, R1, kk1, 1, R2, kk2, 1, R3, kk3) / DET;
            q.A23 = DETFN(1, hk1, R1, 1, hk2, R2, 1, hk3, R3) / DET;
            if (!evaluate()) return;
            continue;
          }
          // One cross term is still unknown: the first line the trial cannot index fixes it.
          const int L4 = ILOC(s.ObsSinSq, q.A11, q.A22, q.A33, q.A12, q.A13, q.A23, L3, s.USE,
                              s.D1, s.D2, s.SSQTL, ITYPE);
          // When the trial indexes every line there is nothing to fix the cross term. The whole
          // zone is abandoned, not only this triple.
          if (L4 == 0) {
            zero();
            rowDone = true;
            break;
          }
          // Each triple with a nonzero l k (ITYPE 2) or l h gives the cross term that puts it
          // exactly on line L4, and each such cell is judged.
          int is4 = 0, h = 0, k = 0, l = 0;
          for (;;) {
            GTHKL(3, 3, 1, 1, 9, is4, h, k, l);
            if (is4 == 0) break;
            if (!spend(1)) return;
            const double H = h, K = k, L = l;
            if (ITYPE == 2) {
              if (l * k == 0) continue;
              q.A23 = (S(L4) - (K * K * q.A22 + H * H * q.A11 + L * L * q.A33 + H * K * q.A12 +
                                L * H * q.A13)) /
                      (L * K);
            } else {
              if (l * h == 0) continue;
              q.A13 = (S(L4) - (K * K * q.A22 + H * H * q.A11 + L * L * q.A33 + H * K * q.A12 +
                                L * K * q.A23)) /
                      (L * H);
            }
            if (!evaluate()) return;
          }
        }
      }
    }
  }
}

}  // namespace kestrel::indexing
