// Trial phase: entry values and dispatch, index generators, the five-best list, and the cubic,
// tetragonal, hexagonal and orthorhombic trial tests with their counting routines.
#include <algorithm>
#include <cmath>
#include <limits>

#include "indexing/treor.h"
#include "platform/vbtext.h"  // RoundHalfEven

namespace kestrel::indexing {

namespace {

// Integer limit from a real quotient, rounded half to even (never a C++ integer division).
int64_t RoundedQuotient(int64_t num, int64_t den) {
  // Divides in double precision and rounds half to even, so 7/2 = 3.5 gives 4 while 5/2 = 2.5
  // gives 2.
  const double q = platform::RoundHalfEven(static_cast<double>(num) / static_cast<double>(den));
  // A quotient of 1e15 or more fails the test and is capped at 1e15 before the integer cast. So
  // does a NaN from 0/0.
  if (!(q < 1e15)) return static_cast<int64_t>(1e15);
  return static_cast<int64_t>(q);
}

// Prefixes two spaces; the report lines are built from such padded fields.
std::string Two(std::string_view s) { return "  " + std::string(s); }

}  // namespace

// --- index generators ---

void GEHKL(int MAXH, int MAXK, int MAXL, int MAXS, int MORMO, int& ISLUT, int& IH, int& IK,
           int& IL) {
  // ISLUT stays 1 while a new triple is handed back and drops to 0 only when the whole sequence is
  // spent.
  ISLUT = 1;
  // With MORMO other than 1, each triple whose h and l are both nonzero is handed out twice: first
  // as generated, then with h negated. h*l > 0 marks the first of the pair; h*l < 0 marks the
  // second, whose sign is restored before stepping on.
  if (MORMO != 1) {
    const int64_t p = static_cast<int64_t>(IH) * IL;
    if (p > 0) {
      IH = -IH;
      return;
    }
    if (p < 0) IH = -IH;
  }
  // Odometer order: h runs fastest, then k, then l, and the start (0,0,0) is never returned.
  // Example with limits 1,1,0, sum 1 and MORMO 1: (1,0,0), then (0,1,0); then h = 1 gives sum 2 >
  // 1, k and l are at their limits, and the sequence ends.
  if (IH < MAXH) {
    ++IH;
    // The sum only grows with h, so a sum over MAXS resets h and advances k instead.
    if (static_cast<int64_t>(IH) + IK + IL <= MAXS) return;
  }
  IH = 0;
  if (IK < MAXK) {
    ++IK;
    if (static_cast<int64_t>(IK) + IL <= MAXS) return;
  }
  IK = 0;
  if (IL < MAXL) {
    ++IL;
    return;
  }
  // The spent generator leaves (0,0,0), ready for a fresh pass.
  IL = 0;
  ISLUT = 0;
}

// With MSEL 0 the triples come with h >= k >= l; with MSEL nonzero only h >= k is kept and l
// varies freely. Example with limits 1,1,1, sum 3 and MSEL 0, from (0,0,0): (1,0,0), (1,1,0),
// (1,1,1), then the end; each of the four calls charges one unit.
void GHKLA(int MAXH, int MAXK, int MAXL, int MAXS, int MSEL, int& ISLUT, int& IHG, int& IKG,
           int& ILG, WorkMeter* meter) {
  ISLUT = 1;
  // Ending zeroes the triple, so a sequence cut short by the meter looks to the caller like a
  // finished one. Callers tell the two apart by asking the budget afterwards.
  const auto end = [&] {
    IHG = IKG = ILG = 0;
    ISLUT = 0;
  };
  // One unit a step of an index; a meter that runs out ends the sequence.
  const auto step = [&] {
    if (!meter || meter->spend(1)) return true;
    end();
    return false;
  };
  // From (0, 0, 0) and from every triple handed out h >= k, so h takes one step here.
  if (IHG < MAXH) {
    do {
      if (!step()) return;
      ++IHG;
    } while (!(IHG >= IKG || IHG == MAXH));
    if (IHG >= IKG && static_cast<int64_t>(IHG) + IKG + ILG <= MAXS) return;
  }
  // Advance k, with h = k: the sum 2k + l grows with k, so when the next k is beyond MAXS every
  // k up to MAXK is, and k is set to MAXK at once without a charge.
  if (IKG < MAXK) {
    if (2 * (static_cast<int64_t>(IKG) + 1) + ILG <= MAXS) {
      if (!step()) return;
      ++IKG;
      IHG = IKG;
      return;
    }
    IKG = MAXK;
    IHG = IKG;
  }
  // Advance l.
  if (!step()) return;
  // The l step is charged before the limit test, so the final, ending call also costs one unit.
  if (ILG >= MAXL) {
    end();
    return;
  }
  ++ILG;
  // Nonzero MSEL lets k fall below l: the next call starts h from 0 again with the new l.
  if (MSEL != 0) {
    IHG = IKG = 0;
    return;
  }
  IHG = IKG = ILG;
  if (3 * static_cast<int64_t>(ILG) <= MAXS) return;
  // Every later triple has h >= k >= l and so a sum beyond MAXS: the sequence ends here.
  end();
}

// --- the five-best list ---

void Treor90::LAGRA(int Knum) {
  // The stored terms depend on the system so that equal cells reached from different index choices
  // compare equal. Systems 2 and 4 store (X, Y, X); system 3 stores X, Y, Z sorted largest first;
  // any other system stores X three times.
  double r1, r2, r3;
  if (s.CrystalSystem == 2 || s.CrystalSystem == 4) {
    r1 = s.TrialX;
    r2 = s.TrialY;
    r3 = s.TrialX;
  } else if (s.CrystalSystem == 3) {
    double v[3] = {s.TrialX, s.TrialY, s.TrialZ};
    std::sort(v, v + 3, [](double a, double b) { return a > b; });
    r1 = v[0];
    r2 = v[1];
    r3 = v[2];
  } else {
    r1 = r2 = r3 = s.TrialX;
  }
  // P, the product of the three terms, ranks candidates that match the same number of lines.
  const double P = r1 * r2 * r3;
  // A cell whose three terms all lie within 0.00005 of a stored one is a duplicate and is dropped.
  for (int i = 1; i <= s.CandidateCount; ++i) {
    const auto& c = s.CandidateStore(i);
    if (std::fabs(c[0] - r1) < 0.00005 && std::fabs(c[1] - r2) < 0.00005 &&
        std::fabs(c[2] - r3) < 0.00005)
      return;
  }
  // Ranking is by line count, most first, then by P, largest first. Example: stored (20, 0.01),
  // (18, 0.02), (18, 0.01) and a new Knum 18 with P 0.015. Entry 3 is the first with fewer lines,
  // or equal lines and a smaller P, so the new cell takes place 3 and the old third moves to
  // fourth.
  int p = 0;
  for (int i = 1; i <= s.CandidateCount; ++i)
    if (s.CandidateLines(i) < Knum || (s.CandidateLines(i) == Knum && s.CandidateStore(i)[3] < P)) {
      p = i;
      break;
    }
  // A cell that outranks no entry is appended only while fewer than five are held.
  if (p == 0) {
    if (s.CandidateCount >= 5) return;
    p = ++s.CandidateCount;
  } else {
    if (s.CandidateCount < 5) ++s.CandidateCount;
    // The shift starts from place 4, so a full list loses its fifth entry.
    for (int i = 4; i >= p; --i) {
      s.CandidateStore(i + 1) = s.CandidateStore(i);
      s.CandidateLines(i + 1) = s.CandidateLines(i);
    }
  }
  auto& rec = s.CandidateStore(p);
  rec[0] = r1;
  rec[1] = r2;
  rec[2] = r3;
  rec[3] = P;
  s.CandidateLines(p) = Knum;
}

// --- cubic, tetragonal and hexagonal trials ---

bool EKVA(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, int ISYM, int& ISOLV,
          double SKVA, double SKVB, double& X, double& YYZ, double XL, double YL) {
  // ISOLV stays 0 unless every solved coefficient passes its lower limit. Without a solution, X
  // and YYZ are left untouched.
  ISOLV = 0;
  // One line gives X = SKVA / (h^2 + k^2 + l^2); e.g. SKVA 0.03 with (110) gives X = 0.015. The
  // triple (0,0,0) yields no solution.
  if (ISYM == 1) {
    const int64_t N = static_cast<int64_t>(IH1) * IH1 + static_cast<int64_t>(IK1) * IK1 +
                      static_cast<int64_t>(IL1) * IL1;
    if (N == 0) return true;
    X = SKVA / static_cast<double>(N);
    ISOLV = X > XL ? 1 : 0;
    return true;
  }
  if (ISYM != 2 && ISYM != 4) return false;  // not a system this routine serves
  // The in-plane form is h^2 + k^2 for system 2 and h^2 + hk + k^2 for system 4; the l term is l^2
  // in both.
  const auto q = [ISYM](int64_t h, int64_t k) { return ISYM == 2 ? h * h + k * k : h * h + h * k + k * k; };
  const int64_t Q1 = q(IH1, IK1), Q2 = q(IH2, IK2);
  const int64_t L1 = static_cast<int64_t>(IL1) * IL1, L2 = static_cast<int64_t>(IL2) * IL2;
  // Two lines give Q1 X + L1 Y = SKVA and Q2 X + L2 Y = SKVB, solved by Cramer's rule. D = 0 means
  // the index pair cannot fix both terms. Example: (100) and (001) give D = 1, X = SKVA and Y =
  // SKVB.
  const int64_t D = Q1 * L2 - L1 * Q2;
  if (D == 0) return true;
  X = (static_cast<double>(L2) * SKVA - static_cast<double>(L1) * SKVB) / static_cast<double>(D);
  // YYZ is worked out only once X has passed its limit.
  if (!(X > XL)) return true;
  YYZ = (static_cast<double>(Q1) * SKVB - static_cast<double>(Q2) * SKVA) / static_cast<double>(D);
  ISOLV = YYZ > YL ? 1 : 0;
  return true;
}

void TETAL(double X, double YZ, int IBZ, int32_t ISQM, int& Knum, const int32_t* ICZ, int ISYM,
           int32_t IT20, int32_t IT40, int32_t ITLIM, WorkMeter* meter) {
  // For system 3 the routine returns at once, and Knum keeps the caller's value.
  if (ISYM == 3) return;
  // One unit is charged up front; an exhausted meter reports zero matches.
  if (meter && !meter->spend(1)) {
    Knum = 0;
    return;
  }
  const int64_t IQX = IntScale(X);
  const bool uniaxial = ISYM == 2 || ISYM == 4;
  // Only the uniaxial systems use a second coefficient. IQY of 1 keeps the guard below from
  // rejecting the cubic case on it.
  const int64_t IQY = uniaxial ? IntScale(YZ) : 1;
  // At most 30 observed lines are tested, the size of the flag array.
  const int n = std::clamp(IBZ, 0, 30);
  bool flag[30] = {};
  Knum = 0;
  if (IQX <= 0 || IQY <= 0 || ISQM <= 0) return;  // a coefficient that scales to 0 is no divisor
  // NX bounds the index terms worth trying. With ISQM 1000 and IQX 30 it is round(33.33) = 33, and
  // each loop stops once its index squared reaches NX.
  const int64_t NX = RoundedQuotient(ISQM, IQX);
  const int64_t NY = uniaxial ? RoundedQuotient(ISQM, IQY) : 0;
  // Marks each observed line within tolerance of V: IT20 below ITLIM, IT40 from it on. The scan
  // stops at the first line more than a tolerance above V, which relies on ICZ being ascending.
  const auto match = [&](int64_t V) {
    const int64_t tol = V < ITLIM ? IT20 : IT40;
    for (int i = 0; i < n; ++i) {
      const int64_t d = ICZ[i] - V;
      if ((d < 0 ? -d : d) <= tol) flag[i] = true;
      else if (d > 0) break;
    }
  };
  if (!uniaxial) {
    // The cubic loop visits each h >= k >= l >= 0 once, since h^2 + k^2 + l^2 does not depend on
    // order or sign.
    for (int64_t l = 0;; ++l) {
      for (int64_t k = l;; ++k) {
        for (int64_t h = k;; ++h) {
          if (meter && !meter->spend(1)) {
            Knum = 0;
            return;
          }
          // The (0,0,0) triple is skipped for matching but still runs through the loop bounds.
          if (h != 0 || k != 0 || l != 0) {
            const int64_t N = h * h + k * k + l * l;
            const int64_t V = IQX * N;
            // N and V only grow with h, so passing NX or ISQM ends the h run for this k.
            if (N > NX || V > ISQM) break;
            match(V);
          }
          if (!(h * h < NX)) break;
        }
        if (!(k * k < NX)) break;
      }
      if (!(l * l < NX)) break;
    }
  } else {
    for (int64_t l = 0;; ++l) {
      // In the uniaxial loop the in-plane pair keeps h >= k, while l runs on its own up to NY.
      for (int64_t k = 0;; ++k) {
        for (int64_t h = k;; ++h) {
          if (meter && !meter->spend(1)) {
            Knum = 0;
            return;
          }
          if (h != 0 || k != 0 || l != 0) {
            const int64_t M = ISYM == 2 ? h * h + k * k : h * h + h * k + k * k;
            const int64_t V = IQX * M + IQY * l * l;
            if (M > NX || V > ISQM) break;
            match(V);
          }
          if (!(h * h < NX)) break;
        }
        if (!(k * k < NX)) break;
      }
      if (!(l * l < NY)) break;
    }
  }
  // Knum counts observed lines matched, not reflections: a line hit by several reflections is
  // flagged once.
  for (int i = 0; i < n; ++i) Knum += flag[i] ? 1 : 0;
}

// --- orthorhombic trials ---

void SEL(int& IS1Z, int& IS2Z, int& IS3Z, int& NUZ, int ISCZ) {
  // With no chosen line, the six fixed triples are handed out in turn. NUZ is the 1-based step,
  // advanced after each use, and set to 0 on the call after the last, which hands out nothing.
  // Example: NUZ 6 gives (1,2,6) and NUZ 7; the next call sets NUZ to 0.
  static constexpr int kSteps[6][3] = {{1, 2, 3}, {1, 2, 4}, {1, 2, 5}, {1, 3, 4}, {2, 3, 4}, {1, 2, 6}};
  // A positive ISCZ pairs that line with (1,2), (1,3) and (2,3): three steps in all.
  if (ISCZ > 0) {
    static constexpr int kPairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};
    if (NUZ >= 1 && NUZ <= 3) {
      IS1Z = ISCZ;
      IS2Z = kPairs[NUZ - 1][0];
      IS3Z = kPairs[NUZ - 1][1];
      ++NUZ;
    } else {
      NUZ = 0;
    }
    return;
  }
  if (NUZ >= 1 && NUZ <= 6) {
    IS1Z = kSteps[NUZ - 1][0];
    IS2Z = kSteps[NUZ - 1][1];
    IS3Z = kSteps[NUZ - 1][2];
    ++NUZ;
  } else {
    NUZ = 0;
  }
}

