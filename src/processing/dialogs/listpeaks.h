// The peak listing command: the listing with d-spacings shown in the text editor and offered for
// saving as a peak file.
#pragma once

#include "workspace/frmeditor.h"  // EditorQuestion

namespace kestrel {

// What the save dialog of the listing filters by; the third entry (Peak Files) is preselected.
inline constexpr const char* kPeakFileFilter =
    "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Peak Files (*.pek)|*.pek";

// The caption of a peak listing that no file holds.
inline constexpr const char* kPeakListingCaption = "Peak Listing";

// The peak listing command: when PeaksValid is set, proposes the file name of the main window's
// file dialog with the extension "txt", asks for the peak file in that save dialog, puts the
// listing (PeakListing) into the text editor and saves it there, under the chosen name as
// caption; then shows the editor. A cancelled dialog, a declined overwrite or a failed write
// still show the listing, under kPeakListingCaption. Text typed into the editor and not saved
// is offered for saving before anything else (unless the caller asked, MayListPeaks); a Cancel
// there lists, saves and shows nothing.
void ListPeaks(EditorQuestion question = EditorQuestion::Ask);

// The editor's question for an action that ends in ListPeaks, asked before the action changes
// anything: only while the listing will replace the editor's text (PeaksValid is set). False
// when the user cancels; the action then leaves everything as it was.
bool MayListPeaks();

}  // namespace kestrel
