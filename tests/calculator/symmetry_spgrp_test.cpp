// Space-group symbol interpreter: the operator lists of the worked symbols, all 230 groups
// against gemmi's operator sets, and symbols that are refused.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calculator/stage1/symmetry.h"
#include "symmetry_test_support.h"

namespace kestrel::calc::zerk {
namespace {

using calc::testing::Expand;
using calc::testing::OpText;
using calc::testing::ParseOp;

// Formats the first g.count operators one per line, indented and in parentheses, so that a failing
// expectation prints the whole list the interpreter gave.
std::string ListText(const SpaceGroup& g) {
  std::string text;
  for (int n = 0; n < g.count; ++n) text += "  (" + OpText(g.ops[static_cast<std::size_t>(n)]) + ")\n";
  return text;
}

// Operator lists as the interpreter must give them, in order (worked out by hand from the
// symbol rules; the same operators as the International Tables settings).
TEST(SymmetrySpgrp, WorkedSymbolsGiveTheirOperatorLists) {
  struct Case {
    const char* symbol;
    int centre;
    int system;
    std::vector<std::string> ops;  // the first ops.size() operators
    // Codes as these cases and CrystalSystemCodesOfTheFamilies use them: 7 triclinic, 1
    // monoclinic, 2 orthorhombic, 4 tetragonal, 6 trigonal and hexagonal, 5 cubic; centre 1 marks
    // a centric group.
    int count;                     // operator count; 0: ops.size()
  };
  // Centric groups list no inverted copies and centred groups no centring copies, so "P -1" is the
  // identity alone and "C 2/C" has two operators; the last two cases show that a missing space and
  // a full monoclinic symbol give the operators of "P 21/C".
  const Case cases[] = {
      {"P 1", 0, 7, {"x,y,z"}, 0},
      {"P -1", 1, 7, {"x,y,z"}, 0},
      {"P 21/C", 1, 1, {"x,y,z", "-x,y+1/2,-z+1/2"}, 0},
      {"P 2/N", 1, 1, {"x,y,z", "-x+1/2,y,-z+1/2"}, 0},
      {"C 2/C", 1, 1, {"x,y,z", "-x,y,-z+1/2"}, 0},
      {"P 21 21 21", 0, 2, {"x,y,z", "x+1/2,-y+1/2,-z", "-x,y+1/2,-z+1/2", "-x+1/2,-y,z+1/2"}, 0},
      {"P 21 21 2", 0, 2, {"x,y,z", "x+1/2,-y+1/2,-z", "-x+1/2,y+1/2,-z", "-x,-y,z"}, 0},
      {"P M N 21", 0, 2, {"x,y,z", "-x,y,z", "x+1/2,-y,z+1/2", "-x+1/2,-y,z+1/2"}, 0},
      {"P N M A", 1, 2, {"x,y,z", "x+1/2,-y+1/2,-z+1/2", "-x,y+1/2,-z", "-x+1/2,-y,z+1/2"}, 0},
      {"C M C M", 1, 2, {"x,y,z", "x,-y,-z", "-x,y,-z+1/2", "-x,-y,z+1/2"}, 0},
      {"C M C A", 1, 2, {"x,y,z", "x+1/2,-y+1/2,-z", "-x+1/2,y,-z+1/2", "-x,-y+1/2,z+1/2"}, 0},
      {"I M M A", 1, 2, {"x,y,z", "x+1/2,-y+1/2,-z+1/2", "-x+1/2,y,-z+1/2", "-x,-y+1/2,z"}, 0},
      {"F D D D", 1, 2, {"x,y,z", "x,-y+1/4,-z+1/4", "-x+1/4,y,-z+1/4", "-x+1/4,-y+1/4,z"}, 0},
      {"P 42/N", 1, 4, {"x,y,z", "-y,x+1/2,z+1/2", "-x+1/2,-y+1/2,z", "y+1/2,-x,z+1/2"}, 0},
      {"I 41/A", 1, 4, {"x,y,z", "-y+3/4,x+1/4,z+1/4", "-x+1/2,-y,z+1/2", "y+3/4,-x+3/4,z+3/4"}, 0},
      {"P 4/M M M", 1, 4,
       {"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z", "-x,y,z", "y,x,z", "x,-y,z", "-y,-x,z"}, 0},
      {"P -4 21 C", 0, 4,
       {"x,y,z", "y,-x,-z", "-x,-y,z", "-y,x,-z", "x+1/2,-y+1/2,-z+1/2", "y+1/2,x+1/2,z+1/2",
        "-x+1/2,y+1/2,-z+1/2", "-y+1/2,-x+1/2,z+1/2"}, 0},
      {"P 31 2 1", 0, 6,
       {"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3", "y,x,-z", "x-y,-y,-z+2/3", "-x,-x+y,-z+1/3"}, 0},
      {"P 3 1 2", 0, 6, {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}, 0},
      {"R -3 C", 1, 6,
       {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,z+1/2", "-x+y,y,z+1/2", "x,x-y,z+1/2"}, 0},
      {"P 63/M M C", 1, 6, {"x,y,z", "x-y,x,z+1/2", "-y,x-y,z", "-x,-y,z+1/2"}, 12},
      {"P -6 M 2", 0, 6,
       {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "x,y,-z", "-y,x-y,-z", "-x+y,-x,-z", "-y,-x,z", "-x+y,y,z",
        "x,x-y,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}, 0},
      {"P A 3", 1, 5,
       {"x,y,z", "x+1/2,-y+1/2,-z", "-x,y+1/2,-z+1/2", "-x+1/2,-y,z+1/2", "y,z,x", "-y+1/2,-z,x+1/2"}, 12},
      {"F D 3 M", 1, 5, {"x,y,z", "x,-y+1/4,-z+1/4", "-x+1/4,y,-z+1/4", "-x+1/4,-y+1/4,z"}, 24},
      {"P21/C", 1, 1, {"x,y,z", "-x,y+1/2,-z+1/2"}, 0},
      {"P 1 21/C 1", 1, 1, {"x,y,z", "-x,y+1/2,-z+1/2"}, 0},
  };
  for (const Case& c : cases) {
    const SpaceGroup g = SPGRP(c.symbol);
    // ASSERT inside the loop ends the whole test, so one refused symbol hides the results of every
    // later case.
    ASSERT_TRUE(g.ok) << c.symbol << ": " << g.problem;
    EXPECT_EQ(g.centre, c.centre) << c.symbol;
    EXPECT_EQ(g.system, c.system) << c.symbol;
    // Example: "P 63/M M C" spells out four operators with count 12, so g.count must be 12 but
    // only the first four are compared.
    const int count = c.count != 0 ? c.count : static_cast<int>(c.ops.size());
    // Asserted before the loop below, which indexes g.ops up to c.ops.size() - 1.
    ASSERT_EQ(g.count, count) << c.symbol << "\n" << ListText(g);
    for (std::size_t n = 0; n < c.ops.size(); ++n) {
      // ParseOp stores a "-" before a fraction as 1 - t, so every expected translation lies in [0,
      // 1) and equality is exact.
      EXPECT_EQ(g.ops[n], ParseOp(c.ops[n])) << c.symbol << " op " << n + 1 << ": got (" << OpText(g.ops[n])
                                             << "), want (" << c.ops[n] << ")";
    }
  }
}

// Pins down the exact position and translation of one operator of this 24-operator, non-centric
// group, not only its membership.
TEST(SymmetrySpgrp, ThirteenthOperatorOfP4132) {
  const SpaceGroup g = SPGRP("P 41 3 2");
  ASSERT_EQ(g.count, 24);
  EXPECT_EQ(g.centre, 0);
  EXPECT_EQ(g.ops[12], ParseOp("y+3/4,x+1/4,-z+1/4")) << OpText(g.ops[12]);
}

// SPGRP must give the same result for a symbol whatever symbol it read before, so no state left by
// one call may change a later one.
TEST(SymmetrySpgrp, SymbolsReadAfterOtherSymbolsGiveTheirOwnOperators) {
  const char* symbols[] = {"C M C M", "C M C A", "I M M A", "F D 3 M", "P 21/C", "P 4/M M M"};
  for (const char* later : symbols) {
    const SpaceGroup alone = SPGRP(later);
    for (const char* earlier : symbols) {
      (void)SPGRP(earlier);
      const SpaceGroup after = SPGRP(later);
      EXPECT_EQ(after.count, alone.count) << later << " after " << earlier;
      EXPECT_EQ(after.ops, alone.ops) << later << " after " << earlier;
      EXPECT_EQ(after.centre, alone.centre) << later << " after " << earlier;
    }
  }
}

// Every group in its standard setting, short and full symbol, against gemmi: the same set of
// operations once centring and inversion are added, every translation in [0, 1) and a multiple
// of 1/24, and no operation listed twice.
TEST(SymmetrySpgrp, AllSpaceGroupsMatchGemmi) {
  // KESTREL_CALC_FIXTURES is a build-time path; the fixture must hold exactly the 230 groups.
  const auto groups = calc::testing::ReadReferenceGroups(std::string(KESTREL_CALC_FIXTURES) + "/symmetry_groups.txt");
  ASSERT_EQ(groups.size(), 230u);
  for (const auto& ref : groups) {
    // Checks the fixture itself: ref.ops is a set, so a repeated line in the file makes it smaller
    // than the announced count.
    ASSERT_EQ(ref.ops.size(), ref.count) << ref.number;
    for (const std::string& symbol : {ref.shortSymbol, ref.fullSymbol}) {
      const SpaceGroup g = SPGRP(symbol);
      ASSERT_TRUE(g.ok) << ref.number << " " << symbol << ": " << g.problem;
      std::size_t images = 0;
      bool exact = false;
      // The first lattice character picks the centring vectors; exact turns false when any
      // translation is no multiple of 1/24, since the 24ths comparison would then be meaningless.
      const auto set = Expand(g.ops.data(), g.count, g.lattice[0], g.centre == 1, &images, &exact);
      EXPECT_TRUE(exact) << ref.number << " " << symbol;
      EXPECT_EQ(set, ref.ops) << ref.number << " " << symbol << " (" << g.count << " operators, centre "
                              << g.centre << ")\n" << ListText(g);
      // images counts every generated operator, duplicates included, so a list holding, for
      // example, both an operator and its inverted copy in a centric group makes images exceed
      // set.size().
      EXPECT_EQ(images, set.size()) << ref.number << " " << symbol << ": an operation is listed twice";
      for (int n = 0; n < g.count; ++n) {
        // Checked on the raw list because Expand reduces translations modulo 24 and would accept
        // 1.5 as 0.5.
        for (float t : g.ops[static_cast<std::size_t>(n)].trn) {
          EXPECT_TRUE(t >= 0.0f && t < 1.0f) << ref.number << " " << symbol;
        }
      }
    }
  }
}

// Full symbols with the two-fold axes written out name the same group as the short symbol.
TEST(SymmetrySpgrp, FullSymbolsGiveTheGroupOfTheShortSymbol) {
  const char* pairs[][2] = {{"P 21/N 21/M 21/A", "P N M A"}, {"C 2/M 2/C 21/M", "C M C M"},
                            {"P 2/M 2/M 2/M", "P M M M"},     {"P 4/M 2/M 2/M", "P 4/M M M"},
                            {"I 41/A 2/M 2/D", "I 41/A M D"}, {"P 63/M 2/M 2/C", "P 63/M M C"},
                            {"F 4/M 3 2/M", "F M 3 M"},       {"C 1 2/C 1", "C 2/C"}};
  for (const auto& pair : pairs) {
    const SpaceGroup full = SPGRP(pair[0]);
    const SpaceGroup brief = SPGRP(pair[1]);
    ASSERT_TRUE(full.ok) << pair[0] << ": " << full.problem;
    // Sets are compared, not lists, so the full and short symbols may list different operators in
    // another order as long as the whole group agrees.
    EXPECT_EQ(Expand(full.ops.data(), full.count, full.lattice[0], full.centre == 1),
              Expand(brief.ops.data(), brief.count, brief.lattice[0], brief.centre == 1))
        << pair[0] << "\n" << ListText(full);
    EXPECT_EQ(full.system, brief.system) << pair[0];
  }
}

TEST(SymmetrySpgrp, CrystalSystemCodesOfTheFamilies) {
  struct Case {
    const char* symbol;
    int system;
  };
  const Case cases[] = {{"P -1", 7}, {"C 2/M", 1}, {"P B C A", 2}, {"I 41/A M D", 4}, {"R -3 M", 6},
                        {"P 63/M", 6}, {"P -3", 6}, {"I A 3 D", 5}, {"P 2 3", 5}};
  // Only the system code is checked; SPGRP returns it even though ok is not asserted here.
  for (const Case& c : cases) EXPECT_EQ(SPGRP(c.symbol).system, c.system) << c.symbol;
}

// Symbols that would otherwise silently give another group fail with a listing line.
TEST(SymmetrySpgrp, SymbolsOutsideTheAlphabetAreRefused) {
  struct Case {
    const char* name;
    const char* symbol;
    const char* line;
  };
  const Case cases[] = {
      {"blank", "", " SPACE GROUP SYMBOL IS BLANK"},
      {"lattice letter Q", "Q 21/C", " LATTICE LETTER Q OF THE SPACE GROUP SYMBOL NOT RECOGNIZED"},
      {"digit in the lattice place", "21/C", " LATTICE LETTER 2 OF THE SPACE GROUP SYMBOL NOT RECOGNIZED"},
      {"lower case", "P 21/c", " CHARACTER c IN THE SPACE GROUP SYMBOL NOT RECOGNIZED"},
      {"lower-case lattice letter", "p 21/C", " LATTICE LETTER p OF THE SPACE GROUP SYMBOL NOT RECOGNIZED"},
      {"glide letter E", "C M C E", " CHARACTER E IN THE SPACE GROUP SYMBOL NOT RECOGNIZED"},
      {"four fields", "P 2 2 2 2", " MORE THAN 3 FIELDS IN THE SPACE GROUP SYMBOL"},
      {"five characters in a field", "P 4/MMM", " MORE THAN 4 CHARACTERS IN A FIELD OF THE SPACE GROUP SYMBOL"},
      {"lattice letter alone", "P", " SPACE GROUP SYMBOL WITHOUT SYMMETRY FIELDS"},
      {"unique axis c", "P 1 1 21/B", " MONOCLINIC SPACE GROUP SYMBOL NOT IN THE SETTING WITH UNIQUE AXIS B"},
      {"unique axis a", "P 21/B 1 1", " MONOCLINIC SPACE GROUP SYMBOL NOT IN THE SETTING WITH UNIQUE AXIS B"},
  };
  for (const Case& c : cases) {
    const SpaceGroup g = SPGRP(c.symbol);
    EXPECT_FALSE(g.ok) << c.name;
    // The problem text must match exactly, leading space included, since it becomes a listing
    // line.
    EXPECT_EQ(g.problem, c.line) << c.name;
  }
}

// Only the 36 columns of the card are read; what the card holds beyond them is not a field.
TEST(SymmetrySpgrp, TextBeyondThirtySixColumnsIsNotRead) {
  // "P 21/C" plus 30 blanks fills 36 columns, so the three Q's start at column 37, which must not
  // be read.
  const std::string symbol = std::string("P 21/C") + std::string(30, ' ') + "Q Q Q";
  const SpaceGroup g = SPGRP(symbol);
  ASSERT_TRUE(g.ok) << g.problem;
  EXPECT_EQ(g.ops, SPGRP("P 21/C").ops);
}

}  // namespace
}  // namespace kestrel::calc::zerk
