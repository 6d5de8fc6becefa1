// Reflection generation by crystal system with lattice, zone and axis conditions; sort by sin²θ.
#include <algorithm>
#include <cmath>
#include <vector>

#include "calculator/stage2/terramix.h"

namespace kestrel::calc::trmx {

namespace {

// Candidates one generation may visit. A cell of at most 1000 reflections in range needs a few
// ten thousand; a pathological cell (a huge axis with an empty θ range) ends with the
// internal-consistency stop instead of holding the caller for hours.
constexpr long kMaxCandidates = 2000000;
// Converts the degree values of the CELL angles and of THMIN/THMAX to radians.
const float kDegToRad = static_cast<float>(kTwoPi / 360.0);

// True when the real quotient x / n has no fractional part.
bool Divisible(float x, float n) {
  // Works on the float quotient: 4/2 gives 2.0 and passes, 3/2 gives 1.5 and fails, and std::trunc
  // rounds toward zero, so -3/3 passes too.
  const float q = x / n;
  return q - std::trunc(q) == 0.0f;
}

// Stop makes Accept return StepResult::Stop, which ends the whole generation; Fail drops only the
// one candidate.
enum class Check { Pass, Fail, Stop };

// Code 3: (1,0,1) gives 0 and passes, while (1,0,0) gives -1 and fails. Code 4: (1,1,1) passes,
// while (1,0,0) fails the h+k test.
Check Lattice(int ILATT, float h, float k, float l) {
  switch (ILATT) {
    case 1: return Check::Pass;
    case 3: return Divisible(-h + k + l, 3.0f) ? Check::Pass : Check::Fail;
    case 4: return Divisible(h + k, 2.0f) && Divisible(k + l, 2.0f) ? Check::Pass : Check::Fail;
    case 5: return Divisible(k + l, 2.0f) ? Check::Pass : Check::Fail;
    case 6: return Divisible(h + l, 2.0f) ? Check::Pass : Check::Fail;
    case 7: return Divisible(h + k, 2.0f) ? Check::Pass : Check::Fail;
    default: return Divisible(h + k + l, 2.0f) ? Check::Pass : Check::Fail;  // I and any other code
  }
}

// A zone rule of the codes 2/4 (sum by the code), 3 (second index even), 5 (first index even).
bool ZoneRule(int code, float first, float second) {
  // Code 4 needs a multiple of 4: (2,2) passes and (1,1) fails. Codes outside 2 to 5 set no rule.
  switch (code) {
    case 2:
    case 4: return Divisible(first + second, static_cast<float>(code));
    case 3: return Divisible(second, 2.0f);
    case 5: return Divisible(first, 2.0f);
    default: return true;
  }
}

// Returns on the first result other than Pass, testing zone rules before axis rules. The axis
// codes KH00 3, K0K0 3 and K00L 5 give Stop once a candidate on that axis gets this far.
Check Zones(const JobBlock& job, float h, float k, float l) {
  auto pass = [](bool ok) { return ok ? Check::Pass : Check::Fail; };
  Check c;
  if (l == 0.0f && (c = pass(ZoneRule(job.KHK0, h, k))) != Check::Pass) return c;
  if (h == 0.0f && (c = pass(ZoneRule(job.K0KL, k, l))) != Check::Pass) return c;
  if (k == 0.0f && (c = pass(ZoneRule(job.KH0L, h, l))) != Check::Pass) return c;
  // With KHHL 3, (1,1,2) gives 4 and passes, while (1,1,0) gives 2 and fails.
  if (k == h) {
    if (job.KHHL == 2 && !Divisible(l, 2.0f)) return Check::Fail;
    if (job.KHHL == 3 && !Divisible(2.0f * h + l, 4.0f)) return Check::Fail;
  }
  // Cubic candidates have H ≥ K ≥ L, so the hhl zone also appears as (H,K,K); the rule is applied
  // with H in the place of l.
  if (job.ISYST == 5 && l == k && k != h) {
    if (job.KHHL == 2 && !Divisible(h, 2.0f)) return Check::Fail;
    if (job.KHHL == 3 && !Divisible(2.0f * k + h, 4.0f)) return Check::Fail;
  }
  if (k == 0.0f && l == 0.0f) {
    if (job.KH00 == 3) return Check::Stop;
    if ((job.KH00 == 2 || job.KH00 == 4) && !Divisible(h, static_cast<float>(job.KH00))) return Check::Fail;
  }
  if (h == 0.0f && l == 0.0f) {
    if (job.K0K0 == 3) return Check::Stop;
    if ((job.K0K0 == 2 || job.K0K0 == 4) && !Divisible(k, 2.0f)) return Check::Fail;
  }
  if (h == 0.0f && k == 0.0f) {
    if (job.K00L == 5) return Check::Stop;
    if ((job.K00L == 2 || job.K00L == 3 || job.K00L == 4 || job.K00L == 6) &&
        !Divisible(l, static_cast<float>(job.K00L)))
      return Check::Fail;
  }
  return Check::Pass;
}

// The accept step for one candidate, with the swap of h and k where the Laue symmetry is low.
class Acceptor {
 public:
  // Keeps references, so job, terms and table must outlive it; count_ covers all Accept calls of
  // one generation.
  Acceptor(const JobBlock& job, const CellTerms& terms, std::vector<Reflection>& table)
      : job_(job), terms_(terms), table_(table) {}

