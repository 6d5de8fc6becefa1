// Both calculator libraries loaded at run time, as the main program loads them: card deck,
// stage 1, stage 2, twice in one process, with identical listing and side file.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_deck_builder.h"
#include "calc_test_support.h"

#if defined(ZERKDLL_PATH) && defined(TRMX4DLL_PATH)

namespace kestrel::calc {
namespace {

using testing::AtomCard;
using testing::CellCard;
using testing::ConditionsCard;
using testing::LoadedLibrary;
using testing::Deck;
using testing::ReadFile;
using testing::ScratchDir;
using testing::SpaceGroupCard;
using testing::TitleCard;

// Rock salt from its space-group symbol, then the same salt with every atom of the cell
// written out in P 1, then a job with a cell card missing (stage 1 fails it).
const std::vector<std::string> kDeck = {
    TitleCard("NACL FROM ITS SPACE GROUP"),
    CellCard("5.6402"),
    SpaceGroupCard("F M 3 M"),
    ConditionsCard("CU", "", "5", "60", " ", "1"),
    AtomCard("NA", "N1", "0", "0", "0", "100"),
    AtomCard("CL", "C1", "1/2", "1/2", "1/2", "80"),
    "EN",
    TitleCard("NACL WITHOUT SYMMETRY CARDS"),
    CellCard("5.6402"),
    ConditionsCard("CU", "", "5", "60", " ", "0"),
    AtomCard("NA", "N1", "0", "0", "0", "100"),
    AtomCard("NA", "N2", "1/2", "1/2", "0", "100"),
    AtomCard("NA", "N3", "1/2", "0", "1/2", "100"),
    AtomCard("NA", "N4", "0", "1/2", "1/2", "100"),
    AtomCard("CL", "C1", "1/2", "0", "0", "80"),
    AtomCard("CL", "C2", "0", "1/2", "0", "80"),
    AtomCard("CL", "C3", "0", "0", "1/2", "80"),
    AtomCard("CL", "C4", "1/2", "1/2", "1/2", "80"),
    "EN",
    TitleCard("NO CELL"),
    AtomCard("NA", "N1", "0", "0", "0", "100"),
    "EN",
    "FI"};

TEST(CalculatorLibraries, DeckThroughBothStagesTwiceGivesTheSameFiles) {
  const LoadedLibrary zerk(ZERKDLL_PATH, "ZERKDLL");
  const LoadedLibrary trmx(TRMX4DLL_PATH, "TRMX4DLL");
  ASSERT_TRUE(zerk.ok()) << zerk.problem();
  ASSERT_TRUE(trmx.ok()) << trmx.problem();
  ScratchDir dir;
  testing::WriteFile(dir.path() / "Zerk.dat", Deck(kDeck));
  zerk();
  trmx();
  const std::string listing = ReadFile(dir.path() / "ZERK.OUT");
  const std::string fin = ReadFile(dir.path() / "FIN");
  zerk();
  trmx();
  EXPECT_EQ(ReadFile(dir.path() / "ZERK.OUT"), listing);
  EXPECT_EQ(ReadFile(dir.path() / "FIN"), fin);

  EXPECT_NE(listing.find("\r\n START  T E R R A M I X\r\n"), std::string::npos);
  EXPECT_NE(listing.find("\r\n JOB    3 IS BAD DUE TO ERROR IN PREVIOUS PROGRAM\r\n"), std::string::npos);
  EXPECT_NE(listing.find("\r\n B Y E  B Y E  Z E R K  T E R R A M I X\r\n"), std::string::npos);
  // Both ways of writing the salt give 4 + 4 atoms, 112 electrons and 2 0 0 as the strongest line
  // (the first job lists in layout 0, the second in layout 2).
  std::size_t first = listing.find("F(0,0,0)=     112");
  ASSERT_NE(first, std::string::npos) << listing;
  EXPECT_NE(listing.find("F(0,0,0)=     112", first + 1), std::string::npos);
  first = listing.find("\r\n  2  0  0 ");
  ASSERT_NE(first, std::string::npos) << listing;
  const std::size_t second = listing.find("\r\n  2  0  0 ", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(listing.substr(second + 2, 44), "  2  0  0  15.9  31.7  2.8201  74.7  2  0  0");
  EXPECT_EQ(listing.substr(second + 46, 7), " 1000.0");
  EXPECT_EQ(listing.substr(first + 2, 69), "  2  0  0  15.86  31.73   2.8201  0.1257    74.73   2  0  0    1000.0");
}

TEST(CalculatorLibraries, StageTwoExportsOnlyItsEntry) {
  const LoadedLibrary trmx(TRMX4DLL_PATH, "TRMX4DLL");
  ASSERT_TRUE(trmx.ok()) << trmx.problem();
  EXPECT_FALSE(trmx.Exports("_ZN7kestrel4calc4trmx11RunTerramixEv"));
  EXPECT_FALSE(trmx.Exports("_ZN7kestrel4calc5EditFB5cxx11Ediii"));
}

}  // namespace
}  // namespace kestrel::calc

#endif
