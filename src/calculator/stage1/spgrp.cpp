// Space-group symbol interpreter: a Hermann-Mauguin symbol such as P 21/C or F D 3 M turned into
// its crystal system, centre flag, lattice letter and the symmetry operators of the standard
// setting (origin choice 2 for centric groups, hexagonal axes for R, unique axis b).
//
// The symbol is the lattice letter and up to three fields of up to four characters drawn from
// the digits, "-", "/" and A B C D M N. The family follows from the digits 3, 4 and 6; the
// operators are built per family from generators read off the fields, the screw and glide
// translations and fixed origin rules, and doubled by one extra generator where the symbol
// names a second set of directions. The centring translations and, for a centric group, the
// copies through the origin are not listed: they follow from the lattice code and the centre
// flag. While the symbol is read, translations are held exactly in 24ths of a cell edge.
//
// Symbols and settings: International Tables for Crystallography, Vol. A, T. Hahn (ed.), 1983,
// D. Reidel, Dordrecht. A symbol outside the alphabet, with a lattice letter other than
// P A B C I F R, more than three fields or a field of more than four characters, and a
// monoclinic symbol with unique axis a or c (stage 2 indexes monoclinic cells on b only) are
// refused with a listing line rather than read as some other group.
#include <array>
#include <cstddef>

#include "calculator/stage1/symmetry.h"

namespace kestrel::calc::zerk {

namespace {

// Every translation stays an integer count of 24ths while the symbol is read, so sums and
// doublings such as 1/3 + 1/3 stay exact. Run divides by kDen only when it copies the operators
// out.
constexpr int kDen = 24;  // translations in 24ths: 1/2 = 12, 1/3 = 8, 1/4 = 6, 1/6 = 4
constexpr int kHalf = 12;
constexpr int kQuarter = 6;
constexpr int kThreeQuarters = 18;
constexpr int kFields = 3;
constexpr int kFieldChars = 4;

// An operator under construction: integer rotation rows and a translation in 24ths. The
// translation may fall outside 0..23, negative or a whole cell or more, until Run reduces it.
struct Op24 {
  std::array<std::array<int, 3>, 3> r{};
  std::array<int, 3> t{};
};

// Pure rotation: the translation stays all zero from Op24's initializers.
Op24 Rotation(std::array<std::array<int, 3>, 3> r) {
  Op24 op;
  op.r = r;
  return op;
}

Op24 Identity24() { return Rotation({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}); }

// The diagonal operator with +1 everywhere but -1 at the axes given as true.
Op24 Diagonal(bool flipX, bool flipY, bool flipZ) {
  return Rotation({{{flipX ? -1 : 1, 0, 0}, {0, flipY ? -1 : 1, 0}, {0, 0, flipZ ? -1 : 1}}});
}

// a applied after b: rotation Ra.Rb, translation Ra.tb + ta.
Op24 After(const Op24& a, const Op24& b) {
  // Translations compose too. For example, the two-fold about z, diag(-1,-1,1) with t = (0,0,12),
  // after itself gives the identity rotation with t_z = 12 + 12 = 24, which Reduced later maps to
  // 0.
  Op24 c;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      int sum = 0;
      for (std::size_t k = 0; k < 3; ++k) sum += a.r[i][k] * b.r[k][j];
      c.r[i][j] = sum;
    }
    int t = a.t[i];
    for (std::size_t k = 0; k < 3; ++k) t += a.r[i][k] * b.t[k];
    c.t[i] = t;
  }
  return c;
}

int Reduced(int t) {
  // C++ % keeps the sign of the dividend, hence the correction: Reduced(-6) = -6 + 24 = 18, and
  // Reduced(48) = 0.
  t %= kDen;
  return t < 0 ? t + kDen : t;
}

// Axis i + d taken cyclically, axes numbered 1..3.
int Axis(int i, int d) { return (i - 1 + d) % 3 + 1; }

// Converts a 1-based axis or field number to an array index without a range check; every caller
// here passes 1..3.
std::size_t Ix(int axis) { return static_cast<std::size_t>(axis - 1); }

