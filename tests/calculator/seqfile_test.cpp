// Sequential units: bare names without regard to case, card records, listings in CR LF, no
// half-written files.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_test_support.h"
#include "calculator/seqfile.h"

namespace kestrel::calc {
namespace {

using Names = std::vector<std::string>;

// The deck is written as "Zerk.dat" and opened as "ZERK.DAT", so Open has to match the name
// without regard to case. After end of file, Rewind must bring reading back to the first card.
TEST(SequentialUnits, InputFindsTheDeckWhateverItsLetterCase) {
  testing::ScratchDir dir;
  testing::WriteFile(dir.path() / "Zerk.dat", "TI FIRST\r\nFI\r\n");
  FormattedInput deck;
  ASSERT_TRUE(deck.Open(kUnitDeck, "ZERK.DAT"));
  std::string card;
  ASSERT_TRUE(deck.ReadRecord(card));
  EXPECT_EQ(card, "TI FIRST");  // the carriage return is not a column
  ASSERT_TRUE(deck.ReadRecord(card));
  EXPECT_EQ(card, "FI");
  // Past the last card ReadRecord returns false. The Rewind that follows has to clear this end
  // state.
  EXPECT_FALSE(deck.ReadRecord(card));
  deck.Rewind();
  ASSERT_TRUE(deck.ReadRecord(card));
  EXPECT_EQ(card, "TI FIRST");
}

TEST(SequentialUnits, MissingInputIsReportedNotFatal) {
  testing::ScratchDir dir;
  FormattedInput deck;
  // The scratch directory is empty, so Open fails. The failure comes back as false plus a
  // non-empty message, and later reads also return false instead of ending the run.
  EXPECT_FALSE(deck.Open(kUnitDeck, "ZERK.DAT"));
  EXPECT_FALSE(deck.message().empty());
  std::string card;
  EXPECT_FALSE(deck.ReadRecord(card));
}

TEST(SequentialUnits, RecordSplitting) {
  struct Case {
    const char* name;
    std::string text;
    Names records;
  };
  // A lone CR ends a line and CR LF together ends one line. So "A\r\r\nB" gives A, then an empty
  // line closed by CR LF, then B. A final line without a line end is still a record.
  const Case cases[] = {
      {"LF line ends", "A\nB\n", {"A", "B"}},
      {"CR LF line ends", "A\r\nB\r\n", {"A", "B"}},
      {"last line without line end", "A\nB", {"A", "B"}},
      {"empty line kept", "A\n\nB\n", {"A", "", "B"}},
      {"CR-only line ends, as the editor reads them", "A\rB\r", {"A", "B"}},
      {"lone CR ends a line between LF lines", "A\rB\n", {"A", "B"}},
      {"CR CR LF gives one empty line", "A\r\r\nB", {"A", "", "B"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    FormattedInput in;
    in.OpenText(kUnitDeck, c.text);
    Names got;
    std::string record;
    while (in.ReadRecord(record)) got.push_back(record);
    EXPECT_EQ(got, c.records) << c.name;
  }
}

// Only "Zerk.out" remains after Close, so Open writes over the existing spelling instead of
// creating "ZERK.OUT". Every Record ends in CR LF, including the empty one.
TEST(SequentialUnits, OutputReplacesTheFileThatDiffersOnlyInCase) {
  testing::ScratchDir dir;
  testing::WriteFile(dir.path() / "Zerk.out", "old listing\r\n");
  FormattedOutput listing;
  ASSERT_TRUE(listing.Open(kUnitListing, "ZERK.OUT"));
  listing.Record("1JOB    1");
  listing.Record("");
  ASSERT_TRUE(listing.Close());
  EXPECT_EQ(dir.Files(), Names{"Zerk.out"});
  EXPECT_EQ(testing::ReadFile(dir.path() / "Zerk.out"), "1JOB    1\r\n\r\n");
}

// Abandon and destruction without Close both drop the new text. The old contents stay, and Files
// shows that no temporary file is left beside FIN.
TEST(SequentialUnits, AbandonedOutputLeavesTheOldFileAndNoTemporary) {
  testing::ScratchDir dir;
  testing::WriteFile(dir.path() / "FIN", "old\r\n");
  {
    FormattedOutput side;
    ASSERT_TRUE(side.Open(kUnitSideFile, "FIN"));
    side.Record("new");
    side.Abandon();
  }
  {
    FormattedOutput side;  // destroyed without Close
    ASSERT_TRUE(side.Open(kUnitSideFile, "fin"));
    side.Record("newer");
  }
  EXPECT_EQ(dir.Files(), Names{"FIN"});
  EXPECT_EQ(testing::ReadFile(dir.path() / "FIN"), "old\r\n");
}

TEST(SequentialUnits, ResolutionPrefersTheExactName) {
  testing::ScratchDir dir;
  testing::WriteFile(dir.path() / "zerk.dat", "a");
  testing::WriteFile(dir.path() / "ZERK.DAT", "b");
  // An exact match wins over any other spelling.
  EXPECT_EQ(ResolveInCurrentDir("ZERK.DAT").filename(), "ZERK.DAT");
  // With no exact match, the first caseless match in byte order is taken; 'Z' sorts before 'z'.
  EXPECT_EQ(ResolveInCurrentDir("Zerk.Dat").filename(), "ZERK.DAT");  // first in byte order
  // A name that matches nothing comes back as given, so it can be created.
  EXPECT_EQ(ResolveInCurrentDir("NEW.DAT").filename(), "NEW.DAT");
  EXPECT_TRUE(RemoveCaseless("zerk.DAT"));  // every spelling goes
  EXPECT_TRUE(dir.Files().empty());
  // Removing when nothing matches still returns true.
  EXPECT_TRUE(RemoveCaseless("zerk.DAT"));
}

TEST(SequentialUnits, OutputIntoAMissingFolderFailsCleanly) {
  testing::ScratchDir dir;
  FormattedOutput listing;
  // Open fails when the folder does not exist, and the following Close also returns false.
  EXPECT_FALSE(listing.Open(kUnitListing, "no-such-folder/ZERK.OUT"));
  EXPECT_FALSE(listing.message().empty());
  EXPECT_FALSE(listing.Close());
}

}  // namespace
}  // namespace kestrel::calc
