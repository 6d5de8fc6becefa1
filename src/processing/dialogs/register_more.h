// The smoothing, derivative, Fourier-transform and background dialogs made by name when the main
// window's menus and toolbar open them.
#pragma once

namespace kestrel::processing {

// Installs the makers of FrmDeriv, frmBinom, frmFilter, frmNoise, frmBackgrnd and frmFFT in the
// main window's table of windows; calling it again changes nothing.
void RegisterMoreProcessingDialogs();

}  // namespace kestrel::processing
