// Sonneveld background: pickup points, repeated smoothing passes, linear join, subtraction.
#pragma once

#include <cstdint>

#include "processing/outcome.h"
#include "store/state.h"

namespace kestrel::processing {

inline constexpr int16_t kMaxPickupPoints = 999;  // the pickup table holds n + 1 <= 1000 values

// Estimates the background of source(1..Npts) from n equally spaced pickup points lowered in m
// passes, writes it into background(1..Npts) and source minus background, clipped at 0, into
// the shared curve YYC. The source may be YYC itself. Refuses n below 3, above 999 or above
// Npts, changing nothing.
Outcome BackgrndSub(const Curve& source, Curve& background, int16_t n, int16_t m);

}  // namespace kestrel::processing
