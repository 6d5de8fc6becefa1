// The zero-shift, displacement and aberration dialogs made by name.
#include "processing/dialogs/register_calibration.h"

#include "processing/dialogs/frmaberration.h"
#include "processing/dialogs/frmdsp.h"
#include "processing/dialogs/frmzerocal.h"
#include "workspace/openers.h"

namespace kestrel::processing {

void RegisterCalibrationDialogs() {
  // Each lambda does what Maker<Dialog> does in the other registration files: it builds a new
  // dialog per call and returns it as a QWidget pointer.
  SetWindowMaker("FrmZerocal", [] { return static_cast<QWidget*>(new FrmZerocal()); });
  SetWindowMaker("frmDsp", [] { return static_cast<QWidget*>(new frmDsp()); });
  SetWindowMaker("frmAberration", [] { return static_cast<QWidget*>(new frmAberration()); });
}

}  // namespace kestrel::processing