// Solves H X + K Y + L Z = S for three lines, each index squared, by Cramer's rule. The 2x2
// cofactors of rows one and two are cached in the object between calls. Example: (100), (010),
// (001) give D = 1, and XZ, YZ, ZZ equal SKVA, SKVB, SKVC.
void OrtSolver::ORT(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, int IH3, int IK3,
                    int IL3, int& ISOLV, double SKVA, double SKVB, double SKVC, double& XZ,
                    double& YZ, double& ZZ, int& IO1, int& IO2, double XL) {
  // Terms of rows one and two are recomputed when a row is signalled (or its line changed).
  if (IO1 == 1 || SKVA != S1) {
    H1 = static_cast<int64_t>(IH1) * IH1;
    K1 = static_cast<int64_t>(IK1) * IK1;
    L1 = static_cast<int64_t>(IL1) * IL1;
    S1 = SKVA;
    // A new row one forces row two's terms to be redone, since every cofactor mixes both rows.
    IO2 = 1;
  }
  if (IO2 == 1 || SKVB != S2) {
    H2 = static_cast<int64_t>(IH2) * IH2;
    K2 = static_cast<int64_t>(IK2) * IK2;
    L2 = static_cast<int64_t>(IL2) * IL2;
    S2 = SKVB;
    KL12 = K1 * L2 - K2 * L1;
    LH12 = L1 * H2 - H1 * L2;
    HK12 = H1 * K2 - K1 * H2;
    // The S-terms pair each row's index squares with the other row's line value; they feed the
    // numerators below.
    LS12 = static_cast<double>(L1) * S2 - static_cast<double>(L2) * S1;
    KS12 = static_cast<double>(K2) * S1 - static_cast<double>(K1) * S2;
    HS12 = static_cast<double>(H1) * S2 - static_cast<double>(H2) * S1;
  }
  // The flags are consumed, so later calls with the same rows reuse the cache. A caller that
  // changes the indices of rows one or two must set IO1 or IO2 again; here only a changed line
  // value is caught.
  IO1 = 0;
  IO2 = 0;
  ISOLV = 0;
  const int64_t H3 = static_cast<int64_t>(IH3) * IH3, K3 = static_cast<int64_t>(IK3) * IK3,
                L3 = static_cast<int64_t>(IL3) * IL3;
  const double S3 = SKVC;
  // D is the determinant expanded along row three. D = 0 leaves no solution and the outputs
  // unchanged.
  const int64_t D = H3 * KL12 + K3 * LH12 + L3 * HK12;
  if (D == 0) return;
  const double d = static_cast<double>(D);
  XZ = (static_cast<double>(K3) * LS12 + S3 * static_cast<double>(KL12) +
        static_cast<double>(L3) * KS12) / d;
  // Each coefficient is solved only when the ones before it exceed XL, so YZ and ZZ may keep old
  // values when ISOLV is 0.
  if (!(XZ > XL)) return;
  YZ = (static_cast<double>(H3) * -LS12 + S3 * static_cast<double>(LH12) +
        static_cast<double>(L3) * HS12) / d;
  if (!(YZ > XL)) return;
  ZZ = (static_cast<double>(H3) * -KS12 + S3 * static_cast<double>(HK12) +
        static_cast<double>(K3) * -HS12) / d;
  ISOLV = ZZ > XL ? 1 : 0;
}

