// The frame's source table for every kind of frame dialog: which curve a source tag reads, the
// tag a run writes, the work copies and the refusals.
#include <gtest/gtest.h>

#include "processing/dialogs/frame.h"
#include "store/state.h"
#include "workspace/windowstate.h"

namespace kestrel::processing {
namespace {

// One expected outcome of ChooseSource. The inputs are the dialog kind, the source tag, whether
// this is the dialog's first run and the tag on show at that run. The remaining fields are what
// the returned choice must hold.
struct ChoiceRow {
  SourceKind kind;
  const char* sourceTag;
  bool firstRun;
  const char* plotTag;    // tag on show at the run
  char source;            // curve letter read (T S R C K A), 0 when refused
  bool copy;              // the source is copied into the work copy at this run
  const char* tag;        // tag written
  const char* refusal;    // refusal text replacing the dialog's own, "" for the dialog's own
};

// Across one kind, a plain curve gives its own letter followed by the kind's letter, so "Yint"
// with smoothing gives "TS". The kind's own output curve is copied into the work copy on the first
// run and tagged with "A". On later runs the work copy is read only while its overlay is on show;
// otherwise the run is refused. The background rows copy YYC again on a later run, and K-alpha2
// refuses YYK with a text of its own.
constexpr ChoiceRow kRows[] = {
    // Smoothing dialogs
    {SourceKind::Smoothing, "Yint", true, "Yint", 'T', false, "TS", ""},
    {SourceKind::Smoothing, "YYK", true, "YYK", 'K', false, "KS", ""},
    {SourceKind::Smoothing, "YYC", true, "YYC", 'C', false, "CS", ""},
    {SourceKind::Smoothing, "YYR", true, "YYR", 'R', false, "RS", ""},
    {SourceKind::Smoothing, "YYS", true, "YYS", 'S', true, "AS", ""},
    {SourceKind::Smoothing, "YYS", false, "AS", 'A', false, "AS", ""},
    {SourceKind::Smoothing, "YYS", false, "Yint", 0, false, "", ""},
    {SourceKind::Smoothing, "AS", true, "AS", 'A', false, "AS", ""},
    {SourceKind::Smoothing, "AS", false, "TS", 0, false, "", ""},
    {SourceKind::Smoothing, "AR", true, "AR", 0, false, "", ""},
    {SourceKind::Smoothing, "YYD", true, "YYD", 0, false, "", ""},
    {SourceKind::Smoothing, "YYF", true, "YYF", 0, false, "", ""},
    {SourceKind::Smoothing, "", true, "", 0, false, "", ""},
    // Adaptive smoothing
    {SourceKind::Noise, "Yint", true, "Yint", 'T', false, "TR", ""},
    {SourceKind::Noise, "YYS", true, "YYS", 'S', false, "SR", ""},
    {SourceKind::Noise, "YYC", true, "YYC", 'C', false, "CR", ""},
    {SourceKind::Noise, "YYK", true, "YYK", 'K', false, "KR", ""},
    {SourceKind::Noise, "YYR", true, "YYR", 'R', true, "AR", ""},
    {SourceKind::Noise, "YYR", false, "AR", 'A', false, "AR", ""},
    {SourceKind::Noise, "AR", true, "AR", 'A', false, "AR", ""},
    {SourceKind::Noise, "AS", true, "AS", 0, false, "", ""},
    // Background
    {SourceKind::Background, "Yint", true, "Yint", 'T', false, "TB", ""},
    {SourceKind::Background, "YYS", true, "YYS", 'S', false, "SB", ""},
    {SourceKind::Background, "YYR", true, "YYR", 'R', false, "RB", ""},
    {SourceKind::Background, "YYK", true, "YYK", 'K', false, "KB", ""},
    {SourceKind::Background, "YYC", true, "YYC", 'C', true, "AB", ""},
    {SourceKind::Background, "YYC", false, "AB", 'C', true, "AB", ""},
    {SourceKind::Background, "AS", true, "AS", 0, false, "", ""},
    // K-alpha2 strips
    {SourceKind::Alpha2, "Yint", true, "Yint", 'T', false, "TK", ""},
    {SourceKind::Alpha2, "YYS", true, "YYS", 'S', false, "SK", ""},
    {SourceKind::Alpha2, "YYR", true, "YYR", 'R', false, "RK", ""},
    {SourceKind::Alpha2, "YYC", true, "YYC", 'C', false, "CK", ""},
    {SourceKind::Alpha2, "YYK", true, "YYK", 0, false, "", "K-alpha2 has been stripped already!"},
    {SourceKind::Alpha2, "TS", true, "TS", 0, false, "", ""},
    // Derivative and peak searches: the five plain curves only
    {SourceKind::Derivative, "YYK", true, "YYK", 'K', false, "YYD", ""},
    {SourceKind::Derivative, "Yint", false, "YYD", 'T', false, "YYD", ""},
    {SourceKind::Derivative, "YYD", true, "YYD", 0, false, "", ""},
    {SourceKind::Derivative, "AS", true, "AS", 0, false, "", ""},
    {SourceKind::Peak, "YYR", true, "YYR", 'R', false, "YYR", ""},
    {SourceKind::Peak, "YYC", false, "Yint", 'C', false, "YYC", ""},
    {SourceKind::Peak, "TS", true, "TS", 0, false, "", ""},
    {SourceKind::Peak, "YYF", true, "YYF", 0, false, "", ""},
};

// Maps a row's letter to the address of the State curve, so the test compares pointers. The letter
// 0, and any letter not listed, gives nullptr, which is what a refused choice must return.
const Curve* CurveOfLetter(char letter) {
  State& s = S();
  switch (letter) {
    case 'T': return &s.Yint;
    case 'S': return &s.YYS;
    case 'R': return &s.YYR;
    case 'C': return &s.YYC;
    case 'K': return &s.YYK;
    case 'A': return &s.YYA;
    default: return nullptr;
  }
}

TEST(DialogFrame, SourceTableOfEveryDialogKind) {
  // ChooseSource is called directly, with no dialog open. The state is reset once for the whole
  // table.
  ResetState();
  ResetWindowState();
  for (const auto& row : kRows) {
    // The kind prints as its integer value, so a failing row is found by kind number, source, run
    // and tag on show.
    SCOPED_TRACE(std::string("kind ") + std::to_string(static_cast<int>(row.kind)) + ", source '" +
                 row.sourceTag + "', " + (row.firstRun ? "first run" : "later run") + ", on show '" +
                 row.plotTag + "'");
    const SourceChoice c = ChooseSource(row.kind, row.sourceTag, row.firstRun, row.plotTag);
    // A row with letter 0 must be refused, and any other row must not be.
    EXPECT_EQ(c.refused, row.source == 0);
    // This is empty for every row except the K-alpha2 one, meaning the dialog keeps its own
    // refusal text.
    EXPECT_EQ(c.refusal, row.refusal);
    EXPECT_EQ(c.source, CurveOfLetter(row.source));
    // The copy flag and the written tag are compared only for accepted rows; on refused rows those
    // fields are never checked.
    if (!c.refused) {
      EXPECT_EQ(c.copyToWorkCopy, row.copy);
      EXPECT_EQ(c.tag, row.tag);
    }
  }
}

TEST(DialogFrame, ListEntriesHaveALeadingBlankAndNoZeroBeforeThePoint) {
  // Each entry starts with a blank and drops the zero before the point. The sum 0.1 + 0.2 is
  // 0.30000000000000004 in double, yet it must still read " .3", so the float error never reaches
  // the text.
  const std::pair<double, const char*> rows[] = {
      {3, " 3"}, {0.05, " .05"}, {0.5, " .5"}, {19.5, " 19.5"}, {105, " 105"}, {0.1 + 0.2, " .3"}};
  for (const auto& [value, entry] : rows) EXPECT_EQ(ListEntry(value), entry) << value;
}

}  // namespace
}  // namespace kestrel::processing
