// Trial phase: generator sequences, the five-best list, the solvers and counters, and the true
// cell found among the five best for synthetic line lists of known cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <tuple>
#include <vector>

#include "indexing/treor.h"
#include "indexing_test_support.h"
#include "synthetic_cells.h"

namespace kestrel::indexing {
namespace {

using Triple = std::tuple<int, int, int>;
using testing::HasLine;

// Runs GEHKL from (0, 0, 0) with ISLUT 1 and collects each triple it hands out, until it sets
// ISLUT to 0. The final call must also reset h, k and l to zero. The 100000-call guard stops the
// loop if the generator never ends.
std::vector<Triple> Gehkl(int mh, int mk, int ml, int ms, int mormo) {
  std::vector<Triple> out;
  int islut = 1, h = 0, k = 0, l = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    GEHKL(mh, mk, ml, ms, mormo, islut, h, k, l);
    if (islut == 0) {
      EXPECT_EQ(Triple(h, k, l), Triple(0, 0, 0));
      break;
    }
    out.emplace_back(h, k, l);
  }
  return out;
}

// Works the same way as Gehkl for GHKLA, passing the optional meter to every call so it can charge
// each step and stop the sequence early.
std::vector<Triple> Ghkla(int mh, int mk, int ml, int ms, int msel, WorkMeter* meter = nullptr) {
  std::vector<Triple> out;
  int islut = 1, h = 0, k = 0, l = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    GHKLA(mh, mk, ml, ms, msel, islut, h, k, l, meter);
    if (islut == 0) {
      EXPECT_EQ(Triple(h, k, l), Triple(0, 0, 0));
      break;
    }
    out.emplace_back(h, k, l);
  }
  return out;
}

// One call of the triple generator as defined, one value of an index a step: h up to k or MAXH;
// then k, with h = k; then l, with h = k = 0 for MSEL 1 (handed out whatever the sum) or
// h = k = l.
void StepwiseGhkla(int MAXH, int MAXK, int MAXL, int MAXS, int MSEL, int& ISLUT, int& IHG,
                   int& IKG, int& ILG) {
  // The caller's ISLUT is ignored; only the ending branch below sets it to 0.
  ISLUT = 1;
  // The index sum is computed in 64 bits and compared with MAXS. A sum limit of 0 or below
  // therefore rejects every triple that reaches this test.
  const auto within = [&] { return static_cast<int64_t>(IHG) + IKG + ILG <= MAXS; };
  // First tries the next h for the same k and l. Trace with limits (2, 2, 1, 3) from (1, 0, 0): h
  // becomes 2, 2 >= 0 and 2 <= 3, so (2, 0, 0) is returned. From (1, 1, 0), h becomes 2 and the
  // sum is 3, so (2, 1, 0) is returned.
  if (IHG < MAXH) {
    do ++IHG;
    while (!(IHG >= IKG || IHG == MAXH));
    // If h could not reach k, or the sum is too large, control falls through to stepping k.
    if (IHG >= IKG && within()) return;
  }
  // Each pass raises k until a triple fits the sum or k hits MAXK, then steps l. So values of k,
  // and with MSEL 0 values of l, whose triples all exceed the sum are passed over within this one
  // call.
  for (;;) {
    while (IKG < MAXK) {
      ++IKG;
      IHG = IKG;
      // The new k starts with h = k. Example from (2, 1, 0) with limits (2, 2, 1, 3): k = 2 gives
      // (2, 2, 0), sum 4 > 3, so the loop moves on to l.
      if (within()) return;
    }
    // Once l is at its limit, the sequence is over. The indices are zeroed and ISLUT is set to 0,
    // which is what the collecting helpers check.
    if (ILG >= MAXL) {
      IHG = IKG = ILG = 0;
      ISLUT = 0;
      return;
    }
    ++ILG;
    // With MSEL nonzero, (0, 0, l) is handed out straight away without the sum test. This is why
    // the 32767-limit case below yields every 00l even with a sum of 1.
    if (MSEL != 0) {
      IHG = IKG = 0;
      return;
    }
    // With MSEL 0 the new l starts at h = k = l. From (2, 1, 0) with limits (2, 2, 1, 3) this
    // gives (1, 1, 1), sum 3, which is the last triple of that sequence.
    IHG = IKG = ILG;
    if (within()) return;
  }
}

// Collects the reference sequence. There is no guard, so this loop relies on StepwiseGhkla
// reaching ISLUT 0 for every limit set in the table.
std::vector<Triple> StepwiseSequence(int mh, int mk, int ml, int ms, int msel) {
  std::vector<Triple> out;
  int islut = 1, h = 0, k = 0, l = 0;
  for (;;) {
    StepwiseGhkla(mh, mk, ml, ms, msel, islut, h, k, l);
    if (islut == 0) return out;
    out.emplace_back(h, k, l);
  }
}

// Collects the (h, l) pairs from GMHL the same way. The ending call must leave both values at 0.
std::vector<std::pair<int, int>> Gmhl(int mh, int ml, int ms, int mormo) {
  std::vector<std::pair<int, int>> out;
  int islut = 1, h = 0, l = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    GMHL(mh, ml, ms, mormo, islut, h, l);
    if (islut == 0) {
      EXPECT_EQ(std::make_pair(h, l), std::make_pair(0, 0));
      break;
    }
    out.emplace_back(h, l);
  }
  return out;
}

