// The control record of the whole-pattern fitting program Gelvan and the writer of its tagged
// control file ("TIT> " ... "PAR [1_16>    ", 16 to 18 lines).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/array1.h"

namespace kestrel::lattice {

// The nine control codes of the COD line, by number.
inline constexpr long kCodeGeometry = 1;    // diffraction geometry 1..6
inline constexpr long kCodeProfile = 2;     // profile function 1..8
inline constexpr long kCodeHklList = 3;     // print (hkl) list: 1 or 0
inline constexpr long kCodeMergedList = 4;  // print merged (hkl) list: 1 or 0
inline constexpr long kCodeColumns = 5;     // cycle file columns: 1 for 132, 0 for 80
inline constexpr long kCodeBackground = 6;  // kBackgroundFit, kBackgroundFile, kBackgroundData
inline constexpr long kCodePeakShift = 7;   // kShiftNone, kShiftFile, kShiftSilicon
inline constexpr long kCodeGenerate = 8;    // generate reflections: 1 or 0
inline constexpr long kCodeIntensity = 9;   // print intensity: 1 or 0

inline constexpr int16_t kBackgroundFit = 0, kBackgroundFile = 1, kBackgroundData = 2;
inline constexpr int16_t kShiftNone = 0, kShiftFile = 1, kShiftSilicon = 2;

// Codes as the main fitting dialog sets them at every load.
inline constexpr int16_t kStartCodes[9] = {3, 6, 1, 0, 0, 0, 0, 1, 1};

// Profile function whose second parameter (the Edgeworth excess) may be refined.
inline constexpr int16_t kProfileEdgeworth = 5;

// Every value of the control file. A new record holds the start values that the file is
// written with before any dialog has changed them.
struct FitControl {
  FitControl();

  std::string FitTitle;
  Array1<int16_t, 9> FitCodes;
  int16_t FitCycles = 0;
  float FitEpsilon = 0;
  // 1 profile, 2 halfwidth, 3 wave factor, 4 lattice, 5 intensities, 6 zeropoint and shift,
  // 7 background, 8 wavelength.
  Array1<float, 8> RelaxFactors;

  std::string FitDataFile = "FileName.duo";
  float ExcludedFrom = 0, ExcludedTo = 0;  // degrees 2theta
  Array1<double, 6> BackCoeffs;            // 1, 2, ..., 6 at the start
  std::string BackFile = "BackFile.dat";
  std::string CalibFile = "CaliFile.dat";
  std::string IntensityFile;
  float KAlpha1 = 1.540598f;  // Angstrom
  float KAlpha2 = 1.54433f;   // Angstrom
  float KAlphaRatio = 0.5f;   // I2 / I1
  float ScanFrom = 10, ScanTo = 80;  // degrees 2theta
  float FitZero = 0;
  float ShiftT1 = 0, ShiftT2 = 0;
  float PeakExtent = 0;        // in FWHM
  float MaxAsymAngle = 0;      // degrees 2theta
  float MonoTwoTheta = 0;      // degrees, or the polarisation K for synchrotron
  float AnalyserTwoTheta = 0;  // degrees
  // Refine flags (1 refine, 0 fixed) of: 1 zero, 2 t1, 3 t2, 4..9 background 1..6, 10 wavelength.
  Array1<int16_t, 10> GlobalFlags;

  std::string PhaseName;
  std::string PhaseLattice;
  int16_t LaueClass = 0;  // 1..15
  int16_t ModulationOn = 0;
  int16_t MaxSatellite = 0;
  float DefaultIntensity = 0;
  Array1<float, 6> PhaseCell;  // a, b, c (Angstrom), alpha, beta, gamma (degrees)
  Array1<float, 3> ModVector;  // along a*, b*, c*
  float ProfileE1 = 0, ProfileE2 = 0, ProfileAsy = 0;
  float HalfU = 0, HalfV = 0, HalfW = 0;
  // e1, e2, Asy, U, V, W, d1, d2, d3, a, b, c, alpha, beta, gamma, intensities.
  Array1<std::string, 16> ParCodes;
};

// --- values of dialog texts ---
// The leading number of a text (blanks skipped, a point as decimal separator, 0 when the text
// does not begin with a number) as the field kind keeps it. A number the kind cannot hold
// (beyond the single range, or a count beyond 16 bits) also gives 0.
float SingleField(std::string_view text);
double DoubleField(std::string_view text);
// Rounded to a whole number, halves to the even neighbour.
int16_t CountField(std::string_view text);

// --- the control file ---
inline constexpr const char* kMsgCloseFileError = "Error occurred while trying to close file, please retry.";
inline constexpr const char* kMsgOverwrite = "Overwrite existing file?";

// The lines of the control file, each ended by CR LF. Throws platform::VbError(6) when a
// number of the record is not finite; no such number is ever written.
std::string ControlFileText(const FitControl& fit);

enum class CloseFileOutcome { Written, Declined, Failed };

// Writes the record as the control file `fileName`. An existing ordinary file is replaced only
// after "Overwrite existing file?" is answered Yes (No writes nothing and says nothing). The
// file is written beside its target and renamed over it, so a failure (shown as
// kMsgCloseFileError) leaves an existing file as it was.
CloseFileOutcome CloseFile(const std::string& fileName, const FitControl& fit);

}  // namespace kestrel::lattice
