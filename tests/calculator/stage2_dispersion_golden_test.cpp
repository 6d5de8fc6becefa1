// Layout 1 of an acentric structure with anomalous dispersion against a table computed from the
// listing's rules by tools/zns_dispersion_layout1.py (not from this program's output).
#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "calc_test_support.h"
#include "stage2_sample_jobs.h"

namespace kestrel::calc {
namespace {

using namespace testing;  // NOLINT

// Zinc blende with Zn at the origin and S at 1/4 1/4 1/4 of an F cell, the identity as the one
// operator, f' and f'' of Cu radiation as the script gives them.
JobBlock ZincBlendeJob() {
  JobBlock job = MakeJob("ZINC BLENDE WITH DISPERSION", 5, {5.4093f, 0, 0, 0, 0, 0}, 1.54056f, 5.0f, 40.0f);
  job.ILATT = 4;
  job.LAUE = 2;
  job.LMODE = 1;
  job.ANOM = 1.0f;
  job.ops = {Identity()};
  Kind zn = TableKind("ZN");
  zn.DELFR = -1.612f;
  zn.DELFI = 0.678f;
  zn.atoms = {MakeAtom("ZN", "Z1", 0, 0, 0, 1.0f, 1.0f, 0.5f)};
  Kind s = TableKind("S");
  s.DELFR = 0.319f;
  s.DELFI = 0.557f;
  s.atoms = {MakeAtom("S", "S1", 0.25f, 0.25f, 0.25f, 1.0f, 1.0f, 0.6f)};
  job.kinds = {zn, s};
  return job;
}

std::vector<std::string> FixtureLines(const std::string& name) {
  std::ifstream in(std::string(KESTREL_CALC_FIXTURES) + "/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Stage2DispersionGolden, Layout1ListsAWithBPlusAndFPlus) {
  const std::vector<std::string> expected = FixtureLines("zns_dispersion_layout1.txt");
  ASSERT_EQ(expected.size(), 9u);
  const Stage2Run run = RunStage2(IntermediateBytes({ZincBlendeJob()}));
  ASSERT_TRUE(run.status.completed);
  const auto header = std::find(run.listing.begin(), run.listing.end(), expected.front());
  ASSERT_NE(header, run.listing.end()) << Joined(run.listing);
  ASSERT_GE(run.listing.end() - header, 10);
  EXPECT_EQ(*(header + 1), "");
  for (std::size_t i = 1; i < expected.size(); ++i) {
    EXPECT_EQ(*(header + 1 + static_cast<std::ptrdiff_t>(i)), expected[i]) << "row " << i;
  }
}

}  // namespace
}  // namespace kestrel::calc
