// Cell refinement by least squares: model, Gauss-Newton passes, packed inversion, cell
// conversion with standard deviations, and the refinement listing.
#include "lattice/cellrefine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/vbtext.h"

namespace kestrel::lattice {

namespace {

using platform::FormatMask;
using platform::PadLeft;

constexpr const char* kCrLf = "\r\n";
const double kDegPerRad = 180.0 / (4.0 * std::atan(1.0));
const std::string kRule(50, '-');

// Non-finite values are printed as 0, so a diverged value never reaches the mask formatter.
std::string Num(double v, const char* mask) { return FormatMask(std::isfinite(v) ? v : 0.0, mask); }
std::string Field(double v, const char* mask, int width) { return PadLeft(Num(v, mask), width); }

// Layout V: ZERO, LAMBDA, A, B, C, ALPHA, BETA, GAMMA in output units.
std::string ValuesLine(const Array1<double, 8>& p) {
  // There is one mask per parameter, each field 9 wide.
  static constexpr const char* masks[8] = {"##0.000",   "###0.00000", "##0.00000", "##0.00000",
                                           "##0.00000", "##0.000",    "##0.000",   "##0.000"};
  std::string out;
  for (int i = 1; i <= 8; ++i) out += Field(p(i), masks[i - 1], 9);
  return out + kCrLf;
}

// Layout R: the reciprocal cell, angles in degrees.
std::string ReciprocalLine(double as, double bs, double cs, double al, double be, double ga) {
  return "   RECIP. LATTICE:" + Field(as, "##0.00000", 9) + Field(bs, "##0.00000", 9) +
         Field(cs, "##0.00000", 9) + Field(al, "##0.000", 9) + Field(be, "##0.000", 9) +
         Field(ga, "##0.000", 9) + kCrLf;
}

// Refined parameters and constraint of each class 1..7 (flags of A..GAMMA).
struct ClassRule {
  // A nonzero flag marks the matching parameter of A..GAMMA as refined.
  float flags[6];
  // Constraint 0 ties nothing; 2 makes B follow A; 1 makes B and C follow A (see CALC).
  int16_t constraint;
};
// The table is indexed by CrystalClass - 1. Tetragonal and hexagonal share one row: A and C are
// refined and the angles stay fixed.
constexpr ClassRule kClassRules[7] = {
    {{1, 1, 1, 1, 1, 1}, 0},  // Triclinic
    {{1, 1, 1, 0, 1, 0}, 0},  // Monoclinic
    {{1, 1, 1, 0, 0, 0}, 0},  // Orthorhombic
    {{1, 0, 1, 0, 0, 0}, 2},  // Tetragonal
    {{1, 0, 1, 0, 0, 0}, 2},  // Hexagonal
    {{1, 0, 0, 0, 0, 0}, 1},  // Rhombohedral
    {{1, 0, 0, 0, 0, 0}, 1},  // Cubic
};

// Q = 1/d^2 of (h k l) for the reciprocal cell in p(3..8).
double ReciprocalQ(const Array1<double, 8>& p, double h, double k, double l) {
  // p(3..5) hold the reciprocal edges and p(6..8) the reciprocal angles in radians. For a cubic
  // cell with edge a* and 90-degree angles, Q = (h^2 + k^2 + l^2) a*^2.
  const double A = p(3), B = p(4), C = p(5);
  return h * h * A * A + k * k * B * B + l * l * C * C + 2 * h * k * A * B * std::cos(p(8)) +
         2 * k * l * B * C * std::cos(p(6)) + 2 * h * l * A * C * std::cos(p(7));
}

std::string HklText(int h, int k, int l) {
  return std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l);
}

// Below this pivot of the normal matrix scaled to a unit diagonal (the share of a column that
// the columns before it leave unexplained) a column is a combination of the others to within
// rounding: its parameter moves the calculated angles only as the others do.
constexpr double kDependentPivot = 1e-10;

}  // namespace

// --- observations ---

std::vector<Observation> MatchedObservations(std::span<const float> peakPos,
                                             std::span<const int16_t> peakMatched,
                                             std::span<const int16_t> matchH,
                                             std::span<const int16_t> matchK,
                                             std::span<const int16_t> matchL) {
  std::vector<Observation> out;
  // The shortest span bounds the scan, so spans of unequal length are tolerated. Only peaks
  // flagged exactly 1 are kept.
  const std::size_t n = std::min({peakPos.size(), peakMatched.size(), matchH.size(), matchK.size(), matchL.size()});
  for (std::size_t j = 0; j < n; ++j)
    if (peakMatched[j] == 1) out.push_back({matchH[j], matchK[j], matchL[j], peakPos[j]});
  return out;
}

// --- packed inversion ---

