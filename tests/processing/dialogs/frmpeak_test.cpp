// The four peak-search dialogs: defaults, source tags, the synthetic three-peak pattern through
// each dialog, failures and empty results, and OK leading to the listing or the wavelength dialog.
#include <QLabel>

#include "processing/dialogs/frmpeak.h"
#include "processing/listpeaks.h"
#include "processing/savgol.h"
#include "processing/dialogs/dialog_fixture.h"
#include "workspace/frmeditor.h"

namespace kestrel::testing {
namespace {

constexpr const char* kRefusal = "Peak search is not available for current plot!";

struct PeakWindow {
  const char* window;
  int menuIndex;
  const char* caption;
};

constexpr PeakWindow kWindows[] = {
    {"FrmPeak1", 0, "Peak Search 1 "},
    {"frmPeak2", 1, "Peak Search 2 "},
    {"frmPeak3", 2, "Peak Search 3"},
    {"frmPeak4", 3, "Peak Search"},
};

class PeakDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    BuildSyntheticPattern();
  }
  QWidget* open(const PeakWindow& w) { return choose("mnuPeak", w.menuIndex, w.window); }
  QWidget* open(int menuIndex) { return open(kWindows[menuIndex]); }
};

struct BoxRow {
  const char* window;
  const char* box;
  std::size_t entries;
  const char* first;
  const char* last;
  const char* textAtStep002;
  const char* textOtherwise;
};

constexpr BoxRow kBoxes[] = {
    {"FrmPeak1", "CmbPoint", 52, " 3", " 105", "11", "25"},
    {"FrmPeak1", "CmbThresh", 20, " .5", " 19.5", "1.5", "1.5"},
    {"frmPeak2", "CmbPoint", 52, " 3", " 105", "7", "15"},
    {"frmPeak2", "CmbThresh", 21, " .5", " 20.5", "1", "1"},
    {"frmPeak2", "CmbDhl", 26, " 0", " 25", "1.0", "1.0"},
    {"frmPeak3", "CmbIntLimit", 50, " .1", " 5", "1.0", "1.0"},
    {"frmPeak3", "CmbAreaLimit", 50, " .1", " 5", "1.0", "1.0"},
    {"frmPeak3", "CmbNoiseLimit", 20, " 1", " 20", "3", "3"},
    {"frmPeak4", "CmbPoint", 52, " 3", " 105", "7", "15"},
    {"frmPeak4", "CmbThresh", 21, " .5", " 20.5", "1", "1"},
    {"frmPeak4", "CmbDhl", 21, " .5", " 20.5", "1", "1"},
};

TEST_F(PeakDialogs, BoxesHoldTheirListsAndStepDependentDefaults) {
  // 0.02 exactly gives the small point counts; a step of 0.05, or one just beside 0.02, does not.
  const std::pair<float, bool> steps[] = {{0.02f, true}, {0.05f, false}, {0.0200001f, false}};
  for (const auto& [step, small] : steps) {
    S().StepSize = step;
    for (const auto& w : kWindows) {
      QWidget* dialog = open(w);
      ASSERT_NE(dialog, nullptr) << w.window;
      EXPECT_EQ(dialog->windowTitle().toLatin1().toStdString(), w.caption);
      EXPECT_EQ(control<QPushButton>(dialog, "cmdPeak")->text(), QStringLiteral("Show"));
      EXPECT_EQ(control<QPushButton>(dialog, "CmdOK")->text(), QStringLiteral("OK"));
      for (const auto& row : kBoxes) {
        if (std::string(row.window) != w.window) continue;
        SCOPED_TRACE(std::string(row.window) + "." + row.box + " at step " + std::to_string(step));
        const auto list = entries(dialog, row.box);
        ASSERT_EQ(list.size(), row.entries);
        EXPECT_EQ(list.front(), row.first);
        EXPECT_EQ(list.back(), row.last);
        EXPECT_EQ(text(dialog, row.box), small ? row.textAtStep002 : row.textOtherwise);
      }
      if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("LblPoint"))) {
        EXPECT_EQ(label->toolTip(), QStringLiteral("Input Point Number for FWHM."));
      }
      CloseWindowsBut(chart_);
    }
  }
}

