// The program's window table: every name it wires opens the window of that class under that name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <string>

#include "korvex/windows.h"
#include "store/state.h"
#include "support/scripted_seams.h"
#include "workspace/openers.h"
#include "workspace/windowstate.h"

namespace kestrel {
namespace {

struct WindowRow {
  const char* name;   // window name the menus ask for
  const char* klass;  // class made for it
};

constexpr WindowRow kWindows[] = {
    {"frmNoise", "kestrel::processing::frmNoise"},   {"FrmSmooth", "kestrel::processing::FrmSmooth"},
    {"frmFilter", "kestrel::processing::frmFilter"}, {"frmBinom", "kestrel::processing::frmBinom"},
    {"FrmDeriv", "kestrel::processing::FrmDeriv"},   {"frmFFT", "kestrel::processing::frmFFT"},
    {"frmBackgrnd", "kestrel::processing::frmBackgrnd"},
    {"FrmPeak1", "kestrel::processing::FrmPeak1"},   {"frmPeak2", "kestrel::processing::frmPeak2"},
    {"frmPeak3", "kestrel::processing::frmPeak3"},   {"frmPeak4", "kestrel::processing::frmPeak4"},
    {"frmWaveL", "kestrel::processing::frmWaveL"},   {"frmDhklr", "kestrel::lattice::frmDhklr"},
    {"frmZERK", "kestrel::lattice::frmZERK"},       {"FrmGelvan", "kestrel::lattice::FrmGelvan"},
};

TEST(WindowTable, EveryWiredNameMakesItsWindowUnderThatName) {
  testing::ScriptedSeams seams;
  testing::TempDir folder;
  seams.programFolder = folder.path();
  ResetState();
  ResetWindowState();
  RegisterWindows();
  RegisterWindows();  // a second call changes nothing
  for (const WindowRow& row : kWindows) {
    SCOPED_TRACE(row.name);
    QWidget* w = LoadWindow(row.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::string(w->metaObject()->className()), row.klass);
    EXPECT_EQ(w->objectName().toStdString(), row.name);
    EXPECT_EQ(LoadWindow(row.name), w) << "one window of each name";
    delete w;
  }
}

}  // namespace
}  // namespace kestrel