TEST(Generators, GehklSequences) {
  // With MORMO 2, a negative h is also handed out for l > 0 ((-1, 0, 1) after (1, 0, 1)) but not
  // for l = 0. A sum limit of 0 still yields every 00l up to MAXL.
  EXPECT_EQ(Gehkl(1, 1, 1, 2, 1),
            (std::vector<Triple>{{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}));
  EXPECT_EQ(Gehkl(1, 1, 1, 2, 2), (std::vector<Triple>{{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1},
                                                       {1, 0, 1}, {-1, 0, 1}, {0, 1, 1}}));
  EXPECT_EQ(Gehkl(2, 2, 3, 0, 1), (std::vector<Triple>{{0, 0, 1}, {0, 0, 2}, {0, 0, 3}}));
}

TEST(Generators, GhklaSequences) {
  // MSEL 1 adds the triples that start from h = k = 0 at each new l, such as (0, 0, 1) and (2, 0,
  // 1). MSEL 0 starts each l at h = k = l.
  EXPECT_EQ(Ghkla(2, 2, 1, 3, 0),
            (std::vector<Triple>{{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0}, {1, 1, 1}}));
  EXPECT_EQ(Ghkla(2, 2, 1, 3, 1), (std::vector<Triple>{{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0},
                                                       {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {1, 1, 1}}));
  // The window's cubic limits: every triple h >= k >= l with h + k + l <= 12, h <= 4.
  const auto cubic = Ghkla(4, 4, 4, 12, 0);
  // Counts the expected triples by brute force over l <= k <= h <= 4 with 0 < h + k + l <= 12, for
  // comparison with the generator's output.
  int expected = 0;
  for (int l = 0; l <= 4; ++l)
    for (int k = l; k <= 4; ++k)
      for (int h = k; h <= 4; ++h)
        if (h + k + l > 0 && h + k + l <= 12) ++expected;
  EXPECT_EQ(static_cast<int>(cubic.size()), expected);
}

// Limits of the trial tests' cards, and limits far above the sum: between two triples within
// the sum k, and with MSEL 0 also l, would run through its whole range.
struct GhklaLimits {
  const char* name;
  int mh, mk, ml, ms;
};
// Includes degenerate limits (zero, negative, k below l) and limits up to 32767, where skipping
// empty ranges one step at a time would be slow.
const GhklaLimits kGhklaLimits[] = {
    {"sequence above", 2, 2, 1, 3},
    {"cubic card", 4, 4, 4, 12},
    {"tetragonal card", 6, 6, 6, 10},
    {"orthorhombic card", 4, 4, 4, 8},
    {"dominant zone", 3, 2, 0, 4},
    {"sum above every limit", 7, 3, 9, 100},
    {"sum 0", 5, 5, 5, 0},
    {"negative sum", 5, 5, 5, -3},
    {"no h", 0, 5, 5, 5},
    {"no k", 5, 0, 5, 5},
    {"no l", 5, 5, 0, 5},
    {"all limits 0", 0, 0, 0, 5},
    {"k below l", 9, 2, 9, 9},
    {"limits 40, sum 1", 40, 40, 40, 1},
    {"limits 300, sum 5", 300, 300, 300, 5},
    {"limits 200 and 50, sum 17", 200, 50, 200, 17},
    {"h and k to 32767, sum 2", 32767, 32767, 3, 2},
    {"h and l to 32767, sum 3", 32767, 4, 32767, 3},
};

// The sequence with or without a meter is the stepwise one, and a call charges one or two units:
// values of an index whose triples are all beyond the sum are passed over free.
TEST(Generators, GhklaHandsOutTheStepwiseSequenceAtOneOrTwoUnitsACall) {
  // Every limit set is run with both MSEL values, with and without a meter, and each result must
  // equal the stepwise reference.
  for (const auto& c : kGhklaLimits)
    for (int msel : {0, 1}) {
      const auto expected = StepwiseSequence(c.mh, c.mk, c.ml, c.ms, msel);
      WorkMeter meter;
      EXPECT_EQ(Ghkla(c.mh, c.mk, c.ml, c.ms, msel, &meter), expected)
          << c.name << " MSEL " << msel;
      EXPECT_EQ(Ghkla(c.mh, c.mk, c.ml, c.ms, msel), expected) << c.name << " MSEL " << msel;
      // One call is made per triple, plus the final call that sets ISLUT to 0. The meter must
      // charge between one and two units for each of these calls.
      const long calls = static_cast<long>(expected.size()) + 1;  // the last one ends it
      EXPECT_GE(meter.used, calls) << c.name << " MSEL " << msel;
      EXPECT_LE(meter.used, 2 * calls) << c.name << " MSEL " << msel;
    }
}

// Every index limit at 32767 with a sum of 1, as on the fuzz seeds: with MSEL 1 every (0, 0, l)
// follows (1, 0, 0), with MSEL 0 nothing does; a meter of two units a triple does for either.
TEST(Generators, GhklaLimits32767WithSum1RunWholeOnASmallMeter) {
  // With MSEL 1 the sequence is (1, 0, 0) followed by 32767 triples of the form 00l. With MSEL 0
  // only (1, 0, 0) is handed out.
  for (int msel : {0, 1}) {
    std::vector<Triple> expected = {{1, 0, 0}};
    if (msel == 1)
      for (int l = 1; l <= 32767; ++l) expected.emplace_back(0, 0, l);
    WorkMeter meter;
    // The limit is two units per call. For MSEL 1 that is 2 × (32768 + 1) = 65538, and for MSEL 0
    // it is 2 × 2 = 4. A run that skipped the empty k values one step at a time would exhaust it.
    meter.limit = 2 * (static_cast<long>(expected.size()) + 1);
    EXPECT_EQ(Ghkla(32767, 32767, 32767, 1, msel, &meter), expected) << msel;
    EXPECT_FALSE(meter.exhausted()) << msel;
  }
}

// A meter that runs out ends the sequence in the call that charged too much: the triples before
// it are the stepwise ones, and that call leaves (0, 0, 0) with ISLUT 0 (also the last call,
// which would have ended the sequence anyway).
TEST(Generators, GhklaEndsTheSequenceWhereItsMeterRunsOut) {
  // These three limit sets have sequences long enough to cut off at many points.
  const GhklaLimits cases[] = {
      {"tetragonal card", 6, 6, 6, 10},
      {"limits 40, sum 1", 40, 40, 40, 1},
      {"limits 200 and 50, sum 17", 200, 50, 200, 17},
  };
  for (const auto& c : cases)
    for (int msel : {0, 1}) {
      const auto whole = StepwiseSequence(c.mh, c.mk, c.ml, c.ms, msel);
      WorkMeter unlimited;
      Ghkla(c.mh, c.mk, c.ml, c.ms, msel, &unlimited);
      // Every limit below what a full run used must leave the meter exhausted. The triples
      // produced before the cut-off must be a prefix of the full sequence.
      for (long limit = 0; limit < unlimited.used; ++limit) {
        WorkMeter meter;
        meter.limit = limit;
        const auto part = Ghkla(c.mh, c.mk, c.ml, c.ms, msel, &meter);
        EXPECT_TRUE(meter.exhausted()) << c.name << " MSEL " << msel << " limit " << limit;
        ASSERT_LE(part.size(), whole.size()) << c.name << " MSEL " << msel << " limit " << limit;
        EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin()))
            << c.name << " MSEL " << msel << " limit " << limit;
      }
    }
}

