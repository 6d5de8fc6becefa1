// Peak list hand edits: inserting a picked peak in order and deleting one, whole records.
#pragma once

namespace kestrel {

// Message when a hand-picked peak would not fit into the list.
inline constexpr const char* kPeakListFull = "More than 2000 peaks!";

// Inserts a peak at position x with the given height, keeping the list in increasing
// position; a peak at the position of an existing one goes in front of it. The new peak is
// unmatched (label "*", matched 0) and takes the index of the nearest data point; between two
// peaks its area is scaled from a neighbour by the height ratio and its width is the mean of
// the neighbours' widths, at either end both are 0. A full list (2000 peaks) is refused with
// a message, a position that is not a finite number silently. Returns whether it was added.
bool AddPeaks(float x, float height);

// Deletes entry i (1..PeakCount) and closes the gap; false when there is no such entry.
bool RemovePeaks(int i);

// Index (1..Npts) of the data point nearest to x, the lower one on a tie; 0 without points.
int NearestPointIndex(float x);

}  // namespace kestrel
