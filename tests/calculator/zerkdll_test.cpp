// The stage-1 shared library loaded at run time, as the main program loads it: entry by name,
// a primitive job written and read back, identical files from two calls, no file from a cut deck.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_deck_builder.h"
#include "calc_test_support.h"
#include "calculator/records.h"

#ifdef ZERKDLL_PATH

namespace kestrel::calc {
namespace {

using testing::AtomCard;
using testing::CellCard;
using testing::ConditionsCard;
using testing::Deck;
using testing::ScratchDir;
using testing::TitleCard;

class ZerkLibrary : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zerk_.ok()) << zerk_.problem(); }
  void entry_() const { zerk_(); }
  const testing::LoadedLibrary zerk_{ZERKDLL_PATH, "ZERKDLL"};
};

// Sodium chloride in P 1 with every atom of the cell at a general position of its own.
const std::vector<std::string> kPrimitiveDeck = {
    TitleCard("NACL WITHOUT SYMMETRY CARDS"),
    CellCard("5.6402"),
    ConditionsCard("CU", "", "5", "70", " ", "2"),
    AtomCard("NA", "N1", "0", "0", "0", "80"),
    AtomCard("NA", "N2", "1/2", "1/2", "0", "80"),
    AtomCard("NA", "N3", "1/2", "0", "1/2", "80"),
    AtomCard("NA", "N4", "0", "1/2", "1/2", "80"),
    AtomCard("CL", "C1", "1/2", "0", "0", "100"),
    AtomCard("CL", "C2", "0", "1/2", "0", "100"),
    AtomCard("CL", "C3", "0", "0", "1/2", "100"),
    AtomCard("CL", "C4", "1/2", "1/2", "1/2", "100"),
    "EN",
    "FI"};

TEST_F(ZerkLibrary, ExportsOnlyItsEntry) {
  EXPECT_FALSE(zerk_.Exports("_ZN7kestrel4calc4zerk7RunZerkERNS0_11ListingSinkE"));
  EXPECT_FALSE(zerk_.Exports("_ZN7kestrel4calc5EditFB5cxx11Ediii"));
}

TEST_F(ZerkLibrary, PrimitiveJobReadsBackWithTheDeckValues) {
  ScratchDir dir;
  testing::WriteFile(dir.path() / "Zerk.dat", Deck(kPrimitiveDeck));
  entry_();
  const testing::IntermediateFile file = testing::ReadIntermediate(dir.path() / "TRMX.DAT");
  ASSERT_TRUE(file.ok) << file.problem;
  ASSERT_EQ(file.records.size(), 1u + 3u + 2u * 3u);
  EXPECT_EQ(RecordCursor(file.records[0]).Integer(), 1);

  RecordCursor r1(file.records[1]);
  std::string title;
  for (int w = 0; w < 19; ++w) title += r1.Word();
  EXPECT_EQ(title.substr(0, 28), "NACL WITHOUT SYMMETRY CARDS ");
  EXPECT_EQ(r1.Real(), 5.6402f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r1.Real(), 0.0f);
  EXPECT_EQ(r1.Real(), 1.5418f);

  RecordCursor r2(file.records[2]);
  EXPECT_EQ(r2.Integer(), 5);  // cubic
  EXPECT_EQ(r2.Integer(), 0);  // no centre
  EXPECT_EQ(r2.Integer(), 1);  // P
  EXPECT_EQ(r2.Integer(), 1);  // the identity alone
  EXPECT_EQ(r2.Real(), 5.0f);
  EXPECT_EQ(r2.Real(), 70.0f);

  RecordCursor r6(file.records[9]);  // chlorine atoms
  const float expected[4][3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}};
  for (const auto& xyz : expected) {
    EXPECT_EQ(r6.Word(), "CL  ");
    r6.Word();
    for (float v : xyz) EXPECT_EQ(r6.Real(), v);
    EXPECT_EQ(r6.Real(), 1.0f);  // FMULT
    EXPECT_EQ(r6.Real(), 1.0f);  // occupancy
    EXPECT_EQ(r6.Real(), 1.0f);  // B "100"
  }
  EXPECT_EQ(r6.remaining(), 0u);
}

TEST_F(ZerkLibrary, SecondCallGivesIdenticalBytes) {
  ScratchDir dir;
  testing::WriteFile(dir.path() / "ZERK.DAT", Deck(kPrimitiveDeck));
  entry_();
  const std::vector<std::uint8_t> first = testing::ReadBytes(dir.path() / "TRMX.DAT");
  entry_();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(testing::ReadBytes(dir.path() / "TRMX.DAT"), first);
}

TEST_F(ZerkLibrary, TruncatedDeckLeavesNoIntermediateFile) {
  ScratchDir dir;
  testing::WriteFile(dir.path() / "ZERK.DAT", Deck(kPrimitiveDeck));
  entry_();
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "TRMX.DAT"));
  const std::vector<std::string> cut(kPrimitiveDeck.begin(), kPrimitiveDeck.begin() + 6);
  testing::WriteFile(dir.path() / "ZERK.DAT", Deck(cut));
  entry_();
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"ZERK.DAT", "ZERK1.OUT"}));
  EXPECT_NE(testing::ReadFile(dir.path() / "ZERK1.OUT").find(" END OF CARD DECK INSIDE A JOB\r\n"), std::string::npos);
}

TEST_F(ZerkLibrary, MissingDeckLeavesOnlyItsListingSayingWhy) {
  ScratchDir dir;
  entry_();
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"ZERK1.OUT"});
  EXPECT_NE(testing::ReadFile(dir.path() / "ZERK1.OUT").find(" CARD DECK ZERK.DAT CANNOT BE READ\r\n"), std::string::npos);
}

// The listing of stage 1 is a file beside the deck: a job without a CE card says so there.
TEST_F(ZerkLibrary, ListingGoesToItsOwnFile) {
  ScratchDir dir;
  std::vector<std::string> noCell = kPrimitiveDeck;
  noCell.erase(noCell.begin() + 1);
  testing::WriteFile(dir.path() / "ZERK.DAT", Deck(noCell));
  entry_();
  const std::string listing = testing::ReadFile(dir.path() / "ZERK1.OUT");
  EXPECT_NE(listing.find(" NO CELL CARD WAS FOUND\r\n"), std::string::npos);
  EXPECT_NE(listing.find(" END OF  Z E R K\r\n"), std::string::npos);
}

// A deck saved with CR-only line ends (the editor reads such files) runs like any other.
TEST_F(ZerkLibrary, DeckWithCarriageReturnLineEndsRuns) {
  ScratchDir dir;
  std::string deck;
  for (const std::string& card : kPrimitiveDeck) deck += card + "\r";
  testing::WriteFile(dir.path() / "ZERK.DAT", deck);
  entry_();
  const std::string listing = testing::ReadFile(dir.path() / "ZERK1.OUT");
  EXPECT_EQ(listing.find("END OF CARD DECK"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" JOB     1 OK  \r\n"), std::string::npos);
}

}  // namespace
}  // namespace kestrel::calc

#endif  // ZERKDLL_PATH