  // Done when the candidate has been dealt with.
  StepResult Accept(float H, float K, float L, float Q) {
    // Below θmin the candidate is only dropped; Done lets the scan go on to larger indices.
    if (Q < terms_.S2MIN) return StepResult::Done;
    float h = H, k = K, l = L;
    bool swapped = false;
    for (;;) {
      Check c = Lattice(job_.ILATT, h, k, l);
      if (c == Check::Pass) c = Zones(job_, h, k, l);
      if (c == Check::Stop) return StepResult::Stop;
      if (c == Check::Pass) {
        ++count_;
        // The count is raised before the push, so the table never holds more than kMaxReflections
        // entries.
        if (count_ > kMaxReflections) return StepResult::Overflow;
        table_.push_back(Reflection{h, k, l, Q});
      }
      // The swapped round runs at most once and only when LAUE is not 2. It reuses Q because the
      // formulas of ISYST 4, 5 and 6 are symmetric in H and K. Example: for a tetragonal cell,
      // (2,1,0) meets 0 < 1 < 2, so (1,2,0) is tested too.
      if (job_.LAUE == 2 || swapped || K == H) return StepResult::Done;
      const bool swap = ((job_.ISYST == 4 || job_.ISYST == 6) && 0.0f < K && K < H) ||
                        (job_.ISYST == 5 && L < K && K < H);
      if (!swap) return StepResult::Done;
      h = K;
      k = H;
      l = L;
      swapped = true;
    }
  }

