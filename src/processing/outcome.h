// What a numerical routine of pattern processing did: computed, or refused with a message.
#pragma once

#include <cstdint>
#include <string>

namespace kestrel::processing {

// The result of a routine that can refuse its arguments. A refused call has already shown its
// message through the message seam and has changed no array.
struct Outcome {
  bool ok = true;
  std::string message;  // the text shown when the call was refused
  explicit operator bool() const { return ok; }
};

// Shows the message (OK button, program title) and returns the refusal.
Outcome Refuse(const std::string& message);

// Checks the point count of the current pattern against what a routine needs: at least
// max(2, needed) points and no more than the pattern arrays hold. Returns "" when it is fine,
// otherwise the message that names the limit.
std::string PatternLengthProblem(long npts, long needed, const char* routine);

// (count - 1) / 2 rounded to the nearest integer, halves to the even neighbour: the half width
// of a centred window of the given point count.
int16_t HalfWindow(int16_t count);

}  // namespace kestrel::processing
