// Site multiplicity factors: special positions of the worked groups, centring, coordinates
// outside the cell, and atoms that no operation maps onto themselves.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calculator/stage1/symmetry.h"
#include "symmetry_test_support.h"

namespace kestrel::calc::zerk {
namespace {

using calc::testing::ParseOp;

int LatticeCodeOf(const std::string& word) { return static_cast<int>(LATCOD(word)); }

// A job with the operators of a symbol and one kind holding the given atoms.
JobBlock GroupJob(const char* symbol, const std::vector<std::array<float, 3>>& atoms) {
  JobBlock job;
  StartJob(job);
  const SpaceGroup g = SPGRP(symbol);
  EXPECT_TRUE(g.ok) << symbol;
  job.ICENT = g.centre;
  job.NSYM = g.count;
  for (int n = 1; n <= g.count; ++n) job.ops(n) = g.ops[static_cast<std::size_t>(n - 1)];
  job.ILATT = LatticeCodeOf(g.lattice);
  job.kinds(1).NATOM = static_cast<int>(atoms.size());
  for (std::size_t n = 0; n < atoms.size(); ++n) {
    Atom& a = job.atoms(1)(static_cast<int>(n + 1));
    a.x = atoms[n][0];
    a.y = atoms[n][1];
    a.z = atoms[n][2];
  }
  return job;
}

// Site factor = 1 / order of the site-symmetry group (International Tables, Wyckoff positions).
TEST(SymmetryMultip, SiteFactorsOfSpecialPositions) {
  struct Case {
    const char* name;
    const char* symbol;
    std::array<float, 3> xyz;
    float fmult;
  };
  const Case cases[] = {
      {"origin in P 21/C (-1)", "P 21/C", {0, 0, 0}, 0.5f},
      {"general position in P 21/C", "P 21/C", {0.1f, 0.2f, 0.3f}, 1.0f},
      {"Na of NaCl (m-3m)", "F M 3 M", {0, 0, 0}, 1.0f / 48.0f},
      {"Cl of NaCl (m-3m)", "F M 3 M", {0.5f, 0.5f, 0.5f}, 1.0f / 48.0f},
      {"Si of silicon (-43m)", "F D 3 M", {0.125f, 0.125f, 0.125f}, 1.0f / 24.0f},
      {"inversion image of the Si site", "F D 3 M", {0.875f, 0.875f, 0.875f}, 1.0f / 24.0f},
      {"origin of R -3 M, hexagonal axes (-3m)", "R -3 M", {0, 0, 0}, 1.0f / 12.0f},
      {"3-fold axis of R 3 M (3m)", "R 3 M", {0, 0, 0.3f}, 1.0f / 6.0f},
      {"6-fold axis of P 6/M M M at z = 1/2 (6/mmm)", "P 6/M M M", {0, 0, 0.5f}, 1.0f / 24.0f},
      {"origin of P 21 21 21 is a general position", "P 21 21 21", {0, 0, 0}, 1.0f},
      {"coordinate 1.5 is the site 0.5 (-1 at 1/2,0,0)", "P -1", {1.5f, 0, 0}, 0.5f},
      {"negative coordinate (-1 at 0,1/2,0)", "P -1", {0, -0.5f, 0}, 0.5f},
      {"coordinate 1.0 is the origin", "P -1", {1.0f, 1.0f, 0}, 0.5f},
  };
  for (const Case& c : cases) {
    JobBlock job = GroupJob(c.symbol, {c.xyz});
    RecordCollector listing;
    EXPECT_TRUE(MULTIP(job, listing)) << c.name;
    EXPECT_FLOAT_EQ(job.atoms(1)(1).FMULT, c.fmult) << c.name;
    EXPECT_TRUE(listing.records.empty()) << c.name;
  }
}

// The centring (1/2, 1/2, 1/2) maps the body centre onto the origin, not onto itself.
TEST(SymmetryMultip, BodyCentreWithTheIdentityAlone) {
  JobBlock job;
  StartJob(job);
  job.NSYM = 1;
  job.ILATT = 2;
  job.kinds(1).NATOM = 1;
  job.atoms(1)(1).x = job.atoms(1)(1).y = job.atoms(1)(1).z = 0.5f;
  RecordCollector listing;
  EXPECT_TRUE(MULTIP(job, listing));
  EXPECT_EQ(job.atoms(1)(1).FMULT, 1.0f);
}

// Operators from SY cards without the identity: no operation maps a general atom onto itself.
// Every such atom is reported, and the atoms between them still get their factor.
TEST(SymmetryMultip, AtomsMappedOntoThemselvesByNoOperation) {
  JobBlock job;
  StartJob(job);
  job.NSYM = 1;
  job.ops(1) = ParseOp("-x,-y,-z");
  job.NKIND = 2;
  job.kinds(1).NATOM = 2;
  job.atoms(1)(1).x = 0.1f;
  job.atoms(1)(2).x = 0.0f;  // the centre itself
  job.kinds(2).NATOM = 1;
  job.atoms(2)(1).y = 0.3f;
  RecordCollector listing;
  EXPECT_FALSE(MULTIP(job, listing));
  EXPECT_EQ(listing.records,
            (std::vector<std::string>{
                " WRONG MULTIPLICITY OF    1 TH ATOM OF TYPE    1 CHECK COORDINATES AND EQUIVALENT POSITIONS",
                " WRONG MULTIPLICITY OF    1 TH ATOM OF TYPE    2 CHECK COORDINATES AND EQUIVALENT POSITIONS"}));
  EXPECT_EQ(job.atoms(1)(2).FMULT, 1.0f);
}

}  // namespace
}  // namespace kestrel::calc::zerk
