// Printing without a printer: Print Plot, Fine Plot and the editor's Print write the page to a
// PDF file the user names, report success only once the file is in place, and leave an existing
// file alone when the user declines or the print fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <fstream>
#include <string>
#include <vector>

#include "korvex/windows.h"
#include "platform/canvas_printer.h"
#include "plot/apifont.h"
#include "support/scripted_seams.h"
#include "store/state.h"
#include "workspace/frmchart.h"
#include "workspace/frmeditor.h"
#include "workspace/mainpicture.h"
#include "workspace/windowstate.h"

namespace kestrel {
namespace {

namespace kp = platform;
using testing::ScriptedSeams;
using testing::TempDir;

// Reads at most n bytes from the start of the file. gcount trims the buffer to what was actually
// read, so a missing or short file gives fewer bytes. A file that was never created reads as "",
// which lets the checks tell "%PDF", "old" and no file apart by the first four bytes.
std::string Head(const std::string& path, std::size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// Each test starts from reset state, a shown 800x600 chart and a 400-point pattern that has
// already been drawn once.
class PrintWithoutPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    ResetWindowState();
    CreatePlotFont();
    RegisterWindows();
    // The probe reports that no system printer exists, so the print commands go down the PDF-file
    // route these tests cover.
    kp::SetSystemPrinterProbe([] { return false; });
    // Starting with no output file name set is the same printer condition that every row checks
    // again at the end of its loop.
    kp::Printer().setOutputFileName(QString());
    chart_ = new FrmChart();
    chart_->resize(800, 600);
    chart_->show();
    QApplication::processEvents();
    State& s = S();
    s.Npts = 400;
    s.StepSize = 0.05f;
    // Worked values: point 1 is at x=20.0 and point 400 at 20.0+0.05*399=39.95. The intensity is
    // 100 plus (i*37)%50, which stays in 100..149, just under YMax=150.
    for (long i = 1; i <= s.Npts; ++i) {
      s.XX(i) = 20.0f + 0.05f * static_cast<float>(i - 1);
      s.Yint(i) = 100.0f + static_cast<float>((i * 37) % 50);
    }
    s.YMax = 150;
    s.PlotTag = "Yint";
    // The save dialogs below are expected to propose scan.pdf, which follows from this current
    // file name.
    s.CurrentFileName = dir_.file("scan.raw");
    RedrawMainPlot();
    // Any messages raised while drawing the setup plot are dropped, so a test sees only its own
    // prompts.
    seams_.messages.clear();
  }
  void TearDown() override {
    kp::SetSystemPrinterProbe(nullptr);
    kp::Printer().setOutputFileName(QString());
    // Deleting through the QPointer is harmless if the chart is already gone, since data() is then
    // null. Flushing DeferredDelete afterwards destroys objects queued with deleteLater before the
    // state is reset.
    delete chart_.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ResetState();
    ResetWindowState();
  }
  ScriptedSeams seams_;
  TempDir dir_;
  QPointer<FrmChart> chart_;
};

// Print Plot (File item 5) and Fine Plot (item 6): the same file rules, their own reports.
TEST_F(PrintWithoutPrinter, PlotCommandsWriteThePageToTheNamedPdfFile) {
  struct Row {
    const char* name;
    int item;
    const char* target;  // file answered in the save dialog; nullptr: the dialog is cancelled
    bool existing;       // the target holds "old" beforehand
    // Zero means no overwrite answer is queued, because the row expects no overwrite prompt.
    int overwriteAnswer;
    // When set, the target must begin with "%PDF" afterwards.
    bool written;
    std::vector<std::string> prompts;
  };
  const std::string finished = "Printer plot finished!";
  const std::string failed = "Error! bad file format or name?";
  const std::string replace = "Overwrite existing file?";
  const Row rows[] = {
      {"print plot to a new file", 5, "plot.pdf", false, 0, true, {finished}},
      {"fine plot to a new file", 6, "fine.pdf", false, 0, true, {}},
      {"print plot, dialog cancelled", 5, nullptr, false, 0, false, {}},
      {"print plot over a file, replacing", 5, "old.pdf", true, kp::vbYes, true, {replace, finished}},
      {"print plot over a file, declined", 5, "old.pdf", true, kp::vbNo, false, {replace}},
      {"print plot into a missing folder", 5, "no/such/plot.pdf", false, 0, false, {failed}},
      {"fine plot into a missing folder", 6, "no/such/fine.pdf", false, 0, false, {failed}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    seams_.messages.clear();
    seams_.fileDialogs.clear();
    // A cancelled row queues no file answer and skips all file checks. Rows 4 and 5 share old.pdf,
    // so it is rewritten with "old" for each of them.
    const std::string target = row.target ? dir_.file(row.target) : std::string();
    if (row.target) {
      // Removing a new-file target first clears leftovers from an earlier run, so the "" check
      // really means nothing was written.
      if (row.existing) std::ofstream(target, std::ios::binary) << "old";
      else std::remove(target.c_str());
      seams_.fileAnswers.push_back(kp::FileDialogAnswer{target, 1});
    }
    if (row.overwriteAnswer) seams_.messageAnswers.push_back(row.overwriteAnswer);
    chart_->MnuFileItem_Click(row.item);
    // Every row opens exactly one save dialog, including the cancelled one.
    ASSERT_EQ(seams_.fileDialogs.size(), 1u);
    EXPECT_EQ(seams_.fileDialogs[0].fileName, dir_.file("scan.pdf"));
    EXPECT_EQ(seams_.prompts(), row.prompts);
    // The head of the target shows which case happened: a written PDF, the untouched "old" of a
    // declined overwrite, or no file at all after a failed print into a missing folder.
    if (row.target) {
      const std::string head = Head(target, 4);
      if (row.written) EXPECT_EQ(head, "%PDF");
      else if (row.existing) EXPECT_EQ(head, "old");
      else EXPECT_EQ(head, "");
    }
    // The printer is as it was: the next print asks again.
    EXPECT_TRUE(kp::Printer().outputFileName().isEmpty());
  }
}

// The editor's Print is File item 3. Success writes a PDF and raises no prompt. A bad folder gives
// the same message the plot commands give.
TEST_F(PrintWithoutPrinter, EditorPrintWritesTheTextToThePdfFile) {
  frmEditor& editor = Editor();
  editor.findChild<QPlainTextEdit*>()->setPlainText("  2-theta   d\n 31.700  2.8203\n");
  const std::string target = dir_.file("listing.pdf");
  seams_.fileAnswers.push_back(kp::FileDialogAnswer{target, 1});
  editor.MnuFileItem_Click(3);
  EXPECT_EQ(Head(target, 4), "%PDF");
  EXPECT_TRUE(seams_.prompts().empty());

  // The first print raised no prompt, so prompts() holds only this attempt's error.
  seams_.fileAnswers.push_back(kp::FileDialogAnswer{dir_.file("no/such/listing.pdf"), 1});
  editor.MnuFileItem_Click(3);
  EXPECT_EQ(seams_.prompts(), std::vector<std::string>{"Error! bad file format or name?"});
  editor.close();
}

}  // namespace
}  // namespace kestrel
