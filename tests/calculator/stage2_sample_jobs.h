// Sample stage-2 jobs of the listing tests: rock salt, zincite with dispersion, a Guinier job.
#pragma once

#include "stage2_job_builder.h"

namespace kestrel::calc::testing {

// The 24 proper rotations of the cube (point group 432): signed permutation matrices with
// determinant +1, the identity first.
inline std::vector<Operator> CubicRotations() {
  std::vector<Operator> ops;
  const int perms[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
  const int parity[6] = {1, 1, 1, -1, -1, -1};
  for (int p = 0; p < 6; ++p) {
    for (int signs = 0; signs < 8; ++signs) {
      const int s[3] = {signs & 1 ? -1 : 1, signs & 2 ? -1 : 1, signs & 4 ? -1 : 1};
      if (s[0] * s[1] * s[2] * parity[p] != 1) continue;
      Operator op;
      for (std::size_t i = 0; i < 3; ++i) op.rot[i][static_cast<std::size_t>(perms[p][i])] = static_cast<float>(s[i]);
      ops.push_back(op);
    }
  }
  return ops;
}

// Rock salt in F m 3 m, Cu K-alpha1, layout 0, plot steps 1.
inline JobBlock NaclJob() {
  JobBlock job = MakeJob("SODIUM CHLORIDE, ROCK SALT", 5, {5.6402f, 0, 0, 0, 0, 0}, 1.54056f, 5.0f, 60.0f);
  SetSpaceGroup(job, "F M 3 M");
  job.ICENT = 1;
  job.ILATT = 4;
  job.LAUE = 2;
  job.NPLOT = 1;
  job.ops = CubicRotations();
  Kind na = TableKind("NA");
  na.atoms = {MakeAtom("NA", "N1", 0, 0, 0, 1.0f / 48.0f, 1.0f, 1.0f)};
  Kind cl = TableKind("CL");
  cl.atoms = {MakeAtom("CL", "C1", 0.5f, 0.5f, 0.5f, 1.0f / 48.0f, 1.0f, 0.8f)};
  job.kinds = {na, cl};
  return job;
}

// Zincite in P 63 m c with the Cu dispersion terms, layout 2, no plot.
inline JobBlock ZnoJob() {
  JobBlock job = MakeJob("ZINC OXIDE WITH DISPERSION", 6, {3.2498f, 0, 5.2066f, 0, 0, 0}, 1.54056f, 10.0f, 40.0f);
  SetSpaceGroup(job, "P 63 M C");
  job.LAUE = 2;
  job.LMODE = 2;
  job.ANOM = 1.0f;
  job.KHHL = 2;  // hhl with l = 2n
  job.K00L = 2;  // 00l with l = 2n
  // x,y,z; -y,x-y,z; -x+y,-x,z; -x,-y,z+1/2; y,-x+y,z+1/2; x-y,x,z+1/2; and the six mirrors.
  job.ops = {Op({0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}),         Op({0, 0, -1, 0}, {0, 1, -1, 0}, {0, 0, 0, 1}),
             Op({0, -1, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}),       Op({0, -1, 0, 0}, {0, 0, -1, 0}, {0.5f, 0, 0, 1}),
             Op({0, 0, 1, 0}, {0, -1, 1, 0}, {0.5f, 0, 0, 1}),     Op({0, 1, -1, 0}, {0, 1, 0, 0}, {0.5f, 0, 0, 1}),
             Op({0, 0, -1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}),       Op({0, -1, 1, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}),
             Op({0, 1, 0, 0}, {0, 1, -1, 0}, {0, 0, 0, 1}),        Op({0, 0, 1, 0}, {0, 1, 0, 0}, {0.5f, 0, 0, 1}),
             Op({0, 1, -1, 0}, {0, 0, -1, 0}, {0.5f, 0, 0, 1}),    Op({0, -1, 0, 0}, {0, -1, 1, 0}, {0.5f, 0, 0, 1})};
  Kind zn = TableKind("ZN");
  zn.DELFR = -1.609f;
  zn.DELFI = 0.679f;
  zn.atoms = {MakeAtom("ZN", "Z1", 1.0f / 3.0f, 2.0f / 3.0f, 0.0f, 1.0f / 6.0f, 1.0f, 0.6f)};
  Kind o = TableKind("O");
  o.DELFR = 0.047f;
  o.DELFI = 0.032f;
  o.atoms = {MakeAtom("O", "O1", 1.0f / 3.0f, 2.0f / 3.0f, 0.3819f, 1.0f / 6.0f, 1.0f, 0.7f)};
  job.kinds = {zn, o};
  return job;
}

// Caesium chloride in P m 3 m on a Guinier camera (geometry 3), layout 0, plot steps 2.
inline JobBlock GuinierJob() {
  JobBlock job = MakeJob("CAESIUM CHLORIDE, GUINIER CAMERA", 5, {4.123f, 0, 0, 0, 0, 0}, 1.54056f, 5.0f, 45.0f);
  job.ICENT = 1;
  job.LAUE = 2;
  job.IGEOM = 3;
  job.GEOTXT = "GN  ";
  job.NPLOT = 2;
  job.ops = CubicRotations();
  Kind cs = TableKind("CS");
  cs.atoms = {MakeAtom("CS", "C1", 0, 0, 0, 1.0f / 48.0f, 1.0f, 1.2f)};
  Kind cl = TableKind("CL");
  cl.atoms = {MakeAtom("CL", "C2", 0.5f, 0.5f, 0.5f, 1.0f / 48.0f, 1.0f, 1.5f)};
  job.kinds = {cs, cl};
  return job;
}

}  // namespace kestrel::calc::testing
