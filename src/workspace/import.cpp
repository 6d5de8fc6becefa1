// File > Import Data: the thirteen-format table, the file dialog, the read into a scratch
// pattern and, on a complete read, the reset of the workspace for the new pattern.
#include "workspace/import.h"

#include <QString>
#include <exception>
#include <memory>

#include "platform/qt_seams.h"
#include "platform/seams.h"
#include "workspace/frmchart.h"
#include "workspace/mainpicture.h"
#include "readers/bd90.h"
#include "readers/chn.h"
#include "readers/cpi.h"
#include "readers/mac_asc.h"
#include "readers/mac_raw.h"
#include "readers/rd.h"
#include "readers/riet7.h"
#include "readers/rigaku.h"
#include "readers/siemens_raw.h"
#include "readers/udf.h"
#include "readers/usr.h"
#include "readers/uxd.h"
#include "readers/xy.h"
#include "store/state.h"
#include "workspace/windowstate.h"

namespace kestrel {

namespace {

// The MAC Science ASCII and raw rows share this filter, and both preselect its third pair, "MAC
// Files (*.?)".
constexpr const char* kMacFilter = "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|MAC Files (*.?)|*.?";

// Row order is the menu index: ImportFile and ImportData index the table directly and
// ImportIndexOfReader searches it, so moving a row changes what a menu index reads. Each filter is
// description|pattern pairs joined by '|', and filterIndex counts pairs from 1; the X-Y row's 2,
// for example, preselects "Text Files (*.xrd)".
const std::array<ImportFormat, kImportFormats> kFormats{{
    {"&MAC Science Asc (*.#)", kMacFilter, 3, "ReadMacAscData", readers::ReadMacAscData},
    {"&BD90 (*.raw)", "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|Raw Files (*.raw)|*.raw", 3,
     "ReadBD90Data", readers::ReadBD90Data},
    {"&X-Y  (*.xrd) ", "All Files (*.*)|*.*|Text Files (*.xrd)|*.xrd|Raw Files (*.raw)|*.raw", 2,
     "ReadXYData", readers::ReadXYData},
    {"&Rigaku (*.dat)", "All Files (*.*)|*.*|Text Files (*.dat)|*.*.dat|Raw Files (*.raw)|*.raw", 1,
     "ReadRigakuData", readers::ReadRigakuData},
    {"Sietr&onics (*.CPI)", "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|CPI Files (*.cpi)|*.cpi", 3,
     "ReadCPIData", readers::ReadCPIData},
    {"&TsingHua Rigaku (*.usr)", "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|CPI Files (*.usr)|*.usr", 3,
     "ReadUsrData", readers::ReadUsrData},
    {"&Siemens (*.uxd)", "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|uxd Files (*.uxd)|*.uxd", 3,
     "ReadUxdData", readers::ReadUxdData},
    {"S&imens (*.raw)", "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|raw Files (*.raw)|*.raw", 3,
     "ReadSiemensRawData", readers::ReadSiemensRawData},
    {"&Philips (*.udf)", "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|raw Files (*.udf)|*.udf", 3,
     "ReadUdfData", readers::ReadUdfData},
    {"P&hilips (*.rd)", "All Files (*.*)|*.*|Text Files (*.dat)|*.dat|raw Files (*.rd)|*.rd", 3,
     "ReadRdData", readers::ReadRdData},
    {"M&ac Science raw (*.#)", kMacFilter, 3, "ReadMacRawData", readers::ReadMacRawData},
    {"R&IET7", "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|RIET7 Files (*.dat)|*.dat", 3,
     "ReadRiet7Data", readers::ReadRiet7Data},
    {"&ORTEC Maestro (*.chn)", "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|VOREX Files (*.chn)|*.chn", 3,
     "ReadChnData", readers::ReadChnData},
}};

// The workspace reset of a new pattern: menus, caption, tools, flags, wavelength, tag, plot.
void ResetWorkspace() {
  State& s = S();
  FrmChart* chart = FrmChart::Instance();
  // Without a main window the menus, caption and modes are skipped, but the stored state below is
  // still reset.
  if (chart) {
    chart->EnableDataMenus();
    chart->setWindowTitle(platform::FileNameText(s.CurrentFileName));
    // The plot area's mouse and text handlers test these flags, so clearing them ends a
    // rubber-band zoom or text placement begun on the previous pattern.
    chart->ZoomMode = false;
    chart->TextMode = false;
  }
  s.clearResultFlags();
  ++s.PeakGeneration;
  s.WaveLength = 0;
  // RedrawMainPlot reads S().PlotTag, so the tag has to be set before the redraw.
  s.PlotTag = "Yint";
  // The raw curve on the ordinary axis, drawn on a white ground.
  RedrawMainPlot();
}

}  // namespace

// A reference to the one static table, valid for the whole run.
const std::array<ImportFormat, kImportFormats>& ImportFormats() { return kFormats; }

int ImportIndexOfReader(std::string_view readerName) {
  // Exact, case-sensitive comparison, and the first matching row wins; "ReadXYData" gives 2 and an
  // unknown name gives -1.
  for (int i = 0; i < kImportFormats; ++i)
    if (readerName == kFormats[static_cast<std::size_t>(i)].readerName) return i;
  return -1;
}

void CommitPattern(const readers::ReadPattern& pattern, const std::string& fileName) {
  State& s = S();
  // The count is clamped to 0..kMaxPoints, so a negative Npts commits no points and an oversized
  // one keeps only the first kMaxPoints.
  const long n = pattern.Npts < 0 ? 0 : (pattern.Npts > kMaxPoints ? kMaxPoints : pattern.Npts);
  // Points are 1-based; entries above n are not touched.
  for (long i = 1; i <= n; ++i) {
    s.XX(i) = pattern.XX(i);
    s.Yint(i) = pattern.Yint(i);
  }
  s.Npts = static_cast<int16_t>(n);
  s.StepSize = pattern.StepSize;
  s.YMax = pattern.YMax;
  s.PatternTitle = pattern.PatternTitle;
  s.Anode = pattern.Anode;
  s.EnergyDispersive = pattern.EnergyDispersive;
  s.DetectorAngle = pattern.DetectorAngle;
  // ResetWorkspace builds the caption from this name, so CommitPattern must run before it.
  s.CurrentFileName = fileName;
}

bool ImportFile(int index, const std::string& fileName) {
  if (index < 0 || index >= kImportFormats) {
    platform::MsgBox(kImportFailed);
    return false;
  }
  // An empty name returns false without a message, in the same way as a cancelled dialog.
  if (fileName.empty()) return false;
  const ImportFormat& format = kFormats[static_cast<std::size_t>(index)];
  // One scratch pattern for the run, like the store itself: a read fills it, a commit copies it.
  static const std::unique_ptr<readers::ReadPattern> pattern = std::make_unique<readers::ReadPattern>();
  // The scratch is primed again before each read because the same object serves every import.
  readers::PrimeFromState(*pattern);
  const readers::ReadOutcome outcome = format.reader(fileName, *pattern);
  if (outcome.kind == readers::ReadOutcome::Kind::Failed) {
    platform::MsgBox(outcome.message, platform::vbOKOnly, outcome.title);
    return false;
  }
  // Any outcome that is neither Failed nor a complete read returns false silently and leaves the
  // store as it was.
  if (!outcome.read()) return false;
  CommitPattern(*pattern, fileName);
  // The pattern is already committed at this point, so a throw during the reset shows
  // kImportFailed but still returns true.
  try {
    ResetWorkspace();
  } catch (const std::exception&) {
    platform::MsgBox(kImportFailed);
  }
  return true;
}

bool ImportData(int index) {
  // The name is declared outside the try so that it is still available after the dialog block.
  std::string fileName;
  // Only the index check, the dialog setup and ShowOpen are covered; a throw there shows
  // kImportFailed and takes nothing.
  try {
    if (index < 0 || index >= kImportFormats) {
      platform::MsgBox(kImportFailed);
      return false;
    }
    const ImportFormat& format = kFormats[static_cast<std::size_t>(index)];
    platform::CommonDialog& dialog = W().CDialog1;
    dialog.Filter = format.filter;
    dialog.FilterIndex = format.filterIndex;
    fileName = dialog.ShowOpen();
  } catch (const std::exception&) {
    platform::MsgBox(kImportFailed);
    return false;
  }
  if (fileName.empty()) return false;
  // ImportFile checks the index again, which keeps it usable without the dialog.
  return ImportFile(index, fileName);
}

}  // namespace kestrel
