// The smoothing, derivative, Fourier-transform and background dialogs made by name.
#include "processing/dialogs/register_more.h"

#include "processing/dialogs/frmbackgrnd.h"
#include "processing/dialogs/frmbinom.h"
#include "processing/dialogs/frmderiv.h"
#include "processing/dialogs/frmfft.h"
#include "processing/dialogs/frmfilter.h"
#include "processing/dialogs/frmnoise.h"
#include "workspace/openers.h"

namespace kestrel::processing {

namespace {

// Same maker as in register.cpp; the unnamed namespace keeps each copy local to its file, so the
// two do not clash.
template <class Dialog>
WindowMaker Maker() {
  return [] { return static_cast<QWidget*>(new Dialog()); };
}

}  // namespace

// Only installs makers, so no dialog is built until its name is opened; RegisterProcessingDialogs
// calls this after its own six names.
void RegisterMoreProcessingDialogs() {
  SetWindowMaker("FrmDeriv", Maker<FrmDeriv>());
  SetWindowMaker("frmBinom", Maker<frmBinom>());
  SetWindowMaker("frmFilter", Maker<frmFilter>());
  SetWindowMaker("frmNoise", Maker<frmNoise>());
  SetWindowMaker("frmBackgrnd", Maker<frmBackgrnd>());
  SetWindowMaker("frmFFT", Maker<frmFFT>());
}

}  // namespace kestrel::processing
