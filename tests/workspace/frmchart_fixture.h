// Fixture of the main-window tests: fresh state, scripted seams, one main window, and every
// window closed and deleted afterwards.
#pragma once

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "korvex/windows.h"
#include "support/scripted_seams.h"
#include "workspace/frmchart.h"
#include "store/state.h"
#include "workspace/windowstate.h"

namespace kestrel::testing {

// Closes every top-level window but `keep` and runs the deletions that closing queued.
inline void CloseAllWindows(QWidget* keep = nullptr) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == keep) continue;
    if (w->isVisible()) w->close();
    else if (w->testAttribute(Qt::WA_DeleteOnClose)) w->deleteLater();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class FrmChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    ResetWindowState();
    seams_ = std::make_unique<ScriptedSeams>();
    RegisterWindows();
    chart_ = new FrmChart();
  }
  void TearDown() override {
    CloseAllWindows();
    delete chart_.data();
    seams_.reset();
  }

  QAction* item(const char* array, int index) {
    QAction* a = chart_->MenuItem(array, index);
    EXPECT_NE(a, nullptr) << array << "(" << index << ") missing";
    return a;
  }
  // Closes every window but the main window.
  void closeOthers() { CloseAllWindows(chart_); }
  // Chooses a menu entry as the user does.
  void choose(const char* array, int index) {
    if (QAction* a = item(array, index)) a->trigger();
  }

  std::unique_ptr<ScriptedSeams> seams_;
  QPointer<FrmChart> chart_;
};

}  // namespace kestrel::testing
