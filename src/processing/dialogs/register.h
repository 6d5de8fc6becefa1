// The processing dialogs made by name when the main window's menus and toolbar open them.
#pragma once

namespace kestrel::processing {

// Installs the makers of FrmSmooth, FrmPeak1, frmPeak2, frmPeak3, frmPeak4, frmWaveL, the
// dialogs of RegisterMoreProcessingDialogs and the K-alpha2 dialogs in the main window's table
// of windows; calling it again changes nothing.
void RegisterProcessingDialogs();

}  // namespace kestrel::processing