// The three terms are independent, so every h, k, l >= 0 is tried. V = IQX h^2 + IQY k^2 + IQZ l^2
// is compared with the first observed lines, at most 30.
void ORTAL(double XZ, double YZ, double ZZ, int IB, int32_t ISQM, int& Knum, const int32_t* ICZ,
           int32_t IT20, int32_t IT40, int32_t ITLIM, WorkMeter* meter) {
  const int64_t IQX = IntScale(XZ), IQY = IntScale(YZ), IQZ = IntScale(ZZ);
  const int n = std::clamp(IB, 0, 30);
  bool flag[30] = {};
  Knum = 0;
  // One unit is charged before any work; an exhausted meter leaves Knum at 0.
  if (meter && !meter->spend(1)) return;
  if (IQX <= 0 || IQY <= 0 || IQZ <= 0 || ISQM <= 0) return;
  const int64_t NX = RoundedQuotient(ISQM, IQX), NY = RoundedQuotient(ISQM, IQY),
                NZ = RoundedQuotient(ISQM, IQZ);
  for (int64_t l = 0;; ++l) {
    for (int64_t k = 0;; ++k) {
      // base holds the k and l part of V, shared by the whole h run.
      const int64_t base = IQY * k * k + IQZ * l * l;
      if (base > ISQM) break;  // on to the next l
      for (int64_t h = 0;; ++h) {
        if (meter && !meter->spend(1)) {
          Knum = 0;
          return;
        }
        const int64_t V = base + IQX * h * h;
        if (V > ISQM) break;
        if (V != 0) {
          const int64_t tol = V < ITLIM ? IT20 : IT40;
          // Unlike TETAL, this scan has no early stop, so the order of ICZ does not matter here.
          for (int i = 0; i < n; ++i) {
            const int64_t d = ICZ[i] - V;
            if ((d < 0 ? -d : d) <= tol) flag[i] = true;
          }
        }
        if (!(h * h < NX)) break;
      }
      if (!(k * k < NY)) break;
    }
    if (!(l * l < NZ)) break;
  }
  for (int i = 0; i < n; ++i) Knum += flag[i] ? 1 : 0;
}

