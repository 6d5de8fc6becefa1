// Peak matching: each peak of the peak list takes the nearest calculated line within a
// tolerance; the match lists, the peaks' labels and the "Peak Matching Result" listing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "lattice/reflections.h"
#include "platform/array1.h"

namespace kestrel::lattice {

inline constexpr const char* kMsgNoPeaks = " Please do peaksearch first please!";
inline constexpr const char* kMsgNoLines = "Please do dhkl calculation first!";
inline constexpr const char* kMsgNoMatchPlot = "Peak match is not available for current plot!";

// The match lists, one entry a peak (1..peak count), and what the peak list gets from them.
struct MatchLists {
  DynArray1<int16_t> MatchH, MatchK, MatchL;  // hkl of the matched line, 0 when none
  DynArray1<float> MatchDiff;                 // peak position - line position; 1 when none
  DynArray1<float> MatchPos;                  // line position; 0 when none
  int16_t MatchCount = 0;
  DynArray1<int16_t> PeakMatched;             // 1 matched, 0 not
  DynArray1<std::string> PeakLabel;           // " h k l", "" (labels off) or "*"
  // Generation number of the peak list the match was made against.
  uint64_t PeakGeneration = 0;
  bool Made = false;  // a match has been made since the window was loaded
};

// Matches peaks (positions peakPos[0 .. n-1] for peaks 1..n) against a complete line list:
// every peak takes the line of smallest |difference| not above |tolerance|, the first met
// (smaller 1/d) on a tie; a line may serve several peaks. A peak left unmatched keeps the
// difference 1, the position 0 and the label "*"; a matched one is labelled " h k l" (each
// index "#0") when displayHkl, else "".
MatchLists PeakMatch(std::span<const float> peakPos, const LineList& lines, float tolerance,
                     bool displayHkl, uint64_t peakGeneration);

// The header of the "Peak Matching Result" listing (lines end in CR LF).
std::string MatchHeader(const LatticeTexts& texts);

// The totals, headings and one row a peak. d values come from the program's WaveLength
// (2theta mode) or from DetectorAngle (energy mode).
std::string MatchBody(const MatchLists& match, std::span<const float> peakPos,
                      std::span<const float> peakHeight, bool energyDispersive, double waveLength,
                      double detectorAngle);

}  // namespace kestrel::lattice
