// The fitting-program control record: start values, field values of dialog texts, and the
// writer of the tagged control file.
//
// A control file with background "Fit" and peak shift "File" (numbers after each tag are
// written through fixed masks and separated by the blanks shown):
//   TIT> Sample name, Temp.300K, M18AHF
//   COD>    3   6   1   0   0   0   1   1   1
//   FIT>   1  0.2  0.2  0.2  0.  0.2  0.2  0.2  0.2  0.
//   DAT> FileName.duo
//   EXC>    0.   0.
//   BAC>    1.   2.   3.   4.   5.      6.
//   SCL>          CaliFile.dat                 (the name starts in column 15)
//   WVL>    1.540598   1.54433   0.5
//   THE>    10.00000   80.00000   0.00000   0.00E00   0.00E00
//   COR>    .000   .000   .000   .000
//   GLB [1_10]>    1   0   0   1   1   1   1   1   1   0
//   PHS> TEST   P    8     0     0     20      (free numbers: sign or blank, digits, blank)
//   INT> Fitout.int
//   MET>   4.91680  4.91680  5.40860  90.00000  90.00000  120.00000
//   WAV>   0.00000  0.00000  0.00000
//   PRO>   1.70916  0.00000  3.60000
//   HWB>   0.05140  -0.02200  0.01600
//   PAR [1_16>    1, 0, 1, ...
// A background read from a file writes "BAC>" followed by the file name in column 15; a
// background from the data file writes no BAC line; only peak shift "File" writes SCL.
#include "lattice/fitcontrol.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/atomicfile.h"
#include "platform/seams.h"
#include "platform/vbtext.h"  // DialogVal, CInt, FormatMask, FreeForm, ZoneStep

namespace kestrel::lattice {

namespace {

using platform::FormatMask;

constexpr const char* kLineEnd = "\r\n";

// One line under construction: the tag, then fields each after their separating blanks.
class Line {
 public:
  explicit Line(std::string_view tag) : text_(tag) {}
  Line& text(std::string_view s) {
    text_ += s;
    return *this;
  }
  Line& number(std::string_view blanks, double value, std::string_view mask) {
    text_ += blanks;
    text_ += FormatMask(value, mask);
    return *this;
  }
  // Free number of a print list: sign or blank, the shortest digits, one blank.
  Line& free(std::string_view blanks, double value, platform::NumKind kind) {
    text_ += blanks;
    text_ += platform::FreeForm(value, kind);
    return *this;
  }
  // Moves on to the next print zone (columns 15, 29, ...).
  Line& nextZone() {
    text_ += platform::ZoneStep(text_.size());
    return *this;
  }
  void endInto(std::string& out) const {
    out += text_;
    out += kLineEnd;
  }

 private:
  std::string text_;
};

constexpr const char* kThreeBlanks = "   ";
constexpr const char* kTwoBlanks = "  ";

}  // namespace

FitControl::FitControl() {
  for (long i = 1; i <= FitCodes.size(); ++i) FitCodes(i) = kStartCodes[i - 1];
  for (long i = 1; i <= BackCoeffs.size(); ++i) BackCoeffs(i) = static_cast<double>(i);
}

// --- values of dialog texts ---

double DoubleField(std::string_view text) {
  try {
    const double v = platform::DialogVal(text);
    return std::isfinite(v) ? v : 0.0;
  } catch (const platform::VbError&) {
    return 0.0;
  }
}

float SingleField(std::string_view text) {
  const double v = DoubleField(text);
  if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()))) return 0.0f;
  return static_cast<float>(v);
}

int16_t CountField(std::string_view text) {
  try {
    return platform::CInt(DoubleField(text));
  } catch (const platform::VbError&) {
    return 0;
  }
}

// --- the control file ---