// Every true peak has a listed peak within a quarter step that is the highest listed peak within
// 0.3 degrees of it; with checkWidth its width is within one step of the true half-height width.
void ExpectThreePeaks(const char* search, bool checkWidth) {
  const State& s = S();
  for (const auto& p : kSyntheticPeaks) {
    long best = 0;
    for (long u = 1; u <= s.PeakCount; ++u) {
      if (std::fabs(s.PeakPos(u) - p.pos) > 0.3) continue;
      if (best == 0 || s.PeakHeight(u) > s.PeakHeight(best)) best = u;
    }
    ASSERT_NE(best, 0) << search << " misses the peak at " << p.pos;
    EXPECT_NEAR(s.PeakPos(best), p.pos, 0.25 * 0.02) << search << " at " << p.pos;
    if (checkWidth) {
      // The searches halve the top as it stands, background included, so the width they give
      // is the Gaussian's width at that level (Gaussian algebra): within a step of the FWHM for
      // the two tall peaks, 0.2375 for the 200-count peak on its 50-count background.
      const double level = (p.height + 50.0) * 0.5 - 50.0;
      const double width = p.fwhm * std::sqrt(std::log(p.height / level) / std::log(2.0));
      EXPECT_NEAR(s.PeakFWHM(best), width, 0.02) << search << " width at " << p.pos;
    } else {
      EXPECT_GT(s.PeakFWHM(best), 0.0f) << search << " width at " << p.pos;
    }
  }
}

struct SyntheticRow {
  int menuIndex;
  const char* search;
  bool checkWidth;
};

constexpr SyntheticRow kSynthetic[] = {
    {0, "Simple Peak", true},
    {1, "2nd Derivative", false},
    {2, "Test", true},
    {3, "Zero Convolution", false},
};

TEST_F(PeakDialogs, EveryDialogFindsTheThreeSyntheticPeaksWithItsDefaults) {
  for (const auto& row : kSynthetic) {
    SCOPED_TRACE(row.search);
    State& s = S();
    s.PeaksValid = false;
    s.PlotTag = "Yint";
    s.SinglePlot = false;
    QWidget* dialog = open(row.menuIndex);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(W().DialogActive);
    EXPECT_EQ(W().ActiveDialog.data(), dialog);
    click(dialog, "cmdPeak");
    EXPECT_TRUE(seams_->messages.empty());
    EXPECT_TRUE(s.PeaksValid);
    EXPECT_TRUE(s.SinglePlot);
    EXPECT_EQ(s.PlotTag, "Yint");
    EXPECT_FALSE(s.SmoothedExists);
    EXPECT_FALSE(s.DerivExists);
    ExpectThreePeaks(row.search, row.checkWidth);
    CloseWindowsBut(chart_);
  }
}

TEST_F(PeakDialogs, SourceTagsChooseTheSearchedCurveOrRefuse) {
  struct Row {
    const char* tag;
    bool searched;
  };
  const Row rows[] = {{"Yint", true}, {"YYS", true}, {"YYR", true}, {"YYC", true}, {"YYK", true},
                      {"TS", false},  {"YYD", false}, {"YYF", false}, {"", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("tag '") + row.tag + "'");
    State& s = S();
    // Only the curve of the tag carries the peaks; the raw curve is flat.
    Curve* curves[] = {&s.Yint, &s.YYS, &s.YYR, &s.YYC, &s.YYK};
    const char* tags[] = {"Yint", "YYS", "YYR", "YYC", "YYK"};
    BuildSyntheticPattern();
    for (int k = 1; k < 5; ++k) *curves[k] = s.Yint;
    for (int k = 0; k < 5; ++k)
      if (std::string(tags[k]) != row.tag)
        for (long i = 1; i <= s.Npts; ++i) (*curves[k])(i) = 50.0f;
    s.PeakCount = 7;
    s.PeaksValid = false;
    s.SinglePlot = false;
    s.PlotTag = row.tag;
    seams_->messages.clear();
    QWidget* dialog = open(0);
    click(dialog, "cmdPeak");
    if (row.searched) {
      EXPECT_TRUE(seams_->messages.empty());
      ExpectThreePeaks(row.tag, false);
      EXPECT_TRUE(s.PeaksValid);
      EXPECT_TRUE(s.SinglePlot);
      EXPECT_EQ(s.PlotTag, row.tag);
      EXPECT_TRUE(W().DialogActive);
    } else {
      EXPECT_EQ(seams_->prompts(), std::vector<std::string>{kRefusal});
      EXPECT_EQ(s.PeakCount, 7);
      EXPECT_FALSE(s.PeaksValid);
      EXPECT_FALSE(s.SinglePlot);
      EXPECT_EQ(s.PlotTag, row.tag);
      EXPECT_FALSE(W().DialogActive);
      EXPECT_TRUE(gone("FrmPeak1"));
    }
    CloseWindowsBut(chart_);
  }
}

