// Indexing input file from a peak list: title line, one line a peak, the default control card,
// and the file name proposed from the pattern title.
#include "indexing/ndxfile.h"

#include <cmath>

#include "platform/vbtext.h"  // FormatMask, RoundHalfEven, Val

namespace kestrel::indexing {

namespace {

constexpr const char* kCrLf = "\r\n";

std::string TitleField(std::string_view title) {
  std::string t(title);
  for (char& c : t)
    if (c == '"') c = '\'';
  if (t.find(',') != std::string::npos) t = "\"" + t + "\"";
  return t;
}

}  // namespace

NdxText BuildNdxText(std::string_view title, const float* peakPos, const float* peakHeight,
                     int count, bool energyDispersive, double detectorAngle) {
  NdxText r;
  // The count is clamped to 0..40, so a negative count writes no peak lines and only the title and
  // control card remain.
  const int n = count < 0 ? 0 : (count > kMaxNdxPeaks ? kMaxNdxPeaks : count);
  double imax = 0;
  for (int i = 0; i < n; ++i) {
    const double h = peakHeight[i];
    // Non-finite heights are skipped; if no height is positive, imax stays 0 and every height
    // below is written as 0.
    if (std::isfinite(h) && h > imax) imax = platform::RoundHalfEven(h);
  }
  r.text = TitleField(title) + kCrLf;
  const double pi = 4.0 * std::atan(1.0);
  for (int i = 0; i < n; ++i) {
    double x = peakPos[i];
    // Worked example: detector angle 60 and energy 10 give 6.19927 / (sin 30° × 10) = 1.239854,
    // printed "1.240".
    if (energyDispersive) x = 6.19927 / (std::sin(detectorAngle * pi / 360.0) * x);
    std::string p;
    if (std::isfinite(x)) p = platform::FormatMask(x, "##0.000");
    // The test runs on the printed text, so a position such as 0.0004 that prints as 0.000 is
    // counted in leftOut and gets no line.
    if (p.empty() || !(platform::Val(p) > 0)) {
      ++r.leftOut;
      continue;
    }
    const double h = peakHeight[i];
    // Example: height 500 with imax 2000 is written as 250.
    const double scaled = (imax > 0 && std::isfinite(h)) ? h * 1000.0 / imax : 0.0;
    const std::string q = platform::FormatMask(scaled, "###0");
    std::string line;
    // The position is right-aligned in 16 columns, followed by 7 spaces and the height
    // right-aligned in 4; longer text is not cut.
    if (p.size() < 16) line.append(16 - p.size(), ' ');
    line += p;
    line.append(7, ' ');
    if (q.size() < 4) line.append(4 - q.size(), ' ');
    line += q;
    r.text += line + kCrLf;
    ++r.written;
  }
  AddControlCard(r.text, energyDispersive);
  if (r.leftOut > 0)
    r.text += std::to_string(r.leftOut) + " peak(s) left out: position not usable" + kCrLf;
  return r;
}

void AddControlCard(std::string& text, bool energyDispersive) {
  static constexpr const char* kItems[] = {
      "KH=4,",   "KK=4,",    "KL=4,",       "KS=12,",     "THH=6,",   "THK=6,",  "THL=6,",
      "THS=10,", "OH1=4,",   "OK1=4,",      "OL1=4,",     "OS1=8,",   "OH2=4,",  "OK2=4,",
      "OL2=4,",  "OS2=10,",  "OH3=6,",      "OK3=6,",     "OL3=6,",   "OS3=12,", "MH1=2,",
      "MK1=2,",  "ML1=2,",   "MS1=3,",      "MH2=2,",     "MK2=2,",   "ML2=2,",  "MS2=3,",
      "MH3=2,",  "MK3=2,",   "ML3=2,",      "MS3=3,",     "MH4=2,",   "MK4=2,",  "ML4=2,",
      "MS4=4,",  "MONOSET=0,", "MONOGAM=1,", "MONO=135,", "SHORT=1,", "MERIT=10,", "NIX=1,",
      "IDIV=1,", "WAVE=1.5405981,", "VOL=1000,", "CEM=45,", "D1=0.0002,", "SSQTL=0.05,"};
  text += kCrLf;
  for (const char* item : kItems) text += std::string(item) + kCrLf;
  text += energyDispersive ? "CHOICE=4," : "CHOICE=3,";
  text += kCrLf;
  text += std::string("TRIC=0,") + kCrLf + "END*" + kCrLf;
}

std::string NdxFileName(std::string_view title) {
  std::string base(title);
  // Example: "ABCDEFGHIJ" (10 characters) starts at 1 and gives "BCDEFGHI", dropping the last
  // character.
  if (base.size() > 8) base = base.substr(base.size() - 9, 8);
  for (char& c : base)
    if (c == '/' || c == '\\') c = '_';
  // Only an empty title can reach here empty, since a longer title always yields 8 characters.
  if (base.empty()) return "peaks.ndx";
  return base + ".ndx";
}

}  // namespace kestrel::indexing
