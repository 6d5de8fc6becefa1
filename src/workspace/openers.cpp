// Opening the program's windows by their names, with stand-ins for windows not built yet.
#include "workspace/openers.h"

#include <QApplication>
#include <map>

#include "workspace/dataform.h"
#include "workspace/frmabout.h"
#include "workspace/frmeditor.h"

namespace kestrel {

namespace {

struct Caption {
  const char* name;
  const char* caption;
};

// Windows reached from the main window, under their window names, with their captions.
constexpr Caption kCaptions[] = {
    {"frmEditor", "Text Editor: Untitled"},
    {"frmZoom", "Zoom"},
    {"frmZoomPara", "Zoom Parameter"},
    {"FrmDeriv", "Derivative "},
    {"frmFFT", "Fourier Transform"},
    {"FrmZerocal", "Calculator of  Zero-Angle  Shift"},
    {"frmDsp", "Specimen Displacement"},
    {"frmAberration", "Aberraton Corrections"},
    {"frmNoise", "Adaptive Smooth "},
    {"FrmSmooth", "Savitzky"},
    {"frmFilter", "Fourier Smooth"},
    {"frmBinom", "Smooth (Bimomial)"},
    {"frmBackgrnd", "Background "},
    {"frmRachinger", "Alpha2 Strip (Rachinger)"},
    {"frmLadell", "Ladell Method"},
    {"frmAlphaf", "Alpha2 Strip (KELD fast)"},
    {"frmAlpha2c", "Alpha2 Strip (KELD)"},
    {"frmSingleLine", "Single K-Alpha1(a)"},
    {"FrmPeak1", "Peak Search 1 "},
    {"frmPeak2", "Peak Search 2 "},
    {"frmPeak3", "Peak Search 3"},
    {"frmPeak4", "Peak Search"},
    {"frmWaveL", "Input WaveLength"},
    {"frmDhklr", "Lattice -> D and 2theta"},
    {"frmTreor", "Treor90"},
    {"FrmGelvan", "Prepare Gelvan Input File"},
    {"frmZERK", "ZERK"},
};

// A stand-in window: the caption of the window it stands for and an empty body.
QWidget* MakePlaceholder(const std::string& name) {
  auto* w = new QWidget(nullptr, Qt::Window);
  w->setObjectName(QString::fromLatin1(name.c_str()));
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setWindowTitle(QString::fromLatin1(PlaceholderCaption(name).c_str()));
  w->resize(360, 240);
  return w;
}

std::map<std::string, WindowMaker, std::less<>>& makers() {
  static std::map<std::string, WindowMaker, std::less<>> table = {
      {"Dataform", [] { return static_cast<QWidget*>(new Dataform()); }},
      {"frmAbout", [] { return static_cast<QWidget*>(new frmAbout()); }},
      {"frmEditor", [] { return static_cast<QWidget*>(&Editor()); }},
  };
  return table;
}

}  // namespace

void SetWindowMaker(std::string_view name, WindowMaker maker) {
  makers()[std::string(name)] = std::move(maker);
}

// Qt clears WA_DeleteOnClose when a close schedules the deletion, so a window that had the
// attribute and lost it is closed and counts as gone before the event loop deletes it.
constexpr const char* kDeletesOnClose = "kestrelDeletesOnClose";

QWidget* FindOpenWindow(std::string_view name) {
  const QString wanted = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() != wanted) continue;
    if (w->testAttribute(Qt::WA_DeleteOnClose)) {
      w->setProperty(kDeletesOnClose, true);
      return w;
    }
    if (!w->property(kDeletesOnClose).toBool()) return w;
  }
  return nullptr;
}

QWidget* LoadWindow(std::string_view name) {
  if (QWidget* w = FindOpenWindow(name)) return w;
  auto& table = makers();
  auto it = table.find(name);
  QWidget* w = (it != table.end() && it->second) ? it->second() : MakePlaceholder(std::string(name));
  if (!w) return nullptr;
  if (w->objectName().isEmpty()) w->setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  if (w->testAttribute(Qt::WA_DeleteOnClose)) w->setProperty(kDeletesOnClose, true);
  return w;
}

QWidget* ShowWindow(std::string_view name) {
  QWidget* w = LoadWindow(name);
  if (!w) return nullptr;
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

std::string PlaceholderCaption(std::string_view name) {
  for (const auto& c : kCaptions)
    if (name == c.name) return c.caption;
  return std::string();
}

}  // namespace kestrel