TEST_F(PeakDialogs, SecondShowSearchesTheFirstSourceAgain) {
  State& s = S();
  for (long i = 1; i <= s.Npts; ++i) s.YYS(i) = 50.0f;  // nothing to find in the smoothed curve
  QWidget* dialog = open(0);
  click(dialog, "cmdPeak");
  ExpectThreePeaks("first Show", false);
  chart_->MenuItem("mnuPlot", 1)->setEnabled(true);
  choose("mnuPlot", 1);  // View > Plot > Smoothed clears PeaksValid
  ASSERT_EQ(s.PlotTag, "YYS");
  ASSERT_FALSE(s.PeaksValid);
  click(dialog, "cmdPeak");
  EXPECT_EQ(s.PlotTag, "Yint");
  ExpectThreePeaks("second Show", false);
  EXPECT_TRUE(s.PeaksValid);
}

TEST_F(PeakDialogs, TestSearchReplacesTheSmoothedCurveWithoutMarkingIt) {
  State& s = S();
  for (long i = 1; i <= s.Npts; ++i) s.YYS(i) = -1.0f;
  QWidget* dialog = open(2);
  click(dialog, "cmdPeak");
  // YYS now holds the 9-point quadratic smoothing of the raw curve.
  auto expected = std::make_unique<Curve>();
  ASSERT_TRUE(processing::SavgolSmooth(s.Yint, *expected, 9, 2));
  for (long i : {1L, 5L, 501L, 1000L, 2001L}) EXPECT_FLOAT_EQ(s.YYS(i), (*expected)(i)) << "point " << i;
  EXPECT_FALSE(s.SmoothedExists);
}

struct EmptyRow {
  int menuIndex;
  const char* message;  // nullptr: no message
};

constexpr EmptyRow kEmpty[] = {
    {0, "No peak obtained."},
    {1, "No peak obtained."},
    {2, nullptr},
    {3, "No peak obtained."},
};

TEST_F(PeakDialogs, NoPeakFoundLeavesAValidEmptyListAndAHeaderOnlyListing) {
  for (const auto& row : kEmpty) {
    SCOPED_TRACE(kWindows[row.menuIndex].window);
    State& s = S();
    for (long i = 1; i <= s.Npts; ++i) s.Yint(i) = 0.0f;  // flat zero: nothing rises
    s.PeakCount = 5;
    s.PeaksValid = false;
    s.WaveLength = 1.540598;
    seams_->messages.clear();
    seams_->fileDialogs.clear();
    QWidget* dialog = open(row.menuIndex);
    click(dialog, "cmdPeak");
    if (row.message) {
      EXPECT_EQ(seams_->prompts(), std::vector<std::string>{row.message});
    } else {
      EXPECT_TRUE(seams_->messages.empty());
    }
    EXPECT_EQ(s.PeakCount, 0);
    EXPECT_TRUE(s.PeaksValid);
    click(dialog, "CmdOK");
    EXPECT_EQ(seams_->fileDialogs.size(), 1u);  // the listing offers to save (cancelled here)
    EXPECT_EQ(Editor().Text(), std::string(kPeakHeaderAngle) + "\r\n");
    CloseWindowsBut(chart_);
  }
}

