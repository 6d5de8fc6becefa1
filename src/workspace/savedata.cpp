// File > Save Data: the format table, the curve choice by the plot tag and the overwrite guard.
#include "workspace/savedata.h"

#include <filesystem>
#include <string_view>

#include "platform/seams.h"
#include "store/plottags.h"
#include "workspace/filenames.h"
#include "workspace/windowstate.h"
#include "writers/writers.h"

namespace kestrel {

namespace {

using platform::MsgBox;
using platform::WriteOutcome;
using platform::WriteStatus;

// The two fixed pairs become filters 1 and 2 of the save dialog, so the format's own pair appended
// after them is filter 3, which kOwnFilterIndex selects.
constexpr const char* kFilterHead = "All Files (*.*)|*.*|txt Files (*.txt)|*.txt|";
constexpr int kOwnFilterIndex = 3;


// The last letter of the plot tag picks the curve whose single tag ends in it ("Yint" in 't');
// an overlay ends in its result's letter.
const PlotTagEntry* CurveToSave(char last) {
  // Returns the first table entry, in PlotTags order, whose tag ends in the letter; entries
  // without a tag, curve or label are skipped, and a null result sends Save Data to its "No data"
  // message.
  for (const PlotTagEntry& e : PlotTags()) {
    if (!e.tag || !e.curve || !e.label) continue;
    const std::string_view tag = e.tag;
    if (tag.back() == last) return &e;
  }
  return nullptr;
}

// Puts CurrentFileName and the dialog's file name back when the command ends, on every path.
class FileNameRestore {
 public:
  // Copies the name at construction; the destructor writes it back to both the state and CDialog1,
  // undoing the proposed and chosen names after a cancel, a write or a message. Copying is deleted
  // so that only one restore happens.
  FileNameRestore() : remembered_(S().CurrentFileName) {}
  ~FileNameRestore() {
    S().CurrentFileName = remembered_;
    W().CDialog1.FileName = remembered_;
  }
  FileNameRestore(const FileNameRestore&) = delete;
  FileNameRestore& operator=(const FileNameRestore&) = delete;
  const std::string& remembered() const { return remembered_; }

 private:
  std::string remembered_;
};

}  // namespace

// Built once on first call. The array position is both the menu index and the format code. The X-Y
// entry at position 7 (kXyFormatCode) has no writer, so SaveData sends it to WriteXyData with the
// label.
const std::array<ExportFormat, kExportFormatCount>& ExportFormats() {
  static const std::array<ExportFormat, kExportFormatCount> formats = {{
      {"&ALLHKL   (.POW)", "pow", "allhkl Files (*.pow)|*.pow", &WritePowData},
      {"&Sietronics (.CPI)", "cpi", "CPI Files (*.cpi)|*.cpi", &WriteCPIData},
      {"&Fourya   (.XDD)", "xdd", "XDD Files (*.xdd)|*.xdd", &WriteXddData},
      {"Full&Prof  (.DAT)", "dat", "Fullprof Files (*.dat)|*.dat", &WriteFullprofData},
      {"&GSAS     (.DAT)", "dat", "GSAS Files (*.dat)|*.dat", &WriteGsasData},
      {"&Rietan    (.INT)", "int", "RIETAN Files (*.int)|*.int", &WriteRietanData},
      {"&Gelvan   (.DUO)", "duo", "gelvan Files (*.duo)|*.duo", &WriteDuoData},
      {"&X-Y       (.XRD)", "xrd", "xy Files (*.xrd)|*.xrd", nullptr},
      {"&DBWS  (.dat)", "dat", "dat Files (*.dat)|*.dat", &WriteDbwsData},
      {"&LHPM (.dat)", "dat", "dat Files (*.dat)|*.dat", &WriteLhpmData},
  }};
  return formats;
}

void mnuSaveData_Click(int index) {
  // An out-of-range index returns before any state or dialog field is touched.
  if (index < 0 || index >= kExportFormatCount) return;
  const ExportFormat& format = ExportFormats()[static_cast<std::size_t>(index)];
  State& s = S();
  // Declared before CurrentFileName and the dialog are changed, so every return below restores
  // them.
  FileNameRestore restore;

  const std::string proposed = ProposedName(restore.remembered(), format.extension);
  s.CurrentFileName = proposed;
  W().CDialog1.Filter = std::string(kFilterHead) + format.filter;
  W().CDialog1.FileName = proposed;
  W().CDialog1.FilterIndex = kOwnFilterIndex;
  const std::string name = W().CDialog1.ShowSave();
  // An empty name means the dialog was cancelled; the restore puts the old name back.
  if (name.empty()) return;
  s.CurrentFileName = name;

  // An empty plot tag gives '\0'. 'F' is checked before the table lookup, so such a tag always
  // writes the Fourier output.
  const char last = s.PlotTag.empty() ? '\0' : s.PlotTag.back();
  if (last == 'F') {
    SaveFourier(name);
    return;
  }
  if (const PlotTagEntry* choice = CurveToSave(last)) {
    // choice->curve is a pointer to a State member, so s.*(choice->curve) is the curve on show;
    // the menu index is passed on as the format code.
    SaveData(name, s.*(choice->curve), choice->label, index);
    return;
  }
  MsgBox("No data is available to save!", platform::vbOKOnly);
}

void SaveData(const std::string& path, const Curve& curve, const std::string& label, int code) {
  if (code < 0 || code >= kExportFormatCount) return;
  // The replace question comes before any writing; declining ends the command silently.
  if (!MayReplace(path)) return;
  const ExportFormat& format = ExportFormats()[static_cast<std::size_t>(code)];
  const WriteStatus status =
      format.writer ? format.writer(path, curve) : WriteXyData(path, curve, label);
  if (status.ok()) return;
  // A full disk shows its own message and then the general close message as well.
  if (status.outcome == WriteOutcome::DiskFull) MsgBox("Disk full.", platform::vbOKOnly);
  MsgBox("Error occurred while trying to close file, please check.", platform::vbExclamation);
}

void SaveFourier(const std::string& path) {
  if (!MayReplace(path)) return;
  if (WriteFourierData(path).ok()) return;
  MsgBox("Error occurred while trying to close file, please check!", platform::vbExclamation);
}

}  // namespace kestrel
