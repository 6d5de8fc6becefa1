// Stage-2 reflections against gemmi: d-spacings, summed multiplicities by d, squared structure factors.
//
// fixtures/stage2_reference.txt is written by fixtures/stage2_reference.py: gemmi gives the
// operators, site multiplicities, systematic absences and d-spacings of ten structures, and
// |F|² is summed there over every atom of the cell with the calculator's own coefficients
// (with dispersion, the mean of |F(h)|² and |F(-h)|²).
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "stage2_job_builder.h"

namespace kestrel::calc {
namespace {

using namespace testing;  // NOLINT

// One reflection row of the fixture: its d-spacing, the reference |F|², and whether the reference
// marks it systematically absent.
struct ReferenceReflection {
  double d = 0;
  double fsq = 0;
  bool absent = false;
};

// One fixture job: the JobBlock rebuilt from its CELL, RANGE, CODES, OP, KIND and ATOM rows, and
// the reference reflections keyed by (h, k, l).
struct ReferenceJob {
  std::string name;
  JobBlock job;
  std::map<std::array<int, 3>, ReferenceReflection> reflections;
};

// Reads the fixture line by line, with each row's first word as its tag. Every row after a JOB row
// fills the last job started, and rows before the first JOB are skipped. An unopenable file gives
// an empty list, which the test's count check then catches.
std::vector<ReferenceJob> LoadReference() {
  std::ifstream in(std::string(KESTREL_CALC_FIXTURES) + "/stage2_reference.txt");
  std::vector<ReferenceJob> jobs;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string tag;
    fields >> tag;
    if (tag == "JOB") {
      jobs.emplace_back();
      fields >> jobs.back().name;
      // Starts from a zero cell and range, so the later rows of the job supply these values.
      jobs.back().job = MakeJob(jobs.back().name, 0, {}, 0, 0, 0);
      continue;
    }
    if (jobs.empty()) continue;
    JobBlock& job = jobs.back().job;
    if (tag == "CELL") {
      for (float& v : job.CELL) fields >> v;
    } else if (tag == "RANGE") {
      fields >> job.WAVE >> job.THMIN >> job.THMAX;
    } else if (tag == "CODES") {
      int anom = 0;
      fields >> job.ISYST >> job.ICENT >> job.ILATT >> job.LAUE >> anom;
      job.ANOM = static_cast<float>(anom);
    } else if (tag == "OP") {
      Operator op;
      for (std::size_t i = 0; i < 3; ++i) {
        // Each OP row gives, row by row, the translation first and then that row's three rotation
        // coefficients.
        fields >> op.trn[i];
        for (std::size_t j = 0; j < 3; ++j) fields >> op.rot[i][j];
      }
      job.ops.push_back(op);
    } else if (tag == "KIND") {
      Kind kind;
      fields >> kind.SYMBOL;
      kind.SYMBOL = Word4(kind.SYMBOL);
      for (std::size_t i = 0; i < 4; ++i) fields >> kind.SFA[i] >> kind.SFB[i];
      fields >> kind.SFC >> kind.DELFR >> kind.DELFI;
      job.kinds.push_back(kind);
    } else if (tag == "ATOM") {
      std::size_t k = 0;
      std::string label;
      float x, y, z, fmult, occ, b;
      fields >> k >> label >> x >> y >> z >> fmult >> occ >> b;
      // ATOM rows name their kind by a 1-based index into the kinds already read, so at() throws
      // for an index past the KIND rows read so far.
      Kind& kind = job.kinds.at(k - 1);
      kind.atoms.push_back(MakeAtom(kind.SYMBOL, label, x, y, z, fmult, occ, b));
    } else if (tag == "REFL") {
      std::array<int, 3> hkl{};
      ReferenceReflection r;
      int absent = 0;
      fields >> hkl[0] >> hkl[1] >> hkl[2] >> r.d >> r.fsq >> absent;
      r.absent = absent != 0;
      // A repeated (h, k, l) overwrites the earlier row.
      jobs.back().reflections[hkl] = r;
    }
  }
  for (ReferenceJob& r : jobs) {
    // The counts are set only after every row is read, so they match the operators and kinds
    // actually loaded.
    r.job.NSYM = static_cast<int>(r.job.ops.size());
    r.job.NKIND = static_cast<int>(r.job.kinds.size());
  }
  return jobs;
}

// Summed multiplicity of every distinct d (to 1e-4 Å) among reflections above the floor.
using MultiplicityByD = std::map<long, int>;
// Rounds d to 1e-4 Å so nearly equal spacings share a key; for example, 2.82011 and 2.82009 both
// give 28201.
long DKey(double d) { return std::lround(d * 1e4); }

TEST(Stage2Reference, ReflectionsMatchGemmiForTenStructures) {
  const std::vector<ReferenceJob> jobs = LoadReference();
  ASSERT_EQ(jobs.size(), 10u) << "fixture stage2_reference.txt";
  for (const ReferenceJob& reference : jobs) {
    SCOPED_TRACE(reference.name);
    const JobBlock& job = reference.job;
    trmx::CellTerms terms;
    ASSERT_TRUE(trmx::SetUpCell(job, terms));
    std::vector<trmx::Reflection> table;
    ASSERT_EQ(trmx::GenerateReflections(job, terms, table), trmx::StepResult::Done);
    trmx::SortReflections(table);
    std::vector<trmx::ReflectionValues> values;
    float imax = 0;
    ASSERT_EQ(trmx::ComputeIntensities(job, table, values, imax), trmx::StepResult::Done);

    double largest = 0;
    for (const auto& [hkl, r] : reference.reflections) largest = std::max(largest, r.fsq);
    // A thousandth of the strongest reference |F|² is treated as zero. It sets the smallest
    // tolerance and keeps near-absent reflections out of both multiplicity sums.
    const double floor = 1e-3 * largest;

    MultiplicityByD ours, theirs;
    for (std::size_t j = 0; j < table.size(); ++j) {
      const std::array<int, 3> hkl = {static_cast<int>(table[j].h), static_cast<int>(table[j].k),
                                      static_cast<int>(table[j].l)};
      SCOPED_TRACE(::testing::Message() << hkl[0] << " " << hkl[1] << " " << hkl[2]);
      const auto found = reference.reflections.find(hkl);
      // Every generated reflection must appear in the fixture; SCOPED_TRACE above names the
      // failing indices.
      ASSERT_NE(found, reference.reflections.end()) << "reflection outside gemmi's range";
      const ReferenceReflection& r = found->second;
      // s is sin²θ, so Bragg's law gives d = λ / (2√s); for example, s = 0.25 with λ = 1.54056
      // gives d = 1.54056.
      const double d = job.WAVE / (2.0 * std::sqrt(static_cast<double>(table[j].s)));
      EXPECT_NEAR(d, r.d, 1e-5);
      // The tolerance is relative at 1e-4 but never tighter than the floor.
      EXPECT_NEAR(values[j].FSQ, r.fsq, std::max(1e-4 * r.fsq, floor));
      // Our side adds the generator's multiplicity for each listed reflection, while the reference
      // side counts each of its rows once. The sums per d agree only when the multiplicities cover
      // the reference rows.
      if (values[j].FSQ > floor) ours[DKey(r.d)] += static_cast<int>(values[j].MULT);
    }
    for (const auto& [hkl, r] : reference.reflections) {
      // The reference rows kept are those not absent, above the floor, and with d at least that of
      // the upper angle limit. The 1e-6 margin keeps a reflection sitting on the limit out.
      if (!r.absent && r.fsq > floor && r.d >= job.WAVE / (2.0 * std::sin(job.THMAX * M_PI / 180.0)) + 1e-6) {
        theirs[DKey(r.d)] += 1;
      }
    }
    EXPECT_EQ(ours, theirs);
  }
}

TEST(Stage2Reference, SiliconTwoTwoTwoIsExtinctAndTwoTwoZeroIsNot) {
  const std::vector<ReferenceJob> jobs = LoadReference();
  const auto si = std::find_if(jobs.begin(), jobs.end(), [](const ReferenceJob& r) { return r.name == "SI"; });
  ASSERT_NE(si, jobs.end());
  // Both reflections start with s = 0, and SinSquared fills s below before the intensities are
  // computed.
  std::vector<trmx::Reflection> table = {{2, 2, 2, 0}, {2, 2, 0, 0}};
  trmx::CellTerms terms;
  ASSERT_TRUE(trmx::SetUpCell(si->job, terms));
  for (auto& r : table) r.s = trmx::SinSquared(si->job, terms, r.h, r.k, r.l);
  std::vector<trmx::ReflectionValues> values;
  float imax = 0;
  ASSERT_EQ(trmx::ComputeIntensities(si->job, table, values, imax), trmx::StepResult::Done);
  // 222 must come out below a millionth of 220, so the structure factor itself extinguishes it,
  // independent of any absence code.
  EXPECT_LT(values[0].FSQ, 1e-6 * values[1].FSQ);
  // 220 is checked against its fixture row, and at() requires that row to exist.
  EXPECT_NEAR(values[1].FSQ, si->reflections.at({2, 2, 0}).fsq, 1e-4 * values[1].FSQ);
}

}  // namespace
}  // namespace kestrel::calc