TEST_F(PeakDialogs, ACurveWithNoPointBelowItsMeanGivesTheTestSearchAnEmptyValidList) {
  State& s = S();
  for (long i = 1; i <= s.Npts; ++i) s.Yint(i) = 80.0f;
  s.PeakCount = 4;
  QWidget* dialog = open(2);
  click(dialog, "cmdPeak");
  EXPECT_TRUE(seams_->messages.empty());
  EXPECT_EQ(s.PeakCount, 0);
  EXPECT_TRUE(s.PeaksValid);
}

struct FailureRow {
  const char* name;
  int menuIndex;
  const char* box;     // box typed into
  const char* typed;   // text typed
  bool comb;           // a comb of 3000 narrow peaks instead of the synthetic pattern
  const char* message;
  bool searched = true;  // false: refused while reading the boxes, before any search
};

constexpr FailureRow kFailures[] = {
    {"Simple Peak with an even window", 0, "CmbPoint", "10", false,
     "The point count must be an odd number from 3 to 105."},
    {"2nd Derivative with a window beyond the table", 1, "CmbPoint", "107", false,
     "The point count must be an odd number from 3 to 105."},
    {"Zero Convolution with no number typed", 3, "CmbPoint", "many", false,
     "The point count must be an odd number from 3 to 105."},
    {"point count beyond 16 bits", 0, "CmbPoint", "99999", false,
     "The point count must be an odd number from 3 to 105.", false},
    {"limit beyond the number range", 1, "CmbThresh", "1e999", false, "The limit typed is out of range.", false},
};

TEST_F(PeakDialogs, AFailedSearchShowsItsMessageAndLeavesTheListInvalid) {
  for (const auto& row : kFailures) {
    SCOPED_TRACE(row.name);
    State& s = S();
    BuildSyntheticPattern();
    if (row.comb) {
      s.Npts = 15000;
      for (long i = 1; i <= s.Npts; ++i) {
        s.XX(i) = 10.0f + 0.01f * static_cast<float>(i);
        s.Yint(i) = (i % 5 == 0) ? 1000.0f : 0.0f;
      }
    }
    s.PeaksValid = true;
    s.PeakCount = 0;
    seams_->messages.clear();
    QWidget* dialog = open(row.menuIndex);
    type(dialog, row.box, row.typed);
    click(dialog, "cmdPeak");
    EXPECT_EQ(seams_->prompts(), std::vector<std::string>{row.message});
    EXPECT_EQ(s.PeaksValid, !row.searched);  // a refusal before the search leaves the list alone
    EXPECT_GE(s.PeakCount, 0);
    EXPECT_LE(s.PeakCount, kMaxPeaks);
    EXPECT_FALSE(gone(kWindows[row.menuIndex].window));  // the dialog stays open for another try
    CloseWindowsBut(chart_);
  }
}

struct StoppedRow {
  const char* name;
  int menuIndex;
  const char* box;
  const char* typed;
  bool comb;  // a comb of 3000 narrow peaks, else one broad peak near the first point
  const char* message;
  int16_t count;  // entries registered before the search stopped
};

constexpr StoppedRow kStopped[] = {
    {"Simple Peak over 2000 peaks", 0, "CmbPoint", "3", true,
     "More then 2000 peaks, please select a larger threshold! ", kMaxPeaks},
    {"Test over 2000 peaks", 2, "CmbNoiseLimit", ".1", true,
     "More than 2000 peaks! Please Smooth data or adjust the peak search parameters!", 0},
    {"2nd Derivative: the peak's lobe reaches the first point", 1, "CmbPoint", "7", false,
     "Please select a larger point number!", 0},
};