// Solves the hk0 zone, h1^2 X + k1^2 Y = SQ1 and h2^2 X + k2^2 Y = SQ2, by Cramer's rule; (10) and
// (01) give X = SQ1 and Y = SQ2. ISOLVZ is 1 only when both exceed XL; E = 0 leaves X and Y
// unchanged.
void ORTSH(int IH1, int IK1, int IH2, int IK2, int& ISOLVZ, double SQ1, double SQ2, double& XZ,
           double& YZ, double XL) {
  const int64_t H1 = static_cast<int64_t>(IH1) * IH1, K1 = static_cast<int64_t>(IK1) * IK1;
  const int64_t H2 = static_cast<int64_t>(IH2) * IH2, K2 = static_cast<int64_t>(IK2) * IK2;
  const int64_t E = H1 * K2 - H2 * K1;
  ISOLVZ = 0;
  if (E == 0) return;
  XZ = (static_cast<double>(K2) * SQ1 - static_cast<double>(K1) * SQ2) / static_cast<double>(E);
  if (!(XZ > XL)) return;
  YZ = (static_cast<double>(H1) * SQ2 - static_cast<double>(H2) * SQ1) / static_cast<double>(E);
  ISOLVZ = YZ > XL ? 1 : 0;
}

// Returns the first observed line, from the third up to min(IB, 100), that no h^2 X + k^2 Y from
// GMHL comes within tolerance of. It returns 0 when all fit or fewer than three lines are given.
// The orthorhombic test uses that line to fix its third coefficient.
int INOTI(const Array1<double, 100>& T1Z, double X, double Y, int IB, double D1Z, double D2Z,
          double SSQTLZ) {
  if (IB < 3) return 0;
  const int last = std::min(IB, 100);
  for (int i = 3; i <= last; ++i) {
    bool indexed = false;
    int islut = 1, h = 0, k = 0;
    for (;;) {
      GMHL(5, 5, 10, 1, islut, h, k);
      if (islut == 0) break;
      const double Q = static_cast<double>(h) * h * X + static_cast<double>(k) * k * Y;
      // D2Z applies to calculated values above SSQTLZ, D1Z to the rest.
      const double tol = Q > SSQTLZ ? D2Z : D1Z;
      if (std::fabs(T1Z(i) - Q) <= tol) {
        indexed = true;
        break;
      }
    }
    if (!indexed) return i;
  }
  return 0;
}

