// The vocabulary of the plot tag: which curve a tag or a curve letter names, the curve's label,
// whether it is shown alone or in an overlay. One table; everything that branches on the tag
// (redraw, fine plot, data grid, Save Data, View > Plot, the processing dialogs) reads it.
#pragma once

#include <span>
#include <string_view>

#include "store/state.h"

namespace kestrel {

// One curve of the vocabulary. A tag on show is either the single tag of one curve ("Yint",
// "YYS", ...) or two curve letters, source then result ("TS": raw curve with smoothed overlay).
struct PlotTagEntry {
  char letter;          // curve letter in two-letter overlay tags; 0 for none
  const char* tag;      // tag of the curve shown alone; nullptr when it is never shown alone
  Curve State::*curve;  // nullptr for the Fourier view ("YYF"), which is no pattern curve
  const char* label;    // name of the curve shown alone in exported files; nullptr for none
  bool overlayFirst;    // may stand first in an overlay tag (a source curve)
  bool overlaySecond;   // may stand second in an overlay tag (a result curve)
  bool intensity;       // a count curve shown alone: a processing source, a data-grid column
  int viewPlotItem;     // View > Plot item that shows it alone; -1 for none
};

// The whole vocabulary.
std::span<const PlotTagEntry> PlotTags();

// The entry of a single tag ("Yint", "YYS", "YYR", "YYC", "YYK", "YYD", "YYF"); nullptr for any
// other text.
const PlotTagEntry* TagEntry(std::string_view tag);
// The entry of a curve letter (T S R C K D A B); nullptr otherwise.
const PlotTagEntry* LetterEntry(char letter);
// The entry shown alone by View > Plot item `item`; nullptr for an item that is not there.
const PlotTagEntry* ViewPlotEntry(int item);

// A two-letter overlay tag: first letter in T S R C K A, second in T S R C K A B, different.
bool IsOverlayTag(std::string_view tag);
// The curve shown alone under a single tag ("Yint" ... "YYD"); nullptr for "YYF" and others.
Curve* SingleCurve(std::string_view tag);
// The count curve shown alone under tag ("Yint", "YYS", "YYR", "YYC", "YYK"); nullptr otherwise.
Curve* IntensityCurve(std::string_view tag);

}  // namespace kestrel