 private:
  const JobBlock& job_;
  const CellTerms& terms_;
  std::vector<Reflection>& table_;
  int count_ = 0;
};

}  // namespace

// Resets t first. Returns false when the wavelength or a length the system reads is not positive
// (the negated test also rejects NaN), when ISYST is outside 1 to 7, when the monoclinic sin²β or
// the triclinic volume term is not positive, or when any derived term is not finite.
bool SetUpCell(const JobBlock& job, CellTerms& t) {
  t = CellTerms{};
  const float lambda = job.WAVE;
  const float a = job.CELL[0], b = job.CELL[1], c = job.CELL[2];
  const float alpha = job.CELL[3] * kDegToRad, beta = job.CELL[4] * kDegToRad, gamma = job.CELL[5] * kDegToRad;
  if (!(lambda > 0.0f) || !(a > 0.0f) || job.ISYST < 1 || job.ISYST > 7) return false;
  // QL = λ²/4 turns 1/d² into sin²θ. For example, λ = 1.5406 and a = 4 give QA ≈ 0.037085, so
  // cubic (1,0,0) lies at θ ≈ 11.1°.
  t.QL = lambda * lambda / 4.0f;
  t.QA = t.QL / (a * a);
  if (job.ISYST == 1 || job.ISYST == 2 || job.ISYST == 7) {
    if (!(b > 0.0f)) return false;
    t.QB = t.QL / (b * b);
  }
  if (job.ISYST != 5) {
    if (!(c > 0.0f)) return false;
    t.QC = t.QL / (c * c);
  }
  t.sin2beta = std::sin(beta) * std::sin(beta);
  t.cosbeta = std::cos(beta);
  if (job.ISYST == 1 && !(t.sin2beta > 0.0f)) return false;
  if (job.ISYST == 7) {
    // A non-positive product means the three angles cannot close a cell.
    const float s = (alpha + beta + gamma) / 2.0f;
    const float product = std::sin(s) * std::sin(s - alpha) * std::sin(s - beta) * std::sin(s - gamma);
    if (!(product > 0.0f)) return false;
    const float V = 2.0f * a * b * c * std::sqrt(product);
    t.astar = b * c * std::sin(alpha) / V;
    t.bstar = a * c * std::sin(beta) / V;
    t.cstar = a * b * std::sin(gamma) / V;
    t.cosalphastar = (std::cos(beta) * std::cos(gamma) - std::cos(alpha)) / (std::sin(beta) * std::sin(gamma));
    t.cosbetastar = (std::cos(alpha) * std::cos(gamma) - std::cos(beta)) / (std::sin(alpha) * std::sin(gamma));
    t.cosgammastar = (std::cos(alpha) * std::cos(beta) - std::cos(gamma)) / (std::sin(alpha) * std::sin(beta));
  }
  // These are bounds on sin²θ itself: THMAX 30° gives S2MAX 0.25.
  const float smax = std::sin(job.THMAX * kDegToRad);
  const float smin = std::sin(job.THMIN * kDegToRad);
  t.S2MAX = smax * smax;
  t.S2MIN = smin * smin;
  for (float v : {t.QA, t.QB, t.QC, t.astar, t.bstar, t.cstar, t.cosalphastar, t.cosbetastar, t.cosgammastar,
                  t.S2MAX, t.S2MIN}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Needs terms from a SetUpCell call on the same job that returned true; each case is QL/d² in that
// system's metric.
float SinSquared(const JobBlock& job, const CellTerms& t, float H, float K, float L) {
  switch (job.ISYST) {
    case 1:
      return L * L * t.QC / t.sin2beta + H * H * t.QA / t.sin2beta + K * K * t.QB -
             2.0f * t.cosbeta * L * H * t.QL / (t.sin2beta * job.CELL[2] * job.CELL[0]);
    case 2: return L * L * t.QC + K * K * t.QB + H * H * t.QA;
    case 3:
    case 6: return (K * K + K * H + H * H) * t.QA * 4.0f / 3.0f + L * L * t.QC;
    case 4: return (K * K + H * H) * t.QA + L * L * t.QC;
    case 5: return (L * L + K * K + H * H) * t.QA;
    default:
      return t.QL * (2.0f * L * K * t.cosalphastar * t.cstar * t.bstar + 2.0f * L * H * t.cosbetastar * t.cstar * t.astar +
                     2.0f * K * H * t.cosgammastar * t.bstar * t.astar + (K * t.bstar) * (K * t.bstar) +
                     (H * t.astar) * (H * t.astar) + (L * t.cstar) * (L * t.cstar));
  }
}

// Clears table first. Stop comes from an axis Stop code, from an ISYST outside 1 to 7, or from
// more than kMaxCandidates evaluations, counting the row-end probes.
StepResult GenerateReflections(const JobBlock& job, const CellTerms& terms, std::vector<Reflection>& table) {
  table.clear();
  Acceptor acceptor(job, terms, table);
  long visited = 0;
  auto Q = [&](float H, float K, float L) { ++visited; return SinSquared(job, terms, H, K, L); };
  const float S2MAX = terms.S2MAX;
  StepResult r = StepResult::Done;

  switch (job.ISYST) {
    case 2:
    case 4:
    case 5:
    case 6: {
      // Walks from (1,0,0), never visiting the origin, over non-negative indices, with H ≥ K for
      // tetragonal and hexagonal and H ≥ K ≥ L for cubic. It raises H until Q passes S2MAX, which
      // relies on Q rising with each index.
      float H = 1, K = 0, L = 0;
      for (;;) {
        if (visited > kMaxCandidates) return StepResult::Stop;
        const float q = Q(H, K, L);
        if (q <= S2MAX) {
          if ((r = acceptor.Accept(H, K, L, q)) != StepResult::Done) return r;
          H += 1;
          continue;
        }
        if (job.ISYST == 2) {
          H = 0;
          K += 1;
          if (Q(0, K, L) <= S2MAX) continue;
          K = 0;
          L += 1;
          if (Q(0, 0, L) <= S2MAX) continue;
        } else if (job.ISYST == 5) {
          K += 1;
          H = K;
          if (Q(K, K, L) <= S2MAX) continue;
          L += 1;
          H = K = L;
          if (Q(L, L, L) <= S2MAX) continue;
        } else {
          K += 1;
          H = K;
          if (Q(K, K, L) <= S2MAX) continue;
          H = K = 0;
          L += 1;
          if (Q(0, 0, L) <= S2MAX) continue;
        }
        return StepResult::Done;
      }
    }
    // The first sweep, with L rising from 0, offers every point. The second, with L falling,
    // offers only points with L ≤ -1 and with H and K both nonzero.
    case 3: {
      for (int pass = 0; pass <= 1; ++pass) {
        const float step = pass == 0 ? 1.0f : -1.0f;
        float H = 1, K = 0, L = 0;
        for (;;) {
          if (visited > kMaxCandidates) return StepResult::Stop;
          // Skips the origin and the (0,K,0) row without evaluating them.
          if (H == 0.0f && L == 0.0f) {
            H += 1;
            continue;
          }
          const float q = Q(H, K, L);
          if (q <= S2MAX) {
            if (pass == 0 || (L <= -1.0f && H != 0.0f && K != 0.0f)) {
              if ((r = acceptor.Accept(H, K, L, q)) != StepResult::Done) return r;
            }
            H += 1;
            continue;
          }
          H = 0;
          K += 1;
          if (Q(0, K, L) <= S2MAX) continue;
          K = 0;
          L += step;
          if (Q(0, 0, L) <= S2MAX) continue;
          break;
        }
      }
      return StepResult::Done;
    }
    case 1:
    case 7: {
      // H is the scalar product of the scattering vector with axis a, so |H| ≤ 2a·sinθ/λ. For
      // example, a = 4, λ = 1.5406 and S2MAX 0.25 give HMAX ≈ 2.60.
      const float root = std::sqrt(S2MAX);
      const float HMAX = 2.0f * job.CELL[0] * root / job.WAVE;
      const float KMAX = 2.0f * job.CELL[1] * root / job.WAVE;
      const float LMAX = 2.0f * job.CELL[2] * root / job.WAVE;
      // H never goes negative. The extra sweeps cover negative L and, for triclinic, negative K,
      // each taking only points of its own sign pattern. Triclinic sweeps after the first also
      // reject points with two or more zero indices.
      const int passes = job.ISYST == 1 ? 2 : 4;
      for (int pass = 0; pass < passes; ++pass) {
        const float kStep = (job.ISYST == 7 && pass >= 2) ? -1.0f : 1.0f;
        const float lStep = job.ISYST == 1 ? (pass == 0 ? 1.0f : -1.0f) : ((pass == 0 || pass == 2) ? 1.0f : -1.0f);
        float H = 1, K = 0, L = 0;
        for (;;) {
          if (visited > kMaxCandidates) return StepResult::Stop;
          if (H > HMAX) {
            H = 0;
            K += kStep;
            if (std::fabs(K) > KMAX) {
              K = 0;
              L += lStep;
              if (std::fabs(L) > LMAX) break;
            }
          }
          const float q = Q(H, K, L);
          if (q <= S2MAX) {
            bool take = pass == 0;
            if (job.ISYST == 1 && pass == 1) take = H >= 1.0f && L <= -1.0f;
            if (job.ISYST == 7 && pass >= 1) {
              const int zeros = (H == 0.0f) + (K == 0.0f) + (L == 0.0f);
              if (zeros < 2) {
                if (pass == 1) take = L <= -1.0f;
                if (pass == 2) take = K <= -1.0f && H >= 1.0f;
                if (pass == 3) take = H * K * L != 0.0f;
              }
            }
            if (take && (r = acceptor.Accept(H, K, L, q)) != StepResult::Done) return r;
          }
          H += 1;
        }
      }
      return StepResult::Done;
    }
    default:
      return StepResult::Stop;
  }
}

void SortReflections(std::vector<Reflection>& table) {
  // The order is that of an exchange sort: for each i, each later j, swap when s(i) - s(j) > 0.
  // That sort is not stable (keys 2 2' 1 end as 1 2' 2), so reflections of equal sin²θ keep the
  // particular order it gives them. Without equal keys (and without NaN) its result is the one
  // ascending order, found in O(n log n); otherwise the same swaps are made, the keys between
  // two swaps compared eight at a time.
  const std::size_t n = table.size();
  std::vector<float> key(n);
  for (std::size_t i = 0; i < n; ++i) key[i] = table[i].s;
  {
    std::vector<float> sorted = key;
    std::sort(sorted.begin(), sorted.end(), [](float a, float b) { return a < b; });
    bool ties = std::any_of(key.begin(), key.end(), [](float s) { return std::isnan(s); });
    // A duplicate key or any NaN sends the table to the exchange loop, which gives those keys that
    // sort's order.
    for (std::size_t i = 1; i < n && !ties; ++i) ties = sorted[i - 1] == sorted[i];
    if (!ties) {
      std::sort(table.begin(), table.end(), [](const Reflection& a, const Reflection& b) { return a.s < b.s; });
      return;
    }
  }
  // Example with keys 3 1 2: for i = 0, 3 > 1 swaps to 1 3 2 and the scan continues with current
  // 1; for i = 1, 3 > 2 gives 1 2 3.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    std::size_t j = i + 1;
    for (;;) {
      const float current = key[i];
      // A block of eight with no key below current is skipped whole.
      while (j + 8 <= n) {
        bool any = false;
        for (std::size_t b = 0; b < 8; ++b) any |= current - key[j + b] > 0.0f;
        if (any) break;
        j += 8;
      }
      while (j < n && !(current - key[j] > 0.0f)) ++j;
      if (j >= n) break;
      std::swap(table[i], table[j]);
      std::swap(key[i], key[j]);
      ++j;
    }
  }
}

}  // namespace kestrel::calc::trmx
