// Shared set-up of the calculator fuzz targets: a scratch folder made current once, and the
// checks that every stage-2 run must pass.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "calculator/records.h"
#include "calculator/seqfile.h"
#include "calculator/stage2/terramix.h"

namespace kestrel::fuzz {

// A fresh folder under the temporary directory (made once per process), current while an
// object lives: libFuzzer itself reads and writes its corpus relative to the folder it was
// started in.
class InScratchFolder {
 public:
  InScratchFolder() {
    static const std::string folder = [] {
      const char* base = std::getenv("TMPDIR");
      std::string pattern = std::string(base && *base ? base : "/tmp") + "/kestrel-calc-fuzz-XXXXXX";
      if (!::mkdtemp(pattern.data())) std::abort();
      return pattern;
    }();
    if (!::getcwd(previous_, sizeof previous_) || ::chdir(folder.c_str()) != 0) std::abort();
  }
  ~InScratchFolder() {
    if (::chdir(previous_) != 0) std::abort();
  }
  InScratchFolder(const InScratchFolder&) = delete;
  InScratchFolder& operator=(const InScratchFolder&) = delete;

 private:
  char previous_[4096] = {};
};

// Runs stage 2 over intermediate-file bytes in memory. The listing always ends with the end
// banner; the side file, which holds numbers only, never shows a number that is not finite.
inline calc::trmx::TerramixStatus RunStage2Checked(std::vector<std::uint8_t> bytes) {
  calc::UnformattedInput input;
  input.OpenBytes(calc::kUnitDeck, std::move(bytes));
  calc::RecordCollector listing, fin;
  const calc::trmx::TerramixStatus status = calc::trmx::RunJobs(input, listing, fin);
  if (listing.records.empty() || listing.records.back() != " B Y E  B Y E  Z E R K  T E R R A M I X") std::abort();
  for (const std::string& line : fin.records) {
    if (line.find("NaN") != std::string::npos || line.find("Inf") != std::string::npos) std::abort();
  }
  return status;
}

}  // namespace kestrel::fuzz