int PackedIndex(int n, int i, int k) {
  // This packs the upper triangle by rows, 1-based, and symmetric in (i, k). For n = 3: (1,1) = 1,
  // (1,3) = 3, (2,2) = 4, (3,3) = 6.
  if (k < i) std::swap(i, k);
  return (2 * n - i) * (i - 1) / 2 + k;
}

// Inverts a symmetric positive definite packed matrix in place: factor A = U'U, invert U to V,
// then form A^-1 = V V'. NFAIL 0 means success. A nonzero NFAIL is the packed position of the
// failing diagonal pivot, or 1 for a size that does not fit (N above 10) or a non-positive 1 x 1
// value.
void MATINV(Array1<double, 60>& AM, int16_t N, int16_t& NFAIL) {
  if (N < 1 || PackedIndex(N, N, N) > AM.size()) {
    NFAIL = 1;
    return;
  }
  // Offsetting by one lets the packed 1-based positions index the buffer directly.
  double* a = AM.data() - 1;  // a[p] is AM(p)
  auto at = [&](int i, int k) -> double& { return a[PackedIndex(N, i, k)]; };
  if (N == 1) {
    if (!(a[1] > 0)) {
      NFAIL = 1;
      return;
    }
    a[1] = 1 / a[1];
    NFAIL = 0;
    return;
  }
  // U'U factor, row by row.
  int p = 1;
  for (int i = 1; i <= N; ++i) {
    for (int j = i; j <= N; ++j, ++p) {
      double s = 0;
      for (int k = 1; k < i; ++k) s += at(k, i) * at(k, j);
      const double t = at(i, j) - s;
      if (j == i) {
        // A non-positive or NaN pivot means the matrix is not positive definite; the contents are
        // left partly factored.
        if (!(t > 0)) {
          NFAIL = static_cast<int16_t>(p);
          return;
        }
        at(i, i) = std::sqrt(t);
      } else {
        at(i, j) = t / at(i, i);
      }
    }
  }
  // V = U^-1 in place, column by column.
  at(1, 1) = 1 / at(1, 1);
  // Running j upward keeps this correct. Columns left of i already hold V, while the entries of
  // column i below row j still hold U when they are read.
  for (int i = 2; i <= N; ++i) {
    at(i, i) = 1 / at(i, i);
    for (int j = 1; j < i; ++j) {
      double s = 0;
      for (int k = j; k < i; ++k) s += at(j, k) * at(k, i);
      at(j, i) = -at(i, i) * s;
    }
  }
  // V V' row by row; every element is written after its last use.
  for (int i = 1; i <= N; ++i) {
    for (int j = i; j <= N; ++j) {
      double s = 0;
      for (int k = j; k <= N; ++k) s += at(i, k) * at(j, k);
      at(i, j) = s;
    }
  }
  NFAIL = 0;
}

// Scaling to a unit diagonal makes the pivot threshold independent of parameter units. Returns the
// first parameter whose diagonal is non-positive or non-finite, or whose pivot is at most
// kDependentPivot; returns 0 when all are determined. Example: two identical columns scale to [[1,
// 1], [1, 1]], the second pivot is 1 - 1 = 0, so the result is 2.
int UndeterminedParameter(const Array1<double, 60>& normal, int n) {
  if (n < 1 || PackedIndex(n, n, n) > normal.size()) return 0;
  std::vector<double> scale(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    const double d = normal(PackedIndex(n, i, i));
    if (!(d > 0) || !std::isfinite(d)) return i;
    scale[static_cast<std::size_t>(i)] = 1 / std::sqrt(d);
  }
  // Cholesky factor of the scaled matrix, upper triangle row by row.
  std::vector<double> u(static_cast<std::size_t>(n * n), 0.0);
  auto U = [&](int i, int k) -> double& { return u[static_cast<std::size_t>((i - 1) * n + (k - 1))]; };
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      double t = normal(PackedIndex(n, i, j)) * scale[static_cast<std::size_t>(i)] * scale[static_cast<std::size_t>(j)];
      for (int k = 1; k < i; ++k) t -= U(k, i) * U(k, j);
      if (j == i) {
        if (!(t > kDependentPivot)) return i;
        U(i, i) = std::sqrt(t);
      } else {
        U(i, j) = t / U(i, i);
      }
    }
  }
  return 0;
}

// --- cell conversion ---

void SIGMA(const Array1<double, 6>& d, const Array1<double, 8>& DB, double& RW) {
  RW = 0;
  for (int m = 1; m <= 6; ++m) RW += (d(m) * DB(m + 2)) * (d(m) * DB(m + 2));
}

