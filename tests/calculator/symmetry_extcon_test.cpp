// Reflection-condition codes: the worked groups, the trigonal/hexagonal decision, and for all
// 230 groups that the codes, applied as the reflection generator applies them, never drop a
// reflection that the group's operators (gemmi's sets) allow.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calculator/stage1/symmetry.h"
#include "symmetry_test_support.h"

namespace kestrel::calc::zerk {
namespace {

using calc::testing::Op24;
using calc::testing::OpSet;

JobBlock JobOf(const SpaceGroup& g) {
  JobBlock job;
  StartJob(job);
  job.ICENT = g.centre;
  job.NSYM = g.count;
  for (int n = 1; n <= g.count; ++n) job.ops(n) = g.ops[static_cast<std::size_t>(n - 1)];
  return job;
}

struct Codes {
  int KH00, K0K0, K00L, KHHL, KH0L, KHK0, K0KL, LAUE, decision;
};

Codes CodesOf(const JobBlock& j) {
  return {j.KH00, j.K0K0, j.K00L, j.KHHL, j.KH0L, j.KHK0, j.K0KL, j.LAUE, j.hexagonalDecision};
}

std::string CodesText(const Codes& c) {
  return "KH00 " + std::to_string(c.KH00) + " K0K0 " + std::to_string(c.K0K0) + " K00L " + std::to_string(c.K00L) +
         " KHHL " + std::to_string(c.KHHL) + " KH0L " + std::to_string(c.KH0L) + " KHK0 " + std::to_string(c.KHK0) +
         " K0KL " + std::to_string(c.K0KL) + " LAUE " + std::to_string(c.LAUE) + " word " + std::to_string(c.decision);
}

TEST(SymmetryExtcon, CodesOfTheWorkedGroups) {
  struct Case {
    const char* symbol;
    Codes codes;
  };
  const Case cases[] = {
      // Screw axes along all three axes, no glide plane.
      {"P 21 21 21", {2, 2, 2, 1, 1, 1, 1, 1, 3}},
      // 63 screw (00l: l = 2n), x and y exchanged, a six-fold operator.
      {"P 63/M M C", {1, 1, 2, 2, 1, 1, 1, 2, 6}},
      // Three-fold axes only: stays trigonal. The c-glides (x, x - y, z + 1/2) and
      // (-y, -x, z + 1/2) give h0l and 0kl with l = 2n, and so 00l with l = 2n.
      {"R -3 C", {1, 1, 2, 1, 3, 1, 3, 2, 3}},
      // c-glide across b: h0l with l = 2n (00l with it); 21 along b: 0k0 with k = 2n.
      {"P 21/C", {1, 2, 2, 1, 3, 1, 1, 1, 3}},
      // n-glide across a, a-glide across c (Pnma: 0kl k+l = 2n, hk0 h = 2n).
      {"P N M A", {2, 2, 2, 1, 1, 5, 2, 1, 3}},
      // Four-fold screw 41 with its quarter translation, no condition on h00 (International
      // Tables: 00l l = 4n only).
      {"P 41 2 2", {1, 1, 4, 1, 1, 1, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    const SpaceGroup g = SPGRP(c.symbol);
    ASSERT_TRUE(g.ok) << c.symbol;
    JobBlock job = JobOf(g);
    EXTCON(job);
    const Codes got = CodesOf(job);
    EXPECT_EQ(CodesText(got), CodesText(c.codes)) << c.symbol;
  }
}

// The decision word needs the six-fold rotation (x - y, x, z) itself; its inverse (y, -x + y, z)
// does not count, nor does any three-fold operator.
TEST(SymmetryExtcon, HexagonalDecisionNeedsTheSixFoldRotation) {
  struct Case {
    const char* name;
    std::vector<std::string> ops;
    int icent;
    int decision;
  };
  const Case cases[] = {
      {"six-fold", {"x,y,z", "x-y,x,z"}, 0, 6},
      {"six-fold as the copy through the origin", {"x,y,z", "-x+y,-x,-z"}, 1, 6},
      {"inverse six-fold", {"x,y,z", "y,-x+y,z"}, 0, 3},
      {"three-fold", {"x,y,z", "-y,x-y,z", "-x+y,-x,z"}, 1, 3},
  };
  for (const Case& c : cases) {
    JobBlock job;
    StartJob(job);
    job.ICENT = c.icent;
    job.NSYM = static_cast<int>(c.ops.size());
    for (std::size_t n = 0; n < c.ops.size(); ++n) job.ops(static_cast<int>(n + 1)) = calc::testing::ParseOp(c.ops[n]);
    EXTCON(job);
    EXPECT_EQ(job.hexagonalDecision, c.decision) << c.name;
  }
}

// ---- The reflection generator's accept step, copied here so the codes are judged as used. ----

bool Divisible(int x, int n) { return x % n == 0; }

// Lattice, zone and axis conditions of one working triple; `stop` is set for a code the
// generator treats as an internal inconsistency.
bool Accept(const JobBlock& j, int ilatt, int isyst, int h, int k, int l, bool& stop) {
  switch (ilatt) {
    case 1: break;
    case 3: if (!Divisible(-h + k + l, 3)) return false; break;
    case 4: if (!Divisible(h + k, 2) || !Divisible(k + l, 2)) return false; break;
    case 5: if (!Divisible(k + l, 2)) return false; break;
    case 6: if (!Divisible(h + l, 2)) return false; break;
    case 7: if (!Divisible(h + k, 2)) return false; break;
    default: if (!Divisible(h + k + l, 2)) return false; break;
  }
  auto zone = [](int code, int a, int b) {  // (first index, second index) of the zone
    if (code == 2 || code == 4) return Divisible(a + b, code);
    if (code == 3) return Divisible(b, 2);
    if (code == 5) return Divisible(a, 2);
    return true;
  };
  if (l == 0 && !zone(j.KHK0, h, k)) return false;
  if (h == 0 && !zone(j.K0KL, k, l)) return false;
  if (k == 0 && !zone(j.KH0L, h, l)) return false;
  if (k == h) {
    if (j.KHHL == 2 && !Divisible(l, 2)) return false;
    if (j.KHHL == 3 && !Divisible(2 * h + l, 4)) return false;
  }
  if (l == k && k != h && isyst == 5) {
    if (j.KHHL == 2 && !Divisible(h, 2)) return false;
    if (j.KHHL == 3 && !Divisible(2 * k + h, 4)) return false;
  }
  if (k == 0 && l == 0) {
    if (j.KH00 == 3) stop = true;
    if ((j.KH00 == 2 || j.KH00 == 4) && !Divisible(h, j.KH00)) return false;
  }
  if (h == 0 && l == 0) {
    if (j.K0K0 == 3) stop = true;
    if ((j.K0K0 == 2 || j.K0K0 == 4) && !Divisible(k, 2)) return false;
  }
  if (h == 0 && k == 0) {
    if (j.K00L == 5) stop = true;
    if ((j.K00L == 2 || j.K00L == 3 || j.K00L == 4 || j.K00L == 6) && !Divisible(l, j.K00L)) return false;
  }
  return true;
}

// The candidates (H, K, L) the generator sends to the accept step, by crystal system, with
// indices up to `m` in size.
std::vector<std::array<int, 3>> Candidates(int isyst, int m) {
  std::vector<std::array<int, 3>> list;
  for (int h = -m; h <= m; ++h) {
    for (int k = -m; k <= m; ++k) {
      for (int l = -m; l <= m; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const int zeros = (h == 0) + (k == 0) + (l == 0);
        bool take = false;
        switch (isyst) {
          case 2: take = h >= 0 && k >= 0 && l >= 0; break;
          case 4:
          case 6: take = h >= k && k >= 0 && l >= 0; break;
          case 5: take = h >= k && k >= l && l >= 0; break;
          case 3: take = (h >= 0 && k >= 0 && l >= 0 && !(h == 0 && l == 0)) || (h >= 1 && k >= 1 && l <= -1); break;
          case 1: take = (h >= 0 && k >= 0 && l >= 0) || (h >= 1 && k >= 0 && l <= -1); break;
          default:
            take = (h >= 0 && k >= 0 && l >= 0) || (h >= 0 && k >= 0 && l <= -1 && zeros < 2) ||
                   (h >= 1 && k <= -1 && l >= 0 && zeros < 2) || (h >= 1 && k <= -1 && l <= -1);
            break;
        }
        if (take) list.push_back({h, k, l});
      }
    }
  }
  return list;
}

// A reflection is systematically absent when an operation leaves its indices unchanged and
// shifts by a translation with a non-integer phase.
bool Absent(const OpSet& ops, int h, int k, int l) {
  const int hkl[3] = {h, k, l};
  for (const Op24& op : ops) {
    bool fixed = true;
    for (int j = 0; j < 3 && fixed; ++j) {
      int sum = 0;
      for (int i = 0; i < 3; ++i) sum += hkl[i] * op[static_cast<std::size_t>(3 * i + j)];
      fixed = sum == hkl[j];
    }
    if (!fixed) continue;
    const int phase = h * op[9] + k * op[10] + l * op[11];
    if (phase % 24 != 0) return true;
  }
  return false;
}

int LatticeCode(char letter) {
  switch (letter) {
    case 'I': return 2;
    case 'R': return 3;
    case 'F': return 4;
    case 'A': return 5;
    case 'B': return 6;
    case 'C': return 7;
    default: return 1;
  }
}

TEST(SymmetryExtcon, NoAllowedReflectionIsDroppedInAnyGroup) {
  const auto groups = calc::testing::ReadReferenceGroups(std::string(KESTREL_CALC_FIXTURES) + "/symmetry_groups.txt");
  ASSERT_EQ(groups.size(), 230u);
  constexpr int kIndexLimit = 8;
  for (const auto& ref : groups) {
    const SpaceGroup g = SPGRP(ref.shortSymbol);
    ASSERT_TRUE(g.ok) << ref.shortSymbol;
    JobBlock job = JobOf(g);
    EXTCON(job);
    const int isyst = g.system == kHexagonal ? job.hexagonalDecision : g.system;
    const int ilatt = LatticeCode(g.lattice[0]);
    // The six-fold groups are the hexagonal ones (168-194), all others with system 6 trigonal.
    if (g.system == kHexagonal) {
      EXPECT_EQ(isyst, ref.number >= 168 ? 6 : 3) << ref.shortSymbol;
    }
    int dropped = 0;
    std::string example;
    for (const auto& c : Candidates(isyst, kIndexLimit)) {
      std::array<int, 3> t = c;
      for (int attempt = 0; attempt < 2; ++attempt) {
        bool stop = false;
        const bool accepted = Accept(job, ilatt, isyst, t[0], t[1], t[2], stop);
        EXPECT_FALSE(stop) << ref.shortSymbol << ": a condition code the generator cannot apply";
        if (!accepted && !Absent(ref.ops, t[0], t[1], t[2])) {
          if (dropped++ == 0) example = std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]);
        }
        // The swap step: the generator tries (K, H, L) too where the Laue group does not make
        // it equivalent.
        const bool swap = job.LAUE != 2 && attempt == 0 &&
                          (((isyst == 4 || isyst == 6) && 0 < c[1] && c[1] < c[0]) ||
                           (isyst == 5 && c[2] < c[1] && c[1] < c[0]));
        if (!swap) break;
        t = {c[1], c[0], c[2]};
      }
    }
    EXPECT_EQ(dropped, 0) << ref.number << " " << ref.shortSymbol << " drops allowed reflections, first " << example
                          << "; " << CodesText(CodesOf(job));
  }
}

}  // namespace
}  // namespace kestrel::calc::zerk