TEST(Generators, GmhlSequences) {
  // With MORMO 2, each nonzero h with l > 0 is followed by -h. Row l = 0 has only positive h.
  EXPECT_EQ(Gmhl(2, 2, 4, 2),
            (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {0, 1}, {1, 1}, {-1, 1}, {2, 1},
                                              {-2, 1}, {0, 2}, {1, 2}, {-1, 2}, {2, 2}, {-2, 2}}));
  struct Case {
    int mh, ml, ms, mormo;
    std::size_t count;
  } cases[] = {{4, 4, 6, 2, 34}, {5, 5, 6, 2, 40}, {4, 4, 6, 1, 21}, {2, 2, 2, 2, 6}, {2, 2, 3, 2, 10},
               {5, 5, 10, 1, 35}};
  // Only the length is checked here. For MORMO 1, no h may be negative.
  for (const auto& c : cases) {
    const auto pairs = Gmhl(c.mh, c.ml, c.ms, c.mormo);
    EXPECT_EQ(pairs.size(), c.count) << c.mh << c.ml << c.ms << c.mormo;
    if (c.mormo == 1) {
      for (const auto& p : pairs) EXPECT_GE(p.first, 0);
    }
  }
}

TEST(Generators, SelSequences) {
  // Starts at (0, 0, 0) with step 1 and calls SEL until it sets step to 0. At most 20 triples are
  // taken.
  const auto run = [](int select) {
    std::vector<Triple> out;
    int a = 0, b = 0, c = 0, step = 1;
    for (int guard = 0; guard < 20; ++guard) {
      SEL(a, b, c, step, select);
      if (step == 0) break;
      out.emplace_back(a, b, c);
    }
    return out;
  };
  EXPECT_EQ(run(0), (std::vector<Triple>{{1, 2, 3}, {1, 2, 4}, {1, 2, 5}, {1, 3, 4}, {2, 3, 4}, {1, 2, 6}}));
  EXPECT_EQ(run(7), (std::vector<Triple>{{7, 1, 2}, {7, 1, 3}, {7, 2, 3}}));
}

// --- the five-best list ---

struct Offer {
  double x, y, z;
  int knum;
};

// Feeds each offer's trial coefficients and line count to LAGRA on one Treor90. It then reads back
// the first coefficient and line count of stored records 1 to CandidateCount, in stored order.
std::vector<std::pair<double, int>> Store(int system, const std::vector<Offer>& offers) {
  Treor90 t;
  t.s.CrystalSystem = system;
  for (const auto& o : offers) {
    t.s.TrialX = o.x;
    t.s.TrialY = o.y;
    t.s.TrialZ = o.z;
    t.LAGRA(o.knum);
  }
  std::vector<std::pair<double, int>> out;
  for (int i = 1; i <= t.s.CandidateCount; ++i)
    out.emplace_back(t.s.CandidateStore(i)[0], t.s.CandidateLines(i));
  return out;
}

