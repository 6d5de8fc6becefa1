// Peak listing with d-spacings: the text of the peak file (the editor shows it, see
// processing/dialogs/listpeaks.h).
#pragma once

#include <string>

namespace kestrel {

// The peak file's column header for angle- and for energy-dispersive data (49 characters).
inline constexpr const char* kPeakHeaderAngle = "    2Theta     d (A)    Height      Area     FWHM";
inline constexpr const char* kPeakHeaderEnergy = "    E(KeV)     d (A)    Height      Area     FWHM";

// Lattice spacing d in Angstrom of a peak at a 2theta in degrees (Bragg's law with WaveLength), or,
// for energy-dispersive data, at an energy in keV seen by a detector at DetectorAngle (2theta).
// A peak at 0 or a detector angle of 0 gives 0 instead of a division by zero.
double PeakSpacing(double position, bool energyDispersive, double waveLength, double detectorAngle);

// The listing of the whole peak list from the program state: the header chosen by
// EnergyDispersive, then one fixed-width line of 60 characters a peak (position, d, height,
// area, FWHM and ten blanks), every line ended by CR LF. A value too wide for its 10 characters
// is written in full.
std::string PeakListing();

}  // namespace kestrel