// Requires positive finite edges and angles strictly between 0 and pi, with 1 - sum cos^2 + 2 prod
// cos > 0 (the squared volume factor). At 90 degrees the factor is 1. At three angles of 120
// degrees it is 1 - 0.75 - 0.25 = 0, so the cell is rejected.
bool CellHasVolume(const Array1<double, 8>& BW) {
  for (int i = 3; i <= 5; ++i)
    if (!(BW(i) > 0) || !std::isfinite(BW(i))) return false;
  double c[3];
  for (int i = 0; i < 3; ++i) {
    if (!(BW(6 + i) > 0 && BW(6 + i) < 4 * std::atan(1.0))) return false;
    c[i] = std::cos(BW(6 + i));
  }
  const double w2 = 1 - (c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) + 2 * c[0] * c[1] * c[2];
  return w2 > 0;
}

// The same formulas turn a direct cell into its reciprocal and back, so this is called both ways.
// VOLUM is W a b c of the input cell. With IV nonzero, the sigmas in DBW(3..8) are propagated to
// the output cell.
void INVER(Array1<double, 8>& BW, Array1<double, 8>& DBW, double& VOLUM, int IV) {
  double A[4], c[4], s[4], CN[4], SS[4], CR[4], sR[4];
  for (int i = 1; i <= 3; ++i) {
    A[i] = BW(i + 2);
    c[i] = std::cos(BW(i + 5));
    s[i] = std::sin(BW(i + 5));
  }
  // These are the cyclic partners: 1 gives (2, 3), 2 gives (3, 1), and 3 gives (1, 2).
  auto other = [](int i, int& j, int& k) {
    j = i % 3 + 1;
    k = (i + 1) % 3 + 1;
  };
  for (int i = 1; i <= 3; ++i) {
    int j, k;
    other(i, j, k);
    CN[i] = c[i] - c[j] * c[k];
    SS[i] = s[j] * s[k];
    // CR is the cosine of the output angle, (cos j cos k - cos i) / (sin j sin k).
    CR[i] = -CN[i] / SS[i];
  }
  const double W2 = 1 - (c[1] * c[1] + c[2] * c[2] + c[3] * c[3]) + 2 * c[1] * c[2] * c[3];
  const double W = std::sqrt(W2);
  VOLUM = W * A[1] * A[2] * A[3];
  for (int i = 1; i <= 3; ++i) {
    BW(i + 2) = s[i] / (W * A[i]);
    // arccos as the arctangent form, kept inside its domain.
    const double cr = std::clamp(CR[i], -1.0, 1.0);
    BW(i + 5) = std::atan2(std::sqrt(std::max(0.0, 1 - cr * cr)), cr);
    sR[i] = std::sin(BW(i + 5));
  }
  // With IV 0 the sigmas in DBW are left untouched.
  if (IV == 0) return;
  double newSigma[7] = {};
  Array1<double, 6> D;
  for (int i = 1; i <= 3; ++i) {
    int j, k;
    other(i, j, k);
    D.fill(0);
    D(i) = -s[i] / A[i];
    D(3 + i) = c[i] - s[i] * s[i] * CN[i] / W2;
    D(3 + j) = -SS[k] * CN[j] / W2;
    D(3 + k) = -SS[j] * CN[k] / W2;
    double RW = 0;
    SIGMA(D, DBW, RW);
    newSigma[i] = std::sqrt(RW) / (A[i] * W);
  }
  for (int i = 1; i <= 3; ++i) {
    int j, k;
    other(i, j, k);
    D.fill(0);
    D(3 + i) = s[i] / SS[i];
    D(3 + j) = CR[i] * c[j] / s[j] + c[k] / s[k];
    D(3 + k) = CR[i] * c[k] / s[k] + c[j] / s[j];
    double RW = 0;
    SIGMA(D, DBW, RW);
    newSigma[3 + i] = std::sqrt(RW) / sR[i];
  }
  // New sigmas are written only after all six are formed, because every derivative row reads the
  // old DBW values.
  for (int i = 1; i <= 6; ++i) DBW(i + 2) = newSigma[i];
}

// --- the engine ---

std::size_t CellRefinement::index(long i, long j) const {
  // The matrix is row-major with 10 columns, and both indices are bounds-checked.
  if (i < 1 || i > ObsCount) throwIndexError(i, 1, ObsCount);
  if (j < 1 || j > 10) throwIndexError(j, 1, 10);
  return static_cast<std::size_t>((i - 1) * 10 + (j - 1));
}

void CellRefinement::SizeObservations(long n) {
  ObsCount = n;
  ObsH.redim(n);
  ObsK.redim(n);
  ObsL.redim(n);
  ObsTheta.redim(n);
  ObsWeight.redim(n);
  // This holds 10 design columns per observation and 8 raw derivatives in deriv_.
  design_.assign(static_cast<std::size_t>(n) * 10, 0.0);
  deriv_.redim(n * 8);
}