TEST(Lagra, RankingTable) {
  using R = std::vector<std::pair<double, int>>;
  struct Case {
    const char* name;
    int system;
    std::vector<Offer> offers;
    R expected;  // (r1, lines) of the stored records, best first
  } cases[] = {
      {"empty list stores record 1", 1, {{0.01, 0, 0, 5}}, R{{0.01, 5}}},
      {"more lines first, then the smaller cell", 1,
       {{0.01, 0, 0, 5}, {0.02, 0, 0, 6}, {0.03, 0, 0, 6}}, R{{0.03, 6}, {0.02, 6}, {0.01, 5}}},
      {"a sixth cell that ranks last is dropped", 1,
       {{0.01, 0, 0, 9}, {0.02, 0, 0, 9}, {0.03, 0, 0, 9}, {0.04, 0, 0, 9}, {0.05, 0, 0, 9}, {0.06, 0, 0, 8}},
       R{{0.05, 9}, {0.04, 9}, {0.03, 9}, {0.02, 9}, {0.01, 9}}},
      {"a better cell becomes record 1, record 5 is lost", 1,
       {{0.01, 0, 0, 9}, {0.02, 0, 0, 9}, {0.03, 0, 0, 9}, {0.04, 0, 0, 9}, {0.05, 0, 0, 9}, {0.005, 0, 0, 10}},
       R{{0.005, 10}, {0.05, 9}, {0.04, 9}, {0.03, 9}, {0.02, 9}}},
      {"a duplicate is dropped even with more lines", 1, {{0.01, 0, 0, 5}, {0.01002, 0, 0, 9}},
       R{{0.01, 5}}},
      {"orthorhombic coefficients are sorted before the duplicate test", 3,
       {{0.01, 0.02, 0.03, 7}, {0.03, 0.01, 0.02, 9}}, R{{0.03, 7}}},
      {"equal keys go after the stored cell", 2, {{0.5, 0.25, 0, 7}, {0.25, 1.0, 0, 7}},
       R{{0.5, 7}, {0.25, 7}}},
  };
  // The record count must match exactly. Each record's coefficient and line count are then
  // compared in order.
  for (const auto& c : cases) {
    const R got = Store(c.system, c.offers);
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_DOUBLE_EQ(got[i].first, c.expected[i].first) << c.name << " record " << i + 1;
      EXPECT_EQ(got[i].second, c.expected[i].second) << c.name << " record " << i + 1;
    }
  }
}

TEST(Lagra, RecordLayoutBySystem) {
  // For system 4, the record holds X, Y, X again, and then X × X × Y (0.02² × 0.01 = 4e-6). In the
  // tetragonal equal-keys case above, 0.5² × 0.25 and 0.25² × 1.0 are both 0.0625.
  Treor90 t;
  t.s.CrystalSystem = 4;
  t.s.TrialX = 0.02;
  t.s.TrialY = 0.01;
  t.LAGRA(5);
  const auto& r = t.s.CandidateStore(1);
  EXPECT_DOUBLE_EQ(r[0], 0.02);
  EXPECT_DOUBLE_EQ(r[1], 0.01);
  EXPECT_DOUBLE_EQ(r[2], 0.02);
  EXPECT_DOUBLE_EQ(r[3], 0.02 * 0.02 * 0.01);
}

// --- solvers and counters ---

TEST(Solvers, EkvaOrtshOrtSimpleCases) {
  int isolv = -1;
  double x = 0, y = 0;
  EKVA(1, 1, 1, 0, 0, 0, 1, isolv, 0.03, 0, x, y, 0.001, 0);
  EXPECT_EQ(isolv, 1);
  EXPECT_DOUBLE_EQ(x, 0.01);
  EKVA(1, 0, 0, 0, 0, 1, 2, isolv, 0.02, 0.05, x, y, 0.001, 0.001);
  EXPECT_EQ(isolv, 1);
  EXPECT_DOUBLE_EQ(x, 0.02);
  EXPECT_DOUBLE_EQ(y, 0.05);
  // Both triples have l = 0, so the two equations can't be solved for the second coefficient.
  // ISOLV is set to 0.
  EKVA(1, 0, 0, 1, 1, 0, 4, isolv, 0.02, 0.06, x, y, 0.001, 0.001);  // D = 0: both l = 0
  EXPECT_EQ(isolv, 0);
  // In this case EKVA also returns false when it leaves ISOLV at 0.
  EXPECT_FALSE(EKVA(1, 0, 0, 0, 1, 0, 3, isolv, 0.02, 0.06, x, y, 0.001, 0.001));
  EXPECT_EQ(isolv, 0);

  int isolvz = -1;
  // Indices (1, 0) and (0, 1) make each coefficient equal to its line.
  ORTSH(1, 0, 0, 1, isolvz, 0.011, 0.017, x, y, 0.001);
  EXPECT_EQ(isolvz, 1);
  EXPECT_DOUBLE_EQ(x, 0.011);
  EXPECT_DOUBLE_EQ(y, 0.017);

  // Identity rows give each coefficient its own line. After the call, ORT clears both row-change
  // flags to 0.
  OrtSolver ort;
  int io1 = 1, io2 = 1;
  double z = 0;
  ort.ORT(1, 0, 0, 0, 1, 0, 0, 0, 1, isolv, 0.011, 0.017, 0.023, x, y, z, io1, io2, 0.001);
  EXPECT_EQ(isolv, 1);
  EXPECT_DOUBLE_EQ(x, 0.011);
  EXPECT_DOUBLE_EQ(y, 0.017);
  EXPECT_DOUBLE_EQ(z, 0.023);
  EXPECT_EQ(io1, 0);
  EXPECT_EQ(io2, 0);
}