bool InAlphabet(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '/' || c == 'A' || c == 'B' || c == 'C' || c == 'D' ||
         c == 'M' || c == 'N';
}

bool IsLatticeLetter(char c) {
  return c == 'P' || c == 'A' || c == 'B' || c == 'C' || c == 'F' || c == 'I' || c == 'R';
}

// Run calls Read to split the symbol into fields, picks a family, and lets one family method fill
// ops_ from Op(1) onward and set count_. It then copies the first count_ operators out. Read
// appends to fields_ and nfields_ without clearing them, so an instance serves one symbol.
class Interpreter {
 public:
  SpaceGroup Run(const std::string& text);

 private:
  // Character p (1..4) of field f (1..3); 0 where the position is empty.
  char F(int f, int p) const {
    // Unset positions hold the zero that fields_ starts with, so the field "M" reads as 'M',0,0,0.
    // An out-of-range field or position also yields 0, which lets the rules probe field 3 of a
    // two-field symbol.
    if (f < 1 || f > kFields || p < 1 || p > kFieldChars) return 0;
    return fields_[Ix(f)][static_cast<std::size_t>(p - 1)];
  }
  bool Begins(int f, char c) const { return F(f, 1) == c; }
  bool BeginsScrew(int f) const { return F(f, 1) == '2' && F(f, 2) == '1'; }
  bool Holds(int f, char c) const {
    for (int p = 1; p <= kFieldChars; ++p) {
      if (F(f, p) == c) return true;
    }
    return false;
  }
  // Operators are numbered from 1 like the fields. Op(1) is the identity set in Run, and
  // FieldOp(f) is Op(f + 1).
  Op24& Op(int n) { return ops_[static_cast<std::size_t>(n - 1)]; }
  // The operator that belongs to field f in the orthorhombic and monoclinic families.
  Op24& FieldOp(int f) { return Op(f + 1); }

  bool Read(const std::string& text, std::string& problem);
  void Triclinic();
  bool Monoclinic(std::string& problem);
  void Orthorhombic();
  void OrthorhombicOrigin(bool anyD);
  void Tetragonal();
  void TrigonalHexagonal();
  void Cubic();
  void Double(int n, const Op24& generator);

  char lattice_ = 'P';
  std::array<std::array<char, kFieldChars>, kFields> fields_{};
  int nfields_ = 0;
  // Cleared by a '/' in Read or by the family rules: -1, -3, no 2 in any orthorhombic field, or a
  // cubic first field that is not a rotation. It becomes SpaceGroup::centre.
  bool acentric_ = true;
  std::array<Op24, kMaxOperators> ops_{};
  int count_ = 1;
};

// Example "P 21/C": lattice P, one field "21/C", and the '/' marks the group centric. The lattice
// letter may run straight into the first field, since length is 0 right after it. Only the first
// 36 characters are read.
bool Interpreter::Read(const std::string& text, std::string& problem) {
  const std::size_t end = text.size() < static_cast<std::size_t>(kSpaceGroupChars)
                              ? text.size()
                              : static_cast<std::size_t>(kSpaceGroupChars);
  std::size_t p = 0;
  while (p < end && text[p] == ' ') ++p;
  if (p == end) {
    problem = " SPACE GROUP SYMBOL IS BLANK";
    return false;
  }
  lattice_ = text[p++];
  if (!IsLatticeLetter(lattice_)) {
    problem = " LATTICE LETTER " + std::string(1, lattice_) + " OF THE SPACE GROUP SYMBOL NOT RECOGNIZED";
    return false;
  }
  int length = 0;  // characters of the field being read; 0 between fields
  for (; p < end; ++p) {
    const char c = text[p];
    if (c == ' ') {
      length = 0;
      continue;
    }
    if (!InAlphabet(c)) {
      problem = " CHARACTER " + std::string(1, c) + " IN THE SPACE GROUP SYMBOL NOT RECOGNIZED";
      return false;
    }
    if (length == 0) {
      if (++nfields_ > kFields) {
        problem = " MORE THAN 3 FIELDS IN THE SPACE GROUP SYMBOL";
        return false;
      }
    }
    if (++length > kFieldChars) {
      problem = " MORE THAN 4 CHARACTERS IN A FIELD OF THE SPACE GROUP SYMBOL";
      return false;
    }
    fields_[Ix(nfields_)][static_cast<std::size_t>(length - 1)] = c;
    if (c == '/') acentric_ = false;
  }
  if (nfields_ == 0) {
    problem = " SPACE GROUP SYMBOL WITHOUT SYMMETRY FIELDS";
    return false;
  }
  return true;
}