// --- work limits of a job ---

WorkMeter* Treor90::trialMeter() {
  // The limit is refreshed from trialBudget on each call, so a changed budget counts from the next
  // charge.
  trials_.limit = trialBudget;
  return &trials_;
}

// Callers pass 0 after a generator or counter has charged the meter itself, only to ask whether
// the budget still holds.
bool Treor90::spend(long work) {
  if (trialMeter()->spend(work)) return true;
  // The notice goes out once per trial pass; TREOB clears the flag.
  if (!budgetReported_) {
    both(" TRIAL LIMIT REACHED: THE REST OF THIS TEST IS SKIPPED");
    budgetReported_ = true;
  }
  return false;
}

long Treor90::refinementBudget() const {
  // Guards the multiplication: a product that would pass the largest long is replaced by that
  // largest value.
  if (trialBudget > std::numeric_limits<long>::max() / kRefinementLinesPerTrial)
    return std::numeric_limits<long>::max();
  return trialBudget * kRefinementLinesPerTrial;
}

bool Treor90::spendRefinement(long work) {
  // Like the trial meter, the refinement limit follows the current trialBudget at every charge.
  refinements_.limit = refinementBudget();
  return refinements_.spend(work);
}

// --- the trial pass ---

void Treor90::commonExit() {
  // Runs after every test, so StoredCount matches the candidates left by the test just run.
  s.SystemRecorded = false;
  s.StoredCount = s.CandidateCount;
}

void Treor90::banner(const std::string& fullLine, const std::string& shortLine) {
  // The full line goes to out; the short one goes to cds and to progress.
  out.line(fullLine);
  cds.line(shortLine);
  progress(shortLine, true);
}

bool Treor90::densityWindowPasses(double P) const {
  return DensityWindowPasses(P, s.ZCount, s.DensDetLow, s.DensDetHigh, false);
}

void Treor90::TREOB() {
  // The second volume pass uses FullVol, any other pass PassVol.
  s.VOL = s.VolumePass == 2 ? s.FullVol : s.PassVol;
  // The tests reject trial products below MinDet, which scales as 1/VOL^2: doubling VOL quarters
  // it.
  s.MinDet = s.Wave6By64 / (s.VOL * s.VOL);
  // AMin is restored here because the hexagonal test overwrites it.
  s.AMin = s.AMinSaved;
  s.TestLimit = IntScale(s.SSQTL);
  // Lets the trial-limit notice appear once in this pass.
  budgetReported_ = false;
  // Triclinic modes 2 and 3 take precedence over the crystal system.
  if (s.TriclinicMode == 2 || s.TriclinicMode == 3) {
    triclinicStage();
  } else {
    switch (s.CrystalSystem) {
      case 2:
      case 4: tetragonalHexagonalTest(); break;
      case 3: orthorhombicTest(); break;
      case 5: monoclinicStage(); break;
      default: cubicTest(); break;
    }
  }
  commonExit();
}

