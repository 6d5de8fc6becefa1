// Peak listing with d-spacings: the peak file text, shown in the text editor and offered for saving.
#pragma once

#include <string>

namespace kestrel {

// The peak file's column header for angle- and for energy-dispersive data (49 characters).
inline constexpr const char* kPeakHeaderAngle = "    2Theta     d (A)    Height      Area     FWHM";
inline constexpr const char* kPeakHeaderEnergy = "    E(KeV)     d (A)    Height      Area     FWHM";

// What the save dialog of the listing filters by; the third entry (Peak Files) is preselected.
inline constexpr const char* kPeakFileFilter =
    "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Peak Files (*.pek)|*.pek";

// Lattice spacing d in Angstrom of a peak at a 2theta in degrees (Bragg's law with WaveLength), or,
// for energy-dispersive data, at an energy in keV seen by a detector at DetectorAngle (2theta).
// A peak at 0 or a detector angle of 0 gives 0 instead of a division by zero.
double PeakSpacing(double position, bool energyDispersive, double waveLength, double detectorAngle);

// The listing of the whole peak list from the program state: the header chosen by
// EnergyDispersive, then one fixed-width line of 60 characters a peak (position, d, height,
// area, FWHM and ten blanks), every line ended by CR LF. A value too wide for its 10 characters
// is written in full.
std::string PeakListing();

// The peak listing command: when PeaksValid is set, proposes the file name of the main window's
// file dialog with the extension "txt", asks for the peak file in that save dialog, puts the
// listing into the text editor under the chosen name and saves it there; then shows the editor.
// A cancelled dialog still shows the listing but saves nothing and leaves the caption as it was.
void ListPeaks();

}  // namespace kestrel