SpaceGroup Interpreter::Run(const std::string& text) {
  SpaceGroup group;
  // ops_ starts as zero matrices, and every family composes with Op(1), so the identity must be in
  // place first.
  ops_[0] = Identity24();
  if (!Read(text, group.problem)) {
    group.ok = false;
    return group;
  }
  group.lattice = std::string(1, lattice_) + "   ";

  // Family.
  int family = 0;
  // A 3 in field 2 means cubic (F D 3 M, P 4 3 2) and is tested first, since a cubic first field
  // carries no 3. Otherwise the first 3, 6 or 4 met in field 1 decides: in "43" the 4 gives
  // tetragonal.
  for (int p = 1; p <= kFieldChars; ++p) {
    if (F(2, p) == '3') family = 6;
  }
  for (int p = 1; family == 0 && p <= kFieldChars; ++p) {
    if (F(1, p) == '3' || F(1, p) == '6') family = 5;
    if (F(1, p) == '4') family = 4;
  }
  if (family == 0) {
    if (nfields_ == 1) {
      // One field without 3, 4 or 6: "1" or "-1" is triclinic, and anything else, such as "21/C",
      // is taken as the b-axis field of a monoclinic symbol.
      if (Begins(1, '1') || Begins(1, '-')) {
        family = 1;
      } else {
        // A short monoclinic symbol: unique axis b.
        fields_[1] = fields_[0];
        // The padded symbol reads as P 1 21/C 1 from here on, so Monoclinic finds its unique field
        // at position 2.
        fields_[0] = {'1', 0, 0, 0};
        fields_[2] = {'1', 0, 0, 0};
        nfields_ = 3;
        family = 2;
      }
    } else {
      // A leading 1 in field 1 or 2 marks a full monoclinic symbol: P 1 21/C 1 is accepted, while
      // P 21 1 1 is refused by Monoclinic. Other multi-field symbols, such as P N M A, are
      // orthorhombic.
      family = (Begins(1, '1') || Begins(2, '1')) ? 2 : 3;
    }
  }

  switch (family) {
    case 1:
      Triclinic();
      group.system = kTriclinic;
      break;
    case 2:
      if (!Monoclinic(group.problem)) {
        group.ok = false;
        return group;
      }
      group.system = kMonoclinic;
      break;
    case 3:
      Orthorhombic();
      group.system = kOrthorhombic;
      break;
    case 4:
      Tetragonal();
      group.system = kTetragonal;
      break;
    case 5:
      TrigonalHexagonal();
      // Trigonal and hexagonal groups both leave with the hexagonal code here.
      group.system = kHexagonal;
      break;
    default:
      Cubic();
      group.system = kCubic;
      break;
  }

  group.centre = acentric_ ? 0 : 1;
  group.count = count_;
  for (int n = 1; n <= count_; ++n) {
    const Op24& op = Op(n);
    Operator& out = group.ops[static_cast<std::size_t>(n - 1)];
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) out.rot[i][j] = static_cast<float>(op.r[i][j]);
      // Reduced first brings each count into 0..23, so 18 becomes 0.75 and -12 becomes 0.5.
      out.trn[i] = static_cast<float>(Reduced(op.t[i])) / static_cast<float>(kDen);
    }
  }
  return group;
}

void Interpreter::Triclinic() {
  // P -1 differs from P 1 only in the centre flag; its inversion comes from the centric copies.
  count_ = 1;
  if (Begins(1, '-')) acentric_ = false;
}

