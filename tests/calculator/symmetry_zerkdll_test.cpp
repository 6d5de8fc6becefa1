// Sodium chloride through the stage-1 library loaded by name: the records carry the operators of
// F M 3 M, its centre and lattice, its reflection-condition codes and the site factors.

#include <array>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_deck_builder.h"
#include "calc_test_support.h"
#include "calculator/records.h"
#include "calculator/stage1/symmetry.h"

#ifdef ZERKDLL_PATH

namespace kestrel::calc::zerk {
namespace {

using calc::testing::AtomCard;
using calc::testing::CellCard;
using calc::testing::ConditionsCard;
using calc::testing::Deck;
using calc::testing::ScratchDir;
using calc::testing::SpaceGroupCard;
using calc::testing::TitleCard;

TEST(SymmetryZerkdll, SodiumChlorideCarriesItsGroup) {
  const calc::testing::LoadedLibrary zerk(ZERKDLL_PATH, "ZERKDLL");
  ASSERT_TRUE(zerk.ok()) << zerk.problem();

  ScratchDir dir;
  calc::testing::WriteFile(dir.path() / "ZERK.DAT",
                           Deck({TitleCard("SODIUM CHLORIDE"), CellCard("5.6402"), SpaceGroupCard("F M 3 M"),
                                 ConditionsCard("CU"), AtomCard("NA", "NA", "0", "0", "0", "80"),
                                 AtomCard("CL", "CL", "1/2", "1/2", "1/2", "100"), "EN", "FI"}));
  zerk();

  const auto file = calc::testing::ReadIntermediate(dir.path() / "TRMX.DAT");
  ASSERT_TRUE(file.ok) << file.problem;
  ASSERT_EQ(file.records.size(), 1u + 3u + 2u * 3u);

  RecordCursor r2(file.records[2]);
  EXPECT_EQ(r2.Integer(), 5);   // cubic
  EXPECT_EQ(r2.Integer(), 1);   // centre of symmetry
  EXPECT_EQ(r2.Integer(), 4);   // F
  EXPECT_EQ(r2.Integer(), 24);  // operators
  for (int i = 5; i <= 19; ++i) r2.Integer();
  // No screw axis or glide plane: every condition code 1; x and y exchanged: LAUE 2.
  for (int i = 20; i <= 26; ++i) EXPECT_EQ(r2.Integer(), 1) << "item " << i;
  EXPECT_EQ(r2.Integer(), 2);

  // R3: translation then rotation row by row, the interpreter's operators in order.
  const SpaceGroup group = SPGRP("F M 3 M");
  RecordCursor r3(file.records[3]);
  for (int n = 0; n < 24; ++n) {
    const Operator& op = group.ops[static_cast<std::size_t>(n)];
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(r3.Real(), op.T(i)) << "operator " << n + 1;
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(r3.Real(), op.R(i, j)) << "operator " << n + 1;
    }
  }
  EXPECT_EQ(r3.remaining(), 0u);
  // The set holds the 48 rotations of m-3m once each, with their inverted copies.
  std::set<std::array<float, 9>> rotations;
  for (int n = 0; n < 24; ++n) {
    std::array<float, 9> r{};
    std::array<float, 9> minus{};
    for (std::size_t k = 0; k < 9; ++k) {
      r[k] = group.ops[static_cast<std::size_t>(n)].rot[k / 3][k % 3];
      minus[k] = -r[k];
    }
    rotations.insert(r);
    rotations.insert(minus);
  }
  EXPECT_EQ(rotations.size(), 48u);

  // R6 of both kinds: the site factor of m-3m, 1/48.
  for (std::size_t record : {6u, 9u}) {
    RecordCursor r6(file.records[record]);
    r6.Word();
    r6.Word();
    r6.Real();
    r6.Real();
    r6.Real();
    EXPECT_EQ(r6.Real(), 1.0f / 48.0f) << "record " << record;
  }
}

}  // namespace
}  // namespace kestrel::calc::zerk

#endif  // ZERKDLL_PATH
