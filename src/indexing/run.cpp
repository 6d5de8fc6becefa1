// The indexing run driver: jobs one after the other, trial passes, hand-off and refinement,
// the closing summary, and the run on files with both reports written safely.
#include <unistd.h>

#include <exception>
#include <filesystem>

#include "indexing/treor.h"
#include "platform/atomicfile.h"  // PreparedWrite
#include "platform/seams.h"       // MsgBox

namespace kestrel::indexing {

namespace {

// Far more passes than any job needs (five systems, two volumes, the monoclinic quadruples and
// the triclinic patterns that index every test line): a guard that a faulty stage cannot hold
// the window for ever.
constexpr int kMaxPassesPerJob = 10000;

}  // namespace

Treor90::Treor90() {
  trialPass = [this] { TREOB(); };
  handOff = [this] {
    int IGOE = 3;
    TREOC(IGOE);
    return IGOE;
  };
  refine = [this] { TREOD(); };
}

void Treor90::progress(std::string_view line, bool repaint) {
  progressText += "\r\n";
  progressText += line;
  if (onProgress) onProgress(line, repaint);
}

void Treor90::both(std::string_view line) {
  out.line(line);
  cds.line(line);
}

void Treor90::closingSummary() {
  out.line(" NUMBER OF CELLS WITH " + Mask(s.IQ, "##0") + "  OR MORE INDEXABLE LINES");
  out.line("  IN MONOCLINIC (020)-TESTS " + Mask(s.Count020, "####0") + " SOLUTIONS ");
  out.line("  IN MONOCLINIC DOMINANT ZONE TESTS " + Mask(s.CountZone, "####0") + "  SOLUTIONS ");
  out.line(" IN MONOCLINIC GENERAL TESTS " + Mask(s.CountGeneral, "####0") + " SOLUTIONS");
  out.line("  IN TRICLINIC TESTS " + Mask(s.CountTriclinic, "####0") + " SOLUTIONS ");
}

void Treor90::TREOR90(std::string inputBytes) {
  in_ = platform::TextReader(std::move(inputBytes));
  for (;;) {
    // A job announced by CONTINUE that is not in the file ends the run.
    if (jobs > 0 && in_.AtEndOfFields()) break;
    PWINL();
    trials_ = WorkMeter();
    refinements_ = WorkMeter();
    if (!s.Refused) {
      int passes = 0;
      for (;;) {
        if (++passes > kMaxPassesPerJob) {
          both(" TRIAL LIMIT REACHED");
          break;
        }
        trialPass();
        int IGOE = 0;
        for (;;) {
          IGOE = handOff();
          if (IGOE != 1) break;
          refine();
          if (refinements_.exhausted() || s.RefineOutcome != 1) break;
        }
        if (refinements_.exhausted()) {
          // The cells left are not refined and no further trial pass is made.
          both(" REFINEMENT LIMIT REACHED: THE REST OF THIS JOB IS SKIPPED");
          if (s.MONO != 0 || s.TriclinicMode != 0) closingSummary();
          break;
        }
        if (IGOE == 2) continue;
        // End-of-phase decision.
        if (!s.SolutionFound) {
          if (s.TwoPassStage == 2) {
            s.VOL = s.FullVol;
            s.SHORT = 1;
            s.MonoStage = 0;
            s.CrystalSystem = 5;
            s.SELECT = 0;
            s.VolumePass = 2;
            s.TwoPassStage = 3;
            continue;
          }
          if (s.TwoPass && s.TriclinicMode == 1) {
            s.TriclinicMode = 2;
            continue;
          }
        }
        if (s.MONO != 0) {
          closingSummary();
          break;
        }
        if (s.TriclinicMode == 0) break;
        if (s.TwoPassStage != 2) {
          closingSummary();
          break;
        }
        s.VOL = s.FullVol;
        s.SHORT = 1;
        s.MonoStage = 0;
        s.CrystalSystem = 5;
        s.SELECT = 0;
        s.VolumePass = 2;
        s.TwoPassStage = 3;
      }
    }
    if (s.CONTINUE <= 0) break;
  }
}

ReportNames ReportNamesFor(const std::string& inputName) {
  const auto slash = inputName.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const auto dot = inputName.rfind('.');
  std::string base;
  if (dot != std::string::npos && dot > nameStart) base = inputName.substr(0, dot + 1);
  else base = inputName + ".";
  return {base + "OUT", base + "CDS"};
}

namespace {

std::string FoldCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Whether two names may be one file. Names that differ only in letter case count as one: on a
// file system that ignores case (a FAT stick, an SMB share) job.OUT is the file job.out.
bool SamePath(const std::string& a, const std::string& b) {
  if (FoldCase(a) == FoldCase(b)) return true;
  std::error_code ec1, ec2;
  const auto ca = std::filesystem::weakly_canonical(a, ec1);
  const auto cb = std::filesystem::weakly_canonical(b, ec2);
  return !ec1 && !ec2 && FoldCase(ca.string()) == FoldCase(cb.string());
}

// True when the file may be created or replaced: an existing writable file, or a writable
// folder to put it in.
bool Writable(const std::string& path) {
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) == 0) return true;
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  return ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

bool RunIndexing(const std::string& inputName, const std::string& fullName,
                 const std::string& condensedName,
                 std::function<void(std::string_view line, bool repaint)> onProgress,
                 long trialBudget, bool* stoppedByFault,
                 std::function<void(const IndexedCell&)> onIndexedCell) {
  if (stoppedByFault) *stoppedByFault = false;
  if (SamePath(inputName, fullName) || SamePath(inputName, condensedName)) {
    platform::MsgBox("Report would overwrite the input file!");
    return false;
  }
  const auto bytes = platform::ReadFileBytes(inputName);
  if (!bytes) {
    platform::MsgBox("Cannot open the indexing input file " + inputName + "!");
    return false;
  }
  for (const std::string* name : {&fullName, &condensedName})
    if (!Writable(*name)) {
      platform::MsgBox("Cannot write the report file " + *name + "!");
      return false;
    }
  Treor90 run;
  run.onProgress = std::move(onProgress);
  run.trialBudget = trialBudget;
  run.onIndexedCell = std::move(onIndexedCell);
  try {
    run.TREOR90(*bytes);
  } catch (const std::exception& e) {
    if (stoppedByFault) *stoppedByFault = true;
    const std::string line = std::string(" RUN STOPPED: ") + e.what();
    run.out.line(line);
    run.cds.line(line);
    platform::MsgBox("Indexing stopped: " + std::string(e.what()));
  }
  // Both reports are written beside their files before either replaces its file, so a full disk
  // or any other failure leaves the two reports of the previous run together.
  const auto cannotWrite = [](const std::string& name) {
    platform::MsgBox("Cannot write the report file " + name + "!");
    return false;
  };
  platform::PreparedWrite full(fullName, run.out.text());
  if (!full.status().ok()) return cannotWrite(fullName);
  platform::PreparedWrite condensed(condensedName, run.cds.text());
  if (!condensed.status().ok()) return cannotWrite(condensedName);
  if (!full.Commit().ok()) return cannotWrite(fullName);
  if (!condensed.Commit().ok()) return cannotWrite(condensedName);
  return true;
}

}  // namespace kestrel::indexing