// A search that stops with its own message keeps what it registered, and that list belongs to
// the searched curve: OK must list it, not an older one.
TEST_F(PeakDialogs, AStoppedSearchKeepsItsEntriesAndMarksTheListValid) {
  for (const auto& row : kStopped) {
    SCOPED_TRACE(row.name);
    State& s = S();
    BuildSyntheticPattern();
    if (row.comb) {
      s.Npts = 15000;
      for (long i = 1; i <= s.Npts; ++i) {
        s.XX(i) = 10.0f + 0.01f * static_cast<float>(i);
        s.Yint(i) = (i % 5 == 0) ? 1000.0f : 0.0f;
      }
    } else {
      // Curving down from the first point to a top at point 30.
      for (long i = 1; i <= s.Npts; ++i) {
        const double u = (static_cast<double>(i) - 30.0) / 40.0;
        s.Yint(i) = static_cast<float>(1000.0 * std::exp(-0.5 * u * u));
      }
    }
    s.PeaksValid = false;
    s.PeakCount = 7;
    seams_->messages.clear();
    QWidget* dialog = open(row.menuIndex);
    type(dialog, row.box, row.typed);
    click(dialog, "cmdPeak");
    EXPECT_EQ(seams_->prompts(), std::vector<std::string>{row.message});
    EXPECT_TRUE(s.PeaksValid);
    EXPECT_EQ(s.PeakCount, row.count);
    CloseWindowsBut(chart_);
  }
}

TEST_F(PeakDialogs, OkListsAtOnceWhenAWavelengthIsKnownAndAsksForOneOtherwise) {
  State& s = S();
  // No wavelength (as after an import): the wavelength dialog opens, no listing yet.
  QWidget* dialog = open(0);
  click(dialog, "cmdPeak");
  s.WaveLength = 0;
  click(dialog, "CmdOK");
  EXPECT_FALSE(W().DialogActive);
  EXPECT_TRUE(gone("FrmPeak1"));
  QWidget* wave = FindOpenWindow("frmWaveL");
  ASSERT_NE(wave, nullptr);
  EXPECT_TRUE(wave->isVisible());
  EXPECT_TRUE(seams_->fileDialogs.empty());
  CloseWindowsBut(chart_);

  // A wavelength known: straight to the listing, saved under the chosen name.
  const std::string target = folder_.file("peaks.txt");
  seams_->fileAnswers.push_back(platform::FileDialogAnswer{target, 3});
  dialog = open(0);
  click(dialog, "cmdPeak");
  s.WaveLength = 1.540598;
  click(dialog, "CmdOK");
  EXPECT_EQ(FindOpenWindow("frmWaveL"), nullptr);
  ASSERT_EQ(seams_->fileDialogs.size(), 1u);
  EXPECT_TRUE(seams_->fileDialogs[0].save);
  const std::string listing = Editor().Text();
  EXPECT_EQ(listing.rfind(kPeakHeaderAngle, 0), 0u);
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), s.PeakCount + 1);  // header, peaks
  EXPECT_GE(s.PeakCount, 3);
}

TEST_F(PeakDialogs, OkWithoutAShowStillLeadsOn) {
  State& s = S();
  s.WaveLength = 1.540598;
  s.PeaksValid = false;
  QWidget* dialog = open(3);
  click(dialog, "CmdOK");
  EXPECT_FALSE(W().DialogActive);
  EXPECT_TRUE(seams_->fileDialogs.empty());  // nothing valid to list: the editor only
  EXPECT_TRUE(Editor().isVisible());
}

TEST_F(PeakDialogs, ToolbarKeyOpensTheSecondDerivativeDialogUnrecorded) {
  State& s = S();
  chart_->ToolButton(7)->trigger();
  QWidget* dialog = FindOpenWindow("frmPeak2");
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(W().DialogActive);
  EXPECT_EQ(W().ActiveDialog.data(), nullptr);
  click(dialog, "cmdPeak");
  ExpectThreePeaks("toolbar dialog", false);
  W().DialogActive = true;  // as a recorded dialog left it
  s.WaveLength = 0;
  click(dialog, "CmdOK");
  EXPECT_FALSE(W().DialogActive);
}

TEST_F(PeakDialogs, EveryPeakMenuEntryClearsTheHklLabels) {
  for (int index = 0; index <= 4; ++index) {
    S().ShowHkl = true;
    choose("mnuPeak", index);
    EXPECT_FALSE(S().ShowHkl) << "entry " << index;
    CloseWindowsBut(chart_);
  }
}

}  // namespace
}  // namespace kestrel::testing
