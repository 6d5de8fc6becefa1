// Fuzz target: the ORTEC Maestro spectrum reader over arbitrary bytes.
#include "reader_fuzz.h"
#include "readers/chn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestrel::fuzz::FuzzReader(kestrel::readers::ParseChnData, data, size);
}