// RefParams(2) holds half the wavelength, so Q lambda^2 is sin^2(theta) by Bragg's law. The result
// is false when no Bragg angle exists (Q <= 0, sin^2 >= 1 or non-finite). Theta is the zero offset
// plus arcsin written as atan2.
bool CellRefinement::CalculatedTheta(long i, double& theta) const {
  const double Q = ReciprocalQ(RefParams, ObsH(i), ObsK(i), ObsL(i));
  const double lambda = RefParams(2);
  const double s2 = Q * lambda * lambda;
  if (!(Q > 0 && s2 < 1) || !std::isfinite(s2)) return false;
  const double s = std::sqrt(s2);
  theta = RefParams(1) + std::atan2(s, std::sqrt(1 - s2));
  return std::isfinite(theta);
}

// Gives the partial derivatives of theta with respect to ZERO, the half wavelength, the three
// reciprocal edges and the three reciprocal angles. Here c is cos(theta) and t = d lambda /
// cos(theta). It must only follow a successful CalculatedTheta, which keeps Q > 0 and c real.
std::array<double, 8> CellRefinement::Derivatives(long i) const {
  const Array1<double, 8>& p = RefParams;
  const double h = ObsH(i), k = ObsK(i), l = ObsL(i);
  const double Q = ReciprocalQ(p, h, k, l);
  const double lambda = p(2);
  const double A = p(3), B = p(4), C = p(5);
  const double cosAl = std::cos(p(6)), cosBe = std::cos(p(7)), cosGa = std::cos(p(8));
  const double d = 1 / std::sqrt(Q);
  const double c = std::sqrt(1 - Q * lambda * lambda);
  const double t = d * lambda / c;
  return {1.0,
          1 / (c * d),
          h * t * (h * A + k * B * cosGa + l * C * cosBe),
          k * t * (k * B + l * C * cosAl + h * A * cosGa),
          l * t * (l * C + h * A * cosBe + k * B * cosAl),
          -t * k * l * B * C * std::sin(p(6)),
          -t * h * l * A * C * std::sin(p(7)),
          -t * h * k * A * B * std::sin(p(8))};
}

bool CellRefinement::CALC(long NRR) {
  // Unpack the refined parameters, then tie the edges.
  for (int p = 1, j = 0; p <= 8; ++p)
    if (RefineFlags(p) != 0) RefParams(p) = IndepParams(++j);
  // Ties are applied before any theta is computed, so tied edges follow A in this pass.
  if (ConstraintCode == 1 || ConstraintCode == 2) RefParams(4) = RefParams(3);
  if (ConstraintCode == 1) RefParams(5) = RefParams(3);

  // Trace: the values this pass starts from.
  for (int j = 1; j <= ParamCount; ++j) RefineText += "  " + Num(IndepParams(j), "0.0000000E-00");
  RefineText += kCrLf;

  double* table = deriv_.data();
  for (long i = 1; i <= NRR; ++i) {
    double theta = 0;
    if (!CalculatedTheta(i, theta)) {
      stopMessage = "Refinement diverged at reflection " + HklText(ObsH(i), ObsK(i), ObsL(i)) + ".";
      return false;
    }
    // The calculated angle goes to column ParamCount + 2, after the parameter columns and the
    // right-hand-side column.
    DesignMatrix(i, CalcColumn) = theta;
    const std::array<double, 8> d = Derivatives(i);
    for (int p = 0; p < 8; ++p) table[(i - 1) * 8 + p] = d[static_cast<std::size_t>(p)];
  }
  // Columns of the refined parameters. A tied edge moves its partners with it, so its column is
  // the derivative along the shared edge: the sum of the tied edges' derivatives.
  for (long i = 1; i <= NRR; ++i) {
    const double* row = table + (i - 1) * 8;
    for (int p = 1, j = 0; p <= 8; ++p) {
      if (RefineFlags(p) == 0) continue;
      double v = row[p - 1];
      // Example: under constraint 1 (cubic), the A column is dtheta/dA + dtheta/dB + dtheta/dC,
      // because all three edges move together.
      if (p == 3 && (ConstraintCode == 1 || ConstraintCode == 2)) v += row[3];
      if (p == 3 && ConstraintCode == 1) v += row[4];
      DesignMatrix(i, ++j) = v;
    }
  }
  return true;
}

