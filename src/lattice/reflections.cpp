// Reflection lines of one cell: reciprocal metric, index bounds, enumeration by class,
// centring, the exchange sort, line positions and the "DHKL Result" listing.
#include "lattice/reflections.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/vbtext.h"

namespace kestrel::lattice {

namespace {

using platform::FormatMask;
using platform::PadLeft;

constexpr const char* kCrLf = "\r\n";
constexpr double kIndexLimit = 32767;  // index bounds must stay below this

// --- reciprocal metric and index bounds ---

struct Generator {
  // Metric coefficients: 1/d^2 = h^2 M1 + k^2 M2 + l^2 M3 + hk M4 + hl M5 + kl M6.
  float M1 = 0, M2 = 0, M3 = 0, M4 = 0, M5 = 0, M6 = 0;
  float InvDMin = 0, InvDMax = 0;
  int HMax = 0, KMax = 0, LMax = 0;
};

bool finite(float v) { return std::isfinite(v); }

std::optional<Generator> Prepare(const LatticeSetting& g) {
  const auto& p = g.CellParams;
  for (int i = 0; i < 3; ++i)
    if (!(p[i] > 0) || !finite(p[i])) return std::nullopt;
  for (int i = 3; i < 6; ++i)
    if (!(p[i] > 0 && p[i] < 180)) return std::nullopt;
  if (!finite(g.RangeStart) || !finite(g.RangeEnd)) return std::nullopt;
  if (g.EnergyDispersive) {
    if (!(g.DetectorAngle > 0 && g.DetectorAngle < 360)) return std::nullopt;
  } else if (!(g.LatticeWaveLength > 0) || !finite(g.LatticeWaveLength)) {
    return std::nullopt;
  }

  float cs[3], sn[3];
  for (int i = 0; i < 3; ++i) {
    float c = static_cast<float>(std::cos(p[3 + i] * kDegree));
    if (std::fabs(c) < kCosineCut) c = 0.0f;
    cs[i] = c;
    sn[i] = std::sqrt(1.0f - c * c);
  }
  const float w2 = 1.0f - cs[0] * cs[0] - cs[1] * cs[1] - cs[2] * cs[2] + 2.0f * cs[0] * cs[1] * cs[2];
  if (!(w2 > 0)) return std::nullopt;
  const float w = std::sqrt(w2);
  const float as = sn[0] / (w * p[0]);
  const float bs = sn[1] / (w * p[1]);
  const float cstar = sn[2] / (w * p[2]);
  const float cosAs = (cs[1] * cs[2] - cs[0]) / (sn[1] * sn[2]);
  const float cosBs = (cs[2] * cs[0] - cs[1]) / (sn[2] * sn[0]);
  const float cosGs = (cs[0] * cs[1] - cs[2]) / (sn[0] * sn[1]);

  Generator out;
  out.M1 = as * as;
  out.M2 = bs * bs;
  out.M3 = cstar * cstar;
  out.M4 = 2.0f * as * bs * cosGs;
  out.M5 = 2.0f * as * cstar * cosBs;
  out.M6 = 2.0f * bs * cstar * cosAs;
  const float sinAs = std::sqrt(std::max(0.0f, 1.0f - cosAs * cosAs));
  const float sinBs = std::sqrt(std::max(0.0f, 1.0f - cosBs * cosBs));
  const float sinGs = std::sqrt(std::max(0.0f, 1.0f - cosGs * cosGs));
  const float ws2 = 1.0f - cosAs * cosAs - cosBs * cosBs - cosGs * cosGs + 2.0f * cosAs * cosBs * cosGs;
  if (!(ws2 > 0)) return std::nullopt;
  const float ws = std::sqrt(ws2);

  if (g.EnergyDispersive) {
    const double sd = std::sin(g.DetectorAngle * kHalfDegree);
    out.InvDMin = static_cast<float>(g.RangeStart * sd / kEnergyConstant);
    out.InvDMax = static_cast<float>(g.RangeEnd * sd / kEnergyConstant);
  } else {
    out.InvDMin = static_cast<float>((2.0 / g.LatticeWaveLength) * std::sin(g.RangeStart * kHalfDegree));
    out.InvDMax = static_cast<float>((2.0 / g.LatticeWaveLength) * std::sin(g.RangeEnd * kHalfDegree));
  }
  if (!finite(out.InvDMin) || !finite(out.InvDMax)) return std::nullopt;

  const float r = out.InvDMax / ws;
  const float bounds[3] = {std::floor(sinAs * r / as + 0.5f), std::floor(sinBs * r / bs + 0.5f),
                           std::floor(sinGs * r / cstar + 0.5f)};
  for (float b : bounds)
    if (!finite(b) || std::fabs(b) >= kIndexLimit) return std::nullopt;
  out.HMax = static_cast<int>(bounds[0]);
  out.KMax = static_cast<int>(bounds[1]);
  out.LMax = static_cast<int>(bounds[2]);
  return out;
}

// --- enumeration ---

bool CentringAllows(int16_t latticeType, int h, int k, int l) {
  switch (latticeType) {
    case 2: return (k + l) % 2 == 0;                          // A
    case 3: return (h + l) % 2 == 0;                          // B
    case 4: return (h + k) % 2 == 0;                          // C
    case 5: return (h + k + l) % 2 == 0;                      // I
    case 6: return (h + k) % 2 == 0 && (k + l) % 2 == 0;      // F
    case 7: return (-h + k + l) % 3 == 0;                     // R
    default: return true;                                     // P, typed text
  }
}

struct Triple {
  int h, k, l;
  bool operator==(const Triple&) const = default;
  Triple operator-() const { return {-h, -k, -l}; }
};

// Appends a triple when its 1/d lies within the limits and the centring allows it. Returns true
// once the list holds 1080 lines.
bool STHK(const Generator& m, int16_t latticeType, const Triple& t, LineList& lines) {
  const double h = t.h, k = t.k, l = t.l;
  const double s = h * h * m.M1 + k * k * m.M2 + l * l * m.M3 + h * k * m.M4 + h * l * m.M5 + k * l * m.M6;
  const double invD = std::sqrt(std::max(0.0, s));
  if (invD < m.InvDMin || invD > m.InvDMax) return false;
  if (!CentringAllows(latticeType, t.h, t.k, t.l)) return false;
  const long n = lines.LineCount + 1;
  lines.LineCount = static_cast<int16_t>(n);
  lines.LineInvD(n) = static_cast<float>(invD);
  lines.LineH(n) = static_cast<int16_t>(t.h);
  lines.LineK(n) = static_cast<int16_t>(t.k);
  lines.LineL(n) = static_cast<int16_t>(t.l);
  return lines.LineCount >= kMaxLines;
}

// Runs of l worth testing in the row (h, k): those whose 1/d^2 can lie between lo2 and hi2,
// widened by one index on each side, for s(l) = A l^2 + B l + C. Keeps the enumeration bounded
// for thin shells of large cells; every candidate is still tested exactly by STHK.
void AddShellRuns(double A, double B, double C, double lo2, double hi2, bool innerCut,
                  std::vector<std::pair<double, double>>& runs) {
  auto roots = [&](double target, double& r1, double& r2) {
    const double disc = B * B - 4 * A * (C - target);
    if (!(disc >= 0)) return false;
    const double q = std::sqrt(disc);
    r1 = (-B - q) / (2 * A);
    r2 = (-B + q) / (2 * A);
    return true;
  };
  double o1 = 0, o2 = 0;
  if (!roots(hi2 * (1 + 1e-9) + 1e-12, o1, o2)) return;
  double i1 = 0, i2 = 0;
  if (innerCut && roots(lo2 * (1 - 1e-9), i1, i2) && std::floor(i1) + 2 <= std::ceil(i2) - 2) {
    runs.emplace_back(std::floor(o1) - 1, std::floor(i1) + 1);
    runs.emplace_back(std::ceil(i2) - 1, std::ceil(o2) + 1);
  } else {
    runs.emplace_back(std::floor(o1) - 1, std::ceil(o2) + 1);
  }
}

// The member of the hexagonal-class family of (h k l), 0 <= k <= h, l >= 0, that stands for it
// in the list. The enumeration covers the 6/mmm asymmetric unit, but the obverse R condition
// -h + k + l = 3n is not 6/mmm-symmetric: swapping h and k turns -h + k into h - k, so where
// (h k l) is absent its mate (k h l), of the same spacing, may be allowed. Every other
// centring keeps the enumerated triple.
Triple HexagonalMember(int16_t latticeType, const Triple& t) {
  if (latticeType != 7 || t.h == t.k || CentringAllows(latticeType, t.h, t.k, t.l)) return t;
  return {t.k, t.h, t.l};
}

// Whether (h k l) is the one kept of a Friedel pair whose both members the class's index
// ranges hold: the larger of the two in (h, k, l) order is kept.
bool FriedelKept(int16_t cls, const Triple& t) {
  if (t.l != 0) return true;  // every class enumerates l >= 0 only
  if (cls == kTriclinic) return t.h > 0 || (t.h == 0 && t.k > 0);
  if (cls == kClassTyped || cls == kMonoclinic) return t.k != 0 || t.h > 0;
  return true;
}

}  // namespace

bool ValidSetting(const LatticeSetting& setting) { return Prepare(setting).has_value(); }

DhklOutcome Dhkl(const LatticeSetting& g, LineList& lines) {
  const std::optional<Generator> prepared = Prepare(g);
  if (!prepared) return DhklOutcome::Invalid;
  const Generator& m = *prepared;
  const int16_t cls = g.CrystalClass;
  lines.LineCount = 0;
  lines.Complete = false;

  const int hMin = cls <= kMonoclinic ? -m.HMax : 0;
  const int kMin = cls == kTriclinic ? -m.KMax : 0;
  const int lMin = 0;
  const bool anyInRange = m.InvDMax >= 0 && m.InvDMin <= m.InvDMax;
  const double lo2 = double(m.InvDMin) * m.InvDMin, hi2 = double(m.InvDMax) * m.InvDMax;
  const bool innerCut = m.InvDMin > 0;
  std::vector<std::pair<double, double>> runs;
  const bool hexagonalR = cls == kHexagonal && g.LatticeType == 7;

  // Each row (h, k) and each l tried in it is one step; a generation that would take more
  // steps than a real phase needs ends like one with too many lines. The rows alone are known
  // beforehand, so a cell far too large for its range ends at once.
  const bool rowsEndAtH = cls == kTetragonal || cls == kHexagonal || cls == kCubic;
  const double hRows = double(m.HMax) - hMin + 1;
  const double rows = rowsEndAtH ? hRows * (hRows + 1) / 2 : hRows * (double(m.KMax) - kMin + 1);
  if (anyInRange && rows > double(kMaxIndexSteps)) return DhklOutcome::Overflow;
  long steps = 0;
  for (int h = hMin; anyInRange && h <= m.HMax; ++h) {
    const int kMax = rowsEndAtH ? h : m.KMax;
    for (int k = kMin; k <= kMax; ++k) {
      if (++steps > kMaxIndexSteps) return DhklOutcome::Overflow;
      const int lMax = cls == kCubic ? k : m.LMax;
      if (lMax < lMin) continue;
      // Rows of l to visit: for the rhombohedral class the union over its sign variants.
      runs.clear();
      const double hh = h, kk = k;
      const double C0 = hh * hh * m.M1 + kk * kk * m.M2;
      AddShellRuns(m.M3, hh * m.M5 + kk * m.M6, C0 + hh * kk * m.M4, lo2, hi2, innerCut, runs);
      if (cls == kRhombohedral) {
        AddShellRuns(m.M3, -hh * m.M5 + kk * m.M6, C0 - hh * kk * m.M4, lo2, hi2, innerCut, runs);
        AddShellRuns(m.M3, -(hh * m.M5 + kk * m.M6), C0 + hh * kk * m.M4, lo2, hi2, innerCut, runs);
        AddShellRuns(m.M3, hh * m.M5 - kk * m.M6, C0 - hh * kk * m.M4, lo2, hi2, innerCut, runs);
      }
      if (hexagonalR && h != k)  // the row of the mates (k h l)
        AddShellRuns(m.M3, kk * m.M5 + hh * m.M6, kk * kk * m.M1 + hh * hh * m.M2 + hh * kk * m.M4, lo2, hi2,
                     innerCut, runs);
      std::sort(runs.begin(), runs.end());
      double next = lMin;  // first l not visited yet
      for (const auto& [from, to] : runs) {
        const double first = std::max({from, next, double(lMin)});
        const double last = std::min(to, double(lMax));
        if (first > last) continue;
        next = last + 1;
        for (int l = static_cast<int>(first); l <= static_cast<int>(last); ++l) {
          if (++steps > kMaxIndexSteps) return DhklOutcome::Overflow;
          const Triple base{h, k, l};
          if (h == 0 && k == 0 && l == 0) continue;
          if (!FriedelKept(cls, base)) continue;
          const Triple listed = hexagonalR ? HexagonalMember(g.LatticeType, base) : base;
          if (STHK(m, g.LatticeType, listed, lines)) return DhklOutcome::Overflow;
          if (cls != kRhombohedral) continue;
          // The sign variants of the rhombohedral class, each line once.
          Triple seen[4] = {base};
          int nSeen = 1;
          const Triple variants[3] = {{-h, k, l}, {h, k, -l}, {h, -k, l}};
          const bool wanted[3] = {k != 0, l != 0, l != k && k != h};
          for (int v = 0; v < 3; ++v) {
            if (!wanted[v]) continue;
            const Triple t = variants[v];
            bool repeat = false;
            for (int j = 0; j < nSeen; ++j) repeat = repeat || seen[j] == t || seen[j] == -t;
            if (repeat) continue;
            seen[nSeen++] = t;
            if (STHK(m, g.LatticeType, t, lines)) return DhklOutcome::Overflow;
          }
        }
      }
    }
  }

  // Exchange sort by ascending 1/d; its exchanges decide the order of equal values.
  const long n = lines.LineCount;
  float* invD = lines.LineInvD.data();
  int16_t* H = lines.LineH.data();
  int16_t* K = lines.LineK.data();
  int16_t* L = lines.LineL.data();
  for (long i = 0; i + 1 < n; ++i) {
    for (long j = i + 1; j < n; ++j) {
      if (invD[j] < invD[i]) {
        std::swap(invD[i], invD[j]);
        std::swap(H[i], H[j]);
        std::swap(K[i], K[j]);
        std::swap(L[i], L[j]);
      }
    }
  }
  return DhklOutcome::Done;
}

double LinePosition(float invD, const LatticeSetting& g) {
  if (g.EnergyDispersive) {
    const double energyFactor = kEnergyConstant / std::sin(g.DetectorAngle * kHalfDegree);
    return energyFactor * invD;
  }
  const double x = invD * (g.LatticeWaveLength * 0.5);
  return std::atan2(x, std::sqrt(std::max(0.0, 1 - x * x))) * kTwoThetaPerRadian;
}

std::string DhklHeader(const LatticeTexts& t, const LatticeSetting& g) {
  std::string out;
  out += "    Sample Name  " + t.SampleName + kCrLf;
  out += "    Crystal system: " + PadLeft(t.ClassText, 12) + "  Lattice Type: " + t.LatticeText + kCrLf;
  out += "    Lattice Parameter:  a= " + t.a + "   b= " + t.b + "   c= " + t.c + kCrLf;
  out += "    Lattice Parameter: Alpha= " + t.alpha + " Beta= " + t.beta + " Gama=" + t.gamma + kCrLf;
  if (g.EnergyDispersive) {
    out += "    Bragg Angle     " + platform::TightForm(g.DetectorAngle, platform::NumKind::Double) +
           "    Energy Start= " + t.StartText + "   Energy Stop= " + t.EndText + kCrLf;
  } else {
    out += "    Radiation:      " + t.RadiationText + std::string(10, ' ') + "  WaveLength: " +
           t.WaveLengthText + kCrLf;
    out += "    2Theta Start= " + t.StartText + "    2Theta End= " + t.EndText + kCrLf;
  }
  return out;
}

DhklRun CalculateLines(const LatticeSetting& g, LineList& lines) {
  DhklRun run;
  run.outcome = Dhkl(g, lines);
  if (run.outcome == DhklOutcome::Invalid) return run;
  if (run.outcome == DhklOutcome::Overflow) {
    run.body = std::string("    More than 1080 lines generated.") + kCrLf + "    Please use a smaller angle range!" + kCrLf;
    return run;
  }
  std::string& out = run.body;
  out += "    Total " + std::to_string(lines.LineCount) + " Lines are generated!" + kCrLf;
  out += g.EnergyDispersive ? "   H   K   L    d    Energy(KeV) " : "   H   K   L    d      2Theta    SinT     SinT^2";
  out += kCrLf;
  for (long i = 1; i <= lines.LineCount; ++i) {
    const float invD = lines.LineInvD(i);
    const double d = 1.0 / invD;
    lines.LinePos(i) = LinePosition(invD, g);
    out += PadLeft(FormatMask(lines.LineH(i), "###0"), 4);
    out += PadLeft(FormatMask(lines.LineK(i), "###0"), 4);
    out += PadLeft(FormatMask(lines.LineL(i), "###0"), 4);
    out += PadLeft(FormatMask(d, "##0.00000"), 9);
    if (g.EnergyDispersive) {
      out += PadLeft(FormatMask(lines.LinePos(i), "##00.000"), 9);
    } else {
      const double x = invD * (g.LatticeWaveLength * 0.5);
      out += PadLeft(FormatMask(lines.LinePos(i), "##0.000"), 9);
      out += PadLeft(FormatMask(x, "0.000000"), 9);
      out += PadLeft(FormatMask(x * x, "0.000000"), 9);
    }
    out += kCrLf;
  }
  lines.Complete = true;
  return run;
}

}  // namespace kestrel::lattice
