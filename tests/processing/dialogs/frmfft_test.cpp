// The Fourier transform dialog: the data sets enabled at load, the transform of the chosen curve
// into the shared Fourier arrays under the tag "YYF", inverse runs, and OK.
#include <QGroupBox>
#include <QRadioButton>
#include <cmath>

#include "processing/dialogs/frmfft.h"
#include "processing/dialogs/dialog_fixture.h"
#include "processing/pattern_builders.h"

namespace kestrel::testing {
namespace {

// Each test starts with 1000 points of constant curves, so every transform is a sum of equal
// values.
class FFTDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Yint 1, YYS 2, YYC 3, YYK 4 everywhere; YYD 5.
    auto constant = [](float v) { return [v](long) { return v; }; };
    // Empty slots leave those arrays unfilled.
    FillPattern(1000, {constant(1), constant(2), {}, constant(3), constant(4), {}});
    // YYD has no slot in the pattern builder, so it is written here.
    for (long i = 1; i <= 1000; ++i) S().YYD(i) = 5;
  }
  // Returns null if no "frmFFT" window is open or if the window is not a frmFFT.
  processing::frmFFT* open() {
    choose("mnuCalc", 1);
    return dynamic_cast<processing::frmFFT*>(FindOpenWindow("frmFFT"));
  }
};

struct EnableRow {
  const char* name;
  bool smoothed, removed, stripped, deriv;
};

constexpr EnableRow kEnables[] = {
    {"only the raw curve", false, false, false, false},
    {"smoothed", true, false, false, false},
    {"background removed", false, true, false, false},
    {"stripped", false, false, true, false},
    {"derivative", false, false, false, true},
    {"all", true, true, true, true},
};

// The raw option is always enabled and selected and the forward transform is preset; the other
// four options follow the *Exists flags.
TEST_F(FFTDialog, LoadEnablesTheDataSetsWhoseCurvesExist) {
  for (const auto& row : kEnables) {
    SCOPED_TRACE(row.name);
    State& s = S();
    s.SmoothedExists = row.smoothed;
    s.BackRemovedExists = row.removed;
    s.StrippedExists = row.stripped;
    s.DerivExists = row.deriv;
    processing::frmFFT* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Option1[0]->isEnabled());
    EXPECT_TRUE(d->Option1[0]->isChecked());
    EXPECT_EQ(d->Option1[1]->isEnabled(), row.smoothed);
    EXPECT_EQ(d->Option1[2]->isEnabled(), row.removed);
    EXPECT_EQ(d->Option1[3]->isEnabled(), row.stripped);
    EXPECT_EQ(d->Option1[4]->isEnabled(), row.deriv);
    EXPECT_TRUE(d->OptFFT[0]->isChecked());
    CloseWindowsBut(chart_);
  }
}

// A second open returns the window already open, and the flag set since then does not enable the
// option. Only a new dialog, opened after close, reads the flag again.
TEST_F(FFTDialog, EnablingIsDecidedAtLoadOnly) {
  processing::frmFFT* d = open();
  S().SmoothedExists = true;  // a smoothing made while the dialog is open
  EXPECT_EQ(open(), d);
  EXPECT_FALSE(d->Option1[1]->isEnabled());
  d->close();
  EXPECT_TRUE(gone("frmFFT"));
  EXPECT_TRUE(open()->Option1[1]->isEnabled());
}

struct LengthRow {
  const char* name;
  int16_t npts;
  int32_t length;
};

// The rows fit the smallest power of two above 2 * Npts: 2000 gives 2048, 2048 gives 4096 (being
// equal is not enough), and 30000 gives 32768.
constexpr LengthRow kLengths[] = {
    {"1000 points", 1000, 2048},
    {"1024 points", 1024, 4096},
    {"15000 points", 15000, 32768},
};

TEST_F(FFTDialog, TransformOfTheRawCurveFillsTheFourierArrays) {
  for (const auto& row : kLengths) {
    SCOPED_TRACE(row.name);
    State& s = S();
    FillPattern(row.npts, {[](long) { return 1.0f; }, {}, {}, {}, {}, {}});
    s.PlotTag = "TS";
    s.SinglePlot = false;
    s.PeaksValid = true;
    s.FourierExists = false;
    processing::frmFFT* d = open();
    click(d, "CmdFFT");
    EXPECT_TRUE(seams_->messages.empty());
    EXPECT_EQ(s.FFTLength, row.length);
    // FourierRe and FourierIm start at index 0, which stays 0; FourierAmp and FourierPhase start
    // at 1. All four end at the transform length.
    EXPECT_EQ(s.FourierRe.lo(), 0);
    EXPECT_EQ(s.FourierRe.hi(), row.length);
    EXPECT_EQ(s.FourierIm.hi(), row.length);
    EXPECT_EQ(s.FourierAmp.lo(), 1);
    EXPECT_EQ(s.FourierAmp.hi(), row.length);
    EXPECT_EQ(s.FourierPhase.hi(), row.length);
    EXPECT_EQ(s.FourierRe(0), 0.0);
    // The even sequence holds the curve and its points 2..Npts mirrored: 2 Npts - 1 ones, whose
    // sum is the transform at zero frequency.
    const double total = 2.0 * row.npts - 1;
    EXPECT_NEAR(s.FourierRe(1), total, 1e-6 * total);
    EXPECT_NEAR(s.FourierAmp(1), total, 1e-6 * total);
    // The indices checked include the middle, length / 2, and the last one.
    for (long k : {1L, 2L, 7L, static_cast<long>(row.length / 2), static_cast<long>(row.length)}) {
      EXPECT_NEAR(s.FourierIm(k), 0.0, 1e-6 * total) << k;  // the sequence is even
      EXPECT_NEAR(s.FourierAmp(k), std::fabs(s.FourierRe(k)), 1e-6 * total) << k;
    }
    EXPECT_EQ(s.PlotTag, "YYF");
    EXPECT_TRUE(s.FourierExists);
    EXPECT_FALSE(s.SinglePlot);  // untouched
    EXPECT_TRUE(s.PeaksValid);   // untouched
    // A run leaves the dialog open for further runs.
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(W().DialogActive);
    CloseWindowsBut(chart_);
  }
}

