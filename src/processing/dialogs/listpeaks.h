// The peak listing command: the listing with d-spacings shown in the text editor and offered for
// saving as a peak file.
#pragma once

namespace kestrel {

// What the save dialog of the listing filters by; the third entry (Peak Files) is preselected.
inline constexpr const char* kPeakFileFilter =
    "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Peak Files (*.pek)|*.pek";

// The peak listing command: when PeaksValid is set, proposes the file name of the main window's
// file dialog with the extension "txt", asks for the peak file in that save dialog, puts the
// listing (PeakListing) into the text editor under the chosen name and saves it there; then
// shows the editor. A cancelled dialog still shows the listing but saves nothing and leaves the
// caption as it was.
void ListPeaks();

}  // namespace kestrel
