// Stage-2 reflection generation, conditions, sort, multiplicity and Lorentz-polarisation cases.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "stage2_job_builder.h"

namespace kestrel::calc {
namespace {

using namespace testing;  // NOLINT
using trmx::Reflection;

using Hkl = std::array<int, 3>;

// Converts the float indices to int so they can be compared and searched.
std::vector<Hkl> Indices(const std::vector<Reflection>& table) {
  std::vector<Hkl> out;
  for (const Reflection& r : table) out.push_back({static_cast<int>(r.h), static_cast<int>(r.k), static_cast<int>(r.l)});
  return out;
}

bool Has(const std::vector<Hkl>& list, Hkl hkl) { return std::find(list.begin(), list.end(), hkl) != list.end(); }

// Sets up the cell and generates the table, both expected to succeed. Sorting can be turned off to
// check the raw generation order.
std::vector<Reflection> Generate(const JobBlock& job, bool sort = true) {
  trmx::CellTerms terms;
  EXPECT_TRUE(trmx::SetUpCell(job, terms));
  std::vector<Reflection> table;
  EXPECT_EQ(trmx::GenerateReflections(job, terms, table), trmx::StepResult::Done);
  if (sort) trmx::SortReflections(table);
  return table;
}

// System 5, Laue class 2, θ from 0° to 45°. Only the lattice code and a vary.
JobBlock Cubic(int lattice, float a = 5.0f) {
  JobBlock job = MakeJob("CUBIC", 5, {a, 0, 0, 0, 0, 0}, 1.54056f, 0.0f, 45.0f);
  job.ILATT = lattice;
  job.LAUE = 2;
  return job;
}

// Lattice code 4 keeps only indices that are all odd or all even. So 100, 110 and 210 are absent,
// and the first six by sin²θ are 111, 200, 220, 311, 222, 400.
TEST(Stage2Generation, FaceCentredCubicBeginsWithTheAllowedReflectionsInOrder) {
  const std::vector<Hkl> sorted = Indices(Generate(Cubic(4)));
  ASSERT_GE(sorted.size(), 6u);
  EXPECT_EQ(std::vector<Hkl>(sorted.begin(), sorted.begin() + 6),
            (std::vector<Hkl>{{1, 1, 1}, {2, 0, 0}, {2, 2, 0}, {3, 1, 1}, {2, 2, 2}, {4, 0, 0}}));
  for (Hkl forbidden : {Hkl{1, 0, 0}, Hkl{1, 1, 0}, Hkl{2, 1, 0}}) EXPECT_FALSE(Has(sorted, forbidden));
  const std::vector<Hkl> generated = Indices(Generate(Cubic(4), false));
  // Sorting is what brings 111 ahead of 200.
  EXPECT_EQ(generated.at(0), (Hkl{2, 0, 0})) << "generation order puts (2,0,0) before (1,1,1)";
}

TEST(Stage2Generation, ConditionCases) {
  struct Case {
    const char* name;
    JobBlock job;
    std::vector<Hkl> present;
    std::vector<Hkl> absent;
  };
  // Tetragonal with a = 4 and c = 6, lattice code 2.
  JobBlock bctLow = MakeJob("BCT", 4, {4.0f, 0, 6.0f, 0, 0, 0}, 1.54056f, 0.0f, 45.0f);
  bctLow.ILATT = 2;
  bctLow.LAUE = 1;
  JobBlock bctHigh = bctLow;
  bctHigh.LAUE = 2;
  JobBlock ortho = MakeJob("ORTHO", 2, {4.0f, 5.0f, 6.0f, 0, 0, 0}, 1.54056f, 0.0f, 45.0f);
  // Per the case name, h00 is kept only for even h.
  ortho.KH00 = 2;
  JobBlock cubicI = Cubic(2);
  cubicI.KHHL = 3;
  JobBlock hex = MakeJob("HEX", 6, {3.0f, 0, 12.0f, 0, 0, 0}, 1.54056f, 0.0f, 45.0f);
  hex.K00L = 6;
  hex.LAUE = 2;
  JobBlock trigonal = hex;
  // The same cell and 00l code as hex, but system 3. Per the case it lists 11-1 and drops 0k0.
  trigonal.ISYST = 3;
  // β = 100°, so cos β < 0.
  JobBlock mono = MakeJob("MONO", 1, {5.0f, 6.0f, 7.0f, 0, 100.0f, 0}, 1.54056f, 0.0f, 45.0f);
  const std::vector<Case> cases = {
      {"body-centred tetragonal, low Laue symmetry lists hkl and khl", bctLow, {{2, 1, 1}, {1, 2, 1}}, {}},
      {"body-centred tetragonal, high Laue symmetry lists hkl only", bctHigh, {{2, 1, 1}}, {{1, 2, 1}}},
      {"orthorhombic h00 with h = 2n", ortho, {{2, 0, 0}, {1, 1, 0}}, {{1, 0, 0}, {3, 0, 0}}},
      {"cubic I with hhl 2h + l = 4n", cubicI, {{2, 2, 0}, {2, 1, 1}}, {{1, 1, 0}, {4, 1, 1}}},
      {"hexagonal 00l with l = 6n", hex, {{0, 0, 6}}, {{0, 0, 2}, {0, 0, 3}, {0, 0, 4}}},
      {"trigonal 00l with l = 6n, no 0k0", trigonal, {{0, 0, 6}, {1, 0, 0}, {1, 1, -1}}, {{0, 1, 0}, {0, 0, 3}}},
      {"monoclinic lists h0l and h0-l", mono, {{1, 0, 1}, {1, 0, -1}, {0, 1, 0}}, {{-1, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Hkl> list = Indices(Generate(c.job));
    for (Hkl hkl : c.present) EXPECT_TRUE(Has(list, hkl)) << hkl[0] << hkl[1] << hkl[2];
    for (Hkl hkl : c.absent) EXPECT_FALSE(Has(list, hkl)) << hkl[0] << hkl[1] << hkl[2];
  }
}

TEST(Stage2Generation, TwinsKeepEqualSinSquaredAndMonoclinicPairsDiffer) {
  const std::vector<Reflection> bct = [] {
    JobBlock job = MakeJob("BCT", 4, {4.0f, 0, 6.0f, 0, 0, 0}, 1.54056f, 0.0f, 45.0f);
    job.ILATT = 2;
    job.LAUE = 1;
    return Generate(job);
  }();
  auto s = [](const std::vector<Reflection>& t, Hkl hkl) {
    for (const Reflection& r : t) {
      if (r.h == hkl[0] && r.k == hkl[1] && r.l == hkl[2]) return r.s;
    }
    return -1.0f;
  };
  // With a = b, 211 and 121 have equal h² + k², so their sin²θ must be exactly equal, not merely
  // close.
  EXPECT_EQ(s(bct, {2, 1, 1}), s(bct, {1, 2, 1}));
  const std::vector<Reflection> mono = Generate(MakeJob("MONO", 1, {5.0f, 6.0f, 7.0f, 0, 100.0f, 0}, 1.54056f, 0.0f, 45.0f));
  EXPECT_LT(s(mono, {1, 0, -1}), s(mono, {1, 0, 1}));  // cos β < 0: the hl term adds for h0l, subtracts for h0-l
  const std::vector<Reflection> cubic = Generate(Cubic(1));
  // Both have h² + k² + l² = 9, so sin²θ must be identical.
  EXPECT_EQ(s(cubic, {3, 0, 0}), s(cubic, {2, 2, 1}));
  // After sorting, sin²θ never decreases.
  for (std::size_t i = 1; i < cubic.size(); ++i) EXPECT_LE(cubic[i - 1].s, cubic[i].s);
}

// The reflection order is that of the exchange sort the listings were first written with:
// for each i, each later j, swap when s(i) - s(j) > 0. That sort is not stable, so reflections
// of equal sin²θ must come out in its particular order; kept here as the reference.
void ExchangeSort(std::vector<Reflection>& table) {
  // Because the test is a difference > 0, a NaN on either side never swaps, and infinity minus
  // infinity gives NaN, so it never swaps either. SortReflections has to copy these cases too.
  for (std::size_t i = 0; i + 1 < table.size(); ++i) {
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      if (table[i].s - table[j].s > 0.0f) std::swap(table[i], table[j]);
    }
  }
}

TEST(Stage2Generation, SortGivesTheExchangeSortOrderIncludingTies) {
  // Equal sin²θ keep the exchange order, not the input order (2 2' 1 gives 1 2' 2).
  std::vector<Reflection> small = {{1, 0, 0, 2.0f}, {2, 0, 0, 2.0f}, {3, 0, 0, 1.0f}};
  trmx::SortReflections(small);
  EXPECT_EQ(Indices(small), (std::vector<Hkl>{{3, 0, 0}, {2, 0, 0}, {1, 0, 0}}));

  // A fixed seed makes every trial repeat the same way.
  std::mt19937 random(18);
  for (int trial = 0; trial < 400; ++trial) {
    // A few distinct keys (many ties), or all distinct; now and then NaN, infinity, -0.
    const std::size_t n = random() % 300;
    // Every third trial allows up to a million distinct keys, so ties are rare. The others use 1
    // to 12 keys, so there are many ties.
    const unsigned distinct = trial % 3 == 0 ? 1000000u : 1 + random() % 12;
    std::vector<Reflection> table(n);
    for (std::size_t i = 0; i < n; ++i) {
      float s = static_cast<float>(random() % distinct) * 0.0137f;
      // Only trials with trial % 5 == 1 get odd values, each entry with about a 1 in 40 chance.
      if (trial % 5 == 1 && random() % 40 == 0) {
        const float odd[] = {std::nanf(""), std::numeric_limits<float>::infinity(), -0.0f};
        s = odd[random() % 3];
      }
      // h is set to the original position, so the index lists show exactly where each entry moved.
      table[i] = {static_cast<float>(i), 0, 0, s};
    }
    std::vector<Reflection> expected = table;
    ExchangeSort(expected);
    trmx::SortReflections(table);
    ASSERT_EQ(Indices(table), Indices(expected)) << "trial " << trial;
  }
}

// No reflection appears with its negative, and sorting plus adjacent_find shows none appears
// twice.
TEST(Stage2Generation, TriclinicCoversEachFriedelPairOnce) {
  const JobBlock job = MakeJob("TRI", 7, {5.1f, 6.2f, 7.3f, 82.0f, 97.0f, 105.0f}, 1.54056f, 0.0f, 30.0f);
  const std::vector<Hkl> list = Indices(Generate(job));
  for (Hkl hkl : list) {
    EXPECT_FALSE(Has(list, {-hkl[0], -hkl[1], -hkl[2]})) << hkl[0] << " " << hkl[1] << " " << hkl[2];
  }
  std::vector<Hkl> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

// For a = 2 and λ = 1.54056, sin²θ = 0.1483·(h² + k² + l²). A sum of 3 gives θ ≈ 41.8° and a sum
// of 4 gives ≈ 50.4°, so nothing falls between 44.9° and 45°.
TEST(Stage2Generation, NothingAboveTheLowerLimitGivesAnEmptyTable) {
  JobBlock job = Cubic(1, 2.0f);
  job.THMIN = 44.9f;
  job.THMAX = 45.0f;
  EXPECT_TRUE(Generate(job).empty());
}

// A member pointer picks which axis code each case overwrites.
TEST(Stage2Generation, UnhandledAxisCodesStopTheJob) {
  struct Case {
    const char* name;
    int JobBlock::*code;
    int value;
  };
  for (const Case& c : {Case{"h00 code 3", &JobBlock::KH00, 3}, Case{"0k0 code 3", &JobBlock::K0K0, 3},
                        Case{"00l code 5", &JobBlock::K00L, 5}}) {
    SCOPED_TRACE(c.name);
    JobBlock job = MakeJob("ORTHO", 2, {4.0f, 5.0f, 6.0f, 0, 0, 0}, 1.54056f, 0.0f, 45.0f);
    job.*(c.code) = c.value;
    trmx::CellTerms terms;
    // Cell set-up still succeeds; the stop has to come from generation.
    ASSERT_TRUE(trmx::SetUpCell(job, terms));
    std::vector<Reflection> table;
    EXPECT_EQ(trmx::GenerateReflections(job, terms, table), trmx::StepResult::Stop);
  }
}

TEST(Stage2Generation, HugeCellWithAnEmptyRangeStopsInsteadOfRunningOn) {
  // A very large cell, a very short wavelength and THMIN equal to THMAX. Generation must return
  // Stop rather than walk a huge index range.
  JobBlock job = MakeJob("HUGE", 7, {9999.0f, 9999.0f, 9999.0f, 90.0f, 90.0f, 90.0f}, 0.02f, 30.0f, 30.0f);
  trmx::CellTerms terms;
  ASSERT_TRUE(trmx::SetUpCell(job, terms));
  std::vector<Reflection> table;
  EXPECT_EQ(trmx::GenerateReflections(job, terms, table), trmx::StepResult::Stop);
}

// Expected -1 marks combinations the table does not handle: a negative index in cubic, or Laue
// class 0.
TEST(Stage2Intensity, MultiplicityTable) {
  struct Case {
    const char* name;
    int isyst, laue;
    float h, k, l;
    int expected;
  };
  const Case cases[] = {
      {"orthorhombic 002", 2, 1, 0, 0, 2, 2},     {"orthorhombic 110", 2, 1, 1, 1, 0, 4},
      {"orthorhombic 111", 2, 1, 1, 1, 1, 8},     {"tetragonal 210 low", 4, 1, 2, 1, 0, 4},
      {"tetragonal 210 high", 4, 2, 2, 1, 0, 8},  {"tetragonal 211 high", 4, 2, 2, 1, 1, 16},
      {"tetragonal 001", 4, 2, 0, 0, 1, 2},       {"cubic 100", 5, 2, 1, 0, 0, 6},
      {"cubic 110", 5, 2, 1, 1, 0, 12},           {"cubic 111", 5, 2, 1, 1, 1, 8},
      {"cubic 210 high", 5, 2, 2, 1, 0, 24},      {"cubic 210 low", 5, 1, 2, 1, 0, 12},
      {"cubic 321 high", 5, 2, 3, 2, 1, 48},      {"cubic 211", 5, 2, 2, 1, 1, 24},
      {"hexagonal 001", 6, 2, 0, 0, 1, 2},        {"hexagonal 210 low", 6, 1, 2, 1, 0, 6},
      {"hexagonal 211 high", 6, 2, 2, 1, 1, 24},  {"hexagonal 101", 6, 2, 1, 0, 1, 12},
      {"trigonal 003", 3, 2, 0, 0, 3, 2},         {"trigonal 11-1", 3, 2, 1, 1, -1, 6},
      {"monoclinic 10-1", 1, 1, 1, 0, -1, 2},     {"monoclinic 010", 1, 1, 0, 1, 0, 2},
      {"monoclinic 111", 1, 1, 1, 1, 1, 4},       {"triclinic", 7, 1, 1, -2, 3, 2},
      {"cubic negative index", 5, 2, 1, -1, 0, -1}, {"tetragonal hk0 Laue 0", 4, 0, 2, 1, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trmx::Multiplicity(c.isyst, c.laue, c.h, c.k, c.l), c.expected) << c.name;
  }
}

// At θ = 45°, sin²θ = 0.5.
TEST(Stage2Intensity, LorentzPolarisationByGeometry) {
  // θ = 45°: s = 1/2; worked by hand from the formulas.
  const float s = 0.5f;
  // Geometry codes 0, 1 and 2 give √2, exactly 1 and 2√2.
  EXPECT_NEAR(trmx::LorentzPolarisation(0, s, 45.0f, 0.0f), 1.4142f, 1e-4f);
  EXPECT_EQ(trmx::LorentzPolarisation(1, s, 45.0f, 0.0f), 1.0f);
  EXPECT_NEAR(trmx::LorentzPolarisation(2, s, 45.0f, 0.0f), 2.8284f, 1e-4f);
  // Guinier: (1 + P·0) / ((1 + P) · cos 60° · 0.5 · 0.7071) with P = 0.5.
  EXPECT_NEAR(trmx::LorentzPolarisation(3, s, 45.0f, 0.5f), 1.0f / (1.5f * 0.5f * 0.5f * 0.70711f), 1e-3f);
}

// sin²θ of 1 or above, NaN, or 0 each stop the job, and no values are kept.
TEST(Stage2Intensity, SinSquaredOfOneOrNotANumberStopsTheJob) {
  JobBlock job = Cubic(1);
  job.ops = {Identity()};
  job.kinds = {TableKind("NA")};
  job.kinds[0].atoms = {MakeAtom("NA", "N1", 0, 0, 0, 1.0f)};
  for (float s : {1.0f, 1.5f, std::nanf(""), 0.0f}) {
    std::vector<trmx::ReflectionValues> values;
    float imax = 0;
    EXPECT_EQ(trmx::ComputeIntensities(job, {{1, 0, 0, s}}, values, imax), trmx::StepResult::Stop) << s;
    EXPECT_TRUE(values.empty());
  }
}

// Triclinic with ANOM = 1: MULT is 2, but INT uses a factor of 1, so half the multiplicity.
TEST(Stage2Intensity, AnomalousDispersionHalvesTheMultiplicityForTheIntensity) {
  JobBlock job = MakeJob("ZN", 7, {4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f}, 1.54056f, 0.0f, 45.0f);
  job.ops = {Identity()};
  Kind zn = TableKind("ZN");
  zn.DELFR = -1.609f;
  zn.DELFI = 0.679f;
  zn.atoms = {MakeAtom("ZN", "Z1", 0.1f, 0.2f, 0.3f, 1.0f)};
  job.kinds = {zn};
  job.ANOM = 1.0f;
  trmx::CellTerms terms;
  ASSERT_TRUE(trmx::SetUpCell(job, terms));
  // s comes from SinSquared, so the values match what generation would give for these indices.
  const std::vector<Reflection> table = {{1, 0, 0, trmx::SinSquared(job, terms, 1, 0, 0)},
                                         {1, 1, 1, trmx::SinSquared(job, terms, 1, 1, 1)}};
  std::vector<trmx::ReflectionValues> values;
  float imax = 0;
  ASSERT_EQ(trmx::ComputeIntensities(job, table, values, imax), trmx::StepResult::Done);
  for (const trmx::ReflectionValues& v : values) {
    EXPECT_EQ(v.MULT, 2.0f);
    EXPECT_NEAR(v.INT, v.LP * 1.0 * v.FSQ, 1e-3 * v.INT);
    // One atom: |F+| = |F-| and both equal the modulus of (f0 + f' + i f'')·T.
    const double plus = double(v.Aplus) * v.Aplus + double(v.Bplus) * v.Bplus;
    const double minus = double(v.Aminus) * v.Aminus + double(v.Bminus) * v.Bminus;
    EXPECT_NEAR(plus, minus, 1e-3 * plus);
    // FSQ is the mean of |F+|² and |F-|².
    EXPECT_NEAR(v.FSQ, (plus + minus) / 2, 1e-3 * plus);
  }
}

}  // namespace
}  // namespace kestrel::calc
