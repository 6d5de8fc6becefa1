// The vocabulary of the plot tag, in one table.
#include "store/plottags.h"

#include <array>

namespace kestrel {

namespace {

// letter, single tag, curve, label, overlay first, overlay second, intensity, View > Plot item
constexpr std::array<PlotTagEntry, 9> kPlotTags{{
    {'T', "Yint", &State::Yint, "Original Data", true, true, true, 0},
    {'S', "YYS", &State::YYS, "Smoothed Data", true, true, true, 1},
    {'R', "YYR", &State::YYR, "Noise Reduced", true, true, true, 2},
    {'C', "YYC", &State::YYC, "Background Reduced", true, true, true, 3},
    {'K', "YYK", &State::YYK, "Alpha2 stripped", true, true, true, 4},
    {'D', "YYD", &State::YYD, "Derivatives", false, false, false, -1},
    {'A', nullptr, &State::YYA, nullptr, true, true, false, -1},   // work copy
    {'B', nullptr, &State::YYB, nullptr, false, true, false, -1},  // background curve
    {0, "YYF", nullptr, nullptr, false, false, false, -1},         // Fourier view
}};

}  // namespace

// The span views a table with static storage duration, so callers may keep it for the whole run.
std::span<const PlotTagEntry> PlotTags() { return kPlotTags; }

const PlotTagEntry* TagEntry(std::string_view tag) {
  // Entries with no single tag (the 'A' and 'B' letters) are skipped, so only an exact,
  // case-sensitive match of a shown-alone tag such as "YYS" is found.
  for (const PlotTagEntry& e : kPlotTags)
    if (e.tag && tag == e.tag) return &e;
  return nullptr;
}

const PlotTagEntry* LetterEntry(char letter) {
  // The Fourier entry has letter 0, so without this early return a zero letter would find it.
  if (letter == 0) return nullptr;
  for (const PlotTagEntry& e : kPlotTags)
    if (e.letter == letter) return &e;
  return nullptr;
}

const PlotTagEntry* ViewPlotEntry(int item) {
  // Entries without a View > Plot item hold -1, so a negative item would otherwise match the
  // derivative entry.
  if (item < 0) return nullptr;
  for (const PlotTagEntry& e : kPlotTags)
    if (e.viewPlotItem == item) return &e;
  return nullptr;
}

bool IsOverlayTag(std::string_view tag) {
  // "TT" fails here; "TB" passes because 'T' may stand first and 'B' second, while "BT" and "DS"
  // fail at the flags below.
  if (tag.size() != 2 || tag[0] == tag[1]) return false;
  const PlotTagEntry* first = LetterEntry(tag[0]);
  const PlotTagEntry* second = LetterEntry(tag[1]);
  return first && second && first->overlayFirst && second->overlaySecond;
}

Curve* SingleCurve(std::string_view tag) {
  const PlotTagEntry* e = TagEntry(tag);
  // The member pointer is applied to the current S(), so the pointer dangles after ResetState.
  return e && e->curve ? &(S().*(e->curve)) : nullptr;
}

Curve* IntensityCurve(std::string_view tag) {
  const PlotTagEntry* e = TagEntry(tag);
  // Only entries with a curve set intensity, so the curve pointer is never null here.
  return e && e->intensity ? &(S().*(e->curve)) : nullptr;
}

}  // namespace kestrel