bool Interpreter::Monoclinic(std::string& problem) {
  count_ = 2;
  int u = 0;
  for (int f = 1; f <= nfields_; ++f) {
    // u ends as the last field not beginning with 1, which is field 2 after the padding Run gives
    // a one-field symbol.
    if (!Begins(f, '1')) u = f;
  }
  if (u != 2) {
    problem = " MONOCLINIC SPACE GROUP SYMBOL NOT IN THE SETTING WITH UNIQUE AXIS B";
    return false;
  }
  Op24& op = Op(2);
  // In "21/C" the stored operator is the screw -x, y+1/2, -z+1/2 (from the 21 and the C). Its copy
  // through the origin, x, -y+1/2, z+1/2 modulo 1, is the c-glide.
  if (Begins(u, '2')) {
    op = Diagonal(u != 1, u != 2, u != 3);
  } else {
    op = Diagonal(u == 1, u == 2, u == 3);
  }
  if (BeginsScrew(u)) op.t[Ix(u)] = kHalf;
  // Glide letters are taken from all three fields. An n in field 2 adds 1/2 along c and a, the
  // axes Axis(2,1) = 3 and Axis(2,2) = 1.
  for (int f = 1; f <= kFields; ++f) {
    for (int p = 1; p <= kFieldChars; ++p) {
      const char c = F(f, p);
      if (c == 'A') op.t[0] = kHalf;
      if (c == 'B') op.t[1] = kHalf;
      if (c == 'C') op.t[2] = kHalf;
      if (c == 'N') {
        op.t[Ix(Axis(f, 1))] = kHalf;
        op.t[Ix(Axis(f, 2))] = kHalf;
      }
    }
  }
  return true;
}

void Interpreter::Orthorhombic() {
  count_ = 4;
  bool anyTwoFold = false;
  for (int f = 1; f <= kFields; ++f) anyTwoFold = anyTwoFold || Begins(f, '2');
  // With no 2 anywhere, all fields are reflections and the group is centric. The generators are
  // then the three two-folds, and the glide letters still put their translations on them.
  if (!anyTwoFold) acentric_ = false;
  for (int i = 1; i <= kFields; ++i) {
    // Example P M M 2: Op(2) and Op(3) are the mirrors across a and b, and Op(4) is the two-fold
    // along c.
    const bool rotation = !anyTwoFold || Begins(i, '2');
    FieldOp(i) = rotation ? Diagonal(i != 1, i != 2, i != 3) : Diagonal(i == 1, i == 2, i == 3);
  }
  bool anyD = false;
  for (int i = 1; i <= kFields; ++i) {
    Op24& op = FieldOp(i);
    if (BeginsScrew(i)) op.t[Ix(i)] = kHalf;
    const int j = Axis(i, 1);
    const int k = Axis(i, 2);
    for (int p = 1; p <= kFieldChars; ++p) {
      const char c = F(i, p);
      if (c == 'A') op.t[0] = kHalf;
      if (c == 'B') op.t[1] = kHalf;
      if (c == 'C') op.t[2] = kHalf;
      if (c == 'N') {
        op.t[Ix(j)] = kHalf;
        op.t[Ix(k)] = kHalf;
      }
      if (c == 'D') {
        anyD = true;
        // A d puts 1/4 on the two axes across its field, and on the field's own axis only in an
        // acentric group such as F D D 2.
        if (acentric_) op.t[Ix(i)] = kQuarter;
        op.t[Ix(j)] = kQuarter;
        op.t[Ix(k)] = kQuarter;
      }
    }
  }
  OrthorhombicOrigin(anyD);
}

