// Peak listing with d-spacings: the text of the peak file.
#include "processing/listpeaks.h"

#include <algorithm>
#include <cmath>

#include "platform/vbtext.h"
#include "store/state.h"

namespace kestrel {

namespace {

constexpr double kHalfDegree = 0.00872664626;  // pi/360: a 2theta in degrees to theta in radians
constexpr double kEnergyConstant = 6.19927;    // keV * Angstrom: d = 6.19927 / (E sin theta)
constexpr int kFieldWidth = 10;                // characters per field of a peak line

std::string Field(double value, const char* mask) {
  return platform::PadLeft(platform::FormatMask(value, mask), kFieldWidth);
}

}  // namespace

double PeakSpacing(double position, bool energyDispersive, double waveLength, double detectorAngle) {
  double d = 0;
  if (energyDispersive) {
    const double sinDetector = std::sin(detectorAngle * kHalfDegree);
    if (sinDetector != 0 && position != 0) d = (kEnergyConstant / sinDetector) / position;
  } else {
    const double sinTheta = std::sin(position * kHalfDegree);
    if (sinTheta != 0) d = (waveLength / 2) / sinTheta;
  }
  return std::isfinite(d) ? d : 0;
}

std::string PeakListing() {
  const State& s = S();
  const bool energy = s.EnergyDispersive;
  std::string text = energy ? kPeakHeaderEnergy : kPeakHeaderAngle;
  text += "\r\n";
  const long count = std::clamp<long>(s.PeakCount, 0, kMaxPeaks);
  for (long i = 1; i <= count; ++i) {
    const double position = s.PeakPos(i);
    const double d = PeakSpacing(position, energy, s.WaveLength, s.DetectorAngle);
    text += Field(position, energy ? "##0.0000" : "##0.000");
    text += Field(d, "##0.00000");
    text += Field(s.PeakHeight(i), "#####0.0");
    text += Field(s.PeakArea(i), "#####0.0");
    text += Field(s.PeakFWHM(i), "0.0000");
    text += std::string(kFieldWidth, ' ');
    text += "\r\n";
  }
  return text;
}

}  // namespace kestrel
