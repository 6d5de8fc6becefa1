// Which window each name opens, for every window built outside the workspace.
#include "korvex/windows.h"

#include <QWidget>

#include "indexing/dialogs/frmtreor.h"
#include "lattice/dialogs/fitforms.h"
#include "lattice/dialogs/frmdhklr.h"
#include "lattice/dialogs/frmgelvan.h"
#include "lattice/dialogs/frmzerk.h"
#include "plot/dialogs/frmzoom.h"
#include "plot/dialogs/frmzoompara.h"
#include "processing/dialogs/frmaberration.h"
#include "processing/dialogs/frmbackgrnd.h"
#include "processing/dialogs/frmbinom.h"
#include "processing/dialogs/frmderiv.h"
#include "processing/dialogs/frmdsp.h"
#include "processing/dialogs/frmfft.h"
#include "processing/dialogs/frmfilter.h"
#include "processing/dialogs/frmkalpha.h"
#include "processing/dialogs/frmnoise.h"
#include "processing/dialogs/frmpeak.h"
#include "processing/dialogs/frmrachinger.h"
#include "processing/dialogs/frmsmooth.h"
#include "processing/dialogs/frmwavel.h"
#include "processing/dialogs/frmzerocal.h"
#include "workspace/openers.h"

namespace kestrel {

namespace {

template <class Window>
WindowMaker Maker() {
  return [] { return static_cast<QWidget*>(new Window()); };
}

// The main fitting dialog lives in its form slot, through which the dialogs it opens show it
// again.
WindowMaker FitMainDialog() {
  return [] { return static_cast<QWidget*>(&lattice::GelvanForm().Load()); };
}

struct WindowRow {
  const char* name;  // window name, as the menus and toolbar ask for it
  WindowMaker (*maker)();
};

// The workspace's own windows (data grid, about box, editor) are made by the workspace itself.
const WindowRow kWindows[] = {
    // Smooth, Calculation and Process menus
    {"frmNoise", Maker<processing::frmNoise>},
    {"FrmSmooth", Maker<processing::FrmSmooth>},
    {"frmFilter", Maker<processing::frmFilter>},
    {"frmBinom", Maker<processing::frmBinom>},
    {"FrmDeriv", Maker<processing::FrmDeriv>},
    {"frmFFT", Maker<processing::frmFFT>},
    {"frmBackgrnd", Maker<processing::frmBackgrnd>},
    {"FrmZerocal", Maker<processing::FrmZerocal>},
    {"frmDsp", Maker<processing::frmDsp>},
    {"frmAberration", Maker<processing::frmAberration>},
    // Process > Kalpha2 Strip and the Alpha2 key
    {"frmRachinger", Maker<processing::frmRachinger>},
    {"frmLadell", Maker<processing::frmLadell>},
    {"frmSingleLine", Maker<processing::frmSingleLine>},
    {"frmAlpha2c", Maker<processing::frmAlpha2c>},
    {"frmAlphaf", Maker<processing::frmAlphaf>},
    // Peak menu and the wavelength dialog the peak searches end in
    {"FrmPeak1", Maker<processing::FrmPeak1>},
    {"frmPeak2", Maker<processing::frmPeak2>},
    {"frmPeak3", Maker<processing::frmPeak3>},
    {"frmPeak4", Maker<processing::frmPeak4>},
    {"frmWaveL", Maker<processing::frmWaveL>},
    // The zoom window (a drag on the main plot, View > Zoom Plot, the Manual entries' prompts)
    {"frmZoom", Maker<frmZoom>},
    {"frmZoomPara", Maker<frmZoomPara>},
    // Indexing menu
    {"frmDhklr", Maker<lattice::frmDhklr>},
    {"frmTreor", Maker<indexing::frmTreor>},
    // Pattern menu
    {"FrmGelvan", FitMainDialog},
    {"frmZERK", Maker<lattice::frmZERK>},
};

}  // namespace

void RegisterWindows() {
  for (const WindowRow& row : kWindows) SetWindowMaker(row.name, row.maker());
}

}  // namespace kestrel