void Interpreter::OrthorhombicOrigin(bool anyD) {
  // A d-glide group keeps the translations set above; no origin rule applies.
  if (anyD) return;
  if (acentric_) {
    int reflections = 0;
    int u = 0;  // last axis whose operator is a rotation
    for (int i = 1; i <= kFields; ++i) {
      if (Begins(i, '2')) {
        u = i;
      } else {
        ++reflections;
      }
    }
    // Example P M N 21: x sums to 0 + 12 + 0 = 12 and z to 12 + 12 = 24. M before N makes
    // mirrorThenGlide true, so only x is corrected, on FieldOp(Axis(1,2)) = FieldOp(3), the 21,
    // which gets t_x = 1/2.
    if (reflections > 0) {
      const bool mirrorThenGlide = (Begins(1, 'M') && Begins(2, 'N')) || (Begins(2, 'M') && Begins(3, 'N')) ||
                                   (Begins(3, 'M') && Begins(1, 'N'));
      std::array<int, 3> sums{};
      for (int i = 1; i <= 3; ++i) {
        for (int f = 1; f <= kFields; ++f) sums[Ix(i)] += FieldOp(f).t[Ix(i)];
      }
      for (int i = 1; i <= 3; ++i) {
        const int sum = sums[Ix(i)];
        // A sum of 0 or of a whole cell needs no correction; any other sum sets 1/2 along that
        // axis.
        if (sum == 0 || sum == kDen) continue;
        if (mirrorThenGlide) {
          FieldOp(Axis(i, 2)).t[Ix(i)] = kHalf;
        } else {
          for (int f = 1; f <= kFields; ++f) {
            // u, the last field starting with 2, keeps its translation.
            if (f != u) FieldOp(f).t[Ix(i)] = kHalf;
          }
        }
      }
      return;
    }
    // Only two-folds and screws remain here; P 2 2 2, with no screw, keeps zero translations.
    int screws = 0;
    int screwAxis = 0;
    int plainAxis = 0;
    for (int i = 1; i <= kFields; ++i) {
      if (BeginsScrew(i)) {
        ++screws;
        screwAxis = i;
      } else {
        plainAxis = i;
      }
    }
    if (screws == 1) {
      // P 2 2 21: the b two-fold, FieldOp(Axis(3,2)) = FieldOp(2), gets 1/2 along c.
      FieldOp(Axis(screwAxis, 2)).t[Ix(screwAxis)] = kHalf;
    } else if (screws == 2) {
      // P 21 21 2: the plain field is 3, so the a operator gets 1/2 along b and the b operator
      // gets 1/2 along a.
      const int j = Axis(plainAxis, 1);
      const int k = Axis(plainAxis, 2);
      FieldOp(j).t[Ix(k)] = kHalf;
      FieldOp(k).t[Ix(j)] = kHalf;
    } else if (screws == 3) {
      // P 21 21 21: x+1/2, -y+1/2, -z; -x, y+1/2, -z+1/2; -x+1/2, -y, z+1/2.
      for (int i = 1; i <= kFields; ++i) FieldOp(i).t[Ix(Axis(i, 1))] = kHalf;
    }
    return;
  }
  // Centric.
  for (int i = 1; i <= 3; ++i) {
    // The two-fold along i takes as its axial translation the sum of the other two operators'
    // translations along i, a full 24 becoming 0. P N M A thereby gives x+1/2, -y+1/2, -z+1/2; -x,
    // y+1/2, -z; -x+1/2, -y, z+1/2.
    const int sum = FieldOp(Axis(i, 1)).t[Ix(i)] + FieldOp(Axis(i, 2)).t[Ix(i)];
    FieldOp(i).t[Ix(i)] = sum == kDen ? 0 : sum;
  }
  int fieldsWithM = 0;
  for (int f = 1; f <= kFields; ++f) fieldsWithM += Holds(f, 'M') ? 1 : 0;
  int centringAxis = 0;
  if (lattice_ == 'A') centringAxis = 1;
  if (lattice_ == 'B') centringAxis = 2;
  if (lattice_ == 'C') centringAxis = 3;
  bool shift = false;
  if (lattice_ == 'I' && fieldsWithM == 2) shift = true;
  if (centringAxis != 0 && (fieldsWithM == 1 || fieldsWithM == 2) && !Holds(centringAxis, 'M')) shift = true;
  if (!shift) return;
  std::array<int, 3> s = {kQuarter, kQuarter, kQuarter};
  if (centringAxis != 0) s[Ix(centringAxis)] = 0;
  // Each translation becomes t + s - R.s. For the c two-fold R = diag(-1,-1,1), and s = (6,6,6)
  // adds (12,12,0), that is 1/2 along a and b.
  for (int n = 1; n <= count_; ++n) {
    Op24& op = Op(n);
    for (std::size_t i = 0; i < 3; ++i) {
      int shifted = s[i];
      for (std::size_t j = 0; j < 3; ++j) shifted -= op.r[i][j] * s[j];
      op.t[i] += shifted;
    }
  }
}

