// Fuzz target: the Siemens raw reader (all three layouts) over arbitrary bytes; the range
// question is answered from the last byte, so that every range and the refusals are reached.
#include <optional>
#include <string>

#include "platform/seams.h"
#include "reader_fuzz.h"
#include "readers/siemens_raw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int last = size ? data[size - 1] : 0;
  kestrel::platform::seams().inputBox = [last](const kestrel::platform::InputRequest&) -> std::optional<std::string> {
    if (last == 255) return std::nullopt;  // cancel
    if (last == 254) return std::string("x");
    return std::to_string(last % 6);
  };
  return kestrel::fuzz::FuzzReader(kestrel::readers::ParseSiemensRawData, data, size);
}
