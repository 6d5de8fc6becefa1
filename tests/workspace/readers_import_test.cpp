// File > Import Data: the thirteen-row table, cancel, the workspace reset after a good read,
// and the untouched workspace after a failed one.
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <string>

#include "workspace/frmchart_fixture.h"
#include "workspace/import.h"
#include "readers/reader_common.h"
#include "support/readers_support.h"

namespace kestrel {
namespace {

// Builds an absolute path from the compile-time KESTREL_SOURCE_DIR, so the sample files are found
// whatever the working directory is.
std::string Sample(const char* name) { return std::string(KESTREL_SOURCE_DIR) + "/tests/data/samples/" + name; }

// Each filter holds pipe-separated description|pattern pairs, and preselected picks one of them.
// Its largest value, 3, matches the three pairs each filter has. The last check makes sure
// ImportIndexOfReader maps every reader name back to its own row.
TEST(ImportFormats, TableHoldsTheThirteenRowsAsTheMenuShowsThem) {
  struct Row { const char* caption; const char* filter; int preselected; const char* reader; };
  // Shared by rows 0 and 10, the two MAC Science entries.
  const char* mac = "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|MAC Files (*.?)|*.?";
  // The array is sized by kImportFormats. Too many initializers fails to compile, and too few
  // leaves null fields that EXPECT_STREQ would report.
  const Row rows[kImportFormats] = {
      {"&MAC Science Asc (*.#)", mac, 3, "ReadMacAscData"},
      {"&BD90 (*.raw)", "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|Raw Files (*.raw)|*.raw", 3, "ReadBD90Data"},
      {"&X-Y  (*.xrd) ", "All Files (*.*)|*.*|Text Files (*.xrd)|*.xrd|Raw Files (*.raw)|*.raw", 2, "ReadXYData"},
      {"&Rigaku (*.dat)", "All Files (*.*)|*.*|Text Files (*.dat)|*.*.dat|Raw Files (*.raw)|*.raw", 1, "ReadRigakuData"},
      {"Sietr&onics (*.CPI)", "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|CPI Files (*.cpi)|*.cpi", 3, "ReadCPIData"},
      {"&TsingHua Rigaku (*.usr)", "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|CPI Files (*.usr)|*.usr", 3, "ReadUsrData"},
      {"&Siemens (*.uxd)", "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|uxd Files (*.uxd)|*.uxd", 3, "ReadUxdData"},
      {"S&imens (*.raw)", "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|raw Files (*.raw)|*.raw", 3, "ReadSiemensRawData"},
      {"&Philips (*.udf)", "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|raw Files (*.udf)|*.udf", 3, "ReadUdfData"},
      {"P&hilips (*.rd)", "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|raw Files (*.rd)|*.rd", 3, "ReadRdData"},
      {"M&ac Science raw (*.#)", mac, 3, "ReadMacRawData"},
      {"R&IET7", "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|RIET7 Files (*.dat)|*.dat", 3, "ReadRiet7Data"},
      {"&ORTEC Maestro (*.chn)", "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|VOREX Files (*.chn)|*.chn", 3, "ReadChnData"},
  };
  for (int i = 0; i < kImportFormats; ++i) {
    SCOPED_TRACE(i);
    const ImportFormat& f = ImportFormats()[static_cast<std::size_t>(i)];
    EXPECT_STREQ(f.caption, rows[i].caption);
    EXPECT_STREQ(f.filter, rows[i].filter);
    EXPECT_EQ(f.filterIndex, rows[i].preselected);
    EXPECT_STREQ(f.readerName, rows[i].reader);
    EXPECT_EQ(ImportIndexOfReader(rows[i].reader), i);
  }
}

using ImportCommand = testing::FrmChartTest;

// text() returns the raw caption, so the '&' accelerator markers must match the table exactly.
TEST_F(ImportCommand, MenuCaptionsComeFromTheTable) {
  for (int i = 0; i < kImportFormats; ++i) {
    QAction* a = item("mnuData", i);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text().toStdString(), ImportFormats()[static_cast<std::size_t>(i)].caption);
  }
}

// No file answer is queued, so the dialog opened by the X-Y item (row 2) is cancelled. The test
// checks that it was an open dialog with the table's preselected filter 2.
TEST_F(ImportCommand, CancelledDialogChangesNothing) {
  testing::SetPreviousPattern();
  const QString caption = chart_->windowTitle();
  choose("mnuData", 2);
  ASSERT_EQ(seams_->fileDialogs.size(), 1u);
  EXPECT_FALSE(seams_->fileDialogs[0].save);
  EXPECT_EQ(seams_->fileDialogs[0].filterIndex, 2);
  EXPECT_TRUE(seams_->messages.empty());
  testing::ExpectPreviousPattern();
  EXPECT_EQ(chart_->windowTitle(), caption);
  // Passes if mnuSaveData has no item 0, or if File item 3 is still disabled.
  EXPECT_FALSE(item("mnuSaveData", 0) && item("MnuFileItem", 3)->isEnabled());
}

// Every derived-data flag, both chart modes and two extra View > Plot items are set before the
// import, so each reset can be seen afterwards.
TEST_F(ImportCommand, GoodReadResetsTheWorkspaceForTheNewPattern) {
  testing::SetPreviousPattern();
  State& s = S();
  s.PlotTag = "YYD";
  s.DerivExists = s.StrippedExists = s.BackRemovedExists = s.FourierExists = true;
  s.NoiseReducedExists = s.SinglePlot = s.SignedAxis = s.ShowHkl = true;
  // Npts becomes 5 below, yet this point keeps 66: the read does not clear points past the new
  // pattern's end.
  s.XX(6) = 66;  // beyond the new pattern's 5 points
  chart_->EnableDataMenus();
  item("mnuPlot", 1)->setEnabled(true);
  item("mnuPlot", 4)->setEnabled(true);
  chart_->ZoomMode = chart_->TextMode = true;
  const std::string file = Sample("xy_pairs.xrd");
  seams_->fileAnswers.push_back(platform::FileDialogAnswer{file, 2});

  choose("mnuData", 2);

  // gtest evaluates the streamed text only on failure, so messages[0] is read only when a message
  // exists.
  EXPECT_TRUE(seams_->messages.empty()) << seams_->messages[0].prompt;
  EXPECT_EQ(s.Npts, 5);
  EXPECT_EQ(s.XX(6), 66.0f);
  EXPECT_EQ(s.CurrentFileName, file);
  EXPECT_EQ(s.PatternTitle, "Quartz, test scan");
  EXPECT_EQ(s.Anode, "Ag");  // the X-Y format carries no anode
  EXPECT_FALSE(s.EnergyDispersive);
  EXPECT_EQ(s.PlotTag, "Yint");
  EXPECT_EQ(s.WaveLength, 0.0);
  for (bool flag : {s.SmoothedExists, s.DerivExists, s.NoiseReducedExists, s.BackRemovedExists, s.StrippedExists,
                    s.FourierExists, s.PeaksValid, s.SinglePlot, s.SignedAxis, s.ShowHkl})
    EXPECT_FALSE(flag);
  EXPECT_FALSE(chart_->ZoomMode);
  EXPECT_FALSE(chart_->TextMode);
  EXPECT_EQ(chart_->windowTitle().toStdString(), file);
  EXPECT_TRUE(item("mnuPlot", 0)->isEnabled());
  // Only Plot 0 stays enabled. Items 1 and 4, enabled before the import, are turned off again.
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(item("mnuPlot", i)->isEnabled()) << "View > Plot " << i;
  EXPECT_TRUE(item("MnuFileItem", 3)->isEnabled());
  EXPECT_TRUE(item("mnuPeak", 0)->isEnabled());
}

// The caption shows the file name decoded from the file system's encoding (UTF-8).
TEST_F(ImportCommand, CaptionShowsANonAsciiFileNameDecoded) {
  testing::TempDir dir;
  // The literal is split so the hex escape ends at B6 and does not swallow the 'b' and 'e' that
  // follow as extra hex digits.
  const std::string file = dir.file("Quarz-Pr\xC3\xB6" "be.xrd");
  std::filesystem::copy_file(Sample("xy_pairs.xrd"), file);
  seams_->fileAnswers.push_back(platform::FileDialogAnswer{file, 2});
  choose("mnuData", 2);
  ASSERT_TRUE(seams_->messages.empty()) << seams_->messages[0].prompt;
  EXPECT_TRUE(chart_->windowTitle().endsWith(QString::fromUtf8("/Quarz-Pr\xC3\xB6" "be.xrd")))
      << chart_->windowTitle().toStdString();
}

// Indexes are table rows: 2 X-Y, 5 usr, 6 uxd, 0 MAC Asc and 7 Siemens raw. A missing X-Y file
// gets the same reader message as a one-point file. A missing or short usr file gets a korvex
// error report instead, titled "Error", with its number and text separated by "\r".
TEST_F(ImportCommand, FailedReadLeavesPatternCaptionAndMenusAsTheyWere) {
  struct Row { const char* name; int index; std::string file; std::string message; std::string title; };
  const Row rows[] = {
      {"xy_one_point", 2, Sample("xy_one_point.xrd"), readers::kMessageA, "Kestrel"},
      {"xy_missing_file", 2, Sample("no_such_file.xrd"), readers::kMessageA, "Kestrel"},
      {"usr_short_header", 5, Sample("usr_short_header.usr"),
       "Error # 62 was generated by korvex\rInput past end of file", "Error"},
      {"usr_missing_file", 5, Sample("no_such_file.usr"), "Error # 53 was generated by korvex\rFile not found",
       "Error"},
      {"uxd_blank_header", 6, Sample("uxd_blank_header.uxd"), readers::kMessageU, "Kestrel"},
      {"macasc_short_title", 0, Sample("macasc_short_title.txt"), readers::kMessageM, "Kestrel"},
      {"siemens_v100", 7, Sample("siemens_v100.raw"), readers::kUnknownFormat, "Kestrel"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::SetPreviousPattern();
    seams_->messages.clear();
    const QString caption = chart_->windowTitle();
    seams_->fileAnswers.push_back(platform::FileDialogAnswer{row.file, 1});
    // Each failure must show exactly one OK-only message and leave the previous pattern, caption
    // and File item 3 as they were.
    EXPECT_FALSE(ImportData(row.index));
    ASSERT_EQ(seams_->messages.size(), 1u);
    EXPECT_EQ(seams_->messages[0].prompt, row.message);
    EXPECT_EQ(seams_->messages[0].title, row.title);
    EXPECT_EQ(seams_->messages[0].buttons, platform::vbOKOnly);
    testing::ExpectPreviousPattern();
    EXPECT_EQ(chart_->windowTitle(), caption);
    EXPECT_FALSE(item("MnuFileItem", 3)->isEnabled()) << "menus stay as before the import";
  }
}

// The answers are used in order. The ORTEC chn read (row 12) sets EnergyDispersive, and the
// Philips rd read (row 9) that follows must clear it.
TEST_F(ImportCommand, AngleFileAfterEnergySpectrumClearsTheEnergyFlag) {
  seams_->fileAnswers.push_back(platform::FileDialogAnswer{Sample("chn_16.chn"), 3});
  seams_->fileAnswers.push_back(platform::FileDialogAnswer{Sample("rd_odd_tail.rd"), 3});
  ASSERT_TRUE(ImportData(12));
  EXPECT_TRUE(S().EnergyDispersive);
  ASSERT_TRUE(ImportData(9));
  EXPECT_FALSE(S().EnergyDispersive);
  EXPECT_EQ(S().Npts, 5);
}

// 13 equals kImportFormats, one past the last row. It is rejected with kImportFailed before any
// file dialog opens.
TEST_F(ImportCommand, IndexOutsideTheTableGivesTheCommandsMessage) {
  EXPECT_FALSE(ImportData(13));
  EXPECT_EQ(seams_->prompts(), std::vector<std::string>{kImportFailed});
  EXPECT_TRUE(seams_->fileDialogs.empty());
}

}  // namespace
}  // namespace kestrel
