// The stage-1 job block: one crystal structure and the conditions of its powder pattern.
//
// Fields marked "kept" survive from one job of a call to the next; StartJob resets the rest to
// their defaults. Every call of the stage starts from a fresh block (NewCallBlock), so nothing
// passes from one call to the next. Text items are 4-character words, blank-padded.
#pragma once

#include <array>
#include <string>

#include "calculator/scattering_tables.h"
#include "platform/array1.h"

namespace kestrel::calc::zerk {

constexpr int kMaxKinds = 8;      // atom kinds per job
constexpr int kMaxAtoms = 50;     // atoms per kind
constexpr int kMaxOperators = 24; // symmetry operators per job
constexpr int kTitleChars = 74;   // TI card columns 7-80
constexpr int kCardTextChars = 45;
constexpr int kSpaceGroupChars = 36;

// Cell system codes (ISYST).
enum CellSystem : int {
  kMonoclinic = 1,
  kOrthorhombic = 2,
  kTrigonal = 3,
  kTetragonal = 4,
  kCubic = 5,
  kHexagonal = 6,
  kTriclinic = 7,
};

// One symmetry operator: coordinate i of the image of (x, y, z) is
// R(i,1)*x + R(i,2)*y + R(i,3)*z + T(i); indices run 1..3 and are checked.
struct Operator {
  std::array<std::array<float, 3>, 3> rot{};
  std::array<float, 3> trn{};
  float& R(int i, int j) { return rot.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1)); }
  float R(int i, int j) const { return rot.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1)); }
  float& T(int i) { return trn.at(static_cast<std::size_t>(i - 1)); }
  float T(int i) const { return trn.at(static_cast<std::size_t>(i - 1)); }
  static Operator Identity() {
    Operator op;
    for (int i = 1; i <= 3; ++i) op.R(i, i) = 1.0f;
    return op;
  }
  bool operator==(const Operator&) const = default;
};

struct Atom {
  std::string LABEL = "    ";
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float BTEMP = 0.0f;  // Å²
  float OCCUP = 0.0f;
  float FMULT = 0.0f;  // 1 / number of operations mapping the atom onto itself
};

struct Kind {
  std::string SYMBOL = "BBBB";
  int NATOM = 0;
  float DELFR = 0.0f;  // f'
  float DELFI = 0.0f;  // f''
  ScatteringFactors SF;  // SFA, SFB, SFC
  float BNEUT = 0.0f;  // 1E-12 cm
};

struct JobBlock {
  // Kept between jobs.
  std::string TITLE = std::string(kTitleChars, ' ');
  std::array<float, 6> CELL{};  // a, b, c (Å), alpha, beta, gamma (degrees); a is reset
  int cellSystem = 0;
  std::string GEOTXT = "    ";
  std::string cardText = std::string(kCardTextChars, ' ');  // first 36 reset: SGTEXT
  int LMODE = 0;
  Array1<Array1<Atom, kMaxAtoms>, kMaxKinds> atoms;  // kind, atom

  // Reset at the start of every job.
  std::string centreLetter = "A   ";
  std::string latticeLetter = "P   ";
  int ICENT = 0;
  int NSYM = 0;
  Array1<Operator, kMaxOperators> ops;
  std::string ANODE = "CU  ";
  float WAVE = 1.5418f;  // Å
  float THMIN = 0.0f;    // degrees theta
  float THMAX = 89.0f;
  std::string modeLetter = "    ";
  int NPLOT = 2;
  std::string dispersionSwitch = "    ";  // blank: correct for anomalous dispersion
  int SGGIVEN = 0;
  int spaceGroupSystem = 0;
  int NKIND = 1;
  Array1<Kind, kMaxKinds> kinds;
  int KH00 = 1, K0K0 = 1, K00L = 1, KHHL = 1, KH0L = 1, KHK0 = 1, K0KL = 1;
  int LAUE = 1;
  int hexagonalDecision = 3;

  // Derived at the end of the job.
  int IGEOM = 0;
  int ILATT = 1;
  float ANOM = 0.0f;
  int ISYST = 0;

  std::string SGTEXT() const { return cardText.substr(0, kSpaceGroupChars); }
};

// Resets the job fields that do not carry over to the next job.
inline void StartJob(JobBlock& job) {
  job.CELL[0] = 0.0f;
  job.centreLetter = "A   ";
  job.latticeLetter = "P   ";
  job.ICENT = 0;
  job.NSYM = 0;
  job.ops.fill(Operator{});
  job.ops(1) = Operator::Identity();
  job.ANODE = "CU  ";
  job.WAVE = 1.5418f;
  job.THMIN = 0.0f;
  job.THMAX = 89.0f;
  job.modeLetter = "    ";
  job.NPLOT = 2;
  job.dispersionSwitch = "    ";
  job.SGGIVEN = 0;
  job.spaceGroupSystem = 0;
  job.cardText.replace(0, kSpaceGroupChars, std::string(kSpaceGroupChars, ' '));
  job.NKIND = 1;
  job.kinds.fill(Kind{});
  job.KH00 = job.K0K0 = job.K00L = job.KHHL = job.KH0L = job.KHK0 = job.K0KL = 1;
  job.LAUE = 1;
  job.hexagonalDecision = 3;
  job.IGEOM = 0;
  job.ILATT = 1;
  job.ANOM = 0.0f;
  job.ISYST = 0;
}

}  // namespace kestrel::calc::zerk
