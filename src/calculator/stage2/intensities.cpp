// Powder intensities: Bragg angle, Lorentz-polarisation, multiplicity, structure factor.
//
// The structure factor sums the scattering of every atom over the job's operators, with an
// isotropic temperature factor exp(-B (sin θ/λ)²) and the analytic form factor
// f(s) = Σ aᵢ exp(-bᵢ s²) + c of Cromer & Mann (1968), Acta Cryst. A24, 321, plus f′; the
// imaginary term f″ gives F(hkl) and F(-h-k-l) separately and the intensity uses the mean of
// their squared moduli. The Guinier polarisation term with a monochromator follows Azaroff
// (1955), Acta Cryst. 8, 701.
#include <cmath>

#include "calculator/stage2/terramix.h"

namespace kestrel::calc::trmx {

namespace {
// Euler's number: pow(kE, -B·s2) below is the isotropic temperature factor exp(-B (sin θ/λ)²).
constexpr float kE = 2.7182817f;

// Any nonzero BNEUT is returned whatever s2 is. Otherwise the four-term analytic sum plus c and
// the real anomalous term DELFR is used. At s2 = 0 the result is simply SFA[0..3] + SFC + DELFR.
float ScatteringFactor(const Kind& kind, float s2) {
  if (kind.BNEUT != 0.0f) return kind.BNEUT;
  return kind.SFA[0] * std::exp(-kind.SFB[0] * s2) + kind.SFA[1] * std::exp(-kind.SFB[1] * s2) +
         kind.SFA[2] * std::exp(-kind.SFB[2] * s2) + kind.SFA[3] * std::exp(-kind.SFB[3] * s2) + kind.SFC +
         kind.DELFR;
}

bool Finite(const ReflectionValues& v) {
  // Float fields are widened so that one loop tests every computed quantity, the double sums
  // included.
  for (double x : {static_cast<double>(v.theta), static_cast<double>(v.LP), v.A, v.B, v.SUMF, v.SUMF2,
                   static_cast<double>(v.Aplus), static_cast<double>(v.Aminus), static_cast<double>(v.Bplus),
                   static_cast<double>(v.Bminus), v.FSQ, static_cast<double>(v.INT)}) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

// The atom whose scattering at s2 is not finite, else the one that scatters most (the one a
// damaged temperature factor or occupancy has blown up).
void FindCulprit(const JobBlock& job, float s2, NonFiniteFault& fault) {
  // Starting below zero lets the first atom become the culprit even when every size is 0. Kind and
  // atom are stored 1-based.
  double largest = -1.0;
  for (std::size_t k = 0; k < job.kinds.size(); ++k) {
    const Kind& kind = job.kinds[k];
    const double f = std::fabs(static_cast<double>(ScatteringFactor(kind, s2)));
    for (std::size_t n = 0; n < kind.atoms.size(); ++n) {
      const Atom& atom = kind.atoms[n];
      const double size = static_cast<double>(std::pow(kE, -atom.BTEMP * s2)) * std::fabs(atom.OCCUP * atom.FMULT) * f;
      const bool blownUp = !std::isfinite(size);
      // A non-finite size wins at once and ends the search. Otherwise the largest finite size is
      // kept.
      if (blownUp || size > largest) {
        largest = blownUp ? HUGE_VAL : size;
        fault.kind = static_cast<int>(k) + 1;
        fault.atom = static_cast<int>(n) + 1;
        if (blownUp) return;
      }
    }
  }
}
}  // namespace

float PositionsInCell(const JobBlock& job) {
  const float centre = job.ICENT != 0 ? 2.0f : 1.0f;
  const float centring = job.ILATT >= 1 && job.ILATT <= 4 ? static_cast<float>(job.ILATT) : 2.0f;
  return static_cast<float>(job.NSYM) * centre * centring;
}

int ElectronsOfKind(const Kind& kind) {
  // The form factor at s = 0 plus 0.1, truncated, so 25.97 gives 26. A non-finite value or one
  // beyond 1e6 gives 0, which keeps the int cast in range.
  const float sum = kind.SFA[0] + kind.SFA[1] + kind.SFA[2] + kind.SFA[3] + kind.SFC + 0.1f;
  if (!std::isfinite(sum) || std::fabs(sum) > 1.0e6f) return 0;
  return static_cast<int>(std::trunc(sum));
}

float LorentzPolarisation(int IGEOM, float s, float theta, float P) {
  // s is sin²θ, so cos 2θ = 1 − 2s and cos θ = √(1 − s).
  const float cos2theta = 1.0f - 2.0f * s;
  const float costheta = std::sqrt(1.0f - s);
  switch (IGEOM) {
    case 1: return 1.0f;
    case 2: return 1.0f / (s * costheta);
    case 3:
    case 4:
      break;
    default:
      // Codes below 3 other than 1 and 2 get the unpolarised form; 3, 4 and codes above 4 fall
      // through to the monochromator form with P.
      if (IGEOM < 3) return (1.0f + cos2theta * cos2theta) / (2.0f * s * costheta);
      break;
  }
  return (1.0f + P * cos2theta * cos2theta) /
         ((1.0f + P) * std::cos((2.0f * theta - kGuinierAngle) * 0.0174533f) * s * costheta);
}

// A result of −1 makes ComputeIntensities stop. For codes 2, 4, 5 and 6, any negative index gives
// −1. Under code 2, hkl 1 1 0 has two nonzero indices and gives 4.
int Multiplicity(int ISYST, int LAUE, float h, float k, float l) {
  const bool signTested = ISYST == 2 || ISYST == 4 || ISYST == 5 || ISYST == 6;
  if (signTested && (h < 0.0f || k < 0.0f || l < 0.0f)) return -1;
  switch (ISYST) {
    case 2: {
      const int nonzero = (h != 0.0f) + (k != 0.0f) + (l != 0.0f);
      return nonzero == 3 ? 8 : nonzero == 2 ? 4 : 2;
    }
    case 3: return h == 0.0f && k == 0.0f ? 2 : 6;
    case 4:
      if (h == 0.0f && k == 0.0f) return 2;
      if (h == k || k == 0.0f) return l == 0.0f ? 4 : 8;
      if (h == 0.0f) return l == 0.0f ? 4 : 8;  // 0k0 is never generated; treated as h00
      if (l == 0.0f) {
        if (LAUE < 1) return -1;
        return LAUE == 1 ? 4 : 8;
      }
      return LAUE == 1 ? 8 : 16;
    case 5:
      // With h = k = l, for example 1 1 1, the result is 8.
      if (h == k) return l == 0.0f ? 12 : l == h ? 8 : 24;
      if (l == 0.0f) return k == 0.0f ? 6 : LAUE == 2 ? 24 : 12;
      return k == l || LAUE == 1 ? 24 : 48;
    case 6:
      if (h == 0.0f && k == 0.0f) return 2;
      if (h == k || k == 0.0f) return l == 0.0f ? 6 : 12;
      if (h == 0.0f) return l == 0.0f ? 6 : 12;  // 0k0 is never generated; treated as h00
      if (l == 0.0f && LAUE == 1) return 6;
      if (l == 0.0f || LAUE == 1) return 12;
      return 24;
    case 7: return 2;
    default:  // monoclinic and any other code
      if (k == 0.0f) return 2;
      if (h == 0.0f && l == 0.0f) return 2;
      return 4;
  }
}

StepResult ComputeIntensities(const JobBlock& job, const std::vector<Reflection>& table,
                              std::vector<ReflectionValues>& values, float& IMAX, NonFiniteFault* fault) {
  // Results go to a local table: values and IMAX change only on Done, so Stop and NotFinite leave
  // the caller's previous contents.
  std::vector<ReflectionValues> out(table.size());
  float imax = 0.0f;
  const float lambda = job.WAVE;
  const double centre = job.ICENT != 0 ? 2.0 : 1.0;
  const double centring = job.ILATT >= 1 && job.ILATT <= 4 ? job.ILATT : 2.0;
  // P = q² with q = 1 − λ²/(2d²) of the monochromator; only the IGEOM ≥ 3 branch of
  // LorentzPolarisation uses it.
  const float q = 1.0f - lambda * lambda / (2.0f * kMonochromatorD * kMonochromatorD);
  const float P = q * q;
  const bool anomalous = job.ANOM != 0.0f;

  for (std::size_t j = 0; j < table.size(); ++j) {
    const Reflection& r = table[j];
    ReflectionValues& v = out[j];
    const float s = r.s;
    // A sin²θ of 1 or more, not above 0, or not a number never reaches a root or a division.
    if (!(s > 0.0f && s < 1.0f)) return StepResult::Stop;
    // tan θ = √(s/(1 − s)), in degrees; s = 0.5 gives 45°.
    v.theta = std::atan(std::sqrt(s / (1.0f - s))) * 57.29578f;
    const float sinTheta = std::sin(v.theta * 0.0174533f) / lambda;
    const float s2 = sinTheta * sinTheta;
    v.LP = LorentzPolarisation(job.IGEOM, s, v.theta, P);
    const int M = Multiplicity(job.ISYST, job.LAUE, r.h, r.k, r.l);
    if (M < 0) return StepResult::Stop;

    // A gathers cosine terms and B sine terms. SS stays 0 when ICENT is 1, so B is then 0.
    double A = 0, B = 0, SUMF = 0, SUMF2 = 0, AI = 0, BI = 0;
    for (const Kind& kind : job.kinds) {
      double SC = 0, SS = 0;
      float W = 0;
      for (const Atom& atom : kind.atoms) {
        const float T = std::pow(kE, -atom.BTEMP * s2);
        const float weight = atom.OCCUP * atom.FMULT;
        for (const Operator& op : job.ops) {
          const float xp = op.ROT(1, 1) * atom.x + op.ROT(1, 2) * atom.y + op.ROT(1, 3) * atom.z + op.TRN(1);
          const float yp = op.ROT(2, 1) * atom.x + op.ROT(2, 2) * atom.y + op.ROT(2, 3) * atom.z + op.TRN(2);
          const float zp = op.ROT(3, 1) * atom.x + op.ROT(3, 2) * atom.y + op.ROT(3, 3) * atom.z + op.TRN(3);
          const double phi = kTwoPi * (static_cast<double>(r.h) * xp + static_cast<double>(r.k) * yp +
                                       static_cast<double>(r.l) * zp);
          SC += static_cast<double>(T * weight) * std::cos(phi);
          // W adds each operator's weight, so SUMF sums weight·f over every generated position.
          W += weight;
          if (job.ICENT != 1) SS += static_cast<double>(T * weight) * std::sin(phi);
        }
      }
      // f depends only on the kind and s2, so it is applied once to the kind's sums.
      const float f = ScatteringFactor(kind, s2);
      A += SC * f;
      B += SS * f;
      SUMF += static_cast<double>(W * f);
      SUMF2 += static_cast<double>(W * f * f);
      if (anomalous) {
        // Like A and B below, the cosine-based AI carries the centre factor while BI carries only
        // the centring factor.
        AI += SC * kind.DELFI * centre * centring;
        BI += SS * kind.DELFI * centring;
      }
    }
    A *= centre * centring;
    SUMF *= centre * centring;
    SUMF2 *= centre * centring;
    B *= centring;
    v.A = A;
    v.B = B;
    v.SUMF = SUMF;
    v.SUMF2 = SUMF2;
    v.MULT = static_cast<float>(M);
    float Mint = static_cast<float>(M);
    if (anomalous) {
      // FSQ here equals the mean of |F(hkl)|² and |F(-h-k-l)|², because the cross terms of (A∓BI)²
      // + (±B+AI)² cancel. The multiplicity used for INT is also halved.
      Mint = Mint / 2.0f;
      v.Aplus = static_cast<float>(A - BI);
      v.Aminus = static_cast<float>(A + BI);
      v.Bplus = static_cast<float>(B + AI);
      v.Bminus = static_cast<float>(-B + AI);
      v.FSQ = A * A + B * B + AI * AI + BI * BI;
    } else {
      v.FSQ = A * A + B * B;
    }
    v.INT = static_cast<float>(v.LP * Mint * v.FSQ);
    // The first non-finite reflection ends the step. Its index and culprit are recorded when a
    // fault record is supplied.
    if (!Finite(v)) {
      if (fault) {
        *fault = NonFiniteFault{};
        fault->reflection = j;
        FindCulprit(job, s2, *fault);
      }
      return StepResult::NotFinite;
    }
    // imax starts at 0, so a table whose intensities are all non-positive reports IMAX 0.
    if (v.INT > imax) imax = v.INT;
  }
  values = std::move(out);
  IMAX = imax;
  return StepResult::Done;
}

}  // namespace kestrel::calc::trmx
