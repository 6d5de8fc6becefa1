// Refusals of the numerical routines and the checks they share.
#include "processing/outcome.h"

#include "platform/seams.h"
#include "store/state.h"

namespace kestrel::processing {

Outcome Refuse(const std::string& message) {
  platform::MsgBox(message, platform::vbOKOnly);
  return Outcome{false, message};
}

std::string PatternLengthProblem(long npts, long needed, const char* routine) {
  const long least = needed > 2 ? needed : 2;
  if (npts > kMaxPoints) {
    return std::string(routine) + ": the pattern holds " + std::to_string(npts) +
           " points; at most " + std::to_string(kMaxPoints) + " can be processed.";
  }
  if (npts < least) {
    return std::string(routine) + ": the pattern has " + std::to_string(npts) +
           (npts == 1 ? " point" : " points") + "; at least " + std::to_string(least) +
           " are needed.";
  }
  return {};
}

int16_t HalfWindow(int16_t count) {
  const int32_t twice = static_cast<int32_t>(count) - 1;  // twice the half width
  if (twice % 2 == 0) return static_cast<int16_t>(twice / 2);
  // An odd numerator lies half-way between two integers: take the even one.
  const int32_t lower = twice >= 0 ? twice / 2 : (twice - 1) / 2;  // floor(twice / 2)
  return static_cast<int16_t>(lower % 2 == 0 ? lower : lower + 1);
}

}  // namespace kestrel::processing