void Treor90::cubicTest() {
  // The cubic product is X^3, so X must exceed about the cube root of MinDet as well as AMin.
  const double cubicLimit = std::max(std::pow(s.MinDet, 0.3333), s.AMin);
  banner("    ** CUBIC TEST ********************* MAX. VOLUME=" + Two(Mask(s.VOL, "#####0")),
         "   ** CUBIC TEST ********************* MAX. VOLUME=" + Two(Mask(s.VOL, "#####0")));
  both("   SELECTED BASE LINES (1) (2)");
  both("   BASE LINE ONE.(HKL)-MAX" + Two(Mask(s.KH, "####0")) + Two(Mask(s.KK, "####0")) +
       Two(Mask(s.KL, "####0")) + Two(" MAX H+K+L=") + Two(Mask(s.KS, "####0")));
  // Each of the first two lines, where present, is tried as the base line.
  for (int base = 1; base <= 2; ++base) {
    if (base > s.LineCount) break;
    s.Line1Sq = s.ObsSinSq(base);
    auto& t = s.TrialHkl1;
    t = {0, 0, 0};
    int islut = 1;
    for (;;) {
      GHKLA(s.KH, s.KK, s.KL, s.KS, 0, islut, t[0], t[1], t[2], trialMeter());
      if (!spend(0)) return;  // the generator charges its steps
      if (islut == 0) break;
      int isolv = 0;
      double unused = 0;
      // In system 1, EKVA reads only the first triple and SKVA; the zeros fill the unused slots.
      EKVA(t[0], t[1], t[2], 0, 0, 0, 1, isolv, s.Line1Sq, 0, s.TrialX, unused, cubicLimit, 0);
      if (isolv == 0) continue;
      int knum = 0;
      TETAL(s.TrialX, 0, s.USE, s.TestSqIntMax, knum, s.TestSqInt.data(), 1, s.D1Int, s.D2Int,
            s.TestLimit, trialMeter());
      if (!spend(0)) return;
      // Cells matching fewer than IQ lines are not listed.
      if (knum < s.IQ) continue;
      if (s.LIST != 0)
        progress("   CUBIC TEST. K= " + Two(Mask(knum, "##0")) + Two(" X= ") +
                     Two(Mask(s.TrialX, "##0.000000")),
                 false);
      LAGRA(knum);
    }
  }
}

void Treor90::tetragonalHexagonalTest() {
  const bool tetragonal = s.CrystalSystem == 2;
  double volProduct;
  if (tetragonal) {
    // The tetragonal branch records AMin in AMinHex. The hexagonal branch derives its limits from
    // that stored value and overwrites AMin, which TREOB restores on the next pass.
    s.AMinHex = s.AMin;
    volProduct = s.MinDet;
    banner("   ** TETRAGONAL TEST **************** MAX. VOLUME=" + Two(Mask(s.VOL, "####0.")),
           "   ** TETRAGONAL TEST **************** MAX. VOLUME=" + Two(Mask(s.VOL, "####0.")));
  } else {
    s.AMin = 4.0 / 3.0 * s.AMinHex;
    volProduct = 16.0 / 9.0 * s.MinDet;
    banner("   ** HEXAGONAL TEST ***************** MAX. VOLUME= " + Two(Mask(s.VOL, "####0.")),
           "   ** HEXAGONAL TEST ***************** MAX. VOLUME= " + Two(Mask(s.VOL, "####0.")));
  }
  const std::string limits = Two(Mask(s.THH, "####0")) + Two(Mask(s.THK, "####0")) +
                             Two(Mask(s.THL, "####0")) + Two(" MAX H+K+L=") +
                             Two(Mask(s.THS, "####0"));
  for (ReportText* r : {&out, &cds}) {
    r->line("  SELECTED BASE LINES (1,2) (1,3) (2,3)");
    r->line("  BASE LINE ONE.(HKL)-MAX  " + limits);
    r->line("  BASE LINE TWO.(HKL)-MAX  " + limits);
  }
  s.CandidateCount = 0;
  static constexpr int kPairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};
  const auto q = [tetragonal](int h, int k) { return tetragonal ? h * h + k * k : h * h + h * k + k * k; };
  // Base lines are tried in the pairs (1,2), (1,3), (2,3); a pair naming a line beyond LineCount
  // is skipped.
  for (const auto& pair : kPairs) {
    if (pair[1] > s.LineCount) continue;
    s.Line1Sq = s.ObsSinSq(pair[0]);
    s.Line2Sq = s.ObsSinSq(pair[1]);
    auto& t1 = s.TrialHkl1;
    auto& t2 = s.TrialHkl2;
    t1 = {0, 0, 0};
    int islut1 = 1;
    for (;;) {
      // MSEL 1 keeps h >= k and lets l vary freely.
      GHKLA(s.THH, s.THK, s.THL, s.THS, 1, islut1, t1[0], t1[1], t1[2], trialMeter());
      if (!spend(0)) return;  // the generator charges its steps
      if (islut1 == 0) break;
      const int q1 = q(t1[0], t1[1]);
      t2 = {0, 0, 0};
      int islut2 = 1;
      for (;;) {
        GHKLA(s.THH, s.THK, s.THL, s.THS, 1, islut2, t2[0], t2[1], t2[2], trialMeter());
        if (!spend(0)) return;
        if (islut2 == 0) break;
        // A second triple is solved only when it is higher than the first in l or in the in-plane
        // form; identical pairs never reach EKVA.
        if (!(t2[2] > t1[2] || q(t2[0], t2[1]) > q1)) continue;
        int isolv = 0;
        EKVA(t1[0], t1[1], t1[2], t2[0], t2[1], t2[2], s.CrystalSystem, isolv, s.Line1Sq,
             s.Line2Sq, s.TrialX, s.TrialY, s.AMin, s.AMinHex);
        if (isolv == 0) continue;
        // X^2 Y is the uniaxial trial product, held against MinDet, which is scaled by 16/9 for
        // hexagonal.
        if (!(s.TrialX * s.TrialX * s.TrialY > volProduct)) continue;
        int knum = 0;
        TETAL(s.TrialX, s.TrialY, s.USE, s.TestSqIntMax, knum, s.TestSqInt.data(),
              s.CrystalSystem, s.D1Int, s.D2Int, s.TestLimit, trialMeter());
        if (!spend(0)) return;
        if (knum < s.IQ) continue;
        if (s.LIST != 0)
          progress(std::string(tetragonal ? "  TETRAGONAL TEST.K= " : "  HEXAGONAL TEST.K= ") +
                       Two(Mask(knum, "##0")) + Two(" XY= ") + Two(Mask(s.TrialX, "##0.000000")) +
                       Two(Mask(s.TrialY, "##0.000000")),
                   false);
        LAGRA(knum);
      }
    }
  }
}

