// Test helpers of the export writers: a pattern builder, file bytes, and a scripted Save Data run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scripted_seams.h"
#include "workspace/savedata.h"
#include "store/state.h"

namespace kestrel::testing {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Fills XX from start by step (both single precision, as a reader leaves them), the given
// counts into Yint, and the pattern scalars.
inline void BuildPattern(float start, float step, const std::vector<float>& counts,
                         const std::string& title = "Quartz SRM 1") {
  State& s = S();
  s.Npts = static_cast<int16_t>(counts.size());
  s.StepSize = step;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const long n = static_cast<long>(i) + 1;
    s.XX(n) = start + step * static_cast<float>(i);
    s.Yint(n) = counts[i];
  }
  s.PatternTitle = title;
  s.PlotTag = "Yint";
}

// Lines of a file split at CR LF; the text after the last CR LF (if any) is the last item.
inline std::vector<std::string> SplitCrLf(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(bytes.substr(start));
      return out;
    }
    out.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
}

// Runs File > Save Data with the given format code, the save dialog answering path.
inline void SaveVia(ScriptedSeams& seams, int code, const std::string& path) {
  seams.fileAnswers.push_back(platform::FileDialogAnswer{path, 3});
  mnuSaveData_Click(code);
}

}  // namespace kestrel::testing