std::string ControlFileText(const FitControl& fit) {
  std::string out;

  Line("TIT> ").text(fit.FitTitle).endInto(out);

  Line cod("COD> ");
  for (long i = 1; i <= fit.FitCodes.size(); ++i) cod.number(kThreeBlanks, fit.FitCodes(i), i == 1 ? "0" : "##0");
  cod.endInto(out);

  Line fitLine("FIT> ");
  fitLine.number(kTwoBlanks, fit.FitCycles, "##0").number(kTwoBlanks, fit.FitEpsilon, "##0.###");
  for (long i = 1; i <= fit.RelaxFactors.size(); ++i) fitLine.number(kTwoBlanks, fit.RelaxFactors(i), "0.###");
  fitLine.endInto(out);

  Line("DAT> ").text(fit.FitDataFile).endInto(out);
  Line("EXC> ").number(kThreeBlanks, fit.ExcludedFrom, "##0.###").number(kThreeBlanks, fit.ExcludedTo, "##0.###").endInto(out);

  const int16_t background = fit.FitCodes(kCodeBackground);
  if (background == kBackgroundFit) {
    Line bac("BAC> ");
    for (long i = 1; i <= 5; ++i) bac.number(kThreeBlanks, fit.BackCoeffs(i), "##0.###");
    bac.number("      ", fit.BackCoeffs(6), "##0.###").endInto(out);
  } else if (background == kBackgroundFile) {
    Line("BAC> ").nextZone().text(fit.BackFile).endInto(out);
  }
  if (fit.FitCodes(kCodePeakShift) == kShiftFile) Line("SCL> ").nextZone().text(fit.CalibFile).endInto(out);

  Line("WVL> ")
      .number(kThreeBlanks, fit.KAlpha1, "0.######")
      .number(kThreeBlanks, fit.KAlpha2, "0.######")
      .number(kThreeBlanks, fit.KAlphaRatio, "0.####")
      .endInto(out);
  Line("THE> ")
      .number(kThreeBlanks, fit.ScanFrom, "##0.00000")
      .number(kThreeBlanks, fit.ScanTo, "##0.00000")
      .number(kThreeBlanks, fit.FitZero, "##0.00000")
      .number(kThreeBlanks, fit.ShiftT1, "0.00E-00")
      .number(kThreeBlanks, fit.ShiftT2, "0.00E-00")
      .endInto(out);
  Line("COR> ")
      .number(kThreeBlanks, fit.PeakExtent, "##.000")
      .number(kThreeBlanks, fit.MaxAsymAngle, "##.000")
      .number(kThreeBlanks, fit.MonoTwoTheta, "###.000")
      .number(kThreeBlanks, fit.AnalyserTwoTheta, "###.000")
      .endInto(out);

  Line glb("GLB [1_10]> ");
  for (long i = 1; i <= fit.GlobalFlags.size(); ++i) glb.number(kThreeBlanks, fit.GlobalFlags(i), "0");
  glb.endInto(out);

  using platform::NumKind;
  Line("PHS> ")
      .text(fit.PhaseName)
      .text(kThreeBlanks)
      .text(fit.PhaseLattice)
      .free(kThreeBlanks, fit.LaueClass, NumKind::Integer)
      .free(kThreeBlanks, fit.ModulationOn, NumKind::Integer)
      .free(kThreeBlanks, fit.MaxSatellite, NumKind::Integer)
      .free(kThreeBlanks, fit.DefaultIntensity, NumKind::Single)
      .endInto(out);
  Line("INT> ").text(fit.IntensityFile).endInto(out);

  Line met("MET> ");
  for (long i = 1; i <= fit.PhaseCell.size(); ++i) met.number(kTwoBlanks, fit.PhaseCell(i), "##0.00000");
  met.endInto(out);
  Line wav("WAV> ");
  for (long i = 1; i <= fit.ModVector.size(); ++i) wav.number(kTwoBlanks, fit.ModVector(i), "##0.00000");
  wav.endInto(out);
  Line("PRO> ")
      .number(kTwoBlanks, fit.ProfileE1, "##0.00000")
      .number(kTwoBlanks, fit.ProfileE2, "##0.00000")
      .number(kTwoBlanks, fit.ProfileAsy, "##0.00000")
      .endInto(out);
  Line("HWB> ")
      .number(kTwoBlanks, fit.HalfU, "##0.00000")
      .number(kTwoBlanks, fit.HalfV, "##0.00000")
      .number(kTwoBlanks, fit.HalfW, "##0.00000")
      .endInto(out);

  Line par("PAR [1_16>    ");
  for (long i = 1; i <= fit.ParCodes.size(); ++i) {
    if (i > 1) par.text(", ");
    par.text(fit.ParCodes(i));
  }
  par.endInto(out);
  return out;
}

CloseFileOutcome CloseFile(const std::string& fileName, const FitControl& fit) {
  using namespace platform;
  auto fail = [] {
    MsgBox(kMsgCloseFileError, vbOKOnly + vbExclamation);
    return CloseFileOutcome::Failed;
  };
  if (fileName.empty()) return fail();
  std::string text;
  try {
    text = ControlFileText(fit);
  } catch (const std::exception&) {
    return fail();
  }
  std::error_code ec;
  const bool exists = std::filesystem::is_regular_file(std::filesystem::path(fileName), ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return fail();
  if (exists && MsgBox(kMsgOverwrite, vbYesNo + vbQuestion + vbDefaultButton2) != vbYes)
    return CloseFileOutcome::Declined;
  if (!AtomicWrite(fileName, text).ok()) return fail();
  return CloseFileOutcome::Written;
}

}  // namespace kestrel::lattice
