// Reflection lines of one cell: reciprocal metric, index bounds, enumeration by class,
// centring, the exchange sort, line positions and the "DHKL Result" listing.
#include "lattice/reflections.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <tuple>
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

double InvD(const Generator& m, const Triple& t) {
  const double h = t.h, k = t.k, l = t.l;
  const double s = h * h * m.M1 + k * k * m.M2 + l * l * m.M3 + h * k * m.M4 + h * l * m.M5 + k * l * m.M6;
  return std::sqrt(std::max(0.0, s));
}

bool InRange(const Generator& m, const Triple& t) {
  const double invD = InvD(m, t);
  return invD >= m.InvDMin && invD <= m.InvDMax;
}

// Appends a triple when its 1/d lies within the limits and the centring allows it. Returns true
// once the list holds 1080 lines.
bool STHK(const Generator& m, int16_t latticeType, const Triple& t, LineList& lines) {
  const double invD = InvD(m, t);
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

// --- families of index triples ---
//
// The enumeration of a class visits one triple of each set of triples that the class's metric
// gives the same spacing (its family), assuming that the centring keeps or drops a family as a
// whole. The parity centrings (A, B, C, I, F) treat all sign changes of a triple alike, but not
// always its index permutations or its hexagonal mates through i = -h - k, and the obverse R
// condition -h + k + l = 3n treats neither alike. Where the enumerated triple is absent while
// other members of its family are allowed, the family is listed by an allowed member.

using IndexOp = std::array<std::array<int, 3>, 3>;  // (h k l) -> rows times (h k l)

Triple Apply(const IndexOp& r, const Triple& t) {
  const int v[3] = {t.h, t.k, t.l};
  int o[3];
  for (int i = 0; i < 3; ++i) o[i] = r[i][0] * v[0] + r[i][1] * v[1] + r[i][2] * v[2];
  return {o[0], o[1], o[2]};
}

IndexOp Compose(const IndexOp& a, const IndexOp& b) {  // a after b
  IndexOp out{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return out;
}

// The index operations of the class's lattice symmetry with the inversion, the identity first:
// the sign changes of the orthogonal axes (monoclinic, whatever its unique axis, and
// orthorhombic), with h <-> k (tetragonal), the permutations of h, k, l (rhombohedral axes), both
// (cubic), or the six-fold axis with its mirrors on h, k, i = -h - k and the sign of l (hexagonal).
std::vector<IndexOp> ClassOperations(int16_t cls) {
  constexpr IndexOp kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  constexpr IndexOp kInversion{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  constexpr IndexOp kFlipH{{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  constexpr IndexOp kFlipK{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
  constexpr IndexOp kFlipL{{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
  constexpr IndexOp kSwapHK{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
  constexpr IndexOp kCycle{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};         // (k l h)
  constexpr IndexOp kHexagonalThree{{{0, 1, 0}, {-1, -1, 0}, {0, 0, 1}}};  // (k i l)
  std::vector<IndexOp> generators{kInversion};
  switch (cls) {
    case kTriclinic: break;
    case kTetragonal: generators.insert(generators.end(), {kSwapHK, kFlipH, kFlipK, kFlipL}); break;
    case kHexagonal: generators.insert(generators.end(), {kSwapHK, kHexagonalThree, kFlipL}); break;
    case kRhombohedral: generators.insert(generators.end(), {kSwapHK, kCycle}); break;
    case kCubic: generators.insert(generators.end(), {kSwapHK, kCycle, kFlipH, kFlipK, kFlipL}); break;
    default: generators.insert(generators.end(), {kFlipH, kFlipK, kFlipL}); break;  // typed, monoclinic, orthorhombic
  }
  std::vector<IndexOp> group{kIdentity};
  for (std::size_t i = 0; i < group.size(); ++i)
    for (const IndexOp& g : generators) {
      const IndexOp product = Compose(g, group[i]);
      if (std::find(group.begin(), group.end(), product) == group.end()) group.push_back(product);
    }
  return group;
}

// Whether the operation leaves the cell's metric as it is, so that it maps every triple onto one of
// the same spacing (within single precision). Keeps the families of a monoclinic class to the
// two-fold axis that the cell's angles single out, and of a cell that does not hold its class's
// symmetry to what it holds.
bool KeepsMetric(const Generator& m, const IndexOp& r) {
  const double G[3][3] = {{m.M1, m.M4 / 2.0, m.M5 / 2.0}, {m.M4 / 2.0, m.M2, m.M6 / 2.0}, {m.M5 / 2.0, m.M6 / 2.0, m.M3}};
  const double scale = std::max({double(m.M1), double(m.M2), double(m.M3)});
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double v = 0;
      for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) v += r[p][i] * G[p][q] * r[q][j];
      if (!(std::fabs(v - G[i][j]) <= 1e-5 * scale)) return false;
    }
  return true;
}

// Whether the class's enumeration visits the triple or its Friedel mate (index bounds aside).
bool Enumerated(int16_t cls, const Triple& t) {
  auto visits = [cls](int h, int k, int l) {
    switch (cls) {
      case kTriclinic: return l >= 0;
      case kOrthorhombic: return h >= 0 && k >= 0 && l >= 0;
      case kTetragonal:
      case kHexagonal: return 0 <= k && k <= h && l >= 0;
      case kCubic: return 0 <= l && l <= k && k <= h;
      case kRhombohedral:  // (h k l) >= 0 with the sign variants (-h k l), (h k -l), (h -k l)
        return (h >= 0 && k >= 0 && l >= 0) || (h <= 0 && k > 0 && l >= 0) || (h >= 0 && k >= 0 && l < 0) ||
               (h >= 0 && k <= 0 && l >= 0 && l != -k && -k != h);
      default: return k >= 0 && l >= 0;  // typed, monoclinic
    }
  };
  return visits(t.h, t.k, t.l) || visits(-t.h, -t.k, -t.l);
}

int Negatives(const Triple& t) { return (t.h < 0) + (t.k < 0) + (t.l < 0); }

// The member of a Friedel pair to list: fewer minus signs, else the first non-zero index positive.
Triple Written(const Triple& t) {
  const Triple mate = -t;
  const int n = Negatives(t), nMate = Negatives(mate);
  if (n != nMate) return n < nMate ? t : mate;
  const int first = t.h != 0 ? t.h : t.k != 0 ? t.k : t.l;
  return first > 0 ? t : mate;
}

bool Before(const Triple& a, const Triple& b) {
  return std::tie(a.h, a.k, a.l) < std::tie(b.h, b.k, b.l);
}

class Families {
 public:
  Families(int16_t cls, int16_t latticeType, const Generator& m) : cls_(cls), type_(latticeType) {
    for (const IndexOp& r : ClassOperations(cls))
      if (KeepsMetric(m, r)) ops_.push_back(r);
    // The centring rules depend on the indices modulo 2 and 3 only.
    for (int h = 0; h < 6 && uniform_; ++h)
      for (int k = 0; k < 6 && uniform_; ++k)
        for (int l = 0; l < 6 && uniform_; ++l)
          for (const IndexOp& r : ops_)
            uniform_ = uniform_ && CentringAllows(type_, h, k, l) == Allows(Apply(r, {h, k, l}));
  }

  // Whether the centring keeps or drops every family as a whole.
  bool Uniform() const { return uniform_; }

  // The line that the enumerated triple t, which the centring rules out, stands for: an allowed
  // member of its family, of the fewest minus signs. None when the family has none, when an
  // allowed member is enumerated itself, or when another enumerated member speaks for the family.
  std::optional<Triple> StandIn(const Triple& t) const {
    std::array<Triple, 48> members;
    std::size_t count = 0;
    for (const IndexOp& r : ops_) {
      const Triple w = Written(Apply(r, t));
      if (std::find(members.begin(), members.begin() + count, w) == members.begin() + count) members[count++] = w;
    }
    const Triple self = Written(t);
    Triple speaker = self;  // the enumerated member that lists the family
    for (std::size_t i = 0; i < count; ++i) {
      if (!Enumerated(cls_, members[i])) continue;
      if (Allows(members[i])) return std::nullopt;
      if (Before(speaker, members[i])) speaker = members[i];
    }
    if (!(speaker == self)) return std::nullopt;
    std::optional<Triple> best;
    for (std::size_t i = 0; i < count; ++i)
      if (Allows(members[i]) && Fits(members[i]) && (!best || Negatives(members[i]) < Negatives(*best)))
        best = members[i];
    return best;
  }

 private:
  bool Allows(const Triple& t) const { return CentringAllows(type_, t.h, t.k, t.l); }
  // Whether the line list's 16-bit index columns hold the triple (a mate through i = -h - k can
  // exceed the enumerated indices).
  static bool Fits(const Triple& t) {
    return std::max({std::abs(t.h), std::abs(t.k), std::abs(t.l)}) <= INT16_MAX;
  }

  int16_t cls_, type_;
  std::vector<IndexOp> ops_;
  bool uniform_ = true;
};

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
  const Families families(cls, g.LatticeType, m);
  // Lists the triple when the centring allows it, else the allowed member of its family that it
  // stands for, if any; true once the list is full.
  auto list = [&](const Triple& t) {
    if (families.Uniform() || CentringAllows(g.LatticeType, t.h, t.k, t.l)) return STHK(m, g.LatticeType, t, lines);
    if (!InRange(m, t)) return false;
    const std::optional<Triple> standIn = families.StandIn(t);
    return standIn && STHK(m, g.LatticeType, *standIn, lines);
  };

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
          if (list(base)) return DhklOutcome::Overflow;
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
            if (list(t)) return DhklOutcome::Overflow;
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
