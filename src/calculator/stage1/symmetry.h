// Symmetry steps of a stage-1 job: equivalent-position cards, site multiplicities, reflection
// conditions and the space-group symbol interpreter.
//
// The driver calls each routine at one place: EQUIPT for an SY card, SPGRP for an SP card,
// MULTIP and EXTCON among the job-end steps.
#pragma once

#include <array>
#include <string>

#include "calculator/seqfile.h"
#include "calculator/stage1/jobblock.h"

namespace kestrel::calc::zerk {

// One parsed SY card: per row i (0-based here) the coefficients of x, y, z, the numerator and
// denominator digits of the translation as written (both 0 without translation) and the
// translation itself, signed as written and reduced into 0 <= t < 1.
struct EquivalentPosition {
  bool ok = false;  // false: the message is in the listing and the job fails
  std::array<std::array<int, 3>, 3> coef{};
  std::array<int, 3> numerator{};
  std::array<int, 3> denominator{};
  std::array<float, 3> translation{};
};

// Reads the 45-character card-text buffer (SY columns 7-51); every accepted character is
// replaced by a blank in the buffer.
EquivalentPosition EQUIPT(std::string& cardText, ListingSink& listing);

// Sets every atom's FMULT from ILATT, ICENT and the operators; false when an atom is mapped
// onto itself by no operation (one message per such atom is in the listing).
bool MULTIP(JobBlock& job, ListingSink& listing);

// Sets the seven reflection-condition codes, LAUE and the trigonal/hexagonal decision word
// from ICENT and operators 1..NSYM.
void EXTCON(JobBlock& job);

// The result of the space-group interpreter.
struct SpaceGroup {
  bool ok = true;            // false: `problem` is the listing line and the job fails
  std::string problem;
  int system = kTriclinic;   // cell system code
  int centre = 0;            // 1 centrosymmetric
  std::string lattice = "P   ";
  int count = 1;             // 1 .. 24
  std::array<Operator, kMaxOperators> ops{};
};

// Interprets the 36-character symbol text (SP columns 7-42).
SpaceGroup SPGRP(const std::string& symbol);

}  // namespace kestrel::calc::zerk