struct DataSetRow {
  const char* name;
  int option;
  double value;  // the constant of the curve behind the option
};

// The names are compared exactly with the option texts, trailing space included.
constexpr DataSetRow kDataSets[] = {
    {"Original", 0, 1}, {"Smoothed", 1, 2}, {"Background Removed", 2, 3},
    {"Alpha2 Striped", 3, 4}, {"Current Derivative ", 4, 5},
};

TEST_F(FFTDialog, EachDataSetTransformsItsCurve) {
  State& s = S();
  // All four flags are set so that every option is enabled in the one dialog used by all rows.
  s.SmoothedExists = s.BackRemovedExists = s.StrippedExists = s.DerivExists = true;
  processing::frmFFT* d = open();
  for (const auto& row : kDataSets) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(d->Option1[static_cast<std::size_t>(row.option)]->text().toStdString(), row.name);
    d->Option1[static_cast<std::size_t>(row.option)]->click();
    click(d, "CmdFFT");
    // 1000 points give an even sequence of 1999 values, so the zero-frequency term is 1999 times
    // the curve's constant.
    EXPECT_NEAR(s.FourierRe(1), 1999.0 * row.value, 1e-6 * 1999.0 * row.value);
  }
}

TEST_F(FFTDialog, SecondRunWithTheInverseReplacesTheFirst) {
  State& s = S();
  // A ramp: its even sequence has a transform that varies with the frequency.
  for (long i = 1; i <= s.Npts; ++i) s.Yint(i) = static_cast<float>(i);
  processing::frmFFT* d = open();
  click(d, "CmdFFT");
  ASSERT_EQ(s.FFTLength, 2048);
  // The forward result is copied out because the inverse run overwrites the same shared arrays.
  std::vector<double> forward;
  for (long k = 1; k <= 2048; ++k) forward.push_back(s.FourierRe(k));
  d->OptFFT[1]->click();
  click(d, "CmdFFT");
  EXPECT_EQ(s.PlotTag, "YYF");
  EXPECT_EQ(s.FFTLength, 2048);
  // For a real even sequence the inverse transform is the forward one divided by N.
  for (long k : {1L, 2L, 3L, 100L, 1024L, 2048L}) {
    // The tolerance is scaled by the zero-frequency term, which is the largest magnitude of the
    // ramp's transform.
    EXPECT_NEAR(s.FourierRe(k), forward[static_cast<std::size_t>(k - 1)] / 2048.0,
                1e-9 * std::fabs(forward[0])) << k;
  }
}

TEST_F(FFTDialog, OkAfterARunKeepsTheTransformAndTheRecord) {
  State& s = S();
  processing::frmFFT* d = open();
  EXPECT_EQ(W().ActiveDialog.data(), d);
  click(d, "CmdFFT");
  click(d, "CmdOK");
  EXPECT_TRUE(gone("frmFFT"));
  EXPECT_EQ(s.PlotTag, "YYF");
  EXPECT_TRUE(s.FourierExists);
  // Unlike Finish in the derivative dialog, OK here leaves DialogActive set.
  EXPECT_TRUE(W().DialogActive);
}

TEST_F(FFTDialog, TooShortAPatternIsRefusedWithNothingChanged) {
  State& s = S();
  // The arrays still hold 1000 points, but a count of 1 is what the transform reads and refuses.
  s.Npts = 1;
  s.PlotTag = "Yint";
  processing::frmFFT* d = open();
  click(d, "CmdFFT");
  EXPECT_EQ(seams_->messages.size(), 1u);
  EXPECT_EQ(s.FFTLength, 0);
  // No Fourier array was allocated: the count is still 0 and the length stays 0.
  EXPECT_EQ(s.FourierRe.count(), 0);
  EXPECT_FALSE(s.FourierExists);
  EXPECT_EQ(s.PlotTag, "Yint");
  EXPECT_FALSE(gone("frmFFT"));
}

TEST_F(FFTDialog, LoadShowsTheCaptionsAndTips) {
  processing::frmFFT* d = open();
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Fourier Transform"));
  EXPECT_EQ(d->FramFourier->title(), QStringLiteral("Select Data Set"));
  EXPECT_EQ(d->Frame1->title(), QStringLiteral("Transform"));
  EXPECT_EQ(d->OptFFT[0]->text(), QStringLiteral("FFT"));
  EXPECT_EQ(d->OptFFT[0]->toolTip(), QStringLiteral("Fast Fourier transform"));
  EXPECT_EQ(d->OptFFT[1]->text(), QStringLiteral("IFFT"));
  EXPECT_EQ(d->OptFFT[1]->toolTip(), QStringLiteral("Inverse Fast Fourier Transform"));
  EXPECT_EQ(control<QPushButton>(d, "CmdFFT")->text(), QStringLiteral("Show"));
  EXPECT_EQ(d->pos(), QPoint(600, 150));
}

}  // namespace
}  // namespace kestrel::testing
