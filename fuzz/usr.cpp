// Fuzz target: the TsingHua Rigaku .usr text reader over arbitrary bytes.
#include "reader_fuzz.h"
#include "readers/usr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestrel::fuzz::FuzzReader(kestrel::readers::ParseUsrData, data, size);
}
