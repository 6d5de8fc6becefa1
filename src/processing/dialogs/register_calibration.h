// The zero-shift, displacement and aberration dialogs made by name when the Calculation menu
// opens them.
#pragma once

namespace kestrel::processing {

// Installs the makers of FrmZerocal, frmDsp and frmAberration in the main window's table of
// windows; calling it again changes nothing.
void RegisterCalibrationDialogs();

}  // namespace kestrel::processing
