// Symmetry steps of a stage-1 job, identity only: every card and symbol gives the identity.
//
// Placeholder until the equivalent-position parser, the site-multiplicity and reflection-
// condition steps and the space-group interpreter are in; a job then carries the identity
// alone, with every site factor 1 and no reflection condition.
#include "calculator/stage1/symmetry.h"

namespace kestrel::calc::zerk {

EquivalentPosition EQUIPT(std::string& cardText, ListingSink& listing) {
  (void)cardText;
  (void)listing;
  EquivalentPosition position;
  position.ok = true;
  for (int i = 0; i < 3; ++i) position.coef[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 1;
  return position;
}

bool MULTIP(JobBlock& job, ListingSink& listing) {
  (void)listing;
  for (int k = 1; k <= job.NKIND && k <= kMaxKinds; ++k) {
    for (int n = 1; n <= job.kinds(k).NATOM && n <= kMaxAtoms; ++n) job.atoms(k)(n).FMULT = 1.0f;
  }
  return true;
}

void EXTCON(JobBlock& job) {
  job.KH00 = job.K0K0 = job.K00L = job.KHHL = job.KH0L = job.KHK0 = job.K0KL = 1;
  job.LAUE = 1;
  job.hexagonalDecision = 3;
}

SpaceGroup SPGRP(const std::string& symbol) {
  SpaceGroup group;
  const std::size_t first = symbol.find_first_not_of(' ');
  if (first != std::string::npos) group.lattice = std::string(1, symbol[first]) + "   ";
  group.ops[0] = Operator::Identity();
  return group;
}

}  // namespace kestrel::calc::zerk