// The uncached solve, written out from Cramer's rule.
bool OrtDirect(const int t[9], const double S[3], double xl, double& X, double& Y, double& Z) {
  // Indices are squared into long values, giving a 3×3 integer matrix of h², k², l² with one row
  // per line. D is its determinant.
  const long H1 = t[0] * t[0], K1 = t[1] * t[1], L1 = t[2] * t[2];
  const long H2 = t[3] * t[3], K2 = t[4] * t[4], L2 = t[5] * t[5];
  const long H3 = t[6] * t[6], K3 = t[7] * t[7], L3 = t[8] * t[8];
  const double S1 = S[0], S2 = S[1], S3 = S[2];
  const long D = H3 * (K1 * L2 - K2 * L1) + K3 * (L1 * H2 - H1 * L2) + L3 * (H1 * K2 - K1 * H2);
  // A singular matrix has no solution.
  if (D == 0) return false;
  X = (K3 * (L1 * S2 - L2 * S1) + S3 * (K1 * L2 - L1 * K2) + L3 * (K2 * S1 - K1 * S2)) / D;
  // Each coefficient must exceed xl. The function stops at the first one that doesn't, so the
  // values after it are left unchanged.
  if (!(X > xl)) return false;
  Y = (H3 * (L2 * S1 - L1 * S2) + S3 * (L1 * H2 - H1 * L2) + L3 * (H1 * S2 - H2 * S1)) / D;
  if (!(Y > xl)) return false;
  Z = (H3 * (K1 * S2 - K2 * S1) + S3 * (H1 * K2 - K1 * H2) + K3 * (H2 * S1 - H1 * S2)) / D;
  return Z > xl;
}

// The seed is fixed, so all 20000 trials repeat exactly from run to run.
TEST(Solvers, OrtCacheEqualsTheUncachedSolve) {
  std::mt19937 rng(20261214);
  std::uniform_int_distribution<int> idx(0, 4);
  std::uniform_real_distribution<double> line(0.005, 0.2);
  OrtSolver cached;
  int t[9] = {};
  double S[3] = {line(rng), line(rng), line(rng)};
  // io1 and io2 are raised whenever row 1 or row 2 of the index matrix is redrawn. Lines change
  // only on trials that also raise io1.
  int io1 = 1, io2 = 1;
  int solved = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    // Rows change the way the main test changes them: row 3 always, row 2 often, row 1 rarely.
    if (trial % 200 == 0) {
      for (int i = 0; i < 3; ++i) t[i] = idx(rng);
      io1 = 1;
      if (trial % 1000 == 0) S[0] = line(rng), S[1] = line(rng), S[2] = line(rng);
    }
    if (trial % 10 == 0) {
      for (int i = 3; i < 6; ++i) t[i] = idx(rng);
      io2 = 1;
    }
    for (int i = 6; i < 9; ++i) t[i] = idx(rng);
    int isolv = 0;
    double x = 0, y = 0, z = 0, xr = 0, yr = 0, zr = 0;
    cached.ORT(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], isolv, S[0], S[1], S[2], x,
               y, z, io1, io2, 0.0001);
    const bool ok = OrtDirect(t, S, 0.0001, xr, yr, zr);
    // The cached solver must accept exactly the systems the direct solve accepts. Its coefficients
    // must be bitwise equal, not just close.
    ASSERT_EQ(isolv == 1, ok) << trial;
    if (ok) {
      ++solved;
      ASSERT_EQ(x, xr) << trial;
      ASSERT_EQ(y, yr) << trial;
      ASSERT_EQ(z, zr) << trial;
    }
  }
  // Requiring more than 100 solved systems makes sure the value comparison actually ran.
  EXPECT_GT(solved, 100);
}

TEST(Counters, TetalTolerancesAndOrder) {
  // Cubic A = 0.01 (IntScale 1000): values 1000, 2000, 3000, 4000, 5000, 6000, 8000, 9000, ...
  struct Case {
    const char* name;
    std::vector<int32_t> lines;
    int knum;
  } cases[] = {
      {"exact lines", {1000, 2000, 3000}, 3},
      {"exactly IT20 away counts", {1020, 2000}, 2},
      {"IT20 + 1 away does not", {1021, 2000}, 1},
      {"wide tolerance above ITLIM", {5040, 6000}, 2},
      {"7 is no sum of three squares", {7000}, 0},
      {"a line after one far above the value is not reached", {1000, 3000, 2000}, 2},
  };
  for (const auto& c : cases) {
    int knum = -1;
    // The line limit is set 60 above the last line, and never below 6060.
    const int32_t isqm = c.lines.back() + 60;
    // The tolerance is 20 for lines up to the limit 5000 and 40 above it. So 5040 counts against
    // the value 5000, but 1021 misses 1000 by 21.
    TETAL(0.01, 0, static_cast<int>(c.lines.size()), std::max(isqm, 6060), knum, c.lines.data(), 1, 20,
          40, 5000);
    EXPECT_EQ(knum, c.knum) << c.name;
  }
  // ORTAL examines every line for every value: order does not matter.
  const std::vector<int32_t> shuffled = {3000, 1000, 2000};
  int knum = -1;
  // ORTAL matches all three lines even though they are shuffled.
  ORTAL(0.01, 0.01, 0.01, 3, 3060, knum, shuffled.data(), 20, 40, 5000);
  EXPECT_EQ(knum, 3);
  // A coefficient that scales to 0 is never a divisor: no line is indexed.
  TETAL(0.0, 0, 3, 3060, knum, shuffled.data(), 1, 20, 40, 5000);
  EXPECT_EQ(knum, 0);
  ORTAL(0.01, -1e-6, 0.01, 3, 3060, knum, shuffled.data(), 20, 40, 5000);
  EXPECT_EQ(knum, 0);
}

