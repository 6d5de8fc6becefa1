// Fixture of the processing-dialog tests: fresh state, scripted seams, a main window with a
// pattern, and helpers that drive the dialogs by their control names as a user does.
#pragma once

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "korvex/windows.h"
#include "support/scripted_seams.h"
#include "workspace/frmchart.h"
#include "workspace/openers.h"
#include "store/state.h"
#include "workspace/windowstate.h"

namespace kestrel::testing {

// Runs the deletions that closing windows queued.
inline void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Closes every top-level window but `keep` and runs the deletions.
inline void CloseWindowsBut(QWidget* keep) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == keep) continue;
    if (w->isVisible()) w->close();
    else if (w->testAttribute(Qt::WA_DeleteOnClose)) w->deleteLater();
  }
  FlushDeletes();
}

// The synthetic pattern: step 0.02 from 20 to 60 degrees, flat background of 50 counts with
// Gaussian noise of sigma 3 (fixed seed), Gaussian peaks of heights 1000, 500, 200 and FWHM
// 0.10, 0.15, 0.20 degrees at 30, 40 and 50 degrees.
struct TruePeak {
  double pos, height, fwhm;
};
inline constexpr TruePeak kSyntheticPeaks[] = {{30.0, 1000.0, 0.10}, {40.0, 500.0, 0.15}, {50.0, 200.0, 0.20}};

inline void BuildSyntheticPattern() {
  State& s = S();
  std::mt19937 rng(20261214);
  std::normal_distribution<double> noise(0.0, 3.0);
  s.StepSize = 0.02f;
  s.Npts = 2001;
  s.YMax = 0;
  for (long i = 1; i <= s.Npts; ++i) {
    const double x = 20.0 + 0.02 * static_cast<double>(i - 1);
    double y = 50.0 + noise(rng);
    for (const auto& p : kSyntheticPeaks) {
      const double sigma = p.fwhm / (2.0 * std::sqrt(2.0 * std::log(2.0)));
      y += p.height * std::exp(-0.5 * (x - p.pos) * (x - p.pos) / (sigma * sigma));
    }
    s.XX(i) = static_cast<float>(x);
    s.Yint(i) = static_cast<float>(y);
    if (s.Yint(i) > s.YMax) s.YMax = s.Yint(i);
  }
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    ResetWindowState();
    startFolder_ = std::filesystem::current_path();
    seams_ = std::make_unique<ScriptedSeams>();
    seams_->programFolder = folder_.path();
    RegisterWindows();
    chart_ = new FrmChart();
    chart_->resize(800, 600);
    chart_->show();
    chart_->EnableDataMenus();
    S().PlotTag = "Yint";
  }
  void TearDown() override {
    CloseWindowsBut(nullptr);
    delete chart_.data();
    FlushDeletes();
    seams_.reset();
    // The editor made the temporary program folder current; it goes with the fixture.
    std::filesystem::current_path(startFolder_);
  }

  // Chooses a main-window menu entry as the user does; the window it opened, by name.
  QWidget* choose(const char* array, int index, const char* window = nullptr) {
    QAction* a = chart_->MenuItem(array, index);
    EXPECT_NE(a, nullptr) << array << "(" << index << ")";
    if (a) a->trigger();
    return window ? FindOpenWindow(window) : nullptr;
  }
  // The named window is gone (closed) once the queued deletions have run.
  static bool gone(const char* window) {
    FlushDeletes();
    return FindOpenWindow(window) == nullptr;
  }

  template <class T>
  static T* control(QWidget* dialog, const char* name) {
    T* c = dialog ? dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void click(QWidget* dialog, const char* button) {
    if (auto* b = control<QPushButton>(dialog, button)) b->click();
  }
  // Types a text into an editable combo box.
  static void type(QWidget* dialog, const char* box, const char* text) {
    if (auto* c = control<QComboBox>(dialog, box)) c->setEditText(QString::fromLatin1(text));
  }
  static std::string text(QWidget* dialog, const char* box) {
    auto* c = control<QComboBox>(dialog, box);
    return c ? c->currentText().toLatin1().toStdString() : std::string();
  }
  // Picks a list entry of a combo box with the mouse.
  static void pick(QWidget* dialog, const char* box, const char* entry) {
    auto* c = control<QComboBox>(dialog, box);
    if (!c) return;
    const int index = c->findText(QString::fromLatin1(entry), Qt::MatchExactly);
    ASSERT_GE(index, 0) << box << " has no entry '" << entry << "'";
    c->setCurrentIndex(index);
    emit c->activated(index);
  }
  // The entries of a combo box's list.
  static std::vector<std::string> entries(QWidget* dialog, const char* box) {
    std::vector<std::string> out;
    if (auto* c = control<QComboBox>(dialog, box))
      for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toLatin1().toStdString());
    return out;
  }
  bool plotItemEnabled(int item) const { return chart_->MenuItem("mnuPlot", item)->isEnabled(); }

  std::filesystem::path startFolder_;
  TempDir folder_;
  std::unique_ptr<ScriptedSeams> seams_;
  QPointer<FrmChart> chart_;
};

}  // namespace kestrel::testing
