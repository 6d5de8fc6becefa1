// Symmetry cards inside whole stage-1 decks: the shared card-text buffer, failing symmetry
// cards and symbols with their listing lines, SY cards against the SP card of the same group,
// and coordinates outside the cell.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_deck_builder.h"
#include "calc_test_support.h"
#include "calculator/records.h"
#include "calculator/stage1/symmetry.h"
#include "calculator/stage1/zerk.h"

namespace kestrel::calc::zerk {
namespace {

using calc::testing::AtomCard;
using calc::testing::CardText;
using calc::testing::CellCard;
using calc::testing::Deck;
using calc::testing::ScratchDir;
using calc::testing::SpaceGroupCard;
using calc::testing::SymmetryCard;
using calc::testing::TitleCard;
using Records = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
using Cards = std::vector<std::string>;

struct DeckResult {
  Records listing;
  std::vector<Bytes> records;
};

DeckResult RunCards(const Cards& cards) {
  ScratchDir dir;
  calc::testing::WriteFile(dir.path() / "ZERK.DAT", Deck(cards));
  RecordCollector listing;
  const ZerkStatus status = RunZerk(listing);
  EXPECT_TRUE(status.completed) << status.problem;
  DeckResult run;
  run.listing = listing.records;
  const auto file = calc::testing::ReadIntermediate(dir.path() / "TRMX.DAT");
  EXPECT_TRUE(file.ok) << file.problem;
  run.records = file.records;
  return run;
}

bool HasLine(const Records& listing, const std::string& line) {
  return std::find(listing.begin(), listing.end(), line) != listing.end();
}

std::string SgText(const Bytes& r1) {
  RecordCursor r(r1);
  for (int i = 0; i < 26; ++i) r.Integer();
  std::string text;
  for (int i = 0; i < 36; ++i) text += r.Word().substr(0, 1);
  return text;
}

int ControlItem(const Bytes& r2, int item) {
  RecordCursor r(r2);
  for (int i = 1; i < item; ++i) r.Integer();
  return r.Integer();
}

// The operator of an SY card for a group operator ("-X+1/2,Y,Z" and the like).
std::string SyText(const Operator& op) {
  std::string text;
  for (int i = 1; i <= 3; ++i) {
    if (i > 1) text += ",";
    for (int j = 1; j <= 3; ++j) {
      const float r = op.R(i, j);
      if (r == 0.0f) continue;
      text += (r < 0 ? "-" : (text.empty() || text.back() == ',' ? "" : "+"));
      text += static_cast<char>('X' + j - 1);
    }
    const int t24 = static_cast<int>(op.T(i) * 24.0f + 0.5f);
    for (int d : {2, 3, 4, 6}) {
      if (t24 != 0 && (t24 * d) % 24 == 0) {
        text += "+" + std::to_string(t24 * d / 24) + "/" + std::to_string(d);
        break;
      }
    }
  }
  return text;
}

const Cards kNaCl = {CellCard("5.6402"), AtomCard("NA", "N1", "0", "0", "0"), AtomCard("CL", "C1", "1/2", "1/2", "1/2")};

Cards Job(const std::string& title, const Cards& symmetry, const Cards& body = kNaCl) {
  Cards cards = {TitleCard(title)};
  cards.insert(cards.end(), body.begin(), body.end());
  cards.insert(cards.end(), symmetry.begin(), symmetry.end());
  cards.push_back("EN");
  return cards;
}

Cards Join(const std::vector<Cards>& jobs) {
  Cards all;
  for (const Cards& j : jobs) all.insert(all.end(), j.begin(), j.end());
  all.push_back("FI");
  return all;
}

// SP and SY cards share the card-text buffer: the symbol survives into R1 only when no SY
// card follows, since the SY parser blanks every character it takes.
TEST(SymmetryDeck, SpaceGroupTextAndFollowingSymmetryCards) {
  struct Case {
    const char* name;
    Cards symmetry;
    std::string sgtext;
    int nsym;
  };
  const Case cases[] = {
      {"SP alone", {SpaceGroupCard("F M 3 M")}, "F M 3 M", 24},
      {"SP then SY", {SpaceGroupCard("P M 3"), SymmetryCard("X,Y,Z")}, "", 12 + 1},
      {"SY then SP", {SymmetryCard("X,Y,Z"), SpaceGroupCard("F M 3 M")}, "F M 3 M", 24},
  };
  for (const Case& c : cases) {
    const DeckResult run = RunCards(Join({Job(c.name, c.symmetry)}));
    ASSERT_EQ(run.records.size(), 1u + 3u + 2u * 3u) << c.name;
    std::string expected = c.sgtext;
    expected.resize(36, ' ');
    EXPECT_EQ(SgText(run.records[1]), expected) << c.name;
    EXPECT_EQ(ControlItem(run.records[2], 4), c.nsym) << c.name;
  }
}

// A refused symmetry card or symbol fails its job with its line; the next job runs.
TEST(SymmetryDeck, FailingSymmetryCardsFailTheirJob) {
  struct Case {
    const char* name;
    Cards symmetry;
    std::string line;
  };
  const Case cases[] = {
      {"wrong code", {SymmetryCard("X,Y,Z+Q")}, "0WRONG CODE OF EQUIPOINT=Q"},
      {"incomplete", {SymmetryCard("X,Y")}, "0EQUIPOINT INCOMPLETE "},
      {"open fraction", {SymmetryCard("X+1,Y,Z")}, "0WRONG CODE OF EQUIPOINT=,"},
      {"lattice letter", {SpaceGroupCard("Q M 3 M")}, " LATTICE LETTER Q OF THE SPACE GROUP SYMBOL NOT RECOGNIZED"},
      {"lower case", {SpaceGroupCard("F m 3 m")}, " CHARACTER m IN THE SPACE GROUP SYMBOL NOT RECOGNIZED"},
      {"unique axis c", {SpaceGroupCard("P 1 1 21/B")},
       " MONOCLINIC SPACE GROUP SYMBOL NOT IN THE SETTING WITH UNIQUE AXIS B"},
      {"no operation maps the atoms onto themselves", {SymmetryCard("-X,-Y,-Z")},
       " WRONG MULTIPLICITY OF    1 TH ATOM OF TYPE    2 CHECK COORDINATES AND EQUIVALENT POSITIONS"},
  };
  for (const Case& c : cases) {
    const Cards body = {CellCard("5.6402"), AtomCard("NA", "N1", "0", "0", "0"),
                        AtomCard("CL", "C1", "0.1", "0.2", "0.3")};
    const DeckResult run = RunCards(Join({Job("BAD", c.symmetry, body), Job("GOOD", {SpaceGroupCard("F M 3 M")})}));
    EXPECT_TRUE(HasLine(run.listing, c.line)) << c.name;
    EXPECT_TRUE(HasLine(run.listing, " JOB     1 FAILED")) << c.name;
    EXPECT_TRUE(HasLine(run.listing, " JOB     2 OK  ")) << c.name;
    ASSERT_EQ(run.records.size(), 1u + 1u + 3u + 2u * 3u) << c.name;
    RecordCursor r1(run.records[1]);
    for (int w = 0; w < 19; ++w) r1.Word();
    EXPECT_EQ(r1.Real(), -1.0f) << c.name;  // the failed job's mark
  }
}

// The 24 operators of F M 3 M written as SY cards, with the centre and lattice on an LA card,
// give the same records as the SP card; a 25th SY card is one too many.
TEST(SymmetryDeck, SymmetryCardsOfAGroupMatchItsSymbol) {
  const SpaceGroup g = SPGRP("F M 3 M");
  Cards sy = {CardText("LA").At(10, "C").At(14, "F")};
  for (int n = 0; n < g.count; ++n) sy.push_back(SymmetryCard(SyText(g.ops[static_cast<std::size_t>(n)])));
  const DeckResult bySy = RunCards(Join({Job("BY SY", sy)}));
  const DeckResult bySp = RunCards(Join({Job("BY SP", {SpaceGroupCard("F M 3 M")})}));
  ASSERT_EQ(bySy.records.size(), bySp.records.size());
  for (std::size_t r = 2; r < bySy.records.size(); ++r) EXPECT_EQ(bySy.records[r], bySp.records[r]) << "record " << r;

  sy.push_back(SymmetryCard("X,Y,Z"));
  const DeckResult tooMany = RunCards(Join({Job("25", sy)}));
  EXPECT_TRUE(HasLine(tooMany.listing, " MORE THAN   24 SYMTRY CARDS"));
  EXPECT_EQ(tooMany.records.size(), 2u);
}

// Coordinates outside the cell: the site is found modulo 1, the record keeps them as written.
TEST(SymmetryDeck, CoordinatesOutsideTheCellKeepTheirValue) {
  const Cards body = {CellCard("5.6402"), AtomCard("NA", "N1", "1.5", "1.5", "-.5")};
  const DeckResult run = RunCards(Join({Job("OUTSIDE", {SpaceGroupCard("F M 3 M")}, body)}));
  ASSERT_EQ(run.records.size(), 1u + 3u + 3u);
  RecordCursor r6(run.records[6]);
  r6.Word();
  r6.Word();
  EXPECT_EQ(r6.Real(), 1.5f);
  EXPECT_EQ(r6.Real(), 1.5f);
  EXPECT_EQ(r6.Real(), -0.5f);
  EXPECT_EQ(r6.Real(), 1.0f / 48.0f);
}

}  // namespace
}  // namespace kestrel::calc::zerk