TEST(Counters, TetalTriesTheLastIndexThatReachesTheLimit) {
  // Silicon, a = 5.4309: (400) is the fourth line; ISQM / IQX is 16, and h = 4 is still tried.
  const double A = testing::kCuKa1 * testing::kCuKa1 / (4 * 5.4309 * 5.4309);
  std::vector<int32_t> lines;
  for (int n : {3, 8, 11, 16}) lines.push_back(IntScale(n * A));
  int knum = 0;
  // The last line, (400) with h² = 16, sits exactly at ISQM / IQX. It must still be tried, so all
  // four lines count.
  TETAL(A, 0, 4, lines.back() + 60, knum, lines.data(), 1, 20, 40, 5000);
  EXPECT_EQ(knum, 4);
}

// The four counting routines behind one signature: the number of test lines the form
// indexes, charged to the meter when one is given.
struct Counter {
  const char* name;
  std::function<int(const std::array<double, 6>& form, WorkMeter* meter)> count;
};

// Gives one call signature to the four counters over the same 20 test lines. Their limits and
// tolerances are the same scaled by 100000: 20060 and 0.2006, 20 and 0.0002, 40 and 0.0004, 5000
// and 0.05.
std::vector<Counter> Counters() {
  // Test lines 0.01 i (i = 1..20): x 100000 for the integer routines, as sin^2(theta) for Countsub.
  static const std::vector<int32_t> icz = [] {
    std::vector<int32_t> v;
    for (int i = 1; i <= 20; ++i) v.push_back(1000 * i);
    return v;
  }();
  // The lines are stored at positions 1 to 20 and read through t(i).
  static const Array1<double, 100> lines = [] {
    Array1<double, 100> t;
    for (int i = 1; i <= 20; ++i) t(i) = 0.01 * i;
    return t;
  }();
  return {
      {"TETAL cubic",
       [](const std::array<double, 6>& f, WorkMeter* m) {
         int k = -1;
         TETAL(f[0], 0, 20, 20060, k, icz.data(), 1, 20, 40, 5000, m);
         return k;
       }},
      {"ORTAL",
       [](const std::array<double, 6>& f, WorkMeter* m) {
         int k = -1;
         ORTAL(f[0], f[1], f[2], 20, 20060, k, icz.data(), 20, 40, 5000, m);
         return k;
       }},
      {"MAEG",
       [](const std::array<double, 6>& f, WorkMeter* m) {
         int k = -1;
         MAEG(icz.data(), f[0], f[1], f[2], f[3], 20, 20060, k, 20, 40, 5000, m);
         return k;
       }},
      {"Countsub",
       [](const std::array<double, 6>& f, WorkMeter* m) {
         int k = -1;
         // Countsub reads the six coefficients of the general form in order. The integer routines
         // use only the first one, three or four of them.
         Countsub(lines, f[0], f[1], f[2], f[3], f[4], f[5], 0.2006, 0.0002, 0.0004, 0.05, 20, 16, k,
                  m);
         return k;
       }},
  };
}

// Coefficients of 0.01 index every test line. The count with a meter must equal the count without
// one, and it must charge some units without reaching the default limit.
TEST(Counters, AMeterNeverChangesTheCount) {
  const std::array<double, 6> form = {0.01, 0.01, 0.01, 0.0, 0.0, 0.0};  // indexes every line
  for (const auto& c : Counters()) {
    WorkMeter meter;
    const int unmetered = c.count(form, nullptr);
    EXPECT_EQ(c.count(form, &meter), unmetered) << c.name;
    EXPECT_GT(unmetered, 0) << c.name;
    EXPECT_GT(meter.used, 0) << c.name;
    EXPECT_FALSE(meter.exhausted()) << c.name;
  }
}

TEST(Counters, ACountStopsWhenTheMeterRunsOut) {
  // Coefficients of a cell with edges near 250 A: millions of calculated values up to the last
  // test line.
  const std::array<double, 6> form = {1e-5, 1e-5, 1e-5, 0.0, 0.0, 0.0};
  // With a limit of 1000 units, each counter must give 0, report that the meter is exhausted, and
  // stop before using 2000 units.
  for (const auto& c : Counters()) {
    WorkMeter meter;
    meter.limit = 1000;
    EXPECT_EQ(c.count(form, &meter), 0) << c.name;
    EXPECT_TRUE(meter.exhausted()) << c.name;
    EXPECT_LT(meter.used, 2000) << c.name;
  }
}