// Each pass decrements IFIN, recomputes the model, and builds and checks the normal equations. A
// step is taken while IFIN stays at least 1, so with IFIN 3 on entry two steps are taken and the
// third pass only evaluates. Its inverse diagonal is left in DesignMatrix(j, j).
bool CellRefinement::MCRNL(int16_t& IFIN) {
  const int n = ParamCount;
  const long NRR = ObsCount;
  Array1<double, 60> normal;
  while (true) {
    --IFIN;
    if (!CALC(NRR)) return false;
    for (int j = 1; j <= n; ++j) {
      double s = 0;
      for (long i = 1; i <= NRR; ++i)
        s += (double(ObsTheta(i)) - DesignMatrix(i, n + 2)) * DesignMatrix(i, j) * ObsWeight(i);
      DesignMatrix(j, n + 1) = s;
    }
    int p = 1;
    for (int i = 1; i <= n; ++i) {
      for (int k = i; k <= n; ++k, ++p) {
        double s = 0;
        for (long m = 1; m <= NRR; ++m) s += DesignMatrix(m, i) * DesignMatrix(m, k) * ObsWeight(m);
        normal(p) = s;
      }
    }
    // A parameter that the observations cannot tell from the others stops the fit: its
    // normal matrix may still pass the inversion by rounding, and the step would be noise.
    int undetermined = UndeterminedParameter(normal, n);
    int16_t NFAIL = 0;
    if (undetermined == 0) {
      MATINV(normal, static_cast<int16_t>(n), NFAIL);
      // The independent parameter whose diagonal pivot failed.
      if (NFAIL != 0) {
        // NFAIL is the packed position of a diagonal, or 1, so it maps back to a parameter; the
        // fallback 1 covers the size failure.
        undetermined = 1;
        for (int i = 1; i <= n; ++i)
          if (PackedIndex(n, i, i) == NFAIL) undetermined = i;
      }
    }
    if (undetermined != 0) {
      stopMessage = "Refinement failed: parameter " + std::to_string(undetermined) + " is undetermined.";
      return false;
    }
    if (IFIN < 1) break;
    Array1<double, 8> step;
    for (int j = 1; j <= n; ++j) {
      double s = 0;
      // The step is the inverted normal matrix times the right-hand side.
      for (int k = 1; k <= n; ++k) s += normal(PackedIndex(n, j, k)) * DesignMatrix(k, n + 1);
      step(j) = s;
    }
    for (int j = 1; j <= n; ++j) IndepParams(j) += step(j);
  }
  // The inverse diagonal overwrites design entries of rows 1..n; CellRefine reads it for the
  // standard deviations.
  for (int j = 1; j <= n; ++j) DesignMatrix(j, j) = normal(PackedIndex(n, j, j));
  return true;
}

// R is the residual variance S / (N - ParamCount), or 0 without spare observations. RR is sqrt(S /
// T). A reflection with no Bragg angle keeps its previously calculated theta.
void CellRefinement::FONC(double& R, double& RR, long NRR) {
  double S = 0, T = 0;
  for (long i = 1; i <= NRR; ++i) {
    double theta = 0;
    if (!CalculatedTheta(i, theta)) theta = DesignMatrix(i, CalcColumn);
    const double obs = ObsTheta(i);
    S += (theta - obs) * (theta - obs);
    T += obs * obs;
    DesignMatrix(i, CalcColumn) = theta;
  }
  R = NRR > ParamCount ? S / double(NRR - ParamCount) : 0;
  RR = T > 0 ? std::sqrt(S / T) : 0;
}

// --- the listing ---

std::string DiffWarningLines(std::span<const double> diffs) {
  // Counts |diff| > 0.02 and 0.01 < |diff| <= 0.02 separately. The result is empty when neither
  // count is nonzero.
  long over2 = 0, over1 = 0;
  for (double diff : diffs) {
    if (std::fabs(diff) > 0.02) ++over2;
    else if (std::fabs(diff) > 0.01) ++over1;
  }
  std::string out;
  if (over2 > 0) out += "   *****  " + Num(static_cast<double>(over2), "##0") + " LINES WITH DIFF. >0.02, PLEASE CHECK!!!" + kCrLf;
  if (over1 > 0) out += "   *****  " + Num(static_cast<double>(over1), "##0") + " LINES WITH DIFF. >0.01, PLEASE CHECK!" + kCrLf;
  return out;
}

// --- the run ---

namespace {

RefineResult Refuse(std::string message) {
  RefineResult r;
  r.status = RefineStatus::Refused;
  r.message = std::move(message);
  return r;
}

}  // namespace

