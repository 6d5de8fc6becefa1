// Fuzz target: arbitrary bytes as an indexing input file, run by the built-in indexing in a
// scratch folder; both reports must be written and no internal fault may stop the run.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "indexing/treor.h"
#include "platform/seams.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/kestrel_fuzz_indexing_XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) std::abort();
    return std::string(made);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;  // jobs are small; longer inputs only repeat them
  static const bool quiet = [] {
    kestrel::platform::seams().messageBox = [](const kestrel::platform::MessageRequest&) {
      return kestrel::platform::vbOK;
    };
    return true;
  }();
  (void)quiet;
  const std::string input = Folder() + "/job.ndx";
  {
    std::ofstream f(input, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const auto names = kestrel::indexing::ReportNamesFor(input);
  // A small trial budget keeps every input short; the full budget only allows longer tests.
  bool fault = false;
  if (!kestrel::indexing::RunIndexing(input, names.full, names.condensed, nullptr, 200'000, &fault) ||
      fault)
    std::abort();
  return 0;
}