TEST(ZoneRoutines, InotiIserchDeterminants) {
  Array1<double, 100> t;
  // Zone X = 0.01, Y = 0.02: 0.01 (10), 0.02 (01), 0.03 (11), 0.04 (20), 0.055 not indexed.
  const double lines[] = {0.01, 0.02, 0.03, 0.04, 0.055, 0.06};
  // The lines are placed at positions 1 to 6.
  for (int i = 0; i < 6; ++i) t(i + 1) = lines[i];
  // INOTI returns 5, the position of 0.055, which is the first line the zone (0.01, 0.02) can't
  // index. With only the first four or two lines, every line is indexed and it returns 0.
  EXPECT_EQ(INOTI(t, 0.01, 0.02, 6, 0.0002, 0.0004, 0.05), 5);
  EXPECT_EQ(INOTI(t, 0.01, 0.02, 4, 0.0002, 0.0004, 0.05), 0);
  EXPECT_EQ(INOTI(t, 0.01, 0.02, 2, 0.0002, 0.0004, 0.05), 0);
  EXPECT_EQ(ISERCH(t, 0.01, 0.02, 0, 1, 6, 0.0002, 0.0004, 0.05), 5);
  // A start of 5 and an end of 4 leave nothing to search, so the result is 0.
  EXPECT_EQ(ISERCH(t, 0.01, 0.02, 0, 5, 4, 0.0002, 0.0004, 0.05), 0);
  t(1) = 0.0;  // never indexed as 00
  // A zero line isn't matched by 00, so position 1 is reported as unindexed.
  EXPECT_EQ(ISERCH(t, 0.01, 0.02, 0, 1, 1, 0.0002, 0.0004, 0.05), 1);
  EXPECT_DOUBLE_EQ(DETFN(1, 0, 0, 0, 1, 0, 0, 0, 1), 1.0);
  // The determinant expands as 2 × (3 × 4 − 1 × 1) − 1 × (1 × 4 − 0) = 22 − 4 = 18.
  EXPECT_DOUBLE_EQ(DETFN(2, 1, 0, 1, 3, 1, 0, 1, 4), 18.0);
  // The first two rows are equal, so the integer determinant is 0. The diagonal case gives 2 × 3 ×
  // 4 = 24.
  EXPECT_EQ(IDETFN(1, 2, 3, 1, 2, 3, 4, 5, 7), 0);
  EXPECT_EQ(IDETFN(2, 0, 0, 0, 3, 0, 0, 0, 4), 24);
}

// --- trial passes on synthetic lists ---

// The job read from the window's input for the cell, then one trial pass per system up to and
// including the cell's own (the hexagonal pass follows the tetragonal one, as in a run).
struct Found {
  bool stored = false;
  int lines = 0, iq = 0;
  std::string report;
};

// Reads a 25-line input through PWINL. If PWINL refuses the input, an empty Found is returned.
// Otherwise it runs TREOB for the cell's system, or tetragonal and then hexagonal for system 4,
// and searches the stored records.
Found FindCell(const testing::KnownCell& cell) {
  Treor90 t;
  t.openInput(testing::NdxFor(cell, 25));
  t.PWINL();
  Found f;
  if (t.s.Refused) return f;
  f.iq = t.s.IQ;
  std::vector<int> passes = {cell.system};
  if (cell.system == 4) passes = {2, 4};
  for (int system : passes) {
    t.s.CrystalSystem = system;
    t.TREOB();
  }
  // The expected coefficients use λ²/4 over the squared edges. For NaCl, 0.59336 / 5.6402² gives
  // about 0.018652. The hexagonal a term also carries the factor 4/3.
  const double w = testing::kCuKa1 * testing::kCuKa1 / 4;
  std::vector<double> expected;
  switch (cell.system) {
    case 1: expected = {w / (cell.a * cell.a)}; break;
    case 2: expected = {w / (cell.a * cell.a), w / (cell.c * cell.c)}; break;
    case 4: expected = {w * 4 / 3 / (cell.a * cell.a), w / (cell.c * cell.c)}; break;
    default: {
      expected = {w / (cell.a * cell.a), w / (cell.b * cell.b), w / (cell.c * cell.c)};
      // Orthorhombic coefficients are sorted largest first, as LAGRA stores them.
      std::sort(expected.begin(), expected.end(), [](double a, double b) { return a > b; });
    }
  }
  for (int i = 1; i <= t.s.StoredCount; ++i) {
    const auto& r = t.s.CandidateStore(i);
    bool same = true;
    for (std::size_t j = 0; j < expected.size(); ++j)
      if (std::fabs(r[j] - expected[j]) > 0.003 * expected[j]) same = false;
    if (same) {
      f.stored = true;
      f.lines = t.s.CandidateLines(i);
      break;
    }
  }
  f.report = t.out.text();
  return f;
}

TEST(TrialPasses, TrueCellIsAmongTheFiveBest) {
  using testing::Centring;
  const testing::KnownCell cells[] = {
      {"NaCl", 1, 5.6402, 5.6402, 5.6402, Centring::F},
      {"Si", 1, 5.4309, 5.4309, 5.4309, Centring::Diamond},
      {"primitive cubic", 1, 4.123, 4.123, 4.123, Centring::P},
      {"rutile", 2, 4.5937, 4.5937, 2.9587, Centring::P},
      {"body-centred tetragonal", 2, 3.7852, 3.7852, 9.5139, Centring::I},
      {"zinc", 4, 2.6649, 2.6649, 4.9468, Centring::Hcp},
      {"zincite", 4, 3.2498, 3.2498, 5.2066, Centring::P},
      {"primitive orthorhombic", 3, 5.1, 6.3, 7.4, Centring::P},
      {"C-centred orthorhombic", 3, 4.9623, 7.968, 5.7439, Centring::C},
      {"body-centred orthorhombic", 3, 4.7535, 10.1943, 5.9807, Centring::I},
  };
  for (const auto& cell : cells) {
    const Found f = FindCell(cell);
    EXPECT_TRUE(f.stored) << cell.name << "\n" << f.report;
    // The matching record must index at least the IQ value that PWINL read.
    EXPECT_GE(f.lines, f.iq) << cell.name;
  }
}