// Checks the input, then refines in reciprocal space: the direct cell is converted, the half
// wavelength is stored, and MCRNL runs. Standard deviations are derived and the result is
// converted back to a direct cell for the listing. showStage, when set, receives the growing
// listing after each block.
RefineResult CellRefine(const RefineInput& in, const std::function<void(const std::string&)>& showStage) {
  auto show = [&](const std::string& text) {
    if (showStage) showStage(text);
  };

  // Refusals, before anything is written.
  if (in.CrystalClass < 1 || in.CrystalClass > 7) return Refuse(kMsgSelectClass);
  if (!(in.LatticeWaveLength > 0) || !std::isfinite(in.LatticeWaveLength)) return Refuse(kMsgBadWavelength);
  for (int i = 0; i < 3; ++i)
    if (!(in.CellParams[static_cast<std::size_t>(i)] > 0) || !std::isfinite(in.CellParams[static_cast<std::size_t>(i)]))
      return Refuse(kMsgBadEdge);
  Array1<double, 8> direct;
  for (int i = 0; i < 6; ++i)
    direct(3 + i) = i < 3 ? double(in.CellParams[static_cast<std::size_t>(i)])
                          : double(in.CellParams[static_cast<std::size_t>(i)]) / kDegPerRad;
  // The angles are already in radians here, as CellHasVolume expects.
  if (!CellHasVolume(direct)) return Refuse(kMsgBadAngles);
  const ClassRule& rule = kClassRules[in.CrystalClass - 1];
  int paramCount = 1;
  // The count is ZERO plus every refined cell parameter, so a cubic cell counts 2 and needs at
  // least 3 observations.
  for (float f : rule.flags) paramCount += f != 0;
  if (static_cast<long>(in.observations.size()) <= paramCount) return Refuse(kMsgTooFewPeaks);
  for (const Observation& o : in.observations) {
    if (!(o.twoTheta > 0 && o.twoTheta < 180))
      return Refuse("Reflection " + HklText(o.h, o.k, o.l) + " is matched to a peak outside 0 < 2theta < 180!");
  }
  {
    // The reach check uses a reciprocal copy; with IV 0 the unused sigma array is not read.
    Array1<double, 8> recip = direct, unused;
    double volume = 0;
    INVER(recip, unused, volume, 0);
    const double halfLambda = in.LatticeWaveLength * 0.5;
    for (const Observation& o : in.observations) {
      // The line must exist at this wavelength (0 < sin theta < 1), and its spacing must lie
      // within a factor of two of the peak's: at twice or half the spacing the peak is a line
      // of a cell twice or half as large, which a refinement of this cell does not reach.
      const double s2 = ReciprocalQ(recip, o.h, o.k, o.l) * halfLambda * halfLambda;
      // Example: a calculated sin(theta) of 0.2 against a peak's 0.5 gives a ratio of 2.5, which
      // is refused.
      const double ratio = std::sin(o.twoTheta / kDegPerRad / 2) / std::sqrt(s2);  // d(line) / d(peak)
      if (!(s2 > 0 && s2 < 1) || !(ratio > 0.5 && ratio < 2)) {
        return Refuse("Reflection " + HklText(o.h, o.k, o.l) + " is out of reach of this cell and wavelength!");
      }
    }
  }

  RefineResult result;
  CellRefinement& r = result.state;
  std::string& text = r.RefineText;

  // Block 1: banner.
  text += std::string("   Kestrel cell refinement by least squares (CELREF method)") + kCrLf;
  text += std::string("   after the CELREF cell refinement program of October 1978") + kCrLf;
  text += "   " + kRule + kCrLf;
  text += "   Input data file for " + in.SampleName + kCrLf;
  text += "   " + kRule + kCrLf;

  // Start values.
  r.ParamSigma.fill(0);
  r.RefParams(2) = in.LatticeWaveLength;
  r.RefParams(1) = 0;
  // ZERO is refined from 0 while the wavelength stays fixed.
  r.RefineFlags(1) = 1;
  r.RefineFlags(2) = 0;
  text += "   " + in.SampleName + kCrLf;
  for (int i = 0; i < 6; ++i) r.RefParams(3 + i) = in.CellParams[static_cast<std::size_t>(i)];
  for (int i = 0; i < 6; ++i) r.RefineFlags(3 + i) = rule.flags[i];
  r.ConstraintCode = rule.constraint;

  // Block 2: the input as cards.
  const auto& cell = in.CellParams;
  text += "   " + Num(r.ConstraintCode, "##") + "  " + Num(kRefinePasses, "#0") + kCrLf;
  text += "   " + Num(in.LatticeWaveLength, "###.######") + "  " + Num(0, "#0.####") + kCrLf;
  text += "   " + Num(r.RefineFlags(2), "#0") + "  " + Num(r.RefineFlags(1), "#0") + "  " + kCrLf;
  text += "   " + Num(cell[0], "##0.#####") + "  " + Num(cell[1], "##0.####0") + "  " + Num(cell[2], "##0.####0") +
          "  " + Num(cell[3], "##0.#####") + "  " + Num(cell[4], "##0.#####") + "  " + Num(cell[5], "##0.#####") +
          "  " + kCrLf;
  text += "   " + Num(r.RefineFlags(3), "#0") + "   " + Num(r.RefineFlags(4), "#0") + "  " + Num(r.RefineFlags(5), "#0") +
          "  " + Num(r.RefineFlags(6), "#0") + "  " + Num(r.RefineFlags(7), "#0") + "  " + Num(r.RefineFlags(8), "#0") +
          kCrLf;
  const long obsCount = static_cast<long>(in.observations.size());
  r.SizeObservations(obsCount);
  for (long i = 1; i <= obsCount; ++i) {
    const Observation& o = in.observations[static_cast<std::size_t>(i - 1)];
    r.ObsH(i) = o.h;
    r.ObsK(i) = o.k;
    r.ObsL(i) = o.l;
    text += Field(o.h, "###0", 5) + Field(o.k, "###0", 5) + Field(o.l, "##0", 5) + Field(o.twoTheta, "##0.000", 12) + kCrLf;
    // ObsTheta holds theta, not 2theta, in radians, and is stored as a float.
    r.ObsTheta(i) = static_cast<float>(o.twoTheta / kDegPerRad / 2);
    r.ObsWeight(i) = 1;
  }
  // A blank index card ends the card list.
  text += std::string("    0    0    0") + kCrLf;
  text += kRule + kCrLf;
  text += kCrLf;
  show(text);

  // Block 3: run header and starting values.
  text += "   NUMBER OF OBSERVATIONS    :   " + Num(obsCount, "###0") + kCrLf;
  text += "   MAX. NUMBER OF ITERATIONS :   " + Num(kRefinePasses, "#0") + kCrLf;
  text += std::string("   CONTRAINTS OF REFINEMENT  :   ") + CellRefinement::ConstraintText[static_cast<std::size_t>(r.ConstraintCode)] + kCrLf;
  text += std::string("   INITIAL VALUES :   ") + kCrLf;
  text += std::string("   ZERO    LAMBDA       A       B        C      ALPHA     BETA    GAMMA") + kCrLf;
  text += "     " + Num(r.RefineFlags(1), "0.");
  for (int p = 2; p <= 8; ++p) text += "       " + Num(r.RefineFlags(p), "0.");
  text += kCrLf;
  text += ValuesLine(r.RefParams);

  // Converts to radians and to the half wavelength that CalculatedTheta expects.
  r.RefParams(1) /= kDegPerRad;
  r.RefParams(2) *= 0.5;
  for (int p = 6; p <= 8; ++p) r.RefParams(p) /= kDegPerRad;
  double startVolume = 0;
  // RefParams now hold the reciprocal cell. The zeroed sigmas are untouched because IV is 0.
  INVER(r.RefParams, r.ParamSigma, startVolume, 0);
  text += ReciprocalLine(r.RefParams(3), r.RefParams(4), r.RefParams(5), r.RefParams(6) * kDegPerRad,
                         r.RefParams(7) * kDegPerRad, r.RefParams(8) * kDegPerRad);
  text += "   VOLUME (A**2)   :  " + Num(startVolume, "##0.00000") + kCrLf;
  text += kCrLf;
  show(text);

  // Refined parameters are packed in order 1..8; for a cubic cell, IndepParams(1) is ZERO and
  // IndepParams(2) is a*.
  r.ParamCount = 0;
  for (int p = 1; p <= 8; ++p)
    if (r.RefineFlags(p) != 0) r.IndepParams(++r.ParamCount) = r.RefParams(p);
  text += "   NUMBER OF INDEPEDNET PARAMETERS : " + Num(r.ParamCount, "#0") + kCrLf;
  text += kCrLf;
  r.CalcColumn = static_cast<int16_t>(r.ParamCount + 2);

  auto stop = [&](const std::string& message) {
    text += message + kCrLf;
    result.status = RefineStatus::Stopped;
    result.message = message;
    result.text = text;
    show(text);
    return result;
  };

  // Block 4: the passes, each tracing its starting values.
  int16_t IFIN = kRefinePasses;
  if (!r.MCRNL(IFIN)) return stop(r.stopMessage);
  // Tied edges keep the values the last CALC copied from A.
  for (int p = 1, j = 0; p <= 8; ++p)
    if (r.RefineFlags(p) != 0) r.RefParams(p) = r.IndepParams(++j);
  double rFactor = 0;
  r.FONC(r.FitVariance, rFactor, obsCount);
  r.RFactor = rFactor;

  for (int p = 1, j = 0; p <= 8; ++p) {
    if (r.RefineFlags(p) == 0) {
      r.ParamSigma(p) = 0;
      continue;
    }
    ++j;
    // The sigma is the square root of the inverse diagonal times the fit variance; the max guards
    // against a negative from rounding.
    r.ParamSigma(p) = std::sqrt(std::max(0.0, r.DesignMatrix(j, j) * r.FitVariance));
  }
  if (r.ConstraintCode == 1 || r.ConstraintCode == 2) r.ParamSigma(4) = r.ParamSigma(3);
  if (r.ConstraintCode == 1) r.ParamSigma(5) = r.ParamSigma(3);

  // IndepParams is reused to hold the reciprocal cell in degrees for the listing, before INVER
  // overwrites RefParams.
  for (int i = 1; i <= 3; ++i) r.IndepParams(i) = r.RefParams(2 + i);
  for (int i = 4; i <= 6; ++i) r.IndepParams(i) = r.RefParams(2 + i) * kDegPerRad;
  if (!CellHasVolume(r.RefParams)) return stop("Refinement diverged: no valid cell.");
  // A zero that leaves an observed angle without a Bragg angle (theta - ZERO outside 0..90
  // degrees) is no solution, however small the residuals.
  for (long i = 1; i <= obsCount; ++i) {
    const double corrected = double(r.ObsTheta(i)) - r.RefParams(1);
    // The bound is pi/2, i.e. 90 degrees.
    if (!(corrected > 0 && corrected < 2 * std::atan(1.0)))
      return stop("Refinement diverged at reflection " + HklText(r.ObsH(i), r.ObsK(i), r.ObsL(i)) + ".");
  }
  double recipVolume = 0;
  INVER(r.RefParams, r.ParamSigma, recipVolume, 1);
  // INVER returns the volume of the reciprocal cell it was given, so the direct volume is its
  // inverse.
  r.Volume = 1 / recipVolume;

  // Converts back to degrees and the full wavelength for the listing.
  r.ParamSigma(1) *= kDegPerRad;
  r.ParamSigma(2) *= 2;
  r.RefParams(1) *= kDegPerRad;
  r.RefParams(2) *= 2;
  for (int p = 6; p <= 8; ++p) {
    r.RefParams(p) *= kDegPerRad;
    r.ParamSigma(p) *= kDegPerRad;
  }
  for (int p = 1; p <= 8; ++p)
    if (!std::isfinite(r.RefParams(p)) || !std::isfinite(r.ParamSigma(p)) || !std::isfinite(r.Volume))
      return stop("Refinement diverged: no valid cell.");

  // Block 5: end values.
  text += std::string("   END VALUES    : (STANDARD DEVIATIONS:2ND LINE )") + kCrLf;
  text += std::string("   PLEASE NOTE THAT THE CONSTRAINTS OF  REFINEMENT ACT ON") + kCrLf;
  text += std::string("   RECIPROCAL PARAMETERS  AND NOT ON THE DIRECT PAPARAMETRES.") + kCrLf;
  text += std::string("   ZERO    LAMBDA       A       B        C      ALPHA     BETA    GAMMA  ") + kCrLf;
  text += ValuesLine(r.RefParams);
  text += ValuesLine(r.ParamSigma);
  text += ReciprocalLine(r.IndepParams(1), r.IndepParams(2), r.IndepParams(3), r.IndepParams(4),
                         r.IndepParams(5), r.IndepParams(6));
  text += "   VOLUME (A**2)   :  " + Num(r.Volume, "##0.00000") + kCrLf;
  text += kCrLf;

  // Block 6: observations and statistics.
  text += std::string("     H     K     L  TH(OBS)    TH-ZERO    TH(CALC)     DIFF.") + kCrLf;
  text += kCrLf;
  const double zero = r.RefParams(1);
  std::vector<double> diffs;
  for (long i = 1; i <= obsCount; ++i) {
    const double obs = double(r.ObsTheta(i)) * kDegPerRad;
    const double calc = r.DesignMatrix(i, r.CalcColumn) * kDegPerRad;
    // The zero cancels, so DIFF is observed minus calculated theta in degrees.
    const double diff = (obs - zero) - (calc - zero);
    diffs.push_back(diff);
    text += Field(r.ObsH(i), "##0", 6) + Field(r.ObsK(i), "##0", 6) + Field(r.ObsL(i), "##0", 6) +
            Field(obs, "##0.00000", 10) + Field(obs - zero, "##0.00000", 10) + Field(calc - zero, "##0.00000", 10) +
            Field(diff, "##0.00000", 10) + kCrLf;
  }
  text += DiffWarningLines(diffs);
  text += "   SQRT(SUM(TH O-C)**2)/(NREF-NPAR))*1000 =     " + Num(std::sqrt(r.FitVariance) * 1000, "0.00000") + kCrLf;
  text += "   R FACTOR :      " + Num(rFactor, "0.00000") + kCrLf;
  text += kCrLf;
  text += std::string("     H     K     L     D(OBS)    D(CALC)") + kCrLf;
  text += kCrLf;
  // d = lambda / (2 sin(theta - zero)); a zero sine gives 0 instead of a division by zero.
  const double halfLambda = r.RefParams(2) / 2;
  const double zeroRad = zero / kDegPerRad;
  auto spacing = [&](double theta) {
    const double s = std::sin(theta - zeroRad);
    return s != 0 ? halfLambda / s : 0.0;
  };
  for (long i = 1; i <= obsCount; ++i) {
    text += Field(r.ObsH(i), "##0", 6) + Field(r.ObsK(i), "##0", 6) + Field(r.ObsL(i), "##0", 6) +
            Field(spacing(r.ObsTheta(i)), "##0.00000", 11) + Field(spacing(r.DesignMatrix(i, r.CalcColumn)), "##0.00000", 11) +
            kCrLf;
  }
  result.status = RefineStatus::Done;
  result.text = text;
  show(text);
  return result;
}

}  // namespace kestrel::lattice
