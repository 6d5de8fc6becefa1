// The main road, end to end and headless: import a measured pattern, smooth it, search its peaks,
// give the wavelength and read the peak listing in the editor, all through menus and dialogs.
// Rows come from main-road.tsv in every sample folder; with KESTREL_SCREENSHOT_PEAKS set to a
// file name, the main window with its peak ticks is saved there as an image.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "korvex/windows.h"
#include "processing/listpeaks.h"
#include "support/scripted_seams.h"
#include "workspace/frmchart.h"
#include "workspace/frmeditor.h"
#include "workspace/import.h"
#include "workspace/openers.h"
#include "store/state.h"
#include "workspace/windowstate.h"

namespace kestrel::testing {
namespace {

struct RoadRow {
  std::string folder, file, reader, answer, wavelength;
  std::vector<double> peaks;
  double tolerance = 0;
};

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

double Number(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double v = 0;
  in >> v;
  return v;
}

std::vector<RoadRow> ReadRoadRows() {
  std::vector<RoadRow> rows;
  for (const std::string& folder : SampleFolders()) {
    std::ifstream in(folder + "/main-road.tsv");
    if (!in) continue;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      const auto f = SplitTabs(line);
      if (f.size() < 6) {
        ADD_FAILURE() << "short row in " << folder << "/main-road.tsv: " << line;
        continue;
      }
      RoadRow row{folder, f[0], f[1], f[2], f[3], {}, Number(f[5])};
      std::istringstream peaks(f[4]);
      for (std::string p; std::getline(peaks, p, ',');) row.peaks.push_back(Number(p));
      rows.push_back(row);
    }
  }
  return rows;
}

// A peak line of the listing: 2theta and height.
struct Listed {
  double pos, height;
};

std::vector<Listed> ListedPeaks(const std::string& listing) {
  std::vector<Listed> out;
  std::istringstream in(listing);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    fields.imbue(std::locale::classic());
    double pos = 0, d = 0, height = 0;
    if (fields >> pos >> d >> height) out.push_back({pos, height});
  }
  return out;
}

class MainRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    ResetWindowState();
    startFolder_ = std::filesystem::current_path();
    seams_ = std::make_unique<ScriptedSeams>();
    seams_->programFolder = work_.path();
    RegisterWindows();
    chart_ = new FrmChart();
    chart_->resize(900, 640);
    chart_->show();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == chart_) continue;
      if (w->isVisible()) w->close();
      else if (w->testAttribute(Qt::WA_DeleteOnClose)) w->deleteLater();
    }
    delete chart_.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    seams_.reset();
    // The editor made the temporary program folder current; it goes with the fixture.
    std::filesystem::current_path(startFolder_);
  }

  void choose(const char* array, int index) {
    QAction* a = chart_->MenuItem(array, index);
    ASSERT_NE(a, nullptr) << array << "(" << index << ")";
    ASSERT_TRUE(a->isEnabled()) << array << "(" << index << ")";
    a->trigger();
  }
  static QWidget* window(const char* name) {
    QWidget* w = FindOpenWindow(name);
    EXPECT_NE(w, nullptr) << name;
    EXPECT_TRUE(w && w->isVisible()) << name;
    return w;
  }
  static void click(QWidget* dialog, const char* button) {
    auto* b = dialog ? dialog->findChild<QPushButton*>(QString::fromLatin1(button)) : nullptr;
    ASSERT_NE(b, nullptr) << button;
    b->click();
  }

  std::filesystem::path startFolder_;
  TempDir work_;
  std::unique_ptr<ScriptedSeams> seams_;
  QPointer<FrmChart> chart_;
};

TEST_F(MainRoad, EverySampleRowGivesItsPeaksInTheListing) {
  const std::vector<RoadRow> rows = ReadRoadRows();
  if (rows.empty()) GTEST_SKIP() << "no main-road.tsv in any sample folder";
  int listingNumber = 0;
  for (const RoadRow& row : rows) {
    SCOPED_TRACE(row.folder + "/" + row.file);
    const int format = ImportIndexOfReader(row.reader);
    ASSERT_GE(format, 0) << row.reader;
    seams_->messages.clear();

    // File > Import Data > the format, answering the file dialog (and the range question).
    const std::string path = row.folder + "/" + row.file;
    seams_->fileAnswers.push_back(platform::FileDialogAnswer{path, ImportFormats()[static_cast<std::size_t>(format)].filterIndex});
    if (row.answer != "-") seams_->inputAnswers.push_back(row.answer);
    choose("mnuData", format);
    ASSERT_EQ(S().PlotTag, "Yint") << "import failed";
    ASSERT_EQ(S().WaveLength, 0.0);

    // Smooth > Savitzky-Golay with its defaults: Show, then OK.
    choose("mnuSmooth", 1);
    QWidget* smooth = window("FrmSmooth");
    click(smooth, "cmdSmooth");
    EXPECT_EQ(S().PlotTag, "TS");
    click(smooth, "CmdOK");
    EXPECT_EQ(S().PlotTag, "YYS");

    // Peak > Simple Peak with its defaults: Show ticks the peaks on the smoothed curve.
    choose("mnuPeak", 0);
    QWidget* peaks = window("FrmPeak1");
    click(peaks, "cmdPeak");
    EXPECT_TRUE(S().PeaksValid);
    EXPECT_EQ(S().PlotTag, "YYS");
    if (const char* shot = std::getenv("KESTREL_SCREENSHOT_PEAKS"); shot && row.file == "nacl.xrd") {
      QApplication::processEvents();
      EXPECT_TRUE(chart_->grab().save(QString::fromLocal8Bit(shot)));
    }
    click(peaks, "CmdOK");

    // No wavelength after an import: the wavelength dialog asks for it.
    QWidget* wave = window("frmWaveL");
    auto* box = wave ? wave->findChild<QLineEdit*>(QStringLiteral("TxtWvl")) : nullptr;
    ASSERT_NE(box, nullptr);
    box->setText(QString::fromLatin1(row.wavelength.c_str()));
    const std::string target = work_.file("listing" + std::to_string(++listingNumber) + ".txt");
    seams_->fileAnswers.push_back(platform::FileDialogAnswer{target, 3});
    click(wave, "CmdOK");
    EXPECT_DOUBLE_EQ(S().WaveLength, Number(row.wavelength));
    EXPECT_TRUE(seams_->messages.empty()) << seams_->prompts().front();

    // The listing in the editor, saved under the temporary name.
    const std::string listing = Editor().Text();
    EXPECT_EQ(listing.rfind(kPeakHeaderAngle, 0), 0u) << listing;
    EXPECT_TRUE(std::filesystem::exists(target));
    const std::vector<Listed> listed = ListedPeaks(listing);
    for (double expected : row.peaks) {
      const Listed* best = nullptr;
      for (const Listed& p : listed) {
        if (std::fabs(p.pos - expected) > 0.3) continue;
        if (!best || p.height > best->height) best = &p;
      }
      ASSERT_NE(best, nullptr) << "no line near " << expected << " in\n" << listing;
      EXPECT_NEAR(best->pos, expected, row.tolerance) << listing;
    }
  }
}

}  // namespace
}  // namespace kestrel::testing
