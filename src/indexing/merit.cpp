// The indexed-line table of a refined cell: observed and calculated lines paired in order,
// with the de Wolff M and Smith-Snyder F figures of merit for 20, 30 and all lines.
#include <algorithm>
#include <cmath>
#include <utility>

#include "indexing/refine.h"
#include "platform/vbtext.h"  // RoundHalfEven

namespace kestrel::indexing {

double TwoThetaOfSinSq(double s) {
  if (!(s > 0)) return 0;
  if (s >= 1) return 180;
  return 114.59156 * std::atan(std::sqrt(s) / std::sqrt(1 - s));
}

namespace {

// A figure for the listing and the acceptance test: at most kPerfectFigure, never NaN.
double Clamped(double v) {
  if (!(v < kPerfectFigure)) return kPerfectFigure;  // also an infinite or NaN quotient
  return v;
}

// Writes the same row to the full report (IPRINT) and then to the condensed report (ISTAY).
template <typename Row>
void Both(const MeritInput& in, ReportText& full, ReportText& condensed, Row row) {
  if (in.IPRINT == 1) row(full);
  if (in.ISTAY == 1) row(condensed);
}

}  // namespace

MeritResult P56W(const MeritInput& in, RefinementLineTable& calc, ReportText& full,
                 ReportText& condensed) {
  MeritResult r;
  const Array1<double, 100>& T1Z = *in.T1Z;
  const int N1Z = std::clamp(in.N1Z, 0, 100);
  const double TestLimit = in.SQ20 != 0 ? in.SQ20 : in.SQFI;
  int TestUnindexed = 0;
  int NOIND = 0;

  // Selection sort, ascending; of equal smallest values the last is taken.
  auto& lines = calc.lines();
  const std::size_t N2Z = lines.size();
  for (std::size_t i = 0; i < N2Z; ++i) {
    std::size_t best = i;
    for (std::size_t j = i + 1; j < N2Z; ++j)
      if (lines[j].T2Z <= lines[best].T2Z) best = j;
    if (best != i) std::swap(lines[i], lines[best]);
  }

  Both(in, full, condensed, [](ReportText& o) {
    o.line("    H   K   L SST-OBS  SST-CALC   DELTA   2TH-OBS 2TH-CALC D-OBS   FREE PARAM.");
  });

  const double limits[3] = {in.SQ20, in.SQ30, in.SQFI};
  double sumEps[3] = {}, sumTwoTheta[3] = {};
  int counts[3] = {};

  auto calcOnly = [&](const IndexedLine& c) {
    const double tc = TwoThetaOfSinSq(c.T2Z);
    Both(in, full, condensed, [&](ReportText& o) {
      o.col(3).put(Mask(c.IHTZ, "###0")).col(7).put(Mask(c.IKTZ, "###0"));
      o.col(11).put(Mask(c.ILTZ, "###0")).col(24).put(Mask(c.T2Z, "#0.000000"));
      o.col(51).put(Mask(tc, "###0.000")).end();
    });
  };
  auto unindexed = [&](int I) {
    const double so = T1Z(I);
    const double to = TwoThetaOfSinSq(so);
    const double d = so > 0 ? in.WAVE / (2 * std::sqrt(so)) : 0;
    Both(in, full, condensed, [&](ReportText& o) {
      o.col(15).put(Mask(so, "#0.000000")).col(43).put(Mask(to, "###0.##0"));
      o.col(59).put(Mask(d, "##0.###0")).col(72).put((*in.TAGUTZ)(I)).end();
    });
    ++NOIND;
    if (so <= TestLimit) ++TestUnindexed;
  };
  auto indexed = [&](int I, const IndexedLine& c) {
    const double so = T1Z(I), sc = c.T2Z;
    const double to = TwoThetaOfSinSq(so), tc = TwoThetaOfSinSq(sc);
    const double d = so > 0 ? in.WAVE / (2 * std::sqrt(so)) : 0;
    Both(in, full, condensed, [&](ReportText& o) {
      o.col(3).put(Mask(c.IHTZ, "###0")).col(7).put(Mask(c.IKTZ, "###0"));
      o.col(11).put(Mask(c.ILTZ, "###0")).col(15).put(Mask(so, "#0.000000"));
      o.col(24).put(Mask(sc, "#0.000000")).col(33).put(Mask(so - sc, "##0.000000"));
      o.col(43).put(Mask(to, "###0.000")).col(51).put(Mask(tc, "###0.000"));
      o.col(59).put(Mask(d, "##0.0000")).col(72).put((*in.TAGUTZ)(I)).end();
    });
    for (int range = 0; range < 3; ++range) {
      if (so > limits[range]) continue;
      sumEps[range] += std::abs(so - sc);
      sumTwoTheta[range] += std::abs(to - tc);
      ++counts[range];
    }
  };

  // The walk: each observed and each calculated line in exactly one row.
  int I = 1;
  std::size_t J = 0;
  while (J < N2Z) {
    const IndexedLine& c = lines[J];
    if (I > N1Z) {
      calcOnly(c);
      ++J;
      continue;
    }
    const double so = T1Z(I);
    if (J + 1 < N2Z && std::abs(so - c.T2Z) > std::abs(so - lines[J + 1].T2Z)) {
      calcOnly(c);
      ++J;
      continue;
    }
    const double tol = so <= in.SSQTLZ ? in.D1Z : in.D2Z;
    if (std::abs(so - c.T2Z) <= tol) {
      indexed(I, c);
      ++I;
      ++J;
    } else if (so > c.T2Z) {
      calcOnly(c);
      ++J;
    } else {
      unindexed(I);
      ++I;
    }
  }
  for (; I <= N1Z; ++I) unindexed(I);

  Both(in, full, condensed, [&](ReportText& o) {
    o.line("  NUMBER OF OBS. LINES = " + Mask(N1Z, "####0"));
    o.line("  NUMBER OF CALC. LINES =" + Mask(static_cast<double>(N2Z), "####0"));
  });

  // Figures of merit, range by range. A range with a perfect fit has an unbounded figure,
  // written as kPerfectFigure.
  const int labels[3] = {20, 30, N1Z};
  const int calculated[3] = {in.N20Z, in.N30Z, in.NFI};
  for (int range = 0; range < 3; ++range) {
    // A range without indexed lines, or without calculated lines to judge by, has no figure.
    if (counts[range] == 0 || calculated[range] <= 0) continue;
    MeritRange& m = r.ranges[static_cast<std::size_t>(range)];
    m.computed = true;
    m.count = counts[range];
    m.eps = sumEps[range] / counts[range];
    m.delta = sumTwoTheta[range] / counts[range];
    m.Nc = calculated[range];
    const double epsNc = m.eps * m.Nc;
    const double deltaNc = m.delta * m.Nc;
    const double M = epsNc > 0 ? Clamped(limits[range] / (2 * epsNc) + 0.5) : kPerfectFigure;
    m.M = static_cast<int>(platform::RoundHalfEven(M));
    m.F = deltaNc > 0 ? Clamped(labels[range] / deltaNc + 0.5) : kPerfectFigure;
    if (range == 0) r.M20Z = m.M;
    if (range == 2 && r.M20Z == 0) r.M20Z = m.M;
    if (range != 1 && m.M >= 6 && TestUnindexed <= 3) r.IPRINTB = 1;
    auto write = [&](ReportText& o, bool fullReport) {
      o.line("  M(" + Mask(labels[range], "##0") + (fullReport && range == 0 ? ")= " : ")=") +
             Mask(m.M, "###0") + "  AV.EPS= " + Mask(m.eps, "#0.0000000"));
      o.line("  F" + Mask(labels[range], "##0") + " = " + Mask(m.F, "###0.") + " (" +
             Mask(m.delta, "0.000000") + "," + Mask(m.Nc, "####0") + ")");
    };
    if (in.IPRINT == 1) write(full, true);
    if (in.ISTAY == 1) write(condensed, false);
  }

  if (in.ISTAY == 1) {
    condensed.line("   M   CF. J.APPL.CRYST. 1(1968)108 ");
    condensed.line("   F   CF. J.APPL.CRYST. 12(1979)60 ");
    condensed.line(Mask(NOIND, "####0") + "  LINES ARE UNINDEXED. ");
    full.line(" M   CF. J.APPL.CRYST. 1(1968)108 ");
    full.line(" F   CF. J.APPL.CRYST. 12(1979)60 ");
  }
  if (in.IPRINT == 1) {
    full.col(5).put(Mask(NOIND, "####0")).put("  LINES ARE UNINDEXED. ").end();
    full.line("  M-TEST= " + Mask(r.M20Z, "####0") + " UNINDEXED IN THE TEST=" +
              Mask(TestUnindexed, "####0"));
  }
  r.NOIND = TestUnindexed;
  if (in.ISTAY == 1) r.IPRINTB = 0;
  return r;
}

}  // namespace kestrel::indexing