void Treor90::orthorhombicTest() {
  banner("  ** ORTHORHOMBIC TEST ************** MAX. VOLUME= " + Two(Mask(s.VOL, "####0.")),
         "  ** ORTHORHOMBIC TEST ************** MAX. VOLUME= " + Two(Mask(s.VOL, "####0.")));
  if (s.SELECT == 0) {
    both("  SELECTED BASE LINES (1,2,3) (1,2,4) (1,2,5) (1,3,4) (2,3,4) (1,2,6) ");
  } else {
    const std::string S = Two(Mask(s.SELECT, "#0")) + "  ";
    both(" SELECTED BASE LINES (" + S + ",1,2) ( " + S + ",1,3) (" + S + ",2,3)");
  }
  const auto limitLine = [](const char* label, int h, int k, int l, int sum) {
    return std::string(label) + Two(Mask(h, "####0")) + Two(Mask(k, "####0")) +
           Two(Mask(l, "####0")) + Two(" MAX H+K+L=") + Two(Mask(sum, "####0"));
  };
  for (ReportText* r : {&out, &cds}) {
    r->line(limitLine("  BASE LINE ONE.(HKL)-MAX ", s.OH1, s.OK1, s.OL1, s.OS1));
    r->line(limitLine("  BASE LINE TWO.(HKL)-MAX ", s.OH2, s.OK2, s.OL2, s.OS2));
    r->line(limitLine("  BASE LINE THREE.(HKL)-MAX ", s.OH3, s.OK3, s.OL3, s.OS3));
  }
  s.CandidateCount = 0;
  // With no index limit on line one nothing is tested, not even the zone.
  if (s.OS1 == 0) return;

  // Dominant zone test: the first two lines span a rectangular zone (hk0).
  progress(" ORTHOROMBIC DOMINANT ZONE TEST", true);
  // The dominant zone test uses fixed index limits and passes no meter; each triple is charged one
  // unit through spend.
  if (s.LineCount >= 2) {
    s.Line1Sq = s.ObsSinSq(1);
    s.Line2Sq = s.ObsSinSq(2);
    auto& t1 = s.TrialHkl1;
    auto& t2 = s.TrialHkl2;
    t1 = {0, 0, 0};
    int islut1 = 1;
    for (;;) {
      GHKLA(3, 2, 0, 4, 0, islut1, t1[0], t1[1], t1[2]);
      if (islut1 == 0) break;
      if (!spend(1)) return;
      t2 = {0, 0, 0};
      int islut2 = 1;
      for (;;) {
        // MORMO 1 yields only non-negative indices, and the l limit of 0 keeps the second triple
        // in the hk0 zone.
        GEHKL(4, 4, 0, 6, 1, islut2, t2[0], t2[1], t2[2]);
        if (islut2 == 0) break;
        if (!spend(1)) return;
        int isolvz = 0;
        ORTSH(t1[0], t1[1], t2[0], t2[1], isolvz, s.Line1Sq, s.Line2Sq, s.TrialX, s.TrialY, s.AMin);
        if (isolvz == 0) continue;
        const int zoneLine = INOTI(s.ObsSinSq, s.TrialX, s.TrialY, s.USE, s.D1, s.D2, s.SSQTL);
        if (zoneLine < 5) continue;
        std::array<int, 3> z{0, 0, 0};
        int islut3 = 1;
        for (;;) {
          GEHKL(4, 4, 2, 6, 1, islut3, z[0], z[1], z[2]);
          if (islut3 == 0) break;
          // l = 0 would leave a zero divisor below.
          if (z[2] == 0) continue;
          if (!spend(1)) return;
          s.TrialZ = (s.ObsSinSq(zoneLine) - static_cast<double>(z[0]) * z[0] * s.TrialX -
                      static_cast<double>(z[1]) * z[1] * s.TrialY) /
                     (static_cast<double>(z[2]) * z[2]);
          if (!(s.TrialZ > s.AMin)) continue;
          const double product = s.TrialX * s.TrialY * s.TrialZ;
          if (product < s.MinDet) continue;
          if (s.DENS > 0.0001 && !densityWindowPasses(product)) continue;
          int knum = 0;
          ORTAL(s.TrialX, s.TrialY, s.TrialZ, s.USE, s.TestSqIntMax, knum, s.TestSqInt.data(),
                s.D1Int, s.D2Int, s.TestLimit, trialMeter());
          if (!spend(0)) return;
          if (knum < s.IQ) continue;
          if (s.LIST != 0)
            progress(" ORTHOROMBIC TEST.K= " + Two(Mask(knum, "##0")) + Two(" XYZ= ") +
                         Two(Mask(s.TrialX, "##0.000000")) + Two(Mask(s.TrialY, "##0.000000")) +
                         Two(Mask(s.TrialZ, "##0.000000")),
                     false);
          LAGRA(knum);
        }
      }
    }
  }
  progress(" END OF ORTHOROMBIC DOMINANT ZONE TEST", true);

  // Main test: three base lines from the sequence of line triples.
  s.BaseLineStep = 1;
  for (;;) {
    // BaseLineStep starts at 1, and SEL sets it to 0 after the last triple.
    SEL(s.BaseLine1, s.BaseLine2, s.BaseLine3, s.BaseLineStep, s.SELECT);
    if (s.BaseLineStep == 0) return;
    const int lo = std::min({s.BaseLine1, s.BaseLine2, s.BaseLine3});
    const int hi = std::max({s.BaseLine1, s.BaseLine2, s.BaseLine3});
    if (lo < 1 || hi > s.LineCount) continue;  // a base-line set beyond the lines
    s.Line1Sq = s.ObsSinSq(s.BaseLine1);
    s.Line2Sq = s.ObsSinSq(s.BaseLine2);
    s.Line3Sq = s.ObsSinSq(s.BaseLine3);
    auto& t1 = s.TrialHkl1;
    auto& t2 = s.TrialHkl2;
    auto& t3 = s.TrialHkl3;
    t1 = {0, 0, 0};
    int islut1 = 1;
    for (;;) {
      GHKLA(s.OH1, s.OK1, s.OL1, s.OS1, 0, islut1, t1[0], t1[1], t1[2], trialMeter());
      if (!spend(0)) return;  // the generator charges its steps
      if (islut1 == 0) break;
      // io1 = 1 makes ORT rebuild its cached row-one terms for each new first triple; io2 = 1
      // below does the same for row two.
      int io1 = 1, io2 = 0;
      t2 = {0, 0, 0};
      int islut2 = 1;
      for (;;) {
        GEHKL(s.OH2, s.OK2, s.OL2, s.OS2, 1, islut2, t2[0], t2[1], t2[2]);
        if (islut2 == 0) break;
        if (!spend(1)) return;
        // When the first triple has h = k, swapping h and k in the second only exchanges X and Y
        // in the solution, so only h >= k is kept; likewise for k = l.
        if (t1[0] == t1[1] && t2[0] < t2[1]) continue;
        if (t1[1] == t1[2] && t2[1] < t2[2]) continue;
        // The second triple must exceed the first in at least one index; the third is held to the
        // same rule against the second.
        if (!(t2[0] > t1[0] || t2[1] > t1[1] || t2[2] > t1[2])) continue;
        io2 = 1;
        t3 = {0, 0, 0};
        int islut3 = 1;
        for (;;) {
          GEHKL(s.OH3, s.OK3, s.OL3, s.OS3, 1, islut3, t3[0], t3[1], t3[2]);
          if (islut3 == 0) break;
          if (!spend(1)) return;
          if (!(t3[0] > t2[0] || t3[1] > t2[1] || t3[2] > t2[2])) continue;
          int isolv = 0;
          ort_.ORT(t1[0], t1[1], t1[2], t2[0], t2[1], t2[2], t3[0], t3[1], t3[2], isolv,
                   s.Line1Sq, s.Line2Sq, s.Line3Sq, s.TrialX, s.TrialY, s.TrialZ, io1, io2, s.AMin);
          if (isolv == 0) continue;
          const double product = s.TrialX * s.TrialY * s.TrialZ;
          if (product < s.MinDet) continue;
          if (s.DENS > 0.00001 && !densityWindowPasses(product)) continue;
          int knum = 0;
          ORTAL(s.TrialX, s.TrialY, s.TrialZ, s.USE, s.TestSqIntMax, knum, s.TestSqInt.data(),
                s.D1Int, s.D2Int, s.TestLimit, trialMeter());
          if (!spend(0)) return;
          if (knum >= s.IQ) LAGRA(knum);
        }
      }
    }
  }
}

}  // namespace kestrel::indexing
