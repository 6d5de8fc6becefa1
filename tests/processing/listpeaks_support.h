// Peak-list builders shared by the tests of the peak listing text and of its command.
#pragma once

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "store/state.h"

namespace kestrel::testing {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

struct Peak {
  float pos, height, area, fwhm;
};

// Fills the peak list with the peaks in order and sets PeakCount.
inline void SetPeaks(std::initializer_list<Peak> peaks) {
  State& s = S();
  long i = 0;
  for (const Peak& p : peaks) {
    ++i;
    s.PeakPos(i) = p.pos;
    s.PeakHeight(i) = p.height;
    s.PeakArea(i) = p.area;
    s.PeakFWHM(i) = p.fwhm;
  }
  s.PeakCount = static_cast<int16_t>(i);
}

}  // namespace kestrel::testing
