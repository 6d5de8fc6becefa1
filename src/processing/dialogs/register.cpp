// The processing dialogs made by name when the main window's menus and toolbar open them.
#include "processing/dialogs/register.h"

#include "processing/dialogs/frmkalpha.h"
#include "processing/dialogs/frmpeak.h"
#include "processing/dialogs/frmsmooth.h"
#include "processing/dialogs/frmwavel.h"
#include "processing/dialogs/register_calibration.h"
#include "processing/dialogs/register_more.h"
#include "workspace/openers.h"

namespace kestrel::processing {

namespace {

// Gives a WindowMaker that builds a new Dialog through its default constructor on each call and
// hands it back as a QWidget pointer; the lambda captures nothing.
template <class Dialog>
WindowMaker Maker() {
  return [] { return static_cast<QWidget*>(new Dialog()); };
}

}  // namespace

void RegisterProcessingDialogs() {
  // Each key is the class name spelled as it stands, case included (FrmPeak1 but frmPeak2), since
  // the menus and toolbar open a dialog by that name.
  SetWindowMaker("FrmSmooth", Maker<FrmSmooth>());
  SetWindowMaker("FrmPeak1", Maker<FrmPeak1>());
  SetWindowMaker("frmPeak2", Maker<frmPeak2>());
  SetWindowMaker("frmPeak3", Maker<frmPeak3>());
  SetWindowMaker("frmPeak4", Maker<frmPeak4>());
  SetWindowMaker("frmWaveL", Maker<frmWaveL>());
  RegisterMoreProcessingDialogs();
  RegisterKalphaDialogs();
  RegisterCalibrationDialogs();
}

}  // namespace kestrel::processing
