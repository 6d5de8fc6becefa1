// Fourier transform file: amplitude and phase of every transform point, a line each.
//
//    1234.5        0           <- amplitude, then the next print zone (column 15), phase
//    17.25         -90 
//   ...
#include "platform/vbtext.h"
#include "writers/writerkit.h"
#include "writers/writers.h"

namespace kestrel {

platform::WriteStatus WriteFourierData(const std::string& path) {
  return writers::WriteBuilt(path, [] {
    using platform::FreeForm;
    using platform::NumKind;
    const State& s = S();
    std::string out;
    for (long k = 1; k <= s.FFTLength; ++k) {
      std::string line = FreeForm(s.FourierAmp(k), NumKind::Double);
      line += platform::ZoneStep(line.size());
      line += FreeForm(s.FourierPhase(k), NumKind::Double);
      out += line;
      out += writers::kLineEnd;
    }
    return out;
  });
}

}  // namespace kestrel
