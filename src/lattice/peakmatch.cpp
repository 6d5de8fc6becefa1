// Peak matching: nearest line within the tolerance, labels, and the matching listing.
#include "lattice/peakmatch.h"

#include <cmath>
#include <limits>

#include "platform/vbtext.h"
#include "processing/listpeaks.h"  // PeakSpacing

namespace kestrel::lattice {

namespace {

using platform::FormatMask;
using platform::PadLeft;

// Each line of the listing ends in CR LF.
constexpr const char* kCrLf = "\r\n";

}  // namespace

// Works in two passes: first every line is compared with every peak, keeping each peak's closest
// line; then the 1-based match lists are filled from the chosen line numbers.
MatchLists PeakMatch(std::span<const float> peakPos, const LineList& lines, float tolerance,
                     bool displayHkl, uint64_t peakGeneration) {
  MatchLists m;
  const long n = static_cast<long>(peakPos.size());
  m.MatchH.redim(n);
  m.MatchK.redim(n);
  m.MatchL.redim(n);
  m.MatchDiff.redim(n);
  m.MatchPos.redim(n);
  m.PeakMatched.redim(n);
  m.PeakLabel.redim(n);
  m.PeakGeneration = peakGeneration;
  m.Made = true;
  // A negative tolerance acts as its magnitude, so -0.1 and 0.1 match alike.
  const float tol = std::fabs(tolerance);

  // The running best starts above any difference, so the tolerance alone decides.
  std::vector<float> best(static_cast<std::size_t>(n), std::numeric_limits<float>::infinity());
  // The 1-based number of the chosen line for each peak; 0 means none, since line numbers start at
  // 1.
  std::vector<long> taken(static_cast<std::size_t>(n), 0);
  // A list not marked Complete yields no lines, so every peak stays unmatched.
  const long lineCount = lines.Complete ? lines.LineCount : 0;
  for (long i = 1; i <= lineCount; ++i) {
    const double linePos = lines.LinePos(i);
    for (long j = 0; j < n; ++j) {
      const float diff = static_cast<float>(peakPos[static_cast<std::size_t>(j)] - linePos);
      // The strict < keeps the earlier line on equal differences: with tolerance 0.1, a peak at
      // 30.00 and lines at 29.95 and 30.05 keep the first.
      if (std::fabs(diff) <= tol && std::fabs(diff) < best[static_cast<std::size_t>(j)]) {
        best[static_cast<std::size_t>(j)] = std::fabs(diff);
        taken[static_cast<std::size_t>(j)] = i;
      }
    }
  }

  // j counts peaks from 1 for the match lists, while the span peakPos is read at j - 1.
  for (long j = 1; j <= n; ++j) {
    const long i = taken[static_cast<std::size_t>(j - 1)];
    if (i == 0) {
      m.MatchDiff(j) = 1;
      m.PeakLabel(j) = "*";
      continue;
    }
    m.MatchH(j) = lines.LineH(i);
    m.MatchK(j) = lines.LineK(i);
    m.MatchL(j) = lines.LineL(i);
    m.MatchPos(j) = static_cast<float>(lines.LinePos(i));
    // The difference is recomputed from the double line position and keeps its sign, positive when
    // the peak lies above its line.
    m.MatchDiff(j) = static_cast<float>(peakPos[static_cast<std::size_t>(j - 1)] - lines.LinePos(i));
    m.PeakMatched(j) = 1;
    ++m.MatchCount;
    m.PeakLabel(j) = displayHkl ? " " + FormatMask(m.MatchH(j), "#0") + " " + FormatMask(m.MatchK(j), "#0") +
                                      " " + FormatMask(m.MatchL(j), "#0")
                                : std::string();
  }
  return m;
}

// The texts are placed as given; only the class text is padded, to 12 characters.
std::string MatchHeader(const LatticeTexts& t) {
  std::string out;
  out += "    Sample Name  " + t.SampleName + kCrLf;
  out += "    Crystal system: " + PadLeft(t.ClassText, 12) + "  Lattice Type: " + t.LatticeText + kCrLf;
  out += "    Radiation:      " + t.RadiationText + std::string(10, ' ') + "  WaveLength: " + t.WaveLengthText + kCrLf;
  out += "    Lattice Parameter:  a= " + t.a + "   b= " + t.b + "   c= " + t.c + kCrLf;
  out += "    Lattice Parameter: Alpha= " + t.alpha + " Beta= " + t.beta + " Gama=" + t.gamma + kCrLf;
  out += "    2Theta Start= " + t.StartText + "    2Theta End= " + t.EndText + kCrLf;
  return out;
}

std::string MatchBody(const MatchLists& m, std::span<const float> peakPos,
                      std::span<const float> peakHeight, bool energy, double waveLength,
                      double detectorAngle) {
  // The peak count comes from the match lists, so peakPos must hold at least that many entries.
  const long n = m.MatchH.count();
  std::string out;
  out += "    Total " + std::to_string(n) + " Experimental Peaks!" + kCrLf;
  out += "    Total " + std::to_string(m.MatchCount) + " matching Lines are found!" + kCrLf;
  out += energy ? "   H   K   L   E(Kev) E(Kev)  E(KeV)    d         d      Intensity"
                : "   H   K   L  2Theta  2Theta  2Theta    d         d      Intensity";
  out += kCrLf;
  out += std::string("              (Exp.)  (Calc.) (Diff.)  (Exp.)   (Calc.)   (Exp.)  ") + kCrLf;
  auto field = [](double v, const char* mask, int width) { return PadLeft(FormatMask(v, mask), width); };
  // An unmatched peak's matched-only field: one blank, right-aligned in the field's width.
  auto blank = [](int width) { return PadLeft(" ", width); };
  for (long j = 1; j <= n; ++j) {
    // A matched row is recognised by a non-zero matched position, not by PeakMatched.
    const bool matched = m.MatchPos(j) != 0;
    const double pos = peakPos[static_cast<std::size_t>(j - 1)];
    // A peak with no height entry prints an intensity of 0.
    const double height = static_cast<std::size_t>(j - 1) < peakHeight.size() ? peakHeight[static_cast<std::size_t>(j - 1)] : 0.0;
    if (matched) {
      out += field(m.MatchH(j), "###0", 4) + field(m.MatchK(j), "###0", 4) + field(m.MatchL(j), "###0", 4);
    } else {
      out += blank(4) + blank(4) + blank(4);
    }
    out += field(pos, "##0.000", 8);
    // An unmatched row leaves the calculated position and difference blank, keeping the columns
    // aligned with the headings.
    out += matched ? field(m.MatchPos(j), "##0.000", 8) + field(m.MatchDiff(j), "##0.000", 8) : blank(8) + blank(8);
    // Both d columns go through PeakSpacing, the experimental one from the peak position and the
    // calculated one from the line's.
    out += field(PeakSpacing(pos, energy, waveLength, detectorAngle), "##0.00000", 10);
    out += matched ? field(PeakSpacing(m.MatchPos(j), energy, waveLength, detectorAngle), "##0.00000", 10)
                   : blank(10);
    out += field(height, "#####0.00", 10);
    out += kCrLf;
  }
  return out;
}

}  // namespace kestrel::lattice