void Interpreter::Tetragonal() {
  // Op(1) to Op(4) are the powers of Op(2); a three-field symbol doubles them to eight.
  count_ = nfields_ == 3 ? 8 : 4;
  Op24& op2 = Op(2);
  if (Begins(1, '-')) {
    op2 = Rotation({{{0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}});
  } else {
    // The four-fold -y, x, z takes its c translation from the screw digit: 41 gives 6, 42 gives
    // 12, 43 gives 18.
    op2 = Rotation({{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}});
    const char second = F(1, 2);
    if (second == '1') op2.t[2] = kQuarter;
    if (second == '2') op2.t[2] = kHalf;
    if (second == '3') op2.t[2] = kThreeQuarters;
    if (F(1, 3) == 'N' || (F(1, 4) == 'N' && nfields_ == 3)) op2.t[0] = kHalf;
    if ((F(1, 4) == 'N' && nfields_ == 1) || (second == '1' && acentric_ && lattice_ == 'I')) op2.t[1] = kHalf;
    if (second == '1' && !acentric_ && lattice_ == 'I') {
      op2.t[0] = nfields_ == 1 ? kThreeQuarters : kQuarter;
      op2.t[1] = nfields_ == 1 ? kQuarter : kThreeQuarters;
    } else if (F(2, 2) == '1' || (F(1, 4) != 'N' && Begins(2, 'N') && Begins(3, 'M'))) {
      op2.t[0] = kHalf;
      op2.t[1] = kHalf;
    }
  }
  Op24& op3 = Op(3);
  op3 = Rotation({{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}});
  // Op(3) is Op(2) applied twice, R.t + t written out with the zero terms dropped. Its rotation
  // -x, -y, z is the square of both 4 and -4, and 41 gives t_z = 6 + 6 = 12.
  op3.t[0] = op2.r[0][1] * op2.t[1] + op2.t[0];
  op3.t[1] = op2.r[1][0] * op2.t[0] + op2.t[1];
  op3.t[2] = op2.r[2][2] * op2.t[2] + op2.t[2];
  if (lattice_ == 'I' && Reduced(op3.t[0]) == kHalf && Reduced(op3.t[1]) == kHalf && Reduced(op3.t[2]) == kHalf) {
    op3.t = {0, 0, 0};
  }
  Op(4) = After(op2, op3);
  if (nfields_ != 3) return;

  Op24 generator;
  auto& v = generator.t;
  if (!acentric_) {
    // Centric: the mirror x -> -x with glides from field 2, plus 1/2 along a for an n in field 1.
    // A resulting 24 reduces to 0 in Run.
    generator = Diagonal(true, false, false);
    if (Begins(2, 'C') || Begins(2, 'N')) v[2] = kHalf;
    if (Begins(2, 'B') || Begins(2, 'N')) {
      v[0] = kHalf;
      v[1] = kHalf;
    }
    if (F(1, 3) == 'N' || F(1, 4) == 'N') v[0] += kHalf;
  } else if (Begins(2, '2') && Begins(3, '2')) {
    // The diagonal two-fold y, x, -z. It is shifted along c by 3/4, 1/2 or 1/4 for 41, 42 or 43,
    // unless field 2 is itself a screw or the lattice is I.
    generator = Rotation({{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}});
    const char second = F(1, 2);
    if (F(2, 2) == 0 && lattice_ != 'I' && second != 0) {
      if (second == '1') v[2] = kThreeQuarters;
      if (second == '2') v[2] = kHalf;
      if (second == '3') v[2] = kQuarter;
    }
  } else if (Begins(2, '2')) {
    // With a 2 only in field 2 (-4 2 M), the generator is the a two-fold x, -y, -z.
    generator = Diagonal(false, true, true);
    if (Begins(3, 'C')) v[2] = kHalf;
    if (Begins(3, 'D')) {
      v[2] = kQuarter;
      v[1] = kHalf;
    }
    if (F(2, 2) == '1') {
      v[0] = kHalf;
      v[1] = kHalf;
    }
  } else {
    // For 4 M M or -4 M 2, the generator is the mirror x -> -x with glides from field 2.
    generator = Diagonal(true, false, false);
    if (Begins(2, 'C') || Begins(2, 'N')) v[2] = kHalf;
    if (Begins(2, 'N') || Begins(2, 'B')) {
      v[0] = kHalf;
      v[1] = kHalf;
    }
  }
  Double(4, generator);
}

void Interpreter::TrigonalHexagonal() {
  if (Begins(1, '-') && F(1, 2) == '3') acentric_ = false;
  int n = 3;
  if (Begins(1, '6')) {
    n = 6;
    Op24& op2 = Op(2);
    // The six-fold x-y, x, z, where 6k gives k/6 (4k 24ths), and Op(3) to Op(6) are its successive
    // powers.
    op2 = Rotation({{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}});
    const char second = F(1, 2);
    if (second >= '1' && second <= '5') op2.t[2] = 4 * (second - '0');
    for (int k = 2; k <= 5; ++k) Op(k + 1) = After(op2, Op(k));
  } else {
    Op24& op2 = Op(2);
    // The three-fold -y, x-y, z, where 31 and 32 give 8 and 16. Op(3) is its square, with the
    // translation doubled and reduced.
    op2 = Rotation({{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}});
    if (F(1, 2) == '1') op2.t[2] = 8;
    if (F(1, 2) == '2') op2.t[2] = 16;
    Op24& op3 = Op(3);
    op3 = Rotation({{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}});
    op3.t[2] = Reduced(2 * op2.t[2]);
    if (Begins(1, '-') && F(1, 2) == '6') {
      n = 6;
      for (int k = 1; k <= 3; ++k) {
        // For -6, the first three operators are repeated with z and its translation negated; the
        // identity yields the mirror x, y, -z.
        Op(k + 3) = Op(k);
        Op(k + 3).r[2][2] = -Op(k).r[2][2];
        Op(k + 3).t[2] = -Op(k).t[2];
      }
    }
    if (nfields_ > 1 && (Begins(2, 'C') || Begins(3, 'C'))) {
      // A c glide in field 2 or 3 sets 1/2 along c on Op(4) to Op(6).
      for (int k = 4; k <= 6; ++k) Op(k).t[2] = kHalf;
    }
  }
  count_ = n;
  if (nfields_ == 1) return;

  // For example, 31 gives 16 (2/3) and 61 gives 8 (1/3).
  const int twiceScrew = Reduced(2 * Op(2).t[2]);
  Op24 generator;
  // With field 2 starting with 1 (P 3 1 2, P 3 1 C), the generator is the two-fold -y, -x, -z, or
  // the mirror y, x, z with an optional c glide.
  if (Begins(2, '1')) {
    if (Begins(3, '2')) {
      generator = Rotation({{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}});
      generator.t[2] = twiceScrew;
    } else {
      generator = Rotation({{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}});
      if (Begins(3, 'C')) generator.t[2] = kHalf;
    }
  } else if (Begins(2, '2')) {
    // The two-fold y, x, -z, without a c shift for 31 and 32.
    generator = Rotation({{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}});
    const bool threeFoldScrew = Begins(1, '3') && (F(1, 2) == '1' || F(1, 2) == '2');
    generator.t[2] = threeFoldScrew ? 0 : twiceScrew;
  } else {
    // A mirror in field 2 gives -y, -x, z, with 1/2 along c for a c glide.
    generator = Rotation({{{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}});
    if (Begins(2, 'C')) generator.t[2] = kHalf;
  }
  // Doubling the first three operators (3, -3) or the first six gives 6 or 12.
  const int half = (Begins(1, '3') || (Begins(1, '-') && F(1, 2) == '3')) ? 3 : 6;
  Double(half, generator);
}

void Interpreter::Cubic() {
  // The identity and the a, b, c two-folds become 12 through the three-fold copies; a three-field
  // symbol doubles them to 24.
  count_ = nfields_ == 3 ? 24 : 12;
  // A first field such as M, N, D or A (F M 3 M, I A 3 D) makes the group centric.
  if (!Begins(1, '2') && !Begins(1, '4') && !Begins(1, '-')) acentric_ = false;
  const bool primitiveScrews = lattice_ != 'F' && (Begins(1, 'A') || Begins(3, 'D') || F(1, 2) == '3' ||
                                                   F(1, 2) == '1');
  for (int i = 1; i <= 3; ++i) {
    Op24& op = Op(i + 1);
    op = Diagonal(i != 1, i != 2, i != 3);
    const int j = Axis(i, 1);
    const int k = Axis(i, 2);
    if (Begins(1, 'N')) {
      op.t[Ix(j)] = kHalf;
      op.t[Ix(k)] = kHalf;
    }
    if (Begins(1, 'D')) {
      op.t[Ix(j)] = kQuarter;
      op.t[Ix(k)] = kQuarter;
    }
    // P 21 3: the a two-fold gets 1/2 along a and b, giving x+1/2, -y+1/2, -z.
    if (primitiveScrews) {
      op.t[Ix(i)] = kHalf;
      op.t[Ix(j)] = kHalf;
    }
  }
  // Row r takes row r+1 (up) or r+2 (down) of Op(k), which applies the three-fold x, y, z -> y, z,
  // x once or twice after it; the identity yields y, z, x and z, x, y.
  for (int k = 1; k <= 4; ++k) {
    const Op24& old = Op(k);
    Op24 up;
    Op24 down;
    for (int r = 1; r <= 3; ++r) {
      up.r[Ix(r)] = old.r[Ix(Axis(r, 1))];
      up.t[Ix(r)] = old.t[Ix(Axis(r, 1))];
      down.r[Ix(r)] = old.r[Ix(Axis(r, 2))];
      down.t[Ix(r)] = old.t[Ix(Axis(r, 2))];
    }
    Op(k + 4) = up;
    Op(k + 8) = down;
  }
  if (nfields_ != 3) return;

  // The face-diagonal generator: the two-fold y, x, -z when field 3 starts with 2, otherwise the
  // mirror y, x, z.
  Op24 generator = Begins(3, '2') ? Rotation({{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}})
                                  : Rotation({{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}});
  auto& v = generator.t;
  const char second = F(1, 2);
  if (Begins(3, 'C')) v[2] = kHalf;
  // A c gives 1/2 on c. An n or 42 gives 1/2 on all axes, and a d, 41 or 43 gives 1/4 on all axes;
  // 41 and 43 then take 3/4 components by lattice below.
  for (std::size_t i = 0; i < 3; ++i) {
    if (Begins(3, 'N') || second == '2') v[i] = kHalf;
    if (Begins(3, 'D') || second == '1' || second == '3') v[i] = kQuarter;
  }
  if (second == '1' && lattice_ == 'P') v[0] = kThreeQuarters;
  if ((second == '1' && lattice_ == 'I') || (second == '3' && lattice_ == 'P')) {
    v[1] = kThreeQuarters;
    v[2] = kThreeQuarters;
  }
  Double(12, generator);
}

void Interpreter::Double(int n, const Op24& generator) {
  // Op(n+1) to Op(2n) become the generator applied after Op(1) to Op(n). The loop stops at the end
  // of the 24-operator array.
  for (int k = 1; k <= n && n + k <= kMaxOperators; ++k) Op(n + k) = After(generator, Op(k));
  count_ = 2 * n;
}

}  // namespace

// A refused symbol comes back with ok false and the reason in problem. Otherwise lattice, system,
// centre, count and ops are filled, with translations in 0 <= t < 1.
SpaceGroup SPGRP(const std::string& symbol) {
  Interpreter interpreter;  // all working data start afresh for every symbol
  return interpreter.Run(symbol);
}

}  // namespace kestrel::calc::zerk