TEST(TrialPasses, BannersAndLimitLines) {
  Treor90 t;
  t.openInput(testing::NdxFor({"P", 3, 5.1, 6.3, 7.4, testing::Centring::P}, 25));
  t.PWINL();
  // After PWINL, the first pass is the cubic one. The later passes set the system explicitly.
  t.TREOB();  // cubic
  t.s.CrystalSystem = 2;
  t.TREOB();
  t.s.CrystalSystem = 4;
  t.TREOB();
  t.s.CrystalSystem = 3;
  // With OS1 at 0, the orthorhombic pass prints MAX H+K+L= 0 for base line one and stores no cell.
  t.s.OS1 = 0;
  t.TREOB();
  const std::string& out = t.out.text();
  EXPECT_TRUE(HasLine(out, "    ** CUBIC TEST ********************* MAX. VOLUME=  1000"));
  EXPECT_TRUE(HasLine(t.cds.text(), "   ** CUBIC TEST ********************* MAX. VOLUME=  1000"));
  EXPECT_TRUE(HasLine(out, "   SELECTED BASE LINES (1) (2)"));
  EXPECT_TRUE(HasLine(out, "   BASE LINE ONE.(HKL)-MAX  4  4  4   MAX H+K+L=  12"));
  EXPECT_TRUE(HasLine(out, "   ** TETRAGONAL TEST **************** MAX. VOLUME=  1000."));
  EXPECT_TRUE(HasLine(out, "  SELECTED BASE LINES (1,2) (1,3) (2,3)"));
  EXPECT_TRUE(HasLine(out, "  BASE LINE ONE.(HKL)-MAX    6  6  6   MAX H+K+L=  10"));
  EXPECT_TRUE(HasLine(out, "  BASE LINE TWO.(HKL)-MAX    6  6  6   MAX H+K+L=  10"));
  EXPECT_TRUE(HasLine(out, "   ** HEXAGONAL TEST ***************** MAX. VOLUME=   1000."));
  EXPECT_TRUE(HasLine(out, "  ** ORTHORHOMBIC TEST ************** MAX. VOLUME=   1000."));
  EXPECT_TRUE(HasLine(out, "  SELECTED BASE LINES (1,2,3) (1,2,4) (1,2,5) (1,3,4) (2,3,4) (1,2,6) "));
  EXPECT_TRUE(HasLine(out, "  BASE LINE ONE.(HKL)-MAX   4  4  4   MAX H+K+L=  0"));
  EXPECT_TRUE(HasLine(out, "  BASE LINE THREE.(HKL)-MAX   6  6  6   MAX H+K+L=  12"));
  EXPECT_EQ(t.s.CandidateCount, 0);  // OS1 = 0 stores nothing
  EXPECT_EQ(t.progressText.find("DOMINANT ZONE"), std::string::npos);
  t.s.SELECT = 7;
  t.s.OS1 = 8;
  t.TREOB();
  EXPECT_TRUE(HasLine(t.out.text(), " SELECTED BASE LINES (  7  ,1,2) (   7  ,1,3) (  7  ,2,3)"));
}

TEST(TrialPasses, AHugeIndexLimitEndsAtTheTrialBudget) {
  Treor90 t;
  t.openInput(testing::NdxFor({"P", 3, 5.1, 6.3, 7.4, testing::Centring::P}, 25));
  t.PWINL();
  // All index limits and the sum are set to 32767. With a trial budget of 100000, the orthorhombic
  // pass must stop and print the trial-limit line instead of running all its triples.
  t.trialBudget = 100000;
  t.s.CrystalSystem = 3;
  t.s.OH3 = t.s.OK3 = t.s.OL3 = 32767;
  t.s.OS3 = 32767;
  t.TREOB();
  EXPECT_TRUE(HasLine(t.out.text(), " TRIAL LIMIT REACHED: THE REST OF THIS TEST IS SKIPPED"));
}

TEST(TrialPasses, FullRunWithoutRefinementEndsWithTheSummary) {
  Treor90 t;
  // The refinement hook sets RefineOutcome 1 for each cell. The run must still pass through all
  // four system banners and reach the summary line.
  t.refine = [&t] { t.s.RefineOutcome = 1; };  // every handed cell is dropped
  t.TREOR90(testing::NdxFor({"NaCl", 1, 5.6402, 5.6402, 5.6402, testing::Centring::F}, 25));
  const std::string& out = t.out.text();
  for (const char* banner : {"CUBIC TEST", "TETRAGONAL TEST", "HEXAGONAL TEST", "ORTHORHOMBIC TEST"})
    EXPECT_NE(out.find(banner), std::string::npos) << banner;
  EXPECT_NE(out.find(" NUMBER OF CELLS WITH "), std::string::npos);
}

}  // namespace
}  // namespace kestrel::indexing
