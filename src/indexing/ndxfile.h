// Indexing input file from a peak list: title line, one line a peak, the default control card,
// and the file name proposed from the pattern title.
#pragma once

#include <string>
#include <string_view>

namespace kestrel::indexing {

inline constexpr int kMaxNdxPeaks = 40;  // peaks written to one input file

struct NdxText {
  std::string text;  // the file's text, lines ended by CR LF
  int written = 0;   // peak lines written
  int leftOut = 0;   // peaks among the first 40 whose position cannot be written
};

// Builds the input text from the first min(count, 40) peaks. Positions are 2theta in degrees,
// or for energy-dispersive data energies in keV, written as d-spacings for the detector angle
// (degrees). Heights are scaled to 1000 by the largest (rounded) height of the peaks used.
// A title holding a comma is quoted and its double quotes become single quotes, so that the
// reader gets the title back. A position that is not finite or prints as 0.000 or below is left
// out, and the text then ends with a line that says how many were.
NdxText BuildNdxText(std::string_view title, const float* peakPos, const float* peakHeight,
                     int count, bool energyDispersive, double detectorAngle);

// Appends the default control card: an empty line, the keyword items one a line, then END*.
// CHOICE is 4 (d-spacings) for energy-dispersive data and 3 (2theta) otherwise.
void AddControlCard(std::string& text, bool energyDispersive);

// File name proposed from the pattern title: the 8 characters ending with the next-to-last
// one when the title is longer than 8, else the whole title; "/" and "\" become "_"; ".ndx" is
// appended; an empty title gives "peaks.ndx".
std::string NdxFileName(std::string_view title);

}  // namespace kestrel::indexing
